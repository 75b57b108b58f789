// The desktop's file chooser behind CFileDialog on a real display, given a
// folder or a name whose bytes are not UTF-8 (made on a system with another
// character set), as a save of a file the user may not write proposes the
// file's own name: kept as it is, the answer is that very name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <cairo.h>

#include "platform/base/FileName.h"
#include "platform/framework/CommonDialogs.h"
#include "platform/ui/Ui.h"
#include "tests/gui/GuiTestUtil.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The owner: runs what it is given when WM_APP comes, so that the dialog's
// loop starts from the program's own loop.
class COwner : public CWnd {
public:
  std::function<void()> run;

protected:
  afx_msg LRESULT OnRun(WPARAM, LPARAM) {
    if (run) run();
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwner, CWnd)
ON_MESSAGE(WM_APP, OnRun)
END_MESSAGE_MAP()

struct Case {
  const char* what;
  bool open;
  const char* folder;  // under the temporary folder: the dialog's folder
  const char* name;    // proposed in it; the file exists
};

class GuiFileDialog : public ::testing::TestWithParam<Case> {
protected:
  tsr::test::TempFolder temp{"tsr-gui-filedialog"};
};

// Return in the chooser as it opened takes what it proposed.
TEST_P(GuiFileDialog, AProposedNameThatIsNotUtf8IsTheAnswerWhenKept) {
  const Case& c = GetParam();
  const fs::path folder = temp.Path() / c.folder;
  const fs::path file = folder / c.name;
  gui::WriteFile(file, "x\n");
  LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  COwner owner;
  ASSERT_TRUE(owner.CreateEx(0, cls, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 700, 560), nullptr, 0));
  ASSERT_EQ(gui::WaitShown(owner.m_hWnd), "");

  CString caption;
  caption.Format(L"Chooser tsr-gui-%d", static_cast<int>(getpid()));
  const CString proposed = tsr::FileNameFromBytes(file.string());
  CFileDialog dlg(c.open, nullptr, proposed, OFN_HIDEREADONLY, L"All Files (*.*)|*.*||", &owner);
  dlg.m_ofn.lpstrTitle = caption;
  INT_PTR result = 0;
  bool ended = false;
  owner.run = [&] {
    result = dlg.DoModal();
    ended = true;
  };
  owner.PostMessage(WM_APP);
  // The chooser drops a Return that comes before its own timers have run
  // after it filled its fields: the proposed name selected in the name
  // field of a save shows they have, and in an open, the file chosen in
  // its list. The chooser's loop runs until the end: every step is taken
  // from inside it.
  const std::string search = "^" + caption.ToUtf8() + "$";
  auto ready = [&] {
    const std::string found = gui::Run({"xdotool", "search", "--onlyvisible", "--name", search}).out;
    const CRect place = gui::WindowPlace(found.substr(0, found.find('\n')));
    if (place.IsRectEmpty()) return false;
    CRect area = c.open ? CRect(place.right - 190, place.top + 60, place.right - 10, place.top + 300)
                        : CRect(place.left, place.top, place.right, place.top + 60);
    cairo_surface_t* shot = gui::ScreenShot();
    if (!shot) return false;
    area.IntersectRect(area, CRect(0, 0, cairo_image_surface_get_width(shot), cairo_image_surface_get_height(shot)));
    const int selected = gui::CountColor(shot, area, RGB(0x35, 0x84, 0xE4));
    if (selected > 50) gui::SaveScreen(std::string("gui-file-dialog-") + c.what + ".png");
    cairo_surface_destroy(shot);
    return selected > 50;
  };
  ASSERT_EQ(gui::Perform({
                {{"xdotool", "search", "--sync", "--onlyvisible", "--name", search, "windowfocus", "--sync"},
                 ready,
                 "the chooser shows what it proposes"},
                {{"xdotool", "key", "Return"}, [&] { return ended; }, "Return closes the chooser"},
            }),
            "");
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(tsr::FileNameToBytes(dlg.GetPathName()), file.string());
  owner.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Names, GuiFileDialog,
                         ::testing::Values(Case{"save-name", false, "plain", "caf\xE9.ps1"},
                                           Case{"save-folder", false, "d\xE9j\xE0", "plain.ps1"},
                                           Case{"open-name", true, "d\xE9j\xE0", "caf\xE9.ps1"}),
                         [](const auto& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p)
                             if (*p != '-') name += *p;
                           return name;
                         });

}  // namespace

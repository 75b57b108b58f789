// The edit control on a real display: keys typed through the X server change
// its text, and the rows they changed are painted on the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "editctrl/TsrEditCtrl.h"
#include "platform/backend/wx/WxBackend.h"
#include "platform/ui/WindowSystem.h"
#include "tests/gui/GuiTestUtil.h"

namespace {

class CKeysEditCtrl : public CTsrEditCtrl {
public:
  void OnFailedOperation(DWORD dwOperation) override { failures.push_back(dwOperation); }
  bool Failed(DWORD dwOperation) const {
    return std::find(failures.begin(), failures.end(), dwOperation) != failures.end();
  }
  std::vector<DWORD> failures;
};

bool IsDark(unsigned rgb) { return ((rgb >> 16) & 0xFF) < 128 && ((rgb >> 8) & 0xFF) < 128 && (rgb & 0xFF) < 128; }

class GuiEditKeys : public ::testing::Test {
protected:
  void SetUp() override {
    m_title.Format(L"tsr-gui-keys-%d", static_cast<int>(getpid()));
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    ASSERT_TRUE(frame.CreateEx(0, cls, m_title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(60, 50, 560, 350), nullptr, 0));
    ASSERT_TRUE(font.CreatePointFont(120, L"DejaVu Sans Mono"));
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 470, 250), &frame, 1));
    edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE);
    edit.SetFocus();
    ASSERT_EQ(gui::WaitShown(frame.m_hWnd), "");
  }

  void TearDown() override {
    g_bEditOverwriteMode = FALSE;
    if (frame.m_hWnd) frame.DestroyWindow();
    EXPECT_TRUE(gui::Eventually([] { return tsr::wx::NativeTopLevelWindows() == 0; }));
  }

  // xdotool names of the keys, typed once the control holds the keyboard;
  // done once done() holds.
  gui::Step Keys(const std::vector<std::string>& keys, std::function<bool()> done, const std::string& what) {
    std::vector<std::string> argv{"xdotool", "key", "--clearmodifiers"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    return {argv, std::move(done), what};
  }

  // Dark pixels on the screen inside the text row nRow of the control,
  // leaving out the caret's cell, which blinks.
  int InkOnRow(cairo_surface_t* shot, int nRow) {
    CRect rectText = edit.GetTextRect();
    const int h = edit.GetLineHeight();
    CRect row(rectText.left, rectText.top + nRow * h, rectText.right, rectText.top + (nRow + 1) * h);
    edit.ClientToScreen(&row);
    const tsr::CaretInfo caret = tsr::GetCaret();
    CRect rectCaret(caret.pos.x, caret.pos.y, caret.pos.x + caret.width, caret.pos.y + caret.height);
    edit.ClientToScreen(&rectCaret);
    int n = 0;
    for (int y = row.top; y < row.bottom; ++y)
      for (int x = row.left; x < row.right; ++x)
        if (!rectCaret.PtInRect(CPoint(x, y))) n += IsDark(gui::Pixel(shot, x, y));
    return n;
  }

  CWnd frame;
  CFont font;
  CKeysEditCtrl edit;

private:
  CString m_title;
};

TEST_F(GuiEditKeys, TypedKeysEditTheTextAndItsRowsArePainted) {
  cairo_surface_t* before = gui::ScreenShot();
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(InkOnRow(before, 0), 0);
  EXPECT_EQ(InkOnRow(before, 1), 0);
  cairo_surface_destroy(before);

  auto textIs = [&](const wchar_t* psz) { return [&, psz] { return edit.GetText() == psz; }; };
  ASSERT_EQ(gui::Perform({gui::FocusTo(frame.m_hWnd, edit.m_hWnd),
                          Keys({"h", "e", "l", "l", "o"}, textIs(L"hello"), "characters"),
                          Keys({"Return"}, textIs(L"hello\n"), "Enter"),
                          Keys({"w", "o", "r", "l", "d", "BackSpace"}, textIs(L"hello\nworl"), "Backspace"),
                          // Shift is read with the key: the character before the caret is
                          // selected, not the caret simply moved left.
                          Keys(
                              {"shift+Left"},
                              [&] {
                                int a = -1, e = -1;
                                edit.GetSel(a, e);
                                return std::min(a, e) == 9 && std::max(a, e) == 10;
                              },
                              "Shift+Left"),
                          Keys(
                              {"Home", "Insert"}, [&] { return edit.GetOverwriteMode() != FALSE; }, "Insert"),
                          Keys({"x", "y"}, textIs(L"hello\nxyrl"), "typing over")}),
            "");
  EXPECT_EQ(tsr::GetCaret().width, edit.GetMaxCharWidth()) << "the overwrite caret is a character wide";

  // Both rows show ink once nothing is left to paint.
  ASSERT_EQ(gui::WaitShown(frame.m_hWnd), "");
  cairo_surface_t* after = gui::ScreenShot();
  ASSERT_NE(after, nullptr);
  EXPECT_GT(InkOnRow(after, 0), 20);
  EXPECT_GT(InkOnRow(after, 1), 20);
  EXPECT_EQ(InkOnRow(after, 2), 0);
  CRect fr;
  frame.GetWindowRect(&fr);
  const std::string path = gui::OutputDir() + "/gui-edit-keys.png";
  EXPECT_TRUE(gui::SaveCrop(after, fr, path));
  std::printf("screenshot of the typed text: %s\n", path.c_str());
  cairo_surface_destroy(after);
}

}  // namespace

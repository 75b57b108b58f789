// The edit control on a real display: a drag with the mouse through the X
// server selects from the press to the release, the selection is painted,
// and Tab indents the selected rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "editctrl/TsrEditCtrl.h"
#include "platform/backend/wx/WxBackend.h"
#include "platform/ui/WindowSystem.h"
#include "tests/gui/GuiTestUtil.h"

namespace {

class GuiEditSelect : public ::testing::Test {
protected:
  void SetUp() override {
    m_title.Format(L"tsr-gui-select-%d", static_cast<int>(getpid()));
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    ASSERT_TRUE(frame.CreateEx(0, cls, m_title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(60, 50, 560, 350), nullptr, 0));
    ASSERT_TRUE(font.CreatePointFont(120, L"DejaVu Sans Mono"));
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 470, 250), &frame, 1));
    edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE);
    edit.SetWindowText(L"alpha beta\ngamma delta\nepsilon");
    edit.SetFocus();
    ASSERT_EQ(gui::WaitShown(frame.m_hWnd), "");
  }

  void TearDown() override {
    if (frame.m_hWnd) frame.DestroyWindow();
    EXPECT_TRUE(gui::Eventually([] { return tsr::wx::NativeTopLevelWindows() == 0; }));
  }

  // The screen point inside the left half of the character at nOffset.
  CPoint ScreenPointOf(int nOffset) {
    CPoint pt;
    edit.OffsetToPoint(nOffset, pt);
    pt.Offset(2, edit.GetLineHeight() / 2);
    edit.ClientToScreen(&pt);
    return pt;
  }
  std::pair<int, int> Sel() const {
    int a = -1, e = -1;
    edit.GetSel(a, e);
    return {a, e};
  }
  gui::Step Xdo(std::vector<std::string> argv, std::function<bool()> done, const std::string& what) {
    if (!argv.empty()) argv.insert(argv.begin(), "xdotool");
    return {std::move(argv), std::move(done), what};
  }

  CWnd frame;
  CFont font;
  CTsrEditCtrl edit;

private:
  CString m_title;
};

TEST_F(GuiEditSelect, DragSelectsTheRowsAndTabIndentsThem) {
  const int nFrom = 2;
  const int nTo = edit.GetText().Find(L"lta");
  const CPoint ptFrom = ScreenPointOf(nFrom);
  const CPoint ptTo = ScreenPointOf(nTo);
  const CPoint ptMiddle = ScreenPointOf(nFrom + 3);
  ASSERT_EQ(gui::Perform({gui::FocusTo(frame.m_hWnd, edit.m_hWnd), gui::PointerTo(ptFrom),
                          Xdo(
                              {"mousedown", "1"}, [&] { return CWnd::GetCapture() == &edit; }, "press"),
                          // The first move sets an empty selection at the press, the next ones stretch it.
                          gui::PointerTo(ptMiddle),
                          Xdo(
                              {}, [&] { return Sel().first == nFrom; }, "first move"),
                          gui::PointerTo(ptTo),
                          Xdo(
                              {}, [&] { return Sel() == std::make_pair(nFrom, nTo); }, "drag"),
                          Xdo(
                              {"mouseup", "1"}, [&] { return CWnd::GetCapture() == nullptr; }, "release")}),
            "");
  EXPECT_EQ(Sel(), std::make_pair(nFrom, nTo));
  EXPECT_EQ(edit.GetCurOffset(), nTo);

  // The selected cells are painted in a colour of their own: the cell under
  // the press differs from the same cell of the unselected last row.
  ASSERT_EQ(gui::WaitShown(frame.m_hWnd), "");
  cairo_surface_t* shot = gui::ScreenShot();
  ASSERT_NE(shot, nullptr);
  CPoint ptSelected;
  edit.OffsetToPoint(nFrom + 1, ptSelected);
  ptSelected.Offset(1, 1);
  CPoint ptPlain(ptSelected.x, ptSelected.y + 2 * edit.GetLineHeight());
  edit.ClientToScreen(&ptSelected);
  edit.ClientToScreen(&ptPlain);
  EXPECT_NE(gui::Pixel(shot, ptSelected.x, ptSelected.y), gui::Pixel(shot, ptPlain.x, ptPlain.y));
  CRect fr;
  frame.GetWindowRect(&fr);
  const std::string path = gui::OutputDir() + "/gui-edit-select.png";
  EXPECT_TRUE(gui::SaveCrop(shot, fr, path));
  std::printf("screenshot of the dragged selection: %s\n", path.c_str());
  cairo_surface_destroy(shot);

  ASSERT_EQ(gui::Perform({Xdo(
                {"key", "--clearmodifiers", "Tab"},
                [&] { return edit.GetText() == L"\talpha beta\n\tgamma delta\nepsilon"; }, "Tab")}),
            "");
  EXPECT_EQ(Sel(), std::make_pair(0, static_cast<int>(edit.GetText().Find(L"epsilon"))));
}

}  // namespace

// The edit control's scroll bars on a real display: the horizontal thumb,
// dragged with the mouse along a row far longer than 65,535 columns, takes
// the view where it was dragged, stays there, and the view shows the row.
#include <gtest/gtest.h>
#include <cairo.h>
#include <unistd.h>

#include <string>

#include "editctrl/TsrEditCtrl.h"
#include "platform/backend/wx/WxBackend.h"
#include "tests/gui/GuiTestUtil.h"

namespace {

constexpr int kRowLength = 1000000;

class GuiEditScroll : public ::testing::Test {
protected:
  void SetUp() override {
    m_title.Format(L"tsr-gui-scroll-%d", static_cast<int>(getpid()));
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    ASSERT_TRUE(frame.CreateEx(0, cls, m_title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(60, 50, 660, 350), nullptr, 0));
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 570, 250), &frame, 1));
    // A font of fixed width, as the program's, large enough that the middle
    // of the row lies millions of pixels in.
    ASSERT_TRUE(font.CreatePointFont(240, L"DejaVu Sans Mono"));
    edit.SetFont(&font, FALSE);
    edit.SetWindowText(CString(L'x', kRowLength) + L"\nshort row\n");
    ASSERT_EQ(gui::WaitShown(frame.m_hWnd), "");
  }

  void TearDown() override {
    if (frame.m_hWnd) frame.DestroyWindow();
    EXPECT_TRUE(gui::Eventually([] { return tsr::wx::NativeTopLevelWindows() == 0; }));
  }

  SCROLLINFO HorzBar() const {
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    edit.GetScrollInfo(SB_HORZ, &si, SIF_ALL);
    return si;
  }
  // A point of the horizontal bar, a share of the way along it, on screen.
  CPoint OnTheBar(double share) const {
    CRect client;
    edit.GetClientRect(&client);
    CPoint pt(client.left + static_cast<int>(share * client.Width()),
              client.bottom + GetSystemMetrics(SM_CYHSCROLL) / 2);
    edit.ClientToScreen(&pt);
    return pt;
  }

  CWnd frame;
  CTsrEditCtrl edit;
  CFont font;

private:
  CString m_title;
};

TEST_F(GuiEditScroll, TheHorizontalThumbDraggedPastSixteenBitsTakesTheViewThere) {
  ASSERT_GT(HorzBar().nMax, kRowLength);
  ASSERT_EQ(edit.GetFirstVisibleColumn(), 0);
  // The middle of the row lies past the 2^23 pixels where drawing
  // coordinates once ran out; the short row below it has a whole-row marker.
  ASSERT_GT(static_cast<long long>(kRowLength / 2) * edit.GetMaxCharWidth(), 1LL << 23);
  constexpr COLORREF kMarkBack = RGB(250, 200, 200);
  edit.SetLineColorMarker(1, RGB(0, 0, 0), kMarkBack, TRUE, 0);
  // The thumb stands at the bar's left end; pressed there and dragged to the
  // middle, it shows the middle of the row, half a million columns in.
  auto inTheMiddle = [this] {
    const int nColumn = edit.GetFirstVisibleColumn();
    return nColumn > kRowLength * 2 / 5 && nColumn < kRowLength * 3 / 5;
  };
  ASSERT_EQ(gui::Perform({gui::PointerTo(OnTheBar(0.01)),
                          {{"xdotool", "mousedown", "1"}, nullptr, "press on the thumb"},
                          gui::PointerTo(OnTheBar(0.3)),
                          gui::PointerTo(OnTheBar(0.5)),
                          {{}, inTheMiddle, "the view follows the thumb to the middle of the row"},
                          {{"xdotool", "mouseup", "1"},
                           [&] {
                             const SCROLLINFO si = HorzBar();
                             return si.nTrackPos == si.nPos;
                           },
                           "release"}}),
            "")
      << "first visible column " << edit.GetFirstVisibleColumn();
  EXPECT_TRUE(inTheMiddle()) << edit.GetFirstVisibleColumn();
  EXPECT_EQ(HorzBar().nPos, edit.GetFirstVisibleColumn()) << "the thumb stays where it was let go";
  ASSERT_EQ(gui::WaitShown(frame.m_hWnd), "");
  EXPECT_TRUE(gui::SaveScreen("edit-horizontal-thumb-in-the-middle.png"));
  // The view shows the row's characters, and the short row below it in its
  // marker's colour from edge to edge.
  CRect rectText = edit.GetTextRect();
  edit.ClientToScreen(&rectText);
  const int nLine = edit.GetLineHeight();
  const CRect rectRow0(rectText.left + 2, rectText.top, rectText.right - 2, rectText.top + nLine);
  const CRect rectRow1(rectRow0.left, rectRow0.bottom, rectRow0.right, rectRow0.bottom + nLine);
  cairo_surface_t* shot = gui::ScreenShot();
  ASSERT_NE(shot, nullptr);
  const int nArea = rectRow0.Width() * rectRow0.Height();
  EXPECT_GT(nArea - gui::CountColor(shot, rectRow0, RGB(255, 255, 255)), rectRow0.Width()) << "ink of the long row";
  EXPECT_EQ(gui::CountColor(shot, rectRow1, kMarkBack), nArea) << "the marked row";
  cairo_surface_destroy(shot);
}

}  // namespace

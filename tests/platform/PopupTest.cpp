// Owned pop-ups as Windows has them: top-level windows placed on the screen,
// gone with their owner, shown without taking the focus; and windows locked
// against drawing.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/headless/Headless.h"
#include "tests/platform/PixelSupport.h"

namespace {

// Logs its paints and destruction under a name.
class CLogged : public CWnd {
public:
  // The log string is borrowed, not owned. Each window appends its name on WM_DESTROY, so the
  // string records the order of destruction.
  CLogged(std::string name, std::string* log) : m_name(std::move(name)), m_log(log) {}
  int paints = 0;

protected:
  // The CPaintDC validates the update region, so each invalidation counts as one paint.
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    ++paints;
  }
  afx_msg void OnDestroy() {
    *m_log += m_name + " ";
    CWnd::OnDestroy();
  }
  DECLARE_MESSAGE_MAP()

private:
  std::string m_name;
  std::string* m_log;
};

BEGIN_MESSAGE_MAP(CLogged, CWnd)
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

class PopupTest : public ::testing::Test {
protected:
  // The frame sits at screen position 100,50 and ctrl is its child at 20,20. Pump settles the
  // pending paints, so each test starts with no paint outstanding.
  void SetUp() override {
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_OVERLAPPED | WS_VISIBLE, CRect(100, 50, 500, 350), nullptr, 0));
    ASSERT_TRUE(ctrl.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 20, 220, 120), &frame, 1));
    ctrl.SetFocus();
    tsr::headless::Pump();
  }
  // The windows hold a pointer to log. Members are destroyed in reverse order, so declaring log
  // first lets it outlive frame and ctrl.
  std::string log;
  CLogged frame{"frame", &log};
  CLogged ctrl{"ctrl", &log};
};

TEST_F(PopupTest, OwnedPopupLivesOnTheScreenBesideItsOwner) {
  CLogged popup("popup", &log);
  // The owner, ctrl, is a child window, yet the rectangle is taken as screen coordinates.
  ASSERT_TRUE(popup.CreateEx(0, nullptr, nullptr, WS_POPUP, CRect(600, 400, 700, 480), &ctrl, 0));
  CRect r;
  popup.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(600, 400, 700, 480)) << "screen coordinates, whatever the owner";
  EXPECT_EQ(popup.GetParent(), &ctrl) << "its parent is its owner";
  EXPECT_EQ(popup.GetOwner(), &ctrl);
  EXPECT_FALSE(ctrl.IsChild(&popup));
  EXPECT_FALSE(frame.IsChild(&popup));
  // The popup is not in its owner's list of children.
  EXPECT_TRUE(tsr::ChildWindows(ctrl).empty());
  EXPECT_EQ(popup.GetTopLevelParent(), &popup);
  // SWP_NOSIZE makes the zero width and height be ignored.
  popup.SetWindowPos(nullptr, 650, 420, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  popup.GetWindowRect(&r);
  EXPECT_EQ(r.TopLeft(), CPoint(650, 420));
  CPoint p(0, 0);
  // The client origin equals the window's top-left corner; the popup was created with no border
  // style.
  popup.ClientToScreen(&p);
  EXPECT_EQ(p, CPoint(650, 420));

  popup.ShowWindow(SW_SHOWNA);
  EXPECT_TRUE(popup.IsWindowVisible());
  // The point 660,430 lies inside the moved rectangle, 650..750 across and 420..500 down.
  EXPECT_EQ(CWnd::WindowFromPoint(CPoint(660, 430)), &popup) << "the pointer finds it where it shows";
  // Hiding the owner's frame leaves the pop-up on the screen, as Windows does.
  frame.ShowWindow(SW_HIDE);
  EXPECT_TRUE(popup.IsWindowVisible());
  frame.ShowWindow(SW_SHOW);
  tsr::headless::Pump();
  EXPECT_GT(popup.paints, 0) << "it paints as a top-level window";

  // The popup is neither the frame's child nor ctrl's child, yet destroying the frame reaches it
  // through ctrl, its owner.
  frame.DestroyWindow();
  EXPECT_EQ(popup.GetSafeHwnd(), nullptr) << "gone with its owner";
  EXPECT_EQ(log, "frame popup ctrl ") << "before its owner, the frame's child";
}

TEST_F(PopupTest, ShowingAPopupLeavesTheFocusWhereTheProgramPutIt) {
  struct Case {
    const char* what;
    void (*show)(CWnd&);
  };
  // Even the plain SW_SHOW row expects the focus to stay on ctrl and the active window to stay
  // unchanged.
  const Case cases[] = {
      {"SW_SHOWNA", [](CWnd& w) { w.ShowWindow(SW_SHOWNA); }},
      {"SW_SHOWNOACTIVATE", [](CWnd& w) { w.ShowWindow(SW_SHOWNOACTIVATE); }},
      {"SetWindowPos without activation",
       [](CWnd& w) { w.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW); }},
      {"SW_SHOW", [](CWnd& w) { w.ShowWindow(SW_SHOW); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The popup and its list are made anew for each case and destroyed at the end of the
    // iteration.
    CWnd popup;
    ASSERT_TRUE(popup.CreateEx(WS_EX_TOOLWINDOW, nullptr, nullptr, WS_POPUP, CRect(600, 400, 700, 480), &ctrl, 0));
    CWnd list;
    ASSERT_TRUE(list.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &popup, 1));
    const HWND active = ::GetActiveWindow();
    c.show(popup);
    EXPECT_TRUE(popup.IsWindowVisible());
    EXPECT_EQ(CWnd::GetFocus(), &ctrl);
    EXPECT_EQ(::GetActiveWindow(), active);
    // The program may put the focus into it; keys then go there.
    list.SetFocus();
    tsr::headless::PressKey('A');
    EXPECT_EQ(CWnd::GetFocus(), &list);
    // The focus goes back to ctrl, so the next case starts from the same state.
    ctrl.SetFocus();
  }
}

TEST_F(PopupTest, LockedWindowShowsNothingNewUntilUnlocked) {
  // Paint counts are reset because SetUp's Pump may already have painted.
  ctrl.paints = 0;
  frame.paints = 0;
  ASSERT_TRUE(frame.LockWindowUpdate());
  EXPECT_FALSE(ctrl.LockWindowUpdate()) << "one window at a time";
  ctrl.Invalidate();
  tsr::headless::Pump();
  // Even a forced update is held back while the lock is in place.
  ctrl.UpdateWindow();
  EXPECT_EQ(ctrl.paints, 0) << "a child of the locked window waits too";
  {
    // The DC is scoped so that it is released before the pixel is read.
    CClientDC dc(&ctrl);
    dc.FillSolidRect(0, 0, 50, 50, RGB(255, 0, 0));
  }
  EXPECT_NE(tsr::test::WindowPixel(ctrl, 5, 5), RGB(255, 0, 0)) << "drawing outside a paint shows nothing either";
  frame.UnlockWindowUpdate();
  tsr::headless::Pump();
  EXPECT_EQ(ctrl.paints, 1);
  // Unlocking gives exactly one paint to each window.
  EXPECT_EQ(frame.paints, 1) << "the locked window repaints whole";
  EXPECT_TRUE(ctrl.LockWindowUpdate()) << "free again";
  ctrl.UnlockWindowUpdate();
}

TEST_F(PopupTest, UnlockingKeepsRedrawingOffWhereTheProgramTurnedItOff) {
  // Redraw is switched off before the lock, and unlocking must not switch it back on.
  ctrl.SetRedraw(FALSE);
  ASSERT_TRUE(ctrl.LockWindowUpdate());
  ctrl.UnlockWindowUpdate();
  tsr::headless::Pump();
  // The count is reset after the pump, so only the Invalidate below is counted.
  ctrl.paints = 0;
  ctrl.Invalidate();
  tsr::headless::Pump();
  EXPECT_EQ(ctrl.paints, 0) << "WM_SETREDRAW's switch is the program's, not the lock's";
  ctrl.SetRedraw(TRUE);
  ctrl.Invalidate();
  tsr::headless::Pump();
  EXPECT_EQ(ctrl.paints, 1);
}

TEST_F(PopupTest, ChildShowsTheCursorOfItsOwnClass) {
  LPCTSTR ibeam = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_IBEAM));
  CWnd text;
  ASSERT_TRUE(text.Create(ibeam, nullptr, WS_CHILD | WS_VISIBLE, CRect(230, 20, 330, 120), &frame, 2));
  tsr::headless::Mouse(text, WM_MOUSEMOVE, CPoint(5, 5));
  EXPECT_EQ(tsr::headless::Cursor(), IDC_IBEAM) << "the parent's class cursor does not cover its children's";
  // The point 350,200 lies outside the text child, which spans 230..330 across, so the frame's own
  // class cursor, the arrow, shows there.
  tsr::headless::Mouse(frame, WM_MOUSEMOVE, CPoint(350, 200));
  EXPECT_EQ(tsr::headless::Cursor(), IDC_ARROW);
}

TEST_F(PopupTest, LockOfADestroyedWindowIsReleased) {
  {
    // This window goes away with the object at the closing brace while it still holds the lock.
    CWnd doomed;
    ASSERT_TRUE(doomed.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, 9));
    ASSERT_TRUE(doomed.LockWindowUpdate());
  }
  EXPECT_TRUE(ctrl.LockWindowUpdate());
  ctrl.UnlockWindowUpdate();
}

}  // namespace

/*
 * Tests keyboard routing, key state, cursor choice, wheel, context menu and caret on the headless
 * window backend. InputFixture builds a visible popup at screen (50,40). It holds the logging
 * CKeyWnd w at client origin (0,0) and a plain sibling below it, and gives w the focus. Each test
 * drives input through the tsr::headless helpers and compares the strings the handlers append to
 * log. TearDown releases every key so that keys held in one test do not show up in GetKeyState in
 * the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowSystem.h"

namespace {

using tsr::headless::Mouse;

// An editor-like window: I-beam over the client area, keys logged, Escape
// swallowed before it is dispatched.
class CKeyWnd : public CWnd {
public:
  std::vector<std::string> log;
  // Returning TRUE for Escape keeps the message from being dispatched, so OnKeyDown never logs key
  // 27. Every other message goes on through the base class.
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
      log.push_back("pretranslated escape");
      return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
  }

protected:
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT) {
    // Bit 0x8000 of GetKeyState is set while the key is down. PressKey('A', true) holds Shift, so
    // even the Shift keydown itself (16) logs " shift".
    log.push_back("keydown " + std::to_string(nChar) + " x" + std::to_string(nRepCnt) +
                  ((GetKeyState(VK_SHIFT) & 0x8000) ? " shift" : ""));
  }
  afx_msg void OnChar(UINT nChar, UINT, UINT) { log.push_back("char " + std::string(1, static_cast<char>(nChar))); }
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // Only the client hit-test gets the I-beam. Other hit codes, such as the scroll bar's, fall
    // back to the base, and the test expects the arrow there.
    if (nHitTest == HTCLIENT) {
      ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
      return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
  }
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    // zDelta is signed, so one notch toward the user is -WHEEL_DELTA. pt arrives in screen
    // coordinates, not client ones.
    log.push_back("wheel " + std::to_string(zDelta) + " at " + std::to_string(pt.x) + "," + std::to_string(pt.y) +
                  ((nFlags & MK_CONTROL) ? " ctrl" : ""));
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeyWnd, CWnd)
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_SETCURSOR()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

struct InputFixture : ::testing::Test {
  CWnd top;
  CKeyWnd w;
  CWnd other;
  void SetUp() override {
    top.CreateEx(0, nullptr, L"top", WS_POPUP | WS_VISIBLE, CRect(50, 40, 450, 340), nullptr, 0);
    // WS_VSCROLL puts a scroll bar at w's right edge, and the cursor test hits it at client x 190.
    w.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 200, 100), &top, 1);
    other.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 150, 200, 250), &top, 2);
    // The focus makes w the target of every key the tests press.
    w.SetFocus();
  }
  void TearDown() override { tsr::headless::ReleaseAllKeys(); }
};

TEST_F(InputFixture, KeysGoToTheFocusWindowThroughPreTranslateMessage) {
  tsr::headless::PressKey('A', true);
  tsr::headless::PressKey(VK_ESCAPE);
  tsr::headless::KeyDown(VK_DOWN);
  tsr::headless::KeyDown(VK_DOWN);
  tsr::headless::KeyUp(VK_DOWN);
  // Shift goes down before 'A', and the A keydown is followed by its WM_CHAR. Escape is eaten
  // before dispatch. Each of the two held VK_DOWN downs logs repeat count 1. There is no key-up
  // handler, so KeyUp adds nothing.
  EXPECT_EQ(w.log, (std::vector<std::string>{"keydown 16 x1 shift", "keydown 65 x1 shift", "char A",
                                             "pretranslated escape", "keydown 40 x1", "keydown 40 x1"}));
  other.SetFocus();
  w.log.clear();
  // With the focus on other, keys no longer reach w.
  tsr::headless::PressKey('B');
  EXPECT_TRUE(w.log.empty());
}

TEST_F(InputFixture, KeyStateReportsDownAndToggle) {
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
  // SetKeyDown drives the high "down" bit seen by both GetKeyState and GetAsyncKeyState.
  // SetKeyToggled sets only the low toggle bit and leaves the key up.
  tsr::headless::SetKeyDown(VK_CONTROL, true);
  EXPECT_NE(GetKeyState(VK_CONTROL) & 0x8000, 0);
  EXPECT_NE(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
  tsr::headless::SetKeyDown(VK_CONTROL, false);
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
  tsr::headless::SetKeyToggled(VK_CAPITAL, true);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 0x8000, 0);
}

TEST_F(InputFixture, SetCursorFollowsTheWindowUnderThePointer) {
  Mouse(w.m_hWnd, WM_MOUSEMOVE, CPoint(10, 10));
  EXPECT_EQ(tsr::headless::Cursor(), IDC_IBEAM);
  // The class cursor of a plain window is the arrow.
  Mouse(other.m_hWnd, WM_MOUSEMOVE, CPoint(10, 10));
  EXPECT_EQ(tsr::headless::Cursor(), IDC_ARROW);
  // Over the scroll bar the window does not ask for the I-beam.
  Mouse(w.m_hWnd, WM_MOUSEMOVE, CPoint(190, 10));
  EXPECT_EQ(tsr::headless::Cursor(), IDC_ARROW);
  POINT p{};
  GetCursorPos(&p);
  // w sits at (0,0) in top, so the screen point is the top origin (50,40) plus the client point
  // (190,10), giving 240,50.
  EXPECT_EQ(p.x, 50 + 190);
  EXPECT_EQ(p.y, 40 + 10);
  w.ScreenToClient(&p);
  EXPECT_EQ(CPoint(p), CPoint(190, 10));
  // Repeated loads of one standard cursor give the same handle, and different cursors give
  // different ones.
  EXPECT_EQ(LoadCursor(nullptr, IDC_WAIT), LoadCursor(nullptr, IDC_WAIT));
  EXPECT_NE(LoadCursor(nullptr, IDC_HAND), LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(InputFixture, WheelCarriesDeltaKeysAndScreenPoint) {
  tsr::headless::Wheel(w.m_hWnd, CPoint(3, 4), -WHEEL_DELTA, MK_CONTROL);
  ASSERT_EQ(w.log.size(), 1u);
  // Client (3,4) in w plus the top origin (50,40) gives screen 53,44. WHEEL_DELTA is 120.
  EXPECT_EQ(w.log[0], "wheel -120 at 53,44 ctrl");
}

// A window that shows a context menu, as a view does for its children.
class CMenuWnd : public CWnd {
public:
  std::vector<std::string> log;

protected:
  // pWnd is the window that was clicked, which need not be this one, so its control ID is logged.
  // point is in screen coordinates.
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point) {
    log.push_back("menu for " + std::to_string(pWnd ? pWnd->GetDlgCtrlID() : -1) + " at " + std::to_string(point.x) +
                  "," + std::to_string(point.y));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuWnd, CWnd)
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

TEST(InputContextMenu, ARightButtonReleaseAsksForTheMenuAtTheScreenPointThroughTheParents) {
  CWnd top;
  CMenuWnd view;
  CWnd text;
  top.CreateEx(0, nullptr, L"top", WS_POPUP | WS_VISIBLE, CRect(50, 40, 450, 340), nullptr, 0);
  view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 20, 300, 200), &top, 7);
  text.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(5, 5, 200, 100), &view, 8);
  Mouse(text.m_hWnd, WM_RBUTTONDOWN, CPoint(3, 4), MK_RBUTTON);
  EXPECT_TRUE(view.log.empty()) << "not on the press";
  Mouse(text.m_hWnd, WM_RBUTTONUP, CPoint(3, 4));
  // text's client (3,4), plus text's offset (5,5) in view, plus view's offset (10,20) in top, plus
  // the top origin (50,40) gives 68,69. The request reaches view although the click was on its
  // child text.
  EXPECT_EQ(view.log, (std::vector<std::string>{"menu for 8 at 68,69"}));
}

TEST_F(InputFixture, CaretBelongsToOneWindowAndCountsHides) {
  w.CreateSolidCaret(2, 16);
  tsr::CaretInfo c = tsr::GetCaret();
  EXPECT_EQ(c.owner, w.m_hWnd);
  EXPECT_EQ(c.width, 2);
  EXPECT_EQ(c.height, 16);
  EXPECT_EQ(c.hideCount, 1);  // a new caret is hidden
  CWnd::SetCaretPos(CPoint(30, 40));
  EXPECT_EQ(CWnd::GetCaretPos(), CPoint(30, 40));
  w.ShowCaret();
  EXPECT_EQ(tsr::GetCaret().hideCount, 0);
  EXPECT_FALSE(::ShowCaret(w.m_hWnd));  // already shown
  w.HideCaret();
  w.HideCaret();
  w.ShowCaret();
  // Two hides and one show leave the count at 1, so each hide needs its own show.
  EXPECT_EQ(tsr::GetCaret().hideCount, 1);
  // ShowCaret fails for a window that does not own the caret.
  EXPECT_FALSE(::ShowCaret(other.m_hWnd));
  // Creating a caret for another window moves the single caret to it.
  other.CreateSolidCaret(1, 10);
  EXPECT_EQ(tsr::GetCaret().owner, other.m_hWnd);
  other.DestroyWindow();
  // Destroying the owner removes the caret, so a later DestroyCaret has nothing to destroy and
  // fails.
  EXPECT_EQ(tsr::GetCaret().owner, nullptr);
  EXPECT_FALSE(DestroyCaret());
}

}  // namespace

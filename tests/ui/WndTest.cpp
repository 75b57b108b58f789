/*
 * Tests the backend's window core: creation and destruction, message-map dispatch, send versus
 * post, registered messages, timers, focus, capture, coordinates, styles, scroll bars and
 * clipboard bytes. CProbeWnd logs the name of each message it handles so a test can check their
 * order. CDerivedProbe checks that a class's own map is searched before its base's. TopWindow
 * gives each test a visible popup whose client origin is screen (100,50). Pump delivers posted
 * messages, and AdvanceClock moves the simulated time that drives timers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowSystem.h"

namespace {

using tsr::headless::Pump;

// Records the messages it sees, in order, by name.
class CProbeWnd : public CWnd {
public:
  std::vector<std::string> log;
  CSize lastSize;
  int createResult = 0;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    log.push_back("create");
    // If the base refuses creation, -1 is passed on. Otherwise createResult decides, and -1 makes
    // Create fail.
    if (CWnd::OnCreate(cs) == -1) return -1;
    return createResult;
  }
  afx_msg void OnSize(UINT, int cx, int cy) {
    log.push_back("size");
    lastSize = CSize(cx, cy);
  }
  afx_msg void OnDestroy() {
    log.push_back("destroy");
    CWnd::OnDestroy();
  }
  afx_msg LRESULT OnPing(WPARAM wParam, LPARAM) {
    log.push_back("ping" + std::to_string(wParam));
    // The return value becomes the SendMessage result, so 21 gives 42.
    return static_cast<LRESULT>(wParam * 2);
  }
  afx_msg void OnTimer(UINT_PTR id) { log.push_back("timer" + std::to_string(id)); }
  afx_msg void OnSetFocus(CWnd*) { log.push_back("setfocus"); }
  afx_msg void OnKillFocus(CWnd*) { log.push_back("killfocus"); }
  afx_msg void OnLButtonDown(UINT, CPoint pt) {
    log.push_back("ldown " + std::to_string(pt.x) + "," + std::to_string(pt.y));
  }
  afx_msg void OnMouseMove(UINT, CPoint pt) {
    log.push_back("move " + std::to_string(pt.x) + "," + std::to_string(pt.y));
  }
  afx_msg void OnCaptureChanged(CWnd*) { log.push_back("capturechanged"); }
  DECLARE_MESSAGE_MAP()
};

// Ids from WM_APP upward are free for messages private to an application.
constexpr UINT WM_PING = WM_APP + 1;

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_MESSAGE(WM_PING, OnPing)
ON_WM_TIMER()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

// A subclass that handles one message itself and leaves the rest to its base.
class CDerivedProbe : public CProbeWnd {
public:
  int charCount = 0;

protected:
  afx_msg void OnChar(UINT, UINT, UINT) { ++charCount; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedProbe, CProbeWnd)
ON_WM_CHAR()
END_MESSAGE_MAP()

struct TopWindow {
  CWnd frame;
  TopWindow() { frame.CreateEx(0, nullptr, L"top", WS_POPUP | WS_VISIBLE, CRect(100, 50, 500, 350), nullptr, 0); }
};

TEST(WndTest, CreateSendsCreateThenSizeAndDestroySendsDestroy) {
  TopWindow top;
  CProbeWnd w;
  ASSERT_TRUE(w.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 60), &top.frame, 7));
  ASSERT_EQ(w.log.size(), 2u);
  EXPECT_EQ(w.log[0], "create");
  EXPECT_EQ(w.log[1], "size");
  // The border takes a pixel on each side from the client area.
  EXPECT_EQ(w.lastSize, CSize(98, 48));
  // FromHandle maps the handle back to the C++ object while the window lives and gives null after
  // destruction. DestroyWindow also clears m_hWnd.
  EXPECT_EQ(CWnd::FromHandle(w.m_hWnd), &w);
  EXPECT_EQ(w.GetParent(), &top.frame);
  EXPECT_EQ(w.GetDlgCtrlID(), 7);
  EXPECT_EQ(top.frame.GetDlgItem(7), &w);
  HWND h = w.m_hWnd;
  EXPECT_TRUE(w.DestroyWindow());
  EXPECT_EQ(w.log.back(), "destroy");
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(CWnd::FromHandle(h), nullptr);
  EXPECT_EQ(w.m_hWnd, nullptr);
}

TEST(WndTest, CreateFailsWhenOnCreateAnswersMinusOne) {
  TopWindow top;
  CProbeWnd w;
  w.createResult = -1;
  EXPECT_FALSE(w.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &top.frame, 1));
  EXPECT_EQ(w.m_hWnd, nullptr);
  // A refused create still sends destroy and leaves m_hWnd null.
  EXPECT_EQ(w.log, (std::vector<std::string>{"create", "destroy"}));
}

TEST(WndTest, SendRunsTheHandlerAtOncePostWaitsForThePump) {
  TopWindow top;
  CProbeWnd w;
  w.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &top.frame, 1);
  w.log.clear();
  EXPECT_EQ(w.SendMessage(WM_PING, 21), 42);
  EXPECT_EQ(w.log, (std::vector<std::string>{"ping21"}));
  // PostMessage only queues the message, and the handler runs at Pump.
  EXPECT_TRUE(w.PostMessage(WM_PING, 5));
  EXPECT_EQ(w.log.size(), 1u);
  Pump();
  EXPECT_EQ(w.log, (std::vector<std::string>{"ping21", "ping5"}));
}

TEST(WndTest, PostedMessageForADestroyedWindowIsDropped) {
  TopWindow top;
  // The object is on the heap so that it can be deleted before Pump delivers the queued ping. The
  // test expects that message to be discarded.
  auto* w = new CProbeWnd;
  w->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &top.frame, 1);
  w->PostMessage(WM_PING, 1);
  w->DestroyWindow();
  delete w;
  EXPECT_NO_FATAL_FAILURE(Pump());
}

TEST(WndTest, UnhandledMessageFallsThroughToBaseMapThenDefault) {
  TopWindow top;
  CDerivedProbe w;
  ASSERT_TRUE(w.Create(nullptr, L"old", WS_CHILD, CRect(0, 0, 10, 10), &top.frame, 1));
  // In the derived class's own map.
  w.SendMessage(WM_CHAR, 'a', 1);
  EXPECT_EQ(w.charCount, 1);
  // Only in the base class's map.
  EXPECT_EQ(w.SendMessage(WM_PING, 4), 8);
  // In no map: default handling keeps the window text.
  w.SetWindowText(L"new text");
  CString text;
  w.GetWindowText(text);
  EXPECT_EQ(text, CString(L"new text"));
  // The length counts characters without the zero, 8 for "new text".
  EXPECT_EQ(w.GetWindowTextLength(), 8);
}

// Registered at static initialisation so that the message map entry can name the id.
const UINT g_registered = RegisterWindowMessage(L"TSR_TEST_REGISTERED");

class CRegistered : public CWnd {
public:
  int hits = 0;

protected:
  afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM) {
    ++hits;
    return static_cast<LRESULT>(wParam + 1);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRegistered, CWnd)
ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
END_MESSAGE_MAP()

TEST(WndTest, RegisteredMessageHasOneIdPerNameAndReachesItsHandler) {
  EXPECT_EQ(RegisterWindowMessage(L"TSR_TEST_REGISTERED"), g_registered);
  // Names match regardless of case, and registered ids lie at or above 0xC000.
  EXPECT_EQ(RegisterWindowMessage(L"tsr_test_registered"), g_registered);
  EXPECT_NE(RegisterWindowMessage(L"TSR_TEST_OTHER"), g_registered);
  EXPECT_GE(g_registered, 0xC000u);
  TopWindow top;
  CRegistered w;
  w.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &top.frame, 1);
  EXPECT_EQ(w.SendMessage(g_registered, 41), 42);
  // A registered message missing from the map gets default handling and answers 0 without calling
  // OnRegistered.
  EXPECT_EQ(w.SendMessage(RegisterWindowMessage(L"TSR_TEST_OTHER"), 41), 0);
  EXPECT_EQ(w.hits, 1);
}

TEST(WndTest, TimerFiresAfterItsIntervalAndStopsWhenKilled) {
  TopWindow top;
  CProbeWnd w;
  w.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &top.frame, 1);
  w.log.clear();
  w.SetTimer(3, 100, nullptr);
  tsr::headless::AdvanceClock(99);
  EXPECT_TRUE(w.log.empty());
  tsr::headless::AdvanceClock(1);
  EXPECT_EQ(w.log, (std::vector<std::string>{"timer3"}));
  // From 100 ms, another 250 ms reaches 350 ms and crosses 200 and 300, which adds two ticks for
  // three in all.
  tsr::headless::AdvanceClock(250);
  EXPECT_EQ(w.log.size(), 3u);
  w.KillTimer(3);
  tsr::headless::AdvanceClock(1000);
  EXPECT_EQ(w.log.size(), 3u);
}

TEST(WndTest, KillTimerDropsAWaitingTimerMessage) {
  TopWindow top;
  CProbeWnd w;
  w.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &top.frame, 1);
  w.log.clear();
  w.SetTimer(1, 50, nullptr);
  ::PostMessage(w.m_hWnd, WM_TIMER, 1, 0);
  w.KillTimer(1);
  Pump();
  EXPECT_TRUE(w.log.empty());
}

TEST(WndTest, FocusMovesWithKillFocusBeforeSetFocus) {
  TopWindow top;
  CProbeWnd a, b;
  a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &top.frame, 1);
  b.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 0, 30, 10), &top.frame, 2);
  a.SetFocus();
  a.log.clear();
  b.log.clear();
  // SetFocus returns the window that lost the focus. That window gets killfocus before the new one
  // gets setfocus.
  EXPECT_EQ(b.SetFocus(), &a);
  EXPECT_EQ(a.log, (std::vector<std::string>{"killfocus"}));
  EXPECT_EQ(b.log, (std::vector<std::string>{"setfocus"}));
  EXPECT_EQ(CWnd::GetFocus(), &b);
  b.DestroyWindow();
  // Destroying the focused window leaves no window with the focus.
  EXPECT_EQ(CWnd::GetFocus(), nullptr);
}

TEST(WndTest, CaptureRoutesMouseMessagesToTheCapturingWindow) {
  TopWindow top;
  CProbeWnd a, b;
  a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &top.frame, 1);
  b.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(100, 0, 150, 50), &top.frame, 2);
  a.log.clear();
  b.log.clear();
  tsr::headless::Mouse(b.m_hWnd, WM_MOUSEMOVE, CPoint(5, 6));
  EXPECT_EQ(b.log, (std::vector<std::string>{"move 5,6"}));
  a.SetCapture();
  EXPECT_EQ(CWnd::GetCapture(), &a);
  tsr::headless::Mouse(b.m_hWnd, WM_MOUSEMOVE, CPoint(5, 6));
  tsr::headless::Mouse(b.m_hWnd, WM_LBUTTONDOWN, CPoint(7, 8));
  // In a's client coordinates: b lies 100 pixels to the right of a.
  EXPECT_EQ(a.log, (std::vector<std::string>{"move 105,6", "ldown 107,8"}));
  // b still holds only the move it saw before the capture.
  EXPECT_EQ(b.log.size(), 1u);
  ReleaseCapture();
  // Releasing capture notifies the window that loses it.
  EXPECT_EQ(a.log.back(), "capturechanged");
  tsr::headless::Mouse(b.m_hWnd, WM_LBUTTONDOWN, CPoint(1, 2));
  EXPECT_EQ(b.log.back(), "ldown 1,2");
}

TEST(WndTest, ScreenAndClientCoordinatesRoundTrip) {
  TopWindow top;
  CWnd child;
  child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 20, 60, 70), &top.frame, 1);
  CPoint p(3, 4);
  child.ClientToScreen(&p);
  // Top-level client origin (100, 50), child at (10, 20), border 1.
  EXPECT_EQ(p, CPoint(114, 75));
  child.ScreenToClient(&p);
  EXPECT_EQ(p, CPoint(3, 4));
  CRect wr;
  child.GetWindowRect(&wr);
  // The window rect includes the border: (100+10, 50+20) to (100+60, 50+70).
  EXPECT_EQ(wr, CRect(110, 70, 160, 120));
}

TEST(WndTest, ModifyStyleReportsChangeAndKeepsBits) {
  TopWindow top;
  CWnd w;
  w.Create(nullptr, nullptr, WS_CHILD | WS_BORDER, CRect(0, 0, 40, 40), &top.frame, 1);
  EXPECT_TRUE(w.GetStyle() & WS_BORDER);
  // ModifyStyle returns whether the style changed, so removing a bit that is already gone returns
  // FALSE. SWP_FRAMECHANGED lets the client area grow back to the full 40x40.
  EXPECT_TRUE(w.ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED));
  EXPECT_FALSE(w.GetStyle() & WS_BORDER);
  EXPECT_FALSE(w.ModifyStyle(WS_BORDER, 0));
  CRect rc;
  w.GetClientRect(&rc);
  EXPECT_EQ(rc, CRect(0, 0, 40, 40));
}

struct ScrollCase {
  const char* name;
  int nMin, nMax;
  UINT nPage;
  int nPos;
  UINT expectPage;
  int expectPos;
};

class ScrollClampTest : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollClampTest, PositionAndPageAreClampedAsWindowsDoes) {
  const ScrollCase& c = GetParam();
  TopWindow top;
  CWnd w;
  w.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top.frame, 1);
  // The position is clamped to [nMin, nMax - max(nPage - 1, 0)]. With range 0..99 and page 10, 95
  // becomes 90. A page larger than the range shrinks to its size, 10 for 0..9, and the position
  // becomes 0. With no page the cap is nMax, so 200 becomes 99.
  SCROLLINFO si{sizeof si, SIF_ALL, c.nMin, c.nMax, c.nPage, c.nPos, 0};
  w.SetScrollInfo(SB_VERT, &si);
  SCROLLINFO out{sizeof out, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(w.GetScrollInfo(SB_VERT, &out));
  EXPECT_EQ(out.nPage, c.expectPage);
  EXPECT_EQ(out.nPos, c.expectPos);
  // After a set, the track position equals the clamped position.
  EXPECT_EQ(out.nTrackPos, c.expectPos);
  EXPECT_EQ(w.GetScrollPos(SB_VERT), c.expectPos);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollClampTest,
                         ::testing::Values(ScrollCase{"inside", 0, 99, 10, 50, 10, 50},
                                           ScrollCase{"past_last_page", 0, 99, 10, 95, 10, 90},
                                           ScrollCase{"below_min", 5, 99, 10, 0, 10, 5},
                                           ScrollCase{"page_larger_than_range", 0, 9, 50, 3, 10, 0},
                                           ScrollCase{"no_page", 0, 99, 0, 200, 0, 99}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WndTest, ScrollBarAppearsWhenNeededAndShrinksTheClientArea) {
  TopWindow top;
  CProbeWnd w;
  w.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top.frame, 1);
  EXPECT_FALSE(w.GetStyle() & WS_VSCROLL);
  // A range of 0..199 with page 100 does not fit one page, so the bar appears and the client
  // narrows by its width.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 199, 100, 0, 0};
  w.SetScrollInfo(SB_VERT, &si);
  EXPECT_TRUE(w.GetStyle() & WS_VSCROLL);
  EXPECT_EQ(w.lastSize, CSize(100 - GetSystemMetrics(SM_CXVSCROLL), 100));
  si.nMax = 50;
  // A range of 0..50 fits in page 100, so the bar is hidden and the client gets its full width
  // back.
  w.SetScrollInfo(SB_VERT, &si);
  EXPECT_FALSE(w.GetStyle() & WS_VSCROLL);
  EXPECT_EQ(w.lastSize, CSize(100, 100));
  // SetScrollPos returns the previous position, 0.
  EXPECT_EQ(w.SetScrollPos(SB_VERT, 10), 0);
}

class CTracker : public CWnd {
public:
  std::vector<std::pair<int, int>> seen;  // track position, position

protected:
  afx_msg void OnVScroll(UINT, UINT, CScrollBar*) {
    SCROLLINFO si{sizeof si, 0, 0, 0, 0, 0, 0};
    // SIF_TRACKPOS reads the thumb's drag position, which is kept apart from nPos.
    GetScrollInfo(SB_VERT, &si, SIF_TRACKPOS | SIF_POS);
    seen.emplace_back(si.nTrackPos, si.nPos);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTracker, CWnd)
ON_WM_VSCROLL()
END_MESSAGE_MAP()

TEST(WndTest, ThumbTrackingReportsTheFullTrackPositionBesideTheOldPosition) {
  TopWindow top;
  CTracker w;
  w.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top.frame, 1);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 200000, 50, 10, 0};
  w.SetScrollInfo(SB_VERT, &si);
  // Beyond the 16 bits a scroll message can carry.
  tsr::NativeScroll(w.m_hWnd, SB_VERT, SB_THUMBTRACK, 100000);
  tsr::NativeScroll(w.m_hWnd, SB_VERT, SB_ENDSCROLL, 0);
  ASSERT_EQ(w.seen.size(), 2u);
  // While tracking, the track position is the full 100000 and nPos stays at 10. At end of scroll
  // the two agree.
  EXPECT_EQ(w.seen[0], std::make_pair(100000, 10));
  EXPECT_EQ(w.seen[1].first, w.seen[1].second);
}

TEST(WndTest, ClipboardFormatRoundTripsItsBytes) {
  const UINT fmt = RegisterClipboardFormat(L"TSR_TEST_FORMAT");
  EXPECT_EQ(RegisterClipboardFormat(L"TSR_TEST_FORMAT"), fmt);
  EXPECT_GE(fmt, 0xC000u);
  // The zero and 0xFF bytes check that the block comes back byte for byte at its exact size.
  const BYTE bytes[] = {0, 1, 2, 0xFF, 0, 7};
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof bytes);
  std::memcpy(GlobalLock(h), bytes, sizeof bytes);
  GlobalUnlock(h);
  EXPECT_EQ(SetClipboardData(fmt, h), h);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(fmt));
  // A private format offers no text conversion.
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL got = GetClipboardData(fmt);
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(GlobalSize(got), sizeof bytes);
  EXPECT_EQ(std::memcmp(GlobalLock(got), bytes, sizeof bytes), 0);
  GlobalUnlock(got);
  CloseClipboard();
}

}  // namespace

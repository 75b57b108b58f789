// The tooltip control and the kit's tooltip manager: tips show after a rest
// on a tool with the text the owner gives, go on clicks, keys and pops, wrap
// at the maximum width, and never take the focus.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/kit/ToolTipManager.h"
#include "platform/kit/VisualManager.h"
#include "tests/platform/PixelSupport.h"

namespace {

UINT g_updateMessage = CTsrTooltipManager::GetUpdateMessage();

// Answers TTN_GETDISPINFOW and hears the kit's update broadcasts.
class COwner : public CWnd {
public:
  CString tip = L"the tip";
  std::vector<UINT_PTR> asked;
  std::vector<WPARAM> updates;

protected:
  afx_msg BOOL OnTip(UINT id, NMHDR* hdr, LRESULT*) {
    asked.push_back(id);
    m_buffer = tip;
    reinterpret_cast<NMTTDISPINFOW*>(hdr)->lpszText = const_cast<LPWSTR>(m_buffer.GetString());
    return TRUE;
  }
  afx_msg LRESULT OnUpdate(WPARAM wParam, LPARAM) {
    updates.push_back(wParam);
    return 0;
  }
  DECLARE_MESSAGE_MAP()

private:
  CString m_buffer;  // must outlive the notification
};

BEGIN_MESSAGE_MAP(COwner, CWnd)
ON_NOTIFY_EX_RANGE(TTN_GETDISPINFOW, 0, 0xFFFF, OnTip)
ON_REGISTERED_MESSAGE(g_updateMessage, OnUpdate)
END_MESSAGE_MAP()

class ToolTipTest : public ::testing::Test {
public:
  void SetUp() override {
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0));
    ASSERT_TRUE(owner.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 210), &frame, 5));
    owner.SetFocus();
    ASSERT_TRUE(CTsrTooltipManager::CreateToolTip(tip, &owner, TSR_TOOLTIP_TYPE_EDIT));
    const CRect all(0, 0, 300, 200);
    ASSERT_TRUE(tip->AddTool(&owner, LPSTR_TEXTCALLBACK, &all, 5));
  }
  void TearDown() override {
    CTsrTooltipManager::DeleteToolTip(tip);
    CTsrTooltipManager::CleanUp();
  }

  // What the owner does with its messages: hand them to the tooltip.
  void Relay(UINT message, CPoint client, WPARAM flags = 0) {
    MSG msg{};
    msg.hwnd = owner;
    msg.message = message;
    msg.wParam = flags;
    msg.lParam = MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
    CPoint screen = client;
    owner.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    tip->RelayEvent(&msg);
  }
  bool Shown() const { return tip->IsWindowVisible(); }
  CString Text() const {
    CString s;
    tip->GetWindowText(s);
    return s;
  }

  CWnd frame;
  COwner owner;
  CToolTipCtrl* tip = nullptr;
};

TEST_F(ToolTipTest, TipShowsAfterARestWithTheOwnersText) {
  EXPECT_EQ(tip->GetToolCount(), 1);
  EXPECT_EQ(tip->GetParent(), &owner) << "owned by the window it serves";
  Relay(WM_MOUSEMOVE, CPoint(40, 30));
  tsr::headless::AdvanceClock(tip->GetDelayTime(TTDT_INITIAL) - 10);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(owner.asked.empty()) << "asked only when about to show";
  tsr::headless::AdvanceClock(20);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(owner.asked, std::vector<UINT_PTR>{5});
  EXPECT_EQ(Text(), CString(L"the tip"));
  EXPECT_EQ(CWnd::GetFocus(), &owner) << "a tip never takes the focus";
  CRect r;
  tip->GetWindowRect(&r);
  CPoint cursor;
  ::GetCursorPos(&cursor);
  EXPECT_GT(r.top, cursor.y) << "below the pointer, on the screen";
  EXPECT_GE(r.left, cursor.x - 1);
  // It goes by itself after a while.
  tsr::headless::AdvanceClock(tip->GetDelayTime(TTDT_AUTOPOP) + 10);
  EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, ClicksKeysPopsAndLeavingHideTheTip) {
  struct Case {
    const char* what;
    std::function<void(ToolTipTest&)> hide;
    bool comesBackWhileOnTheTool;
  };
  const Case cases[] = {
      {"click", [](ToolTipTest& t) { t.Relay(WM_LBUTTONDOWN, CPoint(41, 31), MK_LBUTTON); }, false},
      {"key", [](ToolTipTest& t) { t.Relay(WM_KEYDOWN, CPoint(41, 31)); }, false},
      {"pop", [](ToolTipTest& t) { t.tip->Pop(); }, true},
      {"leaving the tool", [](ToolTipTest& t) { t.Relay(WM_MOUSEMOVE, CPoint(305, 30)); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Relay(WM_MOUSEMOVE, CPoint(299, 199));  // off the last case's spot, still on the tool
    tip->Pop();
    Relay(WM_MOUSEMOVE, CPoint(40, 30));
    tsr::headless::AdvanceClock(1000);
    ASSERT_TRUE(Shown());
    c.hide(*this);
    EXPECT_FALSE(Shown());
    Relay(WM_MOUSEMOVE, CPoint(42, 32));
    tsr::headless::AdvanceClock(1000);
    EXPECT_EQ(Shown(), c.comesBackWhileOnTheTool);
  }
}

TEST_F(ToolTipTest, EmptyTextShowsNothingAndDeactivatedTipsStayHidden) {
  owner.tip.Empty();
  Relay(WM_MOUSEMOVE, CPoint(40, 30));
  tsr::headless::AdvanceClock(1000);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(owner.asked.size(), 1u);
  owner.tip = L"text";
  tip->Activate(FALSE);
  Relay(WM_MOUSEMOVE, CPoint(50, 30));
  tsr::headless::AdvanceClock(1000);
  EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, LinesWrapAtTheMaximumWidth) {
  owner.tip = L"http://example.org/a/long/link\nCTRL + click to follow link";
  auto shownSize = [&] {
    tip->Pop();
    Relay(WM_MOUSEMOVE, CPoint(40, 30));
    tsr::headless::AdvanceClock(1000);
    CRect r;
    tip->GetWindowRect(&r);
    return r.Size();
  };
  EXPECT_EQ(tip->GetMaxTipWidth(), -1);
  const CSize oneLine = shownSize();
  EXPECT_EQ(tip->SetMaxTipWidth(32767), -1);
  const CSize twoLines = shownSize();
  EXPECT_GT(twoLines.cy, oneLine.cy) << "line feeds count once a maximum width is set";
  EXPECT_LT(twoLines.cx, oneLine.cx);
  tip->SetMaxTipWidth(120);
  const CSize narrow = shownSize();
  EXPECT_LE(narrow.cx, 240) << "a long word still keeps its line";
  EXPECT_GT(narrow.cy, twoLines.cy) << "the second line wraps at its blanks";
  EXPECT_EQ(tip->GetMaxTipWidth(), 120);
}

// Lines of code in a tip keep their indentation, blanks or tabs, whether or
// not the tip also wraps them; the blanks where a line breaks do not start
// the next one. Every line starts with an x, so that the ink of each starts
// exactly its indentation further right than that of an unindented one.
TEST_F(ToolTipTest, WrappedLinesKeepTheirIndentation) {
  CClientDC dc(tip);
  CGdiObject* old = tip->GetFont() ? dc.SelectObject(tip->GetFont()) : dc.SelectStockObject(DEFAULT_GUI_FONT);
  auto width = [&](const CString& s) { return static_cast<int>(dc.GetTabbedTextExtent(s, 0, nullptr).cx); };
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  // The tip's frame and margins around its text, as the unlimited width shows them.
  owner.tip = L"x";
  tip->SetMaxTipWidth(32767);
  Relay(WM_MOUSEMOVE, CPoint(40, 30));
  tsr::headless::AdvanceClock(1000);
  CRect r;
  tip->GetWindowRect(&r);
  const int nAround = r.Width() - width(L"x");

  struct Case {
    const char* what;
    CString text;
    CString widest;  // the tip is just wide enough for it; empty: no limit
    std::vector<CString> lines;
  };
  const Case cases[] = {
      {"blanks and tabs",
       L"x {\n    x = 1\n\tx = 2\n\t    x = 3\nx }",
       L"",
       {L"x {", L"    x = 1", L"\tx = 2", L"\t    x = 3", L"x }"}},
      {"an indented line that wraps", L"x\n    xx xx xx", L"    xx xx", {L"x", L"    xx xx", L"xx"}},
      {"a break at two blanks", L"x\n  xx  xx", L"  xx", {L"x", L"  xx", L"xx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tip->Pop();
    Relay(WM_MOUSEMOVE, CPoint(299, 199));
    owner.tip = c.text;
    tip->SetMaxTipWidth(c.widest.IsEmpty() ? 32767 : width(c.widest) + nAround);
    Relay(WM_MOUSEMOVE, CPoint(40, 30));
    tsr::headless::AdvanceClock(1000);
    ASSERT_TRUE(Shown());
    tip->UpdateWindow();
    tsr::headless::Pump();
    tip->GetWindowRect(&r);
    EXPECT_EQ(r.Height(), static_cast<int>(c.lines.size()) * tm.tmHeight + nAround) << "one row per line";
    // Where each row's ink starts.
    const COLORREF back = tsr::test::WindowPixel(*tip, 2, 2);
    const int top = nAround / 2;
    std::vector<int> inkLeft;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      int left = -1;
      for (int x = 2; x < r.Width() - 2 && left < 0; ++x)
        for (int y = top + static_cast<int>(i) * tm.tmHeight; y < top + static_cast<int>(i + 1) * tm.tmHeight; ++y)
          if (tsr::test::WindowPixel(*tip, x, y) != back) {
            left = x;
            break;
          }
      inkLeft.push_back(left);
    }
    ASSERT_GT(inkLeft[0], 0);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const CString& line = c.lines[i];
      const CString indent = line.Left(line.GetLength() - CString(line).TrimLeft(L" \t").GetLength());
      EXPECT_NEAR(inkLeft[i] - inkLeft[0], width(indent), 1) << "line " << i << ": " << line.ToUtf8();
    }
  }
  dc.SelectObject(old);
}

TEST_F(ToolTipTest, ManagerMakesEachKindsClassAndTellsEveryWindowOfChanges) {
  EXPECT_EQ(tip->GetRuntimeClass(), RUNTIME_CLASS(CToolTipCtrl)) << "nothing set up yet: the plain control";
  CTsrToolTipParams params;
  params.m_bVislManagerTheme = TRUE;
  owner.updates.clear();
  CTsrTooltipManager::SetTooltipParams(TSR_TOOLTIP_TYPE_ALL, RUNTIME_CLASS(CTsrToolTipCtrl), &params);
  EXPECT_EQ(owner.updates, std::vector<WPARAM>{TSR_TOOLTIP_TYPE_ALL}) << "a child window hears the broadcast";

  CToolTipCtrl* old = tip;
  ASSERT_TRUE(CTsrTooltipManager::CreateToolTip(tip, &owner, TSR_TOOLTIP_TYPE_EDIT));
  EXPECT_NE(tip, old);
  auto* kit = DYNAMIC_DOWNCAST(CTsrToolTipCtrl, tip);
  ASSERT_NE(kit, nullptr);
  EXPECT_TRUE(kit->GetParams().m_bVislManagerTheme);
  // The old control went with the new one's making.
  std::vector<HWND> tops = tsr::TopLevelWindows();
  int tips = 0;
  for (HWND h : tops)
    if (DYNAMIC_DOWNCAST(CToolTipCtrl, CWnd::FromHandle(h))) ++tips;
  EXPECT_EQ(tips, 1);

  // The tip is drawn in the visual manager's colours.
  tip->AddTool(&owner, L"fixed text", CRect(0, 0, 300, 200), 6);
  Relay(WM_MOUSEMOVE, CPoint(40, 30));
  tsr::headless::AdvanceClock(1000);
  tsr::headless::Pump();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Text(), CString(L"fixed text")) << "a tool's own text needs no asking";
  COLORREF fill, text, border;
  CTsrVisualManager::GetInstance()->GetToolTipColors(fill, text, border);
  EXPECT_EQ(tsr::test::WindowPixel(*tip, 0, 0), border);
  EXPECT_EQ(tsr::test::WindowPixel(*tip, 2, 2), fill);

  CTsrTooltipManager::DeleteToolTip(tip);
  EXPECT_EQ(tip, nullptr);
}

}  // namespace

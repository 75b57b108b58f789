// Links in the text: which words hold one, how they are drawn, the cursor
// over them and opening them with Ctrl and a click; the control's tooltip,
// with tooltips switched on by a subclass and left off as the program has them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/kit/ToolTipManager.h"
#include "tests/support/LaunchRecorder.h"
#include "tests/support/PaintProbe.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WatchedLaunches.h"

namespace {

using tsr::headless::Mouse;

// Fixed colours the fixture and tests assign, so each drawn run's colour can be compared with a
// known value. The first four go into the control in SetUp, kLink is passed to SetHyperlinkColor,
// and kOther is given only by the per-character colour callback in the drawing test.
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kBack = RGB(255, 255, 255);
constexpr COLORREF kSelText = RGB(255, 255, 0);
constexpr COLORREF kSelBack = RGB(0, 0, 128);
constexpr COLORREF kLink = RGB(0, 0, 255);
constexpr COLORREF kOther = RGB(0, 128, 0);
// All bits set. The tests pass it as the link colour to mean none. Such a link is then drawn in
// the plain text colour kText, selected or not, and its lighter twin is reset to this value too.
constexpr COLORREF kUnset = static_cast<COLORREF>(-1);
// The control's child ID. Ask copies it into idFrom of the tooltip notification it builds by hand.
constexpr UINT kCtrlId = 1002;

// A probe control that reaches protected tooltip and link members of CTsrEditCtrl through
// using-declarations. It records each tip text the control proposes, and a test may hook in to
// rewrite or refuse it.
class CLinkCtrl : public CPaintProbeCtrl {
public:
  using CTsrEditCtrl::m_bTipDismissed;
  using CTsrEditCtrl::m_bToolTipsOn;
  using CTsrEditCtrl::m_clrHyperlinkLight;
  using CTsrEditCtrl::m_lstURLPrefixes;
  using CTsrEditCtrl::m_nMaxTipWidth;
  using CTsrEditCtrl::m_pToolTip;
  using CTsrEditCtrl::m_strTipText;
  using CTsrEditCtrl::OnToolTipGetDispInfo;

  // Each proposal is recorded before anything can change it. m_tipText then decides, and without
  // one the base class answers. The record lets tests check that the subclass was asked again, or
  // never asked while tips are off.
  BOOL OnGetTipText(CString& strTip) override {
    m_asked.push_back(strTip);
    return m_tipText ? m_tipText(strTip) : CPaintProbeCtrl::OnGetTipText(strTip);
  }

  // Proposed tip texts in the order the control offered them, as they were before m_tipText saw
  // them.
  std::vector<CString> m_asked;
  // When set, it replaces the base answer: it may rewrite strTip and returns whether a tip is
  // given.
  std::function<BOOL(CString&)> m_tipText;
};

// Each test gets a visible 400x300 child control inside a 640x480 parent. It has fixed colours and
// links on, holds the focus, and has had its pending messages pumped. Tests can therefore send
// input at once and compare colours with the constants above.
class HyperlinkTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_parent = std::make_unique<CTestParentWnd>();
    ASSERT_TRUE(m_parent->CreateParent(CRect(0, 0, 640, 480)));
    m_ctrl = std::make_unique<CLinkCtrl>();
    ASSERT_TRUE(m_ctrl->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_parent.get(), kCtrlId));
    m_ctrl->m_clrText = kText;
    m_ctrl->m_clrBack = kBack;
    m_ctrl->m_clrTextSel = kSelText;
    m_ctrl->m_clrBackSel = kSelBack;
    m_ctrl->m_clrTextSelInactive = kSelText;
    m_ctrl->m_clrBackSelInactive = kSelBack;
    // With links off, painting lists none (see the painting test), so every link test relies on
    // this line.
    m_ctrl->EnableHyperlinks(TRUE);
    // Focus first, then a pump, so the focus messages are handled before any test sends its own
    // input.
    m_ctrl->SetFocus();
    tsr::headless::Pump();
  }
  // The held keys and the message box log live in the headless backend, not in the fixture. They
  // are reset here, or a held Ctrl or a logged box would carry over into the next test. The
  // control object is released before its parent window goes.
  void TearDown() override {
    tsr::headless::ReleaseAllKeys();
    tsr::headless::ClearMessageBoxLog();
    m_ctrl.reset();
    // If CreateParent failed, SetUp returned early and no window exists, so DestroyWindow is only
    // called for a real window.
    if (m_parent->GetSafeHwnd() != nullptr) m_parent->DestroyWindow();
    m_parent.reset();
  }

  // The text goes straight to the control and a paint follows, because the link list and the drawn
  // runs that tests read are filled in by painting.
  void SetText(const CString& str) {
    m_ctrl->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(str.GetString()));
    Paint();
  }
  // Records are cleared first, so m_runs and m_nTextPaints describe only this paint.
  void Paint() {
    m_ctrl->ClearRecords();
    PaintNow(m_ctrl.get());
  }
  // A point inside the character at nOffset.
  CPoint At(int nOffset) {
    CPoint pt;
    EXPECT_TRUE(m_ctrl->OffsetToPoint(nOffset, pt)) << nOffset;
    // The one-pixel shift moves the point off the exact spot OffsetToPoint returned, so a hit test
    // lands on nOffset and not on a neighbour.
    return pt + CPoint(1, 1);
  }
  // flags carries the key state of the message, such as MK_CONTROL; tests also set the headless
  // key state to match.
  void MoveTo(CPoint pt, WPARAM flags = 0) { Mouse(m_ctrl->GetSafeHwnd(), WM_MOUSEMOVE, pt, flags); }
  // Replaces the whole list, so one case's prefixes never mix with those of the case before or
  // with the defaults.
  void SetPrefixes(const std::vector<const wchar_t*>& prefixes) {
    m_ctrl->m_lstURLPrefixes.RemoveAll();
    for (const wchar_t* p : prefixes) m_ctrl->m_lstURLPrefixes.AddTail(CString(p));
  }
  // Finds the first run whose text is exactly the string. A link that is split over several runs,
  // or drawn in one run with other text, gives null.
  const DrawnRun* RunOf(const wchar_t* text) const {
    for (const DrawnRun& run : m_ctrl->m_runs)
      if (run.text == text) return &run;
    return nullptr;
  }

  std::unique_ptr<CTestParentWnd> m_parent;
  std::unique_ptr<CLinkCtrl> m_ctrl;
};

// ---- recognising links --------------------------------------------------------------------

TEST_F(HyperlinkTest, AWordLinksFromItsEarliestPrefixAfterADelimiterWithoutTrailingDelimiters) {
  const std::vector<const wchar_t*> kBuiltIn = {L"http://", L"https://", L"ftp://", L"mailto:"};
  const std::vector<const wchar_t*> kDefinitions = {L"http://",     L"https://", L"ftp://",    L"mailto:",
                                                    L"news://",     L"file://",  L"telnet://", L"gopher://",
                                                    L"prospero://", L"wais://",  L"nntp://"};
  struct Case {
    const wchar_t* text;
    int start;
    int end;  // -1: the text's end
    std::vector<const wchar_t*> prefixes;
    const wchar_t* link;  // null: none
    int offset;
  };
  const Case cases[] = {
      {L"http://x/y.z.", 0, -1, kBuiltIn, L"http://x/y.z", 0},
      {L"(http://x)", 0, -1, kBuiltIn, L"http://x", 1},
      {L"xhttp://y", 0, -1, kBuiltIn, nullptr, 0},
      {L"HTTP://X", 0, -1, kBuiltIn, nullptr, 0},
      // Two prefixes in one word: the earlier place, whatever the list's order.
      {L"x:http://a,ftp://b", 0, -1, kBuiltIn, L"http://a,ftp://b", 2},
      {L"(ftp://a)(http://b)", 0, -1, kBuiltIn, L"ftp://a)(http://b", 1},
      // An occurrence after a letter is passed over for a later one of the same prefix.
      {L"xhttp://a(http://b)", 0, -1, kBuiltIn, L"http://b", 10},
      {L"mailto:", 0, -1, kBuiltIn, L"mailto:", 0},
      {L"http://", 0, -1, kBuiltIn, L"http://", 0},
      // A word inside a longer text: the offset counts from the text's start.
      {L"go (http://x) now", 3, 13, kBuiltIn, L"http://x", 4},
      // Two prefixes at one place: the earlier of the list, which decides
      // where the trailing delimiters may start.
      {L"mailto:", 0, -1, {L"mailto", L"mailto:"}, L"mailto", 0},
      {L"mailto:", 0, -1, {L"mailto:", L"mailto"}, L"mailto:", 0},
      {L"plain", 0, -1, {L"", L"ftp://"}, nullptr, 0},
      {L"<file:///etc/hosts>", 0, -1, kDefinitions, L"file:///etc/hosts", 1},
      {L"(https://x/a?b=1).", 0, -1, kDefinitions, L"https://x/a?b=1", 1},
      {L"https://x", 0, -1, kBuiltIn, L"https://x", 0},
      {L"telnet://h:23;", 0, -1, kDefinitions, L"telnet://h:23", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << CString(c.text).ToUtf8());
    SetPrefixes(c.prefixes);
    m_ctrl->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text));
    // An end of -1 in a case means the whole text's length.
    const int nEnd = c.end < 0 ? m_ctrl->GetTextLength() : c.end;
    // Both outputs start with values no case expects, so a found link proves they were written.
    // They are not checked when nothing is found.
    CString strLink = L"kept";
    int nOffset = -7;
    const BOOL bFound = m_ctrl->FindHyperlinks(c.start, nEnd, strLink, nOffset);
    EXPECT_EQ(bFound != FALSE, c.link != nullptr);
    if (c.link == nullptr) continue;
    EXPECT_EQ(strLink, c.link);
    EXPECT_EQ(nOffset, c.offset);
  }
}

TEST_F(HyperlinkTest, PaintingListsTheLinksOfTheTextAPrefixAloneAtARowsEndIncluded) {
  SetText(L"write to mailto:\nsee (http://a.b/c). and ftp://x\nthen https://d\nnone here");
  ASSERT_EQ(m_ctrl->m_arrVisibleHyperlinks.GetSize(), 4);
  const struct {
    const wchar_t* link;
    int offset;
  } expected[] = {{L"mailto:", 9}, {L"http://a.b/c", 22}, {L"ftp://x", 41}, {L"https://d", 54}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(m_ctrl->m_arrVisibleHyperlinks[i].m_strLink, expected[i].link);
    EXPECT_EQ(m_ctrl->m_arrVisibleHyperlinks[i].m_nOffset, expected[i].offset);
  }
  // The place just after a link still belongs to it; one further does not.
  EXPECT_EQ(m_ctrl->FindHyperlinkIndex(22 + 12), 1);
  EXPECT_EQ(m_ctrl->FindHyperlinkIndex(22 + 13), -1);
  // 21 is the '(' just before the link, and 9 is the first character of "mailto:".
  EXPECT_EQ(m_ctrl->FindHyperlinkIndex(21), -1);
  EXPECT_EQ(m_ctrl->FindHyperlinkIndex(9), 0);

  // Switching links off and repainting empties the list, and every run keeps the plain text
  // colour.
  m_ctrl->EnableHyperlinks(FALSE);
  Paint();
  EXPECT_EQ(m_ctrl->m_arrVisibleHyperlinks.GetSize(), 0);
  for (const DrawnRun& run : m_ctrl->m_runs) EXPECT_EQ(run.clrText, kText);
}

// What is underlined, what the tip names and what Ctrl and a click open all
// end where an address must: before a double quote or an angle bracket, as
// before a blank.
TEST_F(HyperlinkTest, ALinkEndsBeforeAQuoteOrAnAngleBracketWhereverItIsUsed) {
  struct Link {
    const wchar_t* text;
    int offset;
  };
  struct Case {
    const char* what;
    const wchar_t* text;
    std::vector<Link> links;
    int after;  // an offset past the first link's end that is no link
  };
  const Case cases[] = {
      {"markup attribute", L"<a href=\"http://x/a\">link</a>", {{L"http://x/a", 9}}, 21},
      {"markup attribute and a link as the element's text",
       L"<a href=\"http://x/a\">http://x/b</a>",
       {{L"http://x/a", 9}, {L"http://x/b", 21}},
       20},
      {"quoted in a script", L"iwr \"http://x/a?b=1\"|Out-File f", {{L"http://x/a?b=1", 5}}, 21},
      {"in angle brackets", L"see <http://x/a>there", {{L"http://x/a", 5}}, 17},
      {"at the end of a row", L"see http://x/a\nnext", {{L"http://x/a", 4}}, 16},
      {"followed by a blank", L"see http://x/a next", {{L"http://x/a", 4}}, 16},
  };
  // Links are drawn with the underlined copy of the control's own font.
  CFont font;
  // The font is set so that links are drawn with its underlined copy, which the runs report
  // through bUnderlined. WM_SETFONT with 0 at the end means the control no longer uses this
  // CFont's handle once it goes out of scope.
  ASSERT_TRUE(font.CreatePointFont(100, L"DejaVu Sans Mono"));
  m_ctrl->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), FALSE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetText(c.text);
    ASSERT_EQ(m_ctrl->m_arrVisibleHyperlinks.GetSize(), static_cast<INT_PTR>(c.links.size()));
    // The underlined runs, in drawing order, must be exactly the links' texts. The quote or
    // bracket after a link is drawn without underline. For the markup case, href=" ends at 8, the
    // link fills 9 to 18, and the quote at 19 ends it.
    std::vector<std::wstring> underlined;
    for (const DrawnRun& run : m_ctrl->m_runs)
      if (run.bUnderlined) underlined.push_back(run.text);
    std::vector<std::wstring> expected;
    for (size_t i = 0; i < c.links.size(); ++i) {
      EXPECT_EQ(m_ctrl->m_arrVisibleHyperlinks[static_cast<INT_PTR>(i)].m_strLink.str(), c.links[i].text);
      EXPECT_EQ(m_ctrl->m_arrVisibleHyperlinks[static_cast<INT_PTR>(i)].m_nOffset, c.links[i].offset);
      expected.push_back(c.links[i].text);
    }
    EXPECT_EQ(underlined, expected);

    const Link& first = c.links[0];
    // Ctrl is held both in the headless key state and in the message flags. Past the link no link
    // is hot and the I-beam stays.
    tsr::headless::SetKeyDown(VK_CONTROL, true);
    MoveTo(At(c.after), MK_CONTROL);
    EXPECT_EQ(m_ctrl->m_nHotHyperlink, -1) << "past the link";
    EXPECT_EQ(tsr::headless::Cursor(), IDC_IBEAM);
    // Two characters into the first link, so the point lies inside it and not on an edge.
    const CPoint ptLink = At(first.offset + 2);
    MoveTo(ptLink, MK_CONTROL);
    EXPECT_EQ(m_ctrl->m_nHotHyperlink, 0);
    CString strTip;
    // The tip is the link followed by a second line with the hint.
    EXPECT_TRUE(m_ctrl->GetHyperlinkToolTip(strTip));
    EXPECT_EQ(strTip.str(), std::wstring(first.text) + L"\nCTRL + click to follow link");

    // The recorder takes every launch request made during this loop pass. Each case expects
    // exactly one request: xdg-open with the link as its one argument, cut at the quote or bracket
    // as it was underlined.
    tsr::test::LaunchRecorder launches;
    Mouse(m_ctrl->GetSafeHwnd(), WM_LBUTTONDOWN, ptLink, MK_LBUTTON | MK_CONTROL);
    Mouse(m_ctrl->GetSafeHwnd(), WM_LBUTTONUP, ptLink, MK_CONTROL);
    tsr::headless::SetKeyDown(VK_CONTROL, false);
    ASSERT_EQ(launches.requests.size(), 1u);
    EXPECT_EQ(launches.requests[0].argv, (std::vector<CString>{L"xdg-open", first.text}));
  }
  m_ctrl->SendMessage(WM_SETFONT, 0, FALSE);
}

// ---- drawing ------------------------------------------------------------------------------------

TEST_F(HyperlinkTest, ALinksColourFollowsHighlightColourAndSelectionAndItIsUnderlined) {
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(100, L"DejaVu Sans Mono"));
  m_ctrl->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), FALSE);
  // Every character the other rules leave open gets kOther, so that a link
  // that keeps "the colour the other rules gave" shows it.
  m_ctrl->m_charColor = [](wchar_t, int, COLORREF& clrText, COLORREF&) { clrText = kOther; };
  SetText(L"go http://a.b/c now");
  struct Case {
    BOOL highlight;
    COLORREF link;
    bool selected;
    COLORREF expectedText;
  };
  // With a colour set, an unselected link is drawn in kLink when highlighting is on and keeps
  // kOther when it is off, and a selected link is drawn in kSelText either way. With kUnset the
  // link is drawn in kText, selected or not.
  const Case cases[] = {
      {TRUE, kLink, false, kLink},   {TRUE, kLink, true, kSelText}, {TRUE, kUnset, false, kText},
      {TRUE, kUnset, true, kText},   {FALSE, kLink, false, kOther}, {FALSE, kLink, true, kSelText},
      {FALSE, kUnset, false, kText}, {FALSE, kUnset, true, kText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "highlight " << c.highlight << " colour " << std::hex << c.link << " selected "
                                    << c.selected);
    m_ctrl->SetHyperlinkColor(c.highlight, c.link);
    if (c.selected) m_ctrl->SetSel(3, 15);
    else m_ctrl->SetSel(-1, -1);
    Paint();
    const DrawnRun* link = RunOf(L"http://a.b/c");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->clrText, c.expectedText);
    EXPECT_EQ(link->clrBack, c.selected ? kSelBack : kBack);
    EXPECT_TRUE(link->bUnderlined);
    // The selection covers only the link, so every other run is neither underlined nor changed and
    // keeps kOther from the callback.
    for (const DrawnRun& run : m_ctrl->m_runs) {
      if (&run == link) continue;
      EXPECT_FALSE(run.bUnderlined);
      EXPECT_EQ(run.clrText, kOther);
    }
  }
  // Restores the default font before the CFont above is destroyed.
  m_ctrl->SendMessage(WM_SETFONT, 0, FALSE);
}

TEST_F(HyperlinkTest, OnADarkBackgroundALinkTakesTheLighterTwinOfItsColour) {
  // A black background with white text is what the assert after the paint expects to be judged
  // dark.
  m_ctrl->m_clrBack = RGB(0, 0, 0);
  m_ctrl->m_clrText = RGB(255, 255, 255);
  SetText(L"go http://a.b/c now");
  // LightenColor is static, so the expected twin is known without the control. The assert guards
  // against a twin equal to kLink, which would make the checks below unable to tell the two
  // colours apart.
  const COLORREF lighter = CTsrEditCtrl::LightenColor(kLink);
  ASSERT_NE(lighter, kLink);

  // SetHyperlinkColor works out the twin at once, before any paint.
  m_ctrl->SetHyperlinkColor(TRUE, kLink);
  EXPECT_EQ(m_ctrl->m_clrHyperlinkLight, lighter) << "made with the colour";
  Paint();
  ASSERT_TRUE(m_ctrl->m_bDarkBackground);
  ASSERT_NE(RunOf(L"http://a.b/c"), nullptr);
  EXPECT_EQ(RunOf(L"http://a.b/c")->clrText, lighter);

  // A colour given without its twin gets one when a dark paint needs it.
  m_ctrl->m_clrHyperlink = RGB(200, 0, 0);
  m_ctrl->m_clrHyperlinkLight = kUnset;
  Paint();
  ASSERT_NE(RunOf(L"http://a.b/c"), nullptr);
  // The dark paint works out the missing twin from the current colour, draws with it and stores
  // it.
  EXPECT_EQ(RunOf(L"http://a.b/c")->clrText, CTsrEditCtrl::LightenColor(RGB(200, 0, 0)));
  EXPECT_EQ(m_ctrl->m_clrHyperlinkLight, CTsrEditCtrl::LightenColor(RGB(200, 0, 0)));

  // Clearing the colour clears its twin as well.
  m_ctrl->SetHyperlinkColor(TRUE, kUnset);
  EXPECT_EQ(m_ctrl->m_clrHyperlinkLight, kUnset);
}

// ---- the mouse over links -----------------------------------------------------------------------

TEST_F(HyperlinkTest, TheHandShowsOverALinkWhileCtrlIsHeld) {
  // The link covers offsets 3 to 14, so 5 and 14 lie inside it and 17 lies in "now".
  SetText(L"go http://a.b/c now");
  const HWND hwnd = m_ctrl->GetSafeHwnd();
  struct Case {
    const char* what;
    int offset;
    bool ctrl;
    LPCWSTR cursor;
    int hot;
  };
  // Without Ctrl the link still becomes hot (index 0), but the cursor stays the I-beam; the hand
  // needs both a hot link and Ctrl.
  const Case cases[] = {
      {"link, Ctrl", 5, true, IDC_HAND, 0},
      {"link's last character, Ctrl", 14, true, IDC_HAND, 0},
      {"link, no Ctrl", 5, false, IDC_IBEAM, 0},
      {"plain word, Ctrl", 17, true, IDC_IBEAM, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tsr::headless::SetKeyDown(VK_CONTROL, c.ctrl);
    Mouse(hwnd, WM_MOUSEMOVE, At(c.offset), c.ctrl ? MK_CONTROL : 0);
    EXPECT_EQ(tsr::headless::Cursor(), c.cursor);
    EXPECT_EQ(m_ctrl->m_nHotHyperlink, c.hot);
  }

  // The hot link stays hot across a repaint; pressing Ctrl over it shows the hand.
  tsr::headless::SetKeyDown(VK_CONTROL, false);
  Mouse(hwnd, WM_MOUSEMOVE, At(6));
  ASSERT_EQ(tsr::headless::Cursor(), IDC_IBEAM);
  Paint();
  EXPECT_EQ(m_ctrl->m_nHotHyperlink, 0);
  // No mouse move comes between the key press and the check, so the cursor changes on the key
  // alone.
  tsr::headless::KeyDown(VK_CONTROL);
  EXPECT_EQ(tsr::headless::Cursor(), IDC_HAND);
  tsr::headless::KeyUp(VK_CONTROL);
}

TEST_F(HyperlinkTest, CtrlAndAClickOpenTheLinkAsTheOpenersOneArgumentInsteadOfPlacingTheCaret) {
  SetText(L"go http://a.b/c now\nnext");
  const HWND hwnd = m_ctrl->GetSafeHwnd();
  tsr::test::LaunchRecorder launches;
  LPCWSTR cursorWhileOpening = nullptr;
  // Layered over the recorder's hook: it notes the cursor at the moment of launching, then records
  // the request and returns the recorder's answer. SetLaunchHook returns the hook it replaced,
  // which is put back at the end.
  tsr::LaunchHook inner = tsr::SetLaunchHook([&](const tsr::LaunchRequest& r) {
    cursorWhileOpening = tsr::headless::Cursor();
    launches.requests.push_back(r);
    return launches.answer;
  });

  tsr::headless::SetKeyDown(VK_CONTROL, true);
  MoveTo(At(8), MK_CONTROL);
  // Cleared after the move, so m_nTextPaints counts only the paints that follow the click.
  m_ctrl->ClearRecords();
  Mouse(hwnd, WM_LBUTTONDOWN, At(8), MK_LBUTTON | MK_CONTROL);
  EXPECT_EQ(m_ctrl->m_nHotHyperlink, -1) << "until the next cursor update";
  Mouse(hwnd, WM_LBUTTONUP, At(8), MK_CONTROL);
  tsr::headless::SetKeyDown(VK_CONTROL, false);

  ASSERT_EQ(launches.requests.size(), 1u);
  EXPECT_EQ(launches.requests[0].argv, (std::vector<CString>{L"xdg-open", L"http://a.b/c"}));
  EXPECT_FALSE(launches.requests[0].wait) << "the opener is not waited for";
  EXPECT_EQ(cursorWhileOpening, IDC_WAIT);
  // The caret was at 0 after SetText, and the Ctrl-click must not move it to 8.
  EXPECT_EQ(m_ctrl->GetCurOffset(), 0) << "the caret stays";
  // No mouse capture is left once the button is released.
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_GT(m_ctrl->m_nTextPaints, 0) << "the link's row is drawn again";
  ASSERT_NE(RunOf(L"http://a.b/c"), nullptr);
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty()) << "a started opener is all there is to know";

  // A plain click on the link only places the caret.
  MoveTo(At(8));
  Mouse(hwnd, WM_LBUTTONDOWN, At(8), MK_LBUTTON);
  Mouse(hwnd, WM_LBUTTONUP, At(8));
  EXPECT_EQ(launches.requests.size(), 1u);
  EXPECT_EQ(m_ctrl->GetCurOffset(), 8);

  // Without an opener on the machine the user hears of it.
  launches.answer = tsr::LaunchResult{tsr::LaunchResult::NotFound, -1, ENOENT, 0, {}};
  tsr::headless::SetKeyDown(VK_CONTROL, true);
  MoveTo(At(8), MK_CONTROL);
  Mouse(hwnd, WM_LBUTTONDOWN, At(8), MK_LBUTTON | MK_CONTROL);
  Mouse(hwnd, WM_LBUTTONUP, At(8), MK_CONTROL);
  EXPECT_EQ(launches.requests.size(), 2u);
  ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
  EXPECT_NE(tsr::headless::MessageBoxLog()[0].text.Find(L"xdg-open"), -1);
  // The hook captures this test's locals by reference, so it must be removed before they go out of
  // scope.
  tsr::SetLaunchHook(std::move(inner));
}

// The opener starts and only then finds that the desktop has nothing for
// the link; the code it ends with is what the user is told of.
TEST_F(HyperlinkTest, ALinkTheDesktopCannotOpenIsReportedOnceTheOpenerEnds) {
  SetText(L"go http://a.b/c now");
  const HWND hwnd = m_ctrl->GetSafeHwnd();
  tsr::test::LaunchRecorder launches;
  struct Case {
    const char* what;
    int exitCode;
    const wchar_t* message;  // null: nothing is said
  } cases[] = {
      {"no program for it", 3, L"The link http://a.b/c could not be opened: the desktop has no program to open it."},
      {"opened", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The code the recorded launch ends with: 3 must give the message below, and 0 must give none.
    launches.exitCode = c.exitCode;
    tsr::headless::ClearMessageBoxLog();
    tsr::headless::SetKeyDown(VK_CONTROL, true);
    MoveTo(At(8), MK_CONTROL);
    Mouse(hwnd, WM_LBUTTONDOWN, At(8), MK_LBUTTON | MK_CONTROL);
    Mouse(hwnd, WM_LBUTTONUP, At(8), MK_CONTROL);
    tsr::headless::SetKeyDown(VK_CONTROL, false);
    // The report waits for HearWatchedLaunches, which handles the ended opener. Nothing is shown
    // while the click is handled.
    EXPECT_TRUE(tsr::headless::MessageBoxLog().empty()) << "heard from the message loop, not inside the click";
    ASSERT_TRUE(tsr::test::HearWatchedLaunches());
    if (!c.message) {
      EXPECT_TRUE(tsr::headless::MessageBoxLog().empty());
      continue;
    }
    ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
    EXPECT_EQ(tsr::headless::MessageBoxLog()[0].text, CString(c.message));
    EXPECT_EQ(tsr::headless::MessageBoxLog()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
  }
  // One launch per case, two in all.
  EXPECT_EQ(launches.requests.size(), 2u);
}

TEST_F(HyperlinkTest, AStaleHotIndexGivesNoTipAndOpensNothing) {
  SetText(L"go http://a.b/c now");
  tsr::test::LaunchRecorder launches;
  ASSERT_EQ(m_ctrl->m_arrVisibleHyperlinks.GetSize(), 1);
  // Both values lie past the single link, at index 0. The tip must be refused with strTip emptied,
  // and the Ctrl-click must fall through to a plain click that moves the caret to 17.
  for (int stale : {1, 5}) {
    m_ctrl->m_nHotHyperlink = stale;
    CString strTip = L"kept";
    EXPECT_FALSE(m_ctrl->GetHyperlinkToolTip(strTip));
    EXPECT_TRUE(strTip.IsEmpty());
    // The press straight to the control, as no cursor update came before it.
    m_ctrl->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(At(17).x, At(17).y));
    m_ctrl->SendMessage(WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(At(17).x, At(17).y));
    EXPECT_TRUE(launches.requests.empty());
    EXPECT_EQ(m_ctrl->GetCurOffset(), 17) << "a plain click instead";
    // The caret goes back to 0, so the next pass can see the click move it again.
    m_ctrl->SetCurOffset(0);
  }
}

// The link reaches a real program found on PATH: the stand-in opener writes
// what it was given into a file.
TEST_F(HyperlinkTest, ALinkWithShellCharactersReachesTheOpenerUnchangedAndRunsNothing) {
  tsr::test::TempFolder temp("tsr-link");
  const std::filesystem::path bin = temp.Path() / "bin";
  std::filesystem::create_directories(bin);
  const std::filesystem::path log = temp.Path() / "opened.log";
  const std::filesystem::path marker = temp.Path() / "pwned";
  {
    // A shell script named xdg-open, put first on PATH, writes its argument count and then each
    // argument on its own line. It writes to a .part file and renames it, so the wait below never
    // reads a half-written log.
    std::ofstream script(bin / "xdg-open");
    script << "#!/bin/sh\n"
           << "printf '%s\\n' \"$#\" \"$@\" > '" << log.string() << ".part'\n"
           << "mv '" << log.string() << ".part' '" << log.string() << "'\n";
  }
  ::chmod((bin / "xdg-open").c_str(), 0755);
  // PATH is saved and put back right after the click, so the script is found only for this launch.
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  ::setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);

  const std::string m = marker.string();
  // The link mixes ';', $(...), backticks, ${IFS}, single quotes and '&'. A shell reading any of
  // them would run touch on a marker file. It holds no blank, double quote or angle bracket, so it
  // remains one link, as the assert below checks.
  const CString link(
      ("http://e.x/a;touch${IFS}" + m + "1;$(touch${IFS}" + m + "2)`touch${IFS}" + m + "3`'q'&z").c_str());
  // "open " is five characters, so the link starts at 5 and offset 7 lies inside it.
  SetText(L"open " + link + L" now");
  ASSERT_EQ(m_ctrl->m_arrVisibleHyperlinks.GetSize(), 1);
  ASSERT_EQ(m_ctrl->m_arrVisibleHyperlinks[0].m_strLink, link);
  tsr::headless::SetKeyDown(VK_CONTROL, true);
  MoveTo(At(7), MK_CONTROL);
  Mouse(m_ctrl->GetSafeHwnd(), WM_LBUTTONDOWN, At(7), MK_LBUTTON | MK_CONTROL);
  Mouse(m_ctrl->GetSafeHwnd(), WM_LBUTTONUP, At(7), MK_CONTROL);
  tsr::headless::SetKeyDown(VK_CONTROL, false);
  ::setenv("PATH", savedPath.c_str(), 1);

  // The opener runs on its own: wait for what it leaves behind.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::filesystem::exists(log) && std::chrono::steady_clock::now() < deadline) ::usleep(10000);
  ASSERT_TRUE(std::filesystem::exists(log)) << "the opener never ran";
  // "1" for one argument, then the whole link unchanged in UTF-8.
  EXPECT_EQ(tsr::test::ReadWholeFile(log), "1\n" + link.ToUtf8() + "\n");
  // None of the three marker files may exist, so none of the embedded commands ran.
  for (const char* n : {"1", "2", "3"}) EXPECT_FALSE(std::filesystem::exists(m + n)) << n;
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty());
}

// ---- tooltips -----------------------------------------------------------------------------------

class ToolTipTest : public HyperlinkTest {
protected:
  // Row 0 a link, row 1 a collapsed block that starts with two blank lines
  // and runs past the longest tip, row 2 plain words.
  void SetUp() override {
    HyperlinkTest::SetUp();
    // Two blank lines, then "  inner", then repeated lines until the body reaches at least 700
    // characters. That is longer than the 512 characters BlockTip takes.
    std::wstring body = L"\n\n  inner\n";
    while (body.size() < 700) body += L"more of the block\n";
    // The last row is long enough to scroll sideways.
    const std::wstring text = L"go http://a.b/c now\nab{" + body + L"}cd\ntail word " + std::wstring(120, L'x');
    SetText(text.c_str());
    m_ctrl->EnableOutlining(TRUE);
    m_nBlockStart = 23;
    m_pBlock =
        m_ctrl->AddOutlineBlock(m_nBlockStart, m_nBlockStart + static_cast<int>(body.size()) - 1, 0, TRUE, L"[...]");
    ASSERT_NE(m_pBlock, nullptr);
    // An offset into the whole text, the folded characters included; tests pass it to At like any
    // other offset.
    m_nTail = static_cast<int>(text.find(L"tail"));
    // The paint after folding rebuilds the link list. The tooltip control must already exist with
    // a window, since every test in this class uses it.
    Paint();
    ASSERT_EQ(m_ctrl->m_arrVisibleHyperlinks.GetSize(), 1);
    ASSERT_NE(m_ctrl->m_pToolTip, nullptr);
    ASSERT_NE(m_ctrl->m_pToolTip->GetSafeHwnd(), nullptr);
  }
  CPoint OnBox() const {
    return CPoint(m_pBlock->m_rectBox.CenterPoint().x, m_pBlock->m_rectBox.top + m_ctrl->GetLineHeight() / 2);
  }
  // Ten lines down, below the three rows of text, where no character lies.
  CPoint Below() { return CPoint(At(0).x + 4, 10 * m_ctrl->GetLineHeight()); }
  // A rest of the mouse long enough for the tip.
  void Rest() { tsr::headless::AdvanceClock(m_ctrl->m_pToolTip->GetDelayTime(TTDT_INITIAL) + 50); }
  bool TipShown() const { return m_ctrl->m_pToolTip->IsWindowVisible() != FALSE; }
  // The text the tooltip window holds, which is the tip that was shown.
  CString TipText() const {
    CString s;
    m_ctrl->m_pToolTip->GetWindowText(s);
    return s;
  }
  // The tooltip's question, asked straight; the answer's text or empty.
  BOOL Ask(CString& strText) {
    // Builds the TTN_GETDISPINFOW notification and calls the handler directly, with no mouse move
    // and no delay. A handled reply with a null lpszText reads as empty.
    NMTTDISPINFOW di{};
    di.hdr.hwndFrom = m_ctrl->m_pToolTip->GetSafeHwnd();
    di.hdr.idFrom = kCtrlId;
    di.hdr.code = TTN_GETDISPINFOW;
    LRESULT result = -1;
    const BOOL bHandled = m_ctrl->OnToolTipGetDispInfo(kCtrlId, &di.hdr, &result);
    strText = bHandled && di.lpszText ? CString(di.lpszText) : CString();
    return bHandled;
  }
  CString BlockTip() const {
    // The tip length of the block, less its two leading blank lines.
    return m_ctrl->GetText().Mid(m_nBlockStart, 512).Mid(2);
  }

  CTsrOutlineNode* m_pBlock = nullptr;
  int m_nBlockStart = 0;
  int m_nTail = 0;
};

TEST_F(ToolTipTest, SwitchedOnTheTipShowsTheLinkTheBlockOrTheWordUnderTheMouse) {
  // Tips on, with a 200-pixel width limit that word tips use; link and block tips get 32767
  // instead, as the cases expect.
  m_ctrl->m_bToolTipsOn = TRUE;
  m_ctrl->m_nMaxTipWidth = 200;
  struct Case {
    const char* what;
    std::function<CPoint()> where;
    CString text;
    int width;
  };
  const Case cases[] = {
      {"a link, not its word", [&] { return At(5); }, L"http://a.b/c\nCTRL + click to follow link", 32767},
      {"a collapsed block", [&] { return OnBox(); }, BlockTip(), 32767},
      {"a word", [&] { return At(m_nTail + 1); }, L"tail", 200},
      {"the next word", [&] { return At(m_nTail + 6); }, L"word", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoveTo(c.where());
    Rest();
    ASSERT_TRUE(TipShown());
    EXPECT_EQ(TipText(), c.text);
    EXPECT_EQ(m_ctrl->m_pToolTip->GetMaxTipWidth(), c.width);
    EXPECT_EQ(m_ctrl->m_strTipText, c.text);
    EXPECT_FALSE(m_ctrl->m_bTipDismissed);
    EXPECT_EQ(CWnd::GetFocus(), m_ctrl.get()) << "the tip takes no focus";
  }
  // 510 is the 512 characters taken from the block less its two leading line breaks.
  EXPECT_EQ(BlockTip().GetLength(), 510);
  EXPECT_EQ(BlockTip().Left(7), L"  inner") << "the blanks that begin the first line stay";

  // Moving to where there is nothing pops the tip.
  MoveTo(Below());
  EXPECT_FALSE(TipShown());
  // Popping the tip also marks it dismissed and forgets its text.
  EXPECT_TRUE(m_ctrl->m_bTipDismissed);
  EXPECT_TRUE(m_ctrl->m_strTipText.IsEmpty());
  Rest();
  EXPECT_FALSE(TipShown());
}

TEST_F(ToolTipTest, KeysScrollsAndHideToolTipPopTheTipWhichStaysAwayForTheSamePlace) {
  m_ctrl->m_bToolTipsOn = TRUE;
  auto showTail = [&] {
    // Nothing under the mouse first: the control forgets its last tip, so
    // that "tail" is news even right after it was dismissed.
    MoveTo(Below());
    MoveTo(At(m_nTail + 1));
    Rest();
    return TipShown() && TipText() == L"tail";
  };
  struct Case {
    const char* what;
    std::function<void()> act;
    bool pops;
  };
  // Right and the two given codes pop the tip, Shift and Num Lock do not, and the scroll messages
  // and HideToolTip pop it too.
  const Case cases[] = {
      {"key 0x1C", [] { tsr::headless::KeyDown(0x1C); }, true},
      {"key 0x8F", [] { tsr::headless::KeyDown(0x8F); }, true},
      {"Right", [] { tsr::headless::KeyDown(VK_RIGHT); }, true},
      {"Shift (0x10)", [] { tsr::headless::KeyDown(VK_SHIFT); }, false},
      {"Num Lock (0x90)", [] { tsr::headless::KeyDown(VK_NUMLOCK); }, false},
      {"line down", [&] { m_ctrl->SendMessage(WM_VSCROLL, SB_LINEDOWN); }, true},
      {"a column right", [&] { m_ctrl->SendMessage(WM_HSCROLL, SB_LINERIGHT); }, true},
      {"HideToolTip", [&] { m_ctrl->HideToolTip(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Scrolls left by the previous case are undone before the tip is shown again.
    m_ctrl->SendMessage(WM_VSCROLL, SB_TOP);
    m_ctrl->SendMessage(WM_HSCROLL, SB_LEFT);
    ASSERT_TRUE(showTail());
    c.act();
    // Keys are released so that no key stays held into the next case.
    tsr::headless::ReleaseAllKeys();
    EXPECT_EQ(m_ctrl->m_bTipDismissed != FALSE, c.pops);
    if (!c.pops) continue;
    // Asked again for the same text right away, the control keeps quiet.
    m_ctrl->SendMessage(WM_VSCROLL, SB_TOP);
    m_ctrl->SendMessage(WM_HSCROLL, SB_LEFT);
    CString strText;
    // The text under the mouse is still the dismissed "tail", so the control declines and the
    // dismissal stays.
    EXPECT_FALSE(Ask(strText));
    EXPECT_TRUE(m_ctrl->m_bTipDismissed);
  }
  // Another place brings tips back.
  MoveTo(At(m_nTail + 6));
  Rest();
  EXPECT_TRUE(TipShown());
  EXPECT_EQ(TipText(), L"word");
}

TEST_F(ToolTipTest, TheSubclassMayChangeOrRefuseATipAndNoTextPopsIt) {
  m_ctrl->m_bToolTipsOn = TRUE;
  CString strText;
  // A changed text is what shows.
  m_ctrl->m_tipText = [](CString& strTip) {
    if (strTip == L"tail") strTip = L"the declaration of tail";
    return TRUE;
  };
  MoveTo(At(m_nTail + 1));
  Rest();
  ASSERT_TRUE(TipShown());
  EXPECT_EQ(TipText(), L"the declaration of tail");
  // Moving inside the word asks the subclass again; its answer is the tip
  // shown, so the tip stays.
  const size_t asked = m_ctrl->m_asked.size();
  MoveTo(At(m_nTail + 2));
  EXPECT_TRUE(TipShown());
  EXPECT_EQ(m_ctrl->m_asked.back(), L"tail");
  // The count grows, so the move inside "tail" asked the subclass again.
  EXPECT_GT(m_ctrl->m_asked.size(), asked);

  // A refusal: not handled, nothing shown, nothing remembered.
  m_ctrl->m_tipText = [](CString& strTip) { return strTip != L"word"; };
  MoveTo(At(m_nTail + 6));
  Rest();
  EXPECT_FALSE(TipShown());
  EXPECT_FALSE(Ask(strText));
  // The last accepted tip is still held, because a refused tip is never stored.
  EXPECT_EQ(m_ctrl->m_strTipText, L"the declaration of tail");

  // No text under the mouse: not handled, and the tip is popped.
  CPoint below = Below();
  // Ask carries no mouse position, so the cursor is placed there in screen coordinates for the
  // handler to find no text under it.
  m_ctrl->ClientToScreen(&below);
  ::SetCursorPos(below.x, below.y);
  // Reset, so the assert below shows that Ask itself set the flag.
  m_ctrl->m_bTipDismissed = FALSE;
  EXPECT_FALSE(Ask(strText));
  EXPECT_TRUE(m_ctrl->m_bTipDismissed);
}

TEST_F(ToolTipTest, SwitchedOffAsInTheProgramNothingShowsAndHideToolTipDoesNothing) {
  // Tips start off, because the fixture never turns them on.
  ASSERT_FALSE(m_ctrl->m_bToolTipsOn);
  for (CPoint pt : {At(5), OnBox(), At(m_nTail + 1)}) {
    MoveTo(pt);
    Rest();
    EXPECT_FALSE(TipShown());
    CString strText;
    EXPECT_FALSE(Ask(strText));
  }
  EXPECT_TRUE(m_ctrl->m_asked.empty()) << "the subclass is never asked";
  EXPECT_TRUE(m_ctrl->m_strTipText.IsEmpty());
  m_ctrl->HideToolTip();
  // With tips off, HideToolTip leaves the dismissal flag unset.
  EXPECT_FALSE(m_ctrl->m_bTipDismissed);
}

TEST_F(ToolTipTest, TheToolCoversTheClientAreaAndIsMadeAgainWhenTheKitsTipsChange) {
  CToolTipCtrl* pOld = m_ctrl->m_pToolTip;
  EXPECT_EQ(pOld->GetToolCount(), 1);
  EXPECT_EQ(pOld->GetParent(), m_ctrl.get());
  // A kind other than bit 0 leaves the control's tooltip alone.
  CTsrTooltipManager::UpdateTooltips(TSR_TOOLTIP_TYPE_EDIT);
  EXPECT_EQ(m_ctrl->m_pToolTip, pOld);
  // This kind includes the control's own, so its tooltip is made anew, again with a single tool.
  CTsrTooltipManager::UpdateTooltips(TSR_TOOLTIP_TYPE_ALL);
  ASSERT_NE(m_ctrl->m_pToolTip, nullptr);
  EXPECT_NE(m_ctrl->m_pToolTip, pOld);
  EXPECT_EQ(m_ctrl->m_pToolTip->GetToolCount(), 1);

  // After a resize the tool still reaches the new bottom-right corner.
  m_ctrl->m_bToolTipsOn = TRUE;
  // The control grows to 600x440 and the text is placed beyond the old 400x300 corner. nRowsDown
  // line breaks put the row below 340 pixels; with 17-pixel lines that is 21 rows. Then 440/nX
  // characters push "corner" past x 400, where nX is one character's width measured from "xx".
  m_ctrl->MoveWindow(0, 0, 600, 440);
  const int nRowsDown = 340 / m_ctrl->GetLineHeight() + 1;
  SetText(L"xx");
  const int nX = At(1).x - At(0).x;
  ASSERT_GT(nX, 0);
  SetText((std::wstring(nRowsDown, L'\n') + std::wstring(440 / nX, L'x') + L" corner").c_str());
  const CRect rectText = m_ctrl->GetTextRect();
  const int nCorner = m_ctrl->GetText().Find(L"corner");
  const CPoint pt = At(nCorner + 2);
  // The point lies beyond the old size but inside the text area, so a tool still sized 400x300
  // would show no tip there.
  ASSERT_GT(pt.x, 400);
  ASSERT_GT(pt.y, 300);
  ASSERT_TRUE(rectText.PtInRect(pt));
  MoveTo(pt);
  Rest();
  EXPECT_TRUE(TipShown());
  EXPECT_EQ(TipText(), L"corner");
}

}  // namespace

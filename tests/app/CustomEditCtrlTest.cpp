// The editor's control: its answer to refused operations, breakpoints and
// their glyph, markup colouring, replace-all, find history, marker
// permissions, the parser it makes and window creation.
#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "app/XmlOutlineParser.h"
#include "platform/base/Resources.h"
#include "platform/kit/GlobalData.h"
#include "platform/kit/ToolBar.h"
#include "tests/app/CustomEditCtrlSupport.h"
#include "tests/platform/PixelSupport.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Counts markers whose type shares any bit with dwType, on line nLine or on any line when nLine is
// negative. Two type bits therefore count markers of either type.
int MarkersOfType(CProbeCustomEditCtrl& edit, DWORD dwType, int nLine = -1) {
  int n = 0;
  for (POSITION pos = edit.m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    auto* pMarker = static_cast<CTsrEditMarker*>(edit.m_lstMarkers.GetNext(pos));
    if ((pMarker->m_dwMarkerType & dwType) != 0 && (nLine < 0 || pMarker->m_nLine == nLine)) ++n;
  }
  return n;
}

// One byte per character, with LF shown as '|', so a failing case prints on one line.
std::string Ascii(const CString& text) {
  std::string out;
  for (wchar_t ch : text.view()) out += ch == L'\n' ? '|' : static_cast<char>(ch);
  return out;
}

// Each marker as type, line and (for a line colour) count, in list order.
std::vector<std::tuple<DWORD, int, int>> Markers(CProbeCustomEditCtrl& edit) {
  std::vector<std::tuple<DWORD, int, int>> out;
  for (POSITION pos = edit.m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    auto* pMarker = static_cast<CTsrEditMarker*>(edit.m_lstMarkers.GetNext(pos));
    const auto* pColor = DYNAMIC_DOWNCAST(CTsrLineColorMarker, pMarker);
    // Only line colours, recognised by their runtime class, have a row count; other markers get
    // -1.
    out.emplace_back(pMarker->m_dwMarkerType, pMarker->m_nLine, pColor != nullptr ? pColor->m_nLineCount : -1);
  }
  return out;
}

// Appends straight to the list, without ToggleMarker, so any type bits can be combined. The
// pointer is returned so a test can follow that marker's line.
CTsrEditMarker* AddRawMarker(CProbeCustomEditCtrl& edit, int nLine, DWORD dwType) {
  auto* pMarker = new CTsrEditMarker;
  pMarker->m_nLine = nLine;
  pMarker->m_dwMarkerType = dwType;
  edit.m_lstMarkers.AddTail(pMarker);
  return pMarker;
}

}  // namespace

// ---- refused operations ---------------------------------------------------------------------

TEST_F(CustomEditCtrlTest, RefusedOperationsShowTheirMessageThenBeepOrStaySilent) {
  struct Case {
    DWORD code;
    const wchar_t* box;  // null: no box
    bool beep;
  };
  const Case cases[] = {
      {0x100, L"PgUp is failed!", true},
      {0x10000, L"You cannon edit the document!", true},
      {0x20000, L"You cannon edit the document!", true},
      {0x40000, L"You cannon edit the document!", true},
      {0x80000, L"You cannon edit the document!", true},
      {0x100000, nullptr, false},
      {0x400000, nullptr, false},
      {0x800000, nullptr, false},
      {0x40020000, nullptr, true},
      {0x10, nullptr, true},
  };
  // A box is shown with OK alone, and the beep comes only after it closes: the handler samples the
  // beep count while the box is up. The box is chosen by the whole code and not by its bits:
  // 0x40020000 holds the 0x20000 bit but only beeps.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    tsr::headless::ClearMessageBoxLog();
    const int nBeepsBefore = tsr::headless::BeepCount();
    int nBeepsWhileShown = -1;
    // Returning IDOK closes the box the operation shows.
    tsr::headless::OnNextMessageBox([&](const tsr::headless::MessageBoxShown&) {
      nBeepsWhileShown = tsr::headless::BeepCount();
      return IDOK;
    });
    m_pEdit->OnFailedOperation(c.code);
    const auto& log = tsr::headless::MessageBoxLog();
    if (c.box != nullptr) {
      ASSERT_EQ(log.size(), 1u);
      EXPECT_EQ(log[0].text, CString(c.box));
      EXPECT_EQ(log[0].Buttons(), static_cast<UINT>(MB_OK));
      EXPECT_EQ(nBeepsWhileShown, nBeepsBefore) << "the beep comes once the box is closed";
    } else {
      EXPECT_TRUE(log.empty());
      // No box came, so the handler is cleared before it can answer a later case's box.
      tsr::headless::OnNextMessageBox(nullptr);
    }
    // Each code beeps once or not at all.
    EXPECT_EQ(tsr::headless::BeepCount() - nBeepsBefore, c.beep ? 1 : 0);
  }
}

TEST_F(CustomEditCtrlTest, PageUpInAnEmptyDocumentAndCopyWithoutSelectionTellTheUser) {
  SetText(L"");
  // Page Up in an empty document and Copy with nothing selected are both refused operations. Their
  // boxes appear in call order.
  m_pEdit->MovePageUp(TRUE);
  m_pEdit->Copy();
  const auto& log = tsr::headless::MessageBoxLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].text, CString(L"PgUp is failed!"));
  EXPECT_EQ(log[1].text, CString(L"You cannon edit the document!"));
}

// ---- breakpoints ----------------------------------------------------------------------------

TEST_F(CustomEditCtrlTest, ABreakpointIsAGlyphAndALineColourAndTogglingTwiceLeavesNothing) {
  SetText(L"one\ntwo\nthree");
  // TRUE means added. A breakpoint adds two markers on its row: the glyph and a white-on-dark-red
  // line colour.
  ASSERT_TRUE(m_pEdit->ToggleBreakpoint(1));
  EXPECT_EQ(MarkersOfType(*m_pEdit, TSR_MARKER_BREAKPOINT, 1), 1);
  EXPECT_EQ(MarkersOfType(*m_pEdit, TSR_MARKER_BREAKPOINT_LINE, 1), 1);
  COLORREF clrText = 0;
  COLORREF clrBack = 0;
  ASSERT_TRUE(m_pEdit->GetLineColorMarkerColors(1, clrText, clrBack));
  EXPECT_EQ(clrText, RGB(255, 255, 255));
  EXPECT_EQ(clrBack, RGB(127, 0, 0));

  // A second toggle answers FALSE and removes both, leaving the list empty.
  EXPECT_FALSE(m_pEdit->ToggleBreakpoint(1));
  EXPECT_EQ(m_pEdit->m_lstMarkers.GetCount(), 0);

  // -1 stands for the caret's row.
  m_pEdit->SetCaret(10);
  EXPECT_TRUE(m_pEdit->ToggleBreakpoint(-1));
  EXPECT_EQ(MarkersOfType(*m_pEdit, TSR_MARKER_BREAKPOINT, 2), 1);
}

TEST_F(CustomEditCtrlTest, RemovingAllBreakpointsKeepsBookmarks) {
  SetText(L"a\nb\nc\nd");
  m_pEdit->ToggleBreakpoint(0);
  m_pEdit->ToggleBreakpoint(2);
  m_pEdit->ToggleMarker(2, TSR_MARKER_BOOKMARK);
  m_pEdit->ToggleMarker(3, TSR_MARKER_BOOKMARK);
  // Both breakpoint types go, even on row 2, which also holds a bookmark; both bookmarks stay.
  m_pEdit->RemoveAllBreakpoints();
  EXPECT_EQ(MarkersOfType(*m_pEdit, TSR_MARKER_BREAKPOINT | TSR_MARKER_BREAKPOINT_LINE), 0);
  EXPECT_EQ(MarkersOfType(*m_pEdit, TSR_MARKER_BOOKMARK), 2);
}

TEST_F(CustomEditCtrlTest, ADoubleClickInTheMarkerMarginTogglesABreakpointOnlyWhenAllowed) {
  SetText(L"one\ntwo\nthree");
  // The first click of a double click puts the caret on the clicked line.
  m_pEdit->SetCaret(5);
  // The middle of row 1, the row the caret was put in.
  const int y = m_pEdit->GetLineHeight() + m_pEdit->GetLineHeight() / 2;
  // The four messages of a double click in the order the system sends them: down, up, double
  // click, up.
  auto doubleClick = [&](int x) {
    tsr::headless::Mouse(m_pEdit->GetSafeHwnd(), WM_LBUTTONDOWN, POINT{x, y}, MK_LBUTTON);
    tsr::headless::Mouse(m_pEdit->GetSafeHwnd(), WM_LBUTTONUP, POINT{x, y});
    tsr::headless::Mouse(m_pEdit->GetSafeHwnd(), WM_LBUTTONDBLCLK, POINT{x, y}, MK_LBUTTON);
    tsr::headless::Mouse(m_pEdit->GetSafeHwnd(), WM_LBUTTONUP, POINT{x, y});
  };
  doubleClick(2);
  EXPECT_EQ(MarkersOfType(*m_pEdit, TSR_MARKER_BREAKPOINT), 0) << "margin breakpoints are off";

  // Returns the earlier setting, which is off.
  EXPECT_FALSE(m_pEdit->EnableMarginBreakpoints(TRUE));
  EXPECT_TRUE(m_pEdit->AreMarginBreakpointsEnabled());
  doubleClick(2);
  EXPECT_EQ(MarkersOfType(*m_pEdit, TSR_MARKER_BREAKPOINT, 1), 1);
  // An x past the margin's width lands in the text, where a double click leaves the breakpoint
  // count at 1.
  doubleClick(m_pEdit->m_nMarkerMarginWidth + 30);
  EXPECT_EQ(MarkersOfType(*m_pEdit, TSR_MARKER_BREAKPOINT), 1) << "a double click on the text";
}

TEST_F(CustomEditCtrlTest, TheBreakpointGlyphIsARoundRedDiscInBothDrawings) {
  CTsrEditMarker breakpoint;
  breakpoint.m_dwMarkerType = TSR_MARKER_BREAKPOINT;
  const COLORREF kWhite = RGB(255, 255, 255);
  // Drawn at 32 and at 8 bits per pixel. The depth is global data, so it is put back to 32 after
  // the loop.
  for (const int nBits : {32, 8}) {
    SCOPED_TRACE(nBits);
    TsrGetGlobalData().m_nBitsPerPixel = nBits;
    tsr::test::BitmapCanvas canvas(40, 20, kWhite);
    m_pEdit->OnDrawMarker(&canvas.dc, CRect(0, 0, 40, 20), &breakpoint);
    // The square of height 18 centred in the rectangle shrunk by one.
    const COLORREF centre = canvas.At(20, 10);
    // The centre is clearly red: its red exceeds both green and blue by at least 40.
    EXPECT_GE(GetRValue(centre), GetGValue(centre) + 40);
    EXPECT_GE(GetRValue(centre), GetBValue(centre) + 40);
    EXPECT_EQ(canvas.At(12, 2), kWhite) << "a corner of the square stays clear: the glyph is round";
    EXPECT_EQ(canvas.At(4, 10), kWhite) << "outside the square";
    EXPECT_NE(canvas.At(12, 10), kWhite) << "the disc reaches the square's left edge";
  }
  TsrGetGlobalData().m_nBitsPerPixel = 32;
}

// ---- marker permissions ------------------------------------------------------------------------

TEST_F(CustomEditCtrlTest, AFixedMarkerNeitherMovesNorGoesWithItsLine) {
  SetText(L"a\nb\nc");
  CTsrEditMarker* pFixed = AddRawMarker(*m_pEdit, 1, TSR_MARKER_FIXED | TSR_MARKER_BOOKMARK);
  CTsrEditMarker* pPlain = AddRawMarker(*m_pEdit, 1, TSR_MARKER_BOOKMARK);
  // A line inserted at the top moves the plain bookmark from 1 to 2, while the fixed one stays on
  // 1.
  m_pEdit->InsertText(L"new\n", 0, FALSE);
  EXPECT_EQ(pFixed->m_nLine, 1);
  EXPECT_EQ(pPlain->m_nLine, 2);
  // Deleting the whole text removes the plain marker and keeps the fixed one.
  m_pEdit->DeleteText(0, m_pEdit->GetTextLength(), FALSE);
  EXPECT_EQ(m_pEdit->m_lstMarkers.GetCount(), 1);
  EXPECT_EQ(m_pEdit->m_lstMarkers.GetHead(), pFixed);
}

// ---- markup colouring -------------------------------------------------------------------------

TEST_F(CustomEditCtrlTest, MarkupColouringPaintsTagsAndClearsTheTextBetween) {
  const COLORREF clrDefault = m_pEdit->GetEditTextColor();
  const COLORREF clrDefaultBack = m_pEdit->GetEditBackColor();
  const COLORREF kRule = RGB(0, 128, 0);
  const COLORREF kRuleBack = RGB(250, 250, 200);
  // '.' in the expectation: the colour handed in stays.
  struct Case {
    const wchar_t* text;
    COLORREF given;    // the colour the language's rules chose for every character
    const char* want;  // per character: B blue, R red, D default colours, . unchanged
  };
  const Case cases[] = {
      {L"a <b x=1> c", clrDefault, "DDBRRRBRBDD"},
      {L"a <b x=1> c", kRule, "DDB.....BDD"},
      {L"<% x = 1 %>", clrDefault, "B.........B"},
      {L"a/b </i>", kRule, "DBDDBB.B"},
      {L"> a <", clrDefault, "BDDDB"},
      {L"<a", clrDefault, "BD"},
  };
  // For "a <b x=1> c" with the default colour, each '<', '>' and '=' is blue, and the name, blank
  // and value inside the tag red. Text outside a tag gets the default text and background. A rule
  // colour given inside a tag survives except on the brackets and '='. A '/' is blue even outside
  // a tag, and the inside of "<% %>" is left as given. Unpaired or unclosed brackets are still
  // blue, but "<a" has no tag around the 'a'.
  m_pEdit->m_bMarkupColoring = TRUE;
  for (const Case& c : cases) {
    SetText(c.text);
    const CString text(c.text);
    for (int i = 0; i < text.GetLength(); ++i) {
      SCOPED_TRACE(testing::Message() << Ascii(text) << " at " << i);
      COLORREF clrText = c.given;
      COLORREF clrBack = kRuleBack;
      m_pEdit->OnGetCharColor(text[i], i, clrText, clrBack);
      switch (c.want[i]) {
        case 'B':
          EXPECT_EQ(clrText, kBlue);
          EXPECT_EQ(clrBack, kRuleBack);
          break;
        case 'R':
          EXPECT_EQ(clrText, kRed);
          EXPECT_EQ(clrBack, kRuleBack);
          break;
        case 'D':
          EXPECT_EQ(clrText, clrDefault);
          EXPECT_EQ(clrBack, clrDefaultBack);
          break;
        default: EXPECT_EQ(clrText, c.given); EXPECT_EQ(clrBack, kRuleBack);
      }
    }
  }
  m_pEdit->m_bMarkupColoring = FALSE;
  COLORREF clrText = kRule;
  COLORREF clrBack = kRuleBack;
  // With colouring off, even '<' keeps the colours handed in.
  m_pEdit->OnGetCharColor(L'<', 2, clrText, clrBack);
  EXPECT_EQ(clrText, kRule) << "off: colours stay";
}

TEST_F(CustomEditCtrlTest, MarkupColouringFollowsEditsWhateverOrderTheOffsetsComeIn) {
  // The tag around an offset is kept between calls; every answer must
  // still be the one a fresh search gives.
  std::mt19937 rng(31);
  // Brackets, slash, blank, '=', LF and two letters make tags open, close and break. Only indexes
  // 0 to 7 are drawn, so the terminating zero never is.
  const wchar_t alphabet[] = L"ab<>/ =\n";
  m_pEdit->m_bMarkupColoring = TRUE;
  const COLORREF clrDefault = m_pEdit->GetEditTextColor();
  SetText(L"<a b=c>text</a>");
  // About a third of the edits delete 1 to 3 characters at a random offset, clamped to the length.
  // The rest insert 1 to 4 alphabet characters at any offset, the end included.
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE(testing::Message() << "seed 31, step " << step);
    const int nLength = m_pEdit->GetTextLength();
    if (nLength > 0 && rng() % 3 == 0) {
      const int nAt = static_cast<int>(rng() % nLength);
      m_pEdit->DeleteText(nAt, std::min(nLength, nAt + static_cast<int>(rng() % 3) + 1), FALSE);
    } else {
      CString strInsert;
      for (int k = static_cast<int>(rng() % 4) + 1; k > 0; --k) strInsert += alphabet[rng() % 8];
      m_pEdit->InsertText(strInsert, nLength == 0 ? 0 : static_cast<int>(rng() % (nLength + 1)), FALSE);
    }
    const CString text = Text();
    for (int k = 0; k < 12 && text.GetLength() > 0; ++k) {
      const int i = static_cast<int>(rng() % text.GetLength());
      const wchar_t ch = text[i];
      // Brackets and slashes are skipped; the expectation below covers only the other characters.
      if (ch == L'<' || ch == L'>' || ch == L'/') continue;
      int nOpen = -1;
      int nClose = -1;
      // A fresh search for the '<' and '>' around i. From it follows the expected colour: the
      // default outside a tag or inside "<%...%>", blue for '=', red otherwise.
      const BOOL bInside = m_pEdit->FindEnclosingCharPair(i, L'<', L'>', nOpen, nClose);
      const bool bScript = bInside && text[nOpen + 1] == L'%' && text[nClose - 1] == L'%';
      COLORREF clrText = clrDefault;
      // The background handed in is never compared; only the text colour is checked.
      COLORREF clrBack = RGB(1, 2, 3);
      m_pEdit->OnGetCharColor(ch, i, clrText, clrBack);
      const COLORREF want = !bInside ? clrDefault : bScript ? clrDefault : ch == L'=' ? kBlue : kRed;
      ASSERT_EQ(clrText, want) << "offset " << i << " of \"" << Ascii(text) << "\"";
    }
  }
}

TEST_F(CustomEditCtrlTest, QuotesColourAsValuesOnlyInsideATag) {
  // Per character: B blue, R red, S dark red (the strings of "markup.xml";
  // those of "web.xml" are blue), D the default colours, ? another colour
  // (the keywords of "web.xml"). In HTML the content of a script or style
  // element is code, where quotes are strings; in XML it is text.
  constexpr COLORREF kDarkRed = RGB(128, 0, 0);
  struct Case {
    const wchar_t* definition;
    const wchar_t* text;
    const char* want;
    bool bHtml = false;  // script and style contents are code
  };
  const Case cases[] = {
      {L"markup.xml", L"<t>Don't</t><u a='1'>x</u>", "BRBDDDDDBBRBBRRRBSSSBDBBRB"},
      {L"markup.xml", L"<t>\"x</t><u a=\"1\">", "BRBDDBBRBBRRRBSSSB"},
      {L"markup.xml", L"<p>it's</p><!-- a \"b -->", "BRBDDDDBBRBSSSSSSSSSSSSS"},
      {L"markup.xml", L"<a x=\"it's\" y='>'/>", "BRRRBSSSSSSRRBSSSBB"},
      {L"markup.xml", L"<?pi a=\"1\"?>", "BRRRRRBRRRRB"},
      {L"web.xml", L"<p>say \"hi\"</p><i x=\"1\">", "BRBDDDDDDDDBBRBBRRRBBBBB"},
      {L"web.xml", L"<p>Don't</p><i x='1'>", "BRBDDDDDBBRBBRRRBRRRB"},
      {L"web.xml", L"<script>var s = \"a\";</script>", "B??????BDDDDDDDDBBBDBB??????B", true},
      {L"web.xml", L"<SCRIPT type=\"x\">f(\"a<b\")</SCRIPT><p>\"x\"</p>",
       "B??????RRRRRBBBBBDDBBBBBDBB??????BBRBDDDBBRB", true},
      {L"web.xml", L"<style>a{content:\"x\"}</style> \"y\"", "B?????BDDDDDDDDDDBBBDBB?????BDDDD", true},
      {L"web.xml", L"<p>\"a\"</p><scripts>\"b\"</scripts>", "BRBDDDBBRBBRRRRRRRBDDDBBRRRRRRRB", true},
      {L"web.xml", L"<script/>\"a\"<script>", "B??????BBDDDB??????B", true},
      {L"markup.xml", L"<script>var s = \"a\";</script>", "BRRRRRRBDDDDDDDDDDDDBBRRRRRRB"},
  };
  m_pEdit->m_bMarkupColoring = TRUE;
  for (const Case& c : cases) {
    ASSERT_TRUE(m_pEdit->LoadXMLSettingsFromBuffer(tsr::LoadUtf16Resource(c.definition, RT_RCDATA)));
    m_pEdit->m_bMarkupColoring = TRUE;
    m_pEdit->m_bScriptElements = c.bHtml;
    SetText(c.text);
    const CString text(c.text);
    // One walk over the whole text, from 0 to its last offset, asked character by character in
    // order, and made new for each case after SetText. In "<t>Don't</t>" the apostrophe outside a
    // tag stays default, while in "<u a='1'>" the quotes and '1' are string red and the blank is
    // red.
    CTsrEditColorWalk walk(*m_pEdit, 0, text.GetLength() - 1);
    std::string got;
    for (int i = 0; i < text.GetLength(); ++i) {
      COLORREF clrText = 0;
      COLORREF clrBack = 0;
      walk.GetColor(i, text[i], clrText, clrBack);
      got += clrText == kBlue                                                                 ? 'B'
             : clrText == kRed                                                                ? 'R'
             : clrText == kDarkRed                                                            ? 'S'
             : clrText == walk.GetDefaultTextColor() && clrBack == walk.GetDefaultBackColor() ? 'D'
                                                                                              : '?';
    }
    // In "web.xml" with script elements on, quotes inside <script> or <style> are code strings,
    // blue. "<scripts>" and a self-closed "<script/>" leave their content as text, as "markup.xml"
    // leaves everything between tags.
    EXPECT_EQ(got, c.want) << Ascii(text) << " with " << CString(c.definition).ToUtf8();
  }
}

// ---- replace all --------------------------------------------------------------------------------

TEST_F(CustomEditCtrlTest, ReplaceAllReplacesEveryOccurrenceAsOneUndoStep) {
  struct Case {
    const char* name;
    const wchar_t* text;
    const wchar_t* find;
    const wchar_t* replace;
    BOOL matchCase;
    int count;
    const wchar_t* result;
  };
  const Case cases[] = {
      {"replacement holds the find text", L"ab ab-ab", L"ab", L"xaby", TRUE, 3, L"xaby xaby-xaby"},
      {"empty replacement", L"a--b--c", L"--", L"", TRUE, 2, L"abc"},
      {"case ignored", L"Cat cAT dog CAT", L"cat", L"cow", FALSE, 3, L"cow cow dog cow"},
      {"case kept", L"Cat cAT dog cat", L"cat", L"cow", TRUE, 1, L"Cat cAT dog cow"},
      {"left to right without overlap", L"aaaa a", L"aa", L"b", TRUE, 2, L"bb a"},
      {"across lines", L"x\ny\nx", L"x", L"z", TRUE, 2, L"z\ny\nz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetText(c.text);
    // Each case leaves one undo entry carrying the replace reason, and one Undo restores the text.
    // In "aaaa a" the matches at 0 and 2 go, and the lone 'a' stays: "bb a". A replacement holding
    // the find text is not searched again.
    EXPECT_EQ(m_pEdit->ReplaceAll(c.find, c.replace, TRUE, c.matchCase, FALSE), c.count);
    EXPECT_EQ(Text(), CString(c.result));
    EXPECT_TRUE(m_pEdit->IsModified());
    CDWordArray types;
    m_pEdit->GetUndoActionTypes(types);
    ASSERT_EQ(types.GetSize(), 1);
    EXPECT_EQ(types[0] & TSR_UNDO_REASON_REPLACE, TSR_UNDO_REASON_REPLACE);
    ASSERT_TRUE(m_pEdit->Undo());
    EXPECT_EQ(Text(), CString(c.text));
  }
}

TEST_F(CustomEditCtrlTest, ReplaceAllSelectsTheLastReplacement) {
  SetText(L"one two one two");
  ASSERT_EQ(m_pEdit->ReplaceAll(L"two", L"2", TRUE, TRUE, FALSE), 2);
  int nAnchor = -1;
  int nEnd = -1;
  // "one 2 one 2": the last "2" spans offsets 10 to 11, and the selection's ends may come in
  // either order.
  m_pEdit->GetSel(nAnchor, nEnd);
  EXPECT_EQ(std::min(nAnchor, nEnd), 10);
  EXPECT_EQ(std::max(nAnchor, nEnd), 11);
}

TEST_F(CustomEditCtrlTest, ReplaceAllWithoutAMatchOrPermissionChangesNothing) {
  SetText(L"abc\ndef");
  m_pEdit->SetCaret(5);
  struct Case {
    const char* name;
    const wchar_t* find;
    const wchar_t* replace;
    BOOL readOnly;
    BOOL wholeWord;
  };
  const Case cases[] = {
      {"no match", L"xyz", L"q", FALSE, FALSE},     {"no match, whole word", L"xyz", L"q", FALSE, TRUE},
      {"empty find text", L"", L"q", FALSE, FALSE}, {"no replacement", L"abc", nullptr, FALSE, FALSE},
      {"read-only", L"abc", L"q", TRUE, FALSE},
  };
  // Each refusal leaves the text, the modified flag, the undo stack and the caret at 5 untouched.
  // A null replacement refuses, where an empty one replaces.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_pEdit->m_bReadOnly = c.readOnly;
    EXPECT_EQ(m_pEdit->ReplaceAll(c.find, c.replace, TRUE, TRUE, c.wholeWord), 0);
    EXPECT_EQ(Text(), CString(L"abc\ndef"));
    EXPECT_FALSE(m_pEdit->IsModified());
    EXPECT_FALSE(m_pEdit->CanUndo());
    EXPECT_EQ(m_pEdit->GetCurOffset(), 5);
  }
  // The read-only flag is set through the probe field, so it is put back by hand.
  m_pEdit->m_bReadOnly = FALSE;
}

TEST_F(CustomEditCtrlTest, ReplaceAllKeepsMarkersOutsideTheReplacedSpan) {
  SetText(L"keep\nfoo\nbar foo\nkeep too");
  CTsrEditMarker* pAbove = AddRawMarker(*m_pEdit, 0, TSR_MARKER_BOOKMARK);
  CTsrEditMarker* pBelow = AddRawMarker(*m_pEdit, 3, TSR_MARKER_BREAKPOINT);
  // Each "foo" becomes "f\no", one line feed per match.
  ASSERT_EQ(m_pEdit->ReplaceAll(L"foo", L"f\no", TRUE, TRUE, FALSE), 2);
  EXPECT_EQ(Text(), CString(L"keep\nf\no\nbar f\no\nkeep too"));
  ASSERT_EQ(m_pEdit->m_lstMarkers.GetCount(), 2);
  EXPECT_EQ(pAbove->m_nLine, 0);
  EXPECT_EQ(pBelow->m_nLine, 5) << "moved down with the two line feeds added";
}

// Bookmarks, breakpoints and line colours stay on their rows through a
// Replace All that changes no row, and through its Undo and Redo: F2 from
// the top still meets every bookmark.
TEST_F(CustomEditCtrlTest, ReplaceAllKeepsEveryMarkerOnItsRowThroughUndoAndRedo) {
  std::wstring text;
  // Rows 0, 3, … 498 hold "Stage", 167 of them. The replacement has no line feed, so no row moves.
  for (int i = 0; i < 500; ++i)
    text += i % 3 == 0 ? L"Write-Host \"Stage " + std::to_wstring(i) + L"\"\n" : L"$x = " + std::to_wstring(i) + L"\n";
  SetText(text.c_str());
  const int bookmarks[] = {4, 29, 99, 399};
  for (const int nRow : bookmarks) ASSERT_TRUE(m_pEdit->ToggleMarker(nRow, TSR_MARKER_BOOKMARK, 0, FALSE, 0));
  ASSERT_TRUE(m_pEdit->ToggleBreakpoint(150));
  m_pEdit->SetLineColorMarker(200, RGB(0, 0, 0), RGB(255, 255, 0), TRUE, 10);
  const auto before = Markers(*m_pEdit);

  // Every bookmark from the top, as F2 goes, and nothing else.
  const auto visited = [&] {
    std::vector<int> rows;
    m_pEdit->SetCaret(0);
    for (int i = 0; i < 5 && m_pEdit->GoToNextMarker(TSR_MARKER_BOOKMARK); ++i) rows.push_back(m_pEdit->GetCurRow());
    return rows;
  };
  ASSERT_EQ(visited(), (std::vector<int>{4, 29, 99, 399, 4}));

  // Case is ignored, so "stage" matches each "Stage".
  ASSERT_EQ(m_pEdit->ReplaceAll(L"stage", L"Phase", TRUE, FALSE, FALSE), 167);
  EXPECT_EQ(Markers(*m_pEdit), before);
  EXPECT_EQ(visited(), (std::vector<int>{4, 29, 99, 399, 4}));
  ASSERT_TRUE(m_pEdit->Undo());
  EXPECT_EQ(Text(), CString(text.c_str()));
  EXPECT_EQ(Markers(*m_pEdit), before);
  ASSERT_TRUE(m_pEdit->Redo());
  EXPECT_EQ(Markers(*m_pEdit), before);
  EXPECT_EQ(visited(), (std::vector<int>{4, 29, 99, 399, 4}));
}

// Where the find text or the replacement holds line feeds, the markers move
// as they do when each occurrence is replaced on its own, a marker goes only
// with a row that goes, and Undo puts every marker back where it was, those
// whose rows went included; Redo moves them again.
TEST_F(CustomEditCtrlTest, ReplaceAllMovesMarkersAsOneByOneReplacementsAndUndoPutsThemBack) {
  CProbeCustomEditCtrl oneByOne;
  // A second control gets the same text and markers and has each occurrence deleted and inserted
  // on its own; the two marker lists must come out equal.
  ASSERT_TRUE(oneByOne.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), m_pParent.get(), 1002));
  const wchar_t* const words[] = {L"Stage", L"stage", L"x", L"Sta", L"ge", L" "};
  // Finds and replacements with line feeds at either end join, split or drop rows.
  const wchar_t* const finds[] = {L"Stage", L"Stage\n", L"\nStage", L"e\nS", L"\n", L"ge\n\nSta"};
  const wchar_t* const replaces[] = {L"Phase", L"", L"P\nQ", L"\n\n", L"X\n", L"\n"};
  const unsigned seed = 20240612;
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
    std::wstring text;
    // 20 to 79 pieces, each a line feed one time in four.
    for (int i = 0, n = 20 + pick(60); i < n; ++i) text += pick(4) == 0 ? L"\n" : words[pick(6)];
    const wchar_t* find = finds[pick(6)];
    const wchar_t* replace = replaces[pick(6)];
    const BOOL bMatchCase = pick(2);
    std::vector<std::tuple<int, DWORD, int>> markers;  // line, type, line count (-1: a plain marker)
    const int nRows = static_cast<int>(std::count(text.begin(), text.end(), L'\n')) + 1;
    // Up to seven markers: kind 0 a bookmark, 1 a breakpoint, 2 a line colour over 0 to 2 rows.
    for (int i = 0, n = pick(8); i < n; ++i) {
      const int nRow = pick(nRows);
      const int kind = pick(3);
      // A line colour takes its type from the control.
      const DWORD dwType =
          kind == 0 ? static_cast<DWORD>(TSR_MARKER_BOOKMARK) : static_cast<DWORD>(TSR_MARKER_BREAKPOINT);
      markers.emplace_back(nRow, dwType, kind == 2 ? pick(3) : -1);
    }
    for (CProbeCustomEditCtrl* edit : {m_pEdit.get(), &oneByOne}) {
      edit->DeleteAllMarkers();
      edit->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      for (const auto& [nRow, dwType, nCount] : markers) {
        CTsrEditMarker* pFound = nullptr;
        // FindMarker keeps a repeated row and type from toggling its own marker off again.
        if (nCount >= 0) edit->SetLineColorMarker(nRow, RGB(1, 2, 3), RGB(4, 5, 6), TRUE, nCount);
        else if (edit->FindMarker(nRow, pFound, dwType) == nullptr) edit->ToggleMarker(nRow, dwType, 0, FALSE, 0);
      }
      edit->SetCaret(0);
    }
    const auto before = Markers(*m_pEdit);
    const int nCount = m_pEdit->ReplaceAll(find, replace, TRUE, bMatchCase, FALSE);

    // The same occurrences, left to right, each deleted and replaced in turn.
    std::wstring folded = text;
    std::wstring needle = find;
    // Both are folded with towlower, so the search finds what a case-ignoring ReplaceAll finds;
    // every word here is ASCII.
    if (!bMatchCase) {
      for (wchar_t& ch : folded) ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
      for (wchar_t& ch : needle) ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    }
    const int nFind = static_cast<int>(needle.size());
    const int nShift = static_cast<int>(std::wcslen(replace)) - nFind;
    int nReplaced = 0;
    // The search resumes after each match's end, so matches do not overlap.
    for (size_t p = folded.find(needle); p != std::wstring::npos; p = folded.find(needle, p + needle.size())) {
      // Each earlier replacement shifts later matches by nShift. With "Stage" to "" (shift -5), a
      // third match found at 20 is deleted at 20 - 10 = 10.
      const int nAt = static_cast<int>(p) + nReplaced * nShift;
      ASSERT_TRUE(oneByOne.DeleteText(nAt, nAt + nFind, FALSE));
      if (*replace != L'\0') {
        ASSERT_TRUE(oneByOne.InsertText(replace, nAt));
      }
      ++nReplaced;
    }
    EXPECT_EQ(nCount, nReplaced);
    ASSERT_EQ(Text(), oneByOne.GetText());
    const auto after = Markers(oneByOne);
    EXPECT_EQ(Markers(*m_pEdit), after);
    // Without a match there is nothing to undo.
    if (nCount == 0) continue;
    // Undo, Redo and Undo again must each bring back the marker list of that text, including
    // markers whose rows the replacement removed.
    ASSERT_TRUE(m_pEdit->Undo());
    ASSERT_EQ(Text(), CString(text.c_str()));
    EXPECT_EQ(Markers(*m_pEdit), before);
    ASSERT_TRUE(m_pEdit->Redo());
    EXPECT_EQ(Markers(*m_pEdit), after);
    ASSERT_TRUE(m_pEdit->Undo());
    EXPECT_EQ(Markers(*m_pEdit), before);
  }
}

TEST_F(CustomEditCtrlTest, WholeWordReplaceAllIsOneUndoStepPerMatchAndStopsAtItsFirstReplacement) {
  SetText(L"ab abc ab,ab");
  m_pEdit->SetCaret(0);
  // "abc" is no whole word, so the matches are at 0, 7 and 10. The count stays 3 although each "ab
  // ab" holds new whole-word matches.
  EXPECT_EQ(m_pEdit->ReplaceAll(L"ab", L"ab ab", TRUE, TRUE, TRUE), 3);
  EXPECT_EQ(Text(), CString(L"ab ab abc ab ab,ab ab"));
  CDWordArray types;
  m_pEdit->GetUndoActionTypes(types);
  // Whole-word mode keeps one undo step per match, and one Undo takes back only the last one.
  EXPECT_EQ(types.GetSize(), 3);
  ASSERT_TRUE(m_pEdit->Undo());
  EXPECT_EQ(Text(), CString(L"ab ab abc ab ab,ab"));
}

// ---- find history, parser, creation ---------------------------------------------------------------

TEST_F(CustomEditCtrlTest, SearchedTextsGoToTheFindHistoryNewestFirst) {
  // The history is global, shared by every control and test, so it is cleared before and after.
  g_lstFindHistory.RemoveAll();
  SetText(L"alpha beta");
  EXPECT_TRUE(m_pEdit->FindText(L"beta", TRUE, TRUE, FALSE));
  EXPECT_FALSE(m_pEdit->FindText(L"gamma", TRUE, TRUE, FALSE));
  // Searching "beta" again moves it to the head rather than adding it twice. The failed "gamma" is
  // kept too.
  EXPECT_TRUE(m_pEdit->FindText(L"beta", TRUE, TRUE, FALSE));
  ASSERT_EQ(g_lstFindHistory.GetCount(), 2);
  EXPECT_EQ(g_lstFindHistory.GetHead(), CString(L"beta"));
  EXPECT_EQ(g_lstFindHistory.GetTail(), CString(L"gamma"));
  g_lstFindHistory.RemoveAll();
}

TEST_F(CustomEditCtrlTest, AnEmptyHistoryIsSeededFromTheToolbarsFindBox) {
  g_lstFindHistory.RemoveAll();
  CTsrToolBar bar;
  auto* pCombo = new CTsrToolbarComboBoxButton(32948, -1);
  pCombo->AddItem(L"first");
  pCombo->AddItem(L"second");
  bar.InsertButton(pCombo);

  CProbeCustomEditCtrl other;
  // Creating another control while the history is empty fills it from the combo's items in their
  // order and selects the combo's first item.
  ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), m_pParent.get(), 1002));
  ASSERT_EQ(g_lstFindHistory.GetCount(), 2);
  EXPECT_EQ(g_lstFindHistory.GetHead(), CString(L"first"));
  EXPECT_EQ(pCombo->GetCurSel(), 0);
  other.DestroyWindow();
  g_lstFindHistory.RemoveAll();
}

TEST_F(CustomEditCtrlTest, TheControlParsesWithTheTagAwareParserInItsPlainModeFirst) {
  // The parser starts in plain mode, and SetXmlOutlineMode switches its m_bXmlMode both ways.
  auto* pParser = dynamic_cast<CXmlOutlineParser*>(m_pEdit->GetOutlineParser());
  ASSERT_NE(pParser, nullptr);
  EXPECT_FALSE(pParser->m_bXmlMode);
  m_pEdit->SetXmlOutlineMode(TRUE);
  EXPECT_TRUE(pParser->m_bXmlMode);
  m_pEdit->SetXmlOutlineMode(FALSE);
  EXPECT_FALSE(pParser->m_bXmlMode);
}

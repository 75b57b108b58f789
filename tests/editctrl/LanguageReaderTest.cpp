/*
 * Tests the reading of language definitions. ExtractTag lifts one element out of a text, and
 * ParseColorValue turns colour text into a COLORREF. LoadXMLSettingsFromBuffer or LoadXMLSettings
 * fill a ColorCtrl with keyword groups, words, colour blocks, options, control colours, hyperlink
 * settings and outline block types. Most tests load text into a fresh control and read the result
 * back through its accessors. The outline tests call AttachParser before loading, and the
 * hyperlink test calls SetVisibleHyperlinkState before a load so it can tell whether that load
 * cleared the state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editctrl/TsrEditCtrl.h"
#include "outline/TsrOutlineParser.h"
#include "tests/editctrl/ColorTestSupport.h"

namespace {

using tsr::test::ColorCtrl;

// All bits set. WordColor returns it when a word has no colour, and a block read without a text
// colour is expected to hold it.
constexpr COLORREF kNone = static_cast<COLORREF>(-1);

// ExtractTag removes the first element with the given name from text and returns its trimmed
// content. A start tag of the same name inside it is counted, so in "<X><X>in</X>out</X>z" the
// value is "<X>in</X>out" and "z" remains. Names match exactly and case sensitively, and an end
// tag that comes before the first start tag stays in the rest.
TEST(LanguageReaderTest, ExtractTagTakesTheFirstElementWithItsNestedNamesakes) {
  struct Case {
    const char* what;
    const wchar_t* text;
    const wchar_t* name;
    bool found;
    const wchar_t* value;
    const wchar_t* rest;
  } cases[] = {
      {"plain", L"a<X> v </X>b", L"X", true, L"v", L"ab"},
      {"first of two", L"<X>1</X><X>2</X>", L"X", true, L"1", L"<X>2</X>"},
      {"nested namesake", L"<X><X>in</X>out</X>z", L"X", true, L"<X>in</X>out", L"z"},
      {"other names inside", L"<X><Y>1</Y></X>", L"X", true, L"<Y>1</Y>", L""},
      {"unclosed", L"<X> v", L"X", false, nullptr, L"<X> v"},
      {"unclosed namesake inside", L"<X><X>v</X>", L"X", false, nullptr, L"<X><X>v</X>"},
      {"name compared exactly", L"<x>v</x>", L"X", false, nullptr, L"<x>v</x>"},
      {"longer name is another element", L"<XY>v</XY><X>w</X>", L"X", true, L"w", L"<XY>v</XY>"},
      {"blanks trimmed", L"<X>\r\n\t v \v\f</X>", L"X", true, L"v", L""},
      {"empty", L"<X></X>", L"X", true, L"", L""},
      {"end tag first", L"</X><X>v</X>", L"X", true, L"v", L"</X>"},
      {"end tag only", L"v</X>", L"X", false, nullptr, L"v</X>"},
  };
  for (const Case& c : cases) {
    CString text(c.text);
    // Preset so a failed extraction can be shown to leave value as it was; text must then be
    // unchanged too.
    CString value(L"untouched");
    EXPECT_EQ(ExtractTag(text, c.name, value) != FALSE, c.found) << c.what;
    EXPECT_EQ(value, CString(c.found ? c.value : L"untouched")) << c.what;
    EXPECT_EQ(text, CString(c.rest)) << c.what;
  }
}

// With TRUE as the fourth argument, ExtractTag also decodes the content. Enclosing quotes are
// stripped and keep blanks from being trimmed, LT, GT and AMP become <, > and & wherever they
// stand, and \t, \n, \r and \b become control characters. A lone quote, or a quote without its
// partner, is kept as it is.
TEST(LanguageReaderTest, CharacterListReading) {
  struct Case {
    const wchar_t* content;
    const wchar_t* value;
  } cases[] = {
      {L"\" \\t\\n\"", L" \t\n"},  // quotes keep the blank that trimming would take
      {L" \\t\\n", L"\t\n"},      {L"\"\"\"", L"\""},  {L"\"", L"\""},    {L"\"\"", L""},       {L"LTLT", L"<<"},
      {L"ALTO", L"A<O"},          {L"LT!--", L"<!--"}, {L"--GT", L"-->"}, {L"AMPGTLT", L"&><"}, {L"\\r\\b", L"\r\b"},
      {L"\\\"\\\\", L"\\\"\\\\"},  // other backslash pairs stay
      {L"\"a", L"\"a"},
  };
  for (const Case& c : cases) {
    // Wrapped in an L element so the decoding is reached through an ordinary extraction.
    CString text = CString(L"<L>") + c.content + L"</L>";
    CString value;
    ASSERT_TRUE(ExtractTag(text, L"L", value, TRUE)) << c.content;
    EXPECT_EQ(value, CString(c.value)) << c.content;
  }
}

// Quoted names match in any case, and unknown or empty names give 0. Six hex digits are read as
// RRGGBB and stored with red in the low byte, so "408080" gives 0x808040. A # prefix or only five
// digits give 0, and the last four cases pin the values that text with non-hex characters yields
// now.
TEST(LanguageReaderTest, ParseColorValue) {
  struct Case {
    const wchar_t* text;
    COLORREF value;
  } cases[] = {
      {L"\"DarkGreen\"", 0x008000},
      {L"\"darkgreen\"", 0x008000},
      {L"\"BLUE\"", 0xFF0000},
      {L"\"gray\"", 0xC0C0C0},
      {L"\"darkgray\"", 0x808080},
      {L"\"purple\"", 0},
      {L"\"\"", 0},
      {L"\"", 0},
      {L"0000ff", 0xFF0000},
      {L"0000FF", 0xFF0000},
      {L"408080", 0x808040},
      {L"#0000ff", 0},
      {L"0000f", 0},
      {L"", 0},
      {L"blue", 0},
      {L"12zz56", 0x000056},
      {L"1234zz", 0},
      {L"zz3456", 0x5634},
      {L"0x1234", 0x34120},
  };
  for (const Case& c : cases) EXPECT_EQ(CTsrEditCtrl::ParseColorValue(c.text), c.value) << c.text;
}

// Gives the text colour the control assigns to the word, or kNone when LookupWordColor finds
// nothing.
COLORREF WordColor(ColorCtrl& ctrl, const wchar_t* word) {
  COLORREF text = kNone, back = kNone;
  return ctrl.LookupWordColor(word, text, back, 0) ? text : kNone;
}

// A keyword group needs a Color to add anything. A group with CaseSensitive false matches any case
// and its keywords are trimmed, so " If " is found as "if" and carries the group's BackColor. The
// case-sensitive "then" of the later group wins only for exactly "then", while "THEN" falls back
// to the case-insensitive group.
TEST(LanguageReaderTest, KeywordGroups) {
  ColorCtrl ctrl;
  ctrl.LoadXMLSettingsFromBuffer(
      L"<COLOR_DATA>"
      L"<KEYWORDS><Keyword>lost</Keyword></KEYWORDS>"
      L"<KEYWORDS><CaseSensitive>false</CaseSensitive><Color>0000ff</Color><BackColor>\"yellow\"</BackColor>"
      L"<Keyword> If </Keyword><Keyword>Then</Keyword></KEYWORDS>"
      L"<KEYWORDS><Color>00ff00</Color><Keyword>then</Keyword><Keyword>Exact</Keyword></KEYWORDS>"
      L"</COLOR_DATA>");
  EXPECT_EQ(WordColor(ctrl, L"lost"), kNone);  // a group without a colour adds nothing
  EXPECT_EQ(WordColor(ctrl, L"if"), 0xFF0000u);
  COLORREF text = 0, back = 0;
  ASSERT_TRUE(ctrl.LookupWordColor(L"IF", text, back, 0));
  EXPECT_EQ(back, 0x00FFFFu);
  EXPECT_EQ(WordColor(ctrl, L"Exact"), 0x00FF00u);
  EXPECT_EQ(WordColor(ctrl, L"exact"), kNone);
  EXPECT_EQ(WordColor(ctrl, L"then"), 0x00FF00u);  // exact key of the later group
  EXPECT_EQ(WordColor(ctrl, L"THEN"), 0xFF0000u);
}

// A WORD without Val ends the word list, so "three" after it is never added, yet the BLOCKS
// section that follows is still read.
TEST(LanguageReaderTest, WordWithoutValueEndsWordsButBlocksAreStillRead) {
  ColorCtrl ctrl;
  ctrl.LoadXMLSettingsFromBuffer(
      L"<COLOR_DATA><WORDS>"
      L"<WORD><Val>one</Val><Color>\"red\"</Color></WORD>"
      L"<WORD><Color>\"red\"</Color></WORD>"
      L"<WORD><Val>three</Val><Color>\"red\"</Color></WORD>"
      L"</WORDS><BLOCKS><BLOCK><Start>#</Start></BLOCK></BLOCKS></COLOR_DATA>");
  EXPECT_EQ(WordColor(ctrl, L"one"), 0x0000FFu);
  EXPECT_EQ(WordColor(ctrl, L"ONE"), kNone);  // case sensitive by default
  EXPECT_EQ(WordColor(ctrl, L"three"), kNone);
  EXPECT_EQ(ctrl.Blocks().GetCount(), 1);
}

// Blocks are expected in reverse reading order, with the last accepted one at the head. A block
// without Start ends the list, so the quote block after it is never read. The Start of a block
// that is not case sensitive is stored upper case, "rem" as "REM". Start and End are decoded like
// a character list, so "LT%" becomes "<%". Unset flags default to case sensitive, not whole word
// and not whole text.
TEST(LanguageReaderTest, BlocksTheirDefaultsAndTheEndOfTheList) {
  ColorCtrl ctrl;
  ctrl.LoadXMLSettingsFromBuffer(
      L"<COLOR_DATA><BLOCKS>"
      L"<BLOCK><Start>\"LT%\"</Start><End>%GT</End><BackColor>\"yellow\"</BackColor><WholeText>TRUE</WholeText>"
      L"</BLOCK>"
      L"<BLOCK><Start>toolong</Start></BLOCK>"  // refused, the next is still read
      L"<BLOCK><Start>rem</Start><CaseSensitive>False</CaseSensitive><WholeWord>true</WholeWord></BLOCK>"
      L"<BLOCK><End>x</End></BLOCK>"
      L"<BLOCK><Start>'</Start></BLOCK>"
      L"</BLOCKS></COLOR_DATA>");
  const auto& blocks = ctrl.Blocks();
  ASSERT_EQ(blocks.GetCount(), 2);
  const TSR_EDIT_COLOR_BLOCK& rem = blocks.GetHead();
  EXPECT_EQ(rem.m_strOpen, CString(L"REM"));
  EXPECT_EQ(rem.m_strClose, CString(L""));
  EXPECT_FALSE(rem.m_bCaseSensitive);
  EXPECT_TRUE(rem.m_bWholeWord);
  EXPECT_FALSE(rem.m_bWholeText);
  EXPECT_EQ(rem.m_clrText, kNone);
  const TSR_EDIT_COLOR_BLOCK& asp = blocks.GetTail();
  EXPECT_EQ(asp.m_strOpen, CString(L"<%"));
  EXPECT_EQ(asp.m_strClose, CString(L"%>"));
  EXPECT_TRUE(asp.m_bWholeText);
  EXPECT_TRUE(asp.m_bCaseSensitive);
  EXPECT_FALSE(asp.m_bWholeWord);
  EXPECT_EQ(asp.m_clrBack, 0x00FFFFu);
}

// The leading byte-order mark is passed over and only the first OPTIONS section is read. An
// element that section lacks leaves the control's value as it was, and escape sequences are kept
// in reading order.
TEST(LanguageReaderTest, OptionsOnlyTheFirstSectionAndOnlyWhatItHolds) {
  ColorCtrl ctrl;
  // Kept to show that the absent SpecialDelimiters element changes nothing.
  const CString specialBefore = ctrl.SpecialDelimiters();
  ctrl.LoadXMLSettingsFromBuffer(
      L"\xFEFF<SETTINGS><OPTIONS><WordDelimeters>\" \\t\\n\"</WordDelimeters>"
      L"<EscapeSequences><EscapeSequence>\\\"</EscapeSequence><EscapeSequence>@@</EscapeSequence>"
      L"</EscapeSequences></OPTIONS>"
      L"<OPTIONS><WordDelimeters>xyz</WordDelimeters><IntelliSenseChars>.</IntelliSenseChars></OPTIONS>"
      L"</SETTINGS>");
  EXPECT_EQ(ctrl.WordDelimiters(), CString(L" \t\n"));
  EXPECT_EQ(ctrl.SpecialDelimiters(), specialBefore);
  EXPECT_NE(ctrl.IntelliSenseChars(), CString(L"."));
  ASSERT_EQ(ctrl.EscapeSequences().GetCount(), 2);
  EXPECT_EQ(ctrl.EscapeSequences().GetHead(), CString(L"\\\""));
  EXPECT_EQ(ctrl.EscapeSequences().GetTail(), CString(L"@@"));
}

// Colour text is read as in ParseColorValue, so "102030" gives 0x302010. SelectionColors is
// expected to hold the selection back colour twice and then the selection text colour twice.
TEST(LanguageReaderTest, ColoursOfTheControl) {
  ColorCtrl ctrl;
  ctrl.LoadXMLSettingsFromBuffer(
      L"<COLOR_DATA><EditTextColor>102030</EditTextColor><EditBackColor>\"white\"</EditBackColor>"
      L"<SelTextColor>\"yellow\"</SelTextColor><SelBackColor>000080</SelBackColor></COLOR_DATA>");
  EXPECT_EQ(ctrl.GetEditTextColor(), 0x302010u);
  EXPECT_EQ(ctrl.GetEditBackColor(), 0xFFFFFFu);
  EXPECT_EQ(ctrl.SelectionColors(), (std::vector<COLORREF>{0x800000, 0x800000, 0x00FFFF, 0x00FFFF}));
}

// RemoveXMLSettings clears words and blocks but leaves the word delimiters and the two escape
// sequences set by cpp.xml.
TEST(LanguageReaderTest, RemoveXMLSettingsKeepsDelimitersAndEscapeSequences) {
  ColorCtrl ctrl;
  ctrl.LoadXMLSettingsFromBuffer(tsr::test::DefinitionText("cpp.xml"));
  const CString delimiters = ctrl.WordDelimiters();
  ASSERT_GT(ctrl.WordCount(), 0);
  ASSERT_GT(ctrl.Blocks().GetCount(), 0);
  ctrl.RemoveXMLSettings();
  EXPECT_EQ(ctrl.WordCount(), 0);
  EXPECT_EQ(ctrl.Blocks().GetCount(), 0);
  EXPECT_EQ(ctrl.WordDelimiters(), delimiters);
  EXPECT_EQ(ctrl.EscapeSequences().GetCount(), 2);
}

// Loading web.xml leaves the delimiters and escape sequences as the control had them: the defaults
// on a fresh control, the cpp values after cpp.xml. Its words do replace the cpp words.
TEST(LanguageReaderTest, WebAfterCppKeepsTheCppDelimitersAndEscapes) {
  ColorCtrl fresh;
  const CString defaults = fresh.WordDelimiters();
  fresh.LoadXMLSettingsFromBuffer(tsr::test::DefinitionText("web.xml"));
  EXPECT_EQ(fresh.WordDelimiters(), defaults);
  EXPECT_EQ(fresh.EscapeSequences().GetCount(), 0);

  ColorCtrl ctrl;
  ctrl.LoadXMLSettingsFromBuffer(tsr::test::DefinitionText("cpp.xml"));
  const CString cppDelimiters = ctrl.WordDelimiters();
  EXPECT_NE(cppDelimiters, defaults);
  ctrl.LoadXMLSettingsFromBuffer(tsr::test::DefinitionText("web.xml"));
  EXPECT_EQ(ctrl.WordDelimiters(), cppDelimiters);
  EXPECT_EQ(ctrl.EscapeSequences().GetCount(), 2);
  EXPECT_EQ(WordColor(ctrl, L"class"), kNone);  // the cpp words are gone
  EXPECT_EQ(WordColor(ctrl, L"TABLE"), 0x800080u);
}

// A HYPERLINKS section without EnableHyperlinkSupport switches hyperlinks off even after
// EnableHyperlinks(TRUE). HighlightWithColor is on when absent and off for "no". The section's
// Color gives a pair, blue 0xFF0000 with 0xFF7F7F, which a later section without Color keeps. A
// URLPrefixes list replaces the default prefixes, trimmed, and clears the visible hyperlink state;
// a section without the list changes neither.
TEST(LanguageReaderTest, Hyperlinks) {
  ColorCtrl ctrl;
  ctrl.EnableHyperlinks(TRUE);
  ctrl.LoadXMLSettingsFromBuffer(L"<HYPERLINKS><Color>\"blue\"</Color></HYPERLINKS>");
  EXPECT_FALSE(ctrl.HyperlinksOn());  // absent switch means off
  EXPECT_TRUE(ctrl.HyperlinkHighlight());
  EXPECT_EQ(ctrl.HyperlinkColors(), (std::pair<COLORREF, COLORREF>{0xFF0000, 0xFF7F7F}));
  const std::vector<std::wstring> defaults = ctrl.UrlPrefixes();
  EXPECT_FALSE(defaults.empty());

  // Marks the state so the next load can show whether it clears it.
  ctrl.SetVisibleHyperlinkState();
  ctrl.LoadXMLSettingsFromBuffer(
      L"<HYPERLINKS><EnableHyperlinkSupport>True</EnableHyperlinkSupport>"
      L"<HighlightWithColor>no</HighlightWithColor>"
      L"<URLPrefixes><URLPrefix> a: </URLPrefix><URLPrefix>b:</URLPrefix></URLPrefixes></HYPERLINKS>");
  EXPECT_TRUE(ctrl.HyperlinksOn());
  EXPECT_FALSE(ctrl.HyperlinkHighlight());
  EXPECT_EQ(ctrl.HyperlinkColors(), (std::pair<COLORREF, COLORREF>{0xFF0000, 0xFF7F7F}));
  EXPECT_EQ(ctrl.UrlPrefixes(), (std::vector<std::wstring>{L"a:", L"b:"}));
  EXPECT_TRUE(ctrl.VisibleHyperlinkStateCleared());

  ctrl.SetVisibleHyperlinkState();
  ctrl.LoadXMLSettingsFromBuffer(L"<HYPERLINKS></HYPERLINKS>");
  EXPECT_EQ(ctrl.UrlPrefixes(), (std::vector<std::wstring>{L"a:", L"b:"}));  // no list: unchanged
  EXPECT_FALSE(ctrl.VisibleHyperlinkStateCleared());
}

// An OUTLINE_DATA section replaces the parser's block types. A block without End ends the list, so
// only two of the four are taken. An absent ReplaceString gives "...", nesting is allowed and
// Ignore is off unless set, and each block keeps its own KEYWORDS. The section's escape sequences
// are appended, and the parser takes the decoded OPTIONS delimiters, " ;".
TEST(LanguageReaderTest, OutlineSectionReplacesTheParserBlockTypes) {
  ColorCtrl ctrl;
  ctrl.AttachParser();
  CTsrOutlineParser& parser = *ctrl.GetOutlineParser();
  // Default types are set first so the test shows them replaced while their escape sequences stay.
  parser.SetDefaultBlockTypes();
  const INT_PTR escapesBefore = parser.m_lstEscapeSequences.GetCount();
  ctrl.LoadXMLSettingsFromBuffer(
      L"<OPTIONS><WordDelimeters>\" ;\"</WordDelimeters></OPTIONS>"
      L"<OUTLINE_DATA><WholeWords>True</WholeWords>"
      L"<EscapeSequences><EscapeSequence>@@</EscapeSequence></EscapeSequences>"
      L"<BLOCKS>"
      L"<BLOCK><Start>\"begin\"</Start><End>end</End><ReplaceString>\"\"</ReplaceString>"
      L"<KEYWORDS><Keyword>proc</Keyword><Keyword>func</Keyword></KEYWORDS></BLOCK>"
      L"<BLOCK><Start>'</Start><End>\\n</End><AllowNestedBlocks>False</AllowNestedBlocks><Ignore>True</Ignore>"
      L"</BLOCK>"
      L"<BLOCK><Start>(</Start></BLOCK>"
      L"<BLOCK><Start>[</Start><End>]</End></BLOCK>"
      L"</BLOCKS></OUTLINE_DATA>");
  ASSERT_EQ(parser.m_arrBlockTypes.GetSize(), 2);
  const BlockType& first = *parser.m_arrBlockTypes[0];
  EXPECT_EQ(first.m_strOpen, CString(L"begin"));
  EXPECT_EQ(first.m_strClose, CString(L"end"));
  EXPECT_EQ(first.m_strReplace, CString(L""));
  EXPECT_TRUE(first.m_bNested);
  EXPECT_FALSE(first.m_bIgnore);
  ASSERT_EQ(first.m_lstKeywords.GetCount(), 2);
  EXPECT_EQ(first.m_lstKeywords.GetHead(), CString(L"proc"));
  const BlockType& second = *parser.m_arrBlockTypes[1];
  EXPECT_EQ(second.m_strClose, CString(L"\n"));
  EXPECT_EQ(second.m_strReplace, CString(L"..."));
  EXPECT_FALSE(second.m_bNested);
  EXPECT_TRUE(second.m_bIgnore);
  EXPECT_EQ(second.m_lstKeywords.GetCount(), 0);
  EXPECT_EQ(parser.m_lstEscapeSequences.GetCount(), escapesBefore + 1);  // appended, the old ones stay
  EXPECT_EQ(parser.m_strDelimiters, CString(L" ;"));
  EXPECT_TRUE(parser.m_bCaseSensitive);
  EXPECT_TRUE(parser.m_bWholeWords);
}

// A block's own escape sequences, in a colour block and in an outline block:
// absent, an empty list and a list; the section's list is read wherever it
// stands beside the blocks.
TEST(LanguageReaderTest, BlocksWithEscapeSequencesOfTheirOwn) {
  // Colour blocks come back in reverse reading order, so the tail is the double-quote block, whose
  // "\"\"\"\"" escape is decoded to two quotes. An empty EscapeSequences element still marks an
  // outline block as having its own, empty list. Only a block without the element keeps
  // m_bOwnEscapes off.
  ColorCtrl ctrl;
  ctrl.AttachParser();
  CTsrOutlineParser& parser = *ctrl.GetOutlineParser();
  // Copies a CStringList into a vector so the lists can be compared with EXPECT_EQ.
  const auto strings = [](const CStringList& list) {
    std::vector<std::wstring> v;
    for (POSITION pos = list.GetHeadPosition(); pos;) v.push_back(list.GetNext(pos).str());
    return v;
  };
  ctrl.LoadXMLSettingsFromBuffer(
      L"<COLOR_DATA><BLOCKS>"
      L"<BLOCK><Start>\"</Start><End>\"</End><EscapeSequences><EscapeSequence>`\"</EscapeSequence>"
      L"<EscapeSequence>\"\"\"\"</EscapeSequence></EscapeSequences></BLOCK>"
      L"<BLOCK><Start>'</Start><End>'</End></BLOCK>"
      L"</BLOCKS></COLOR_DATA>"
      L"<OUTLINE_DATA><BLOCKS>"
      L"<BLOCK><Start>@\"</Start><End>\"</End><EscapeSequences></EscapeSequences></BLOCK>"
      L"<BLOCK><Start>\"</Start><End>\"</End><EscapeSequences><EscapeSequence>``</EscapeSequence>"
      L"</EscapeSequences></BLOCK>"
      L"<BLOCK><Start>{</Start><End>}</End></BLOCK>"
      L"</BLOCKS><EscapeSequences><EscapeSequence>@@</EscapeSequence></EscapeSequences></OUTLINE_DATA>");

  const auto& blocks = ctrl.Blocks();
  ASSERT_EQ(blocks.GetCount(), 2);
  EXPECT_EQ(blocks.GetTail().m_arrEscapes, (std::vector<CString>{L"`\"", L"\"\""}));
  EXPECT_TRUE(blocks.GetHead().m_arrEscapes.empty());

  ASSERT_EQ(parser.m_arrBlockTypes.GetSize(), 3);
  EXPECT_TRUE(parser.m_arrBlockTypes[0]->m_bOwnEscapes);
  EXPECT_TRUE(strings(parser.m_arrBlockTypes[0]->m_lstEscapes).empty());
  EXPECT_TRUE(parser.m_arrBlockTypes[1]->m_bOwnEscapes);
  EXPECT_EQ(strings(parser.m_arrBlockTypes[1]->m_lstEscapes), std::vector<std::wstring>{L"``"});
  EXPECT_FALSE(parser.m_arrBlockTypes[2]->m_bOwnEscapes);
  EXPECT_EQ(strings(parser.m_lstEscapeSequences), std::vector<std::wstring>{L"@@"});
}

// CollapseBlock(2, 8) folds from "{" at offset 2 to "}" at offset 8, hiding two rows. Loading even
// an empty OUTLINE_DATA section empties the outline tree, shows those rows again and drops both
// the hot node and the collapsed block over offset 5.
TEST(LanguageReaderTest, OutlineSectionEmptiesTheTreeAndShowsTheRowsItHid) {
  ColorCtrl ctrl;
  ctrl.AttachParser();
  ctrl.SetText(L"ab{c\nd\ne}fg\nxy");
  ASSERT_TRUE(ctrl.CollapseBlock(2, 8));
  ASSERT_EQ(ctrl.GetHiddenRowCount(), 2);
  ctrl.LoadXMLSettingsFromBuffer(L"<OUTLINE_DATA></OUTLINE_DATA>");
  EXPECT_EQ(ctrl.GetOutlineRoot().GetChildCount(), 0);
  EXPECT_EQ(ctrl.GetHiddenRowCount(), 0);
  EXPECT_EQ(ctrl.HotOutlineNode(), nullptr);
  EXPECT_EQ(ctrl.FindCollapsedBlockAt(5), nullptr);
}

// Without AttachParser there is no parser to change, and the load of an outline section still
// reports success.
TEST(LanguageReaderTest, OutlineSectionWithoutParserChangesNothing) {
  ColorCtrl ctrl;
  ASSERT_EQ(ctrl.GetOutlineParser(), nullptr);
  EXPECT_TRUE(ctrl.LoadXMLSettingsFromBuffer(
      L"<OUTLINE_DATA><BLOCKS><BLOCK><Start>{</Start><End>}</End></BLOCK></BLOCKS></OUTLINE_DATA>"));
}

// Malformed text is read as far as it goes and never upsets the reader.
TEST(LanguageReaderTest, MalformedDefinitions) {
  // Each text is loaded into a fresh control with a parser. The control is then coloured and
  // outlined over a text with strings, comments and braces, so whatever was read must stand up to
  // use.
  const wchar_t* texts[] = {
      L"",
      L"<COLOR_DATA>",
      L"<COLOR_DATA><KEYWORDS><Color>0000ff</Color><Keyword>a</Keyword>",
      L"<COLOR_DATA><BLOCKS><BLOCK><Start></Start></BLOCK></BLOCKS></COLOR_DATA>",
      L"<COLOR_DATA><BLOCKS><BLOCK><Start>\"</Start><End></End><Color>ffffffff</Color></BLOCK></BLOCKS></COLOR_DATA>",
      L"<OPTIONS><EscapeSequences><EscapeSequence></EscapeSequence></EscapeSequences></OPTIONS>",
      L"<<<<>>>></></><//>",
      L"<OPTIONS><OPTIONS></OPTIONS>",
      L"<HYPERLINKS><URLPrefixes><URLPrefix></URLPrefix></URLPrefixes></HYPERLINKS>",
      L"<OUTLINE_DATA><EscapeSequences><EscapeSequence></EscapeSequence></EscapeSequences><BLOCKS>"
      L"<BLOCK><Start></Start><End>x</End></BLOCK><BLOCK><Start>\"\"</Start><End>\"\"</End></BLOCK>"
      L"</BLOCKS></OUTLINE_DATA>",
  };
  for (const wchar_t* text : texts) {
    ColorCtrl ctrl;
    ctrl.AttachParser();
    EXPECT_TRUE(ctrl.LoadXMLSettingsFromBuffer(text)) << text;
    ctrl.SetText(L"a \"b\" /* c */ 'd'\ne { x } ");
    tsr::test::Areas(ctrl, 0, ctrl.GetTextLength() - 1);
    TSR_EDIT_OUTLINE_CHANGES changes(0, ctrl.GetTextLength());
    // UpdateOutlining hands back the nodes it took out of the tree in changes.m_lstRemoved. The
    // caller must delete them, as the loop below does.
    ctrl.GetOutlineParser()->UpdateOutlining(ctrl.GetText(), 0, ctrl.GetTextLength(), &ctrl.GetOutlineRoot(), &changes);
    while (!changes.m_lstRemoved.IsEmpty()) delete changes.m_lstRemoved.RemoveHead();
  }
}

TEST(LanguageReaderTest, ManyKeywordsReadInOnePass) {
  // A long list must not cost a pass over the rest of the section per item.
  std::wstring text = L"<COLOR_DATA><KEYWORDS><Color>0000ff</Color>";
  // 20000 items is enough that a pass over the rest of the section for each one would show as a
  // slow test.
  const int n = 20000;
  for (int i = 0; i < n; ++i) text += L"<Keyword>k" + std::to_wstring(i) + L"</Keyword>";
  text += L"</KEYWORDS></COLOR_DATA>";
  ColorCtrl ctrl;
  ctrl.LoadXMLSettingsFromBuffer(CString(text));
  EXPECT_EQ(ctrl.WordCount(), n);
  // The last keyword carries the group colour, which shows the whole list was read.
  EXPECT_EQ(WordColor(ctrl, L"k19999"), 0xFF0000u);
}

TEST(LanguageReaderTest, LoadXMLSettingsFromAFile) {
  // Written files go to the directory named by TSR_TEST_OUTPUT, or to /tmp without it.
  const std::string dir = std::getenv("TSR_TEST_OUTPUT") ? std::getenv("TSR_TEST_OUTPUT") : "/tmp";
  const std::string path = dir + "/language-reader-test.def";
  {
    CStdioFile file;
    ASSERT_TRUE(file.Open(CString::FromUtf8(path), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    // Lines are joined without a separator.
    file.WriteString(L"<COLOR_DATA><KEYWORDS><Color>0000ff</Color><Keyword>ab\n");
    file.WriteString(L"cd</Keyword></KEYWORDS></COLOR_DATA>\n");
    file.Close();
  }
  ColorCtrl ctrl;
  EXPECT_TRUE(ctrl.LoadXMLSettings(CString::FromUtf8(path)));
  EXPECT_EQ(WordColor(ctrl, L"abcd"), 0xFF0000u);
  // A word with text colour 0 is added by hand so a failed load can be seen to leave the words
  // alone.
  ctrl.SetWordColor(L"keep", 0, kNone, TRUE);
  EXPECT_FALSE(ctrl.LoadXMLSettings(CString::FromUtf8(dir + "/no-such-definition.def")));
  EXPECT_EQ(WordColor(ctrl, L"keep"), 0u);  // a file that cannot be opened changes nothing
  // A relative name with no such file fails as well.
  EXPECT_FALSE(ctrl.LoadXMLSettings(L"no-such-definition-beside-the-program.def"));
}

}  // namespace

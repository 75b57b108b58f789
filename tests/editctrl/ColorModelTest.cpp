/*
 * Tests of the colour model of CTsrEditCtrl, driven through the ColorCtrl subclass, which exposes
 * its protected state and can load text directly. Most tests build a fresh control, add word
 * colours or colour blocks, set the text, and then compare what the control reports. What it
 * reports includes BuildColorAreas results, flattened by Areas into inclusive [start, end] offset
 * pairs, block searches from an offset, and escape-sequence and bracket checks. One test compares
 * a CTsrEditColorWalk started at offset 0 against walks started at every row, so painting from a
 * scrolled row must agree with painting from the top.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editctrl/TsrEditCtrl.h"
#include "tests/editctrl/ColorTestSupport.h"

namespace {

using tsr::test::Areas;
using tsr::test::AreaSpan;
using tsr::test::ColorCtrl;

// All bits set marks "no colour": LightenColor returns it unchanged, a word with it as text colour
// gets the default text colour, and one with it as back colour gets the default back colour.
constexpr COLORREF kNone = static_cast<COLORREF>(-1);
constexpr COLORREF kDarkGreen = 0x008000;
constexpr COLORREF kDarkRed = 0x000080;

// Each channel is pushed toward 0xFF and white stays white: for example, 0x00 becomes 0x7F, 0x80
// becomes 0xC0 and 0xFF stays 0xFF, so kDarkGreen 0x008000 becomes 0x00C000.
TEST(ColorModelTest, LightenColor) {
  struct Case {
    COLORREF in, out;
  } cases[] = {
      {kNone, kNone},       {0x000000, 0x7F7F7F}, {0x008000, 0x00C000}, {0x000080, 0x0000C0},
      {0xFF0000, 0xFF7F7F}, {0x0000FF, 0x7F7FFF}, {0x808080, 0xC0C0C0}, {0xFFFFFF, 0xFFFFFF},
  };
  // std::hex makes a failing case print its input colour in hex.
  for (const Case& c : cases) EXPECT_EQ(CTsrEditCtrl::LightenColor(c.in), c.out) << std::hex << c.in;
}

// A case-insensitive entry matches its word in any ASCII case, an exact entry matches only its own
// spelling, a longer word never matches a shorter entry, and the last case expects lookup not to
// fold the case of accented letters.
TEST(ColorModelTest, WordCaseRules) {
  struct Case {
    const wchar_t* stored;
    BOOL caseSensitive;
    const wchar_t* looked;
    bool found;
  } cases[] = {
      {L"FOR", FALSE, L"for", true},
      {L"FOR", FALSE, L"For", true},
      {L"FOR", FALSE, L"FOR", true},
      {L"for", FALSE, L"fOr", true},
      {L"For", TRUE, L"For", true},
      {L"For", TRUE, L"for", false},
      {L"For", TRUE, L"FOR", false},
      {L"FOR", FALSE, L"FORE", false},
      {L"\u00e9t\u00e9", FALSE, L"\u00c9T\u00c9", false},
  };
  for (const Case& c : cases) {
    ColorCtrl ctrl;
    ctrl.SetWordColor(c.stored, 0x0000FF, 0x00FF00, c.caseSensitive);
    // The values 1 and 2 are sentinels: a miss must leave both outputs exactly as the caller set
    // them.
    COLORREF text = 1, back = 2;
    EXPECT_EQ(ctrl.LookupWordColor(c.looked, text, back, 0) != FALSE, c.found) << c.stored << " / " << c.looked;
    if (c.found) {
      EXPECT_EQ(text, 0x0000FFu);
      EXPECT_EQ(back, 0x00FF00u);
    } else {
      EXPECT_EQ(text, 1u);  // untouched
      EXPECT_EQ(back, 2u);
    }
  }
}

// A second SetWordColor for the same word replaces the first entry together with its case rule.
// After the exact entry, "for" no longer matches; after the case-insensitive one, "fOR" does
// again. An empty word is never found.
TEST(ColorModelTest, LaterWordReplacesEarlierWhateverItsCaseRule) {
  ColorCtrl ctrl;
  COLORREF text = 0, back = 0;
  ctrl.SetWordColor(L"FOR", 0x000001, kNone, FALSE);
  ctrl.SetWordColor(L"FOR", 0x000002, kNone, TRUE);  // same key, now exact
  EXPECT_FALSE(ctrl.LookupWordColor(L"for", text, back, 0));
  EXPECT_TRUE(ctrl.LookupWordColor(L"FOR", text, back, 0));
  EXPECT_EQ(text, 0x000002u);

  ctrl.SetWordColor(L"for", 0x000003, kNone, FALSE);  // key FOR again, any case
  EXPECT_TRUE(ctrl.LookupWordColor(L"fOR", text, back, 0));
  EXPECT_EQ(text, 0x000003u);
  EXPECT_FALSE(ctrl.LookupWordColor(L"", text, back, 0));
}

// With a dark background, the text colour is swapped for its lightened twin only when the word has
// no back colour of its own. So "plain" turns 0x00C000, while "boxed" keeps kDarkGreen on
// 0x00FFFF. A word whose colours are both kNone gets the defaults 0x000000 on 0x202020 either way.
TEST(ColorModelTest, DarkBackgroundTakesTheLighterTwinOnlyWithoutOwnBackColour) {
  ColorCtrl ctrl;
  ctrl.SetDefaultColors(0x000000, 0x202020);
  ctrl.SetWordColor(L"plain", kDarkGreen, kNone, TRUE);
  ctrl.SetWordColor(L"boxed", kDarkGreen, 0x00FFFF, TRUE);
  ctrl.SetWordColor(L"unset", kNone, kNone, TRUE);
  struct Case {
    BOOL dark;
    const wchar_t* word;
    COLORREF text, back;
  } cases[] = {
      {FALSE, L"plain", kDarkGreen, 0x202020}, {TRUE, L"plain", 0x00C000, 0x202020},
      {TRUE, L"boxed", kDarkGreen, 0x00FFFF},  {FALSE, L"unset", 0x000000, 0x202020},
      {TRUE, L"unset", 0x000000, 0x202020},
  };
  for (const Case& c : cases) {
    ctrl.SetDarkBackground(c.dark);
    COLORREF text = 0, back = 0;
    ASSERT_TRUE(ctrl.LookupWordColor(c.word, text, back, 0));
    EXPECT_EQ(text, c.text) << c.word << " dark=" << c.dark;
    EXPECT_EQ(back, c.back) << c.word << " dark=" << c.dark;
  }
}

// Lists the open delimiter of every block in the order the control keeps and searches them.
std::vector<std::wstring> BlockOpens(ColorCtrl& ctrl) {
  std::vector<std::wstring> opens;
  const auto& blocks = ctrl.Blocks();
  for (POSITION pos = blocks.GetHeadPosition(); pos;) opens.push_back(blocks.GetNext(pos).m_strOpen.str());
  return opens;
}

TEST(ColorModelTest, BlocksAreSearchedLongestOpenFirstNewestFirst) {
  ColorCtrl ctrl;
  EXPECT_NE(ctrl.AddColorBlock(L"/*", L"*/", TRUE, kDarkGreen, kNone, TRUE, FALSE), nullptr);
  EXPECT_NE(ctrl.AddColorBlock(L"\"", L"\"", FALSE, kDarkRed, kNone, TRUE, FALSE), nullptr);
  EXPECT_NE(ctrl.AddColorBlock(L"//", L"", FALSE, kDarkGreen, kNone, TRUE, FALSE), nullptr);
  EXPECT_NE(ctrl.AddColorBlock(L"<!--", L"-->", FALSE, kDarkGreen, kNone, TRUE, FALSE), nullptr);
  EXPECT_EQ(BlockOpens(ctrl), (std::vector<std::wstring>{L"<!--", L"//", L"/*", L"\""}));
}

// A whole-text block needs both an open and a close, and neither delimiter may exceed four
// characters. Each refused call returns nullptr and leaves the one existing block as the only one.
TEST(ColorModelTest, RefusedBlocks) {
  ColorCtrl ctrl;
  ASSERT_NE(ctrl.AddColorBlock(L"/*", L"*/", TRUE, kDarkGreen, kNone, TRUE, FALSE), nullptr);
  struct Case {
    const wchar_t *open, *close;
    BOOL whole;
  } refused[] = {
      {L"{{", L"", TRUE},       // whole text without a close
      {L"", L"}}", TRUE},       // whole text without an open
      {L"<<<<<", L"", FALSE},   // open longer than four
      {L"[", L">>>>>", FALSE},  // close longer than four
  };
  for (const Case& c : refused)
    EXPECT_EQ(ctrl.AddColorBlock(c.open, c.close, c.whole, 0, kNone, TRUE, FALSE), nullptr) << c.open;
  EXPECT_EQ(ctrl.Blocks().GetCount(), 1);
  EXPECT_NE(ctrl.AddColorBlock(L"<!--", L"-->", FALSE, 0, kNone, TRUE, FALSE), nullptr);  // four is fine
}

// Strings of a language whose escapes differ from the control's: the escapes
// a block owns are read from its open on, and a close inside one is no close.
TEST(ColorModelTest, ABlocksOwnEscapeSequencesKeepItOpen) {
  // In "an escaped backtick before the close", the text has a quote at 0, the escape `` at 2-3 and
  // a quote at 4, so the area is [0,4]; the quote at 7 then opens a new string that runs to the
  // end. In "an empty string", the quote at 1 belongs to the open @", so the quote at 2 closes the
  // string rather than forming the doubled-quote escape.
  struct Case {
    const char* what;
    const wchar_t* open;
    const wchar_t* close;
    BOOL whole;
    std::vector<CString> escapes;
    const wchar_t* text;
    std::vector<AreaSpan> areas;
  } cases[] = {
      {"backtick quotes", L"\"", L"\"", FALSE, {L"``", L"`\""}, L"\"a `\"b`\" c\" x", {{0, 10}}},
      {"an escaped backtick before the close", L"\"", L"\"", FALSE, {L"``", L"`\""}, L"\"a``\" x\"", {{0, 4}, {7, 7}}},
      {"backslashes are no escape", L"@\"", L"\"", FALSE, {L"\"\""}, L"@\"C:\\t\\\" x", {{0, 7}}},
      {"a doubled quote over rows", L"@\"", L"\"", TRUE, {L"\"\""}, L"@\"a \"\"b\"\"\nc\" d", {{0, 11}}},
      {"an empty string", L"@\"", L"\"", TRUE, {L"\"\""}, L"@\"\" x", {{0, 2}}},
      {"unclosed, the block runs on", L"\"", L"\"", FALSE, {L"`\""}, L"\"a`\"\nx", {{0, 4}}},
  };
  for (const Case& c : cases) {
    ColorCtrl ctrl;
    // The control's own escapes do not reach a block that has escapes of its own.
    ctrl.AddEscapeSequence(L"\\\"");
    const POSITION pos = ctrl.AddColorBlock(c.open, c.close, c.whole, kDarkRed, kNone, TRUE, FALSE);
    ASSERT_NE(pos, nullptr) << c.what;
    ctrl.SetBlockEscapes(pos, c.escapes);
    ctrl.SetText(c.text);
    // The range is the whole text, so an unclosed string that is not whole-text ends at its line
    // feed and includes it.
    EXPECT_EQ(Areas(ctrl, 0, ctrl.GetTextLength() - 1), c.areas) << c.what;
  }
}

// Languages with several kinds of text that spans rows: a paint that starts
// at any row gives each character the colours a paint from the top gives it,
// and the block open at the row is the one read from the top.
TEST(ColorModelTest, SeveralWholeTextBlocksScrolledIntoAtAnyRow) {
  struct Block {
    const wchar_t* open;
    const wchar_t* close;
    BOOL whole;
    COLORREF colour;
  };
  // In "triple quotes", the comment on row 4 hides its """ and the string on row 5 hides its '''.
  // Rows 7 and 8 start inside the ''' block, and the """ on row 7 does not close it because it is
  // not that block's close.
  struct Case {
    const char* what;
    std::vector<Block> blocks;
    const wchar_t* text;
    std::vector<const wchar_t*> open;  // per row: the open delimiter of the block it starts in, "" for none
  } cases[] = {
      {"triple quotes",
       {{L"\"\"\"", L"\"\"\"", TRUE, 1}, {L"'''", L"'''", TRUE, 2}, {L"\"", L"\"", FALSE, 3}, {L"#", L"", FALSE, 4}},
       L"x = 1\n\"\"\"doc\nfor x\n\"\"\"\n# \"\"\" no open\ns = \"'''\"\n'''a\n\"\"\" inside\n'''\ny\n",
       {L"", L"", L"\"\"\"", L"\"\"\"", L"", L"", L"", L"'''", L"'''", L""}},
      {"help block and here-string",
       {{L"<#", L"#>", TRUE, 1}, {L"@\"", L"\"@", TRUE, 2}, {L"\"", L"\"", FALSE, 3}, {L"#", L"", FALSE, 4}},
       L"<#\n.Example @\"\nx\n#>\n$a = @\"\n#> no end\n\"@\ny\n",
       {L"", L"<#", L"<#", L"<#", L"", L"@\"", L"@\"", L""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ColorCtrl ctrl;
    for (const Block& b : c.blocks)
      ASSERT_NE(ctrl.AddColorBlock(b.open, b.close, b.whole, b.colour, kNone, TRUE, FALSE), nullptr);
    ctrl.SetText(c.text);
    const CString text = ctrl.GetText();
    const int nLast = text.GetLength() - 1;
    std::vector<COLORREF> fromTop;
    // The walk from offset 0 gives the reference text colour of every character.
    CTsrEditColorWalk top(ctrl, 0, nLast);
    for (int i = 0; i <= nLast; ++i) {
      COLORREF clrText = 0, clrBack = 0;
      top.GetColor(i, text[i], clrText, clrBack);
      fromTop.push_back(clrText);
    }
    // Both texts end in a line feed, so the final Find lands one past nLast and ends the loop. The
    // ASSERT_LT keeps nRow inside the expected table.
    for (int nRow = 0, nRowStart = 0; nRowStart <= nLast; ++nRow) {
      SCOPED_TRACE(testing::Message() << "row " << nRow);
      ASSERT_LT(nRow, static_cast<int>(c.open.size()));
      TSR_EDIT_COLOR_BLOCK block;
      // At each row start, the block reported open must be the one a read from the top would have
      // open there, or none.
      const BOOL bOpen = ctrl.FindOpenWholeTextBlock(nRowStart, block);
      EXPECT_EQ(bOpen ? block.m_strOpen.str() : std::wstring(), std::wstring(c.open[nRow]));
      // A walk begun at the row start must colour every later character as the walk from the top
      // did.
      CTsrEditColorWalk scrolled(ctrl, nRowStart, nLast);
      for (int i = nRowStart; i <= nLast; ++i) {
        COLORREF clrText = 0, clrBack = 0;
        scrolled.GetColor(i, text[i], clrText, clrBack);
        EXPECT_EQ(clrText, fromTop[static_cast<size_t>(i)]) << "offset " << i;
      }
      nRowStart = text.Find(L'\n', nRowStart) + 1;
    }
  }
}

// A block that ignores case stores its delimiters upper-cased and gets a lightened twin of its
// colour. With the open "REM" and no close, each occurrence runs to its line feed: [2,7] and
// [8,13].
TEST(ColorModelTest, BlockIgnoringCaseStoresUpperCaseDelimitersAndMatchesAnyCase) {
  ColorCtrl ctrl;
  POSITION pos = ctrl.AddColorBlock(L"rem", L"", FALSE, kDarkGreen, kNone, FALSE, FALSE);
  ASSERT_NE(pos, nullptr);
  EXPECT_EQ(ctrl.Blocks().GetAt(pos).m_strOpen, CString(L"REM"));
  EXPECT_EQ(ctrl.Blocks().GetAt(pos).m_clrTextLight, 0x00C000u);
  ctrl.SetText(L"x Rem y\nREM z\n");
  EXPECT_EQ(Areas(ctrl, 0, 13), (std::vector<AreaSpan>{{2, 7}, {8, 13}}));
}

// Both blocks open with a quote, and the newer one, which has a close, wins at both quotes. The
// second area runs from the unclosed quote at 8 to the line feed, since this block does not span
// rows.
TEST(ColorModelTest, SameOpenDelimiterTheNewerBlockWinsEveryTie) {
  ColorCtrl ctrl;
  ctrl.AddColorBlock(L"'", L"", FALSE, 0x000001, kNone, TRUE, FALSE);
  ctrl.AddColorBlock(L"'", L"'", FALSE, 0x000002, kNone, TRUE, FALSE);
  ctrl.SetText(L"a 'b' c 'd\n");
  CList<TSR_EDIT_COLOR_AREA, TSR_EDIT_COLOR_AREA&> areas;
  ctrl.BuildColorAreas(areas, 0, ctrl.GetTextLength() - 1, nullptr);
  ASSERT_EQ(areas.GetCount(), 2);
  for (POSITION pos = areas.GetHeadPosition(); pos;) EXPECT_EQ(areas.GetNext(pos).m_clrText, 0x000002u);
}

// Areas over a C-like text with the blocks of the C and C++ definition.
TEST(ColorModelTest, AreasOfCLikeText) {
  // AddCppBlocks adds no escape sequences. So in "\"a\\\"b\"" the backslash escapes nothing: the
  // quote at 3 closes the first string, and the quote at 5 opens a second string that runs to the
  // range end.
  struct Case {
    const char* what;
    const wchar_t* text;
    std::vector<AreaSpan> areas;
  } cases[] = {
      {"string holding // then a comment", L"s = \"a//b\"; // c\nx", {{4, 9}, {12, 16}}},
      {"quote inside a comment is comment", L"// say \"hi\nx", {{0, 10}}},
      {"unclosed string ends at its line feed", L"s = \"abc\nt = 1;", {{4, 8}}},
      {"comment on the last line ends at the range end", L"x;\n// end", {{3, 8}}},
      {"escaped quote still closes a string", L"\"a\\\"b\"", {{0, 3}, {5, 5}}},
      {"block comment over lines", L"a /* b\nc */ d", {{2, 10}}},
      {"unclosed block comment covers the rest", L"a /* b\nc d", {{2, 9}}},
      {"no blocks", L"int x = 1;", {}},
  };
  for (const Case& c : cases) {
    ColorCtrl ctrl;
    ctrl.AddCppBlocks();
    ctrl.SetText(c.text);
    EXPECT_EQ(Areas(ctrl, 0, ctrl.GetTextLength() - 1), c.areas) << c.what;
  }
}

// In "a \"bc\" // d\ne", the string is at 2-5, the comment at 7-11, and offset 12 is the final e.
TEST(ColorModelTest, AreasCarryTheBlockColoursAndRespectTheRange) {
  ColorCtrl ctrl;
  ctrl.AddCppBlocks();
  ctrl.SetText(L"a \"bc\" // d\ne");
  CList<TSR_EDIT_COLOR_AREA, TSR_EDIT_COLOR_AREA&> areas;
  ctrl.BuildColorAreas(areas, 0, 12, nullptr);
  ASSERT_EQ(areas.GetCount(), 2);
  EXPECT_EQ(areas.GetHead().m_clrText, kDarkRed);
  EXPECT_EQ(areas.GetHead().m_clrTextLight, 0x0000C0u);
  // Each area keeps the block's normal colour next to its lightened one.
  EXPECT_EQ(areas.GetTail().m_clrText, kDarkGreen);

  // A range that starts inside the string reads its closing quote as an opening one.
  EXPECT_EQ(Areas(ctrl, 4, 12), (std::vector<AreaSpan>{{5, 11}}));
  // Ranges past the text are clamped.
  EXPECT_EQ(Areas(ctrl, -5, 100), (std::vector<AreaSpan>{{2, 5}, {7, 11}}));

  // Start after end leaves the caller's list as it was.
  ctrl.BuildColorAreas(areas, 5, 4, nullptr);
  EXPECT_EQ(areas.GetCount(), 2);
  // Skipping a block: the comment is then plain text, the quote still a string.
  TSR_EDIT_COLOR_BLOCK comment;
  // Setting only the open delimiter on the skip block is enough for the "//" block to be left out
  // here.
  comment.m_strOpen = L"//";
  EXPECT_EQ(Areas(ctrl, 0, 12, &comment), (std::vector<AreaSpan>{{2, 5}}));
}

// With the whole-word flag, "REM" inside "REMARK" opens nothing. Without the flag, it opens a
// block that runs to the line feed at 10. In the third case, the REM at 11 still opens, running to
// the line feed at 19.
TEST(ColorModelTest, WholeWordBlock) {
  struct Case {
    const char* what;
    BOOL wholeWord;
    const wchar_t* text;
    std::vector<AreaSpan> areas;
  } cases[] = {
      {"REMARK does not open a whole-word REM", TRUE, L"REMARK = 1\n", {}},
      {"REM on its own does", TRUE, L"x\nREM note\n", {{2, 10}}},
      // A failing occurrence must not hide a later one, even when no other block opens.
      {"a later REM after a failing one", TRUE, L"REMARK = 1\nREM note\n", {{11, 19}}},
      {"without the flag REMARK opens", FALSE, L"REMARK = 1\n", {{0, 10}}},
  };
  for (const Case& c : cases) {
    ColorCtrl ctrl;
    ctrl.AddColorBlock(L"REM", L"", FALSE, kDarkGreen, kNone, TRUE, c.wholeWord);
    ctrl.SetText(c.text);
    EXPECT_EQ(Areas(ctrl, 0, ctrl.GetTextLength() - 1), c.areas) << c.what;
  }
}

// The FI inside FIX at 5-7 fails the whole-word test and is passed over, so the block closes at
// the FI at 11-12, giving [0,12].
TEST(ColorModelTest, WholeWordCloseIsSoughtPastFailingOccurrences) {
  ColorCtrl ctrl;
  ctrl.AddColorBlock(L"IF", L"FI", TRUE, 0, kNone, TRUE, TRUE);
  ctrl.SetText(L"IF a FIX b FI c");
  EXPECT_EQ(Areas(ctrl, 0, 14), (std::vector<AreaSpan>{{0, 12}}));
}

// The block opens at '#' and closes at a line feed. A backslash right before the line feed carries
// it over: in the second text the area reaches the line feed at 9. In the third, the two
// backslashes at 6-7 form the escape sequence "\\\\", so the line feed at 8 closes the block.
TEST(ColorModelTest, LineContinuationKeepsABlockThatEndsAtALineFeedOpen) {
  struct Case {
    const char* what;
    const wchar_t* text;
    std::vector<AreaSpan> areas;
  } cases[] = {
      {"plain line end closes", L"#def a\nb\n", {{0, 6}}},
      {"backslash before the line feed continues", L"#def a\\\nb\nc", {{0, 9}}},
      {"an escape sequence ending there does not", L"#def a\\\\\nb\n", {{0, 8}}},
  };
  for (const Case& c : cases) {
    ColorCtrl ctrl;
    ctrl.AddEscapeSequence(L"\\\\");
    ctrl.AddColorBlock(L"#", L"\n", TRUE, kDarkGreen, kNone, TRUE, FALSE);
    ctrl.SetText(c.text);
    EXPECT_EQ(Areas(ctrl, 0, ctrl.GetTextLength() - 1), c.areas) << c.what;
  }
}

// With forward FALSE, the sequence must end at pos; with TRUE, it must start there. In "a\\\"b",
// only 2 backward and 1 forward match. The empty sequence added first makes no offset match, and
// offsets outside the text give FALSE.
TEST(ColorModelTest, EscapeSequenceAt) {
  ColorCtrl ctrl;
  ctrl.AddEscapeSequence(L"");
  ctrl.AddEscapeSequence(L"\\\"");
  const CString text(L"a\\\"b");  // a \ " b
  struct Case {
    int pos;
    BOOL forward;
    bool result;
  } cases[] = {
      {2, FALSE, true},  {1, FALSE, false}, {1, TRUE, true},   {2, TRUE, false},
      {0, FALSE, false}, {-1, TRUE, false}, {4, FALSE, false}, {3, FALSE, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ctrl.IsEscapeSequenceAt(text, c.pos, c.forward) != FALSE, c.result) << c.pos << " " << c.forward;
}

TEST(ColorModelTest, FindOpenWholeTextBlock) {
  struct Case {
    const char* what;
    const wchar_t* text;
    int offset;
    bool open;
  } cases[] = {
      {"inside a comment opened rows above", L"/* one\ntwo\nthree\nfour", 17, true},
      {"a close between the comment and the offset", L"/* one */\ntwo\nthree", 14, false},
      {"open inside a string on its row", L"s = \"/*\";\nx", 10, false},
      {"open after a string on its row", L"s = \"a\"; /*\nx", 12, true},
      {"offset 0", L"/* x", 0, false},
      {"star slash star reads as a close", L"*/*\nx", 4, false},
      {"a slash and a star apart are no open", L"a / b *\nx", 8, false},
      {"open right before the offset", L"a /*", 4, true},
  };
  for (const Case& c : cases) {
    ColorCtrl ctrl;
    ctrl.AddCppBlocks();
    ctrl.SetText(c.text);
    TSR_EDIT_COLOR_BLOCK block;
    EXPECT_EQ(ctrl.FindOpenWholeTextBlock(c.offset, block) != FALSE, c.open) << c.what;
    if (c.open) {
      EXPECT_EQ(block.m_strOpen, CString(L"/*")) << c.what;
    }
  }
}

TEST(ColorModelTest, FindOpenWholeTextBlockWithEqualDelimiters) {
  ColorCtrl ctrl;
  ctrl.AddColorBlock(L"\"", L"\"", TRUE, kDarkRed, kNone, TRUE, FALSE);
  TSR_EDIT_COLOR_BLOCK block;
  ctrl.SetText(L"\"abc\ndef");
  EXPECT_TRUE(ctrl.FindOpenWholeTextBlock(6, block));  // only a quote at offset 0 opens
  ctrl.SetText(L"x\"abc\ndef");
  EXPECT_FALSE(ctrl.FindOpenWholeTextBlock(7, block));
}

TEST(ColorModelTest, FindWholeTextBlockEnd) {
  ColorCtrl ctrl;
  ctrl.AddCppBlocks();
  ctrl.SetText(L"/* a\nb */ c /* d");
  TSR_EDIT_COLOR_BLOCK block;
  ASSERT_TRUE(ctrl.FindOpenWholeTextBlock(2, block));
  EXPECT_EQ(ctrl.FindWholeTextBlockEnd(2, block), 9);
  EXPECT_EQ(ctrl.FindWholeTextBlockEnd(10, block), ctrl.GetTextLength());  // no close: the rest is the block's
  TSR_EDIT_COLOR_BLOCK other;
  other.m_strOpen = L"(*";
  other.m_strClose = L"*)";
  other.m_bWholeText = TRUE;
  EXPECT_EQ(ctrl.FindWholeTextBlockEnd(0, other), -1);
}

// Scrolled into a string whose quotes are doubled, the end is the first quote
// that is not doubled, read from the row on.
TEST(ColorModelTest, FindWholeTextBlockEndReadsTheBlocksOwnEscapes) {
  // In "@\"a\n\"\"b\"\" c\" d", the doubled quotes at 4-5 and 7-8 are the block's own escapes. The
  // first lone quote is at 11, so the end is 12.
  ColorCtrl ctrl;
  ctrl.AddColorBlock(L"/*", L"*/", TRUE, kDarkGreen, kNone, TRUE, FALSE);
  const POSITION pos = ctrl.AddColorBlock(L"@\"", L"\"", TRUE, kDarkRed, kNone, TRUE, FALSE);
  ctrl.SetBlockEscapes(pos, {L"\"\""});
  ctrl.SetText(L"@\"a\n\"\"b\"\" c\" d");
  TSR_EDIT_COLOR_BLOCK block;
  ASSERT_TRUE(ctrl.FindOpenWholeTextBlock(4, block));
  EXPECT_EQ(ctrl.FindWholeTextBlockEnd(4, block), 12);
}

// Insertion and deletion repaint everything when a change lies near a delimiter.
TEST(ColorModelTest, DelimiterLookAroundReadsTheBlocks) {
  // Near means a delimiter of some block lies close to the offset. The "rem" case shows that a
  // case-ignoring block matches lower-case text here too, and the offset 8 case shows that a
  // delimiter four to five characters back no longer counts.
  ColorCtrl ctrl;
  ctrl.SetText(L"ab /* cd");
  EXPECT_FALSE(ctrl.IsBlockDelimiterNear(1));  // no blocks yet
  ctrl.AddCppBlocks();
  ctrl.AddColorBlock(L"rem", L"", FALSE, 0, kNone, FALSE, FALSE);
  struct Case {
    const wchar_t* text;
    int offset;
    bool near;
  } cases[] = {
      {L"ab /* cd", 1, true}, {L"ab /* cd", 8, false},   {L"x = 1; \"", 4, true},
      {L"x rem y", 3, true},  {L"abcdefghij", 5, false},
  };
  for (const Case& c : cases) {
    ctrl.SetText(c.text);
    EXPECT_EQ(ctrl.IsBlockDelimiterNear(c.offset) != FALSE, c.near) << c.text << " @" << c.offset;
  }
}

// In "a <b c> d", the pair is at 2 and 6, and only offsets strictly between them, 3 to 5, are
// enclosed. The brackets themselves and every other offset, including -1 and 9, give FALSE.
TEST(ColorModelTest, FindEnclosingCharPair) {
  ColorCtrl ctrl;
  ctrl.SetText(L"a <b c> d");
  for (int offset = -1; offset <= 9; ++offset) {
    int open = -7, close = -7;
    const bool inside = offset >= 3 && offset <= 5;
    EXPECT_EQ(ctrl.FindEnclosingCharPair(offset, L'<', L'>', open, close) != FALSE, inside) << offset;
    if (inside) {
      EXPECT_EQ(open, 2);
      EXPECT_EQ(close, 6);
    }
  }
  // In "<a <b> c>", the search looks only at the nearest bracket on the left and does not count
  // nesting. From 7, that bracket is the close at 5, so the call fails; from 4, the result is 3
  // and 5.
  int open = 0, close = 0;
  ctrl.SetText(L"<a <b> c>");
  EXPECT_FALSE(ctrl.FindEnclosingCharPair(7, L'<', L'>', open, close));  // nearest to the left is a close
  EXPECT_TRUE(ctrl.FindEnclosingCharPair(4, L'<', L'>', open, close));
  EXPECT_EQ(open, 3);
  EXPECT_EQ(close, 5);
}

}  // namespace

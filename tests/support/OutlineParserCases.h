// The outline parser's cases as a typed test suite, so that every parser built
// on the base one can be held to the same results: a file instantiates it with
// INSTANTIATE_TYPED_TEST_SUITE_P(Prefix, OutlineParserTest, ParserType).
// Include it from one file per test program only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "outline/TsrOutlineChanges.h"
#include "outline/TsrOutlineNode.h"
#include "outline/TsrOutlineParser.h"
#include "tests/outline/OutlineTestUtil.h"
#include "tests/support/OutlineParserHarness.h"

namespace outline_test {

// An empty fixture that only carries the parser type, which each test reaches as TypeParam, so one
// set of cases runs against every parser the suite is instantiated with.
template <typename Parser>
class OutlineParserTest : public ::testing::Test {};

// Each TYPED_TEST_P below must also be named in REGISTER_TYPED_TEST_SUITE_P at the end; googletest
// reports a test defined here but left out of that list.
TYPED_TEST_SUITE_P(OutlineParserTest);

// The four default types come in a fixed order: string 0, line comment 1, block comment 2, braces
// 3. Later tests name braces as type 3 and strings as type 0, so they all rest on this order.
TYPED_TEST_P(OutlineParserTest, DefaultConfiguration) {
  TypeParam p;
  EXPECT_EQ(p.m_arrBlockTypes.GetSize(), 0);
  EXPECT_EQ(p.m_strDelimiters, L" \t\n,./?<>;:\"'{[}]~`%^&*()-+=!");
  EXPECT_TRUE(p.m_bCaseSensitive);
  EXPECT_FALSE(p.m_bWholeWords);
  p.SetDefaultBlockTypes();
  const struct {
    const wchar_t *open, *close, *replace;
    BOOL nested, ignore;
    int keywords;
  } expected[] = {
      {L"\"", L"\"", L"\"\"", FALSE, TRUE, 0},
      {L"//", L"\n", L"/**/", FALSE, TRUE, 0},
      {L"/*", L"*/", L"/**/", FALSE, FALSE, 0},
      {L"{", L"}", L"...", TRUE, FALSE, 13},
  };
  // An ASSERT, since GetBlockType gives nullptr past the last type and the loop would then
  // dereference it.
  ASSERT_EQ(p.m_arrBlockTypes.GetSize(), 4);
  for (int i = 0; i < 4; ++i) {
    const BlockType* t = p.GetBlockType(i);
    EXPECT_EQ(t->m_strOpen, expected[i].open) << i;
    EXPECT_EQ(t->m_strClose, expected[i].close) << i;
    EXPECT_EQ(t->m_strReplace, expected[i].replace) << i;
    EXPECT_EQ(t->m_bNested, expected[i].nested) << i;
    EXPECT_EQ(t->m_bIgnore, expected[i].ignore) << i;
    EXPECT_EQ(t->m_lstKeywords.GetCount(), expected[i].keywords) << i;
    EXPECT_FALSE(t->m_bTagMade);
  }
  // The brace type's 13 header keywords run from "if" first to "operator" last.
  EXPECT_EQ(p.GetBlockType(3)->m_lstKeywords.GetHead(), L"if");
  EXPECT_EQ(p.GetBlockType(3)->m_lstKeywords.GetTail(), L"operator");
  // Out of range on either side gives nullptr rather than a type.
  EXPECT_EQ(p.GetBlockType(-1), nullptr);
  EXPECT_EQ(p.GetBlockType(4), nullptr);
  // The two default escapes are a backslash before a quote and a doubled backslash; the tokenizer
  // test below relies on the first.
  ASSERT_EQ(p.m_lstEscapeSequences.GetCount(), 2);
  EXPECT_EQ(p.m_lstEscapeSequences.GetHead(), L"\\\"");
  EXPECT_EQ(p.m_lstEscapeSequences.GetTail(), L"\\\\");
}

// Each round adds the two default escapes, removes the types and adds one more escape. Three
// rounds must leave three escapes, so no escape is added twice and RemoveAllBlockTypes keeps the
// escapes; had it cleared them, the count would be 1.
TYPED_TEST_P(OutlineParserTest, ReapplyingTypesKeepsOneCopyOfEachEscape) {
  TypeParam p;
  for (int i = 0; i < 3; ++i) {
    p.SetDefaultBlockTypes();
    p.RemoveAllBlockTypes();
    p.AddBlockType(L"\\n", L"", nullptr, FALSE, FALSE, nullptr);  // an empty close makes an escape
    p.AddBlockType(L"{", L"}", nullptr, TRUE, FALSE, nullptr);
  }
  EXPECT_EQ(p.m_lstEscapeSequences.GetCount(), 3);
  // Only the brace counts as a type; the empty-close one went to the escape list.
  ASSERT_EQ(p.m_arrBlockTypes.GetSize(), 1);
  // A null replace text gives the brace its default "...".
  EXPECT_EQ(p.GetBlockType(0)->m_strReplace, L"...");
}

// The block type comes first and the kind second. Reading them back as m_nBlockType 7 and m_nType
// catches the two swapped; start 3, end 4 and data 5 follow.
TYPED_TEST_P(OutlineParserTest, LexemeConstructorTakesTheBlockTypeFirst) {
  const Lexeme l(7, TSR_LEXEME_BLOCK_END, 3, 4, 5);
  EXPECT_EQ(l.m_nType, 3);
  EXPECT_EQ(l.m_nBlockType, 7);
  EXPECT_EQ(l.m_nStart, 3);
  EXPECT_EQ(l.m_nEnd, 4);
  EXPECT_EQ(l.m_nData, 5);
  // A default Lexeme has kind and block type 0.
  const Lexeme seed;
  EXPECT_EQ(seed.m_nType, 0);
  EXPECT_EQ(seed.m_nBlockType, 0);
}

// Every character of a default open marker, close marker or escape counts, including the line feed
// that closes a line comment; '(' and ';' are delimiters but appear in no marker.
TYPED_TEST_P(OutlineParserTest, IsBlockChar) {
  TypeParam p;
  p.SetDefaultBlockTypes();
  for (wchar_t ch : {L'{', L'}', L'"', L'/', L'*', L'\\', L'\n'})
    EXPECT_TRUE(p.IsBlockChar(ch)) << static_cast<int>(ch);
  for (wchar_t ch : {L'a', L' ', L'(', L';'}) EXPECT_FALSE(p.IsBlockChar(ch)) << static_cast<int>(ch);
}

// In "a For(x) fo", 'F' is at 2, '(' at 5 and the last 'o' at 10. On a match, last is the marker's
// final index, e.g. "For" at 2 gives 4. On a miss it is where comparison stopped: 2 for a
// first-letter miss, 10 when the text ends under "fox", and offset minus 1 for an empty marker or
// a negative offset.
TYPED_TEST_P(OutlineParserTest, MatchToken) {
  TypeParam p;
  const CString text(L"a For(x) fo");
  const struct {
    const char* what;
    BOOL caseSensitive, wholeWords;
    int offset;
    const wchar_t* marker;
    BOOL match;
    int last;
  } cases[] = {
      {"exact", TRUE, FALSE, 2, L"For", TRUE, 4},
      {"case differs", TRUE, FALSE, 2, L"for", FALSE, 2},
      {"without case", FALSE, FALSE, 2, L"FOR", TRUE, 4},
      {"cut by the end", TRUE, FALSE, 9, L"fox", FALSE, 10},
      {"empty marker", TRUE, FALSE, 2, L"", FALSE, 1},
      {"negative offset", TRUE, FALSE, -1, L"a", FALSE, -2},
      {"whole word followed by a delimiter", TRUE, TRUE, 2, L"For", TRUE, 4},
      {"whole word inside a word", TRUE, TRUE, 3, L"or", FALSE, 3},
      {"a marker holding a delimiter ignores words", TRUE, TRUE, 5, L"(x", TRUE, 6},
      {"whole word at the text end", TRUE, TRUE, 9, L"fo", TRUE, 10},
  };
  for (const auto& c : cases) {
    p.m_bCaseSensitive = c.caseSensitive;
    // With whole words on, "or" inside "For" fails. "(x" matches even though 'r' precedes it,
    // because a marker holding a delimiter skips the word check. The text's end counts as a word
    // boundary for "fo".
    p.m_bWholeWords = c.wholeWords;
    // Seeded with a value no case expects, so a call that never writes last cannot pass on the
    // previous case's value.
    int last = 12345;
    EXPECT_EQ(p.MatchToken(text, c.offset, c.marker, last), c.match) << c.what;
    EXPECT_EQ(last, c.last) << c.what;
  }
}

// The text indexes as "//" 0-1, backslash 5, line feed 6, '{' 7, string 8-11 with an escaped quote
// at 9-10, and '}' 12; each call passes 12, the last index, as the limit.
TYPED_TEST_P(OutlineParserTest, TokenizerLeavesTheLineFeedOfALineComment) {
  TypeParam p;
  p.SetDefaultBlockTypes();
  const CString text(L"// a \\\n{\"\\\"\"}");
  int offset = 0;
  const Lexeme comment = p.GetNextLexeme(text, offset, text.GetLength() - 1);
  EXPECT_EQ(comment.m_nType, TSR_LEXEME_BLOCK);
  EXPECT_EQ(comment.m_nBlockType, 1);
  // It ends at the backslash at 5: a backslash before a line feed is no escape, so the comment
  // stops at its line.
  EXPECT_EQ(comment.m_nEnd, 5);
  EXPECT_EQ(offset, 6);  // the line feed is read again
  const Lexeme open = p.GetNextLexeme(text, offset, text.GetLength() - 1);
  EXPECT_EQ(open.m_nType, TSR_LEXEME_BLOCK_START);
  // The re-read line feed gives no lexeme of its own; the next one is the brace at 7.
  EXPECT_EQ(open.m_nStart, 7);
  const Lexeme str = p.GetNextLexeme(text, offset, text.GetLength() - 1);
  EXPECT_EQ(str.m_nBlockType, 0);
  EXPECT_EQ(str.m_nStart, 8);
  EXPECT_EQ(str.m_nEnd, 11);  // the escaped quote does not end it
  const Lexeme close = p.GetNextLexeme(text, offset, text.GetLength() - 1);
  EXPECT_EQ(close.m_nType, TSR_LEXEME_BLOCK_END);
  EXPECT_EQ(p.GetNextLexeme(text, offset, text.GetLength() - 1).m_nType, TSR_LEXEME_END);
}

TYPED_TEST_P(OutlineParserTest, WholeParseWithTheBuiltInTypes) {
  const struct {
    const wchar_t* text;
    // In "f(x) {a}", C3[4,7]h4 starts at the blank at 4, and its header "f(x)" is 4 long, ending
    // right before it. Without a header, as in "{a} {b}" or after the ';' of "if (x); {a}", the
    // block starts at its brace.
    const char* tree;
  } cases[] = {
      {L"if (x) {a}", "C3[6,9]h6"},
      {L"\"{\" x", ""},
      {L"// {\n}", "E3[5,5]"},
      {L"\"a\\\"{\" {b}", "C3[7,9]"},
      {L"/* x */", "C2[0,6]"},
      {L"/* x {", "C2[0,5]"},
      {L"\"x {y}", "C3[3,5]"},
      {L"a // {", "S3[5,5]"},
      {L"a // {}", "C3[5,6]"},
      {L"f(x) {a}", "C3[4,7]h4"},
      {L"f (x)\n{a}", "C3[5,8]h5"},
      {L"if (x); {a}", "C3[8,10]"},
      {L"{a} {b}", "C3[0,2] C3[4,6]"},
      {L"f(x) /* c */", "C2[5,11]"},
      {L"while (g(x)) {}", "C3[12,14]h5"},
      {L"x = \"s\"; {a /* c */ {b}}", "C3[9,23](C2[12,18] C3[20,22])"},
      {L"class A /* c */ {}", "C2[8,14] C3[16,17]"},  // never before the last block
      {L"{{{", "S3[0,0] S3[1,1] S3[2,2]"},
      {L"}}", "E3[0,0] E3[1,1]"},
      {L"} {", "E3[0,0] S3[2,2]"},
  };
  for (const auto& c : cases) {
    Harness<TypeParam> h;
    h.Parse(c.text);
    EXPECT_EQ(Dump(h.root), c.tree) << CString(c.text).ToUtf8();
  }
}

// In "if (x) {\n  a;\n}", the block runs from the blank at 6 to the '}' at 14, and its header
// starts at the 'i' at 0.
TYPED_TEST_P(OutlineParserTest, TheIfHeaderAndReplaceText) {
  Harness<TypeParam> h;
  h.Parse(L"if (x) {\n  a;\n}");
  ASSERT_EQ(h.root.GetChildCount(), 1);
  const CTsrOutlineNode* n = h.root.GetChild(0);
  EXPECT_EQ(n->m_nStart, 6);
  EXPECT_EQ(n->m_nEnd, 14);
  EXPECT_EQ(n->GetHeaderStart(), 0);
  EXPECT_EQ(n->m_nBlockType, 3);
  EXPECT_EQ(n->m_strReplace, L"...");
  EXPECT_FALSE(n->m_bCollapsed);
  h.Parse(L"/* c */");
  EXPECT_EQ(h.root.GetChild(0)->m_strReplace, L"/**/");
}

// The brace sits at 256 after "if" plus 254 blanks, and at 257 after 255. So the keyword is found
// only while it starts at most 256 characters before the brace.
TYPED_TEST_P(OutlineParserTest, HeaderSearchLimits) {
  const struct {
    const char* what;
    std::wstring text;
    int headerStart;  // -1: no header
  } cases[] = {
      {"keyword 256 back", L"if" + std::wstring(254, L' ') + L"{}", 0},
      {"keyword 257 back", L"if" + std::wstring(255, L' ') + L"{}", -1},
      {"a ';' between", L"if (x) ; {}", -1},
      {"a '}' between", L"if (x) } {}", -1},
      {"keyword in a string", L"\"if\" {}", -1},
      {"keyword in a comment", L"/* if */ {}", -1},
      {"keyword compared with case", L"IF x {}", -1},
      {"the nearest call wins", L"while (f(x)) {}", 7},
  };
  for (const auto& c : cases) {
    Harness<TypeParam> h;
    h.Parse(c.text.c_str());
    // Strings and comments are children too, so the test checks the last complete block of type 3.
    const CTsrOutlineNode* n = nullptr;
    for (int i = 0; i < h.root.GetChildCount(); ++i)
      if (h.root.GetChild(i)->m_nBlockType == 3 && h.root.GetChild(i)->IsComplete()) n = h.root.GetChild(i);
    ASSERT_NE(n, nullptr) << c.what;
    // A zero m_nNameOffset means no header, shown as -1.
    EXPECT_EQ(n->m_nNameOffset ? n->GetHeaderStart() : -1, c.headerStart) << c.what << ": " << Dump(h.root);
  }
}

TYPED_TEST_P(OutlineParserTest, HeaderReachesFromTheKeywordAndTheBlockTakesTheBlanks) {
  // The block starts at the first blank behind the header; the header runs
  // from the keyword to its last character.
  Harness<TypeParam> h;
  // Indexes: 'f' at 3, ')' at 9, line feed 10, '{' 13. The block starts at 10, and the header
  // covers 3 to 9, seven characters.
  h.Parse(L"x;\nfor (i)\n  {}");
  ASSERT_EQ(h.root.GetChildCount(), 1);
  const CTsrOutlineNode* n = h.root.GetChild(0);
  EXPECT_EQ(n->GetHeaderStart(), 3);
  EXPECT_EQ(n->m_nStart, 10);
  EXPECT_EQ(h.text.Mid(n->GetHeaderStart(), n->m_nNameOffset), L"for (i)");
}

// Custom types: "For" to "Next" as type 0 with the header keyword "loop", and parentheses as type
// 1.
TYPED_TEST_P(OutlineParserTest, OtherConfigurations) {
  struct Case {
    const char* what;
    BOOL caseSensitive, wholeWords;
    const wchar_t* text;
    const char* tree;
  } cases[] = {
      {"case off: lower", FALSE, FALSE, L"for x next", "C0[0,9]"},
      {"case off: upper", FALSE, FALSE, L"FOR x NEXT", "C0[0,9]"},
      {"case on", TRUE, FALSE, L"FOR x NEXT", ""},
      {"whole words: inside a word", FALSE, TRUE, L"Format x Next", "E0[9,12]"},
      {"whole words: standing alone", FALSE, TRUE, L"a For x Next", "C0[2,11]"},
      {"whole words: delimiter markers anywhere", FALSE, TRUE, L"a(b)", "C1[1,3]"},
  };
  for (const Case& c : cases) {
    Harness<TypeParam> h;
    h.parser.RemoveAllBlockTypes();
    CStringList keywords;
    keywords.AddTail(L"loop");
    h.parser.AddBlockType(L"For", L"Next", nullptr, TRUE, FALSE, &keywords);
    h.parser.AddBlockType(L"(", L")", nullptr, TRUE, FALSE, nullptr);
    h.parser.m_bCaseSensitive = c.caseSensitive;
    // With whole words on, the "For" inside "Format" is passed over, which leaves "Next" at 9 to
    // 12 a lone end. Parentheses are delimiters, so "a(b)" still pairs at 1 to 3.
    h.parser.m_bWholeWords = c.wholeWords;
    h.Parse(c.text);
    EXPECT_EQ(Dump(h.root), c.tree) << c.what;
  }
  // Header keywords keep their case even when markers do not.
  Harness<TypeParam> h;
  h.parser.RemoveAllBlockTypes();
  CStringList keywords;
  keywords.AddTail(L"loop");
  h.parser.AddBlockType(L"{", L"}", nullptr, TRUE, FALSE, &keywords);
  h.parser.m_bCaseSensitive = FALSE;
  h.Parse(L"LOOP {}");
  // Markers match without case, but "LOOP" is no header, so the block keeps its start at the brace
  // at 5.
  EXPECT_EQ(Dump(h.root), "C0[5,6]");
  h.Parse(L"loop {}");
  // "loop" gives a header of 4 and moves the start back to the blank at 4.
  EXPECT_EQ(Dump(h.root), "C0[4,6]h4");
}

// Strings of languages without backslash escapes: a type with escape
// sequences of its own reads only those inside its blocks, while the parser's
// (the built-in backslash ones among them) still hold everywhere else.
TYPED_TEST_P(OutlineParserTest, ATypesOwnEscapesReplaceTheParsersInsideItsBlocks) {
  const struct {
    const char* what;
    const wchar_t* text;
    const char* tree;
  } cases[] = {
      {"a backslash before the end", L"@\"C:\\\" {a} \"x\"", "C3[7,9]"},
      {"a backtick quote", L"\"a `\"{`\" b\" {}", "C3[12,13]"},
      {"an escaped backtick before the end", L"\"a``\" {} \"", "C3[6,7]"},
      {"an empty list of its own", L"R\"C:\\\" {} \"", "C3[7,8]"},
      {"the parser's escapes elsewhere", L"x \\\" {\"}", "C3[5,7]"},
  };
  // The type opened by @" closes only past a doubled quote, the plain quote type takes `` and `"
  // as escapes, and R" has none, so a backslash before its close ends it. In "\"a``\" {} \"", the
  // `` at 2-3 is one escape, the quote at 4 ends the string, and the braces at 6-7 pair.
  for (const auto& c : cases) {
    Harness<TypeParam> h;
    h.parser.RemoveAllBlockTypes();
    const auto addString = [&](const wchar_t* open, const wchar_t* close,
                               std::initializer_list<const wchar_t*> escapes) {
      h.parser.AddBlockType(open, close, nullptr, FALSE, TRUE, nullptr);
      // The type just added is the last entry of m_arrBlockTypes; its own escapes are set on that
      // entry after AddBlockType.
      BlockType& type = *h.parser.m_arrBlockTypes[h.parser.m_arrBlockTypes.GetSize() - 1];
      type.m_bOwnEscapes = TRUE;
      for (const wchar_t* escape : escapes) type.m_lstEscapes.AddTail(escape);
    };
    addString(L"@\"", L"\"", {L"\"\""});
    addString(L"\"", L"\"", {L"``", L"`\""});
    addString(L"R\"", L"\"", {});
    h.parser.AddBlockType(L"{", L"}", nullptr, TRUE, FALSE, nullptr);
    // In the last case, the parser's backslash-quote at 2-3 starts no string. The brace at 5 then
    // pairs with the '}' at 7, and the quote at 6, never closed, ends nothing.
    h.Parse(c.text);
    EXPECT_EQ(Dump(h.root), c.tree) << c.what;
    // Typing a character of an escape may move a string's end.
    EXPECT_TRUE(h.parser.IsBlockChar(L'`')) << c.what;
  }
}

TYPED_TEST_P(OutlineParserTest, TwoNestingTypesCrossed) {
  Harness<TypeParam> h;
  h.parser.RemoveAllBlockTypes();
  h.parser.AddBlockType(L"{", L"}", nullptr, TRUE, FALSE, nullptr);
  h.parser.AddBlockType(L"(", L")", nullptr, TRUE, FALSE, nullptr);
  // Indexes: '(' 0, '{' 2, ')' 4, '}' 6. The ')' cannot close across the open '{', so it stays an
  // end fragment inside the brace block, and the '(' stays open.
  h.Parse(L"( { ) }");
  EXPECT_EQ(Dump(h.root), "S1[0,0] C0[2,6](E1[4,4])");
}

TYPED_TEST_P(OutlineParserTest, AnOpenMarkerEqualToItsCloseAlwaysStarts) {
  Harness<TypeParam> h;
  h.parser.RemoveAllBlockTypes();
  h.parser.AddBlockType(L"|", L"|", nullptr, TRUE, FALSE, nullptr);
  // With open and close the same, every '|' is taken as an opening, so "|a|" gives two start
  // fragments and no block.
  h.Parse(L"|a|");
  EXPECT_EQ(Dump(h.root), "S0[0,0] S0[2,2]");
}

TYPED_TEST_P(OutlineParserTest, TypingAndDeletingBraces) {
  struct Case {
    const char* what;
    const wchar_t* text;
    const char* before;
    int at;        // insertion offset, or deletion start
    int deleteTo;  // -1: insert "{"
    const char* after;
  } cases[] = {
      {"typing { before a lone }", L"x }", "E3[2,2]", 0, -1, "C3[0,3]"},
      {"typing { with no } after", L"x", "", 0, -1, "S3[0,0]"},
      {"typing { inside a block of text", L"{ab}", "C3[0,3]", 2, -1, "S3[0,0] C3[2,4]"},
      {"typing { inside the inner of two", L"{ {ab} }", "C3[0,7](C3[2,5])", 4, -1, "S3[0,0] C3[2,8](C3[4,6])"},
      {"deleting the } of a block", L"{a}", "C3[0,2]", 2, 3, "S3[0,0]"},
      {"deleting the inner }", L"{ {a} }", "C3[0,6](C3[2,4])", 4, 5, "S3[0,0] C3[2,5]"},
      {"deleting the outer {", L"{ {a} }", "C3[0,6](C3[2,4])", 0, 1, "C3[1,3] E3[5,5]"},
  };
  // Each case starts from a fresh parse, checked against before, so a different starting tree
  // shows as such and not as a wrong edit.
  for (const Case& c : cases) {
    Harness<TypeParam> h;
    h.Parse(c.text);
    ASSERT_EQ(Dump(h.root), c.before) << c.what;
    if (c.deleteTo < 0) h.Insert(c.at, L"{");
    else h.Delete(c.at, c.deleteTo);
    EXPECT_EQ(Dump(h.root), c.after) << c.what;
  }
}

TYPED_TEST_P(OutlineParserTest, ReReadBlocksComeBackExpanded) {
  Harness<TypeParam> h;
  h.Parse(L"{ {a} }");
  h.root.GetChild(0)->GetChild(0)->SetCollapsed(TRUE);
  // The 'b' lands inside the collapsed inner block, which is read again, now spans 2 to 5, and
  // comes back expanded.
  h.Insert(3, L"b");
  ASSERT_EQ(Dump(h.root), "C3[0,7](C3[2,5])");
  EXPECT_FALSE(h.root.GetChild(0)->GetChild(0)->m_bCollapsed);
}

TYPED_TEST_P(OutlineParserTest, AnEditInsideAUserBlockReadsAllOfIt) {
  Harness<TypeParam> h;
  h.Parse(L"x {a} {b} y");
  TSR_EDIT_OUTLINE_CHANGES changes;
  CTsrOutlineBaseNode user;
  user.m_nStart = 0;
  user.m_nEnd = 10;
  // Dump shows this block type as -1.
  user.m_nBlockType = TSR_OUTLINE_USER_BLOCK;
  h.root.AddNodeCopy(&user, &changes);
  ASSERT_EQ(Dump(h.root), "C-1[0,10](C3[2,4] C3[6,8])");
  // The user block is read again whole and goes; the braces come back from
  // the text, the left-over "{" pairing in the tree that is left.
  h.Insert(3, L"{");
  EXPECT_EQ(Dump(h.root), "S3[2,2] C3[3,5] C3[7,9]");
}

TYPED_TEST_P(OutlineParserTest, UpdateRangeWithOneCharacterMarkers) {
  TypeParam p;
  p.AddBlockType(L"{", L"}", nullptr, TRUE, FALSE, nullptr);
  CTsrOutlineNode root;
  CTsrOutlineNode* block = root.AddNode(MakeNode(0, 10, TSR_OUTLINE_COMPLETE, 0, 0), nullptr);
  root.AddNode(MakeNode(2, 5, TSR_OUTLINE_COMPLETE, 0, TSR_OUTLINE_USER_BLOCK), nullptr);
  // Type 0 is the brace, the only type here. Offset 3 lies inside both the complete block 0 to 10
  // and the user block 2 to 5; the brace block is returned, and the range is widened to all of it.
  int start = 3, end = 2;
  EXPECT_EQ(p.GetUpdateRange(&root, start, end), block);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 10);
  // Outside every block nothing is read again.
  start = 20;
  end = 19;
  EXPECT_EQ(p.GetUpdateRange(&root, start, end), &root);
  EXPECT_EQ(start, 20);
  EXPECT_EQ(end, 19);
  CTsrOutlineNode empty;
  // An empty tree returns itself as the container.
  EXPECT_EQ(p.GetUpdateRange(&empty, start, end), &empty);
}

TYPED_TEST_P(OutlineParserTest, AnEditInsideABlockReadsThatBlockAgain) {
  Harness<TypeParam> h;
  h.Parse(L"{a} if (x) {b {c}} {d}");
  // Indexes: 'i' at 4, blank 10, '{' 11, its '}' 17. An edit at 12 is inside the block that starts
  // at 10, so the range runs from its header at 4 to 17.
  int start = 12, end = 12;
  CTsrOutlineNode* container = h.parser.GetUpdateRange(&h.root, start, end);
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->m_nStart, 10);
  EXPECT_EQ(start, 4);  // the header comes with it
  EXPECT_EQ(end, 17);
}

TYPED_TEST_P(OutlineParserTest, AMillionOpenBracesParse) {
  Harness<TypeParam> h;
  h.Parse(CString(L'{', 1000000).GetString());
  // Every unpaired '{' is its own top-level start fragment; none nests in another.
  EXPECT_EQ(h.root.GetChildCount(), 1000000);
  EXPECT_EQ(h.root.GetStartFragmentCount(), 1000000);
}

TYPED_TEST_P(OutlineParserTest, TypingInsideDeeplyNestedBlocks) {
  // Deep enough that a pairing chain following the nesting by recursion
  // would overflow the stack.
  constexpr int kDepth = 200000;
  Harness<TypeParam> h;
  h.Parse((std::wstring(kDepth, L'{') + std::wstring(kDepth, L'}')).c_str());
  // CountNodes(TRUE) counts nested nodes too, one per brace pair.
  ASSERT_EQ(h.root.CountNodes(TRUE), kDepth);
  // The typed brace takes the innermost "}"; every "{" then pairs one level out.
  h.Insert(kDepth, L"{");
  EXPECT_EQ(h.root.CountNodes(TRUE), kDepth + 1);
  // The outermost '{', now unpaired, stands as a start fragment beside one other node.
  EXPECT_EQ(h.root.GetChildCount(), 2);
  EXPECT_EQ(h.root.GetChild(0)->m_nKind, TSR_OUTLINE_START_FRAGMENT);
}

// --- Randomised: random texts, random edits, a sound tree after each ----------

TYPED_TEST_P(OutlineParserTest, RandomEditsKeepTheTreeSound) {
  // A fixed seed, so a failing text repeats. The alphabet repeats braces, quotes and marker
  // characters to make blocks, comments and escapes common.
  std::mt19937 rng(2024);
  const wchar_t alphabet[] = L"{{{}}}\"\"//**\n\n\\  aaif();";
  auto randomText = [&](int n) {
    std::wstring s;
    // The -1 leaves out the array's terminating null.
    for (int i = 0; i < n; ++i) s += alphabet[rng() % (sizeof(alphabet) / sizeof(wchar_t) - 1)];
    return s;
  };
  for (int round = 0; round < 150; ++round) {
    Harness<TypeParam> h;
    h.Parse(randomText(static_cast<int>(rng() % 120)).c_str());
    for (int step = 0; step < 40; ++step) {
      const int len = h.text.GetLength();
      if (len == 0 || rng() % 2) {
        // An insert may land at len, after the last character.
        const int at = static_cast<int>(rng() % (len + 1));
        h.Insert(at, randomText(1 + static_cast<int>(rng() % 3)).c_str());
      } else {
        const int lo = static_cast<int>(rng() % len);
        // One to four characters, cut at the text's end.
        const int hi = std::min(len, lo + 1 + static_cast<int>(rng() % 4));
        h.Delete(lo, hi);
      }
      // An ASSERT inside Harness::Report returns only from Report, so the test checks for a fatal
      // failure itself and stops.
      if (::testing::Test::HasFatalFailure()) return;
      // Nodes stay inside the text.
      for (int i = 0; i < h.root.GetChildCount(); ++i) ASSERT_LT(h.root.GetChild(i)->m_nEnd, h.text.GetLength());
      // One step in five sets every node, fragments included, collapsed or expanded at random. A
      // fragment left collapsed would fail the next Report.
      if (rng() % 5 == 0) {
        CObList all;
        h.root.GetAllNodes(all, TRUE);
        for (POSITION pos = all.GetHeadPosition(); pos;)
          static_cast<CTsrOutlineNode*>(all.GetNext(pos))->SetCollapsed(rng() % 2);
      }
    }
    // Reading the whole text again gives what a fresh parse gives.
    h.ParseAll();
    Harness<TypeParam> fresh;
    fresh.Parse(h.text.GetString());
    // Dump leaves out the collapsed flag, so collapsing does not count against the match.
    EXPECT_EQ(Dump(h.root), Dump(fresh.root)) << h.text.ToUtf8();
  }
}

// A new TYPED_TEST_P must be added to this list as well.
REGISTER_TYPED_TEST_SUITE_P(OutlineParserTest, DefaultConfiguration, ReapplyingTypesKeepsOneCopyOfEachEscape,
                            LexemeConstructorTakesTheBlockTypeFirst, IsBlockChar, MatchToken,
                            TokenizerLeavesTheLineFeedOfALineComment, WholeParseWithTheBuiltInTypes,
                            TheIfHeaderAndReplaceText, HeaderSearchLimits,
                            HeaderReachesFromTheKeywordAndTheBlockTakesTheBlanks, OtherConfigurations,
                            ATypesOwnEscapesReplaceTheParsersInsideItsBlocks, TwoNestingTypesCrossed,
                            AnOpenMarkerEqualToItsCloseAlwaysStarts, TypingAndDeletingBraces,
                            ReReadBlocksComeBackExpanded, AnEditInsideAUserBlockReadsAllOfIt,
                            UpdateRangeWithOneCharacterMarkers, AnEditInsideABlockReadsThatBlockAgain,
                            AMillionOpenBracesParse, TypingInsideDeeplyNestedBlocks, RandomEditsKeepTheTreeSound);

}  // namespace outline_test

/*
 * Checks that CString clamps or ignores indexes and counts that fall outside the text instead of
 * failing. Its searching, editing, trimming, formatting, narrow-text, tokenizing and buffer calls
 * must give exactly the text expected. Several tests chain calls on one string, so a later
 * expectation depends on the ones before it.
 */
#include <gtest/gtest.h>

#include "platform/base/Base.h"

namespace {

struct MidCase {
  const wchar_t* text;
  int first;
  int count;
  const wchar_t* expected;
};

// A negative first is raised to 0 without shortening the count, so (-2, 3) gives hel; a first at
// or past the end, or a negative count, gives empty text, and a count past the end stops at the
// end.
TEST(CStringTest, MidClampsLikeTheFramework) {
  const MidCase cases[] = {
      {L"hello", 0, 5, L"hello"}, {L"hello", 1, 3, L"ell"}, {L"hello", -2, 3, L"hel"},
      {L"hello", 3, 10, L"lo"},   {L"hello", 5, 1, L""},    {L"hello", 9, 1, L""},
      {L"hello", 2, -1, L""},     {L"", 0, 1, L""},         {L"hello", 4, 1, L"o"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CString(c.text).Mid(c.first, c.count), c.expected) << c.text << " " << c.first << " " << c.count;
  }
  EXPECT_EQ(CString(L"hello").Mid(2), L"llo");
  EXPECT_EQ(CString(L"hello").Mid(-1), L"hello");
  EXPECT_EQ(CString(L"hello").Mid(7), L"");
}

TEST(CStringTest, LeftRightClamp) {
  const CString s(L"abc");
  EXPECT_EQ(s.Left(-1), L"");
  EXPECT_EQ(s.Left(0), L"");
  EXPECT_EQ(s.Left(2), L"ab");
  EXPECT_EQ(s.Left(99), L"abc");
  EXPECT_EQ(s.Right(-1), L"");
  EXPECT_EQ(s.Right(1), L"c");
  EXPECT_EQ(s.Right(99), L"abc");
}

TEST(CStringTest, ElementAccessOutsideTheTextIsZero) {
  CString s(L"ab");
  EXPECT_EQ(s.GetAt(0), L'a');
  EXPECT_EQ(s.GetAt(2), L'\0');
  EXPECT_EQ(s.GetAt(-1), L'\0');
  EXPECT_EQ(s[1], L'b');
  s.SetAt(5, L'x');  // ignored
  s.SetAt(1, L'z');
  EXPECT_EQ(s, L"az");
}

TEST(CStringTest, FindAtAndBeyondTheEnds) {
  const CString s(L"abcabc");
  EXPECT_EQ(s.Find(L'c'), 2);
  EXPECT_EQ(s.Find(L'c', 3), 5);
  // Starting at the length or below zero finds nothing, and a string search starting past the text
  // gives -1 as well.
  EXPECT_EQ(s.Find(L'c', 6), -1);
  EXPECT_EQ(s.Find(L'c', -1), -1);
  EXPECT_EQ(s.Find(L"bc", 2), 4);
  EXPECT_EQ(s.Find(L"bc", 7), -1);
  EXPECT_EQ(s.Find(L"", 6), 6);  // an empty needle is found where the search starts
  EXPECT_EQ(s.Find(L"zz"), -1);
  EXPECT_EQ(s.ReverseFind(L'a'), 3);
  EXPECT_EQ(s.ReverseFind(L'z'), -1);
  EXPECT_EQ(s.FindOneOf(L"xc"), 2);
  // An empty set of characters matches nothing.
  EXPECT_EQ(s.FindOneOf(L""), -1);
}

TEST(CStringTest, InsertAndDeleteClampTheirIndex) {
  CString s(L"abc");
  // Insert and Delete return the new length; -5 is raised to 0, so x goes first, and 99 is lowered
  // to the length, so yz goes last.
  EXPECT_EQ(s.Insert(-5, L'x'), 4);
  EXPECT_EQ(s, L"xabc");
  EXPECT_EQ(s.Insert(99, L"yz"), 6);
  EXPECT_EQ(s, L"xabcyz");
  // Removes from 4 to the end, taking off yz; a start past the end then removes nothing, and a
  // start of -1 is raised to 0, taking off x.
  EXPECT_EQ(s.Delete(4, 99), 4);
  EXPECT_EQ(s, L"xabc");
  EXPECT_EQ(s.Delete(10, 1), 4);
  EXPECT_EQ(s.Delete(-1, 1), 3);
  EXPECT_EQ(s, L"abc");
  // A negative count removes nothing.
  EXPECT_EQ(s.Delete(1, -3), 3);
}

TEST(CStringTest, ReplaceRemoveAndCase) {
  CString s(L"a-b-c");
  // Each of the two dashes becomes two, and the return counts replacements made; an empty search
  // string replaces nothing.
  EXPECT_EQ(s.Replace(L"-", L"--"), 2);
  EXPECT_EQ(s, L"a--b--c");
  EXPECT_EQ(s.Replace(L"", L"x"), 0);
  EXPECT_EQ(s.Remove(L'-'), 4);
  EXPECT_EQ(s, L"abc");
  EXPECT_EQ(s.Replace(L'b', L'B'), 1);
  s.MakeUpper();
  EXPECT_EQ(s, L"ABC");
  s.MakeLower();
  EXPECT_EQ(s, L"abc");
  EXPECT_EQ(CString(L"Hello").CompareNoCase(L"hELLO"), 0);
  EXPECT_LT(CString(L"abc").CompareNoCase(L"ABD"), 0);
}

TEST(CStringTest, Trim) {
  CString s(L" \t x y \n");
  s.Trim();
  EXPECT_EQ(s, L"x y");
  CString t(L"xxhixx");
  t.TrimLeft(L'x');
  EXPECT_EQ(t, L"hixx");
  t.TrimRight(L"x");
  EXPECT_EQ(t, L"hi");
  CString all(L"   ");
  all.Trim();
  EXPECT_TRUE(all.IsEmpty());
}

TEST(CStringTest, FormatTakesWideStringsAndCStrings) {
  CString name(L"wörld");
  CString s;
  s.Format(L"%s %d %c %5.2f|%-3s|", name, 42, L'x', 1.5, L"a");
  EXPECT_EQ(s, L"wörld 42 x  1.50|a  |");
  // %S in a wide format takes a narrow string, and %% writes one percent sign.
  s.AppendFormat(L"%%%S", "n");
  EXPECT_EQ(s, L"wörld 42 x  1.50|a  |%n");
  CString big;
  // A 5000-character argument must come through whole.
  big.Format(L"%s", CString(L'z', 5000));
  EXPECT_EQ(big.GetLength(), 5000);
  CString pos;
  pos.Format(L"Ln %4d, Col %4d", 12, 3);
  EXPECT_EQ(pos, L"Ln   12, Col    3");
}

TEST(CStringTest, NarrowTextIsUtf8AndConcatenation) {
  // Narrow text given to the constructor is read as UTF-8, so the two bytes after caf become one
  // é.
  EXPECT_EQ(CString("caf\xc3\xa9"), L"café");
  CString s = CString(L"a") + L"b" + L'c' + CString(L"d");
  EXPECT_EQ(s, L"abcd");
  EXPECT_TRUE(CString(L"a") < CString(L"b"));
  // A character above U+FFFF counts as one element, so each wide character here holds a whole code
  // point.
  EXPECT_EQ(CString(L"\U0001F600").GetLength(), 1);
}

TEST(CStringTest, TokenizeAndSpans) {
  const CString s(L"ps1, psm1,,txt");
  int pos = 0;
  std::vector<CString> parts;
  // Runs of delimiters are skipped, so the empty piece between the two commas gives no token; pos
  // becomes -1 once none is left, and since the loop tests pos first, the last call's text is
  // never added.
  for (CString t = s.Tokenize(L", ", pos); pos != -1; t = s.Tokenize(L", ", pos)) parts.push_back(t);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], L"ps1");
  EXPECT_EQ(parts[1], L"psm1");
  EXPECT_EQ(parts[2], L"txt");
  EXPECT_EQ(CString(L"123abc").SpanIncluding(L"0123456789"), L"123");
  EXPECT_EQ(CString(L"abc;def").SpanExcluding(L";"), L"abc");
}

TEST(CStringTest, BufferAccess) {
  CString s;
  wchar_t* p = s.GetBuffer(10);
  std::wcscpy(p, L"hey");
  // ReleaseBuffer with no length takes the text up to the first terminator, which sets the length
  // to 3.
  s.ReleaseBuffer();
  EXPECT_EQ(s, L"hey");
  EXPECT_EQ(s.GetLength(), 3);
}

}  // namespace

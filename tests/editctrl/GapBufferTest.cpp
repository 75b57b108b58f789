// The text buffer and its views on their own: reads that straddle the gap,
// the CString rules at the ends, and making a range contiguous.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editctrl/GapBuffer.h"

namespace {

// A buffer holding text with its gap at nGap.
GapBuffer BufferWithGapAt(const std::wstring& text, int nGap) {
  GapBuffer buffer(text);
  buffer.Insert(nGap, L"#");
  buffer.Delete(nGap, 1);
  return buffer;
}

TEST(GapBufferTest, ReadsAgreeWithCStringWhereverTheGapIs) {
  const std::wstring text = L"ab\ncd\nabcab";
  const CString model(text);
  for (int nGap = 0; nGap <= static_cast<int>(text.size()); ++nGap) {
    SCOPED_TRACE(nGap);
    const GapBuffer buffer = BufferWithGapAt(text, nGap);
    ASSERT_EQ(buffer.GetLength(), model.GetLength());
    for (int i = -2; i <= model.GetLength() + 1; ++i) EXPECT_EQ(buffer[i], model[i]) << i;
    for (int nFirst = -1; nFirst <= model.GetLength() + 1; ++nFirst) {
      for (int nCount = -1; nCount <= model.GetLength() + 1; ++nCount)
        EXPECT_EQ(buffer.Mid(nFirst, nCount), model.Mid(nFirst, nCount)) << nFirst << " " << nCount;
      EXPECT_EQ(buffer.Mid(nFirst), model.Mid(nFirst));
    }
    for (int nStart = -1; nStart <= model.GetLength() + 1; ++nStart) {
      for (const wchar_t* psz : {L"ab", L"b\nc", L"cab", L"abcab", L"", L"x", L"\n"})
        EXPECT_EQ(buffer.Find(psz, nStart), model.Find(psz, nStart)) << "'" << psz << "' from " << nStart;
      for (wchar_t ch : {L'a', L'\n', L'b', L'z'}) EXPECT_EQ(buffer.Find(ch, nStart), model.Find(ch, nStart));
    }
    EXPECT_EQ(buffer.ToString(), model);
  }
}

TEST(GapBufferTest, ViewsOfRangesMatchAndCompare) {
  const std::wstring text = L"0123456789";
  for (int nGap : {0, 3, 10}) {
    const GapBuffer buffer = BufferWithGapAt(text, nGap);
    const struct {
      int first, count;
      const wchar_t* expected;
    } cases[] = {{2, 4, L"2345"}, {-3, 2, L"01"}, {8, 9, L"89"}, {11, 2, L""}, {0, 10, L"0123456789"}};
    for (const auto& c : cases) {
      const TextView view = buffer.View(c.first, c.count);
      EXPECT_EQ(view.Mid(0), CString(c.expected)) << nGap << ": " << c.first << "+" << c.count;
      EXPECT_TRUE(view == c.expected);
      wchar_t out[16] = {};
      EXPECT_EQ(buffer.CopyTo(c.first, c.count, out), static_cast<int>(std::wstring(c.expected).size()));
      EXPECT_EQ(std::wstring(out), c.expected);
    }
    EXPECT_TRUE(buffer.View().MatchAt(2, L"2345"));
    EXPECT_FALSE(buffer.View().MatchAt(8, L"890"));
    EXPECT_FALSE(buffer.View().MatchAt(-1, L"0"));
  }
}

TEST(GapBufferTest, ContiguousMovesTheGapOutOfTheRangeOnly) {
  const std::wstring text(100, L'x');
  struct Case {
    int gap, first, count;
    int gapAfter;  // the nearer end of the range, or where the gap was when outside it
  } cases[] = {{50, 40, 20, 40}, {45, 40, 20, 40}, {55, 40, 20, 60}, {10, 40, 20, 10},
               {90, 40, 20, 90}, {40, 40, 20, 40}, {60, 40, 20, 60}};
  for (const Case& c : cases) {
    GapBuffer buffer = BufferWithGapAt(text, c.gap);
    const std::wstring_view run = buffer.Contiguous(c.first, c.count);
    EXPECT_EQ(run, text.substr(static_cast<size_t>(c.first), static_cast<size_t>(c.count))) << c.gap;
    EXPECT_EQ(buffer.GapStart(), c.gapAfter) << c.gap;
  }
}

#ifdef TSR_CHECK_STRUCTURES
// A view kept across a change of its buffer's layout stops the program at
// its next use, whatever it is asked and even when no character moved; so
// does a part of it taken before. A change of one character moves none.
TEST(GapBufferDeathTest, AViewUsedAfterItsTextMovedStopsTheProgram) {
  struct Case {
    const char* what;
    std::function<void(GapBuffer&)> change;
    std::function<void(const TextView&)> read;
    bool bPart;  // read a part of the view taken before the change
  };
  const Case cases[] = {
      {"insertion", [](GapBuffer& b) { b.Insert(3, L"x"); }, [](const TextView& v) { (void)v.GetAt(0); }, false},
      {"deletion", [](GapBuffer& b) { b.Delete(1, 1); }, [](const TextView& v) { (void)v.Mid(0); }, false},
      {"assignment", [](GapBuffer& b) { b.Assign(L"new"); }, [](const TextView& v) { (void)v.First(); }, false},
      {"a range made contiguous that was", [](GapBuffer& b) { (void)b.Contiguous(0, 2); },
       [](const TextView& v) { (void)v.GetLength(); }, false},
      {"an insertion, read in a part", [](GapBuffer& b) { b.Insert(0, L"x"); },
       [](const TextView& v) { (void)v.MatchAt(0, L"c"); }, true},
  };
  for (const Case& c : cases) {
    EXPECT_DEATH(
        {
          GapBuffer buffer = BufferWithGapAt(L"abcdef", 6);
          const TextView view = buffer.View(1, 4);
          const TextView part = view.Sub(0, 3);
          c.change(buffer);
          c.read(c.bPart ? part : view);
        },
        "used after the text changed")
        << c.what;
  }
  GapBuffer buffer(L"abcdef");
  const TextView view = buffer.View();
  buffer.SetAt(0, L'z');
  EXPECT_TRUE(view == L"zbcdef");
  buffer.Insert(0, L"y");
  EXPECT_TRUE(buffer.View() == L"yzbcdef");
}
#endif

TEST(GapBufferTest, InsertingTheBuffersOwnCharactersCopiesThemFirst) {
  GapBuffer buffer(L"abcdef");
  const std::wstring_view run = buffer.Contiguous(1, 3);
  buffer.Insert(0, run);
  EXPECT_EQ(buffer.ToString(), CString(L"bcdabcdef"));
  buffer.Assign(buffer.Contiguous(3, 3));
  EXPECT_EQ(buffer.ToString(), CString(L"abc"));
}

TEST(GapBufferTest, EditsOutsideTheTextAreCutToIt) {
  struct Case {
    const char* what;
    void (*edit)(GapBuffer&);
    const wchar_t* expected;
  } cases[] = {
      {"insert after the end", [](GapBuffer& b) { b.Insert(10, L"d"); }, L"abcd"},
      {"insert before the start", [](GapBuffer& b) { b.Insert(-4, L"_"); }, L"_abc"},
      {"delete past the end", [](GapBuffer& b) { b.Delete(1, 100); }, L"a"},
      {"delete from before the start", [](GapBuffer& b) { b.Delete(-2, 1); }, L"bc"},
      {"delete after the end", [](GapBuffer& b) { b.Delete(5, 1); }, L"abc"},
      {"set after the end", [](GapBuffer& b) { b.SetAt(3, L'!'); }, L"abc"},
      {"set before the start", [](GapBuffer& b) { b.SetAt(-1, L'!'); }, L"abc"},
  };
  for (const Case& c : cases) {
    GapBuffer buffer(L"abc");
    c.edit(buffer);
    EXPECT_EQ(buffer.ToString(), CString(c.expected)) << c.what;
  }
}

// A piece longer than the gap makes the buffer grow where it stands; the
// characters after the gap then move to the end of the larger allocation.
TEST(GapBufferTest, GrowingKeepsTheCharactersOnBothSidesOfTheGap) {
  std::wstring text;
  for (int i = 0; i < 1000; ++i) text += static_cast<wchar_t>(L'a' + i % 26);
  const std::wstring piece(5000, L'#');
  for (int nGap : {0, 1, 500, 999, 1000}) {
    for (int nAt : {0, 1, 500, 999, 1000}) {
      GapBuffer buffer = BufferWithGapAt(text, nGap);
      const size_t nBefore = buffer.AllocatedBytes();
      buffer.Insert(nAt, piece);
      ASSERT_GT(buffer.AllocatedBytes(), nBefore);
      std::wstring expected = text;
      expected.insert(static_cast<size_t>(nAt), piece);
      EXPECT_EQ(buffer.ToString(), CString(expected)) << "gap " << nGap << ", insert at " << nAt;
      buffer.Insert(nAt, L"xy");
      expected.insert(static_cast<size_t>(nAt), L"xy");
      EXPECT_EQ(buffer.ToString(), CString(expected)) << "gap " << nGap << ", then at " << nAt;
    }
  }
}

// A text of several megabytes has a mapping of its own with room behind it:
// it grows inside that room, then past it, and is freed and made again, with
// the gap on either side of the insertions.
TEST(GapBufferTest, ALargeTextGrowsInsideItsMappingAndPastIt) {
  std::wstring expected;
  for (int i = 0; i < (3 << 19); ++i) expected += static_cast<wchar_t>(L'a' + i % 26);
  GapBuffer buffer(expected);
  struct Growth {
    int nAt;  // a share of the length, in percent
    int nCount;
    wchar_t ch;
  };
  const Growth growths[] = {{50, 1 << 20, L'#'}, {10, 1 << 20, L'+'}, {90, 3 << 20, L'*'}, {0, 1 << 19, L'-'}};
  for (const Growth& g : growths) {
    const int nAt = static_cast<int>(static_cast<long long>(buffer.GetLength()) * g.nAt / 100);
    const std::wstring piece(static_cast<size_t>(g.nCount), g.ch);
    buffer.Insert(nAt, piece);
    expected.insert(static_cast<size_t>(nAt), piece);
    ASSERT_EQ(buffer.GetLength(), static_cast<int>(expected.size()));
    ASSERT_TRUE(buffer.ToString() == CString(expected)) << "after inserting '" << static_cast<char>(g.ch) << "'";
  }
  buffer.Assign(L"short");
  buffer.Assign(expected);
  EXPECT_TRUE(buffer.ToString() == CString(expected));
}

TEST(GapBufferTest, TheGapStaysASmallShareOfALargeText) {
  GapBuffer buffer;
  const std::wstring piece(1000, L'a');
  for (int i = 0; i < 1000; ++i) buffer.Insert(buffer.GetLength() / 2, piece);
  ASSERT_EQ(buffer.GetLength(), 1000000);
  EXPECT_LE(buffer.AllocatedBytes(), sizeof(wchar_t) * (1000000 + 1000000 / 16 + 2 * 1000));
}

}  // namespace

TEST(GapBufferTest, TheRevisionChangesWithEveryChangeOfTheTextOnly) {
  GapBuffer text(L"abc def");
  struct Step {
    const char* name;
    std::function<void(GapBuffer&)> act;
    bool changes;
  };
  const Step steps[] = {
      {"insert", [](GapBuffer& t) { t.Insert(3, L"xy"); }, true},
      {"delete", [](GapBuffer& t) { t.Delete(0, 1); }, true},
      {"set a character", [](GapBuffer& t) { t.SetAt(2, L'Q'); }, true},
      {"assign", [](GapBuffer& t) { t.Assign(L"new"); }, true},
      {"read in one piece", [](GapBuffer& t) { (void)t.Contiguous(1, 2); }, false},
      {"set outside the text", [](GapBuffer& t) { t.SetAt(99, L'Q'); }, false},
  };
  for (const Step& step : steps) {
    const unsigned before = text.Revision();
    step.act(text);
    EXPECT_EQ(step.changes, text.Revision() != before) << step.name;
  }
}

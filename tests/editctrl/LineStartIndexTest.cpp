/*
 * Tests LineStartIndex, which keeps the offsets of the line feeds in a wide string, in three ways:
 * fixed lookups on a hand-counted text, the error text Check throws when the index does not
 * describe a text, and 400 random edits that must leave the index equal to a fresh one.
 * ExpectMatchesScan checks the random edits: it rebuilds an index with Reset and compares every
 * query at every offset.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "editctrl/LineStartIndex.h"

namespace {

// The index after any sequence of edits answers like a fresh scan of the text.
void ExpectMatchesScan(const LineStartIndex& index, const std::wstring& text) {
  LineStartIndex fresh;
  fresh.Reset(text);
  ASSERT_EQ(index.Count(), fresh.Count());
  ASSERT_EQ(index.TextLength(), static_cast<int>(text.size()));
  for (int i = 0; i < fresh.Count(); ++i) ASSERT_EQ(index.Nth(i), fresh.Nth(i));
  // The loop runs up to the text's length inclusive, so the end offset, past every feed, is
  // compared too.
  for (int o = 0; o <= static_cast<int>(text.size()); ++o) {
    ASSERT_EQ(index.CountBefore(o), fresh.CountBefore(o));
    ASSERT_EQ(index.NextAtOrAfter(o), fresh.NextAtOrAfter(o));
    ASSERT_EQ(index.PrevBefore(o), fresh.PrevBefore(o));
  }
}

TEST(LineStartIndexTest, LookupsOnAFixedText) {
  LineStartIndex index;
  // Line feeds sit at 2, 5 and 6. CountBefore counts only feeds strictly before the offset, so at
  // 3 it counts only the one at 2, and past the end it counts all three.
  index.Reset(L"ab\ncd\n\ne");
  EXPECT_EQ(index.Count(), 3);
  EXPECT_EQ(index.CountBefore(0), 0);
  EXPECT_EQ(index.CountBefore(3), 1);
  EXPECT_EQ(index.CountBefore(100), 3);
  EXPECT_EQ(index.Nth(2), 6);
  EXPECT_EQ(index.Nth(3), -1);
  EXPECT_EQ(index.NextAtOrAfter(2), 2);
  EXPECT_EQ(index.NextAtOrAfter(7), -1);
  // PrevBefore is strict as well: at 2 the feed at 2 is not counted, at 3 it is.
  EXPECT_EQ(index.PrevBefore(2), -1);
  EXPECT_EQ(index.PrevBefore(3), 2);
}

// An index checked against a text it does not describe says what differs.
TEST(LineStartIndexTest, CheckAgainstATextNamesWhatDiffers) {
  struct Case {
    const wchar_t* pszIndexed;
    const wchar_t* pszText;
    const char* pszMessage;  // "" when the index describes the text
  };
  // Across the cases, a length mismatch is reported alone. Next comes the first feed whose offset
  // differs, with "none" when the index has run out of feeds. A surplus of feeds in the index
  // shows as a count mismatch.
  const Case cases[] = {
      {L"a\nb\n", L"a\nb\n", ""},
      {L"a\nb", L"a\nbc", "it describes a text of 3 characters, the text has 4"},
      {L"a\nbc", L"ab\nc", "line feed 0 of the text lies at 2, the index says 1"},
      {L"abcd", L"ab\nc", "line feed 0 of the text lies at 2, the index says none"},
      {L"a\nb\n", L"a\nbc", "it holds 2 line feeds, the text 1"},
  };
  for (const Case& c : cases) {
    LineStartIndex index;
    index.Reset(c.pszIndexed);
    std::string message;
    try {
      index.Check(c.pszText);
    } catch (const std::logic_error& e) {
      message = e.what();
    }
    EXPECT_EQ(message, *c.pszMessage ? std::string("line index: ") + c.pszMessage : "");
  }
}

TEST(LineStartIndexTest, RandomEditsKeepTheIndexInStepWithTheText) {
  std::mt19937 rng(7);
  std::wstring text;
  LineStartIndex index;
  index.Reset(text);
  const wchar_t alphabet[] = L"ab\n\t";
  for (int step = 0; step < 400; ++step) {
    // Positions run from 0 to the length, so edits at the very end are drawn too.
    const int pos = text.empty() ? 0 : static_cast<int>(rng() % (text.size() + 1));
    const int kind = static_cast<int>(rng() % 3);
    if (kind == 0 || text.empty()) {
      std::wstring piece;
      for (int n = static_cast<int>(rng() % 6); n >= 0; --n) piece += alphabet[rng() % 4];
      text.insert(static_cast<size_t>(pos), piece);
      index.OnInsert(pos, piece);
    } else if (kind == 1) {
      // The count is clamped to what lies after pos and may be 0, an empty deletion.
      const int count = std::min<int>(static_cast<int>(rng() % 5), static_cast<int>(text.size()) - pos);
      text.erase(static_cast<size_t>(pos), static_cast<size_t>(count));
      index.OnDelete(pos, count);
    } else if (pos < static_cast<int>(text.size())) {
      const wchar_t ch = alphabet[rng() % 4];
      // OnReplace needs the old character, so it is called before the text is overwritten.
      index.OnReplace(pos, text[static_cast<size_t>(pos)], ch);
      text[static_cast<size_t>(pos)] = ch;
    }
    ExpectMatchesScan(index, text);
  }
}

}  // namespace

// The widest row kept through edits, and a long row's widths kept in steps
// through edits, each against a fresh count of the text as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "editctrl/RowPrefixWidths.h"
#include "editctrl/RowWidths.h"

namespace {

// Columns of the widest row, a tab going on to the next multiple of four.
int Widest(const std::wstring& text) {
  int widest = 0;
  int col = 0;
  for (const wchar_t ch : text) {
    if (ch == L'\n') col = 0;
    else col = ch == L'\t' ? (col / 4 + 1) * 4 : col + 1;
    widest = std::max(widest, col);
  }
  return widest;
}

int RowStart(const std::wstring& text, int o) {
  const size_t p = o > 0 ? text.rfind(L'\n', static_cast<size_t>(o - 1)) : std::wstring::npos;
  return p == std::wstring::npos ? 0 : static_cast<int>(p) + 1;
}

int RowEnd(const std::wstring& text, int o) {
  const size_t p = text.find(L'\n', static_cast<size_t>(o));
  return p == std::wstring::npos ? static_cast<int>(text.size()) : static_cast<int>(p);
}

TEST(RowWidthsTest, TheWidestRowFollowsRandomEdits) {
  std::mt19937 rng(52);
  auto rand = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::wstring text = L"ab\n\tc\n";
  RowWidths widths;
  widths.Reset(text, 4);
  ASSERT_EQ(widths.Longest(), 5);
  for (int step = 0; step < 2000; ++step) {
    const int n = static_cast<int>(text.size());
    const int p = rand(n + 1);
    if (rand(2) == 0 || n > 3000) {
      // A deletion: the rows it touches are forgotten, the row it leaves counted.
      const int count = std::min(rand(rand(10) == 0 ? 600 : 8), n - p);
      const int from = RowStart(text, p);
      const int to = RowEnd(text, p + count);
      widths.Forget(text, from, to);
      text.erase(static_cast<size_t>(p), static_cast<size_t>(count));
      widths.Count(text, from, to - count);
    } else {
      std::wstring s;
      for (int k = rand(rand(10) == 0 ? 900 : 6); k >= 0; --k) s += L"xy\t\n"[rand(10) < 7 ? rand(2) : 2 + rand(2)];
      const int from = RowStart(text, p);
      const int to = RowEnd(text, p);
      widths.Forget(text, from, to);
      text.insert(static_cast<size_t>(p), s);
      widths.Count(text, from, to + static_cast<int>(s.size()));
    }
    ASSERT_EQ(widths.Longest(), Widest(text)) << "step " << step;
  }
  EXPECT_NO_THROW(widths.Check(text));
  // Counts that are not those of the text are found out.
  widths.Count(text, 0, 0);
  EXPECT_THROW(widths.Check(text), std::logic_error);
}

TEST(RowPrefixWidthsTest, WidthsAfterEditsAreThoseOfTheTextAsItIsAndOnlyTheEditedStepIsMeasuredAgain) {
  // One pixel per character, a tab to the next multiple of eight from the
  // row's start: the widths a plain measure would give.
  std::wstring text(3 * RowPrefixWidths::kStep + 100, L'a');
  for (size_t i = 0; i < text.size(); i += 97) text[i] = L'\t';
  int measured = 0;
  auto measure = [&](int nFrom, int nTo, int x) {
    measured += nTo - nFrom;
    const int x0 = x;
    for (int i = nFrom; i < nTo; ++i) x = text[static_cast<size_t>(i)] == L'\t' ? (x / 8 + 1) * 8 : x + 1;
    return x - x0;
  };
  auto direct = [&](int nOffset) {
    int x = 0;
    for (int i = 0; i < nOffset; ++i) x = text[static_cast<size_t>(i)] == L'\t' ? (x / 8 + 1) * 8 : x + 1;
    return x;
  };
  RowPrefixWidths prefix;
  const int nEnd = static_cast<int>(text.size());
  EXPECT_EQ(prefix.WidthTo(0, nEnd, measure), direct(nEnd));
  measured = 0;
  EXPECT_EQ(prefix.WidthTo(0, nEnd - 1, measure), direct(nEnd - 1));
  EXPECT_LE(measured, RowPrefixWidths::kStep) << "the steps before are kept";

  // An edit in the second step: the first step stays, the rest is measured
  // again from the edit on.
  const int nEdit = RowPrefixWidths::kStep + 10;
  text.insert(static_cast<size_t>(nEdit), L"\tbbb");
  prefix.OnEdit(nEdit);
  for (const int o : {5, RowPrefixWidths::kStep, nEdit, nEdit + 3, static_cast<int>(text.size())})
    EXPECT_EQ(prefix.WidthTo(0, o, measure), direct(o)) << o;

  // An edit before the row's start forgets the row.
  text.erase(0, 1);
  prefix.OnEdit(0);
  EXPECT_EQ(prefix.WidthTo(0, static_cast<int>(text.size()), measure), direct(static_cast<int>(text.size())));
  // Another row is another row.
  const int nOther = 2 * RowPrefixWidths::kStep + 1;
  int x = 0;
  for (size_t i = static_cast<size_t>(nOther); i < text.size(); ++i) x = text[i] == L'\t' ? (x / 8 + 1) * 8 : x + 1;
  EXPECT_EQ(prefix.WidthTo(nOther, static_cast<int>(text.size()), measure), x);
}

}  // namespace

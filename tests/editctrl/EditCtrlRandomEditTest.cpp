// Thousands of random edits with rows short and long, checked against a
// plain string that follows the control's documented rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/support/EditCtrlFixture.h"

namespace {

// Mirrors the control's text and caret as one string; each edit method applies the control's rule
// to both, and the bool ones report whether anything changed, which the test compares with the
// control's BOOL.
struct TextModel {
  std::wstring text;
  int caret = 0;

  // Searches back from o - 1, so an offset just after a line feed starts the next row: in
  // "ab\ncd", o = 3 finds the '\n' at 2 and returns 3; o = 0 returns 0.
  int RowStart(int o) const {
    const size_t p = o > 0 ? text.rfind(L'\n', static_cast<size_t>(o - 1)) : std::wstring::npos;
    return p == std::wstring::npos ? 0 : static_cast<int>(p) + 1;
  }
  int RowEnd(int o) const {
    const size_t p = text.find(L'\n', static_cast<size_t>(o));
    return p == std::wstring::npos ? static_cast<int>(text.size()) : static_cast<int>(p);
  }
  // Tabs stop every 4 columns: "a\tb" gives a to 1, the tab to 4, b to 5.
  int Columns(int from, int to) const {
    int c = 0;
    for (int i = from; i < to; ++i) c = text[static_cast<size_t>(i)] == L'\t' ? (c / 4 + 1) * 4 : c + 1;
    return c;
  }
  // The new row copies the current row's leading blanks, but only those before the caret: for row
  // "  ab" with the caret one past the row start, this returns "\n" plus one blank.
  std::wstring BreakText(int o) const {
    const int rs = RowStart(o);
    int b = rs;
    while (b < static_cast<int>(text.size()) &&
           (text[static_cast<size_t>(b)] == L' ' || text[static_cast<size_t>(b)] == L'\t'))
      ++b;
    return L"\n" + text.substr(static_cast<size_t>(rs), static_cast<size_t>(std::min(o - rs, b - rs)));
  }
  // Columns of the widest row.
  int Longest() const {
    int longest = 0;
    // Walks row by row; the last row is the one whose end reaches the text's size.
    for (int rs = 0;;) {
      const int re = RowEnd(rs);
      longest = std::max(longest, Columns(rs, re));
      if (re >= static_cast<int>(text.size())) return longest;
      rs = re + 1;
    }
  }
  void InsertText(int p, std::wstring s) {
    // Carriage returns are dropped before inserting, so the caret lands after the characters
    // actually stored.
    s.erase(std::remove(s.begin(), s.end(), L'\r'), s.end());
    text.insert(static_cast<size_t>(p), s);
    caret = p + static_cast<int>(s.size());
  }
  void InsertNewLine() {
    const std::wstring brk = BreakText(caret);
    text.insert(static_cast<size_t>(caret), brk);
    caret += static_cast<int>(brk.size());
  }
  void InsertChar(wchar_t ch) {
    text.insert(static_cast<size_t>(caret), 1, ch);
    ++caret;
  }
  bool InsertTab() {
    text.insert(static_cast<size_t>(caret), 1, L'\t');
    ++caret;
    return true;
  }
  // Deletes the character at the caret without moving it; at the text's end nothing is deleted.
  bool DeleteChar() {
    if (caret >= static_cast<int>(text.size())) return false;
    text.erase(static_cast<size_t>(caret), 1);
    return true;
  }
  bool DeleteText(int a, int b) {
    const int n = static_cast<int>(text.size());
    // Ends are ordered and clamped into the text: a = -3, b = 2 deletes offsets 0 and 1; an empty
    // range leaves text and caret alone.
    const int lo = std::clamp(std::min(a, b), 0, n);
    const int hi = std::clamp(std::max(a, b), 0, n);
    if (lo == hi) return false;
    text.erase(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
    caret = lo;
    return true;
  }
};

using EditCtrlRandomEditTest = EditCtrlTest;

TEST_F(EditCtrlRandomEditTest, RandomEditsKeepTheInvariantsAndMatchTheModel) {
  // A fixed seed makes the failing step number reproducible.
  std::mt19937 rng(20240611);
  // Returns 0 for n <= 0 instead of taking a remainder by zero.
  auto rand = [&](int n) { return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto piece = [&]() {
    std::wstring s;
    if (rand(8) == 0) {
      // 1900 to 5199 characters, so rows pass the 2048-column floor checked below.
      s.assign(static_cast<size_t>(1900 + rand(3300)), L'x');  // rows long and longer
      if (rand(2) == 0) s[static_cast<size_t>(rand(50))] = L'\t';
    } else {
      const wchar_t alphabet[] = L"ab \t\n\r";
      // rand(6) picks only the six listed characters, never the string's closing null; '\r' tests
      // the dropping rule.
      for (int n = 1 + rand(12); n > 0; --n) s += alphabet[rand(6)];
    }
    return s;
  };

  TextModel model;
  for (int step = 0; step < 3000; ++step) {
    const int n = static_cast<int>(model.text.size());
    // Keep the text from growing without end.
    const int kind = n > 20000 ? 6 : rand(8);
    switch (kind) {
      case 0:
      case 1: {
        const int p = rand(n + 1);
        const std::wstring s = piece();
        ASSERT_TRUE(m_pEdit->InsertText(s.c_str(), p, FALSE));
        model.InsertText(p, s);
        ASSERT_EQ(m_pEdit->GetCurOffset(), model.caret) << "step " << step;
        break;
      }
      case 2: {
        // The model and the control get the same caret before each single-character edit.
        model.caret = rand(n + 1);
        m_pEdit->SetCaret(model.caret, TRUE, FALSE);
        const wchar_t ch = L"xy \t"[rand(4)];
        ASSERT_TRUE(m_pEdit->InsertChar(ch, FALSE));
        model.InsertChar(ch);
        ASSERT_EQ(m_pEdit->GetCurOffset(), model.caret) << "step " << step;
        break;
      }
      case 3: {
        model.caret = rand(n + 1);
        m_pEdit->SetCaret(model.caret, TRUE, FALSE);
        ASSERT_TRUE(m_pEdit->InsertNewLine(FALSE));
        model.InsertNewLine();
        ASSERT_EQ(m_pEdit->GetCurOffset(), model.caret) << "step " << step;
        break;
      }
      case 4: {
        model.caret = rand(n + 1);
        m_pEdit->SetCaret(model.caret, TRUE, FALSE);
        const BOOL bDone = m_pEdit->InsertTab(FALSE);
        ASSERT_EQ(bDone != FALSE, model.InsertTab()) << "step " << step;
        break;
      }
      case 5: {
        model.caret = rand(n + 1);
        m_pEdit->SetCaret(model.caret, TRUE, FALSE);
        const BOOL bDone = m_pEdit->DeleteChar(FALSE);
        ASSERT_EQ(bDone != FALSE, model.DeleteChar()) << "step " << step;
        break;
      }
      default: {
        // a runs from -10 to n + 9 and b may lie before a, so ranges can be reversed, empty or
        // outside the text.
        const int a = rand(n + 20) - 10;
        const int b = a + rand(n > 20000 ? 8000 : 60) - 5;
        const BOOL bDone = m_pEdit->DeleteText(a, b, FALSE);
        ASSERT_EQ(bDone != FALSE, model.DeleteText(a, b)) << "step " << step;
        // The caret is compared only after a real deletion; a refused one leaves it where it was.
        if (bDone) {
          ASSERT_EQ(m_pEdit->GetCurOffset(), model.caret);
        }
        break;
      }
    }
    ASSERT_EDIT_INVARIANTS(*m_pEdit) << "step " << step;
    ASSERT_TRUE(Text().str() == model.text) << "step " << step;
    // The view reaches the end of the longest row, however long.
    m_pEdit->UpdateScrollBars();
    // The range is at least 2048, otherwise the widest row's columns plus one.
    ASSERT_EQ(m_pEdit->m_nHorzScrollRange, std::max(2048, model.Longest() + 1)) << "step " << step;
    // The top of the view is a row start, and the row the view says it shows.
    const int nTop = m_pEdit->GetTopRowOffset();
    // Only checked while the top lies inside the text, where the character before it can be read.
    if (nTop < Text().GetLength()) {
      ASSERT_TRUE(nTop == 0 || Text()[nTop - 1] == L'\n') << "step " << step;
      ASSERT_EQ(m_pEdit->OffsetToRow(nTop, TRUE, FALSE), m_pEdit->GetFirstVisibleLine()) << "step " << step;
    }
  }
}

}  // namespace

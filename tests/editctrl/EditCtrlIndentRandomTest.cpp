// Random selections indented and unindented, with typing, undo and redo, on
// texts of blanks, tabs and letters: the text follows a model of its rows,
// and every undo gives back the exact text before the step it takes back.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "tests/support/EditCtrlFixture.h"

namespace {

namespace hl = tsr::headless;

constexpr int kIndentSize = 4;
constexpr int kTabSize = 4;

// The two blanks that can make up a row's leading run; both the indent rule and the refusal rule
// look only at these.
bool IsRunBlank(wchar_t ch) { return ch == L' ' || ch == L'\t'; }

// The rows of a text and what indenting a selection does to them, written
// from the rules a user sees: whole rows from the selection's first row to
// its last, a row touched only at its start left out.
struct RowModel {
  std::wstring text;

  // True at offset 0 or just after a line feed; Indent uses it to leave out a row that the
  // selection only reaches at its start.
  bool RowStartsAt(int nOffset) const { return nOffset == 0 || text[nOffset - 1] == L'\n'; }
  // Walks back to the character after the nearest line feed, or to 0; an offset already at a row
  // start comes back unchanged.
  int RowStartOf(int nOffset) const {
    while (nOffset > 0 && text[nOffset - 1] != L'\n') --nOffset;
    return nOffset;
  }

  // Predicts whether the control accepts the step. An empty selection, or one starting at or past
  // the text end, is refused. Indenting needs a line feed inside the selection unless the
  // selection reaches the text end. Unindenting also accepts a single row that ends at the text
  // end, but only when some affected row begins with a blank. Example: in "ab\n cd" the selection
  // 1..4 crosses the line feed at 2, and the row after it starts with a blank at 3, so both
  // directions give true.
  bool CanIndent(bool bIndent, int nAnchor, int nEnd) const {
    const int nLength = static_cast<int>(text.size());
    int nStart = std::min(nAnchor, nEnd);
    int nStop = std::max(nAnchor, nEnd);
    if (nStart == nStop || nStart >= nLength) return false;
    if (nStop >= nLength) {
      if (bIndent) return true;
      nStop = nLength;
    }
    bool bCrosses = false;
    for (int p = nStart; p < nStop; ++p) bCrosses = bCrosses || text[p] == L'\n';
    if (bIndent) return bCrosses;
    if (!bCrosses && nStop != nLength) return false;
    if (IsRunBlank(text[RowStartOf(nStart)])) return true;
    // Later rows are found by a line feed inside the selection; p + 1 < nStop keeps a line feed on
    // the selection's last character from counting the row it begins, which the selection only
    // touches at its start.
    for (int p = nStart; p + 1 < nStop; ++p)
      if (text[p] == L'\n' && IsRunBlank(text[p + 1])) return true;
    return false;
  }

  // Shortens a leading run by one unindent. Without kept tabs it drops the last kIndentSize
  // characters, a tab counting as one. With kept tabs it removes characters from the end while the
  // four-column budget covers them: a space costs one, a tab the columns it spans. Example: "\t\t"
  // loses only its second tab (four columns), while " \t" loses both, the tab at column 1 costing
  // three and the space one.
  static std::wstring Unindented(const std::wstring& blanks, bool bKeepTabs) {
    if (!bKeepTabs) return blanks.substr(0, blanks.size() - std::min<size_t>(kIndentSize, blanks.size()));
    int nBudget = kIndentSize;
    size_t n = blanks.size();
    while (nBudget > 0 && n > 0) {
      int nCost = 1;
      if (blanks[n - 1] == L'\t') {
        // Column where the tab starts, found by replaying the run before it with stops every
        // kTabSize columns.
        int nColumn = 0;
        for (size_t i = 0; i + 1 < n; ++i)
          nColumn = blanks[i] == L'\t' ? nColumn + kTabSize - nColumn % kTabSize : nColumn + 1;
        nCost = kTabSize - nColumn % kTabSize;
      }
      // A tab wider than what is left of the budget stays, and so does everything before it.
      if (nBudget < nCost) break;
      nBudget -= nCost;
      --n;
    }
    return blanks.substr(0, n);
  }

  // Rebuilds the text row by row, changing each row from the one holding the selection's start to
  // the one holding its end. Example: in "a\n" with selection 0..2 the end is a row start, so nTo
  // becomes 1, nLast is the line feed at 1, and only row 0 changes.
  void Indent(bool bIndent, int nAnchor, int nEnd, bool bKeepTabs) {
    const int nFrom = std::min(nAnchor, nEnd);
    int nTo = std::max(nAnchor, nEnd);
    if (RowStartsAt(nTo)) --nTo;
    // nLast is the line feed ending the last selected row, or the text's length when that row is
    // the last.
    const size_t nLastLF = text.find(L'\n', nTo);
    const int nLast = nLastLF == std::wstring::npos ? static_cast<int>(text.size()) : static_cast<int>(nLastLF);
    std::wstring out = text.substr(0, RowStartOf(nFrom));
    int nRow = RowStartOf(nFrom);
    while (true) {
      const size_t nLF = text.find(L'\n', nRow);
      const int nRowEnd = nLF == std::wstring::npos ? static_cast<int>(text.size()) : static_cast<int>(nLF);
      std::wstring row = text.substr(nRow, nRowEnd - nRow);
      // Only rows starting before nLast change; rows before the first selected one were already
      // copied into out unchanged.
      if (nRow < nLast) {
        size_t nBlanks = 0;
        while (nBlanks < row.size() && IsRunBlank(row[nBlanks])) ++nBlanks;
        const std::wstring blanks = row.substr(0, nBlanks);
        // The new indent goes after the existing blanks: one tab with kept tabs, kIndentSize
        // spaces otherwise.
        const std::wstring indent = bKeepTabs ? std::wstring(1, L'\t') : std::wstring(kIndentSize, L' ');
        row = (bIndent ? blanks + indent : Unindented(blanks, bKeepTabs)) + row.substr(nBlanks);
      }
      out += row;
      // Line feeds are put back between rows; the loop ends after the row that has none.
      if (nLF == std::wstring::npos) break;
      out += L'\n';
      nRow = nRowEnd + 1;
    }
    text = out;
  }
};

// Builds 0 to 40 characters; kChars lists each blank twice so blanks come up more often than
// letters or line feeds, and pick's upper bound leaves out the terminating null.
std::wstring RandomText(std::mt19937& rng) {
  static const wchar_t kChars[] = L"  \t\tab\n";
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kChars)) - 2);
  std::wstring text;
  for (int n = length(rng); n > 0; --n) text += kChars[pick(rng)];
  return text;
}

class EditCtrlIndentRandomTest : public EditCtrlTest {
protected:
  void SetUp() override {
    EditCtrlTest::SetUp();
    m_pEdit->SetFocus();
  }
};

TEST_F(EditCtrlIndentRandomTest, RowsFollowTheModelAndUndoRestoresEachEarlierText) {
  // Each seed fixes the whole run, so a failure repeats; odd seeds keep tabs, even ones indent
  // with spaces.
  for (unsigned seed = 1; seed <= 16; ++seed) {
    std::mt19937 rng(seed);
    const bool bKeepTabs = seed % 2 == 1;
    RowModel model{RandomText(rng)};
    SetText(model.text.c_str());
    m_pEdit->m_bKeepTabs = bKeepTabs;
    std::vector<std::wstring> undo;
    std::vector<std::wstring> redo;
    // -2 keeps the skip below from firing on the first typing, since offsets are never negative.
    int nLastTyped = -2;

    for (int step = 0; step < 120; ++step) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
      const int nLength = static_cast<int>(model.text.size());
      // Offsets run from 0 to the length inclusive, so selections and the caret may sit at the
      // text end.
      std::uniform_int_distribution<int> offset(0, nLength);
      const int nAction = std::uniform_int_distribution<int>(0, 9)(rng);
      // Actions 0 to 2 indent, 3 and 4 unindent, 5 and 6 type, 7 and 8 undo, 9 redoes.
      if (nAction < 5) {
        const bool bIndent = nAction < 3;
        const int nAnchor = offset(rng);
        const int nEnd = offset(rng);
        m_pEdit->SetSelection(nAnchor, nEnd, FALSE, FALSE);
        // The model decides first; both the query and the command must agree with it.
        const bool bCan = model.CanIndent(bIndent, nAnchor, nEnd);
        ASSERT_EQ(m_pEdit->CanIndentSelection(bIndent), bCan);
        const std::wstring before = model.text;
        ASSERT_EQ(m_pEdit->IndentSelection(bIndent), bCan);
        // Only a step that happened becomes an undo step and empties the redo list; a refused one
        // leaves the history alone.
        if (bCan) {
          model.Indent(bIndent, nAnchor, nEnd, bKeepTabs);
          undo.push_back(before);
          redo.clear();
        }
        nLastTyped = -2;
      } else if (nAction < 7) {
        // Typing right after the previous character would join its undo step.
        int nAt = offset(rng);
        if (nAt == nLastTyped + 1) continue;
        // Dropping the selection makes the typed character an insertion at nAt, not a replacement.
        m_pEdit->RemoveSelection(FALSE, TRUE, FALSE);
        m_pEdit->SetCaret(nAt, TRUE, FALSE);
        const wchar_t ch = (rng() & 1) != 0 ? L'x' : L' ';
        const wchar_t typed[] = {ch, 0};
        undo.push_back(model.text);
        redo.clear();
        hl::Type(typed);
        model.text.insert(static_cast<size_t>(nAt), 1, ch);
        nLastTyped = nAt;
      } else if (nAction < 9) {
        // Undo must succeed exactly when the model has a step to take back; the current text then
        // becomes a redo step.
        ASSERT_EQ(m_pEdit->Undo(), !undo.empty());
        if (!undo.empty()) {
          redo.push_back(model.text);
          model.text = undo.back();
          undo.pop_back();
        }
        nLastTyped = -2;
      } else {
        ASSERT_EQ(m_pEdit->Redo(), !redo.empty());
        if (!redo.empty()) {
          undo.push_back(model.text);
          model.text = redo.back();
          redo.pop_back();
        }
        nLastTyped = -2;
      }
      // After every step, taken or refused, the control's whole text must equal the model's.
      ASSERT_EQ(std::wstring(m_pEdit->GetText().GetString()), model.text);
      ASSERT_EDIT_INVARIANTS(*m_pEdit);
    }
  }
}

}  // namespace

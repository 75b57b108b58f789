/*
 * Keeps a count of rows for each column width. Reset counts the whole text, and Tally walks a
 * range of whole rows across both pieces of the view, adding nDelta for each row, so Forget and
 * Count around an edit cancel out. Check rebuilds the counts and compares them.
 */
#include "editctrl/RowWidths.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

void RowWidths::Reset(const TextView& text, int nTabSize) {
  m_nTabSize = std::max(nTabSize, 1);
  m_counts.clear();
  Count(text, 0, text.GetLength());
}

void RowWidths::Tally(const TextView& text, int nRowStart, int nRowEnd, int nDelta) {
  auto add = [&](int nWidth) {
    const auto it = m_counts.try_emplace(nWidth, 0).first;
    it->second += nDelta;
    if (it->second == 0) m_counts.erase(it);
  };
  const TextView rows = text.Sub(nRowStart, nRowEnd - nRowStart);
  int nCol = 0;
  for (const std::wstring_view part : {rows.First(), rows.Second()}) {
    for (const wchar_t ch : part) {
      if (ch == L'\n') {
        add(nCol);
        nCol = 0;
      } else if (ch == L'\t') {
        // A tab moves to the next multiple of the tab size: with size 4, column 5 becomes 8 and
        // column 8 becomes 12.
        nCol = (nCol / m_nTabSize + 1) * m_nTabSize;
      } else {
        ++nCol;
      }
    }
  }
  // The last row has no line feed of its own and is counted here, so an empty range still counts
  // one row of width 0.
  add(nCol);
}

void RowWidths::Check(const TextView& text) const {
  RowWidths fresh;
  fresh.Reset(text, m_nTabSize);
  if (fresh.m_counts != m_counts)
    throw std::logic_error("row widths: " + std::to_string(m_counts.size()) + " widths counted, the text has " +
                           std::to_string(fresh.m_counts.size()) + ", the widest " + std::to_string(Longest()) +
                           " against " + std::to_string(fresh.Longest()));
}

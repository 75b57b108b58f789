// How many rows of the text are how wide, in columns (a tab going on to the
// next multiple of the tab size), so that the widest row is known after an
// edit by measuring only the rows the edit touched: the horizontal scroll
// range must reach the end of the longest row, and rows may be of any length.
//
// An edit tells it twice: Forget the rows it is about to change, then Count
// them as they are after it. A range given to either is whole rows: from a
// row's start to a row's end (a line feed, not counted, or the text's end).
#pragma once

#include <map>

#include "editctrl/TextView.h"

class RowWidths {
public:
  void Reset(const TextView& text, int nTabSize);
  void Forget(const TextView& text, int nRowStart, int nRowEnd) { Tally(text, nRowStart, nRowEnd, -1); }
  void Count(const TextView& text, int nRowStart, int nRowEnd) { Tally(text, nRowStart, nRowEnd, +1); }

  // Columns of the widest row; 0 for an empty text.
  int Longest() const { return m_counts.empty() ? 0 : m_counts.rbegin()->first; }

  // Throws std::logic_error when the counts are not those of text.
  void Check(const TextView& text) const;

private:
  void Tally(const TextView& text, int nRowStart, int nRowEnd, int nDelta);

  int m_nTabSize = 4;
  // Width -> number of rows that wide.
  std::map<int, int> m_counts;
};

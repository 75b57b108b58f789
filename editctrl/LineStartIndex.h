// Offsets of every line feed of the control's text, so that row lookups on a
// large text are a binary search instead of a scan from the start.
//
// The offsets lie in a gap array split in two at a step boundary: those before
// it are stored as they are, those after it still lack one pending shift (the
// step). An edit moves the boundary to its own place and adds its length to
// the step, so it shifts every later offset at once; only the offsets between
// the previous edit and this one are touched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editctrl/GapArray.h"
#include "editctrl/TextView.h"

class LineStartIndex {
public:
  void Reset(const TextView& text);

  // Keep the index in step with an edit that has already been applied to the text.
  void OnInsert(int pos, std::wstring_view inserted);
  void OnDelete(int pos, int count);
  void OnReplace(int pos, wchar_t oldCh, wchar_t newCh);

  // The text length the index describes. A text whose length differs was
  // changed behind the index's back and must be indexed again.
  int TextLength() const noexcept { return m_nTextLength; }
  // Changes whenever a line feed moves, appears or goes.
  unsigned Version() const noexcept { return m_nVersion; }

  int Count() const noexcept { return m_lf.Size(); }
  // Line feeds at offsets below nOffset.
  int CountBefore(int nOffset) const noexcept;
  // Offset of the nth line feed (0-based), or -1.
  int Nth(int n) const noexcept { return (n >= 0 && n < Count()) ? At(n) : -1; }
  // First line feed at or after nOffset, or -1.
  int NextAtOrAfter(int nOffset) const noexcept { return Nth(CountBefore(nOffset)); }
  // Last line feed below nOffset, or -1.
  int PrevBefore(int nOffset) const noexcept { return Nth(CountBefore(nOffset) - 1); }

  // Throws std::logic_error naming the first broken property: the step
  // boundary lies inside the array, the offsets rise strictly and lie inside
  // the text. Cheap enough to run after every edit on small texts.
  void Check() const;
  // As Check, and the offsets are those of the line feeds of text.
  void Check(const TextView& text) const;

  // Memory held, for measuring: the offsets plus the gap of their array.
  size_t AllocatedBytes() const noexcept {
    return (static_cast<size_t>(m_lf.Capacity()) + m_added.capacity()) * sizeof(int);
  }

private:
  int At(int n) const noexcept { return m_lf[n] + (n >= m_nStepAt ? m_nStep : 0); }
  // Brings the step boundary to index n, touching only the offsets between
  // the old boundary and n (or, when that is more, those after the boundary).
  void MoveStepTo(int n);
  // The first index in [nFirst, nLast) whose stored value is at least nStored.
  int LowerBound(int nFirst, int nLast, long long nStored) const noexcept;

  GapArray<int> m_lf;
  int m_nStepAt = 0;
  int m_nStep = 0;
  int m_nTextLength = 0;
  unsigned m_nVersion = 0;
  // The last answer of CountBefore: walks from row to row ask for the same
  // index or the next one, which is then checked instead of searched for.
  mutable int m_nHint = 0;
  // The offsets an insertion adds, gathered in one pass over its text; kept
  // to save an allocation per edit.
  std::vector<int> m_added;
};

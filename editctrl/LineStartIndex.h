// Offsets of every line feed of the control's text, so that row lookups on a
// large text are a binary search instead of a scan from the start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class LineStartIndex {
public:
  void Reset(std::wstring_view text);

  // Keep the index in step with an edit that has already been applied to the text.
  void OnInsert(int pos, std::wstring_view inserted);
  void OnDelete(int pos, int count);
  void OnReplace(int pos, wchar_t oldCh, wchar_t newCh);

  // The text length the index describes. A text whose length differs was
  // changed behind the index's back and must be indexed again.
  int TextLength() const noexcept { return m_nTextLength; }
  // Changes whenever a line feed moves, appears or goes.
  unsigned Version() const noexcept { return m_nVersion; }

  int Count() const noexcept { return static_cast<int>(m_lf.size()); }
  // Line feeds at offsets below nOffset.
  int CountBefore(int nOffset) const noexcept;
  // Offset of the nth line feed (0-based), or -1.
  int Nth(int n) const noexcept;
  // First line feed at or after nOffset, or -1.
  int NextAtOrAfter(int nOffset) const noexcept;
  // Last line feed below nOffset, or -1.
  int PrevBefore(int nOffset) const noexcept;

private:
  std::vector<int> m_lf;
  int m_nTextLength = 0;
  unsigned m_nVersion = 0;
};

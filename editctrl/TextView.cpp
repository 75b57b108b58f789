/*
 * These are the reads that must cross the boundary between the view's two pieces. Sub cuts a range
 * into at most two pieces, which Mid and CopyTo copy out. Find and MatchAt search each piece on
 * its own, and then check separately for matches that straddle the gap.
 */
#include "editctrl/TextView.h"

#include "platform/base/LargePages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

void TextView::UsedAfterLayoutChange() noexcept {
  // Reading on would hand out characters from where the text used to lie:
  // stop where the fault is, not where the garbled text turns up.
  std::fputs("TextView: a view of a text was used after the text changed or moved its gap\n", stderr);
  std::abort();
}

TextView TextView::Sub(int nFirst, int nCount) const noexcept {
  const int nLength = GetLength();
  nFirst = std::clamp(nFirst, 0, nLength);
  // The start is clamped first and the count after it, so a negative count or a start past the end
  // gives an empty view.
  nCount = std::clamp(nCount, 0, nLength - nFirst);
  const size_t n1 = m_first.size();
  const size_t first = static_cast<size_t>(nFirst);
  const size_t end = first + static_cast<size_t>(nCount);
  // A range lying wholly in one piece becomes a one-piece view; only a range that crosses the gap
  // keeps both pieces.
  if (end <= n1) return Part(m_first.substr(first, end - first), {});
  if (first >= n1) return Part(m_second.substr(first - n1, end - first), {});
  return Part(m_first.substr(first), m_second.substr(0, end - n1));
}

CString TextView::Mid(int nFirst, int nCount) const {
  if (nFirst > GetLength()) return CString();
  const TextView part = Sub(nFirst, nCount);
  std::wstring s;
  s.reserve(static_cast<size_t>(part.GetLength()));
  tsr::AdviseLargePages(s.data(), s.capacity() * sizeof(wchar_t));
  part.AppendTo(s);
  return CString(std::move(s));
}

int TextView::CopyTo(int nFirst, int nCount, wchar_t* pOut) const noexcept {
  const TextView part = Sub(nFirst, nCount);
  const size_t n = part.m_first.copy(pOut, part.m_first.size());
  return static_cast<int>(n + part.m_second.copy(pOut + n, part.m_second.size()));
}

int TextView::Find(wchar_t ch, int nStart) const noexcept {
  if (nStart < 0 || nStart >= GetLength()) return -1;
  const size_t n1 = m_first.size();
  const size_t start = static_cast<size_t>(nStart);
  if (start < n1) {
    const size_t f = m_first.find(ch, start);
    if (f != std::wstring_view::npos) return static_cast<int>(f);
  }
  // When start lies in the first piece, the second piece is searched from its beginning. With a
  // first piece of 10, start 12 searches the second piece from 2.
  const size_t f = m_second.find(ch, start > n1 ? start - n1 : 0);
  return f == std::wstring_view::npos ? -1 : static_cast<int>(n1 + f);
}

int TextView::Find(std::wstring_view sub, int nStart) const noexcept {
  if (nStart < 0 || nStart > GetLength()) return -1;
  if (sub.empty()) return nStart;
  const size_t n1 = m_first.size();
  const size_t m = sub.size();
  const size_t start = static_cast<size_t>(nStart);
  if (start < n1) {
    const size_t f = m_first.find(sub, start);
    if (f != std::wstring_view::npos) return static_cast<int>(f);
    // Occurrences that begin in the first piece and end in the second.
    for (size_t p = std::max(start, n1 >= m ? n1 - m + 1 : 0); p < n1; ++p)
      if (MatchAt(static_cast<int>(p), sub)) return static_cast<int>(p);
  }
  const size_t f = m_second.find(sub, start > n1 ? start - n1 : 0);
  return f == std::wstring_view::npos ? -1 : static_cast<int>(n1 + f);
}

bool TextView::MatchAt(int nPos, std::wstring_view s) const noexcept {
  if (nPos < 0 || static_cast<size_t>(nPos) + s.size() > static_cast<size_t>(GetLength())) return false;
  const size_t n1 = m_first.size();
  const size_t pos = static_cast<size_t>(nPos);
  // Take a first piece of 10, nPos 8 and s of 5. Then 2 characters are compared in the first piece
  // and 3 from offset 0 of the second.
  const size_t nInFirst = pos < n1 ? std::min(s.size(), n1 - pos) : 0;
  if (nInFirst > 0 && m_first.compare(pos, nInFirst, s.substr(0, nInFirst)) != 0) return false;
  const size_t nRest = s.size() - nInFirst;
  return nRest == 0 || m_second.compare(pos + nInFirst - n1, nRest, s.substr(nInFirst)) == 0;
}

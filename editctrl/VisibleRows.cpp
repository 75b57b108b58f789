#include "editctrl/VisibleRows.h"

#include <algorithm>
#include <stdexcept>
#include <string>

void VisibleRows::Clear() {
  m_spans.clear();
  m_nHidden = 0;
}

void VisibleRows::Add(int nStart, int nEnd, CTsrOutlineNode* pBlock) {
  m_spans.push_back({nStart, nEnd, pBlock, m_nHidden});
  m_nHidden += LineFeedsIn(nStart, nEnd);
}

void VisibleRows::ShiftOnInsert(int nPos, int nCount) {
  const int nLineFeeds = m_lines.CountBefore(nPos + nCount) - m_lines.CountBefore(nPos);
  auto it = std::partition_point(m_spans.begin(), m_spans.end(), [&](const Span& span) { return span.nEnd < nPos; });
  int nHiddenAdded = 0;
  for (; it != m_spans.end(); ++it) {
    it->nHiddenBefore += nHiddenAdded;
    if (it->nStart >= nPos) {
      it->nStart += nCount;
      it->nEnd += nCount;
    } else {
      it->nEnd += nCount;
      nHiddenAdded = nLineFeeds;
    }
  }
  m_nHidden += nHiddenAdded;
}

bool VisibleRows::ShiftOnDelete(int nFrom, int nTo) {
  auto it = std::partition_point(m_spans.begin(), m_spans.end(), [&](const Span& span) { return span.nEnd < nFrom; });
  if (it != m_spans.end() && it->nStart <= nTo) return false;
  for (; it != m_spans.end(); ++it) {
    it->nStart -= nTo - nFrom;
    it->nEnd -= nTo - nFrom;
  }
  return true;
}

void VisibleRows::ReplaceMeeting(int nFrom, int nTo, const std::vector<Span>& fresh) {
  auto first =
      std::partition_point(m_spans.begin(), m_spans.end(), [&](const Span& span) { return span.nEnd < nFrom; });
  auto last = std::partition_point(first, m_spans.end(), [&](const Span& span) { return span.nStart <= nTo; });
  const int nHiddenBefore = first == m_spans.end() ? m_nHidden : first->nHiddenBefore;
  int nOldHidden = 0;
  for (auto it = first; it != last; ++it) nOldHidden += LineFeedsIn(it->nStart, it->nEnd);
  auto it = m_spans.insert(m_spans.erase(first, last), fresh.begin(), fresh.end());
  int nHidden = nHiddenBefore;
  for (size_t i = 0; i < fresh.size(); ++i, ++it) {
    it->nHiddenBefore = nHidden;
    nHidden += LineFeedsIn(it->nStart, it->nEnd);
  }
  // The spans behind keep their line feeds; only those hidden before them change.
  const int nDelta = nHidden - nHiddenBefore - nOldHidden;
  if (nDelta != 0)
    for (; it != m_spans.end(); ++it) it->nHiddenBefore += nDelta;
  m_nHidden += nDelta;
}

const VisibleRows::Span* VisibleRows::SpanAt(int nOffset) const noexcept {
  // The last span starting at or before nOffset; those before it end before it starts.
  auto it = std::upper_bound(m_spans.begin(), m_spans.end(), nOffset,
                             [](int nPos, const Span& span) { return nPos < span.nStart; });
  if (it == m_spans.begin() || (it - 1)->nEnd < nOffset) return nullptr;
  return &*(it - 1);
}

const VisibleRows::Span* VisibleRows::FirstSpanFrom(int nOffset) const noexcept {
  // Spans do not overlap, so their ends rise with their starts.
  auto it = std::partition_point(m_spans.begin(), m_spans.end(), [&](const Span& span) { return span.nEnd < nOffset; });
  return it == m_spans.end() ? nullptr : &*it;
}

int VisibleRows::HiddenBefore(int nOffset) const noexcept {
  auto it = std::upper_bound(m_spans.begin(), m_spans.end(), nOffset - 1,
                             [](int nPos, const Span& span) { return nPos < span.nStart; });
  if (it == m_spans.begin()) return 0;
  const Span& span = *(it - 1);
  return span.nHiddenBefore + LineFeedsIn(span.nStart, std::min(span.nEnd, nOffset - 1));
}

int VisibleRows::NextVisibleLineFeed(int nOffset) const noexcept {
  int nLF = m_lines.NextAtOrAfter(nOffset);
  // Every line feed of a span is hidden: continue behind it, with the spans
  // behind it. A large block costs no more than a small one.
  for (const Span* pSpan = SpanAt(nLF); nLF >= 0 && pSpan != nullptr; pSpan = SpanAt(nLF))
    nLF = m_lines.NextAtOrAfter(pSpan->nEnd + 1);
  return nLF;
}

int VisibleRows::PrevVisibleLineFeed(int nOffset) const noexcept {
  int nLF = m_lines.PrevBefore(nOffset);
  for (const Span* pSpan = SpanAt(nLF); nLF >= 0 && pSpan != nullptr; pSpan = SpanAt(nLF))
    nLF = m_lines.PrevBefore(pSpan->nStart);
  return nLF;
}

int VisibleRows::NthAcrossSpans(int n) const noexcept {
  if (n < 0) return -1;
  // The visible line feeds before a span's start rise from span to span; the
  // nth one lies behind the last span with no more than n of them before it.
  auto visibleBefore = [&](const Span& span) { return m_lines.CountBefore(span.nStart) - span.nHiddenBefore; };
  auto it =
      std::partition_point(m_spans.begin(), m_spans.end(), [&](const Span& span) { return visibleBefore(span) <= n; });
  if (it == m_spans.begin()) return m_lines.Nth(n);
  const Span& span = *(it - 1);
  return m_lines.Nth(n + span.nHiddenBefore + LineFeedsIn(span.nStart, span.nEnd));
}

int VisibleRows::RowEnd(int nOffset) const noexcept {
  const int nLF = NextVisibleLineFeed(nOffset);
  return nLF < 0 ? m_lines.TextLength() : nLF;
}

int VisibleRows::RowIndex(int nOffset) const noexcept { return m_lines.CountBefore(nOffset) - HiddenBefore(nOffset); }

// Both moves count rows by the visible line feeds before them instead of
// stepping row by row: a page down near the end of a long text, or a jump to
// a bookmark far above, costs a few searches rather than one per row passed.
int VisibleRows::RowsDown(int& nRowStart, int nRows) const noexcept {
  if (nRows <= 0) return 0;
  const int nRow = RowIndex(nRowStart);
  const int nLastRow = m_lines.Count() - m_nHidden;
  const int nTarget = nRows >= nLastRow - nRow ? nLastRow : nRow + nRows;
  if (nTarget <= nRow) return 0;
  nRowStart = NthVisibleLineFeed(nTarget - 1) + 1;
  return nTarget - nRow;
}

int VisibleRows::RowsUp(int& nRowStart, int nRows) const noexcept {
  if (nRows <= 0 || nRowStart <= 0) return 0;
  int nPassed = 0;
  // From inside a row the first step ends at that row's own start.
  const int nStart = RowStart(nRowStart);
  if (nStart != nRowStart) {
    nRowStart = nStart;
    if (++nPassed == nRows || nStart == 0) return nPassed;
  }
  const int nRow = RowIndex(nRowStart);
  const int nTarget = nRows - nPassed >= nRow ? 0 : nRow - (nRows - nPassed);
  nRowStart = nTarget == 0 ? 0 : NthVisibleLineFeed(nTarget - 1) + 1;
  return nPassed + nRow - nTarget;
}

void VisibleRows::Check() const {
  auto fail = [](size_t i, const Span& span, const std::string& what) {
    throw std::logic_error("visible rows: span " + std::to_string(i) + " [" + std::to_string(span.nStart) + ", " +
                           std::to_string(span.nEnd) + "] " + what);
  };
  int nHidden = 0;
  for (size_t i = 0; i < m_spans.size(); ++i) {
    const Span& span = m_spans[i];
    if (span.nStart < 0 || span.nEnd < span.nStart || span.nEnd >= m_lines.TextLength())
      fail(i, span, "does not lie inside the text of " + std::to_string(m_lines.TextLength()) + " characters");
    if (i > 0 && span.nStart <= m_spans[i - 1].nEnd)
      fail(i, span, "does not start after the span before it, which ends at " + std::to_string(m_spans[i - 1].nEnd));
    if (span.nHiddenBefore != nHidden)
      fail(i, span,
           "counts " + std::to_string(span.nHiddenBefore) + " hidden line feeds before it instead of " +
               std::to_string(nHidden));
    nHidden += LineFeedsIn(span.nStart, span.nEnd);
  }
  if (nHidden != m_nHidden)
    throw std::logic_error("visible rows: the spans hide " + std::to_string(nHidden) + " line feeds, the count says " +
                           std::to_string(m_nHidden));
}

#include "editctrl/LineStartIndex.h"

#include <algorithm>

void LineStartIndex::Reset(std::wstring_view text) {
  m_lf.clear();
  for (size_t p = text.find(L'\n'); p != std::wstring_view::npos; p = text.find(L'\n', p + 1))
    m_lf.push_back(static_cast<int>(p));
  m_nTextLength = static_cast<int>(text.size());
  ++m_nVersion;
}

void LineStartIndex::OnInsert(int pos, std::wstring_view inserted) {
  const int len = static_cast<int>(inserted.size());
  if (len == 0) return;
  auto first = std::lower_bound(m_lf.begin(), m_lf.end(), pos);
  for (auto it = first; it != m_lf.end(); ++it) *it += len;
  std::vector<int> added;
  for (size_t p = inserted.find(L'\n'); p != std::wstring_view::npos; p = inserted.find(L'\n', p + 1))
    added.push_back(pos + static_cast<int>(p));
  m_lf.insert(first, added.begin(), added.end());
  m_nTextLength += len;
  ++m_nVersion;
}

void LineStartIndex::OnDelete(int pos, int count) {
  if (count <= 0) return;
  auto first = std::lower_bound(m_lf.begin(), m_lf.end(), pos);
  auto last = std::lower_bound(first, m_lf.end(), pos + count);
  for (auto it = last; it != m_lf.end(); ++it) *it -= count;
  m_lf.erase(first, last);
  m_nTextLength -= count;
  ++m_nVersion;
}

void LineStartIndex::OnReplace(int pos, wchar_t oldCh, wchar_t newCh) {
  if ((oldCh == L'\n') == (newCh == L'\n')) return;
  auto it = std::lower_bound(m_lf.begin(), m_lf.end(), pos);
  if (newCh == L'\n') m_lf.insert(it, pos);
  else if (it != m_lf.end() && *it == pos) m_lf.erase(it);
  ++m_nVersion;
}

int LineStartIndex::CountBefore(int nOffset) const noexcept {
  return static_cast<int>(std::lower_bound(m_lf.begin(), m_lf.end(), nOffset) - m_lf.begin());
}

int LineStartIndex::Nth(int n) const noexcept { return (n >= 0 && n < Count()) ? m_lf[static_cast<size_t>(n)] : -1; }

int LineStartIndex::NextAtOrAfter(int nOffset) const noexcept {
  auto it = std::lower_bound(m_lf.begin(), m_lf.end(), nOffset);
  return it == m_lf.end() ? -1 : *it;
}

int LineStartIndex::PrevBefore(int nOffset) const noexcept {
  auto it = std::lower_bound(m_lf.begin(), m_lf.end(), nOffset);
  return it == m_lf.begin() ? -1 : *(it - 1);
}

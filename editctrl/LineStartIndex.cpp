#include "editctrl/LineStartIndex.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr size_t kKeptAdded = 1 << 16;

int CountLineFeeds(std::wstring_view s) { return static_cast<int>(std::count(s.begin(), s.end(), L'\n')); }

// Writes nBase + the offset of every line feed of s from p on; returns the end.
int* WriteLineFeeds(std::wstring_view s, int nBase, int* p) {
  for (size_t i = s.find(L'\n'); i != std::wstring_view::npos; i = s.find(L'\n', i + 1))
    *p++ = nBase + static_cast<int>(i);
  return p;
}

}  // namespace

void LineStartIndex::Reset(const TextView& text) {
  const int n = CountLineFeeds(text.First()) + CountLineFeeds(text.Second());
  m_lf.AssignFilled(n, [&](int* p) {
    p = WriteLineFeeds(text.First(), 0, p);
    WriteLineFeeds(text.Second(), static_cast<int>(text.First().size()), p);
  });
  m_nStepAt = 0;
  m_nStep = 0;
  m_nTextLength = text.GetLength();
  ++m_nVersion;
}

void LineStartIndex::MoveStepTo(int n) {
  if (m_nStep != 0 && n != m_nStepAt) {
    const int nCount = Count();
    auto add = [](int nDelta) {
      return [nDelta](int* p, int k) {
        for (int i = 0; i < k; ++i) p[i] += nDelta;
      };
    };
    if (n > m_nStepAt) {
      m_lf.ForEachPiece(m_nStepAt, n - m_nStepAt, add(m_nStep));
    } else if (m_nStepAt - n <= nCount - m_nStepAt) {
      // The offsets between n and the boundary give the step back.
      m_lf.ForEachPiece(n, m_nStepAt - n, add(-m_nStep));
    } else {
      // Fewer offsets lie behind the boundary than between it and n: settle
      // the step on them, and the boundary may go anywhere.
      m_lf.ForEachPiece(m_nStepAt, nCount - m_nStepAt, add(m_nStep));
      m_nStep = 0;
    }
  }
  m_nStepAt = n;
}

void LineStartIndex::OnInsert(int pos, std::wstring_view inserted) {
  const int len = static_cast<int>(inserted.size());
  if (len == 0) return;
  const int k = CountBefore(pos);
  MoveStepTo(k);
  m_nStep += len;
  // The new line feeds go in before the boundary, with their offsets as they are.
  m_added.clear();
  for (size_t i = inserted.find(L'\n'); i != std::wstring_view::npos; i = inserted.find(L'\n', i + 1))
    m_added.push_back(pos + static_cast<int>(i));
  const int nAdded = static_cast<int>(m_added.size());
  m_lf.Insert(k, m_added.data(), nAdded);
  m_nStepAt = k + nAdded;
  // What a large insertion gathered is not kept for the next one.
  if (m_added.capacity() > kKeptAdded) std::vector<int>().swap(m_added);
  m_nTextLength += len;
  ++m_nVersion;
}

void LineStartIndex::OnDelete(int pos, int count) {
  if (count <= 0) return;
  const int k1 = CountBefore(pos);
  const int k2 = CountBefore(pos + count);
  MoveStepTo(k1);
  m_lf.Erase(k1, k2 - k1);
  m_nStep -= count;
  m_nTextLength -= count;
  ++m_nVersion;
}

void LineStartIndex::OnReplace(int pos, wchar_t oldCh, wchar_t newCh) {
  if ((oldCh == L'\n') == (newCh == L'\n')) return;
  const int k = CountBefore(pos);
  if (newCh == L'\n') {
    // Before the boundary an offset is stored as it is, behind it without the step.
    const int nStored = k < m_nStepAt ? pos : pos - m_nStep;
    m_lf.Insert(k, &nStored, 1);
    if (k < m_nStepAt) ++m_nStepAt;
  } else if (k < Count() && At(k) == pos) {
    m_lf.Erase(k, 1);
    if (k < m_nStepAt) --m_nStepAt;
  }
  ++m_nVersion;
}

int LineStartIndex::CountBefore(int nOffset) const noexcept {
  const int n = Count();
  auto isAnswer = [&](int k) { return (k == 0 || At(k - 1) < nOffset) && (k == n || At(k) >= nOffset); };
  if (m_nHint <= n && isAnswer(m_nHint)) return m_nHint;
  if (m_nHint < n && isAnswer(m_nHint + 1)) return ++m_nHint;
  // Offsets before the boundary are stored as they are, those after it without the step.
  if (m_nStepAt > 0 && m_lf[m_nStepAt - 1] >= nOffset) m_nHint = LowerBound(0, m_nStepAt, nOffset);
  else m_nHint = LowerBound(m_nStepAt, n, static_cast<long long>(nOffset) - m_nStep);
  return m_nHint;
}

int LineStartIndex::LowerBound(int nFirst, int nLast, long long nStored) const noexcept {
  const auto [first, second] = m_lf.Pieces(nFirst, nLast - nFirst);
  auto below = [nStored](int nValue) { return nValue < nStored; };
  if (!first.empty() && !below(first.back()))
    return nFirst + static_cast<int>(std::partition_point(first.begin(), first.end(), below) - first.begin());
  return nFirst + static_cast<int>(first.size()) +
         static_cast<int>(std::partition_point(second.begin(), second.end(), below) - second.begin());
}

void LineStartIndex::Check() const {
  auto fail = [](const std::string& what) { throw std::logic_error("line index: " + what); };
  if (m_nStepAt < 0 || m_nStepAt > Count())
    fail("the step boundary " + std::to_string(m_nStepAt) + " lies outside the " + std::to_string(Count()) +
         " offsets");
  int nPrev = -1;
  for (int i = 0; i < Count(); ++i) {
    const int nOffset = At(i);
    if (nOffset <= nPrev)
      fail("offset " + std::to_string(i) + " (" + std::to_string(nOffset) +
           ") does not rise above the one before it (" + std::to_string(nPrev) + ")");
    if (nOffset >= m_nTextLength)
      fail("offset " + std::to_string(i) + " (" + std::to_string(nOffset) + ") lies past the text of " +
           std::to_string(m_nTextLength) + " characters");
    nPrev = nOffset;
  }
}

void LineStartIndex::Check(const TextView& text) const {
  Check();
  if (text.GetLength() != m_nTextLength)
    throw std::logic_error("line index: it describes a text of " + std::to_string(m_nTextLength) +
                           " characters, the text has " + std::to_string(text.GetLength()));
  int n = 0;
  for (int i = text.Find(L'\n'); i >= 0; i = text.Find(L'\n', i + 1), ++n) {
    if (n >= Count() || At(n) != i)
      throw std::logic_error("line index: line feed " + std::to_string(n) + " of the text lies at " +
                             std::to_string(i) + ", the index says " + (n < Count() ? std::to_string(At(n)) : "none"));
  }
  if (n != Count())
    throw std::logic_error("line index: it holds " + std::to_string(Count()) + " line feeds, the text " +
                           std::to_string(n));
}

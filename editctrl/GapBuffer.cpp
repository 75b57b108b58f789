/*
 * Carries out the gap buffer's edits and views on its GapArray of characters, cutting every offset
 * to the text first. Each change advances the revision, and each change that can move characters,
 * or a Contiguous call, also advances the layout counter that ends outstanding views.
 */
#include "editctrl/GapBuffer.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

namespace {
std::wstring_view AsView(std::span<const wchar_t> piece) { return {piece.data(), piece.size()}; }
}  // namespace

TextView GapBuffer::View(int nFirst, int nCount) const noexcept {
  const int nLength = GetLength();
  nFirst = std::clamp(nFirst, 0, nLength);
  // With a text of 10 characters, View(8, 5) becomes the range starting at 8 with 2 characters.
  nCount = std::clamp(nCount, 0, nLength - nFirst);
  const auto [first, second] = m_chars.Pieces(nFirst, nCount);
  return TextView(AsView(first), AsView(second), &m_nLayout);
}

std::wstring_view GapBuffer::Contiguous(int nFirst, int nCount) {
  const int nLength = GetLength();
  nFirst = std::clamp(nFirst, 0, nLength);
  nCount = std::clamp(nCount, 0, nLength - nFirst);
  ++m_nLayout;
  return {m_chars.Contiguous(nFirst, nCount), static_cast<size_t>(nCount)};
}

void GapBuffer::Insert(int nPos, std::wstring_view text) {
  // Checked before anything moves, so the new length always fits an int.
  if (text.size() > static_cast<size_t>(INT_MAX - GetLength())) throw std::length_error("text too long");
  // Characters of this text, taken from a view of it, are copied before the gap moves under them.
  if (m_chars.Holds(text.data())) {
    const std::wstring copy(text);
    Insert(nPos, copy);
    return;
  }
  // A negative position inserts at the start, one past the end appends.
  nPos = std::clamp(nPos, 0, GetLength());
  ++m_nRevision;
  ++m_nLayout;
  m_chars.Insert(nPos, text.data(), static_cast<int>(text.size()));
}

void GapBuffer::Delete(int nPos, int nCount) {
  nPos = std::clamp(nPos, 0, GetLength());
  nCount = std::clamp(nCount, 0, GetLength() - nPos);
  ++m_nRevision;
  ++m_nLayout;
  m_chars.Erase(nPos, nCount);
}

void GapBuffer::SetAt(int nPos, wchar_t ch) {
  if (nPos < 0 || nPos >= GetLength()) return;
  // The characters stay where they are, so the layout and every view stay valid.
  ++m_nRevision;
  m_chars[nPos] = ch;
}

void GapBuffer::Assign(std::wstring_view text) {
  if (text.size() > static_cast<size_t>(INT_MAX)) throw std::length_error("text too long");
  // AssignFilled may free or overwrite the allocation the source lies in, so a view of this buffer
  // is copied first.
  if (m_chars.Holds(text.data())) {
    const std::wstring copy(text);
    Assign(copy);
    return;
  }
  ++m_nRevision;
  ++m_nLayout;
  m_chars.AssignFilled(static_cast<int>(text.size()), [&](wchar_t* p) { text.copy(p, text.size()); });
}

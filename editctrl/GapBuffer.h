// The text of the edit control: wide characters around a movable gap, with the
// read operations of CString. Typing moves only the characters between the
// previous edit and this one, however long the text; readers take a view of
// the two pieces, or ask for a range in one piece, which moves the gap out of
// that range only.
#pragma once

#include <string_view>

#include "editctrl/GapArray.h"
#include "editctrl/TextView.h"
#include "platform/base/CString.h"

class GapBuffer {
public:
  GapBuffer() = default;
  explicit GapBuffer(std::wstring_view text) { Assign(text); }

  int GetLength() const noexcept { return m_chars.Size(); }
  bool IsEmpty() const noexcept { return m_chars.IsEmpty(); }
  // Reading past either end gives 0, as CString does.
  wchar_t GetAt(int i) const noexcept { return i >= 0 && i < GetLength() ? m_chars[i] : L'\0'; }
  wchar_t operator[](int i) const noexcept { return GetAt(i); }

  // The whole text, or a range of it cut to the text, without copying. A
  // view ends with the next insertion, deletion, assignment or Contiguous.
  TextView View() const noexcept { return View(0, GetLength()); }
  TextView View(int nFirst, int nCount) const noexcept;
  CString Mid(int nFirst) const { return View().Mid(nFirst); }
  CString Mid(int nFirst, int nCount) const { return View().Mid(nFirst, nCount); }
  int Find(wchar_t ch, int nStart = 0) const noexcept { return View().Find(ch, nStart); }
  int Find(const wchar_t* pszSub, int nStart = 0) const noexcept { return View().Find(pszSub, nStart); }
  int CopyTo(int nFirst, int nCount, wchar_t* pOut) const noexcept { return View().CopyTo(nFirst, nCount, pOut); }
  // The whole text as one string, for callers that keep it.
  CString ToString() const { return View().Mid(0); }

  // The range [nFirst, nFirst + nCount), cut to the text, in one piece. Valid
  // until the next call that moves the gap or changes the text. It ends every
  // view of the text, even when the range already lay in one piece, so that
  // a reader that keeps a view across it fails whatever the text.
  std::wstring_view Contiguous(int nFirst, int nCount);

  // Offsets are cut to the text.
  void Insert(int nPos, std::wstring_view text);
  void Delete(int nPos, int nCount);
  void SetAt(int nPos, wchar_t ch);
  void Assign(std::wstring_view text);

  // Changes with every change of the text, so that what a reader worked out
  // from it can be kept until the text changes.
  unsigned Revision() const noexcept { return m_nRevision; }

  // Memory held, for measuring: characters plus the gap.
  size_t AllocatedBytes() const noexcept { return static_cast<size_t>(m_chars.Capacity()) * sizeof(wchar_t); }
  int GapStart() const noexcept { return m_chars.GapStart(); }
  int GapLength() const noexcept { return m_chars.GapLength(); }

private:
  GapArray<wchar_t> m_chars;
  unsigned m_nRevision = 0;
  // Changes whenever the characters may have moved, which ends the views of
  // them: with every insertion, deletion and assignment, and every Contiguous.
  unsigned m_nLayout = 0;
};

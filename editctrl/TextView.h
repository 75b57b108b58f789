// Read access to text held in up to two pieces (the control's text on either
// side of its gap, or one contiguous string) with the read operations of
// CString, so that readers of the control's text never need it in one piece.
// A view owns nothing: any change of the text it looks at ends it.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/CString.h"

class TextView {
public:
  TextView() = default;
  // An empty first piece takes the second one's place, so that a text in one
  // piece always has it first.
  TextView(std::wstring_view first, std::wstring_view second) noexcept
      : m_first(first.empty() ? second : first), m_second(first.empty() ? std::wstring_view() : second) {}
  TextView(std::wstring_view text) noexcept : m_first(text) {}
  TextView(const std::wstring& text) noexcept : m_first(text) {}
  TextView(const CString& text) noexcept : m_first(text.view()) {}
  TextView(const wchar_t* psz) noexcept : m_first(psz != nullptr ? std::wstring_view(psz) : std::wstring_view()) {}

  int GetLength() const noexcept { return static_cast<int>(m_first.size() + m_second.size()); }
  bool IsEmpty() const noexcept { return m_first.empty(); }

  // Reading past either end gives 0, as CString does.
  wchar_t GetAt(int i) const noexcept {
    const size_t u = static_cast<size_t>(i);
    if (u < m_first.size()) return m_first[u];
    const size_t v = u - m_first.size();
    return v < m_second.size() ? m_second[v] : L'\0';
  }
  wchar_t operator[](int i) const noexcept { return GetAt(i); }

  CString Mid(int nFirst) const { return Mid(nFirst, GetLength()); }
  CString Mid(int nFirst, int nCount) const;
  // -1 when not found or when nStart lies outside the text, as CString.
  int Find(wchar_t ch, int nStart = 0) const noexcept;
  int Find(std::wstring_view sub, int nStart = 0) const noexcept;
  int Find(const wchar_t* pszSub, int nStart = 0) const noexcept {
    return pszSub != nullptr ? Find(std::wstring_view(pszSub), nStart) : -1;
  }
  // The characters at nPos are s (FALSE when s runs past the end).
  bool MatchAt(int nPos, std::wstring_view s) const noexcept;
  friend bool operator==(const TextView& a, std::wstring_view b) noexcept {
    return a.GetLength() == static_cast<int>(b.size()) && a.MatchAt(0, b);
  }

  // The characters [nFirst, nFirst + nCount), cut to the text.
  TextView Sub(int nFirst, int nCount) const noexcept;
  // Copies the characters [nFirst, nFirst + nCount), cut to the text; returns
  // how many were copied.
  int CopyTo(int nFirst, int nCount, wchar_t* pOut) const noexcept;
  void AppendTo(std::wstring& out) const {
    out.append(m_first);
    out.append(m_second);
  }

  // The two pieces in order, for a reader that walks the text without copying
  // it; the second is empty when the text is one piece.
  std::wstring_view First() const noexcept { return m_first; }
  std::wstring_view Second() const noexcept { return m_second; }

private:
  std::wstring_view m_first;
  std::wstring_view m_second;
};

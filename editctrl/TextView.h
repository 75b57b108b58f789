// Read access to text held in up to two pieces (the control's text on either
// side of its gap, or one contiguous string) with the read operations of
// CString, so that readers of the control's text never need it in one piece.
// A view owns nothing: any change of the text it looks at ends it. In the
// checked build a view of a buffer stops the program when it is used after
// the buffer changed its layout, rather than reading characters that have
// moved.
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
  // The pieces of a buffer whose count *pLayout changes with every change of
  // its layout; the view is good while the count stays as it was.
  TextView(std::wstring_view first, std::wstring_view second, [[maybe_unused]] const unsigned* pLayout) noexcept
      : TextView(first, second) {
#ifdef TSR_CHECK_STRUCTURES
    m_pLayout = pLayout;
    m_nLayout = *pLayout;
#endif
  }
  TextView(std::wstring_view text) noexcept : m_first(text) {}
  TextView(const std::wstring& text) noexcept : m_first(text) {}
  TextView(const CString& text) noexcept : m_first(text.view()) {}
  TextView(const wchar_t* psz) noexcept : m_first(psz != nullptr ? std::wstring_view(psz) : std::wstring_view()) {}

  int GetLength() const noexcept {
    CheckLayout();
    return static_cast<int>(m_first.size() + m_second.size());
  }
  bool IsEmpty() const noexcept {
    CheckLayout();
    return m_first.empty();
  }

  // Reading past either end gives 0, as CString does.
  wchar_t GetAt(int i) const noexcept {
    CheckLayout();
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
    CheckLayout();
    out.append(m_first);
    out.append(m_second);
  }

  // The two pieces in order, for a reader that walks the text without copying
  // it; the second is empty when the text is one piece.
  std::wstring_view First() const noexcept {
    CheckLayout();
    return m_first;
  }
  std::wstring_view Second() const noexcept {
    CheckLayout();
    return m_second;
  }

private:
  // A part of this view, checked as this view is.
  TextView Part(std::wstring_view first, std::wstring_view second) const noexcept {
    TextView part(first, second);
#ifdef TSR_CHECK_STRUCTURES
    part.m_pLayout = m_pLayout;
    part.m_nLayout = m_nLayout;
#endif
    return part;
  }

  void CheckLayout() const noexcept {
#ifdef TSR_CHECK_STRUCTURES
    if (m_pLayout != nullptr && *m_pLayout != m_nLayout) UsedAfterLayoutChange();
#endif
  }
  [[noreturn]] static void UsedAfterLayoutChange() noexcept;

  std::wstring_view m_first;
  std::wstring_view m_second;
#ifdef TSR_CHECK_STRUCTURES
  const unsigned* m_pLayout = nullptr;
  unsigned m_nLayout = 0;
#endif
};

// CString: the system's text type, a wide string of wchar_t (one code point per
// character) with the operations and out-of-range rules of the MFC string.
#pragma once

#include <string>
#include <string_view>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/base/Win32.h"

// Holds one std::wstring, m_str. Most members clamp or ignore out-of-range and null arguments
// instead of throwing. The implicit conversion to const wchar_t* lets a CString go wherever a C
// wide string is expected.
class CString {
public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  // A null pointer gives an empty string.
  CString(const wchar_t* psz) {
    if (psz) m_str = psz;
  }
  // Copies exactly nLength characters, embedded nulls included. A null pointer or a length of zero
  // or less gives an empty string.
  CString(const wchar_t* p, int nLength) {
    if (p && nLength > 0) m_str.assign(p, static_cast<size_t>(nLength));
  }
  // A repeat count of zero or less gives an empty string.
  CString(wchar_t ch, int nRepeat = 1) {
    if (nRepeat > 0) m_str.assign(static_cast<size_t>(nRepeat), ch);
  }
  // Narrow text in the program's sources is UTF-8.
  CString(const char* psz);
  CString(const char* p, int nLength);
  CString(const std::wstring& s) : m_str(s) {}
  CString(std::wstring&& s) noexcept : m_str(std::move(s)) {}
  explicit CString(std::wstring_view s) : m_str(s) {}

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  // Assigning null empties the string.
  CString& operator=(const wchar_t* psz) {
    if (psz) m_str = psz;
    else m_str.clear();
    return *this;
  }
  CString& operator=(wchar_t ch) {
    m_str.assign(1, ch);
    return *this;
  }
  // Narrow text is decoded as UTF-8 through the const char* constructor.
  CString& operator=(const char* psz) { return *this = CString(psz); }

  // Counted in wchar_t units and narrowed to int.
  int GetLength() const noexcept { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const noexcept { return m_str.empty(); }
  void Empty() noexcept { m_str.clear(); }

  // Reading past either end gives 0 rather than undefined behaviour.
  wchar_t GetAt(int i) const noexcept { return (i >= 0 && i < GetLength()) ? m_str[static_cast<size_t>(i)] : L'\0'; }
  // An out-of-range index is ignored without any change.
  void SetAt(int i, wchar_t ch) {
    if (i >= 0 && i < GetLength()) m_str[static_cast<size_t>(i)] = ch;
  }
  wchar_t operator[](int i) const noexcept { return GetAt(i); }
  wchar_t operator[](size_t i) const noexcept { return GetAt(static_cast<int>(i)); }

  // The pointer stays valid only until the string is next modified or destroyed.
  operator const wchar_t*() const noexcept { return m_str.c_str(); }
  const wchar_t* GetString() const noexcept { return m_str.c_str(); }
  const std::wstring& str() const noexcept { return m_str; }
  // Writes through this reference skip the clamping rules of the other members.
  std::wstring& str() noexcept { return m_str; }
  std::wstring_view view() const noexcept { return m_str; }

  // Buffer access for code that fills a string through a pointer.
  wchar_t* GetBuffer(int nMinBufLength = 0);
  wchar_t* GetBufferSetLength(int nLength);
  void ReleaseBuffer(int nNewLength = -1);
  // Reserves capacity only; the length does not change.
  void Preallocate(int nLength) {
    if (nLength > 0) m_str.reserve(static_cast<size_t>(nLength));
  }

  // Passes the full length as the count; Mid then clamps it to what remains after nFirst.
  CString Mid(int nFirst) const { return Mid(nFirst, GetLength()); }
  CString Mid(int nFirst, int nCount) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(const wchar_t* pszCharSet) const;
  CString SpanExcluding(const wchar_t* pszCharSet) const;

  int Find(wchar_t ch, int nStart = 0) const noexcept;
  int Find(const wchar_t* pszSub, int nStart = 0) const noexcept;
  int ReverseFind(wchar_t ch) const noexcept;
  int FindOneOf(const wchar_t* pszCharSet) const noexcept;

  int Insert(int nIndex, wchar_t ch);
  int Insert(int nIndex, const wchar_t* psz);
  int Delete(int nIndex, int nCount = 1);
  int Replace(wchar_t chOld, wchar_t chNew);
  int Replace(const wchar_t* pszOld, const wchar_t* pszNew);
  int Remove(wchar_t ch);

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  CString& Trim();
  CString& Trim(wchar_t ch);
  CString& Trim(const wchar_t* pszTargets);
  CString& TrimLeft();
  CString& TrimLeft(wchar_t ch);
  CString& TrimLeft(const wchar_t* pszTargets);
  CString& TrimRight();
  CString& TrimRight(wchar_t ch);
  CString& TrimRight(const wchar_t* pszTargets);
  // iStart is both input and output. It becomes -1 once no token is left.
  CString Tokenize(const wchar_t* pszTokens, int& iStart) const;

  // Both return negative, zero or positive, like wcscmp. Null is compared as an empty string.
  int Compare(const wchar_t* psz) const noexcept;
  int CompareNoCase(const wchar_t* psz) const noexcept;

  // printf-style formatting. "%s" and "%c" take wide arguments as in a Unicode
  // build of the framework ("%S" a narrow string); CString arguments may be passed
  // directly.
  template <class... Args>
  void Format(const wchar_t* pszFormat, Args&&... args) {
    // Clears first, so Format replaces the text, while AppendFormat adds to it. If the rendering
    // is given up as too long, Format leaves the string empty.
    m_str.clear();
    AppendFormatImpl(pszFormat, FormatArg(std::forward<Args>(args))...);
  }
  template <class... Args>
  void AppendFormat(const wchar_t* pszFormat, Args&&... args) {
    AppendFormatImpl(pszFormat, FormatArg(std::forward<Args>(args))...);
  }
  void FormatV(const wchar_t* pszFormat, va_list args);
  void AppendFormatV(const wchar_t* pszFormat, va_list args);

  // Returns FALSE and keeps the text when the id has no string.
  BOOL LoadString(UINT nID);

  // A null pointer, or a non-positive count in the second overload, appends nothing.
  void Append(const wchar_t* psz) {
    if (psz) m_str += psz;
  }
  void Append(const wchar_t* p, int n) {
    if (p && n > 0) m_str.append(p, static_cast<size_t>(n));
  }
  void AppendChar(wchar_t ch) { m_str.push_back(ch); }

  CString& operator+=(const CString& s) {
    m_str += s.m_str;
    return *this;
  }
  CString& operator+=(const wchar_t* psz) {
    if (psz) m_str += psz;
    return *this;
  }
  CString& operator+=(wchar_t ch) {
    m_str.push_back(ch);
    return *this;
  }
  CString& operator+=(const char* psz) { return *this += CString(psz); }

  // Each overload copies the left side and appends the right, leaving both operands unchanged.
  friend CString operator+(const CString& a, const CString& b) {
    CString r(a);
    r += b;
    return r;
  }
  friend CString operator+(const CString& a, const wchar_t* b) {
    CString r(a);
    r += b;
    return r;
  }
  friend CString operator+(const wchar_t* a, const CString& b) {
    CString r(a);
    r += b;
    return r;
  }
  friend CString operator+(const CString& a, wchar_t b) {
    CString r(a);
    r += b;
    return r;
  }
  friend CString operator+(wchar_t a, const CString& b) {
    CString r(a);
    r += b;
    return r;
  }

  // CString against CString compares the whole std::wstring, embedded nulls included. The wchar_t*
  // forms go through Compare, which stops at the first null.
  friend bool operator==(const CString& a, const CString& b) noexcept { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, const wchar_t* b) noexcept { return a.Compare(b) == 0; }
  friend bool operator==(const wchar_t* a, const CString& b) noexcept { return b.Compare(a) == 0; }
  friend bool operator!=(const CString& a, const CString& b) noexcept { return !(a == b); }
  friend bool operator!=(const CString& a, const wchar_t* b) noexcept { return !(a == b); }
  friend bool operator!=(const wchar_t* a, const CString& b) noexcept { return !(a == b); }
  // Ordering is by wchar_t value, not by locale.
  friend bool operator<(const CString& a, const CString& b) noexcept { return a.m_str < b.m_str; }
  friend bool operator>(const CString& a, const CString& b) noexcept { return b.m_str < a.m_str; }
  friend bool operator<=(const CString& a, const CString& b) noexcept { return !(b.m_str < a.m_str); }
  friend bool operator>=(const CString& a, const CString& b) noexcept { return !(a.m_str < b.m_str); }

  // UTF-8 form, for file names and narrow interfaces.
  std::string ToUtf8() const;
  // Invalid UTF-8 bytes become U+FFFD rather than failing.
  static CString FromUtf8(std::string_view s);

private:
  // C variadic arguments cannot carry class types, so CString and std::wstring are passed as their
  // C string pointers. Enums are passed as their underlying integer, and float is widened to
  // double.
  template <class T>
  static decltype(auto) FormatArg(T&& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, CString>) return v.GetString();
    else if constexpr (std::is_same_v<D, std::wstring>) return v.c_str();
    else if constexpr (std::is_enum_v<D>) return static_cast<std::underlying_type_t<D>>(v);
    else if constexpr (std::is_same_v<D, float>) return static_cast<double>(v);
    else return std::forward<T>(v);
  }
  // C-style variadic entry; it hands the arguments to AppendFormatV.
  void AppendFormatImpl(const wchar_t* pszFormat, ...);

  std::wstring m_str;
};

using CStringW = CString;

// Hashes the wrapped std::wstring, so strings that compare equal with == hash alike.
template <>
struct std::hash<CString> {
  size_t operator()(const CString& s) const noexcept { return std::hash<std::wstring>()(s.str()); }
};

// Case folding limited to the letters a to z, as the edit control and the
// outline parser need it.
inline wchar_t TsrAsciiLower(wchar_t c) noexcept { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; }
// Only a to z are shifted, by 32; every other character comes back unchanged, whatever the locale,
// unlike MakeUpper and MakeLower.
inline wchar_t TsrAsciiUpper(wchar_t c) noexcept { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }

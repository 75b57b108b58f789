/*
 * Implements the out-of-line CString members: searching, editing, trimming, tokenising, comparing
 * and printf-style formatting over the wrapped std::wstring, plus UTF-8 conversion through the tsr
 * code-page helpers and string-table lookup through tsr::FindStringResource. Index arguments are
 * clamped into range rather than rejected, and null pointer arguments are mostly treated as empty.
 * Formatting first rewrites the format with AdaptFormat, then renders into a buffer that grows
 * until the text fits. Format and FormatV clear the text first; AppendFormat keeps it.
 */
#include "platform/base/CString.h"

#include <cstdarg>
#include <cwctype>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Resources.h"

// A null pointer leaves the string empty. Other text is decoded as UTF-8, so invalid bytes become
// U+FFFD instead of failing.
CString::CString(const char* psz) {
  if (psz) m_str = tsr::Utf8ToWide(psz);
}

// Decodes exactly nLength bytes, zero bytes included. A null pointer or a length of zero or less
// gives an empty string.
CString::CString(const char* p, int nLength) {
  if (p && nLength > 0) m_str = tsr::Utf8ToWide(std::string_view(p, static_cast<size_t>(nLength)));
}

std::string CString::ToUtf8() const { return tsr::WideToUtf8(m_str); }
CString CString::FromUtf8(std::string_view s) { return CString(tsr::Utf8ToWide(s)); }

// Only grows: when nMinBufLength is not longer than the text, the length stays as it is. Growth
// pads with L'\0', so a caller that writes a shorter string must call ReleaseBuffer to bring the
// length back down.
wchar_t* CString::GetBuffer(int nMinBufLength) {
  if (nMinBufLength > GetLength()) m_str.resize(static_cast<size_t>(nMinBufLength));
  return m_str.data();
}

wchar_t* CString::GetBufferSetLength(int nLength) {
  m_str.resize(static_cast<size_t>(nLength < 0 ? 0 : nLength));
  return m_str.data();
}

// With -1, the new length is the position of the first L'\0'. A length longer than the current one
// is ignored. Example: GetBuffer(10) on "ab", write "xyz" and a terminator, and ReleaseBuffer()
// then leaves "xyz".
void CString::ReleaseBuffer(int nNewLength) {
  if (nNewLength < 0) nNewLength = static_cast<int>(std::wcslen(m_str.c_str()));
  if (nNewLength < GetLength()) m_str.resize(static_cast<size_t>(nNewLength));
}

// Out-of-range arguments are clamped the way the framework clamps them.
CString CString::Mid(int nFirst, int nCount) const {
  // Example on "hello": Mid(3, 10) clamps the count to 2 and gives "lo". Mid(7, 1) starts past the
  // end and gives an empty string, and so does Mid(5).
  if (nFirst < 0) nFirst = 0;
  if (nCount < 0) nCount = 0;
  const int len = GetLength();
  if (nFirst > len) return CString();
  if (nCount > len - nFirst) nCount = len - nFirst;
  return CString(m_str.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

// A count at or beyond the length returns a copy of the whole string; a negative count gives an
// empty one.
CString CString::Left(int nCount) const {
  if (nCount < 0) nCount = 0;
  if (nCount >= GetLength()) return *this;
  return CString(m_str.substr(0, static_cast<size_t>(nCount)));
}

// Example: on "hello", Right(2) starts at 5 - 2 = 3 and gives "lo".
CString CString::Right(int nCount) const {
  if (nCount < 0) nCount = 0;
  const int len = GetLength();
  if (nCount >= len) return *this;
  return CString(m_str.substr(static_cast<size_t>(len - nCount)));
}

// Returns the longest prefix made only of characters in pszCharSet. A null set gives an empty
// result, and a string made wholly of set characters comes back whole.
CString CString::SpanIncluding(const wchar_t* pszCharSet) const {
  if (!pszCharSet) return CString();
  const size_t n = m_str.find_first_not_of(pszCharSet);
  return n == std::wstring::npos ? *this : Left(static_cast<int>(n));
}

// Returns the text before the first character in pszCharSet. A null set, or no such character,
// returns the whole string.
CString CString::SpanExcluding(const wchar_t* pszCharSet) const {
  if (!pszCharSet) return *this;
  const size_t n = m_str.find_first_of(pszCharSet);
  return n == std::wstring::npos ? *this : Left(static_cast<int>(n));
}

// A start outside the text returns -1, as does a miss. A hit is an absolute index, not one
// relative to nStart.
int CString::Find(wchar_t ch, int nStart) const noexcept {
  if (nStart < 0 || nStart >= GetLength()) return -1;
  const size_t n = m_str.find(ch, static_cast<size_t>(nStart));
  return n == std::wstring::npos ? -1 : static_cast<int>(n);
}

// Unlike the character overload, nStart may equal the length; there only an empty pszSub can
// match.
int CString::Find(const wchar_t* pszSub, int nStart) const noexcept {
  if (!pszSub || nStart < 0 || nStart > GetLength()) return -1;
  const size_t n = m_str.find(pszSub, static_cast<size_t>(nStart));
  return n == std::wstring::npos ? -1 : static_cast<int>(n);
}

int CString::ReverseFind(wchar_t ch) const noexcept {
  const size_t n = m_str.rfind(ch);
  return n == std::wstring::npos ? -1 : static_cast<int>(n);
}

// An empty or null set finds nothing.
int CString::FindOneOf(const wchar_t* pszCharSet) const noexcept {
  if (!pszCharSet || !*pszCharSet) return -1;
  const size_t n = m_str.find_first_of(pszCharSet);
  return n == std::wstring::npos ? -1 : static_cast<int>(n);
}

// The index is clamped to 0..length, so an index past the end appends. The return is the new
// length, not the position.
int CString::Insert(int nIndex, wchar_t ch) {
  if (nIndex < 0) nIndex = 0;
  if (nIndex > GetLength()) nIndex = GetLength();
  m_str.insert(static_cast<size_t>(nIndex), 1, ch);
  return GetLength();
}

int CString::Insert(int nIndex, const wchar_t* psz) {
  if (nIndex < 0) nIndex = 0;
  if (nIndex > GetLength()) nIndex = GetLength();
  if (psz) m_str.insert(static_cast<size_t>(nIndex), psz);
  return GetLength();
}

// Example: on "hello", Delete(3, 9) clamps the count to 2, leaves "hel" and returns 3. An index at
// or past the end deletes nothing.
int CString::Delete(int nIndex, int nCount) {
  if (nIndex < 0) nIndex = 0;
  if (nCount < 0) nCount = 0;
  const int len = GetLength();
  if (nIndex >= len) return len;
  if (nCount > len - nIndex) nCount = len - nIndex;
  m_str.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
  return GetLength();
}

int CString::Replace(wchar_t chOld, wchar_t chNew) {
  int n = 0;
  for (auto& c : m_str)
    if (c == chOld) {
      c = chNew;
      ++n;
    }
  return n;
}

// Builds the result in a separate string, resuming the search just past each match, so matches
// never overlap and text added from pszNew is never searched again. Example: replacing "aa" with
// "b" in "aaa" gives "ba" and returns 1. The result is swapped in only when something matched. An
// empty or null pszOld replaces nothing; a null pszNew deletes the matches.
int CString::Replace(const wchar_t* pszOld, const wchar_t* pszNew) {
  if (!pszOld || !*pszOld) return 0;
  const std::wstring from(pszOld);
  const std::wstring to(pszNew ? pszNew : L"");
  int n = 0;
  std::wstring out;
  size_t pos = 0;
  for (;;) {
    const size_t hit = m_str.find(from, pos);
    if (hit == std::wstring::npos) break;
    out.append(m_str, pos, hit - pos);
    out += to;
    pos = hit + from.size();
    ++n;
  }
  if (n) {
    out.append(m_str, pos, std::wstring::npos);
    m_str.swap(out);
  }
  return n;
}

// The count returned is the drop in length.
int CString::Remove(wchar_t ch) {
  const size_t before = m_str.size();
  std::erase(m_str, ch);
  return static_cast<int>(before - m_str.size());
}

// Each wchar_t is mapped alone through towupper, so the result follows the current C locale.
CString& CString::MakeUpper() {
  for (auto& c : m_str) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return *this;
}

CString& CString::MakeLower() {
  for (auto& c : m_str) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_str.begin(), m_str.end());
  return *this;
}

namespace {
// Whitespace is whatever iswspace accepts in the current C locale.
bool IsSpace(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }
}  // namespace

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_str.size() && IsSpace(m_str[i])) ++i;
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  size_t n = m_str.size();
  while (n > 0 && IsSpace(m_str[n - 1])) --n;
  m_str.resize(n);
  return *this;
}

CString& CString::TrimLeft(wchar_t ch) {
  size_t i = 0;
  while (i < m_str.size() && m_str[i] == ch) ++i;
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimRight(wchar_t ch) {
  size_t n = m_str.size();
  while (n > 0 && m_str[n - 1] == ch) --n;
  m_str.resize(n);
  return *this;
}

// An empty or null set leaves the string alone. When every character is in the set, the string
// becomes empty.
CString& CString::TrimLeft(const wchar_t* pszTargets) {
  if (!pszTargets || !*pszTargets) return *this;
  const size_t i = m_str.find_first_not_of(pszTargets);
  m_str.erase(0, i == std::wstring::npos ? m_str.size() : i);
  return *this;
}

CString& CString::TrimRight(const wchar_t* pszTargets) {
  if (!pszTargets || !*pszTargets) return *this;
  const size_t i = m_str.find_last_not_of(pszTargets);
  m_str.resize(i == std::wstring::npos ? 0 : i + 1);
  return *this;
}

// Trims the right end, then the left. Each overload pairs with the matching TrimRight and
// TrimLeft.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const wchar_t* pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

// Skips delimiters from iStart and returns the text up to the next delimiter. It sets iStart just
// past that delimiter, or to -1 when only delimiters remain. Example: on "a,,b" with ",", start 0
// gives "a" and iStart 2. The next call skips the second comma, gives "b" and sets iStart to 4. A
// third call gives an empty string and -1.
CString CString::Tokenize(const wchar_t* pszTokens, int& iStart) const {
  if (iStart < 0 || iStart > GetLength()) {
    iStart = -1;
    return CString();
  }
  // With no delimiters, the rest of the string is one token, and iStart is left as it was.
  if (!pszTokens || !*pszTokens) {
    if (iStart < GetLength()) return Mid(iStart);
    iStart = -1;
    return CString();
  }
  const size_t from = m_str.find_first_not_of(pszTokens, static_cast<size_t>(iStart));
  if (from == std::wstring::npos) {
    iStart = -1;
    return CString();
  }
  size_t to = m_str.find_first_of(pszTokens, from);
  if (to == std::wstring::npos) to = m_str.size();
  iStart = static_cast<int>(to < m_str.size() ? to + 1 : to);
  return CString(m_str.substr(from, to - from));
}

// Compares wchar_t values with wcscmp, not by locale collation. A null pointer compares as an
// empty string.
int CString::Compare(const wchar_t* psz) const noexcept { return std::wcscmp(m_str.c_str(), psz ? psz : L""); }

// Lowercases both sides with towlower one character at a time and returns exactly -1, 0 or 1. The
// loop ends at the first difference, or when both strings reach their terminator together.
int CString::CompareNoCase(const wchar_t* psz) const noexcept {
  const wchar_t* a = m_str.c_str();
  const wchar_t* b = psz ? psz : L"";
  for (;; ++a, ++b) {
    const wint_t ca = std::towlower(static_cast<wint_t>(*a));
    const wint_t cb = std::towlower(static_cast<wint_t>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

namespace {

// The framework's Unicode formatting reads %s and %c as wide; the C library's
// wide printf reads them as narrow. Rewrite the conversions accordingly.
std::wstring AdaptFormat(const wchar_t* fmt) {
  std::wstring out;
  for (const wchar_t* p = fmt; *p; ++p) {
    out.push_back(*p);
    if (*p != L'%') continue;
    ++p;
    // "%%" is copied as is and needs no argument.
    if (*p == L'%') {
      out.push_back(L'%');
      continue;
    }
    // flags, width, precision
    while (*p && std::wcschr(L"-+ #0123456789.*", *p)) out.push_back(*p++);
    // A bare %s or %c gets an l so the wide printf reads a wide argument. One that already has a
    // size prefix, such as %hs, is left as written. Example: "%-5s" becomes "%-5ls".
    bool sized = false;
    while (*p && std::wcschr(L"hlLqjzt", *p)) {
      out.push_back(*p++);
      sized = true;
    }
    // A format that ends after a lone % or its flags stops here instead of reading past the
    // terminator.
    if (!*p) break;
    if (!sized && (*p == L's' || *p == L'c')) out.push_back(L'l');
    // %S and %C become %s and %c, which the wide printf reads as narrow.
    if (*p == L'S') out.push_back(L's');
    else if (*p == L'C') out.push_back(L'c');
    else out.push_back(*p);
  }
  return out;
}

}  // namespace

// vswprintf returns a negative value when the output does not fit. The buffer is then grown
// fourfold and the call repeated on a fresh va_copy, because a va_list can be used only once.
// Sizes run 256, 1024, 4096 and so on.
void CString::AppendFormatV(const wchar_t* pszFormat, va_list args) {
  if (!pszFormat) return;
  const std::wstring fmt = AdaptFormat(pszFormat);
  std::vector<wchar_t> buf(256);
  for (;;) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vswprintf(buf.data(), buf.size(), fmt.c_str(), copy);
    va_end(copy);
    // n must be strictly below the size, which leaves room for the terminator.
    if (n >= 0 && static_cast<size_t>(n) < buf.size()) {
      m_str.append(buf.data(), static_cast<size_t>(n));
      return;
    }
    if (buf.size() > (1u << 26)) return;  // a malformed format; give up rather than loop
    buf.resize(buf.size() * 4);
  }
}

void CString::FormatV(const wchar_t* pszFormat, va_list args) {
  m_str.clear();
  AppendFormatV(pszFormat, args);
}

void CString::AppendFormatImpl(const wchar_t* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  AppendFormatV(pszFormat, args);
  va_end(args);
}

// An unknown id returns FALSE and keeps the current text.
BOOL CString::LoadString(UINT nID) {
  const wchar_t* text = tsr::FindStringResource(nID);
  if (!text) return FALSE;
  m_str = text;
  return TRUE;
}

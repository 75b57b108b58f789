/*
 * Converts text between the program's wide strings and byte or 16-bit encodings: UTF-8,
 * Windows-1252 and UTF-16. It also implements GetACP, the per-thread last-error value and the
 * Win32 calls MultiByteToWideChar and WideCharToMultiByte on top of these converters. Decoding
 * does not fail: malformed UTF-8 and unpaired surrogates become U+FFFD, and encoding writes U+FFFD
 * or a default byte for what the target cannot hold. For the system code page, Utf8Check decides
 * between UTF-8 and Windows-1252. The Win32 wrappers report errors through SetLastError and return
 * 0; a zero output size asks for the length needed.
 */
#include "platform/base/CodePage.h"

#include <cstdint>
#include <cstring>

namespace {

// thread_local keeps each thread's last error separate, as the Win32 last-error value is.
thread_local DWORD t_lastError = 0;

// 0x80..0x9F of Windows-1252; the five bytes the code page leaves undefined keep
// their own value so that every byte survives a round trip.
constexpr wchar_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                               0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                               0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr wchar_t kReplacement = 0xFFFD;

// Code page 0 as the calls name it: UTF-8, Windows-1252 for bytes that are not.
bool IsSystemPage(UINT cp) { return cp == CP_ACP || cp == CP_THREAD_ACP; }
// CP_OEMCP is handled as Windows-1252 too.
bool Is1252(UINT cp) { return cp == CP_OEMCP || cp == CP_WINDOWS_1252; }
// The Win32 wrappers reject any other code page with ERROR_INVALID_PARAMETER.
bool IsKnownPage(UINT cp) { return IsSystemPage(cp) || Is1252(cp) || cp == CP_UTF8; }

// Decodes one UTF-8 sequence at p (n bytes available); returns the bytes used.
size_t DecodeUtf8(const unsigned char* p, size_t n, wchar_t& out) {
  const unsigned char b = p[0];
  if (b < 0x80) {
    out = b;
    return 1;
  }
  size_t len;
  char32_t cp;
  char32_t min;
  // Lead bytes 0xC0, 0xC1 and 0xF5..0xFF can only start overlong or out-of-range forms, so they
  // are rejected at once. Example: C3 A9 gives cp = 0x03, then (0x03 << 6) | 0x29 = 0xE9, with two
  // bytes used.
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    cp = b & 0x1F;
    min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    cp = b & 0x0F;
    min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    cp = b & 0x07;
    min = 0x10000;
  } else {
    out = kReplacement;
    return 1;
  }
  if (n < len) {
    // A truncated sequence: each byte that belongs to it stands for one U+FFFD.
    out = kReplacement;
    return 1;
  }
  // On a bad continuation byte only the lead byte is consumed, so the offending byte is decoded
  // again as the start of the next character.
  for (size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) {
      out = kReplacement;
      return 1;
    }
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // Overlong forms (below min), values past U+10FFFF and surrogate code points each yield one
  // U+FFFD for the lead byte alone.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    out = kReplacement;
    return 1;
  }
  out = static_cast<wchar_t>(cp);
  return len;
}

// Writes one to four bytes in the standard UTF-8 layout. Anything that is not a Unicode scalar
// value is written as U+FFFD, the bytes EF BF BD.
void EncodeUtf8(wchar_t wc, std::string& out) {
  char32_t c = static_cast<char32_t>(wc);
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) out.push_back(static_cast<char>(c));
  else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

namespace tsr {

// Only 0x80..0x9F go through kHigh; every other byte is the code point of the same value.
wchar_t Cp1252ToWide(unsigned char b) noexcept {
  return (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : static_cast<wchar_t>(b);
}

// Tries the identity ranges first, then searches kHigh linearly. -1 means no byte of the code page
// holds the character.
int WideToCp1252(wchar_t c) noexcept {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return 0x80 + i;
  return -1;
}

std::wstring Cp1252ToWide(std::string_view bytes) {
  std::wstring out;
  out.resize(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = Cp1252ToWide(static_cast<unsigned char>(bytes[i]));
  return out;
}

// Writes one byte per character. Unmappable ones become '?', and their number goes to *lost when
// lost is not null.
std::string WideToCp1252(std::wstring_view text, int* lost) {
  std::string out;
  out.resize(text.size());
  int missing = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const int b = WideToCp1252(text[i]);
    if (b < 0) {
      out[i] = '?';
      ++missing;
    } else out[i] = static_cast<char>(b);
  }
  if (lost) *lost = missing;
  return out;
}

// m_need, m_lo and m_hi carry over between calls, so a sequence split across two chunks is still
// checked. Once m_bad is set, later input is not read.
void Utf8Check::Feed(std::string_view bytes) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n && !m_bad) {
    if (m_need == 0) {
      // Runs of ASCII, eight bytes at a time: nearly all of a source file.
      while (i + 8 <= n) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        // The mask tests the top bit of each of the eight bytes. memcpy reads them without needing
        // an aligned load.
        if (word & 0x8080808080808080ULL) break;
        i += 8;
      }
      // Stops before p[i++] would read past the end.
      if (i == n) break;
    }
    const unsigned char b = p[i++];
    // A continuation byte must lie in m_lo..m_hi. The narrower bounds set for some lead bytes
    // apply only to the first continuation byte; after it the range is back to 0x80..0xBF.
    if (m_need > 0) {
      if (b < m_lo || b > m_hi) m_bad = true;
      m_lo = 0x80;
      m_hi = 0xBF;
      --m_need;
      continue;
    }
    if (b < 0x80) continue;
    if (b >= 0xC2 && b <= 0xDF) {
      m_need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      m_need = 2;
      if (b == 0xE0) m_lo = 0xA0;       // overlong
      else if (b == 0xED) m_hi = 0x9F;  // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      m_need = 3;
      if (b == 0xF0) m_lo = 0x90;       // overlong
      else if (b == 0xF4) m_hi = 0x8F;  // above U+10FFFF
    } else {
      m_bad = true;
    }
  }
}

bool IsUtf8(std::string_view bytes) noexcept {
  Utf8Check check;
  check.Feed(bytes);
  return check.Valid();
}

// The whole input is judged at once: one invalid sequence anywhere sends all of it to
// Windows-1252, which can decode every byte.
UINT AnsiCodePageOf(std::string_view bytes) noexcept { return IsUtf8(bytes) ? CP_UTF8 : CP_WINDOWS_1252; }

std::wstring AnsiToWide(std::string_view bytes, UINT* usedCodePage) {
  const UINT page = AnsiCodePageOf(bytes);
  if (usedCodePage) *usedCodePage = page;
  return page == CP_UTF8 ? Utf8ToWide(bytes) : Cp1252ToWide(bytes);
}

// Only CP_OEMCP and Windows-1252 can lose characters. Every other page, known or not, is written
// as UTF-8 with *lost set to 0.
std::string WideToAnsi(std::wstring_view text, UINT codePage, int* lost) {
  if (Is1252(codePage)) return WideToCp1252(text, lost);
  if (lost) *lost = 0;
  return WideToUtf8(text);
}

std::wstring Utf8ToWide(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    // ASCII bytes are copied directly without calling the decoder.
    if (p[i] < 0x80) {
      out.push_back(p[i]);
      ++i;
      continue;
    }
    wchar_t wc;
    i += DecodeUtf8(p + i, n - i, wc);
    out.push_back(wc);
  }
  return out;
}

std::string WideToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (static_cast<unsigned>(c) < 0x80) out.push_back(static_cast<char>(c));
    else EncodeUtf8(c, out);
  }
  return out;
}

// A high surrogate followed by a low one becomes one code point; any surrogate without its partner
// becomes U+FFFD. Example: D801 DC37 gives 0x10000 + (0x1 << 10) + 0x37 = 0x10437.
std::wstring Utf16ToWide(std::u16string_view units) {
  std::wstring out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out.push_back(kReplacement);
    } else {
      out.push_back(static_cast<wchar_t>(u));
    }
  }
  return out;
}

// Code points above 0xFFFF are split into a pair. Example: 0x10437 less 0x10000 is 0x437, which
// gives 0xD800 + 0x1 and 0xDC00 + 0x37.
std::u16string WideToUtf16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    char32_t c = static_cast<char32_t>(wc);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

// Replaces, in place, each character that IsUnicodeScalar rejects with U+FFFD, and reports whether
// any was replaced.
bool MakeShown(std::wstring& text) {
  bool changed = false;
  for (wchar_t& c : text)
    if (!IsUnicodeScalar(c)) {
      c = kReplacement;
      changed = true;
    }
  return changed;
}

}  // namespace tsr

// The system code page is reported as UTF-8.
UINT GetACP() { return CP_UTF8; }
DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD dwErr) { t_lastError = dwErr; }

// Validation comes first: a null source, a byte count of zero or below -1, a negative output size
// or an unknown page fails with ERROR_INVALID_PARAMETER. With cb == -1 the terminating zero is
// converted too, so the returned count includes it.
int MultiByteToWideChar(UINT codePage, DWORD dwFlags, const char* src, int cb, wchar_t* dst, int cch) {
  if (!src || cb == 0 || cb < -1 || cch < 0 || !IsKnownPage(codePage)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t n = cb == -1 ? std::strlen(src) + 1 : static_cast<size_t>(cb);
  const std::string_view in(src, n);
  std::wstring out;
  if (IsSystemPage(codePage)) {
    out = tsr::AnsiToWide(in);
  } else if (Is1252(codePage)) {
    out = tsr::Cp1252ToWide(in);
  } else {
    out = tsr::Utf8ToWide(in);
    // Strict mode works by round trip. Malformed input was decoded to U+FFFD, so encoding the
    // result again cannot reproduce the original bytes.
    if ((dwFlags & MB_ERR_INVALID_CHARS) && tsr::WideToUtf8(out) != in) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  }
  // cch == 0 is a size query: dst is not touched, and the needed count comes back.
  if (cch == 0) return static_cast<int>(out.size());
  // A buffer that is too small receives nothing.
  if (static_cast<size_t>(cch) < out.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, out.data(), out.size() * sizeof(wchar_t));
  return static_cast<int>(out.size());
}

// The flags are ignored. CP_ACP and CP_UTF8 encode as UTF-8, where lpDefaultChar has no effect and
// *lpUsedDefaultChar stays FALSE.
int WideCharToMultiByte(UINT codePage, DWORD /*dwFlags*/, const wchar_t* src, int cch, char* dst, int cb,
                        const char* lpDefaultChar, BOOL* lpUsedDefaultChar) {
  if (lpUsedDefaultChar) *lpUsedDefaultChar = FALSE;
  if (!src || cch == 0 || cch < -1 || cb < 0 || !IsKnownPage(codePage)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t n = cch == -1 ? std::wcslen(src) + 1 : static_cast<size_t>(cch);
  const std::wstring_view in(src, n);
  std::string out;
  if (Is1252(codePage)) {
    // Characters outside the code page get *lpDefaultChar, or '?' when none is given.
    const char def = lpDefaultChar ? *lpDefaultChar : '?';
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const int b = tsr::WideToCp1252(in[i]);
      if (b < 0) {
        out[i] = def;
        if (lpUsedDefaultChar) *lpUsedDefaultChar = TRUE;
      } else {
        out[i] = static_cast<char>(b);
      }
    }
  } else {
    out = tsr::WideToUtf8(in);
  }
  // cb == 0 is a size query: dst is not touched, and the byte count needed comes back.
  if (cb == 0) return static_cast<int>(out.size());
  if (static_cast<size_t>(cb) < out.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, out.data(), out.size());
  return static_cast<int>(out.size());
}

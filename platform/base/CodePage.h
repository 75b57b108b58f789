// Code-page conversion behind the Windows conversion calls: the ANSI code
// page, Windows-1252 (byte-exact for all 256 bytes), UTF-8 and UTF-16.
//
// The ANSI code page (code page 0, what GetACP answers) is this system's
// charset, UTF-8. Bytes that are not valid UTF-8, as an old Windows file
// holds them, read as Windows-1252 instead, so that every one of them
// survives a read and a write. A reader therefore keeps the page its bytes
// were read with (AnsiToWide tells it) and writes with that one; code page 0
// itself writes UTF-8, which holds every character.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Win32.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_WINDOWS_1252 1252
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define WC_ERR_INVALID_CHARS 0x00000080
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_INVALID_PARAMETER 87
#define ERROR_NO_UNICODE_TRANSLATION 1113

// Windows semantics: cbMultiByte / cchWideChar of -1 means "null-terminated, the
// terminator included"; a destination size of 0 asks for the size needed.
int MultiByteToWideChar(UINT codePage, DWORD dwFlags, const char* lpMultiByteStr, int cbMultiByte,
                        wchar_t* lpWideCharStr, int cchWideChar);
int WideCharToMultiByte(UINT codePage, DWORD dwFlags, const wchar_t* lpWideCharStr, int cchWideChar,
                        char* lpMultiByteStr, int cbMultiByte, const char* lpDefaultChar, BOOL* lpUsedDefaultChar);
UINT GetACP();
DWORD GetLastError();
void SetLastError(DWORD dwErr);

namespace tsr {

// The character Windows-1252 gives a byte (every byte has one).
wchar_t Cp1252ToWide(unsigned char b) noexcept;
// The byte that holds a character in Windows-1252, or -1 when none does.
int WideToCp1252(wchar_t c) noexcept;
std::wstring Cp1252ToWide(std::string_view bytes);
// Characters the code page cannot hold become '?'; *lost counts them.
std::string WideToCp1252(std::wstring_view text, int* lost = nullptr);

// Well-formed UTF-8 handed over in pieces; a sequence may be cut between two.
class Utf8Check {
public:
  void Feed(std::string_view bytes) noexcept;
  // After the last piece: no byte broke a sequence and none is left unfinished.
  bool Valid() const noexcept { return !m_bad && m_need == 0; }
  // A byte already broke a sequence: no further piece can mend it.
  bool Broken() const noexcept { return m_bad; }

private:
  int m_need = 0;                          // continuation bytes the current sequence still needs
  unsigned char m_lo = 0x80, m_hi = 0xBF;  // the range the next one must lie in
  bool m_bad = false;
};
bool IsUtf8(std::string_view bytes) noexcept;

// The page the ANSI code page reads these bytes with: CP_UTF8 or CP_WINDOWS_1252.
UINT AnsiCodePageOf(std::string_view bytes) noexcept;
// Bytes in the ANSI code page; *usedCodePage tells which page read them.
std::wstring AnsiToWide(std::string_view bytes, UINT* usedCodePage = nullptr);
// Text in the page a reader found (CP_UTF8 or CP_WINDOWS_1252), or in the
// ANSI code page itself (CP_ACP, UTF-8). Only Windows-1252 loses characters:
// they become '?' and *lost counts them.
std::string WideToAnsi(std::wstring_view text, UINT codePage = CP_ACP, int* lost = nullptr);

// UTF-8: invalid bytes decode to U+FFFD one for one; surrogates and values
// above U+10FFFF encode as U+FFFD.
std::wstring Utf8ToWide(std::string_view bytes);
std::string WideToUtf8(std::wstring_view text);

// UTF-16 at the boundary: pairs combine on reading, planes above the first split
// on writing; a lone surrogate reads as U+FFFD.
std::wstring Utf16ToWide(std::u16string_view units);
std::u16string WideToUtf16(std::wstring_view text);

// A unit of a file that its encoding cannot decode (a byte of broken UTF-8,
// a lone UTF-16 surrogate, the odd last byte of a UTF-16 file) stays in the
// text as a value past Unicode's last code point, one for each such byte or
// unit. Nothing else ever gives such a value, so a save in the encoding it
// was read with can write it back as it was, without mistaking a character
// of the text for it; everywhere else it stands for U+FFFD, as it is shown.
constexpr wchar_t kKeptUtf8Byte = 0x110000;   // + the byte
constexpr wchar_t kKeptUtf16Unit = 0x120000;  // + the unit
constexpr wchar_t kKeptOddByte = 0x130000;    // + the byte

constexpr bool IsKeptUtf8Byte(wchar_t c) noexcept { return c >= kKeptUtf8Byte && c <= kKeptUtf8Byte + 0xFF; }
constexpr bool IsKeptUtf16Unit(wchar_t c) noexcept { return c >= kKeptUtf16Unit && c <= kKeptUtf16Unit + 0xFFFF; }
constexpr bool IsKeptOddByte(wchar_t c) noexcept { return c >= kKeptOddByte && c <= kKeptOddByte + 0xFF; }
constexpr bool IsKeptUnit(wchar_t c) noexcept { return IsKeptUtf8Byte(c) || IsKeptUtf16Unit(c) || IsKeptOddByte(c); }

// A Unicode scalar value: what may leave the program as text.
constexpr bool IsUnicodeScalar(wchar_t c) noexcept {
  const auto v = static_cast<char32_t>(c);
  return v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF);
}
// The character as it is shown and handed to others: U+FFFD for anything
// that is not one, kept units included.
constexpr wchar_t ShownChar(wchar_t c) noexcept { return IsUnicodeScalar(c) ? c : L'\xFFFD'; }
// The text with ShownChar applied to each character; false when it already was.
bool MakeShown(std::wstring& text);

}  // namespace tsr

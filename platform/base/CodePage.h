// Code-page conversion: the ANSI code page (Windows-1252, byte-exact for all 256
// bytes), UTF-8 and UTF-16, behind the Windows conversion calls.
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

std::wstring AnsiToWide(std::string_view bytes);
// Characters the code page cannot hold become '?'; *lost counts them.
std::string WideToAnsi(std::wstring_view text, int* lost = nullptr);

// UTF-8: invalid bytes decode to U+FFFD one for one; surrogates and values
// above U+10FFFF encode as U+FFFD.
std::wstring Utf8ToWide(std::string_view bytes);
std::string WideToUtf8(std::wstring_view text);

// UTF-16 at the boundary: pairs combine on reading, planes above the first split
// on writing; a lone surrogate reads as U+FFFD.
std::wstring Utf16ToWide(std::u16string_view units);
std::u16string WideToUtf16(std::wstring_view text);

}  // namespace tsr

// The program's own module and its version record: the version is a
// resource of the program (type RT_VERSION, written in res/version.txt),
// which the version calls answer for the program's own file. Other files
// carry no version here.
#pragma once

#include <string>

#include "platform/base/CString.h"
#include "platform/base/Win32.h"

#define RT_VERSION MAKEINTRESOURCE(16)
#define VS_VERSION_INFO 1
#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FFI_STRUCVERSION 0x00010000u
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// The running program: null or its file's name (with or without the
// folder) gives its handle; any other name none.
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
// The full path of the program's file. A buffer too small gets what fits,
// ended, and the answer nSize with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);

// The size of a file's version data; 0 for a file without a version (every
// file but the program's own).
DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle);
BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// "\" answers the fixed record, "\VarFileInfo\Translation" the language and
// code page pairs; the pointer points into the data.
BOOL VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen);

namespace tsr {
// Reads a version record in our text format into the data that
// GetFileVersionInfoW hands out; false with the reason (naming the line).
bool BuildVersionData(const std::string& utf8, std::string* data, CString* error);
}  // namespace tsr

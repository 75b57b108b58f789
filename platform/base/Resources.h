// Resources embedded into the program at build time: raw data found by name or
// id and type, and the string table.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Win32.h"

namespace tsr::res {

struct ResourceEntry {
  unsigned id;           // integer name, or 0 when the name is a string
  const char* name;      // string name, or nullptr
  unsigned typeId;       // integer type, or 0
  const char* typeName;  // string type, or nullptr
  const unsigned char* data;
  unsigned size;
};

struct StringEntry {
  unsigned id;
  const wchar_t* text;
};

// Filled by the generated resource source that every program and test links.
extern const ResourceEntry g_resources[];
extern const unsigned g_resourceCount;
extern const StringEntry g_strings[];
extern const unsigned g_stringCount;

}  // namespace tsr::res

namespace tsr {
const wchar_t* FindStringResource(UINT nID);

// A resource that holds UTF-16 little-endian text (byte-order mark and all), as
// wide text; empty when there is no such resource. Resources are UTF-16 as on
// Windows, while wchar_t is 32 bits here, so their text is converted on the way in.
CString LoadUtf16Resource(LPCWSTR lpName, LPCWSTR lpType);
}  // namespace tsr

// The Windows calls over that table. Names and types are compared without case,
// as Windows does; integer names come through MAKEINTRESOURCE.
HINSTANCE AfxGetResourceHandle();
HINSTANCE AfxGetInstanceHandle();
HRSRC FindResource(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
BOOL FreeResource(HGLOBAL hResData);
int LoadString(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);

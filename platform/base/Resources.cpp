/*
 * Serves the build-time resource tables through the Windows resource calls. FindResource scans
 * g_resources in order and returns a pointer to the matching entry as the HRSRC. LoadResource
 * passes that pointer on unchanged, and LockResource and SizeofResource read the entry's data and
 * size from it, so nothing is allocated and nothing needs freeing. Strings are looked up apart
 * from this, by binary search in g_strings.
 */
#include "platform/base/Resources.h"

#include <algorithm>
#include <string>
#include <cwctype>
#include <cstring>
#include <cwchar>

#include "platform/base/CodePage.h"

namespace {

bool SameName(LPCWSTR want, unsigned id, const char* name) {
  // An integer request matches only entries that have no string name.
  if (IS_INTRESOURCE(want)) return name == nullptr && id == static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(want));
  if (!name) {
    // "#123" names an integer resource, as in Windows.
    if (want[0] == L'#') return std::wcstoul(want + 1, nullptr, 10) == id;
    return false;
  }
  const wchar_t* w = want;
  const char* n = name;
  // Letters are compared without case, each byte of the name taken as one character; both names
  // must end together, so "ICO" does not match "ICON".
  for (; *w && *n; ++w, ++n)
    if (std::towupper(static_cast<wint_t>(*w)) != std::towupper(static_cast<wint_t>(static_cast<unsigned char>(*n))))
      return false;
  return *w == 0 && *n == 0;
}

// A stand-in module handle: any non-null value, since there is one module.
HINSTANCE ThisModule() {
  static int marker;
  return reinterpret_cast<HINSTANCE>(&marker);
}

}  // namespace

namespace tsr {

const wchar_t* FindStringResource(UINT nID) {
  const res::StringEntry* begin = res::g_strings;
  const res::StringEntry* end = res::g_strings + res::g_stringCount;
  // lower_bound needs g_strings sorted by ascending id.
  const auto* it = std::lower_bound(begin, end, nID, [](const res::StringEntry& e, UINT id) { return e.id < id; });
  return (it != end && it->id == nID) ? it->text : nullptr;
}

CString LoadUtf16Resource(LPCWSTR lpName, LPCWSTR lpType) {
  HRSRC res = FindResource(AfxGetResourceHandle(), lpName, lpType);
  if (!res) return CString();
  const DWORD size = SizeofResource(AfxGetResourceHandle(), res);
  const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(AfxGetResourceHandle(), res)));
  std::u16string units(size / 2, u'\0');
  // Bytes are paired low byte first; an odd final byte is dropped.
  for (DWORD i = 0; i < size / 2; ++i) units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return CString(Utf16ToWide(units));
}

}  // namespace tsr

HINSTANCE AfxGetResourceHandle() { return ThisModule(); }
HINSTANCE AfxGetInstanceHandle() { return ThisModule(); }

HRSRC FindResource(HMODULE, LPCWSTR lpName, LPCWSTR lpType) {
  if (!lpName || !lpType) return nullptr;
  for (unsigned i = 0; i < tsr::res::g_resourceCount; ++i) {
    const auto& e = tsr::res::g_resources[i];
    // The first entry that matches both name and type wins.
    if (SameName(lpName, e.id, e.name) && SameName(lpType, e.typeId, e.typeName))
      return reinterpret_cast<HRSRC>(const_cast<tsr::res::ResourceEntry*>(&e));
  }
  SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
  return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC hResInfo) { return reinterpret_cast<HGLOBAL>(hResInfo); }

LPVOID LockResource(HGLOBAL hResData) {
  if (!hResData) return nullptr;
  return const_cast<unsigned char*>(reinterpret_cast<const tsr::res::ResourceEntry*>(hResData)->data);
}

DWORD SizeofResource(HMODULE, HRSRC hResInfo) {
  return hResInfo ? reinterpret_cast<const tsr::res::ResourceEntry*>(hResInfo)->size : 0;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadString(HINSTANCE, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
  const wchar_t* text = tsr::FindStringResource(uID);
  if (!text || !lpBuffer || cchBufferMax <= 0) return 0;
  const int len = static_cast<int>(std::wcslen(text));
  // The text is cut to leave room for the zero: "Hello" into a buffer of 4 copies Hel and returns
  // 3.
  const int n = std::min(len, cchBufferMax - 1);
  std::wmemcpy(lpBuffer, text, static_cast<size_t>(n));
  lpBuffer[n] = 0;
  return n;
}

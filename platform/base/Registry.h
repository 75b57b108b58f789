// The current user's registry branch, kept in one file ("registry") in a
// per-program folder under the user's configuration folder. Values keep their
// type; every change rewrites the file atomically under a folder lock, so two
// programs writing at once never leave a half-written file.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Win32.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F
#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

#ifndef ERROR_SUCCESS
#define ERROR_SUCCESS 0
#endif
#ifndef ERROR_FILE_NOT_FOUND
#define ERROR_FILE_NOT_FOUND 2
#endif
#ifndef ERROR_ACCESS_DENIED
#define ERROR_ACCESS_DENIED 5
#endif
#ifndef ERROR_INVALID_HANDLE
#define ERROR_INVALID_HANDLE 6
#endif
#ifndef ERROR_ALREADY_EXISTS
#define ERROR_ALREADY_EXISTS 183
#endif
#ifndef ERROR_MORE_DATA
#define ERROR_MORE_DATA 234
#endif
#ifndef ERROR_CANTREAD
#define ERROR_CANTREAD 1012
#endif
#ifndef ERROR_CANTWRITE
#define ERROR_CANTWRITE 1013
#endif

// Only HKEY_CURRENT_USER (and keys below it) is kept. A file that cannot be read
// gives ERROR_CANTREAD and is never overwritten; a file that may not be written
// gives ERROR_ACCESS_DENIED, another failed write ERROR_CANTWRITE, and the old
// file stays as it was.
LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                        void* lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition);
LSTATUS RegCloseKey(HKEY hKey);
// REG_SZ data are wide characters up to and including the terminating zero.
LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);
LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData);
LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
// Fails with ERROR_ACCESS_DENIED while the key has subkeys, as Windows does.
LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);

#define RegOpenKeyEx RegOpenKeyExW
#define RegCreateKeyEx RegCreateKeyExW
#define RegSetValueEx RegSetValueExW
#define RegQueryValueEx RegQueryValueExW
#define RegDeleteValue RegDeleteValueW
#define RegDeleteKey RegDeleteKeyW

namespace tsr {

// The folder that holds the registry file: the injected one when set (tests),
// else <configuration folder>/<maker>/<program> once the owner is known.
void SetRegistryFolder(const CString& strFolder);
void SetRegistryOwner(const CString& strMaker, const CString& strProgram);
CString GetRegistryFolder();
CString GetRegistryFile();
// The file that a program of another name by the same maker keeps its branch in.
CString GetRegistryFileOf(const CString& strProgram);

// Copies the key strFromKey of the registry file strFromFile, with the keys
// below it and their values, to strToKey of the current branch, unless
// strToKey exists already (ERROR_ALREADY_EXISTS). ERROR_FILE_NOT_FOUND when
// there is nothing to copy. The old file is left as it is.
LSTATUS CopyRegistryBranch(const CString& strFromFile, const CString& strFromKey, const CString& strToKey);

}  // namespace tsr

// Private-profile (INI) files with the Windows rules: sections and keys match
// without regard to case, names and values are trimmed, a value in matching
// quotes loses them. Writes keep the rest of the file as it was and replace the
// file atomically under a folder lock.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Win32.h"

// A null section lists the section names, a null key the keys of the section,
// each ended by a zero with one more zero at the end. The result is cut to fit
// nSize (nSize - 1 characters; nSize - 2 for the lists). A missing file, section
// or key gives the default (an empty text for a null default); an unreadable
// file also sets the last error.
DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault, LPWSTR lpReturnedString,
                               DWORD nSize, LPCWSTR lpFileName);
// The leading decimal number of the value; a missing or empty value gives the
// default, a value that does not start with a number gives 0.
UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName);
// A null key deletes the section, a null value the key. Names or values that
// could not be read back as written (line breaks, ']' in a section name, '=' in
// a key) are refused. FALSE with the last error set when the file cannot be read
// or written; a file that cannot be read is never overwritten.
BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName);

#define GetPrivateProfileString GetPrivateProfileStringW
#define GetPrivateProfileInt GetPrivateProfileIntW
#define WritePrivateProfileString WritePrivateProfileStringW

namespace tsr {

// Where a file name without a folder is looked for (the user's configuration
// folder unless a test sets another).
void SetPrivateProfileFolder(const CString& strFolder);

}  // namespace tsr

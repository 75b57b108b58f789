// Folders and paths as the shell names them: the user's documents folder
// and the path helpers of the system's code, on '/' paths.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Win32.h"

#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#define CSIDL_APPDATA 0x001A
#define CSIDL_SYSTEM 0x0025
#define SHGFP_TYPE_CURRENT 0

// The documents folder: the desktop's XDG_DOCUMENTS_DIR (from user-dirs.dirs
// in the configuration folder) when it exists, else the home folder. The
// application-data folder: the configuration folder. The system folder has no
// counterpart here and fails (E_FAIL), as does any other.
HRESULT SHGetFolderPathW(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath);
// An absolute, lexically normal path (relative ones against the current
// folder); the answer is its length, or the size needed when it does not fit.
DWORD GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart);

BOOL PathFileExistsW(LPCWSTR pszPath);
// Takes the last element off ("/a/b" -> "/a", "/a" -> "/"); FALSE when nothing went.
BOOL PathRemoveFileSpecW(LPWSTR pszPath);
// Joins with one '/' between (MAX_PATH characters at most).
BOOL PathAppendW(LPWSTR pszPath, LPCWSTR pszMore);
LPWSTR PathFindFileNameW(LPCWSTR pszPath);
// The last '.' of the file name, or the end of the text when it has none.
LPWSTR PathFindExtensionW(LPCWSTR pszPath);
BOOL PathIsRelativeW(LPCWSTR pszPath);

namespace tsr {
CString DocumentsFolder();
// A path relative to folder made absolute; an absolute path as it is.
CString ResolveAgainst(const CString& path, const CString& folder);
}  // namespace tsr

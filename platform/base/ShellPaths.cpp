/*
 * Provides the shell's folder lookups and path helpers for '/' paths. The documents and
 * configuration folders come from the environment and from the desktop's user-dirs.dirs file,
 * while the path helpers edit wide strings in place. File names cross between CString and the
 * bytes the system takes through FileNameToBytes and FileNameFromBytes. Results reach caller
 * buffers through CopyOut, which refuses text that would not fit together with its terminator.
 */
#include "platform/base/ShellPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/FileName.h"

namespace fs = std::filesystem;

namespace {

std::string Home() {
  const char* home = std::getenv("HOME");
  // An unset or empty HOME falls back to the root, so callers still get a non-empty path to build
  // on.
  return home && *home ? home : "/";
}

std::string ConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative or empty XDG_CONFIG_HOME is ignored in favour of the .config folder under the home
  // folder.
  return config && *config == '/' ? config : Home() + "/.config";
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" in user-dirs.dirs: a path in quotes,
// absolute or starting with $HOME/. Empty when the line is missing or odd.
std::string XdgDocumentsDir() {
  std::ifstream in(ConfigFolder() + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    // Leading blanks are skipped. Only the first XDG_DOCUMENTS_DIR line decides, because every
    // path through the body returns.
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
    value = value.substr(1, value.size() - 2);
    // Only a leading $HOME is expanded, so "$HOME/Documents" with HOME=/home/u becomes
    // "/home/u/Documents". Any other value that does not start with '/' is rejected below.
    if (value.rfind("$HOME", 0) == 0) value = Home() + value.substr(5);
    return !value.empty() && value[0] == '/' ? value : std::string();
  }
  return {};
}

BOOL CopyOut(const CString& text, LPWSTR buffer, size_t size) {
  // size counts the terminator, so text of 5 characters needs a size of at least 6.
  if (!buffer || static_cast<size_t>(text.GetLength()) >= size) return FALSE;
  std::wmemcpy(buffer, text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
  return TRUE;
}

}  // namespace

namespace tsr {

CString DocumentsFolder() {
  const std::string docs = XdgDocumentsDir();
  // A documents folder the desktop names but nobody made is no place to start in.
  return FileNameFromBytes(!docs.empty() && IsFolder(docs) ? docs : Home());
}

CString ResolveAgainst(const CString& path, const CString& folder) {
  // Other paths are joined onto folder and normalised, so "../b" against "/x/y" gives "/x/b".
  if (path.IsEmpty() || path[0] == L'/') return path;
  fs::path p = fs::path(FileNameToBytes(folder)) / fs::path(FileNameToBytes(path));
  return FileNameFromBytes(p.lexically_normal().string());
}

}  // namespace tsr

HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, LPWSTR pszPath) {
  CString folder;
  // Only the low byte picks the folder, and any higher bits are ignored.
  switch (csidl & 0xFF) {
    case CSIDL_PERSONAL: folder = tsr::DocumentsFolder(); break;
    case CSIDL_APPDATA: folder = tsr::FileNameFromBytes(ConfigFolder()); break;
    default: return E_FAIL;
  }
  return CopyOut(folder, pszPath, MAX_PATH) ? S_OK : E_FAIL;
}

DWORD GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart) {
  if (!lpFileName || !*lpFileName) return 0;
  std::error_code ec;
  fs::path p(tsr::FileNameToBytes(lpFileName));
  // If current_path fails it yields an empty path, and joining leaves the name relative, as it was
  // given.
  if (p.is_relative()) p = fs::current_path(ec) / p;
  const CString full = tsr::FileNameFromBytes(p.lexically_normal().string());
  // On a short buffer the answer is the size needed with the terminator, which is larger than
  // nBufferLength. On success it is the length without the terminator.
  if (!CopyOut(full, lpBuffer, nBufferLength)) return static_cast<DWORD>(full.GetLength()) + 1;
  if (lpFilePart) *lpFilePart = PathFindFileNameW(lpBuffer);
  return static_cast<DWORD>(full.GetLength());
}

BOOL PathFileExistsW(LPCWSTR pszPath) {
  struct stat st {};
  return pszPath && *pszPath && ::stat(tsr::FileNameToBytes(pszPath).c_str(), &st) == 0;
}

BOOL PathRemoveFileSpecW(LPWSTR pszPath) {
  if (!pszPath) return FALSE;
  wchar_t* slash = std::wcsrchr(pszPath, L'/');
  // With no slash, the whole text is one element and goes, leaving an empty string. The answer is
  // FALSE only when the text was already empty.
  if (!slash) {
    const BOOL changed = *pszPath != 0;
    *pszPath = 0;
    return changed;
  }
  // The root keeps its slash.
  wchar_t* cut = slash == pszPath ? slash + 1 : slash;
  const BOOL changed = *cut != 0;
  *cut = 0;
  return changed;
}

BOOL PathAppendW(LPWSTR pszPath, LPCWSTR pszMore) {
  if (!pszPath || !pszMore) return FALSE;
  CString joined(pszPath);
  while (*pszMore == L'/') ++pszMore;
  // Leading slashes of pszMore are dropped so that exactly one slash joins the two parts. An empty
  // pszMore adds nothing, and neither does an existing trailing slash on pszPath.
  if (!joined.IsEmpty() && joined[joined.GetLength() - 1] != L'/' && *pszMore) joined += L"/";
  joined += pszMore;
  return CopyOut(joined, pszPath, MAX_PATH);
}

LPWSTR PathFindFileNameW(LPCWSTR pszPath) {
  if (!pszPath) return nullptr;
  const wchar_t* slash = std::wcsrchr(pszPath, L'/');
  // With a trailing slash, the answer points at that slash rather than past it, so "/a/b/" gives
  // "/". With no slash, the answer is the whole text.
  return const_cast<LPWSTR>(slash && slash[1] ? slash + 1 : (slash ? slash : pszPath));
}

LPWSTR PathFindExtensionW(LPCWSTR pszPath) {
  if (!pszPath) return nullptr;
  const wchar_t* name = PathFindFileNameW(pszPath);
  const wchar_t* dot = std::wcsrchr(name, L'.');
  // Only the file name is searched, so a dot in a folder name such as "/a.b/c" does not count, and
  // "c" yields a pointer to its terminator.
  return const_cast<LPWSTR>(dot ? dot : name + std::wcslen(name));
}

// A null path counts as relative.
BOOL PathIsRelativeW(LPCWSTR pszPath) { return !pszPath || pszPath[0] != L'/'; }

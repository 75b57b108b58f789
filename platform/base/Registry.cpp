/*
 * Keeps a Windows-style branch of registry keys below HKEY_CURRENT_USER in one UTF-8 text file per
 * maker and program, under the user's configuration folder. Each call loads and parses the whole
 * file. Calls that change it go through Modify, which takes a FolderLock, reloads, lets a function
 * change the in-memory Branch, and writes the file back atomically. Keys sit in a map keyed by the
 * lower-cased path, so lookups ignore case while each Key keeps its first spelling. An HKEY holds
 * only a path, and the folder, maker and program names are shared under g_mutex.
 */
#include "platform/base/Registry.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/FileName.h"
#include "platform/base/SettingsFile.h"

// An empty path is the root itself.
struct HKEY__ {
  std::wstring path;  // below HKEY_CURRENT_USER, components joined by '\'
};

namespace {

// Guards the three names below; SetRegistryFolder, SetRegistryOwner, GetRegistryFolder and
// GetRegistryFileOf take it.
std::mutex g_mutex;
// When not empty, it replaces the folder built from the maker and program names.
CString g_injectedFolder;
CString g_maker;
CString g_program;

// Folding is towlower per character, so the length never changes; CopyRegistryBranch relies on
// that when it cuts original paths by folded lengths.
std::wstring Fold(std::wstring_view s) {
  std::wstring out(s);
  for (auto& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return out;
}

// String data is held as wchar_t units ending in one zero unit, and DWORD data as four bytes in
// memory order.
struct Value {
  std::wstring name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

struct Key {
  std::wstring path;  // as first created
  std::vector<Value> values;

  // Linear search by folded name. Parse and RegSetValueExW replace a value of the same name rather
  // than adding one, so each name appears once per key.
  Value* Find(std::wstring_view name) {
    const std::wstring folded = Fold(name);
    for (auto& v : values)
      if (Fold(v.name) == folded) return &v;
    return nullptr;
  }
};

// The whole branch, keyed by the case-folded path.
using Branch = std::map<std::wstring, Key>;

// --- file format -------------------------------------------------------------
// [Software\Maker\Program\Section]
// "Name"=sz:"text"
// "Count"=dword:0000000a
// "Blob"=hex(3):01,ff
// Quoted texts escape \ " and control characters, and the bytes of file names
// that are not UTF-8; the file is UTF-8.

std::string Quote(std::wstring_view s) {
  std::string out = "\"";
  auto escape = [&out](unsigned char u) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", u);
    out += buf;
  };
  for (const wchar_t wc : s) {
    // The byte of a file name that is not UTF-8 is written as an escape: the
    // file stays UTF-8 and the name reads back as the same bytes.
    if (wc >= 0xDC80 && wc <= 0xDCFF) {
      escape(static_cast<unsigned char>(wc - 0xDC00));
      continue;
    }
    // Each character is converted on its own, and the escapes apply to single bytes. The UTF-8
    // bytes of characters above ASCII pass through as they are.
    for (const char c : tsr::WideToUtf8(std::wstring_view(&wc, 1))) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '\\' || c == '"') {
        out += '\\';
        out += c;
      } else if (c == '\n') out += "\\n";
      else if (c == '\r') out += "\\r";
      else if (c == '\t') out += "\\t";
      else if (u < 0x20 || u == 0x7F) escape(u);
      else out += c;
    }
  }
  return out + "\"";
}

// Reads a quoted text at s[i]; i ends after the closing quote.
bool Unquote(const std::string& s, size_t& i, std::wstring& out) {
  if (i >= s.size() || s[i] != '"') return false;
  std::string bytes;
  for (++i; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      ++i;
      out = tsr::FileNameFromBytes(bytes).str();
      return true;
    }
    if (c != '\\') {
      bytes += c;
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case 'n': bytes += '\n'; break;
      case 'r': bytes += '\r'; break;
      case 't': bytes += '\t'; break;
      case 'x': {
        // \x takes exactly the two characters after it as hex.
        if (i + 2 >= s.size()) return false;
        bytes += static_cast<char>(std::strtoul(s.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
        break;
      }
      default: bytes += s[i]; break;
    }
  }
  return false;
}

// Bytes become wchar_t units, dropping a partial unit at the end, and the text is cut at the first
// zero unit.
std::wstring SzFromData(const std::vector<BYTE>& data) {
  std::wstring s(data.size() / sizeof(wchar_t), L'\0');
  if (!s.empty()) std::memcpy(s.data(), data.data(), s.size() * sizeof(wchar_t));
  const size_t nul = s.find(L'\0');
  if (nul != std::wstring::npos) s.resize(nul);
  return s;
}

// Always adds one zero unit, so an empty text gives one unit of zeros.
std::vector<BYTE> DataFromSz(std::wstring_view s) {
  std::vector<BYTE> data((s.size() + 1) * sizeof(wchar_t), 0);
  if (!s.empty()) std::memcpy(data.data(), s.data(), s.size() * sizeof(wchar_t));
  return data;
}

// Keys come out in folded-path order, so a key precedes the keys below it. Values keep their
// stored order.
std::string Serialize(const Branch& branch) {
  std::string out = "; Registry branch of the current user\n";
  for (const auto& [folded, key] : branch) {
    out += "\n[" + tsr::WideToUtf8(key.path) + "]\n";
    for (const auto& v : key.values) {
      out += Quote(v.name) + "=";
      char buf[32];
      // String data that is not whole characters up to one zero (a hand-written
      // hex line) is kept as it is rather than cut to the string it starts with.
      const bool bText = (v.type == REG_SZ || v.type == REG_EXPAND_SZ) && v.data == DataFromSz(SzFromData(v.data));
      if (bText) {
        out += (v.type == REG_SZ ? "sz:" : "expand_sz:") + Quote(SzFromData(v.data));
      } else if (v.type == REG_DWORD && v.data.size() == 4) {
        DWORD d;
        std::memcpy(&d, v.data.data(), 4);
        std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(d));
        out += buf;
      } else {
        // The type is written in decimal and the bytes as comma-separated hex; empty data gives
        // just "hex(N):".
        std::snprintf(buf, sizeof buf, "hex(%u):", static_cast<unsigned>(v.type));
        out += buf;
        for (size_t i = 0; i < v.data.size(); ++i) {
          std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", v.data[i]);
          out += buf;
        }
      }
      out += "\n";
    }
  }
  return out;
}

// Lines that do not parse are skipped rather than failing the whole branch.
Branch Parse(const std::string& text) {
  Branch branch;
  Key* current = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Comment lines are skipped, including the first line Serialize writes, so it is written
    // afresh each time.
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // The last ']' closes the header, so a path may itself hold ']'. A broken header clears
      // current, and the values under it are dropped until the next good header.
      const size_t close = line.rfind(']');
      if (close == std::string::npos || close < 1) {
        current = nullptr;
        continue;
      }
      const std::wstring path = tsr::Utf8ToWide(line.substr(1, close - 1));
      // Headers differing only in case join one key, which keeps the first spelling.
      Key& key = branch[Fold(path)];
      if (key.path.empty()) key.path = path;
      current = &key;
      continue;
    }
    if (!current) continue;
    size_t i = 0;
    Value v;
    // A line must start with a quoted name followed directly by '='; any other line is skipped.
    if (!Unquote(line, i, v.name) || i >= line.size() || line[i] != '=') continue;
    const std::string rest = line.substr(i + 1);
    if (rest.rfind("sz:", 0) == 0 || rest.rfind("expand_sz:", 0) == 0) {
      const bool expand = rest[0] == 'e';
      // Skips the "expand_sz:" (10) or "sz:" (3) prefix.
      size_t j = expand ? 10 : 3;
      std::wstring s;
      if (!Unquote(rest, j, s)) continue;
      v.type = expand ? REG_EXPAND_SZ : REG_SZ;
      v.data = DataFromSz(s);
    } else if (rest.rfind("dword:", 0) == 0) {
      const DWORD d = static_cast<DWORD>(std::strtoul(rest.c_str() + 6, nullptr, 16));
      v.type = REG_DWORD;
      v.data.resize(4);
      std::memcpy(v.data.data(), &d, 4);
    } else if (rest.rfind("hex(", 0) == 0) {
      char* after = nullptr;
      v.type = static_cast<DWORD>(std::strtoul(rest.c_str() + 4, &after, 10));
      if (!after || std::strncmp(after, "):", 2) != 0) continue;
      // Reading stops at the first text that is not a hex number; one comma after each byte is
      // stepped over.
      for (const char* p = after + 2; *p;) {
        char* next = nullptr;
        const unsigned long b = std::strtoul(p, &next, 16);
        if (next == p) break;
        v.data.push_back(static_cast<BYTE>(b));
        p = *next == ',' ? next + 1 : next;
      }
    } else {
      continue;
    }
    // A later line with the same name, ignoring case, replaces the earlier value.
    if (Value* old = current->Find(v.name)) *old = std::move(v);
    else current->values.push_back(std::move(v));
  }
  return branch;
}

// --- access ------------------------------------------------------------------

std::string FilePath() { return tsr::FileNameToBytes(tsr::GetRegistryFile()); }

// Only file.error fails the load; file.exists is not consulted.
LSTATUS LoadFile(const std::string& path, Branch& branch) {
  const tsr::WholeFile file = tsr::ReadWholeFile(path);
  if (file.error) return ERROR_CANTREAD;
  branch = Parse(file.bytes);
  return ERROR_SUCCESS;
}

LSTATUS Load(Branch& branch) { return LoadFile(FilePath(), branch); }

// Read, change and write back under the folder lock; `change` returning an
// error leaves the file alone.
LSTATUS Modify(const std::function<LSTATUS(Branch&)>& change) {
  const std::string folder = tsr::FileNameToBytes(tsr::GetRegistryFolder());
  if (tsr::MakeFolders(folder) != 0) return ERROR_CANTWRITE;
  tsr::FolderLock lock(folder);
  Branch branch;
  if (const LSTATUS err = Load(branch)) return err;
  if (const LSTATUS err = change(branch)) return err;
  const int err = tsr::WriteFileAtomically(FilePath(), Serialize(branch), 0600);
  if (err == 0) return ERROR_SUCCESS;
  return err == EACCES || err == EPERM || err == EROFS ? ERROR_ACCESS_DENIED : ERROR_CANTWRITE;
}

// HKEY_CURRENT_USER maps to the root. Null and other values from 0x80000000 to 0x800000FF are
// refused, and any other value is read as a handle from NewHandle.
bool PathOf(HKEY hKey, std::wstring& path) {
  if (hKey == HKEY_CURRENT_USER) {
    path.clear();
    return true;
  }
  const auto v = reinterpret_cast<ULONG_PTR>(hKey);
  if (!hKey || (v >= 0x80000000u && v <= 0x800000FFu)) return false;
  path = hKey->path;
  return true;
}

// Base "Software" with sub "\Maker\\Prog\" gives "Software\Maker\Prog": empty parts are dropped. A
// null sub gives the base.
std::wstring Join(const std::wstring& base, LPCWSTR sub) {
  std::wstring out = base;
  if (!sub) return out;
  std::wstring part;
  for (const wchar_t* p = sub;; ++p) {
    if (*p == L'\\' || *p == 0) {
      if (!part.empty()) {
        if (!out.empty()) out += L'\\';
        out += part;
        part.clear();
      }
      if (*p == 0) break;
    } else {
      part += *p;
    }
  }
  return out;
}

// The root always exists, whatever the file holds.
bool Exists(const Branch& branch, const std::wstring& path) { return path.empty() || branch.count(Fold(path)) != 0; }

// Creating a key creates the keys above it, as in Windows.
Key& Ensure(Branch& branch, const std::wstring& path) {
  // "A\B\C" makes "A", "A\B" and then "A\B\C". Keys already present keep their spelling.
  for (size_t slash = path.find(L'\\'); slash != std::wstring::npos; slash = path.find(L'\\', slash + 1)) {
    Key& parent = branch[Fold(path.substr(0, slash))];
    if (parent.path.empty()) parent.path = path.substr(0, slash);
  }
  Key& key = branch[Fold(path)];
  if (key.path.empty()) key.path = path;
  return key;
}

// Every key below the path starts with "path\" and sorts at or after it, so the first key from
// lower_bound decides. For the root the prefix is empty, and any key at all counts.
bool HasSubkeys(const Branch& branch, const std::wstring& path) {
  const std::wstring prefix = path.empty() ? L"" : Fold(path) + L'\\';
  const auto it = branch.lower_bound(prefix);
  return it != branch.end() && it->first.rfind(prefix, 0) == 0;
}

// The caller owns the handle, and RegCloseKey frees it.
HKEY NewHandle(const std::wstring& path) { return new HKEY__{path}; }

}  // namespace

namespace tsr {

void SetRegistryFolder(const CString& strFolder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_injectedFolder = strFolder;
}

void SetRegistryOwner(const CString& strMaker, const CString& strProgram) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_maker = strMaker;
  g_program = strProgram;
}

namespace {

// The caller holds g_mutex. Maker "A/B" and program "Ed" give <config>/A_B/Ed, and two empty names
// give <config>/tessarine.
CString FolderFor(const CString& strMaker, const CString& strProgram) {
  if (!g_injectedFolder.IsEmpty()) return g_injectedFolder;
  CString folder = FileNameFromBytes(UserConfigFolder());
  // '/' would make a maker or program name into several folders.
  for (const CString* part : {&strMaker, &strProgram}) {
    if (part->IsEmpty()) continue;
    CString name = *part;
    name.Replace(L'/', L'_');
    folder += L"/" + name;
  }
  if (strMaker.IsEmpty() && strProgram.IsEmpty()) folder += L"/tessarine";
  return folder;
}

}  // namespace

CString GetRegistryFolder() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return FolderFor(g_maker, g_program);
}

CString GetRegistryFile() { return GetRegistryFolder() + L"/registry"; }

// Keeps the current maker but names another program, for reading that program's file.
CString GetRegistryFileOf(const CString& strProgram) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return FolderFor(g_maker, strProgram) + L"/registry";
}

// The source file is read outside any lock. Every key at or below the source path is copied into
// this program's file by Modify, which refuses when the destination or any key below it exists.
// From "software\a\ed", the key "Software\A\Ed\Fonts" with destination "Software\A\New" becomes
// "Software\A\New\Fonts".
LSTATUS CopyRegistryBranch(const CString& strFromFile, const CString& strFromKey, const CString& strToKey) {
  const std::wstring from = Fold(Join(L"", strFromKey));
  const std::wstring to = Join(L"", strToKey);
  // Empty paths and paths equal without regard to case are refused.
  if (from.empty() || to.empty() || from == Fold(to)) return ERROR_INVALID_PARAMETER;
  Branch old;
  if (const LSTATUS err = LoadFile(FileNameToBytes(strFromFile), old)) return err;
  // A file written by hand may hold the keys below a key without the key itself.
  if (!Exists(old, from) && !HasSubkeys(old, from)) return ERROR_FILE_NOT_FOUND;
  return Modify([&](Branch& b) {
    if (Exists(b, to) || HasSubkeys(b, to)) return static_cast<LSTATUS>(ERROR_ALREADY_EXISTS);
    for (const auto& [folded, key] : old) {
      if (folded != from && folded.rfind(from + L'\\', 0) != 0) continue;
      Key& copy = Ensure(b, to + key.path.substr(from.size()));
      copy.values = key.values;
    }
    return static_cast<LSTATUS>(ERROR_SUCCESS);
  });
}

}  // namespace tsr

// The options and access mask are ignored; opening only checks that the key is in the file.
LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  std::wstring base;
  if (!PathOf(hKey, base)) return ERROR_INVALID_HANDLE;
  const std::wstring path = Join(base, lpSubKey);
  Branch branch;
  if (const LSTATUS err = Load(branch)) return err;
  if (!Exists(branch, path)) return ERROR_FILE_NOT_FOUND;
  *phkResult = NewHandle(path);
  return ERROR_SUCCESS;
}

// The first load only decides whether to create the key. Modify reloads under the lock, and Ensure
// leaves a key made meanwhile as it is, but the disposition still reports a new key.
LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM, void*, PHKEY phkResult,
                        LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  std::wstring base;
  if (!PathOf(hKey, base)) return ERROR_INVALID_HANDLE;
  const std::wstring path = Join(base, lpSubKey);
  Branch branch;
  if (const LSTATUS err = Load(branch)) return err;
  DWORD disposition = REG_OPENED_EXISTING_KEY;
  if (!Exists(branch, path)) {
    disposition = REG_CREATED_NEW_KEY;
    const LSTATUS err = Modify([&](Branch& b) {
      Ensure(b, path);
      return static_cast<LSTATUS>(ERROR_SUCCESS);
    });
    if (err) return err;
  }
  if (lpdwDisposition) *lpdwDisposition = disposition;
  *phkResult = NewHandle(path);
  return ERROR_SUCCESS;
}

// HKEY_CURRENT_USER is never freed; other handles are deleted here and must not be used
// afterwards.
LSTATUS RegCloseKey(HKEY hKey) {
  std::wstring path;
  if (!PathOf(hKey, path)) return ERROR_INVALID_HANDLE;
  if (hKey != HKEY_CURRENT_USER) delete hKey;
  return ERROR_SUCCESS;
}

// Strings are rebuilt as their text up to the first zero plus one zero unit, so "ab" sent without
// its zero is stored with one. DWORD data must be exactly four bytes. Ensure creates the key and
// those above it when a handle's key has been removed.
LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  std::wstring path;
  if (!PathOf(hKey, path)) return ERROR_INVALID_HANDLE;
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  Value v;
  v.name = lpValueName ? lpValueName : L"";
  v.type = dwType;
  v.data.assign(lpData, lpData + cbData);
  if (dwType == REG_SZ || dwType == REG_EXPAND_SZ) v.data = DataFromSz(SzFromData(v.data));
  if (dwType == REG_DWORD && cbData != 4) return ERROR_INVALID_PARAMETER;
  return Modify([&](Branch& b) {
    Key& key = Ensure(b, path);
    if (Value* old = key.Find(v.name)) *old = v;
    else key.values.push_back(v);
    return static_cast<LSTATUS>(ERROR_SUCCESS);
  });
}

// A null lpData asks for the size. A buffer that is too small gets ERROR_MORE_DATA with the size
// needed, and nothing is copied.
LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  std::wstring path;
  if (!PathOf(hKey, path)) return ERROR_INVALID_HANDLE;
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  Branch branch;
  if (const LSTATUS err = Load(branch)) return err;
  const auto it = branch.find(Fold(path));
  Value* v = it == branch.end() ? nullptr : it->second.Find(lpValueName ? lpValueName : L"");
  if (!v) return ERROR_FILE_NOT_FOUND;
  if (lpType) *lpType = v->type;
  const auto size = static_cast<DWORD>(v->data.size());
  if (!lpcbData) return ERROR_SUCCESS;
  if (!lpData) {
    *lpcbData = size;
    return ERROR_SUCCESS;
  }
  if (*lpcbData < size) {
    *lpcbData = size;
    return ERROR_MORE_DATA;
  }
  if (size) std::memcpy(lpData, v->data.data(), size);
  *lpcbData = size;
  return ERROR_SUCCESS;
}

// A missing key or value is reported as not found, and the file is then left alone.
LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  std::wstring path;
  if (!PathOf(hKey, path)) return ERROR_INVALID_HANDLE;
  const std::wstring name = Fold(lpValueName ? lpValueName : L"");
  return Modify([&](Branch& b) {
    const auto it = b.find(Fold(path));
    if (it == b.end()) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    auto& values = it->second.values;
    const auto v = std::find_if(values.begin(), values.end(), [&](const Value& x) { return Fold(x.name) == name; });
    if (v == values.end()) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    values.erase(v);
    return static_cast<LSTATUS>(ERROR_SUCCESS);
  });
}

// The root is refused, and a key that still has keys below it gives ERROR_ACCESS_DENIED rather
// than being removed with them.
LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  std::wstring base;
  if (!PathOf(hKey, base)) return ERROR_INVALID_HANDLE;
  const std::wstring path = Join(base, lpSubKey);
  if (path.empty()) return ERROR_ACCESS_DENIED;
  return Modify([&](Branch& b) {
    if (!Exists(b, path)) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    if (HasSubkeys(b, path)) return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
    b.erase(Fold(path));
    return static_cast<LSTATUS>(ERROR_SUCCESS);
  });
}

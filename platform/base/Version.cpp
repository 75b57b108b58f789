// The version record: our text format, the data handed out, and the module
// calls that lead to it.
//
//   fileversion    2.0.17.0
//   productversion 2.0.17.0
//   flagsmask 0x3F   flags 0   os 0x40004   filetype 1   filesubtype 0
//   translation    0x0409 1200        (language and code page; may repeat)
//
// one field a line. The data is ours: a mark, the fixed record and the
// translations.
#include "platform/base/Version.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/FileName.h"
#include "platform/base/Resources.h"
#include "platform/base/ResourceText.h"

namespace {

// Marks data built by BuildVersionData, and VerQueryValueW refuses any block that does not start
// with it.
constexpr char kMark[4] = {'T', 'V', 'E', 'R'};

struct Header {
  char mark[4];
  DWORD translations;  // pairs of WORDs after the fixed record
};

HMODULE ThisModule() { return AfxGetInstanceHandle(); }

std::string ExecutablePath() {
  std::string buf(PATH_MAX, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  // A result that fills the whole buffer may have been cut short, so it counts as failure and
  // gives the empty path.
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return {};
  buf.resize(static_cast<size_t>(n));
  return buf;
}

// The same file, links and "." and ".." resolved.
bool IsProgramFile(LPCWSTR path) {
  if (!path || !*path) return false;
  // realpath allocates its result, which is freed below. A file that does not exist gives false.
  char* real = ::realpath(tsr::FileNameToBytes(path).c_str(), nullptr);
  if (!real) return false;
  const bool same = ExecutablePath() == real;
  std::free(real);
  return same;
}

bool ParseVersion(const CString& text, DWORD* ms, DWORD* ls) {
  UINT part[4]{};
  int n = 0, start = 0;
  for (; n < 4; ++n) {
    int dot = text.Find(L'.', start);
    const CString piece = text.Mid(start, dot < 0 ? text.GetLength() - start : dot - start);
    // Each piece must parse and fit in 16 bits.
    if (!tsr::ParseResourceNumber(piece, &part[n]) || part[n] > 0xFFFF) return false;
    if (dot < 0) break;
    start = dot + 1;
  }
  if (n != 3) return false;
  *ms = (part[0] << 16) | part[1];
  *ls = (part[2] << 16) | part[3];
  return true;
}

bool Fail(CString* error, int line, const CString& what) {
  if (error) error->Format(L"line %d: %s", line, what.GetString());
  return false;
}

}  // namespace

namespace tsr {

bool BuildVersionData(const std::string& utf8, std::string* data, CString* error) {
  CString why;
  const std::vector<ResourceLine> lines = SplitResourceLines(utf8, &why);
  // Trouble in splitting is reported only through why, so a non-empty why rejects the text as a
  // whole.
  if (!why.IsEmpty()) {
    if (error) *error = why;
    return false;
  }
  VS_FIXEDFILEINFO fixed{};
  fixed.dwSignature = VS_FFI_SIGNATURE;
  fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
  std::vector<WORD> translations;
  // Maps each plain numeric field to its member of the fixed record, so one branch below handles
  // all five.
  const std::map<std::wstring, DWORD VS_FIXEDFILEINFO::*> numbers = {
      {L"flagsmask", &VS_FIXEDFILEINFO::dwFileFlagsMask},
      {L"flags", &VS_FIXEDFILEINFO::dwFileFlags},
      {L"os", &VS_FIXEDFILEINFO::dwFileOS},
      {L"filetype", &VS_FIXEDFILEINFO::dwFileType},
      {L"filesubtype", &VS_FIXEDFILEINFO::dwFileSubtype},
  };
  bool haveFileVersion = false;
  // Fields may come in any order. A repeated field overwrites its earlier value, except
  // translation, which appends a pair.
  for (const ResourceLine& line : lines) {
    const auto& tk = line.tokens;
    const std::wstring field(tk[0].text.GetString());
    if (field == L"fileversion" || field == L"productversion") {
      const bool file = field == L"fileversion";
      if (tk.size() != 2 || !ParseVersion(tk[1].text, file ? &fixed.dwFileVersionMS : &fixed.dwProductVersionMS,
                                          file ? &fixed.dwFileVersionLS : &fixed.dwProductVersionLS))
        return Fail(error, line.number, L"a version is four numbers up to 65535 with dots between");
      // Only a file version is required, so a missing product version stays zero.
      haveFileVersion |= file;
    } else if (field == L"translation") {
      UINT language = 0, codePage = 0;
      if (tk.size() != 3 || !ParseResourceNumber(tk[1].text, &language) ||
          !ParseResourceNumber(tk[2].text, &codePage) || language > 0xFFFF || codePage > 0xFFFF)
        return Fail(error, line.number, L"a translation is a language and a code page");
      // Pairs stay flat, language then code page, exactly as they are written after the fixed
      // record.
      translations.push_back(static_cast<WORD>(language));
      translations.push_back(static_cast<WORD>(codePage));
    } else if (auto it = numbers.find(field); it != numbers.end()) {
      UINT value = 0;
      if (tk.size() != 2 || !ParseResourceNumber(tk[1].text, &value))
        return Fail(error, line.number, L"\"" + tk[0].text + L"\" takes one number");
      fixed.*(it->second) = value;
    } else {
      return Fail(error, line.number, L"\"" + tk[0].text + L"\" is no field of a version record");
    }
  }
  if (!haveFileVersion) {
    if (error) *error = L"the record has no file version";
    return false;
  }
  Header header{};
  std::memcpy(header.mark, kMark, sizeof kMark);
  // This is the count of pairs, not of WORDs.
  header.translations = static_cast<DWORD>(translations.size() / 2);
  // assign replaces anything already in data.
  data->assign(reinterpret_cast<const char*>(&header), sizeof header);
  data->append(reinterpret_cast<const char*>(&fixed), sizeof fixed);
  data->append(reinterpret_cast<const char*>(translations.data()), translations.size() * sizeof(WORD));
  if (error) error->Empty();
  return true;
}

}  // namespace tsr

namespace {

// The program's version data, built once.
const std::string* ProgramVersionData() {
  // Built on first use under C++'s one-time initialisation of local statics. A missing or
  // malformed resource is remembered too, as null.
  static const std::string* data = [] {
    bool found = false;
    const std::string text = tsr::ResourceBytes(MAKEINTRESOURCE(VS_VERSION_INFO), RT_VERSION, &found);
    auto* built = new std::string;
    if (!found || !tsr::BuildVersionData(text, built, nullptr)) {
      delete built;
      return static_cast<std::string*>(nullptr);
    }
    return built;
  }();
  return data;
}

}  // namespace

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
  // A null name asks for the calling module.
  if (!lpModuleName) return ThisModule();
  const CString path = tsr::FileNameFromBytes(ExecutablePath());
  const CString name = path.Mid(path.ReverseFind(L'/') + 1);
  // A bare name must match the executable's file name exactly, case included, and a path must lead
  // to the same file.
  if (name.Compare(lpModuleName) == 0 || IsProgramFile(lpModuleName)) return ThisModule();
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  // A null handle and this module's handle are accepted, and any other handle fails.
  if (hModule && hModule != ThisModule()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  const CString path = tsr::FileNameFromBytes(ExecutablePath());
  if (path.IsEmpty() || !lpFilename || nSize == 0) return 0;
  const DWORD len = static_cast<DWORD>(path.GetLength());
  // On a short buffer the name is cut to nSize-1 characters plus the terminator. For example, len
  // 10 with nSize 5 copies 4 characters and returns 5 with ERROR_INSUFFICIENT_BUFFER.
  const DWORD n = len < nSize ? len : nSize - 1;
  std::wmemcpy(lpFilename, path.GetString(), n);
  lpFilename[n] = 0;
  if (len >= nSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  return len;
}

DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle) {
  if (lpdwHandle) *lpdwHandle = 0;
  // Only the running program's own file has version data, so any other path reports no resource.
  const std::string* data = IsProgramFile(lptstrFilename) ? ProgramVersionData() : nullptr;
  if (!data) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  return static_cast<DWORD>(data->size());
}

BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
  const std::string* data = IsProgramFile(lptstrFilename) ? ProgramVersionData() : nullptr;
  if (!data) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  // dwLen must cover the whole block, whose size GetFileVersionInfoSizeW gives.
  if (!lpData || dwLen < data->size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(lpData, data->data(), data->size());
  return TRUE;
}

BOOL VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen) {
  if (!pBlock || !lpSubBlock || !lplpBuffer) return FALSE;
  const auto* bytes = static_cast<const char*>(pBlock);
  Header header;
  // The header is copied out so that it can be read whatever the block's alignment.
  std::memcpy(&header, bytes, sizeof header);
  if (std::memcmp(header.mark, kMark, sizeof kMark) != 0) return FALSE;
  const CString sub(lpSubBlock);
  const char* at = nullptr;
  UINT len = 0;
  // The root path "\\" gives the fixed record. The translation path matches in any case and exists
  // only when the record has pairs.
  if (sub == L"\\") {
    at = bytes + sizeof header;
    len = sizeof(VS_FIXEDFILEINFO);
  } else if (sub.CompareNoCase(L"\\VarFileInfo\\Translation") == 0 && header.translations > 0) {
    at = bytes + sizeof header + sizeof(VS_FIXEDFILEINFO);
    // The length is in bytes, so 2 pairs give 8.
    len = header.translations * 2 * sizeof(WORD);
  } else {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return FALSE;
  }
  *lplpBuffer = const_cast<char*>(at);
  if (puLen) *puLen = len;
  return TRUE;
}

/*
 * Reads and writes INI files in the Windows private-profile style, changing only the lines a write
 * needs. A file is read whole and Decode turns it into a Profile of wide lines, recording its
 * byte-order mark, its line ending and each line's encoding. Readers scan those lines with
 * SectionOf, EntryOf and FindSection. The writer edits the line vector, then Encode rebuilds the
 * bytes and WriteFileAtomically replaces the file under a FolderLock on the link target's folder.
 * File names not starting with '/' are resolved against a folder shared under g_mutex.
 */
#include "platform/base/PrivateProfile.h"

#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/FileName.h"
#include "platform/base/Registry.h"
#include "platform/base/SettingsFile.h"

namespace {

// Guards g_folder only; FilePath and SetPrivateProfileFolder take it.
std::mutex g_mutex;
// Empty means the user's configuration folder is used.
CString g_folder;

enum class Encoding { Utf8, Utf8Bom, Utf16Le };

// A line of a file without a byte-order mark is UTF-8 when its bytes are, and
// ANSI otherwise, so that one hand-edited line in the other encoding does not
// change how the rest of the file reads.
struct Line {
  std::wstring text;
  bool ansi = false;
};

// The file as lines, kept whole so that a write changes only the line it must.
struct Profile {
  // Set from the byte-order mark; Encode writes the same mark back.
  Encoding encoding = Encoding::Utf8;
  // True when some line ended in CR LF before a further line; Encode then ends every line, the
  // last included, with CR LF.
  bool crlf = false;
  // No line is UTF-8 beyond ASCII while some line is ANSI: new lines are
  // written in ANSI too when they can be.
  bool ansiFile = false;
  // One entry per line of the file, in file order.
  std::vector<Line> lines;
};

// Only these six ASCII characters count as blanks, so Trim leaves other Unicode spaces in names
// and values.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f'; }

std::wstring_view Trim(std::wstring_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Lengths must match, then each character pair is compared after towlower, so the comparison
// follows the current C locale.
bool SameName(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
         });
}

// The section name of a "[name]" line.
std::optional<std::wstring_view> SectionOf(std::wstring_view line) {
  // "  [ Fonts ] ;x" gives "Fonts". With no ']' the rest of the line is taken, so "[Fonts" also
  // names the section "Fonts".
  line = Trim(line);
  if (line.empty() || line.front() != L'[') return std::nullopt;
  line.remove_prefix(1);
  const size_t close = line.find(L']');
  return Trim(close == std::wstring_view::npos ? line : line.substr(0, close));
}

bool IsComment(std::wstring_view line) {
  line = Trim(line);
  return !line.empty() && (line.front() == L';' || line.front() == L'#');
}

// Key and value of a "key=value" line.
bool EntryOf(std::wstring_view line, std::wstring_view& key, std::wstring_view& value) {
  // Comment and header lines are never entries, even when they hold '='. The key ends at the first
  // '=', so "a=b=c" gives key "a" and value "b=c". Quotes go only when both ends carry the same
  // kind.
  if (IsComment(line) || SectionOf(line)) return false;
  const size_t eq = line.find(L'=');
  if (eq == std::wstring_view::npos) return false;
  key = Trim(line.substr(0, eq));
  value = Trim(line.substr(eq + 1));
  if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return true;
}

// An empty name is left empty. The lock is held only while g_folder is read.
std::string FilePath(LPCWSTR lpFileName) {
  CString name(lpFileName);
  if (name.GetLength() && name[0] != L'/') {
    std::lock_guard<std::mutex> lock(g_mutex);
    const CString folder = g_folder.IsEmpty() ? tsr::FileNameFromBytes(tsr::UserConfigFolder()) : g_folder;
    name = folder + L"/" + name;
  }
  return tsr::FileNameToBytes(name);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "/etc/x.ini" gives "/etc", "/x.ini" gives "/", and "x.ini" gives ".".
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Lines of a text split at line feeds; a carriage return before one is dropped.
template <class Str>
std::vector<Str> SplitLines(const Str& text, bool& crlf) {
  using Char = typename Str::value_type;
  std::vector<Str> lines;
  crlf = false;
  size_t pos = 0;
  // "a\r\nb" gives {"a","b"} with crlf true. A lone "a\r" gives {"a"} with crlf false, since that
  // CR precedes no line feed. A final "\n" adds no empty last line, and an empty text gives no
  // lines.
  while (pos < text.size()) {
    size_t end = text.find(Char('\n'), pos);
    if (end == Str::npos) end = text.size();
    Str line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == Char('\r')) {
      line.pop_back();
      crlf = crlf || end < text.size();
    }
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  return lines;
}

Profile Decode(const std::string& bytes) {
  Profile p;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    // Units are built low byte first from the pairs after FF FE; a trailing odd byte is dropped.
    // Such lines are never marked ANSI.
    p.encoding = Encoding::Utf16Le;
    std::u16string units;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    for (auto& line : SplitLines(tsr::Utf16ToWide(units), p.crlf)) p.lines.push_back({std::move(line), false});
    return p;
  }
  std::string_view body = bytes;
  // rfind from position 0 tests for the three-byte prefix.
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
    p.encoding = Encoding::Utf8Bom;
    body.remove_prefix(3);
  }
  bool anyAnsi = false;
  bool anyUtf8 = false;
  for (const auto& raw : SplitLines(std::string(body), p.crlf)) {
    // A byte-order mark says the whole file is UTF-8.
    const bool ansi = p.encoding == Encoding::Utf8 && !tsr::IsUtf8(raw);
    anyAnsi = anyAnsi || ansi;
    // Pure ASCII lines count neither way, so ASCII lines plus one cp1252 line make an ANSI file,
    // while a single UTF-8 line with non-ASCII characters keeps new lines in UTF-8.
    anyUtf8 = anyUtf8 || (!ansi && !IsAscii(raw));
    p.lines.push_back({ansi ? tsr::Cp1252ToWide(raw) : tsr::Utf8ToWide(raw), ansi});
  }
  p.ansiFile = anyAnsi && !anyUtf8;
  return p;
}

// ANSI keeps a line when every character fits and the bytes do not read back
// as different UTF-8 characters.
bool AnsiKeeps(const std::wstring& text) {
  // "é" becomes the lone byte E9, which is not UTF-8, so it stays ANSI. "Ã©" becomes C3 A9, which
  // would decode as UTF-8 "é" on the next read, so that line is written in UTF-8.
  int nLost = 0;
  const std::string bytes = tsr::WideToCp1252(text, &nLost);
  return nLost == 0 && (IsAscii(bytes) || !tsr::IsUtf8(bytes));
}

// A line that changed or is new stays in the encoding of the line it replaces,
// or of the file, when it can.
Line MakeLine(std::wstring text, bool preferAnsi) {
  // preferAnsi comes from the replaced line, or from ansiFile for a new line; a line ANSI cannot
  // keep falls back to UTF-8.
  const bool ansi = preferAnsi && AnsiKeeps(text);
  return {std::move(text), ansi};
}

// Every line gets a line ending, the last included, so a file read without a final newline gains
// one when written.
std::string Encode(const Profile& p) {
  if (p.encoding == Encoding::Utf16Le) {
    std::wstring text;
    for (const auto& line : p.lines) text += line.text + (p.crlf ? L"\r\n" : L"\n");
    // The units are written low byte first after FF FE, the same layout Decode reads.
    std::string out = "\xFF\xFE";
    for (char16_t u : tsr::WideToUtf16(text)) {
      out += static_cast<char>(u & 0xFF);
      out += static_cast<char>(u >> 8);
    }
    return out;
  }
  // Restores the mark Decode removed; a file without one gets none.
  std::string out = p.encoding == Encoding::Utf8Bom ? "\xEF\xBB\xBF" : "";
  for (const auto& line : p.lines) {
    out += line.ansi ? tsr::WideToCp1252(line.text) : tsr::WideToUtf8(line.text);
    out += p.crlf ? "\r\n" : "\n";
  }
  return out;
}

// Index range [begin, end) of the section's lines after its header, or nothing.
bool FindSection(const Profile& p, std::wstring_view name, size_t& header, size_t& end) {
  // Stops at the first header matching without regard to case, so keys in a later section of the
  // same name are never seen. end stops at the next header line or at the end of the file.
  for (size_t i = 0; i < p.lines.size(); ++i) {
    const auto s = SectionOf(p.lines[i].text);
    if (!s || !SameName(*s, name)) continue;
    header = i;
    end = i + 1;
    while (end < p.lines.size() && !SectionOf(p.lines[end].text)) ++end;
    return true;
  }
  return false;
}

// Copies a text cut to fit; returns the characters copied.
DWORD CopyOut(std::wstring_view text, LPWSTR out, DWORD nSize) {
  // Callers ensure nSize is at least 1. For "abcdef" with nSize 4, "abc" and a zero are written
  // and 3 is returned.
  const DWORD n = static_cast<DWORD>(std::min<size_t>(text.size(), nSize - 1));
  std::copy_n(text.begin(), n, out);
  out[n] = 0;
  return n;
}

// Zero-separated list ending in two zeros; when cut, the last item is cut and
// the result is nSize - 2.
DWORD CopyList(const std::vector<std::wstring>& items, LPWSTR out, DWORD nSize) {
  // For {"ab","c"} with nSize 10 the output is a b 0 c 0 0 and the return is 5. With nSize 5 the
  // output is a b 0 0 0 and the return is 3: the check keeps room for both final zeros before each
  // character or separator.
  if (nSize < 2) {
    out[0] = 0;
    return 0;
  }
  DWORD used = 0;
  for (const auto& item : items) {
    for (wchar_t c : item) {
      if (used + 2 >= nSize) {
        out[used] = 0;
        out[used + 1] = 0;
        return nSize - 2;
      }
      out[used++] = c;
    }
    if (used + 2 >= nSize) {
      out[used] = 0;
      out[used + 1] = 0;
      return nSize - 2;
    }
    out[used++] = 0;
  }
  out[used] = 0;
  return used;
}

}  // namespace

namespace tsr {

// Affects each later FilePath call; an empty folder restores the configuration folder.
void SetPrivateProfileFolder(const CString& strFolder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_folder = strFolder;
}

}  // namespace tsr

DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault, LPWSTR lpReturnedString,
                               DWORD nSize, LPCWSTR lpFileName) {
  // Without a buffer nothing is written. Otherwise the buffer starts empty, so every later return
  // path leaves a terminated text.
  if (!lpReturnedString || nSize == 0) return 0;
  lpReturnedString[0] = 0;
  // Windows drops the default's trailing blanks too.
  std::wstring_view def = lpDefault ? std::wstring_view(lpDefault) : std::wstring_view();
  while (!def.empty() && def.back() == L' ') def.remove_suffix(1);

  // Stays empty without a file name or when the file is missing or unreadable; each branch below
  // then gives an empty list or the default.
  std::optional<Profile> profile;
  if (lpFileName && *lpFileName) {
    const tsr::WholeFile file = tsr::ReadWholeFile(FilePath(lpFileName));
    if (file.error) SetLastError(ERROR_CANTREAD);
    else if (!file.exists) SetLastError(ERROR_FILE_NOT_FOUND);
    else profile = Decode(file.bytes);
  }

  // Every header line is listed in file order, duplicates included.
  if (!lpAppName) {
    std::vector<std::wstring> names;
    if (profile)
      for (const auto& line : profile->lines)
        if (const auto s = SectionOf(line.text)) names.emplace_back(*s);
    return CopyList(names, lpReturnedString, nSize);
  }
  size_t header = 0, end = 0;
  // The asked-for section name is trimmed, the same way names in the file are.
  const bool found = profile && FindSection(*profile, Trim(lpAppName), header, end);
  if (!lpKeyName) {
    std::vector<std::wstring> keys;
    // Keys are listed in file order, including repeats of the same key.
    if (found)
      for (size_t i = header + 1; i < end; ++i) {
        std::wstring_view k, v;
        if (EntryOf(profile->lines[i].text, k, v)) keys.emplace_back(k);
      }
    return CopyList(keys, lpReturnedString, nSize);
  }
  // The first entry whose key matches without regard to case gives the value.
  if (found) {
    const std::wstring_view want = Trim(lpKeyName);
    for (size_t i = header + 1; i < end; ++i) {
      std::wstring_view k, v;
      if (EntryOf(profile->lines[i].text, k, v) && SameName(k, want)) return CopyOut(v, lpReturnedString, nSize);
    }
  }
  return CopyOut(def, lpReturnedString, nSize);
}

// The empty default means a result of 0 is a missing or empty value. The 64-character buffer cuts
// longer values to 63 characters. Values arrive trimmed: "42abc" gives 42 and "abc" gives 0.
UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName) {
  wchar_t buf[64];
  if (!lpAppName || !lpKeyName || GetPrivateProfileStringW(lpAppName, lpKeyName, L"", buf, 64, lpFileName) == 0)
    return static_cast<UINT>(nDefault);
  const wchar_t* p = buf;
  const bool negative = *p == L'-';
  if (*p == L'-' || *p == L'+') ++p;
  long long value = 0;
  for (; *p >= L'0' && *p <= L'9'; ++p) {
    value = value * 10 + (*p - L'0');
    if (value > 0xFFFFFFFFLL) value = 0xFFFFFFFFLL;  // keep to 32 bits rather than overflow
  }
  // "-7" parses to 7, is negated, and is returned as the unsigned 32-bit pattern of -7. A large
  // value such as "99999999999" is held at 4294967295 first.
  return static_cast<UINT>(negative ? -value : value);
}

// All names are checked before the file is touched. The file is then read, edited and written
// under the folder lock, and is written only when some line changed.
BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName) {
  auto refuse = [](DWORD err) {
    SetLastError(err);
    return FALSE;
  };
  if (!lpAppName || !lpFileName || !*lpFileName) return refuse(ERROR_INVALID_PARAMETER);
  const std::wstring_view section = Trim(lpAppName);
  const std::wstring_view key = lpKeyName ? Trim(lpKeyName) : std::wstring_view();
  const std::wstring_view value = lpString ? std::wstring_view(lpString) : std::wstring_view();
  auto hasBreak = [](std::wstring_view s) { return s.find_first_of(L"\r\n") != std::wstring_view::npos; };
  if (section.empty() || hasBreak(section) || section.find(L']') != std::wstring_view::npos)
    return refuse(ERROR_INVALID_PARAMETER);
  // A key beginning with '[', ';' or '#' would read back as a header or a comment, so it is
  // refused along with empty keys and keys holding '='.
  if (lpKeyName && (key.empty() || hasBreak(key) || key.find(L'=') != std::wstring_view::npos || key[0] == L'[' ||
                    key[0] == L';' || key[0] == L'#'))
    return refuse(ERROR_INVALID_PARAMETER);
  // The value is not trimmed here; the reader trims it, so surrounding blanks are stored but do
  // not come back.
  if (hasBreak(value)) return refuse(ERROR_INVALID_PARAMETER);

  const std::string path = FilePath(lpFileName);
  // Writers through a link and writers of its target take the same lock.
  std::string target;
  // When the link cannot be resolved, the folder of the path itself is locked.
  if (tsr::ResolveLinks(path, target) != 0) target = path;
  tsr::FolderLock lock(FolderOf(target));
  const tsr::WholeFile file = tsr::ReadWholeFile(path);
  // A file that exists but cannot be read is refused rather than replaced. A missing file starts
  // an empty Profile that is written as UTF-8 with LF endings.
  if (file.error) return refuse(ERROR_CANTREAD);
  Profile p = file.exists ? Decode(file.bytes) : Profile{};

  size_t header = 0, end = 0;
  const bool found = FindSection(p, section, header, end);
  bool changed = false;
  if (!lpKeyName) {
    // The header and every line up to the next header go, comments and blank lines included.
    if (found) {
      p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(header),
                    p.lines.begin() + static_cast<std::ptrdiff_t>(end));
      changed = true;
    }
  } else {
    std::optional<size_t> at;
    std::wstring_view existingKey;
    // Runs only when the section was found and stops at the first matching key.
    for (size_t i = header + 1; found && i < end && !at; ++i) {
      std::wstring_view k, v;
      if (EntryOf(p.lines[i].text, k, v) && SameName(k, key)) {
        at = i;
        existingKey = k;
      }
    }
    if (!lpString) {
      if (at) {
        p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(*at));
        changed = true;
      }
    } else if (at) {
      // The key keeps its spelling from the file. The whole rebuilt line is compared, so "Key = 5"
      // set to "5" is still rewritten as "Key=5". A quoted value also loses its quotes.
      std::wstring line = std::wstring(existingKey) + L"=" + std::wstring(value);
      changed = line != p.lines[*at].text;
      if (changed) p.lines[*at] = MakeLine(std::move(line), p.lines[*at].ansi);
    } else {
      Line line = MakeLine(std::wstring(key) + L"=" + std::wstring(value), p.ansiFile);
      if (found) {
        // After the section's last entry, before the blank lines that part it from the next.
        size_t pos = end;
        while (pos > header + 1 && Trim(p.lines[pos - 1].text).empty()) --pos;
        p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(pos), std::move(line));
      } else {
        // A new section goes at the end of the file, parted from the previous line by one blank
        // line unless that line is already blank.
        if (!p.lines.empty() && !Trim(p.lines.back().text).empty()) p.lines.push_back({});
        p.lines.push_back(MakeLine(L"[" + std::wstring(section) + L"]", p.ansiFile));
        p.lines.push_back(std::move(line));
      }
      changed = true;
    }
  }
  // An unchanged file is left as it is; deleting from a missing file writes nothing.
  if (!changed) return TRUE;
  // errno from the write is mapped: ENOENT to not found, permission and read-only errors to access
  // denied, and the rest to cannot write.
  if (const int err = tsr::WriteFileAtomically(path, Encode(p), 0644)) {
    return refuse(err == ENOENT                                   ? ERROR_FILE_NOT_FOUND
                  : err == EACCES || err == EPERM || err == EROFS ? ERROR_ACCESS_DENIED
                                                                  : ERROR_CANTWRITE);
  }
  return TRUE;
}

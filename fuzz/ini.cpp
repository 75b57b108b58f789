// INI files: any bytes read as sections, keys and values; a value written into
// the file reads back as written, and every value that was there before reads
// as it did.
#include <cwctype>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/base/PrivateProfile.h"

namespace {

// A zero-separated list as the reader gives it.
std::vector<std::wstring> List(const wchar_t* section, const std::wstring& file, size_t nRoom) {
  std::vector<wchar_t> buf(nRoom);
  const DWORD n =
      GetPrivateProfileStringW(section, nullptr, nullptr, buf.data(), static_cast<DWORD>(nRoom), file.c_str());
  FUZZ_CHECK(n < nRoom - 1, "a list was cut although the buffer held the whole file");
  FUZZ_CHECK(buf[n] == 0, "a list does not end in a zero");
  std::vector<std::wstring> items;
  for (size_t i = 0; i < n;) {
    std::wstring item(buf.data() + i);
    i += item.size() + 1;
    items.push_back(std::move(item));
  }
  return items;
}

std::wstring Value(const std::wstring& section, const std::wstring& key, const std::wstring& file, size_t nRoom) {
  std::vector<wchar_t> buf(nRoom);
  const DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"\x1F", buf.data(), static_cast<DWORD>(nRoom),
                                           file.c_str());
  FUZZ_CHECK(n < nRoom && buf[n] == 0, "a value is not ended by a zero");
  return std::wstring(buf.data(), n);
}

bool SameName(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
  return true;
}

using Values = std::map<std::pair<std::wstring, std::wstring>, std::wstring>;

// The first section and key of each name win, as the reader takes them; names
// are the reader's, so a zero inside one ends it and it may not be asked for.
Values ReadEverything(const std::wstring& file, size_t nRoom, std::vector<std::wstring>& sections) {
  Values values;
  sections = List(nullptr, file, nRoom);
  for (const auto& section : sections) {
    for (const auto& key : List(section.c_str(), file, nRoom)) {
      const std::wstring v = Value(section, key, file, nRoom);
      values.emplace(std::make_pair(section, key), v);
      GetPrivateProfileIntW(section.c_str(), key.c_str(), -1, file.c_str());
    }
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tsr::fuzz::Bytes in(data, size);
  const std::wstring newValue = tsr::fuzz::TextOf(in.Run(24));
  const unsigned choice = in.Byte();
  const std::string bytes = in.Rest();

  const std::string path = tsr::fuzz::TempFolder() + "/fuzz.ini";
  FUZZ_CHECK(tsr::fuzz::WriteFileBytes(path, bytes), "cannot write " + path);
  const std::wstring file = CString::FromUtf8(path).str();
  // Room for the whole file as text, so that nothing read is cut.
  const size_t nRoom = 4 * bytes.size() + 64;

  std::vector<std::wstring> sections;
  const Values before = ReadEverything(file, nRoom, sections);

  // Into one of the file's sections when its name can be written, else a new one.
  std::wstring section = L"fuzz section";
  if (!sections.empty()) {
    const std::wstring& s = sections[choice % sections.size()];
    if (!s.empty() && s.find_first_of(L"]\r\n") == std::wstring::npos && s.front() > L' ' && s.back() > L' ')
      section = s;
  }
  const std::wstring key = L"fuzz-key";
  for (const auto& [name, v] : before)
    if (SameName(name.first, section) && SameName(name.second, key)) return 0;

  // Values are trimmed and lose matching quotes: write one that keeps its form.
  std::wstring value;
  for (wchar_t c : newValue)
    if (c != L'\r' && c != L'\n' && c != 0 && (c < 0xD800 || c > 0xDFFF)) value.push_back(c);
  value = L"<" + value + L">";
  FUZZ_CHECK(WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str()), "a write failed");

  std::vector<std::wstring> sectionsAfter;
  const Values after = ReadEverything(file, nRoom + 4 * (section.size() + value.size() + 16), sectionsAfter);
  for (const auto& [name, v] : before) {
    const auto it = after.find(name);
    FUZZ_CHECK(it != after.end(), "a key vanished after a write: " + CString(name.second.c_str()).ToUtf8());
    FUZZ_CHECK(it->second == v, "a value changed after a write to another key: " + CString(v.c_str()).ToUtf8() +
                                    " became " + CString(it->second.c_str()).ToUtf8());
  }
  FUZZ_CHECK(Value(section, key, file, nRoom + 4 * value.size() + 64) == value, "a written value reads back otherwise");
  return 0;
}

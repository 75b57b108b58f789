// The registry file: any bytes read as keys and values. The keys and values it
// names (those whose names need no escapes) read the same after a value is set
// elsewhere; the set value reads back as set; the file written then is written
// again byte for byte by the next change; a key copied from the file to another
// branch brings the same values.
#include <string>
#include <sys/stat.h>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/base/Registry.h"

namespace {

struct Found {
  std::wstring key;
  std::wstring name;
  LSTATUS status = 0;
  DWORD type = 0;
  std::vector<BYTE> data;
};

void Query(HKEY hKey, Found& f) {
  DWORD cb = 0;
  f.status = RegQueryValueExW(hKey, f.name.c_str(), nullptr, &f.type, nullptr, &cb);
  if (f.status != ERROR_SUCCESS) return;
  f.data.assign(cb, 0);
  DWORD got = cb;
  FUZZ_CHECK(
      RegQueryValueExW(hKey, f.name.c_str(), nullptr, nullptr, f.data.data(), &got) == ERROR_SUCCESS && got == cb,
      "a value's size and its data disagree");
}

// What the keys and plain value names of the file read as, below prefix.
std::vector<Found> ReadNamed(const std::vector<std::pair<std::wstring, std::wstring>>& names,
                             const std::wstring& prefix) {
  std::vector<Found> out;
  for (const auto& [key, name] : names) {
    Found f{key, name};
    HKEY hKey = nullptr;
    f.status = RegOpenKeyExW(HKEY_CURRENT_USER, (prefix + key).c_str(), 0, KEY_READ, &hKey);
    if (f.status == ERROR_SUCCESS) {
      Query(hKey, f);
      RegCloseKey(hKey);
    }
    out.push_back(std::move(f));
  }
  return out;
}

bool Same(const std::vector<Found>& a, const std::vector<Found>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].status != b[i].status || a[i].type != b[i].type || a[i].data != b[i].data) return false;
  return true;
}

// "[key]" lines and the '"name"=' lines below them, where neither has a
// backslash escape or a zero.
std::vector<std::pair<std::wstring, std::wstring>> PlainNames(const std::string& bytes) {
  std::vector<std::pair<std::wstring, std::wstring>> names;
  std::string key;
  bool inKey = false;
  size_t pos = 0;
  while (pos < bytes.size() && names.size() < 16) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\0') != std::string::npos) continue;
    if (!line.empty() && line[0] == '[') {
      const size_t close = line.rfind(']');
      inKey = close != std::string::npos && close > 1;
      if (inKey) key = line.substr(1, close - 1);
      inKey = inKey && key.find('\\') == std::string::npos;
      if (inKey) names.emplace_back(CString::FromUtf8(key).str(), L"");
    } else if (inKey && !line.empty() && line[0] == '"') {
      const size_t close = line.find('"', 1);
      if (close == std::string::npos) continue;
      const std::string name = line.substr(1, close - 1);
      if (name.find('\\') == std::string::npos)
        names.emplace_back(CString::FromUtf8(key).str(), CString::FromUtf8(name).str());
    }
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tsr::fuzz::Bytes in(data, size);
  const std::wstring valueName = tsr::fuzz::TextOf(in.Run(12));
  const std::wstring text = tsr::fuzz::TextOf(in.Run(24));
  const std::string bytes = in.Rest();

  const std::string folder = tsr::fuzz::TempFolder() + "/registry-folder";
  static const bool once = [&] {
    mkdir(folder.c_str(), 0700);
    tsr::SetRegistryFolder(CString::FromUtf8(folder));
    return true;
  }();
  (void)once;
  const std::string path = CString(tsr::GetRegistryFile()).ToUtf8();
  tsr::fuzz::WriteFileBytes(folder + "/other", bytes);
  FUZZ_CHECK(tsr::fuzz::WriteFileBytes(path, bytes), "cannot write " + path);

  const auto names = PlainNames(bytes);
  const std::vector<Found> before = ReadNamed(names, L"");

  // A value of our own, in a key of our own, written twice.
  const std::wstring ownKey = L"Fuzz\\Own";
  HKEY hKey = nullptr;
  FUZZ_CHECK(RegCreateKeyExW(HKEY_CURRENT_USER, ownKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                             nullptr) == ERROR_SUCCESS,
             "a key cannot be made");
  std::wstring sz;
  for (wchar_t c : text)
    if (c != 0 && (c < 0xD800 || c > 0xDFFF)) sz.push_back(c);
  std::wstring name;
  for (wchar_t c : valueName)
    if (c != 0 && (c < 0xD800 || c > 0xDFFF)) name.push_back(c);
  const auto* pData = reinterpret_cast<const BYTE*>(sz.c_str());
  const DWORD cbData = static_cast<DWORD>((sz.size() + 1) * sizeof(wchar_t));
  FUZZ_CHECK(RegSetValueExW(hKey, name.c_str(), 0, REG_SZ, pData, cbData) == ERROR_SUCCESS, "a value cannot be set");
  const std::string once1 = tsr::fuzz::ReadFileBytes(path);
  FUZZ_CHECK(RegSetValueExW(hKey, name.c_str(), 0, REG_SZ, pData, cbData) == ERROR_SUCCESS, "a value cannot be set");
  const std::string once2 = tsr::fuzz::ReadFileBytes(path);
  FUZZ_CHECK(once1 == once2, "the file written from the file just written differs from it");

  Found own{ownKey, name};
  Query(hKey, own);
  RegCloseKey(hKey);
  FUZZ_CHECK(own.status == ERROR_SUCCESS && own.type == REG_SZ && own.data == std::vector<BYTE>(pData, pData + cbData),
             "a value set reads back otherwise");

  bool touched = false;
  for (const auto& [key, n] : names)
    touched = touched || CString(key.c_str()).CompareNoCase(ownKey.c_str()) == 0 ||
              CString(key.c_str()).CompareNoCase(L"Fuzz") == 0;
  if (!touched) {
    const std::vector<Found> after = ReadNamed(names, L"");
    for (size_t i = 0; i < after.size(); ++i)
      FUZZ_CHECK(Same({after[i]}, {before[i]}),
                 "a value changed when another was set: [" + CString(names[i].first.c_str()).ToUtf8() + "] \"" +
                     CString(names[i].second.c_str()).ToUtf8() + "\" status " + std::to_string(before[i].status) +
                     " -> " + std::to_string(after[i].status));
  }

  // The first key of the file, copied from the untouched copy of the file.
  if (!names.empty() && !names.front().first.empty() && !touched) {
    const std::wstring to = L"Copied\\" + names.front().first;
    const LSTATUS err =
        tsr::CopyRegistryBranch(CString::FromUtf8(folder + "/other"), names.front().first.c_str(), to.c_str());
    if (err == ERROR_SUCCESS) {
      std::vector<std::pair<std::wstring, std::wstring>> copied;
      for (const auto& n : names)
        if (n.first == names.front().first) copied.push_back(n);
      std::vector<Found> want;
      for (const auto& f : before)
        if (f.key == names.front().first) want.push_back(f);
      FUZZ_CHECK(Same(ReadNamed(copied, L"Copied\\"), want), "a copied key holds other values");
    }
  }
  return 0;
}

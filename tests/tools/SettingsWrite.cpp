// Writes one setting and exits 0 when the write succeeded, 1 when it was
// refused. Tests run it as another user, so that file permissions apply as
// they do to a user without privileges.
//
//   tsr_settings_write ini FILE SECTION KEY VALUE
//   tsr_settings_write reg FOLDER KEY NAME VALUE
#include <cstdio>
#include <cstring>

#include "platform/base/PrivateProfile.h"
#include "platform/base/Registry.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fputs("usage: tsr_settings_write ini|reg FILE|FOLDER SECTION|KEY KEY|NAME VALUE\n", stderr);
    return 2;
  }
  const CString a = CString::FromUtf8(argv[2]);
  const CString b = CString::FromUtf8(argv[3]);
  const CString c = CString::FromUtf8(argv[4]);
  const CString value = CString::FromUtf8(argv[5]);
  if (std::strcmp(argv[1], "ini") == 0) return WritePrivateProfileStringW(b, c, value, a) ? 0 : 1;
  if (std::strcmp(argv[1], "reg") != 0) return 2;
  tsr::SetRegistryFolder(a);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, b, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return 1;
  const auto bytes = static_cast<DWORD>((value.GetLength() + 1) * sizeof(wchar_t));
  const LSTATUS err = RegSetValueExW(key, c, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()), bytes);
  RegCloseKey(key);
  return err == ERROR_SUCCESS ? 0 : 1;
}

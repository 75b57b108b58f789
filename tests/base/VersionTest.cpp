// The program's own module and version record, as the about box reads them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Version.h"
#include "tests/support/TempFolder.h"

namespace {

// Asks for the main module's file name in a 4096-character buffer and builds the string from the
// returned length.
CString ProgramPath() {
  wchar_t path[4096];
  const DWORD n = GetModuleFileNameW(GetModuleHandleW(nullptr), path, 4096);
  return CString(path, static_cast<int>(n));
}

// What the about box does: the fixed record and the translation of a file.
bool ReadVersion(const CString& path, VS_FIXEDFILEINFO* fixed, DWORD* translation) {
  DWORD handle = 0;
  // A size of zero means the file carries no version record; handle is passed on to the next call
  // as returned.
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (size == 0) return false;
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(path, handle, size, data.data())) return false;
  void* p = nullptr;
  UINT len = 0;
  // The root query must yield exactly one fixed record; anything else counts as no version.
  if (!VerQueryValueW(data.data(), L"\\", &p, &len) || len != sizeof(VS_FIXEDFILEINFO)) return false;
  std::memcpy(fixed, p, sizeof *fixed);
  // The translation is optional: when it is absent or shorter than four bytes, *translation keeps
  // its earlier value.
  if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &p, &len) && len >= 4) std::memcpy(translation, p, 4);
  // The record counts as read only when it carries the expected signature.
  return fixed->dwSignature == VS_FFI_SIGNATURE;
}

TEST(VersionTest, TheProgramsOwnFileCarriesTheVersionRecord) {
  const CString path = ProgramPath();
  ASSERT_FALSE(path.IsEmpty());
  EXPECT_EQ(path[0], L'/');
  VS_FIXEDFILEINFO fixed{};
  DWORD translation = 0;
  ASSERT_TRUE(ReadVersion(path, &fixed, &translation));
  CString shown;
  // Major and minor come from the high and low words of the MS half, and the third part from the
  // high word of the LS half; the fourth part is not shown.
  shown.Format(L"%d.%d.%d", HIWORD(fixed.dwFileVersionMS), LOWORD(fixed.dwFileVersionMS),
               HIWORD(fixed.dwFileVersionLS));
  EXPECT_EQ(shown, CString(L"2.0.17"));
  // The translation holds the language 0x0409 in its low word and the code page 1200 in its high
  // word.
  EXPECT_EQ(LOWORD(translation), 0x0409);
  EXPECT_EQ(HIWORD(translation), 1200);

  // A link to the program is the program's file.
  tsr::test::TempFolder dir;
  const auto link = dir.Path() / "link to program";
  // Reading the version through a symbolic link must find the program's own record.
  std::filesystem::create_symlink(path.ToUtf8(), link);
  EXPECT_TRUE(ReadVersion(CString::FromUtf8(link.string()), &fixed, &translation));
}

TEST(VersionTest, OtherFilesAndModulesHaveNone) {
  // handle starts at 7 so that the check below shows the call resets it to 0.
  DWORD handle = 7;
  EXPECT_EQ(GetFileVersionInfoSizeW(L"/bin/sh", &handle), 0u);
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  EXPECT_EQ(GetFileVersionInfoSizeW(L"/no/such/file", nullptr), 0u);
  EXPECT_EQ(GetModuleHandleW(L"kernel32.dll"), nullptr);
  const CString path = ProgramPath();
  // The base name alone and the full path both find the main module.
  EXPECT_EQ(GetModuleHandleW(path.Mid(path.ReverseFind(L'/') + 1)), GetModuleHandleW(nullptr));
  EXPECT_EQ(GetModuleHandleW(path), GetModuleHandleW(nullptr));
  wchar_t name[8];
  // An 8-character buffer gets the first 7 characters and a terminator; the call returns the
  // buffer size and sets ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(GetModuleFileNameW(nullptr, name, 8), 8u) << "a short buffer is filled and says so";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(CString(name), path.Left(7));
  wchar_t other[16];
  // An address that is not a module handle yields 0.
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(other), other, 16), 0u);
}

TEST(VersionTest, RecordsInOurFormat) {
  struct Case {
    const char* text;
    const char* error;  // null: read
  };
  // Each case pairs a record text with the exact message expected, or with null when it must
  // build; errors name the line they were found on.
  const Case cases[] = {
      {"fileversion 2.0.17.5\n", nullptr},
      {"fileversion 1.2.3.4\nproductversion 1.2.3.4\nos 0x40004\ntranslation 0x0407 1252\n", nullptr},
      {"productversion 1.0.0.0\n", "the record has no file version"},
      {"fileversion 1.2.3\n", "line 1: a version is four numbers up to 65535 with dots between"},
      {"fileversion 1.2.3.70000\n", "line 1: a version is four numbers up to 65535 with dots between"},
      {"fileversion 1.0.0.0\ncolour red\n", "line 2: \"colour\" is no field of a version record"},
      {"fileversion 1.0.0.0\ntranslation 0x0409\n", "line 2: a translation is a language and a code page"},
      {"fileversion 1.0.0.0\nflags\n", "line 2: \"flags\" takes one number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string data;
    CString error;
    // The call succeeds exactly when no error is expected.
    EXPECT_EQ(tsr::BuildVersionData(c.text, &data, &error), c.error == nullptr);
    if (c.error) {
      EXPECT_EQ(error.ToUtf8(), c.error);
    }
  }
  std::string data;
  ASSERT_TRUE(tsr::BuildVersionData("fileversion 2.0.17.5\n", &data, nullptr));
  void* p = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", &p, &len));
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, p, sizeof fixed);
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00020000u);
  EXPECT_EQ(fixed.dwFileVersionLS, 0x00110005u);
  // Without a translation line, the built data has no translation and no string table to query.
  EXPECT_FALSE(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &p, &len)) << "none given";
  EXPECT_FALSE(VerQueryValueW(data.data(), L"\\StringFileInfo\\040904b0\\ProductName", &p, &len));
}

}  // namespace

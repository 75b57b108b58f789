#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/Base.h"
#include "platform/base/Registry.h"
#include "platform/base/SettingsFile.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using tsr::test::ReadWholeFile;

class RegistryTest : public ::testing::Test {
protected:
  // The registry file lives in a "branch" subfolder of a fresh temporary folder, so no test sees
  // another's values.
  void SetUp() override { tsr::SetRegistryFolder(CString::FromUtf8((m_root / "branch").string())); }
  // Clearing the folder and the rename hook here keeps a failed test from passing its overrides on
  // to the tests after it.
  void TearDown() override {
    tsr::SetRegistryFolder(CString());
    tsr::SetRenameFunctionForTesting(nullptr);
  }

  fs::path File() const { return m_root / "branch" / "registry"; }

  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
  // on failure the test goes on with a null key.
  static HKEY Create(LPCWSTR path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }
  static LSTATUS SetSz(HKEY key, LPCWSTR name, const std::wstring& text) {
    // The size counts the terminating null, so "abcdef" is stored as 7 wide characters, which
    // QueryBufferRules expects.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  static LSTATUS SetDword(HKEY key, LPCWSTR name, DWORD value) {
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  static std::wstring GetSz(HKEY key, LPCWSTR name, DWORD* type = nullptr) {
    DWORD t = 0, size = 0;
    // The first query, with no buffer, only fetches the byte size; any failure there, such as a
    // missing value, yields the "<missing>" marker that the tests compare against.
    if (RegQueryValueExW(key, name, nullptr, &t, nullptr, &size) != ERROR_SUCCESS) return L"<missing>";
    std::wstring buf(size / sizeof(wchar_t), L'\0');
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &t, reinterpret_cast<LPBYTE>(buf.data()), &size), ERROR_SUCCESS);
    if (type) *type = t;
    // Returning c_str() cuts the string at the first null, which drops the stored terminator so
    // the result compares equal to the text that was set.
    return buf.c_str();
  }

  tsr::test::TempFolder m_tmp{"tsr-reg"};
  // Declared after m_tmp so that m_tmp is already built when this initializer reads its path,
  // since members are initialized in declaration order.
  const fs::path m_root = m_tmp.Path();
};

TEST_F(RegistryTest, ValuesKeepTheirTypeAndText) {
  HKEY key = Create(L"Software\\Brennick\\Wendlemar\\Font");
  // Empty text, quotes and backslashes, control characters, a character outside the basic plane,
  // text shaped like the file's own syntax and a code-1 character must each survive the trip
  // through the file.
  const std::wstring texts[] = {L"Courier New",
                                L"",
                                L"quote \" and \\ backslash",
                                L"line\nbreak\ttab\r",
                                L"caf\u00E9 \u20AC \U0001F600",
                                L"=[x]=;",
                                std::wstring(1, wchar_t(1))};
  int i = 0;
  for (const auto& text : texts) {
    const std::wstring name = L"v" + std::to_wstring(i++);
    ASSERT_EQ(SetSz(key, name.c_str(), text), ERROR_SUCCESS);
  }
  ASSERT_EQ(SetDword(key, L"Size", 0xFFFFFFFEu), ERROR_SUCCESS);
  const BYTE blob[] = {0, 1, 0xFF};
  ASSERT_EQ(RegSetValueExW(key, L"Blob", 0, REG_BINARY, blob, 3), ERROR_SUCCESS);
  RegCloseKey(key);

  // Everything comes back from the file alone.
  HKEY again = nullptr;
  // The path is spelled in different case than at creation, so this also checks that key names
  // match without regard to case.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\brennick\\WENDLEMAR\\font", 0, KEY_READ, &again),
            ERROR_SUCCESS);
  i = 0;
  for (const auto& text : texts) {
    // Names are read as "V0" to "V6" after being written as "v0" to "v6"; i is bumped after use,
    // so the streamed i is the 1-based case number.
    const std::wstring name = L"V" + std::to_wstring(i++);
    DWORD type = 0;
    EXPECT_EQ(GetSz(again, name.c_str(), &type), text) << i;
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  }
  DWORD type = 0, value = 0, size = sizeof value;
  ASSERT_EQ(RegQueryValueExW(again, L"size", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(value, 0xFFFFFFFEu);
  // The buffer is larger than the blob, so a returned size of 3 shows the stored length rather
  // than the buffer's.
  BYTE got[8] = {};
  size = sizeof got;
  ASSERT_EQ(RegQueryValueExW(again, L"Blob", nullptr, &type, got, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(std::vector<BYTE>(got, got + 3), std::vector<BYTE>(blob, blob + 3));
  RegCloseKey(again);
}

TEST_F(RegistryTest, QueryBufferRules) {
  HKEY key = Create(L"Software\\A");
  ASSERT_EQ(SetSz(key, L"Name", L"abcdef"), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // With a null buffer the call reports only the size: "abcdef" plus its terminator, 7 wide
  // characters.
  EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 7 * sizeof(wchar_t));
  wchar_t small[3];
  size = sizeof small;
  // A 3-character buffer is too small: the call fails with ERROR_MORE_DATA and still reports the
  // full size needed.
  EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, reinterpret_cast<LPBYTE>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 7 * sizeof(wchar_t));
  EXPECT_EQ(RegQueryValueExW(key, L"Other", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  DWORD one = 1;
  // Two bytes are refused for a REG_DWORD, which holds four.
  EXPECT_EQ(RegSetValueExW(key, L"Bad", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 2), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(RegistryTest, KeysOpenCreateAndDelete) {
  HKEY key = nullptr;
  // Opening a missing key fails, leaves the out handle null and must not create the registry file.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Brennick", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_FALSE(fs::exists(File())) << "reading must not create the file";

  DWORD disposition = 0;
  // The missing parents are created too, which the later open of Software\Brennick\App confirms.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Brennick\\App\\Font", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  RegCloseKey(key);
  // The same path in different case finds the existing key, so the disposition becomes
  // REG_OPENED_EXISTING_KEY.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"software\\brennick\\app\\FONT", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  ASSERT_EQ(SetSz(key, L"Name", L"x"), ERROR_SUCCESS);

  // Relative to an open key, and parents exist.
  HKEY app = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Brennick\\App", 0, KEY_READ, &app), ERROR_SUCCESS);
  HKEY font = nullptr;
  ASSERT_EQ(RegOpenKeyExW(app, L"Font", 0, KEY_READ, &font), ERROR_SUCCESS);
  EXPECT_EQ(GetSz(font, L"name"), L"x");

  // Deleting a name given in different case succeeds once and then finds nothing; the value is
  // also gone when read through the separate handle font.
  EXPECT_EQ(RegDeleteValueW(key, L"NAME"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, L"Name"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetSz(font, L"Name"), L"<missing>");
  // A key that still has subkeys is refused with ERROR_ACCESS_DENIED, unlike Font below, which has
  // none.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Brennick"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(app, L"Font"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(app, L"Font"), ERROR_FILE_NOT_FOUND);
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyExW(app, L"Font", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  // A root other than HKEY_CURRENT_USER is rejected as an invalid handle.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_READ, &gone), ERROR_INVALID_HANDLE);
  for (HKEY k : {key, app, font}) RegCloseKey(k);
}

// A crash between writing the new file and putting it in place, simulated by
// a rename that fails, leaves the old file whole and no temporary file behind.
TEST_F(RegistryTest, FailedRenameKeepsTheOldFile) {
  HKEY key = Create(L"Software\\Brennick\\App\\Font");
  ASSERT_EQ(SetSz(key, L"Name", L"Old Face"), ERROR_SUCCESS);
  // The file's bytes after a good write, compared below to show that the failed writes changed
  // nothing.
  const std::string before = ReadWholeFile(File());

  // Every rename now fails with EIO, so both sets that follow report ERROR_CANTWRITE.
  tsr::SetRenameFunctionForTesting([](const char*, const char*) {
    errno = EIO;
    return -1;
  });
  EXPECT_EQ(SetSz(key, L"Name", L"New Face"), ERROR_CANTWRITE);
  EXPECT_EQ(SetDword(key, L"Size", 12), ERROR_CANTWRITE);
  tsr::SetRenameFunctionForTesting(nullptr);

  EXPECT_EQ(ReadWholeFile(File()), before);
  // Reading through the same open key still gives the old text, so the failed set did not take
  // effect there either.
  EXPECT_EQ(GetSz(key, L"Name"), L"Old Face");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(File().parent_path())) {
    (void)entry;
    ++files;
  }
  // Only the registry file remains in the folder, so the failed writes left no temporary file
  // behind.
  EXPECT_EQ(files, 1);
  RegCloseKey(key);
}

TEST_F(RegistryTest, UnreadableFileIsReportedAndNotReplaced) {
  fs::create_directories(File());  // a folder where the file should be
  HKEY key = nullptr;
  // With a folder where the file should be, opening reports ERROR_CANTREAD, and creating a key
  // fails the same way rather than writing a new file over it.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_CANTREAD);
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_CANTREAD);
  EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(RegistryTest, DamagedLinesAreSkipped) {
  fs::create_directories(File().parent_path());
  // Text outside any section, a name missing its closing quote, a DWORD that is not a number, an
  // unknown type, a string missing its closing quote and a section header missing its bracket,
  // followed by a well-formed value.
  std::ofstream(File()) << "garbage\n[Software\\K]\n\"ok\"=sz:\"fine\"\n\"bad=sz:\"x\n\"n\"=dword:zz\n\"t\"=what:1\n"
                           "\"cut\"=sz:\"unterminated\n[broken\n\"lost\"=sz:\"x\"\n";
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\K", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(GetSz(key, L"ok"), L"fine");
  EXPECT_EQ(GetSz(key, L"cut"), L"<missing>");
  // The well-formed "lost" line after the unclosed header does not land in Software\K, so a broken
  // header ends the section before it.
  EXPECT_EQ(GetSz(key, L"lost"), L"<missing>");
  RegCloseKey(key);
}

// Several programs setting values at once: the file always parses and no
// value is lost, because each read-modify-write holds the folder lock.
TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
  // 4 writers set 15 values each, 60 in all, each under its own name.
  constexpr int kWriters = 4, kValues = 15;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child writes its values and reports through its exit code: 100 when the key cannot be
    // created, otherwise the number of failed sets, at most 15.
    if (pid == 0) {
      HKEY key = nullptr;
      int failures = 0;
      if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Race", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
        _exit(100);
      for (int i = 0; i < kValues; ++i) {
        const std::wstring name = L"w" + std::to_wstring(w) + L"_" + std::to_wstring(i);
        // Each value encodes its writer and index, so writer 2's value 7 is 2007 and any mix-up
        // shows.
        const DWORD v = static_cast<DWORD>(w * 1000 + i);
        failures += RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4) != 0;
      }
      RegCloseKey(key);
      // _exit skips the exit handlers and buffered output that the child inherited through fork.
      _exit(failures);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  HKEY key = nullptr;
  // All 60 values must be present with their own numbers, so no writer's file replaced another's.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Race", 0, KEY_READ, &key), ERROR_SUCCESS);
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kValues; ++i) {
      const std::wstring name = L"w" + std::to_wstring(w) + L"_" + std::to_wstring(i);
      DWORD v = 0, size = 4;
      ASSERT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<LPBYTE>(&v), &size),
                ERROR_SUCCESS)
          << w << " " << i;
      EXPECT_EQ(v, static_cast<DWORD>(w * 1000 + i));
    }
  RegCloseKey(key);
}

TEST_F(RegistryTest, DefaultFolderFollowsTheConfigurationFolderAndOwner) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
  // An empty folder drops the override, so the default place is used, which the owner names and
  // XDG_CONFIG_HOME decide.
  tsr::SetRegistryFolder(CString());
  tsr::SetRegistryOwner(L"Brennick", L"Wendlemar");
  EXPECT_EQ(tsr::GetRegistryFile().ToUtf8(), (m_root / "Brennick" / "Wendlemar" / "registry").string());
  HKEY key = Create(L"Software\\Brennick\\Wendlemar\\Font");
  RegCloseKey(key);
  // The file appears once a key is created, and only its owner may read or write it (mode 0600).
  EXPECT_TRUE(fs::exists(m_root / "Brennick" / "Wendlemar" / "registry"));
  EXPECT_EQ(fs::status(m_root / "Brennick" / "Wendlemar" / "registry").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // The owner and XDG_CONFIG_HOME are restored by hand, since TearDown resets only the folder and
  // the rename hook.
  tsr::SetRegistryOwner(CString(), CString());
  if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

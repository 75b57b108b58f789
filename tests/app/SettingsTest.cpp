/*
 * Checks where the application keeps its editor settings: in an INI file in the program folder
 * when that file exists at start, and otherwise in a per-user registry branch backed by a file
 * under a temporary folder. Each test gets a fresh app whose registry folder and program folder
 * both lie in a temporary directory. Start fixes the store by calling ChooseSettingsLocation,
 * after optionally creating an empty INI. The helpers read the INI and the registry directly, past
 * the app, so each check sees what actually reached storage rather than what the app remembers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/TessarineApp.h"
#include "platform/base/PrivateProfile.h"
#include "platform/base/Registry.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using tsr::test::ReadWholeFile;

// An application whose registry branch and program folder are temporary.
class SettingsTest : public ::testing::Test {
protected:
  // The registry folder is redirected before the app is built, so its branch lands under
  // m_root/config. The program folder must exist before Start can create the INI there.
  void SetUp() override {
    fs::create_directories(m_root / "program");
    tsr::SetRegistryFolder(CString::FromUtf8((m_root / "config").string()));
    m_app = std::make_unique<CTessarineApp>();
    // The maker name set here is the first part of the branch path Software\maker\app
    // name\section, which RegistryValue and the stored-password test rebuild by hand.
    m_app->SetRegistryKey(TSR_MAKER_NAME);
  }
  // The app is destroyed first, and then the empty folder name undoes SetUp's redirection so later
  // tests start from the default.
  void TearDown() override {
    m_app.reset();
    tsr::SetRegistryFolder(CString());
  }

  void Start(bool withIni) {
    // Only the presence of the file matters: an empty INI is enough to choose the INI store.
    if (withIni) std::ofstream(Ini()) << "";
    m_app->ChooseSettingsLocation(CString::FromUtf8((m_root / "program").string()));
  }
  fs::path Ini() const { return m_root / "program" / "Wendlemar.ini"; }
  fs::path RegistryFile() const { return m_root / "config" / "registry"; }

  std::wstring IniValue(LPCWSTR section, LPCWSTR key) {
    wchar_t buf[256];
    // The sentinel default "<absent>" cannot equal any value the tests write, so a missing key
    // fails a value comparison. The 256-character buffer is enough for the short values compared
    // here.
    GetPrivateProfileStringW(section, key, L"<absent>", buf, 256, CString::FromUtf8(Ini().string()));
    return buf;
  }
  // Straight from the registry branch, whatever the app's location.
  std::wstring RegistryValue(LPCWSTR section, LPCWSTR key, DWORD* type = nullptr) {
    // The path is rebuilt from the maker name, m_pszAppName and the section. It is opened straight
    // from HKEY_CURRENT_USER, so it shows what is in the branch even when the app uses the INI.
    const CString path = CString(L"Software\\" TSR_MAKER_NAME L"\\") + m_app->m_pszAppName + L"\\" + section;
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return L"<absent>";
    DWORD t = 0;
    BYTE data[1024];
    // On input, size gives the buffer's capacity. RegQueryValueExW replaces it with the number of
    // bytes written.
    DWORD size = sizeof data;
    const LSTATUS err = RegQueryValueExW(hKey, key, nullptr, &t, data, &size);
    RegCloseKey(hKey);
    if (err != ERROR_SUCCESS) return L"<absent>";
    // The type is reported only when the value exists, so an absent key leaves the caller's
    // variable unchanged.
    if (type) *type = t;
    // A REG_DWORD comes back as decimal text (a stored 1 gives "1"), so integer and string rows
    // compare the same way. Any other type is read as a terminated wide string.
    if (t == REG_DWORD) {
      DWORD v;
      std::memcpy(&v, data, 4);
      return std::to_wstring(v);
    }
    return reinterpret_cast<const wchar_t*>(data);
  }

  // m_tmp is declared before m_root because members are built in declaration order, and m_root's
  // initializer reads m_tmp.Path().
  tsr::test::TempFolder m_tmp{"tsr-settings"};
  const fs::path m_root = m_tmp.Path();
  std::unique_ptr<CTessarineApp> m_app;
};

struct Row {
  LPCWSTR section, key;
  // This flag picks the Int calls over the String ones. Only the TaskBar row sets it.
  bool isInt;
};
// Every row of the settings that the editor keeps in the chosen store.
const Row kRows[] = {
    {L"Font", L"Name", false},
    {L"Font", L"Size", false},
    {L"Windows7", L"TaskBar", true},
    {L"Extensions", L"Mask1", false},
    {L"Extensions", L"Mask2", false},
    {L"Languages", L"VBScript", false},
    {L"Languages", L"JScript", false},
    {L"Languages", L"PowerShell", false},
    {L"Languages", L"Python", false},
    {L"Languages", L"HTML", false},
    {L"Languages", L"CPP", false},
    {L"Languages", L"XML", false},
    {L"Languages", L"CSHARP", false},
    {L"Languages", L"SQL", false},
    {L"Signing", L"LocalCertificate", false},
    {L"Signing", L"PFXFile", false},
    {L"Signing", L"TimestampURL", false},
};

// With the INI present, GetSettingsFile names it, each row lands in the INI and reads back, and
// the registry branch never receives it.
TEST_F(SettingsTest, WithTheIniFileEveryRowGoesThere) {
  Start(true);
  EXPECT_EQ(m_app->GetSettingsFile().ToUtf8(), Ini().string());
  for (const Row& r : kRows) {
    SCOPED_TRACE(testing::Message() << static_cast<const wchar_t*>(r.section) << "/"
                                    << static_cast<const wchar_t*>(r.key));
    if (r.isInt) {
      m_app->WriteSettingInt(r.section, r.key, 1);
      EXPECT_EQ(IniValue(r.section, r.key), L"1");
      // The default 7 differs from the stored 1, so a read that fell back to the default would
      // fail here.
      EXPECT_EQ(m_app->GetSettingInt(r.section, r.key, 7), 1);
    } else {
      const std::wstring value = std::wstring(L"value of ") + r.key;
      m_app->WriteSettingString(r.section, r.key, value.c_str());
      EXPECT_EQ(IniValue(r.section, r.key), value);
      EXPECT_EQ(m_app->GetSettingString(r.section, r.key, L"default"), value.c_str());
    }
    EXPECT_EQ(RegistryValue(r.section, r.key), L"<absent>");
  }
}

// Without the INI, GetSettingsFile is empty and each row reaches the registry with its own type:
// REG_DWORD for the integer row, REG_SZ for the rest.
TEST_F(SettingsTest, WithoutTheIniFileEveryRowGoesToTheRegistry) {
  Start(false);
  EXPECT_TRUE(m_app->GetSettingsFile().IsEmpty());
  for (const Row& r : kRows) {
    SCOPED_TRACE(testing::Message() << static_cast<const wchar_t*>(r.section) << "/"
                                    << static_cast<const wchar_t*>(r.key));
    DWORD type = 0;
    if (r.isInt) {
      m_app->WriteSettingInt(r.section, r.key, 1);
      EXPECT_EQ(RegistryValue(r.section, r.key, &type), L"1");
      EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
      EXPECT_EQ(m_app->GetSettingInt(r.section, r.key, 7), 1);
    } else {
      const std::wstring value = std::wstring(L"value of ") + r.key;
      m_app->WriteSettingString(r.section, r.key, value.c_str());
      EXPECT_EQ(RegistryValue(r.section, r.key, &type), value);
      EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
      EXPECT_EQ(m_app->GetSettingString(r.section, r.key, L"default"), value.c_str());
    }
  }
  // No write in the registry store creates the INI file.
  EXPECT_FALSE(fs::exists(Ini()));
}

// The Profile calls go to the registry even when the INI was chosen, and they leave the INI empty
// byte for byte.
TEST_F(SettingsTest, RegistryOnlyKeysIgnoreTheIniFile) {
  Start(true);
  EXPECT_TRUE(m_app->WriteProfileString(L"Settings", L"LastLaunched", L"/opt/wendlemar/tessarine"));
  EXPECT_TRUE(m_app->WriteProfileInt(L"Settings", L"NM", 5));
  EXPECT_TRUE(m_app->WriteProfileInt(L"Settings", L"NY", 2027));
  EXPECT_EQ(RegistryValue(L"Settings", L"LastLaunched"), L"/opt/wendlemar/tessarine");
  EXPECT_EQ(m_app->GetProfileInt(L"Settings", L"NM", 0), 5u);
  EXPECT_EQ(m_app->GetProfileInt(L"Settings", L"NY", 0), 2027u);
  EXPECT_EQ(ReadWholeFile(Ini()), "");
}

// Both stores: a missing key gives the default, writing null deletes the key.
TEST_F(SettingsTest, NullDeletesAndTheDefaultComesBack) {
  // The INI is removed at the end of each pass, so the second pass starts without it and uses the
  // registry.
  for (bool withIni : {true, false}) {
    SCOPED_TRACE(withIni ? "INI" : "registry");
    Start(withIni);
    EXPECT_EQ(m_app->GetSettingString(L"Font", L"Name", TSR_DEFAULT_FONT_NAME), TSR_DEFAULT_FONT_NAME);
    // A null default reads back as an empty string, not as null.
    EXPECT_EQ(m_app->GetSettingString(L"Font", L"Name", nullptr), L"");
    EXPECT_EQ(m_app->GetSettingInt(L"Windows7", L"TaskBar", TSR_DEFAULT_TASKBAR), 1);
    m_app->WriteSettingString(L"Font", L"Name", L"DejaVu Sans Mono");
    m_app->WriteSettingInt(L"Windows7", L"TaskBar", 0);
    EXPECT_EQ(m_app->GetSettingString(L"Font", L"Name", TSR_DEFAULT_FONT_NAME), L"DejaVu Sans Mono");
    EXPECT_EQ(m_app->GetSettingInt(L"Windows7", L"TaskBar", 1), 0);
    m_app->WriteSettingString(L"Font", L"Name", nullptr);
    // Passing null to the string call also deletes the integer key, so the next GetSettingInt
    // returns its default of 1.
    m_app->WriteSettingString(L"Windows7", L"TaskBar", nullptr);
    EXPECT_EQ(m_app->GetSettingString(L"Font", L"Name", TSR_DEFAULT_FONT_NAME), TSR_DEFAULT_FONT_NAME);
    EXPECT_EQ(m_app->GetSettingInt(L"Windows7", L"TaskBar", 1), 1);
    fs::remove(Ini());
  }
}

// In the registry, a value of the wrong type counts as missing: a REG_SZ "0" gives the integer
// default 1, and a REG_DWORD 3 gives the string default.
TEST_F(SettingsTest, NumberStoredAsTextGivesTheDefaultInTheRegistry) {
  Start(false);
  m_app->WriteSettingString(L"Windows7", L"TaskBar", L"0");
  EXPECT_EQ(m_app->GetSettingInt(L"Windows7", L"TaskBar", 1), 1);
  m_app->WriteSettingInt(L"Font", L"Name", 3);
  EXPECT_EQ(m_app->GetSettingString(L"Font", L"Name", L"dflt"), L"dflt");
}

// A string read from the INI is cut to its first 4095 characters: 5000 'x' written read back as
// 4095.
TEST_F(SettingsTest, LongIniValueIsCutTo4095) {
  Start(true);
  const std::wstring value(5000, L'x');
  m_app->WriteSettingString(L"Extensions", L"Mask1", value.c_str());
  EXPECT_EQ(m_app->GetSettingString(L"Extensions", L"Mask1", nullptr), std::wstring(4095, L'x').c_str());
}

// The location is decided once: an INI file that appears later is ignored, one
// that disappears is written again.
TEST_F(SettingsTest, LocationIsChosenOnce) {
  Start(false);
  std::ofstream(Ini()) << "[Font]\nName=From INI\n";
  // Start(false) already fixed the registry, so the file written after it is not consulted.
  EXPECT_EQ(m_app->GetSettingString(L"Font", L"Name", L"dflt"), L"dflt");

  // A second ChooseSettingsLocation looks at the folder again and now finds the INI.
  m_app->ChooseSettingsLocation(CString::FromUtf8((m_root / "program").string()));
  EXPECT_EQ(m_app->GetSettingString(L"Font", L"Name", L"dflt"), L"From INI");
  fs::remove(Ini());
  // The write recreates the removed file, and it holds only the new key; the Name line went with
  // the old file.
  m_app->WriteSettingString(L"Font", L"Size", L"12");
  EXPECT_EQ(ReadWholeFile(Ini()), "[Font]\nSize=12\n");
}

// ReadExtensionMasks reads Mask1, Mask2 and so on, stopping at the first key that is missing or
// empty, and returns how many it added. An empty Mask1 gives 0 even with Mask2 set; a gap at Mask4
// gives 3 and leaves Mask5 out.
TEST_F(SettingsTest, MaskList) {
  struct Case {
    const char* name;
    std::vector<std::pair<LPCWSTR, LPCWSTR>> stored;
    std::vector<std::wstring> expected;
  };
  const Case cases[] = {
      {"none", {}, {}},
      {"Mask1 empty, Mask2 set", {{L"Mask1", L""}, {L"Mask2", L"Text (*.txt)"}}, {}},
      {"three then a gap",
       {{L"Mask1", L"A (*.a)"}, {L"Mask2", L"B (*.b)"}, {L"Mask3", L"C (*.c)"}, {L"Mask5", L"E (*.e)"}},
       {L"A (*.a)", L"B (*.b)", L"C (*.c)"}},
  };
  Start(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Truncating the INI before each case keeps an earlier case's keys from leaking into the next.
    std::ofstream(Ini()) << "";
    for (const auto& [key, value] : c.stored) m_app->WriteSettingString(L"Extensions", key, value);
    CStringList list;
    EXPECT_EQ(m_app->ReadExtensionMasks(list), static_cast<int>(c.expected.size()));
    std::vector<std::wstring> got;
    // GetNext returns the element at pos and advances pos, which becomes null after the tail.
    for (POSITION pos = list.GetHeadPosition(); pos;) got.push_back(list.GetNext(pos).str());
    EXPECT_EQ(got, c.expected);
  }
}

// Given three edited masks and an old count of 5, WriteExtensionMasks rewrites Mask1 to Mask3 in
// list order, so Mask3 becomes the fifth mask, and deletes the keys after them up to Mask6. Mask7
// lies beyond and is kept.
TEST_F(SettingsTest, WritingMasksDeletesTheOldOnes) {
  Start(false);
  for (int n = 1; n <= 5; ++n) {
    CString key, value;
    key.Format(L"Mask%d", n);
    value.Format(L"M%d (*.m%d)", n, n);
    m_app->WriteSettingString(L"Extensions", key, value);
  }
  // Beyond the gap at Mask6: never read, so never deleted either.
  m_app->WriteSettingString(L"Extensions", L"Mask7", L"unread");
  CStringList stored;
  ASSERT_EQ(m_app->ReadExtensionMasks(stored), 5);

  CStringList edited;
  edited.AddTail(L"M1 (*.m1)");
  edited.AddTail(L"M3 (*.m3)");
  edited.AddTail(L"M5 (*.m5)");
  m_app->WriteExtensionMasks(edited, 5);
  EXPECT_EQ(RegistryValue(L"Extensions", L"Mask3"), L"M5 (*.m5)");
  for (LPCWSTR gone : {L"Mask4", L"Mask5", L"Mask6"}) EXPECT_EQ(RegistryValue(L"Extensions", gone), L"<absent>");
  EXPECT_EQ(RegistryValue(L"Extensions", L"Mask7"), L"unread");
  CStringList again;
  EXPECT_EQ(m_app->ReadExtensionMasks(again), 3);
}

// The signing password is kept for the run only; no settings file ever holds it.
TEST_F(SettingsTest, PfxPasswordNeverReachesAFile) {
  for (bool withIni : {true, false}) {
    SCOPED_TRACE(withIni ? "INI" : "registry");
    Start(withIni);
    m_app->WriteSettingString(L"Signing", L"PFXFile", L"/home/u/cert.pfx");
    // PFXWord goes through the same call as the other rows but stays in memory only.
    m_app->WriteSettingString(L"Signing", L"PFXWord", L"s3cret-pa55");
    EXPECT_EQ(m_app->GetSettingString(L"Signing", L"PFXWord", L""), L"s3cret-pa55");
    // The lower-case section and key still find the value, so this lookup ignores case.
    EXPECT_EQ(m_app->GetSettingString(L"signing", L"pfxword", L""), L"s3cret-pa55");
    // Both the INI and the registry's backing file are searched, whichever store is in use.
    for (const auto& file : {Ini(), RegistryFile()})
      EXPECT_EQ(ReadWholeFile(file).find("s3cret"), std::string::npos) << file;
    m_app->WriteSettingString(L"Signing", L"PFXWord", nullptr);
    EXPECT_EQ(m_app->GetSettingString(L"Signing", L"PFXWord", L"none"), L"none");
    // Removing the INI makes the second pass use the registry. The password was cleared just
    // before, so it cannot carry over.
    fs::remove(Ini());
  }
}

// A password that an older version stored in clear text is still used, and
// leaves the file as soon as it has been read; it then belongs to the PFX
// file named beside it, and to no other.
TEST_F(SettingsTest, StoredPfxPasswordLeavesTheFileWhenRead) {
  for (bool withIni : {true, false}) {
    SCOPED_TRACE(withIni ? "INI" : "registry");
    Start(withIni);
    m_app->WriteSettingString(L"Signing", L"PFXFile", L"c.pfx");
    if (withIni) {
      // The key is written into the INI with the plain profile API, so it is stored as text
      // alongside PFXFile.
      WritePrivateProfileStringW(L"Signing", L"PFXWord", L"legacy", CString::FromUtf8(Ini().string()));
    } else {
      HKEY hKey = nullptr;
      const CString path = CString(L"Software\\" TSR_MAKER_NAME L"\\") + m_app->m_pszAppName + L"\\Signing";
      ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr),
                ERROR_SUCCESS);
      // The size covers six letters plus the terminating null, 7 wide characters.
      RegSetValueExW(hKey, L"PFXWord", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"legacy"), 7 * sizeof(wchar_t));
      RegCloseKey(hKey);
    }
    const fs::path file = withIni ? Ini() : RegistryFile();
    // This assertion proves the text reached the file, so its absence after the read shows that
    // the read removed it.
    ASSERT_NE(ReadWholeFile(file).find("legacy"), std::string::npos);
    EXPECT_EQ(m_app->GetSettingString(L"Signing", L"PFXWord", L""), L"legacy");
    EXPECT_EQ(ReadWholeFile(file).find("legacy"), std::string::npos) << ReadWholeFile(file);
    // Both the value and its key name leave the file.
    EXPECT_EQ(ReadWholeFile(file).find("PFXWord"), std::string::npos) << ReadWholeFile(file);
    EXPECT_EQ(m_app->GetSettingString(L"Signing", L"PFXWord", L""), L"legacy") << "kept for the run";
    // Naming another PFX file hides the remembered password, which gives "none". Naming the first
    // file again brings it back.
    m_app->WriteSettingString(L"Signing", L"PFXFile", L"other.pfx");
    EXPECT_EQ(m_app->GetSettingString(L"Signing", L"PFXWord", L"none"), L"none");
    m_app->WriteSettingString(L"Signing", L"PFXFile", L"c.pfx");
    EXPECT_EQ(m_app->GetSettingString(L"Signing", L"PFXWord", L""), L"legacy");
    m_app->WriteSettingString(L"Signing", L"PFXWord", nullptr);
    fs::remove(Ini());
  }
}

// The branch is named after the application title, not after the executable.
TEST_F(SettingsTest, RegistryPathIsMakerThenApplication) {
  // m_pszAppName is the application title. The backing file shows the branch as a bracketed header
  // built from Software, the maker, the title and the section.
  Start(false);
  EXPECT_STREQ(m_app->m_pszAppName, L"Wendlemar");
  m_app->WriteSettingString(L"Font", L"Name", L"X");
  const std::string text = ReadWholeFile(RegistryFile());
  EXPECT_NE(text.find("[Software\\Brennick\\Wendlemar\\Font]"), std::string::npos) << text;
  // AfxGetApp returns the app this test created.
  EXPECT_EQ(AfxGetApp(), m_app.get());
}

// Settings that an earlier version kept in a branch named after the executable,
// in that branch's own folder, are taken over once, and the old branch stays.
TEST_F(SettingsTest, BranchOfTheExecutableNameIsTakenOverOnce) {
  // The variable is saved so the end of the test can restore it or unset it. It is then pointed
  // into m_root so no real user folder is touched.
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string savedValue = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", (m_root / "xdg").c_str(), 1);
  // With the registry folder reset to empty, the branch files go under XDG_CONFIG_HOME, in
  // maker/name/registry.
  tsr::SetRegistryFolder(CString());
  const std::string exe = CString(m_app->m_pszExeName).ToUtf8();
  const fs::path oldFile = m_root / "xdg" / "Brennick" / exe / "registry";
  fs::create_directories(oldFile.parent_path());
  // The old file uses the text format of the backing store: bracketed branch headers and values
  // typed as sz: or dword:.
  const std::string oldBytes = "[Software\\Brennick\\" + exe +
                               "\\Font]\n\"Name\"=sz:\"Old Face\"\n[Software\\Brennick\\" + exe +
                               "\\Settings]\n\"NM\"=dword:00000003\n";
  std::ofstream(oldFile) << oldBytes;

  m_app = std::make_unique<CTessarineApp>();
  m_app->SetRegistryKey(TSR_MAKER_NAME);
  Start(false);
  // The first start takes over both a setting and a Profile integer from the old branch.
  EXPECT_EQ(m_app->GetSettingString(L"Font", L"Name", L"dflt"), L"Old Face");
  EXPECT_EQ(m_app->GetProfileInt(L"Settings", L"NM", 0), 3u);
  m_app->WriteSettingString(L"Font", L"Name", L"New Face");

  m_app = std::make_unique<CTessarineApp>();
  m_app->SetRegistryKey(TSR_MAKER_NAME);
  Start(false);
  // The second app sees the newer value, so the takeover did not run again over the new branch.
  EXPECT_EQ(m_app->GetSettingString(L"Font", L"Name", L"dflt"), L"New Face");
  EXPECT_TRUE(fs::exists(m_root / "xdg" / "Brennick" / "Wendlemar" / "registry"));
  // The old file is left byte for byte as it was.
  EXPECT_EQ(ReadWholeFile(oldFile), oldBytes);

  m_app.reset();
  // Registry ownership is reset with empty strings before the environment is restored.
  tsr::SetRegistryOwner(CString(), CString());
  if (saved) setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

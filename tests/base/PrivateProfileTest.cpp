/*
 * Checks the private profile functions against files in a temporary folder. The read calls must
 * find sections and keys by the rules the fixture text shows. A write must change only the lines
 * it has to, keep the file's encoding and line ends, refuse input it could not read back, and
 * leave the old file in place when it fails. The fixture gives each test its own file path, writes
 * raw bytes with Put and reads them back with Bytes. Its TearDown clears the rename hook and
 * profile folder that some tests set.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/base/Base.h"
#include "platform/base/PrivateProfile.h"
#include "platform/base/Registry.h"
#include "platform/base/SettingsFile.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class PrivateProfileTest : public ::testing::Test {
protected:
  void SetUp() override { m_file = CString::FromUtf8((m_root / "Wendlemar.ini").string()); }
  void TearDown() override {
    tsr::SetRenameFunctionForTesting(nullptr);
    tsr::SetPrivateProfileFolder(CString());
  }

  void Put(const std::string& bytes) { std::ofstream(m_root / "Wendlemar.ini", std::ios::binary) << bytes; }
  std::string Bytes() const {
    std::ifstream in(m_root / "Wendlemar.ini", std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Fills the buffer with # first, so the check that buf[n] is zero proves the call wrote its own
  // terminator; returns the n characters it reported.
  std::wstring Get(LPCWSTR section, LPCWSTR key, LPCWSTR def = L"<default>", DWORD size = 256) {
    std::wstring buf(size, L'#');
    const DWORD n = GetPrivateProfileStringW(section, key, def, buf.data(), size, m_file);
    EXPECT_EQ(buf[n], L'\0');
    return buf.substr(0, n);
  }

  tsr::test::TempFolder m_tmp{"tsr-ini"};
  const fs::path m_root = m_tmp.Path();
  CString m_file;
};

const char kFixture[] =
    "; settings\n"
    "[Font]\n"
    "Name = Courier New  \n"
    "size=10\n"
    "\n"
    "[ fONT2 ]\n"
    "Quoted=\"  spaced  \"\n"
    "Single='x'\n"
    "Half=\"x\n"
    "Empty=\n"
    ";Hidden=1\n"
    "[Languages]\n"
    "PowerShell=ps1, psm1\n"
    "Twice=first\n"
    "twice=second\n";

TEST_F(PrivateProfileTest, ReadRules) {
  Put(kFixture);
  struct Case {
    LPCWSTR section, key, def;
    std::wstring expected;
  };
  // Sections and keys match regardless of case or surrounding spaces, and values lose outer
  // spaces. A matched pair of double or single quotes is removed with the spaces inside kept,
  // while a lone quote stays. A ; starts a comment, and of two keys that differ only in case the
  // first wins. A null default reads as empty, and a default's trailing spaces are cut.
  const Case cases[] = {
      {L"Font", L"Name", L"-", L"Courier New"},
      {L"FONT", L"NAME", L"-", L"Courier New"},
      {L" font ", L" name ", L"-", L"Courier New"},
      {L"Font", L"Size", L"-", L"10"},
      {L"Font2", L"Quoted", L"-", L"  spaced  "},
      {L"Font2", L"Single", L"-", L"x"},
      {L"Font2", L"Half", L"-", L"\"x"},
      {L"Font2", L"Empty", L"-", L""},
      {L"Font2", L";Hidden", L"-", L"-"},
      {L"Languages", L"PowerShell", L"-", L"ps1, psm1"},
      {L"Languages", L"TWICE", L"-", L"first"},
      {L"Font", L"Missing", L"dflt", L"dflt"},
      {L"Missing", L"Name", L"dflt", L"dflt"},
      {L"Font", L"Missing", nullptr, L""},
      {L"Font", L"Missing", L"trailing   ", L"trailing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<const wchar_t*>(c.section) << "/"
                                    << static_cast<const wchar_t*>(c.key));
    EXPECT_EQ(Get(c.section, c.key, c.def), c.expected);
  }
}

TEST_F(PrivateProfileTest, ValueOverTheBufferIsCut) {
  Put("[S]\nLong=" + std::string(5000, 'v') + "\n");
  std::wstring buf(4096, L'#');
  // With room for 4096 characters, 4095 are copied and the last place holds the terminator; the
  // return is the count copied.
  EXPECT_EQ(GetPrivateProfileStringW(L"S", L"Long", L"", buf.data(), 4096, m_file), 4095u);
  EXPECT_EQ(buf.c_str(), std::wstring(4095, L'v'));
  // The default is cut the same way: a size of 4 leaves room for abc.
  EXPECT_EQ(Get(L"S", L"Missing", L"abcdef", 4), L"abc");
}

TEST_F(PrivateProfileTest, ListsOfSectionsAndKeys) {
  Put(kFixture);
  wchar_t buf[64];
  // A null section lists the section names as written, each ending in a zero, with one more zero
  // after the last; n counts all but that final zero, so n + 1 characters cover the whole list.
  DWORD n = GetPrivateProfileStringW(nullptr, nullptr, nullptr, buf, 64, m_file);
  EXPECT_EQ(std::wstring(buf, n + 1), std::wstring(L"Font\0fONT2\0Languages\0", 22));
  // A section with a null key lists its keys with the spelling they have in the file.
  n = GetPrivateProfileStringW(L"font", nullptr, nullptr, buf, 64, m_file);
  EXPECT_EQ(std::wstring(buf, n + 1), std::wstring(L"Name\0size\0", 11));
  n = GetPrivateProfileStringW(nullptr, nullptr, nullptr, buf, 8, m_file);
  EXPECT_EQ(n, 6u);
  // Cut to fit: the last name is cut and two zeros still end the list.
  EXPECT_EQ(std::wstring(buf, 8), std::wstring(L"Font\0f\0\0", 8));
}

TEST_F(PrivateProfileTest, Integers) {
  Put("[N]\nTen=10\nNeg=-5\nWord=abc\nMixed=12abc\nEmpty=\nPlus=+7\n");
  struct Case {
    LPCWSTR key;
    int def;
    UINT expected;
  };
  // Leading digits are read and the rest is ignored, a + sign is accepted, text with no digits
  // gives 0, and only an empty or missing value gives the default; -5 comes back as its unsigned
  // bit pattern.
  const Case cases[] = {{L"Ten", 3, 10},  {L"Neg", 3, static_cast<UINT>(-5)},
                        {L"Word", 3, 0},  {L"Mixed", 3, 12},
                        {L"Empty", 3, 3}, {L"Missing", 3, 3},
                        {L"Plus", 3, 7}};
  for (const auto& c : cases) EXPECT_EQ(GetPrivateProfileIntW(L"n", c.key, c.def, m_file), c.expected) << c.key;
  // A file that cannot be found also gives the default.
  EXPECT_EQ(GetPrivateProfileIntW(L"N", L"Ten", 3, L"/nonexistent/folder/x.ini"), 3u);
}

TEST_F(PrivateProfileTest, WritesChangeOnlyWhatTheyMust) {
  Put("; keep me\n[Font]\nNAME=Old\nSize=10\n\n[Other]\nA=1\n");
  // The match ignores case, but the stored key keeps its spelling NAME. A new key goes after the
  // section's last key, before the blank line. A null value removes the key, removing a missing
  // key still succeeds, and a new section goes at the end.
  EXPECT_TRUE(WritePrivateProfileStringW(L"font", L"name", L"New Face", m_file));
  EXPECT_TRUE(WritePrivateProfileStringW(L"Font", L"Weight", L"400", m_file));
  EXPECT_TRUE(WritePrivateProfileStringW(L"Other", L"A", nullptr, m_file));
  EXPECT_TRUE(WritePrivateProfileStringW(L"Other", L"Missing", nullptr, m_file));
  EXPECT_TRUE(WritePrivateProfileStringW(L"Windows7", L"TaskBar", L"1", m_file));
  EXPECT_EQ(Bytes(), "; keep me\n[Font]\nNAME=New Face\nSize=10\nWeight=400\n\n[Other]\n\n[Windows7]\nTaskBar=1\n");
  // A null key removes the whole section, its header and the blank line after it.
  EXPECT_TRUE(WritePrivateProfileStringW(L"OTHER", nullptr, nullptr, m_file));
  EXPECT_EQ(Bytes(), "; keep me\n[Font]\nNAME=New Face\nSize=10\nWeight=400\n\n[Windows7]\nTaskBar=1\n");
  EXPECT_EQ(Get(L"Font", L"Name"), L"New Face");
}

TEST_F(PrivateProfileTest, MissingFile) {
  EXPECT_EQ(Get(L"S", L"K", L"d"), L"d");
  EXPECT_TRUE(WritePrivateProfileStringW(L"S", L"K", nullptr, m_file));
  EXPECT_FALSE(fs::exists(m_root / "Wendlemar.ini")) << "a deletion must not create the file";
  // A write to a missing file creates it holding only the new section.
  EXPECT_TRUE(WritePrivateProfileStringW(L"S", L"K", L"v", m_file));
  EXPECT_EQ(Bytes(), "[S]\nK=v\n");
  // A folder that does not exist cannot hold the file, so the write fails.
  EXPECT_FALSE(WritePrivateProfileStringW(L"S", L"K", L"v", L"/nonexistent/folder/x.ini"));
}

// What could not be read back as written is refused, and the file stays.
TEST_F(PrivateProfileTest, UnreadableNamesAndValuesAreRefused) {
  Put("[S]\nK=v\n");
  struct Case {
    LPCWSTR section, key, value;
  };
  // A line break in a value, ] in a section, = in a key, an empty, bracketed or ;-led key, and a
  // null or empty section would each be read back differently or not at all.
  const Case cases[] = {{L"S", L"K", L"two\nlines"}, {L"S", L"K", L"cr\r"}, {L"a]b", L"K", L"v"},
                        {L"S", L"a=b", L"v"},        {L"S", L"", L"v"},     {L"S", L"[K]", L"v"},
                        {L"S", L";K", L"v"},         {nullptr, L"K", L"v"}, {L"", L"K", L"v"}};
  for (const auto& c : cases) {
    // The error is cleared first so the expectation sees only what this call set.
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(c.section, c.key, c.value, m_file));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_EQ(Bytes(), "[S]\nK=v\n");
}

TEST_F(PrivateProfileTest, EncodingsAndLineEndsAreKept) {
  Put("[S]\r\nK=caf\xE9\r\n");  // an ANSI file from another system
  EXPECT_EQ(Get(L"S", L"K"), L"caf\u00E9");
  // The euro is written as its single Windows-1252 byte, and the new line ends in CR LF like the
  // others.
  EXPECT_TRUE(WritePrivateProfileStringW(L"S", L"N", L"\u20AC", m_file));
  EXPECT_EQ(Bytes(), "[S]\r\nK=caf\xE9\r\nN=\x80\r\n");

  // A UTF-16 little-endian file with a byte-order mark: two bytes for the mark and two for each of
  // eight characters make 18, and the file is rewritten in UTF-16.
  const std::string utf16 = std::string("\xFF\xFE[\0S\0]\0\n\0K\0=\0\xAC\x20\n\0", 18);
  Put(utf16);
  EXPECT_EQ(Get(L"S", L"K"), L"\u20AC");
  EXPECT_TRUE(WritePrivateProfileStringW(L"S", L"K", L"x", m_file));
  EXPECT_EQ(Bytes(), std::string("\xFF\xFE[\0S\0]\0\n\0K\0=\0x\0\n\0", 18));

  // A UTF-8 byte-order mark stays at the front after the rewrite.
  Put("\xEF\xBB\xBF[S]\nK=v\n");
  EXPECT_EQ(Get(L"S", L"K"), L"v");
  EXPECT_TRUE(WritePrivateProfileStringW(L"S", L"K", L"w", m_file));
  EXPECT_EQ(Bytes(), "\xEF\xBB\xBF[S]\nK=w\n");
}

// Each line of a file without a byte-order mark is read as UTF-8 when it is
// that, else as ANSI; a write keeps every other line's bytes, and writes its
// own line in ANSI only where that reads back the same.
TEST_F(PrivateProfileTest, EncodingIsDecidedLineByLine) {
  struct Case {
    const char* name;
    std::string before;
    LPCWSTR key, value;
    std::string after;
    std::vector<std::pair<LPCWSTR, std::wstring>> reads;
  };
  const Case cases[] = {
      {"UTF-8 file with one Latin-1 comment",
       "; J\xF6rg's certificate\n[Signing]\nPFXFile=/home/j\xC3\xB6rg/cert.pfx\n",
       L"TimestampURL",
       L"http://t",
       "; J\xF6rg's certificate\n[Signing]\nPFXFile=/home/j\xC3\xB6rg/cert.pfx\nTimestampURL=http://t\n",
       {{L"PFXFile", L"/home/j\u00F6rg/cert.pfx"}}},
      {"a changed UTF-8 line stays UTF-8",
       "; J\xF6rg\n[Signing]\nPFXFile=/home/j\xC3\xB6rg/a.pfx\n",
       L"PFXFile",
       L"/home/j\u00F6rg/b.pfx",
       "; J\xF6rg\n[Signing]\nPFXFile=/home/j\xC3\xB6rg/b.pfx\n",
       {{L"PFXFile", L"/home/j\u00F6rg/b.pfx"}}},
      {"ANSI file stays ANSI",
       "[Signing]\nPFXFile=/home/j\xF6rg/a.pfx\n",
       L"LocalCertificate",
       L"J\u00F6rg",
       "[Signing]\nPFXFile=/home/j\xF6rg/a.pfx\nLocalCertificate=J\xF6rg\n",
       {{L"PFXFile", L"/home/j\u00F6rg/a.pfx"}, {L"LocalCertificate", L"J\u00F6rg"}}},
      {"what ANSI cannot hold goes as UTF-8",
       "[Signing]\nPFXFile=/home/j\xF6rg/a.pfx\n",
       L"LocalCertificate",
       L"\u4E2D",
       "[Signing]\nPFXFile=/home/j\xF6rg/a.pfx\nLocalCertificate=\xE4\xB8\xAD\n",
       {{L"PFXFile", L"/home/j\u00F6rg/a.pfx"}, {L"LocalCertificate", L"\u4E2D"}}},
      // In ANSI these two characters are the bytes of one UTF-8 character.
      {"ANSI that would read as UTF-8 goes as UTF-8",
       "[Signing]\nPFXFile=\xF6\n",
       L"LocalCertificate",
       L"\u00C3\u00B6",
       "[Signing]\nPFXFile=\xF6\nLocalCertificate=\xC3\x83\xC2\xB6\n",
       {{L"LocalCertificate", L"\u00C3\u00B6"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from its own file contents, writes into the Signing section, and then
    // checks every byte and reads values back.
    Put(c.before);
    EXPECT_TRUE(WritePrivateProfileStringW(L"Signing", c.key, c.value, m_file));
    EXPECT_EQ(Bytes(), c.after);
    for (const auto& [key, value] : c.reads) EXPECT_EQ(Get(L"Signing", key), value);
  }
}

TEST_F(PrivateProfileTest, FailedRenameKeepsTheOldFile) {
  Put("[S]\nK=old\n");
  // The rename hook fails as on an I/O error, so the write cannot put its new file in place.
  tsr::SetRenameFunctionForTesting([](const char*, const char*) {
    errno = EIO;
    return -1;
  });
  EXPECT_FALSE(WritePrivateProfileStringW(L"S", L"K", L"new", m_file));
  tsr::SetRenameFunctionForTesting(nullptr);
  EXPECT_EQ(Bytes(), "[S]\nK=old\n");
  // One entry is left in the folder, so whatever the write made beside the file was removed.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_root), fs::directory_iterator()), 1);
}

TEST_F(PrivateProfileTest, UnreadableFileIsReportedAndNotReplaced) {
  // A folder where the file should be makes the file unreadable.
  fs::create_directories(m_root / "Wendlemar.ini");
  SetLastError(0);
  EXPECT_EQ(Get(L"S", L"K", L"d"), L"d");
  // The read still gives the default but sets ERROR_CANTREAD, so a caller can tell a failed read
  // from a missing key.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANTREAD));
  EXPECT_FALSE(WritePrivateProfileStringW(L"S", L"K", L"v", m_file));
  EXPECT_TRUE(fs::is_directory(m_root / "Wendlemar.ini"));
}

TEST_F(PrivateProfileTest, BareNameLivesInTheProfileFolder) {
  tsr::SetPrivateProfileFolder(CString::FromUtf8(m_root.string()));
  // A name with no folder is taken as a file in the folder set above, which is the test's own
  // file.
  EXPECT_TRUE(WritePrivateProfileStringW(L"S", L"K", L"v", L"Wendlemar.ini"));
  EXPECT_EQ(Bytes(), "[S]\nK=v\n");
}

}  // namespace

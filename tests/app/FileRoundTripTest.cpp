// Files opened in the editor and saved again without an edit come back byte
// for byte; the encoding the editor advises when a character does not fit
// writes every character the user saw, each once.
#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CustomEditCtrl.h"
#include "app/Resource.h"
#include "app/TessarineDoc.h"
#include "tests/app/AppFixture.h"

namespace fs = std::filesystem;

namespace {

using tsr::test::Wide;
using tsr::test::WriteFile;

const std::string kUtf8Bom = "\xEF\xBB\xBF";

// A file as its bytes, opened and saved with no edit in between. Its name
// chooses the language the view colours and outlines it in.
struct RoundTrip {
  std::string name;
  const char* file;
  std::string bytes;
};

std::string HighBytes() {
  std::string bytes;
  for (int b = 0x80; b <= 0xFF; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// UTF-16 text of these units after its mark, in either byte order; a unit
// above 0xFFFF is one byte alone, the odd last byte of a file.
std::string Utf16(bool bigEndian, std::initializer_list<unsigned> units) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const unsigned u : units) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    if (u > 0xFFFF) bytes += static_cast<char>(u & 0xFF);
    else bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return bytes;
}

// A file holding bytes that its encoding cannot decode, and what a "Z"
// typed at the start of its text adds to the file.
struct Undecodable {
  RoundTrip file;
  size_t nMark;
  std::string z;
};

std::vector<Undecodable> UndecodableFiles() {
  std::vector<Undecodable> files;
  files.push_back({{"UTF-8 with its mark: 0xFF, 0xFE and a stray continuation byte", "bad.ps1",
                    kUtf8Bom + "# a \xFF\xFE b \x81\n ok \xC3\xA9\n"},
                   3,
                   "Z"});
  files.push_back({{"UTF-8 with its mark: stray continuation bytes after a character", "stray.py",
                    kUtf8Bom + "s = '\xC3\xA9\xA9\xBF\x80'\n"},
                   3,
                   "Z"});
  files.push_back(
      {{"UTF-8 with its mark: a sequence cut at the end", "cut.js", kUtf8Bom + "var e = '\xE2\x82\xAC';\n// \xE2\x82"},
       3,
       "Z"});
  for (const bool be : {false, true}) {
    const std::string z = be ? std::string("\0Z", 2) : std::string("Z\0", 2);
    const std::string order = be ? "UTF-16 BE" : "UTF-16 LE";
    files.push_back(
        {{order + ": a lone high surrogate", be ? "high-be.txt" : "high-le.txt", Utf16(be, {'a', 0xD83D, 'b', '\n'})},
         2,
         z});
    files.push_back({{order + ": a lone low surrogate, and a high one at the end", be ? "low-be.txt" : "low-le.txt",
                      Utf16(be, {0xDE00, 'a', '\n', 0xDBFF})},
                     2,
                     z});
    files.push_back(
        {{order + ": an odd last byte", be ? "odd-be.txt" : "odd-le.txt", Utf16(be, {'a', 0xE9, '\n', 0x10000 + 'q'})},
         2,
         z});
  }
  return files;
}

// Every kind of file that must come back unchanged. Add a row for each new
// kind; the names say what each row holds.
std::vector<RoundTrip> RoundTrips() {
  std::string strMinified;
  while (strMinified.size() < 1000000) strMinified += "function f(a,b){return a+b;}var x=f(1,2);";
  strMinified.resize(1000000);
  std::string strWide = "\xFF\xFE";
  for (const char c : std::string(5000, 'w') + "\nend") strWide += std::string{c, '\0'};
  std::vector<RoundTrip> rows = {
      {"a line of 5000 characters", "long.ps1",
       "$data = \"" + std::string(4990, 'A') + "\"\nWrite-Host $data.Length\n"},
      {"one line of 1,000,000 characters without a line feed", "min.js", strMinified},
      {"a line of 5000 characters in UTF-16", "long16.txt", strWide},
      {"no line feed at the end", "script.ps1", "Write-Host 1\nWrite-Host 2"},
      {"empty lines and a line feed at the end", "notes.txt", "\n\nx\n\n"},
      {"UTF-8 without a mark: accents", "accents.ps1",
       "# h\xC3\xA9llo w\xC3\xB6rld \xE2\x82\xAC\n$x = 'Stra\xC3\x9F"
       "e'\n"},
      {"UTF-8 without a mark: CJK", "cjk.py",
       "# \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\nt = '\xE4\xB8\xAD\xE6\x96\x87'\n"},
      {"UTF-8 without a mark: emoji", "emoji.ps1", "Write-Host '\xF0\x9F\x98\x80 \xF0\x9F\x8E\x89'"},
      {"Windows-1252: every byte from 0x80 to 0xFF", "old.vbs", "' " + HighBytes() + "\nWScript.Echo \"caf\xE9\"\n"},
      {"mixed: UTF-8 beside Windows-1252", "mixed.ps1", "# h\xC3\xA9llo\n# caf\xE9 \x80\n"},
      {"UTF-8 with its mark", "marked.ps1", kUtf8Bom + "# h\xC3\xA9llo\n"},
      {"UTF-16 LE with its mark", "wide.txt", std::string("\xFF\xFE#\0 \0\xE9\0\n\0", 10)},
  };
  for (const Undecodable& u : UndecodableFiles()) rows.push_back(u.file);
  return rows;
}

class FileRoundTripTest : public tsr::test::StartedAppFixture {
protected:
  FileRoundTripTest() : StartedAppFixture("tsr-roundtrip") {}

  // Typed letters beyond ASCII are letters in the program's character
  // locale, which is UTF-8.
  void SetUp() override {
    m_strLocale = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    StartedAppFixture::SetUp();
  }
  void TearDown() override {
    StartedAppFixture::TearDown();
    std::setlocale(LC_CTYPE, m_strLocale.c_str());
  }

  // Opens the file as the File menu does; the view of its document.
  CTessarineView* Open(const fs::path& path) {
    CDocument* doc = app->OpenDocumentFile(Wide(path));
    return ViewOf(doc);
  }
  // Ctrl+S: the active document saves itself.
  void Save(CTessarineView* view) {
    ASSERT_EQ(main->MDIGetActive(), view->GetParentFrame());
    main->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    tsr::headless::Idle();
  }
  static void Type(CTessarineView* view, const wchar_t* text) {
    for (const wchar_t* p = text; *p; ++p) view->GetEditCtrl()->SendMessage(WM_CHAR, *p);
  }
  // The title as the view keeps it after a command: " *" while modified.
  static CString Title(CTessarineView* view) {
    tsr::headless::Idle();
    view->OnCmdMsg(0, CN_UPDATE_COMMAND_UI, nullptr, nullptr);
    return view->GetDocument()->GetTitle();
  }

  std::string m_strLocale;
};

TEST_F(FileRoundTripTest, AFileOpenedAndSavedWithoutAnEditKeepsEveryByte) {
  for (const RoundTrip& row : RoundTrips()) {
    SCOPED_TRACE(row.name);
    const fs::path path = temp.Path() / "files" / row.file;
    WriteFile(path, row.bytes);
    CTessarineView* view = Open(path);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Title(view), CString::FromUtf8(row.file)) << "opening is no change";
    Save(view);
    tsr::headless::Idle();
    EXPECT_TRUE(tsr::headless::MessageBoxLog().empty()) << tsr::headless::MessageBoxLog()[0].text.ToUtf8();
    const std::string saved = tsr::test::ReadWholeFile(path);
    // Compared whole, but shown short: a row may hold a long line.
    EXPECT_TRUE(saved == row.bytes) << saved.size() << " bytes saved of " << row.bytes.size() << ": "
                                    << saved.substr(0, 200);
    view->GetDocument()->OnCloseDocument();
  }
}

// An edit elsewhere in a file with bytes its encoding cannot decode leaves
// those bytes as they were: a "Z" typed at the start is all that changes.
TEST_F(FileRoundTripTest, AnEditElsewhereLeavesUndecodableBytesAsTheyWere) {
  for (const Undecodable& u : UndecodableFiles()) {
    SCOPED_TRACE(u.file.name);
    const fs::path path = temp.Path() / "edited" / u.file.file;
    WriteFile(path, u.file.bytes);
    CTessarineView* view = Open(path);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetCustomEdit()->GetCurOffset(), 0);
    Type(view, L"Z");
    Save(view);
    EXPECT_TRUE(tsr::headless::MessageBoxLog().empty()) << tsr::headless::MessageBoxLog()[0].text.ToUtf8();
    EXPECT_EQ(tsr::test::ReadWholeFile(path), u.file.bytes.substr(0, u.nMark) + u.z + u.file.bytes.substr(u.nMark));
    EXPECT_EQ(Title(view), CString::FromUtf8(u.file.file));
    view->GetDocument()->OnCloseDocument();
  }
}

// Where the kept bytes cannot go back as they were read, in another encoding
// or an odd last byte of UTF-16 that no longer ends the text, the save asks
// before it writes anything: No leaves the file and the document as they
// were, Yes writes U+FFFD for each such byte.
TEST_F(FileRoundTripTest, ASaveThatCannotKeepUndecodableBytesAsksFirst) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    UINT command;          // an encoding command, or 0 to type "Z" at the end
    const wchar_t* count;  // as the question gives it
    std::string saved;     // after Yes
  };
  const std::vector<Case> cases = {
      {"UTF-8 bytes saved as UTF-16", "bad.ps1", kUtf8Bom + "a\xFF\x81\n", ID_EDIT_UNICODE, L"2 byte(s)",
       Utf16(false, {'a', 0xFFFD, 0xFFFD, '\n'})},
      {"UTF-8 bytes saved as ANSI", "bad.ps1", kUtf8Bom + "a\xFF\x81\n", ID_EDIT_ASCII, L"2 byte(s)",
       "a" + fffd + fffd + "\n"},
      {"UTF-16 surrogates saved as UTF-8", "wide.txt", Utf16(false, {0xDE00, 'a', 0xD83D}), ID_EDIT_UTF8, L"2 byte(s)",
       kUtf8Bom + fffd + "a" + fffd},
      {"an odd last byte saved as UTF-8", "odd.txt", Utf16(true, {'a', 0x10000 + 'q'}), ID_EDIT_UTF8, L"1 byte(s)",
       kUtf8Bom + "a" + fffd},
      {"an odd last byte that no longer ends the text", "odd.txt", Utf16(true, {'a', 0x10000 + 'q'}), 0, L"1 byte(s)",
       Utf16(true, {'a', 0xFFFD, 'Z'})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tsr::headless::ClearMessageBoxLog();
    const fs::path path = temp.Path() / "asked" / c.file;
    WriteFile(path, c.bytes);
    CTessarineView* view = Open(path);
    ASSERT_NE(view, nullptr);
    if (c.command != 0) {
      view->SendMessage(WM_COMMAND, c.command);
    } else {
      CCustomEditCtrl* edit = view->GetCustomEdit();
      edit->SetCaret(edit->GetTextLength(), TRUE, TRUE);
      Type(view, L"Z");
    }
    const CString title = Title(view);

    Save(view);  // a box left unanswered says No
    ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
    const tsr::headless::MessageBoxShown& asked = tsr::headless::MessageBoxLog()[0];
    EXPECT_EQ(asked.Buttons(), static_cast<UINT>(MB_YESNO));
    EXPECT_NE(asked.text.Find(c.count), -1) << asked.text.ToUtf8();
    EXPECT_TRUE(tsr::test::ReadWholeFile(path) == c.bytes);
    EXPECT_EQ(Title(view), title);

    tsr::headless::OnNextMessageBox([](const tsr::headless::MessageBoxShown&) { return IDYES; });
    Save(view);
    EXPECT_EQ(tsr::headless::MessageBoxLog().size(), 2u);
    EXPECT_TRUE(tsr::test::ReadWholeFile(path) == c.saved) << tsr::test::ReadWholeFile(path).size();
    EXPECT_EQ(Title(view), CString::FromUtf8(c.file));
    view->GetDocument()->OnCloseDocument();
  }
}

// Typing a character into a UTF-8 file without a mark saves at once, in
// UTF-8 without a mark; choosing UTF-8 afterwards adds the mark and nothing
// else. Today's fault read the file as Windows-1252, refused the save, and
// the advised UTF-8 then wrote every accent twice over.
TEST_F(FileRoundTripTest, TypingIntoAUtf8FileWithoutAMarkSavesItInUtf8) {
  const fs::path path = temp.Path() / "hello.ps1";
  WriteFile(path, "# h\xC3\xA9llo\n");
  CTessarineView* view = Open(path);
  ASSERT_NE(view, nullptr);
  Type(view, L"\x0416 ");
  EXPECT_EQ(Title(view), CString(L"hello.ps1 *"));
  Save(view);
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty()) << tsr::headless::MessageBoxLog()[0].text.ToUtf8();
  EXPECT_EQ(tsr::test::ReadWholeFile(path), "\xD0\x96 # h\xC3\xA9llo\n");
  EXPECT_EQ(Title(view), CString(L"hello.ps1"));

  view->SendMessage(WM_COMMAND, ID_EDIT_UTF8);
  Save(view);
  EXPECT_EQ(tsr::test::ReadWholeFile(path), kUtf8Bom + "\xD0\x96 # h\xC3\xA9llo\n");
}

// A real Windows-1252 file stays one: a character it cannot hold refuses the
// save with the advice, the file untouched; UTF-8, as advised, then writes
// the characters the user saw, each once.
TEST_F(FileRoundTripTest, AWindows1252FileRefusesWhatItCannotHoldAndUtf8ThenWritesEachCharacterOnce) {
  const fs::path path = temp.Path() / "old.ps1";
  const std::string old = "# caf\xE9 \x80\n";
  WriteFile(path, old);
  CTessarineView* view = Open(path);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetCustomEdit()->GetText(), CString(L"# caf\u00E9 \u20AC\n"));

  // What the code page holds saves in it.
  Type(view, L"\u00FC");
  Save(view);
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty());
  EXPECT_EQ(tsr::test::ReadWholeFile(path), "\xFC" + old);

  Type(view, L"\x0416");
  Save(view);
  ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
  EXPECT_NE(tsr::headless::MessageBoxLog()[0].text.Find(L"Choose a Unicode encoding"), -1);
  EXPECT_EQ(tsr::test::ReadWholeFile(path), "\xFC" + old);
  EXPECT_EQ(Title(view), CString(L"old.ps1 *"));

  view->SendMessage(WM_COMMAND, ID_EDIT_UTF8);
  Save(view);
  EXPECT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
  EXPECT_EQ(tsr::test::ReadWholeFile(path), kUtf8Bom + "\xC3\xBC\xD0\x96# caf\xC3\xA9 \xE2\x82\xAC\n");
  EXPECT_EQ(Title(view), CString(L"old.ps1"));

  // Back to ANSI without the character: the file's own page again.
  view->GetCustomEdit()->SendMessage(WM_KEYDOWN, VK_BACK);
  view->SendMessage(WM_COMMAND, ID_EDIT_ASCII);
  Save(view);
  EXPECT_EQ(tsr::test::ReadWholeFile(path), "\xFC" + old);
}

}  // namespace

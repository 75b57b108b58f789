// The editor's control reading and writing a document's file: line ends,
// encodings and their marks, failed reads and writes, reloads.
#include <cerrno>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "tests/app/CustomEditCtrlSupport.h"

namespace {

// The byte order marks of UTF-8 and of UTF-16 little and big endian; files start with them and
// saves write them back.
const std::string kUtf8Bom = "\xEF\xBB\xBF";
const std::string kUtf16LeBom = "\xFF\xFE";
const std::string kUtf16BeBom = "\xFE\xFF";

// Widens ASCII text to UTF-16 bytes, with a zero byte after each character for little endian or
// before it for big endian: "ab" becomes a,0,b,0 or 0,a,0,b.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string out;
  for (char c : ascii) {
    if (bigEndian) out += '\0', out += c;
    else out += c, out += '\0';
  }
  return out;
}

void Load(CCustomEditCtrl& edit, CFile& file) {
  CArchive ar(&file, CArchive::load);
  edit.Serialize(ar);
}

// The inner scope closes the archive, flushing its buffer into the memory file before its bytes
// are read.
std::string Save(CCustomEditCtrl& edit) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    edit.Serialize(ar);
  }
  return BytesOf(file);
}

// A file whose every write fails as a full disk does.
class CFullDiskFile : public CMemFile {
public:
  // Every Write throws the CFileException a save onto a full disk meets, with the diskFull cause
  // and ENOSPC.
  void Write(const void*, UINT) override { AfxThrowFileException(CFileException::diskFull, ENOSPC); }
};

// A file that says it is longer than the control's offsets can count.
class CHugeFile : public CMemFile {
public:
  // 0x80000000 is one more than the largest int, so the control must refuse the file before
  // reading. A read is reported as a test failure.
  ULONGLONG GetLength() const override { return 0x80000000ULL; }
  UINT Read(void*, UINT) override {
    ADD_FAILURE() << "a file too long to hold was read";
    return 0;
  }
};

}  // namespace

TEST_F(CustomEditCtrlTest, FilesLoadWithLineFeedsAndSaveBackInTheirEncoding) {
  struct Case {
    const char* name;
    std::string file;
    const wchar_t* text;
    TEXTENCODING encoding;
    std::string saved;
  };
  const Case cases[] = {
      {"ANSI, mixed line ends", "a\r\nb\rc\nd", L"a\nb\nc\nd", ENCODING_ANSI, "a\nb\nc\nd"},
      {"ANSI, every byte but CR", std::string("\x01\x80\x9F\xE9\xFF\t<", 7), L"\x01\x20AC\x0178\xE9\xFF\t<",
       ENCODING_ANSI, std::string("\x01\x80\x9F\xE9\xFF\t<", 7)},
      {"UTF-8", kUtf8Bom + "x\r\n\xC3\xA9\r\n", L"x\n\xE9\n", ENCODING_UTF8, kUtf8Bom + "x\n\xC3\xA9\n"},
      {"UTF-16 LE", kUtf16LeBom + Utf16("p\r\nq\rr", false), L"p\nq\nr", ENCODING_UTF16LE,
       kUtf16LeBom + Utf16("p\nq\nr", false)},
      {"UTF-16 BE", kUtf16BeBom + Utf16("p\r\nq", true), L"p\nq", ENCODING_UTF16BE, kUtf16BeBom + Utf16("p\nq", true)},
      {"no line feed added at the end", kUtf8Bom + "last", L"last", ENCODING_UTF8, kUtf8Bom + "last"},
  };
  // Loading turns CR LF and a lone CR into LF, and a file without a mark is judged by its bytes. A
  // save writes LF line ends behind the same mark: "a\r\nb\rc\nd" saves as "a\nb\nc\nd". No line
  // feed is added at the end, and bytes above 0x7F round-trip through the code page unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = MemFileOf(c.file);
    Load(*m_pEdit, *file);
    EXPECT_EQ(Text(), CString(c.text));
    EXPECT_EQ(m_pEdit->m_nEncoding, c.encoding);
    EXPECT_EQ(Save(*m_pEdit), c.saved);
    // A completed load and save leave the document unmodified.
    EXPECT_FALSE(m_pEdit->IsModified());
  }
}

TEST_F(CustomEditCtrlTest, ANeverLoadedControlSavesUtf8WithItsMarkAndAnEmptyFileKeepsTheEncoding) {
  SetText(L"new");
  // A control that never loaded a file saves UTF-8 with its mark.
  EXPECT_EQ(Save(*m_pEdit), kUtf8Bom + "new");

  m_pEdit->m_nEncoding = ENCODING_UTF16BE;
  CMemFile empty;
  // An empty file has no mark to read, so the UTF-16 BE set just above stays. The save then writes
  // that mark alone.
  Load(*m_pEdit, empty);
  EXPECT_EQ(Text(), CString());
  EXPECT_EQ(m_pEdit->m_nEncoding, ENCODING_UTF16BE);
  EXPECT_EQ(Save(*m_pEdit), kUtf16BeBom);
}

TEST_F(CustomEditCtrlTest, AFileThatCannotBeHeldFailsTheOpenAndLeavesTheText) {
  SetText(L"kept");
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CMemFile>()> make;
  };
  const Case cases[] = {
      {"longer than int offsets", [] { return std::make_unique<CHugeFile>(); }},
      // The control holds its text up to a zero; the rest would be lost.
      {"a zero character inside", [] { return MemFileOf(std::string("ab\0cd", 5)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = c.make();
    // The archive load throws, keeping both the text and the UTF-8 a never-loaded control has.
    // LoadFromFile and ReloadFromFile answer the same file with FALSE instead of throwing.
    EXPECT_TRUE(ThrowsFrameworkException<CException>([&] { Load(*m_pEdit, *file); }));
    EXPECT_EQ(Text(), CString(L"kept"));
    EXPECT_EQ(m_pEdit->m_nEncoding, ENCODING_UTF8);
    EXPECT_FALSE(m_pEdit->LoadFromFile(file.get()));
    EXPECT_FALSE(m_pEdit->ReloadFromFile(file.get()));
    EXPECT_EQ(Text(), CString(L"kept"));
  }
}

TEST_F(CustomEditCtrlTest, AFailedWriteLeavesTheDocumentModified) {
  SetText(L"edits");
  // InsertText marks the document modified, which a save that fails must not clear.
  m_pEdit->InsertText(L"more ", 0, FALSE);
  ASSERT_TRUE(m_pEdit->IsModified());
  CFullDiskFile file;
  // The CFileException leaves Serialize to the caller.
  EXPECT_TRUE(ThrowsFrameworkException<CFileException>([&] {
    CArchive ar(&file, CArchive::store);
    m_pEdit->Serialize(ar);
  }));
  EXPECT_TRUE(m_pEdit->IsModified());
}

TEST_F(CustomEditCtrlTest, AWindows1252SaveThatWouldLoseCharactersIsRefusedWithAMessage) {
  // A byte that is not UTF-8: the file is Windows-1252.
  auto file = MemFileOf("old\xE9");
  Load(*m_pEdit, *file);
  ASSERT_EQ(m_pEdit->m_nEncoding, ENCODING_ANSI);
  // Two CJK characters with no Windows-1252 byte.
  m_pEdit->InsertText(L"\x4E2D\x6587 ", 0, FALSE);

  CMemFile target;
  target.Write("old\xE9", 4);
  // The save refuses with a CUserException before writing anything. The target keeps its old
  // bytes, and the document stays modified. One message box names the count of characters that
  // would be lost, "2 character".
  EXPECT_TRUE(ThrowsFrameworkException<CUserException>([&] {
    CArchive ar(&target, CArchive::store);
    m_pEdit->Serialize(ar);
  }));
  EXPECT_EQ(BytesOf(target), "old\xE9");
  EXPECT_TRUE(m_pEdit->IsModified());
  ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
  EXPECT_GE(tsr::headless::MessageBoxLog()[0].text.Find(L"2 character"), 0);

  // What the code page holds saves as before.
  m_pEdit->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"caf\xE9 \x20AC"));
  EXPECT_EQ(Save(*m_pEdit), "caf\xE9 \x80");
}

TEST_F(CustomEditCtrlTest, AReloadIsOneUndoStepAndKeepsTheEncoding) {
  auto original = MemFileOf(kUtf16LeBom + Utf16("one\ntwo", false));
  Load(*m_pEdit, *original);
  m_pEdit->InsertText(L"typed ", 0, FALSE);

  auto signedFile = MemFileOf(kUtf8Bom + "# signed\r\none\r\ntwo");
  // The new file is read by its own UTF-8 mark and CR LF ends. The encoding the next save uses
  // stays UTF-16 LE from the first load, and the reload clears the modified flag.
  ASSERT_TRUE(m_pEdit->ReloadFromFile(signedFile.get()));
  EXPECT_EQ(Text(), CString(L"# signed\none\ntwo"));
  EXPECT_EQ(m_pEdit->m_nEncoding, ENCODING_UTF16LE);
  EXPECT_FALSE(m_pEdit->IsModified());

  // Typing after the reload is a step of its own.
  m_pEdit->SetCaret(0);
  m_pEdit->InsertChar(L'x', FALSE);
  // The first undo takes back only the 'x'. The second undoes the whole reload in one step, back
  // to the typed text, and Redo brings the reload back.
  ASSERT_TRUE(m_pEdit->Undo());
  EXPECT_EQ(Text(), CString(L"# signed\none\ntwo"));
  ASSERT_TRUE(m_pEdit->Undo());
  EXPECT_EQ(Text(), CString(L"typed one\ntwo"));
  ASSERT_TRUE(m_pEdit->Redo());
  EXPECT_EQ(Text(), CString(L"# signed\none\ntwo"));
}

TEST_F(CustomEditCtrlTest, ReloadingAnEmptyFileEmptiesTheTextAsOneStep) {
  SetText(L"text");
  CMemFile empty;
  // Reloading an empty file empties the text and clears the modified flag.
  ASSERT_TRUE(m_pEdit->ReloadFromFile(&empty));
  EXPECT_EQ(Text(), CString());
  EXPECT_FALSE(m_pEdit->IsModified());
  m_pEdit->InsertChar(L'a', FALSE);
  // The 'a' is its own step, and the reload a second one, so two undos bring "text" back.
  ASSERT_TRUE(m_pEdit->Undo());
  EXPECT_EQ(Text(), CString());
  ASSERT_TRUE(m_pEdit->Undo());
  EXPECT_EQ(Text(), CString(L"text"));
}

// A signing reloads the script with a signature block added or renewed at
// its end: the rows above it keep their bookmarks and breakpoints, and one
// undo step still brings the text before the reload back.
TEST_F(CustomEditCtrlTest, AReloadKeepsTheMarkersOfTheRowsTheFileKept) {
  // With the block appended below, the rows are 0 to 4 for the script, an empty row 5 from the
  // "\r\n" after the script's last LF, then the block.
  const std::string script = "param($Name)\nWrite-Host $Name\nif ($Name) {\n  exit 1\n}\n";
  // Signatures of different lengths change only the row that holds them, below every marked row.
  const auto signedWith = [&](const std::string& signature) {
    return MemFileOf(script + "\r\n# SIG # Begin signature block\r\n# " + signature +
                     "\r\n# SIG # End signature block\r\n");
  };
  // Every marker as row and type, sorted so that the order of the marker list does not matter.
  const auto markedRows = [&] {
    std::vector<std::pair<int, DWORD>> rows;
    for (POSITION pos = m_pEdit->m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
      const auto* pMarker = static_cast<CTsrEditMarker*>(m_pEdit->m_lstMarkers.GetNext(pos));
      rows.emplace_back(pMarker->m_nLine, pMarker->m_dwMarkerType);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  };

  auto unsignedFile = MemFileOf(script);
  Load(*m_pEdit, *unsignedFile);
  ASSERT_TRUE(m_pEdit->ToggleMarker(0, TSR_MARKER_BOOKMARK, 0, FALSE, 0));
  ASSERT_TRUE(m_pEdit->ToggleMarker(3, TSR_MARKER_BOOKMARK, 0, FALSE, 0));
  ASSERT_TRUE(m_pEdit->ToggleBreakpoint(1));
  // Row 4 gets a one-row line colour, the fifth marker with the breakpoint's two and the two
  // bookmarks.
  m_pEdit->SetLineColorMarker(4, RGB(0, 0, 0), RGB(255, 255, 0), TRUE, 1);
  const auto before = markedRows();
  ASSERT_EQ(before.size(), 5u) << "a breakpoint is a marker and a line colour";

  // The first reload adds the block, and the later ones renew it with a longer, then a shorter
  // signature.
  for (const char* signature : {"MIIFirst", "MIISecondOne", "MII"}) {
    SCOPED_TRACE(signature);
    ASSERT_TRUE(m_pEdit->ReloadFromFile(signedWith(signature).get()));
    // script.size() + 31 covers the script, the LF that the CR LF became, the 29-character begin
    // line and its LF.
    EXPECT_EQ(Text().Left(static_cast<int>(script.size()) + 31),
              CString((script + "\n# SIG # Begin signature block\n").c_str()));
    EXPECT_EQ(markedRows(), before);
    EXPECT_FALSE(m_pEdit->IsModified());
  }
  // One undo goes back only over the last reload, to the text with the second signature, and the
  // markers stay.
  ASSERT_TRUE(m_pEdit->Undo());
  EXPECT_EQ(
      Text(),
      CString((script + "\n# SIG # Begin signature block\n# MIISecondOne\n# SIG # End signature block\n").c_str()));
  EXPECT_EQ(markedRows(), before);
}

// The control's own file format: saving and loading through an archive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EditCtrlFixture.h"

namespace {

using Bytes = std::vector<BYTE>;

class CSerialCtrl : public CTestEditCtrl {
public:
  using CTsrEditCtrl::m_bSaveAsUnicode;
};

// A file whose every write fails, as a full disk would.
class CFullFile : public CMemFile {
public:
  void Write(const void*, UINT) override { AfxThrowFileException(CFileException::diskFull); }
};

class SerializeTest : public EditCtrlTest {
protected:
  void SetUp() override {
    EditCtrlTest::SetUp();
    m_pCtrl = std::make_unique<CSerialCtrl>();
    ASSERT_TRUE(m_pCtrl->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_pParent.get(), 1020));
  }
  void TearDown() override {
    m_pCtrl.reset();
    EditCtrlTest::TearDown();
  }
  void Set(const std::wstring& text) { m_pCtrl->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())); }
  Bytes Save() {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    m_pCtrl->Serialize(ar);
    ar.Close();
    return file.Data();
  }
  void Load(const Bytes& bytes) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    m_pCtrl->Serialize(ar);
    ar.Close();
  }
  std::wstring Text() { return std::wstring(m_pCtrl->GetText().view()); }
  std::unique_ptr<CSerialCtrl> m_pCtrl;
};

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST_F(SerializeTest, SavesBothFormsAndLoadsThemBack) {
  struct Case {
    std::wstring text;
    BOOL bUnicode;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {L"a\nb", FALSE, Of("a\r\nb")},
      {L"a\nb", TRUE,
       Of(std::string("\xFF\xFE"
                      "a\0\r\0\n\0b\0",
                      10))},
      {L"caf\x00e9 \x20ac", FALSE, Of("caf\xE9 \x80")},
      // A zero in the text is saved and loaded like any other character.
      {std::wstring(L"a\0b\0\0c", 6), FALSE, Of(std::string("a\0b\0\0c", 6))},
      {std::wstring(L"x\0y", 3), TRUE, Of(std::string("\xFF\xFEx\0\0\0y\0", 8))},
      {L"\U0001F600\n\x0416", TRUE, Of(std::string("\xFF\xFE\x3D\xD8\x00\xDE\r\0\n\0\x16\x04", 12))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text.size() << " characters, unicode " << c.bUnicode);
    m_pCtrl->m_bSaveAsUnicode = c.bUnicode;
    // The window text ends at a zero, so a text that holds one comes in by a load.
    Set(L"something else");
    Load(c.bytes);
    EXPECT_EQ(Text(), c.text);
    EXPECT_FALSE(m_pCtrl->CanUndo());
    EXPECT_EDIT_INVARIANTS(*m_pCtrl);
    if (c.text.find(L'\0') == std::wstring::npos) Set(c.text);
    m_pCtrl->SetModified(TRUE);
    EXPECT_EQ(Save(), c.bytes);
    EXPECT_FALSE(m_pCtrl->IsModified());
  }
}

TEST_F(SerializeTest, LoadingTellsUtf16FromAnsi) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::wstring text;
  };
  const std::vector<Case> cases = {
      {"utf-16 without mark", Of(std::string("h\0i\0\r\0\n\0!\0", 10)), L"hi\n!"},
      {"utf-16, odd length", Of(std::string("\xFF\xFEh\0i\0!", 7)), L"hi"},
      // UTF-8 bytes are ANSI in UTF-8; the mark is not one here but a character.
      {"utf-8 with its mark, as ansi", Of("\xEF\xBB\xBFok \xC3\xA9"), L"\xFEFFok \x00e9"},
      {"bush hid the facts", Of("Bush hid the facts"), L"Bush hid the facts"},
      {"even 8-bit text", Of("abcd\r\nefgh"), L"abcd\nefgh"},
      {"big-endian mark, as ansi", Of(std::string("\xFE\xFF\0a", 4)), std::wstring(L"\x00fe\x00ff\0a", 4)},
      {"empty file", Bytes{}, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(L"before");
    Load(c.bytes);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EDIT_INVARIANTS(*m_pCtrl);
  }
}

TEST_F(SerializeTest, EmptyTextLeavesAnEmptyFileAndAClearFlag) {
  CMemFile file;
  const std::string old = "old content";
  file.Write(old.data(), static_cast<UINT>(old.size()));
  Set(L"");
  m_pCtrl->SetModified(TRUE);
  EXPECT_TRUE(m_pCtrl->SaveText(&file));
  EXPECT_TRUE(file.Data().empty());
  EXPECT_FALSE(m_pCtrl->IsModified());
}

// ANSI bytes are read as UTF-8 when all of them are, and as Windows-1252
// otherwise; a save writes them in the same page, so they come back as they
// were, and a text that was never loaded saves in UTF-8.
TEST_F(SerializeTest, AnsiTextIsSavedInThePageItWasReadWith) {
  std::string high;
  for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
  struct Case {
    const char* name;
    std::string bytes;
    std::wstring text;
  };
  const std::vector<Case> cases = {
      {"UTF-8", "h\xC3\xA9llo\r\n\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80", L"h\u00E9llo\n\u65E5\u672C \U0001F600"},
      {"Windows-1252", "caf\xE9\r\n" + high, L"caf\u00E9\n" + tsr::Cp1252ToWide(high)},
      {"mixed", "\xC3\xA9\r\n\xE9", L"\u00C3\u00A9\n\u00E9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(Of(c.bytes));
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Save(), Of(c.bytes));
  }
  Load(Of("h\xC3\xA9llo"));
  m_pCtrl->InsertText(L"\x0416", 0);
  EXPECT_EQ(Save(), Of("\xD0\x96h\xC3\xA9llo"));

  auto fresh = std::make_unique<CSerialCtrl>();
  ASSERT_TRUE(fresh->Create(WS_CHILD, CRect(0, 0, 100, 100), m_pParent.get(), 1021));
  fresh->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"\x0416\n\u00E9"));
  CMemFile file;
  ASSERT_TRUE(fresh->SaveText(&file));
  EXPECT_EQ(file.Data(), Of("\xD0\x96\r\n\xC3\xA9"));
}

TEST_F(SerializeTest, AWindows1252SaveThatWouldLoseCharactersIsRefused) {
  Load(Of("keep \xE9"));
  m_pCtrl->InsertText(L"\x0416", 0);
  ASSERT_TRUE(m_pCtrl->IsModified());
  CMemFile file;
  EXPECT_FALSE(m_pCtrl->SaveText(&file));
  EXPECT_TRUE(file.Data().empty());
  EXPECT_TRUE(m_pCtrl->IsModified());
  // Through the archive the refusal arrives as an exception.
  CMemFile file2;
  CArchive ar(&file2, CArchive::store);
  bool thrown = false;
  try {
    m_pCtrl->Serialize(ar);
  } catch (CArchiveException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  ar.Abort();
  EXPECT_TRUE(file2.Data().empty());
  // After one undo the text is the loaded one again; the save point never moved.
  ASSERT_TRUE(m_pCtrl->Undo());
  EXPECT_EQ(Text(), L"keep \u00E9");
}

TEST_F(SerializeTest, FileErrorsReachTheCaller) {
  Set(L"text");
  m_pCtrl->SetModified(TRUE);
  CFullFile file;
  bool thrown = false;
  try {
    m_pCtrl->SaveText(&file);
  } catch (CFileException* e) {
    thrown = true;
    EXPECT_EQ(e->m_cause, CFileException::diskFull);
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  EXPECT_TRUE(m_pCtrl->IsModified());
}

}  // namespace

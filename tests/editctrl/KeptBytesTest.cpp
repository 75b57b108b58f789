// Bytes that a file's encoding could not decode stay in the control's text
// as values past Unicode, so that a save in that encoding writes them back.
// Whatever hands the text to others (the clipboard, the exports) gives them
// as the U+FFFD they show as, and a search for U+FFFD finds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EditCtrlFixture.h"

namespace {

constexpr wchar_t kByteFF = tsr::kKeptUtf8Byte + 0xFF;
constexpr wchar_t kSurrogate = tsr::kKeptUtf16Unit + 0xD83D;
constexpr wchar_t kOddByte = tsr::kKeptOddByte + 'q';

class CKeptBytesCtrl : public CTestEditCtrl {
public:
  using CTsrEditCtrl::m_bRTFOnCopy;
};

class KeptBytesTest : public EditCtrlTest {
protected:
  void SetUp() override {
    EditCtrlTest::SetUp();
    m_pEdit.reset();
    m_pEdit = std::make_unique<CKeptBytesCtrl>();
    ASSERT_TRUE(m_pEdit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_pParent.get(), 1001));
    Edit().m_bRTFOnCopy = TRUE;
    m_text = std::wstring(L"a") + kByteFF + L"b\n" + kSurrogate + L"c\uFFFD" + kOddByte;
    SetText(m_text.c_str());
  }
  CKeptBytesCtrl& Edit() { return static_cast<CKeptBytesCtrl&>(*m_pEdit); }

  static std::wstring ClipText(UINT format) {
    std::wstring text;
    if (!::OpenClipboard(nullptr)) return text;
    if (HGLOBAL h = ::GetClipboardData(format)) {
      if (format == CF_UNICODETEXT) {
        text = static_cast<const wchar_t*>(::GlobalLock(h));
      } else {
        const auto* p = static_cast<const char*>(::GlobalLock(h));
        text.assign(p, p + std::char_traits<char>::length(p));
      }
      ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return text;
  }

  std::wstring m_text;
};

// What a copy or a cut puts on the clipboard, plain and rich, and so what a
// paste brings back, is the text as shown.
TEST_F(KeptBytesTest, TheClipboardGetsThemAsUFFFD) {
  const std::wstring shown = L"a\uFFFDb\r\n\uFFFDc\uFFFD\uFFFD";
  const UINT nRtf = ::RegisterClipboardFormat(L"Rich Text Format");
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut" : "copy");
    SetText(m_text.c_str());
    m_pEdit->SetSel(0, m_pEdit->GetTextLength());
    ASSERT_TRUE(cut ? m_pEdit->Cut() : m_pEdit->Copy());
    EXPECT_EQ(ClipText(CF_UNICODETEXT), shown);
    const std::wstring rtf = ClipText(nRtf);
    EXPECT_NE(rtf.find(L"a\\u-3?b\\line\r\n\\u-3?c\\u-3?\\u-3?"), std::wstring::npos) << CString(rtf.c_str()).ToUtf8();
  }
  ASSERT_TRUE(m_pEdit->Paste());
  EXPECT_EQ(Text(), CString(L"a\uFFFDb\n\uFFFDc\uFFFD\uFFFD"));
}

TEST_F(KeptBytesTest, TheHtmlExportGivesThemAsUFFFD) {
  CString html;
  m_pEdit->ExportToHtml(html);
  EXPECT_NE(html.Find(L"a&#65533;b<BR>\n&#65533;c&#65533;&#65533;"), -1) << html.ToUtf8();
}

// A search for U+FFFD, as a person copies it from the screen, finds the
// kept bytes beside the real U+FFFD; nothing else does.
TEST_F(KeptBytesTest, ASearchForUFFFDFindsThem) {
  struct Case {
    const wchar_t* find;
    BOOL bMatchCase;
    BOOL bDown;
    std::vector<int> offsets;  // from the text start on
  };
  const std::vector<Case> cases = {
      {L"\uFFFD", TRUE, TRUE, {1, 4, 6, 7}},  {L"\uFFFD", FALSE, TRUE, {1, 4, 6, 7}},
      {L"\uFFFD", TRUE, FALSE, {7, 6, 4, 1}}, {L"A\uFFFDB", FALSE, TRUE, {0}},
      {L"\uFFFDc", TRUE, TRUE, {4}},          {L"\uFFFDC", TRUE, TRUE, {}},
      {L"\uFFFF", FALSE, TRUE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.find).ToUtf8() + (c.bMatchCase ? " match case" : "") + (c.bDown ? "" : " up"));
    m_pEdit->SetSel(-1, -1);
    m_pEdit->SetCaret(c.bDown ? 0 : m_pEdit->GetTextLength(), TRUE, FALSE);
    std::vector<int> found;
    int nOffset = 0;
    int nLength = 0;
    while (found.size() <= c.offsets.size() &&
           m_pEdit->SearchText(nOffset, nLength, c.find, c.bDown, c.bMatchCase, FALSE)) {
      if (!found.empty() && nOffset == found.front()) break;
      found.push_back(nOffset);
      m_pEdit->SetSel(nOffset, nOffset + nLength);
    }
    EXPECT_EQ(found, c.offsets);
  }

  // Replacing takes the selected byte as an occurrence of what it shows as.
  m_pEdit->SetSel(1, 2);
  EXPECT_TRUE(m_pEdit->ReplaceText(L"\uFFFD", L"?", TRUE, TRUE, FALSE));
  EXPECT_EQ(Text().Left(3), CString(L"a?b"));
}

}  // namespace

// Copy, cut, paste and drag and drop of the edit control against the
// headless clipboard and drag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "tests/support/EditCtrlFixture.h"

namespace {

using Bytes = std::vector<BYTE>;

// Test control that makes the protected switches and drop state of CTsrEditCtrl public through
// using declarations, and can leave rich text unescaped, so that a test can set up each copy,
// paste and drag case directly.
class CClipEditCtrl : public CTestEditCtrl {
public:
  using CTsrEditCtrl::m_bColumnSelection;
  using CTsrEditCtrl::m_bCopyLine;
  using CTsrEditCtrl::m_bCopyWholeText;
  using CTsrEditCtrl::m_bReadOnly;
  using CTsrEditCtrl::m_bRTFOnCopy;
  using CTsrEditCtrl::m_nDropOffset;
  using CTsrEditCtrl::m_nFirstVisibleRow;
  using CTsrEditCtrl::m_nMaxLineLength;

  // Rich text left unescaped, as a derived control might: characters
  // outside the code page then reach the ANSI conversion.
  void EscapeRtfText(CString& strText) override {
    // When m_bRawRtf is set, the base escaping is skipped, so a character such as U+0416 reaches
    // the ANSI conversion unchanged and the rich text copy fails there;
    // AFailedCopyKeepsTheTextOnCut depends on this.
    if (!m_bRawRtf) CTsrEditCtrl::EscapeRtfText(strText);
  }
  // Off by default, so every other test copies through the base escaping.
  BOOL m_bRawRtf = FALSE;
};

// Gives the bytes a wide string takes on the clipboard; with zero set, one terminating unit is
// added, so L"a\r\nb" gives five units, that is 5 * sizeof(wchar_t) bytes.
Bytes WideBytes(const std::wstring& text, bool zero = true) {
  std::wstring w = text;
  if (zero) w.push_back(L'\0');
  // The units are read as raw memory in host byte order, which is how the control writes them.
  const auto* p = reinterpret_cast<const BYTE*>(w.data());
  return Bytes(p, p + w.size() * sizeof(wchar_t));
}

// Copies the bytes into a new moveable global block of exactly their size; the caller owns the
// handle and either frees it or hands it to SetClipboardData.
HGLOBAL BlockOf(const Bytes& bytes) {
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  // An empty byte list still gets a block of size zero, but nothing is copied into it.
  if (!bytes.empty()) {
    std::memcpy(::GlobalLock(h), bytes.data(), bytes.size());
    ::GlobalUnlock(h);
  }
  return h;
}

// Reads a whole global block; a null handle, or a block that cannot be locked, gives an empty
// result rather than a failure.
Bytes BytesOf(HGLOBAL h) {
  Bytes out;
  if (h == nullptr) return out;
  // The size comes from the block itself, so any terminating zero the control wrote is part of
  // what the tests compare.
  const SIZE_T n = ::GlobalSize(h);
  if (const auto* p = static_cast<const BYTE*>(::GlobalLock(h))) {
    out.assign(p, p + n);
    ::GlobalUnlock(h);
  }
  return out;
}

// nullopt means the format is absent or the clipboard could not be opened; present but empty data
// comes back as an empty vector, so the two cases stay apart.
std::optional<Bytes> ClipBytes(UINT format) {
  if (!::IsClipboardFormatAvailable(format)) return std::nullopt;
  if (!::OpenClipboard(nullptr)) return std::nullopt;
  // The handle from GetClipboardData is only read while the clipboard is open, so its bytes are
  // copied out before CloseClipboard.
  Bytes out = BytesOf(::GetClipboardData(format));
  ::CloseClipboard();
  return out;
}

// Puts the formats on the clipboard as another program would.
void PutOnClipboard(const std::vector<std::pair<UINT, Bytes>>& formats) {
  // A failed open ends the helper here, through the assertion, before anything is put on the
  // clipboard.
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  // Only the given formats remain after EmptyClipboard, each set in the order of the list.
  for (const auto& [id, bytes] : formats) ::SetClipboardData(id, BlockOf(bytes));
  ::CloseClipboard();
}

// Registering the same name returns the same id on every call, so ids from separate calls compare
// equal.
UINT RtfFormat() { return ::RegisterClipboardFormat(L"Rich Text Format"); }

// Each test starts and ends with an empty headless clipboard, so no test sees data left by
// another; m_pOther is created only by the tests that need a second control.
class ClipboardTest : public EditCtrlTest {
protected:
  void SetUp() override {
    EditCtrlTest::SetUp();
    // Cleared before the control exists, so a control that reads the clipboard while it is created
    // finds nothing there.
    tsr::headless::ClearClipboard();
    m_pClip = MakeControl(CRect(0, 0, 400, 300), 1002);
    ASSERT_NE(m_pClip, nullptr);
  }
  void TearDown() override {
    // Both controls are children of m_pParent, so they are destroyed before the base teardown
    // runs.
    m_pOther.reset();
    m_pClip.reset();
    tsr::headless::ClearClipboard();
    EditCtrlTest::TearDown();
  }
  // Returns null if Create fails; each caller asserts on the result before using it.
  std::unique_ptr<CClipEditCtrl> MakeControl(const CRect& rect, UINT nID) {
    auto p = std::make_unique<CClipEditCtrl>();
    if (!p->Create(WS_CHILD | WS_VISIBLE, rect, m_pParent.get(), nID)) return nullptr;
    return p;
  }
  // Text is set through WM_SETTEXT, the message path another window would use.
  static void Set(CClipEditCtrl& c, const wchar_t* text) {
    c.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }
  // A pixel inside the cell of the character at nOffset.
  static CPoint PointOf(CClipEditCtrl& c, int nOffset) {
    // OffsetToPoint gives the corner of the character's cell; moving one pixel in each direction
    // puts the point inside the cell, so a hit test there finds that character.
    CPoint pt;
    c.OffsetToPoint(nOffset, pt);
    return pt + CPoint(1, 1);
  }
  // Drags the selection as a press on it does; the handler moves and drops
  // it. The answer is the effect the drag ended with.
  static DROPEFFECT DragWith(CClipEditCtrl& c, std::function<void(tsr::headless::Drag&)> handler) {
    // NONE is also the answer when the handler cancels or never drops.
    DROPEFFECT effect = DROPEFFECT_NONE;
    // The hook must be registered before DragSelectedText, which runs it during the drag; effect
    // is read only after that call has returned.
    tsr::headless::OnNextDrag([&](tsr::headless::Drag& drag) {
      handler(drag);
      // A handler that only moved the drag over a window would leave the drag open, so it is
      // cancelled here to end it.
      if (!drag.Dropped()) drag.Cancel();
      effect = drag.Dropped() ? drag.Effect() : DROPEFFECT_NONE;
    });
    c.DragSelectedText();
    return effect;
  }

  // The control under test, created by SetUp for every test.
  std::unique_ptr<CClipEditCtrl> m_pClip;
  // A second control, used as the target of drags between controls.
  std::unique_ptr<CClipEditCtrl> m_pOther;
};

// ---- copy ----------------------------------------------------------------------------------------------------

TEST_F(ClipboardTest, CopyWritesUnicodeTextWithCrLfAndRtfWhenSwitchedOn) {
  // Lists the formats a copy must write, in the order the headless clipboard reports them.
  struct Case {
    BOOL bRtf;
    std::vector<UINT> formats;
  };
  // With rich text switched on, RTF comes before Unicode text.
  for (const Case& c : {Case{FALSE, {CF_UNICODETEXT}}, Case{TRUE, {RtfFormat(), CF_UNICODETEXT}}}) {
    SCOPED_TRACE(c.bRtf);
    tsr::headless::ClearClipboard();
    Set(*m_pClip, L"a\nb");
    m_pClip->m_bRTFOnCopy = c.bRtf;
    // The selection [0, 3) covers all of "a\nb".
    m_pClip->SetSel(0, 3);
    ASSERT_TRUE(m_pClip->Copy());
    EXPECT_EQ(tsr::headless::ClipboardFormats(), c.formats);
    // Four units and a zero, each a wchar_t.
    EXPECT_EQ(ClipBytes(CF_UNICODETEXT), WideBytes(L"a\r\nb"));
    if (c.bRtf) {
      CString strRtf;
      m_pClip->ExportToRtf(strRtf);
      // The control exports rich text with line feeds, while the copy on the clipboard has CR LF,
      // so the expected text is changed to match.
      strRtf.Replace(L"\n", L"\r\n");
      std::string ansi;
      // Each unit is narrowed to one byte, which matches the clipboard's ANSI bytes only for the
      // plain characters this short text produces; a zero byte then ends it.
      for (int i = 0; i < strRtf.GetLength(); ++i) ansi.push_back(static_cast<char>(strRtf[i]));
      ansi.push_back('\0');
      EXPECT_EQ(ClipBytes(RtfFormat()), Bytes(ansi.begin(), ansi.end()));
    }
  }
}

// The copy is written from the control's text where it lies, which after an
// edit is two pieces around the place of the edit: line feeds on either side
// of the seam, and on it, become CR LF, the whole text and a part alike.
TEST_F(ClipboardTest, CopyJoinsTheTextAcrossThePlaceOfTheLastEdit) {
  // The empty row puts two line feeds next to each other; nEdit runs over every offset, the end of
  // the text included.
  const std::wstring text = L"ab\ncd\n\nef";
  for (int nEdit = 0; nEdit <= static_cast<int>(text.size()); ++nEdit) {
    SCOPED_TRACE(nEdit);
    Set(*m_pClip, text.c_str());
    // Inserting and then deleting one character leaves the text as it was but moves the seam to
    // nEdit.
    ASSERT_TRUE(m_pClip->InsertText(L"x", nEdit));
    ASSERT_TRUE(m_pClip->DeleteText(nEdit, nEdit + 1, FALSE));
    m_pClip->SetSel(0, static_cast<int>(text.size()));
    ASSERT_TRUE(m_pClip->Copy());
    EXPECT_EQ(ClipBytes(CF_UNICODETEXT), WideBytes(L"ab\r\ncd\r\n\r\nef"));
    // [1, 8) is "b\ncd\n\ne": its three line feeds each become CR LF.
    m_pClip->SetSel(1, 8);
    ASSERT_TRUE(m_pClip->Copy());
    EXPECT_EQ(ClipBytes(CF_UNICODETEXT), WideBytes(L"b\r\ncd\r\n\r\ne"));
  }
}

TEST_F(ClipboardTest, RtfOnlyUpTo120000Characters) {
  m_pClip->m_bRTFOnCopy = TRUE;
  for (int n : {120000, 120001}) {
    SCOPED_TRACE(n);
    tsr::headless::ClearClipboard();
    std::wstring text;
    while (static_cast<int>(text.size()) < n) text += (text.size() % 100 == 99) ? L'\n' : L'x';
    Set(*m_pClip, text.c_str());
    ASSERT_EQ(m_pClip->GetTextLength(), n);
    m_pClip->SetSel(0, n);
    ASSERT_TRUE(m_pClip->Copy());
    EXPECT_EQ(::IsClipboardFormatAvailable(RtfFormat()), n <= 120000);
    // Text units, plus one CR for each of the n / 100 line feeds, plus the zero: for n = 120000
    // that is 120000 + 1200 + 1 units.
    EXPECT_EQ(ClipBytes(CF_UNICODETEXT)->size(), (text.size() + n / 100 + 1) * sizeof(wchar_t));
  }
}

TEST_F(ClipboardTest, CopyWithoutSelectionFailsAndLeavesTheClipboard) {
  // Text another program left; a failed copy must not replace or clear it.
  PutOnClipboard({{CF_UNICODETEXT, WideBytes(L"before")}});
  Set(*m_pClip, L"some text");
  EXPECT_FALSE(m_pClip->Copy());
  EXPECT_FALSE(m_pClip->Cut());
  // One entry for each refused call, and both refusals record the same code.
  EXPECT_EQ(m_pClip->m_failures, (std::vector<DWORD>{0x40000, 0x40000}));
  EXPECT_EQ(ClipBytes(CF_UNICODETEXT), WideBytes(L"before"));
}

TEST_F(ClipboardTest, CopyWithoutSelectionUnderTheSwitches) {
  Set(*m_pClip, L"first\nsecond row\n");
  // Offset 8 lies inside "second row".
  m_pClip->SetCurOffset(8);
  m_pClip->m_bCopyLine = TRUE;
  ASSERT_TRUE(m_pClip->Copy());
  // The whole row is copied, and its line feed becomes CR LF.
  EXPECT_EQ(ClipBytes(CF_UNICODETEXT), WideBytes(L"second row\r\n"));
  // An empty row has no line to copy.
  m_pClip->SetCurOffset(m_pClip->GetTextLength());
  EXPECT_FALSE(m_pClip->Copy());
  m_pClip->m_bCopyLine = FALSE;
  m_pClip->m_bCopyWholeText = TRUE;
  // With the whole-text switch on and no selection, the whole text is copied, each line feed as CR
  // LF.
  ASSERT_TRUE(m_pClip->Copy());
  EXPECT_EQ(ClipBytes(CF_UNICODETEXT), WideBytes(L"first\r\nsecond row\r\n"));
}

TEST_F(ClipboardTest, ColumnModeWritesTheBlockFormatFirst) {
  Set(*m_pClip, L"ab\ncd");
  m_pClip->m_bRTFOnCopy = TRUE;
  m_pClip->SetSel(0, 4);
  m_pClip->m_bColumnSelection = TRUE;
  ASSERT_TRUE(m_pClip->Copy());
  // In column mode the control's own block format is written first, then RTF, then Unicode text.
  EXPECT_EQ(tsr::headless::ClipboardFormats(), (std::vector<UINT>{g_nTsrTextFormat, RtfFormat(), CF_UNICODETEXT}));
  // The block format holds the column text with CR LF between its rows, and a terminating zero.
  EXPECT_EQ(ClipBytes(g_nTsrTextFormat), WideBytes(L"ab\r\nc"));
}

TEST_F(ClipboardTest, AFailedCopyKeepsTheTextOnCut) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<void()> undo;
  };
  const std::vector<Case> cases = {
      {"clipboard held open by another", [] { ASSERT_TRUE(::OpenClipboard(nullptr)); }, [] { ::CloseClipboard(); }},
      {"rich text the code page cannot hold",
       [this] {
         // Raw rich text with U+0416 in the selection makes the ANSI conversion fail, and with it
         // the copy.
         m_pClip->m_bRTFOnCopy = TRUE;
         m_pClip->m_bRawRtf = TRUE;
       },
       [this] {
         m_pClip->m_bRTFOnCopy = FALSE;
         m_pClip->m_bRawRtf = FALSE;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // U+0416 is at offset 5, so the selection [5, 6) holds exactly that character.
    Set(*m_pClip, L"keep \x0416 here");
    // Cleared for each case, because the control is reused and its failures would otherwise add
    // up.
    m_pClip->m_failures.clear();
    m_pClip->SetSel(5, 6);
    c.arrange();
    EXPECT_FALSE(m_pClip->Copy());
    EXPECT_FALSE(m_pClip->Cut());
    c.undo();
    // The two failing calls leave a single recorded entry.
    EXPECT_EQ(m_pClip->m_failures, (std::vector<DWORD>{0x80100000}));
    EXPECT_EQ(m_pClip->GetText(), CString(L"keep \x0416 here"));
    // A cut whose copy failed removes nothing and leaves no undo step.
    EXPECT_FALSE(m_pClip->CanUndo());
  }
}

TEST_F(ClipboardTest, CutMovesTheSelectionToTheClipboardAsOneUndoStep) {
  Set(*m_pClip, L"one two three");
  m_pClip->SetSel(4, 8);
  // [4, 8) is "two ", so removing it leaves "one three".
  ASSERT_TRUE(m_pClip->Cut());
  EXPECT_EQ(m_pClip->GetText(), CString(L"one three"));
  EXPECT_EQ(ClipBytes(CF_UNICODETEXT), WideBytes(L"two "));
  // One undo brings back the cut text in full.
  ASSERT_TRUE(m_pClip->Undo());
  EXPECT_EQ(m_pClip->GetText(), CString(L"one two three"));
}

TEST_F(ClipboardTest, ClearDeletesWithoutTouchingTheClipboard) {
  PutOnClipboard({{CF_UNICODETEXT, WideBytes(L"kept")}});
  Set(*m_pClip, L"abcdef");
  m_pClip->SetSel(1, 3);
  // Clear removes [1, 3), "bc", and writes nothing to the clipboard.
  ASSERT_TRUE(m_pClip->Clear());
  EXPECT_EQ(m_pClip->GetText(), CString(L"adef"));
  EXPECT_EQ(ClipBytes(CF_UNICODETEXT), WideBytes(L"kept"));
  // Once the deletion has taken the selection away, a second Clear has nothing to remove and is
  // refused.
  EXPECT_FALSE(m_pClip->Clear());
  EXPECT_EQ(m_pClip->m_failures, (std::vector<DWORD>{0x100000}));
}

// ---- the text blocks ------------------------------------------------------------------------------------

TEST_F(ClipboardTest, TextToGlobalMemory) {
  struct Case {
    std::wstring text;
    BOOL bCRLF;
    BOOL bAnsi;
    std::optional<Bytes> expected;
  };
  auto ansi = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  // Each case gives the text, the CR LF and ANSI switches, and the bytes expected, or nullopt when
  // no block may be made.
  const std::vector<Case> cases = {
      {L"a\nb", TRUE, FALSE, WideBytes(L"a\r\nb")},
      {L"a\nb", FALSE, FALSE, WideBytes(L"a\nb")},
      {L"", TRUE, FALSE, WideBytes(L"")},
      // The whole length goes over, zero units included.
      {std::wstring(L"a\0\nb", 4), TRUE, FALSE, WideBytes(std::wstring(L"a\0\r\nb", 5))},
      {L"\x00e9\n\x20ac", TRUE, TRUE, ansi(std::string("\xe9\r\n\x80", 4) + '\0')},
      {L"", FALSE, TRUE, ansi(std::string(1, '\0'))},
      {L"\x0416", FALSE, TRUE, std::nullopt},
      {L"\U0001F600", FALSE, FALSE, WideBytes(L"\U0001F600")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text.size() << " units, crlf " << c.bCRLF << " ansi " << c.bAnsi);
    // The text pointer and its length are passed separately, so the embedded zero counts toward
    // the length.
    HGLOBAL h = m_pClip->TextToGlobalMemory(c.text.data(), static_cast<int>(c.text.size()), c.bCRLF, c.bAnsi);
    if (!c.expected) {
      EXPECT_EQ(h, nullptr);
      continue;
    }
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(BytesOf(h), *c.expected);
    ::GlobalFree(h);
  }
}

TEST_F(ClipboardTest, GetCurrentLineText) {
  Set(*m_pClip, L"abc\n\nlast");
  struct Case {
    int nCaret;
    BOOL bOk;
    const wchar_t* line;
  };
  // Offset 3 is the end of "abc" and still on that row; offset 4 is the empty row, which has no
  // line to return.
  for (const Case& c : {Case{1, TRUE, L"abc"}, Case{3, TRUE, L"abc"}, Case{4, FALSE, L""}, Case{7, TRUE, L"last"}}) {
    SCOPED_TRACE(c.nCaret);
    m_pClip->SetCurOffset(c.nCaret);
    CString strLine;
    EXPECT_EQ(m_pClip->GetCurrentLineText(strLine), c.bOk);
    if (c.bOk) {
      EXPECT_EQ(strLine, CString(c.line));
    }
  }
}

// ---- paste -----------------------------------------------------------------------------------------------------

TEST_F(ClipboardTest, PasteReadsWhatTheClipboardOffers) {
  struct Case {
    const char* name;
    std::vector<std::pair<UINT, Bytes>> formats;
    const wchar_t* expected;
  };
  // Two units with no zero, followed by one stray byte: a pasted block takes only the whole units,
  // so "XY" comes in.
  Bytes oddBlock = WideBytes(L"XY", false);
  oddBlock.push_back(0x41);
  const std::vector<Case> cases = {
      {"unicode text", {{CF_UNICODETEXT, WideBytes(L"new\r\ntext")}}, L"abnew\ntextcd\nefgh\nij"},
      {"block beside unicode text",
       {{CF_UNICODETEXT, WideBytes(L"X\r\nY")}, {0, WideBytes(L"X\r\nY")}},
       L"abXcd\nefYgh\nij"},
      {"block without a zero, of odd size", {{0, oddBlock}}, L"abXYcd\nefgh\nij"},
      {"unicode text without a zero", {{CF_UNICODETEXT, WideBytes(L"xyz", false)}}, L"abxyzcd\nefgh\nij"},
      {"ansi text only", {{CF_TEXT, Bytes{'q', 0}}}, L"abqcd\nefgh\nij"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<UINT, Bytes>> formats = c.formats;
    for (auto& f : formats)
      if (f.first == 0) f.first = g_nTsrTextFormat;
    PutOnClipboard(formats);
    Set(*m_pClip, L"abcd\nefgh\nij");
    // The caret sits between "ab" and "cd", where each paste lands.
    m_pClip->SetCurOffset(2);
    EXPECT_TRUE(m_pClip->CanPaste());
    EXPECT_TRUE(m_pClip->Paste());
    EXPECT_EQ(m_pClip->GetText(), CString(c.expected));
    EXPECT_TRUE(m_pClip->IsModified());
    EXPECT_EDIT_INVARIANTS(*m_pClip);
  }
}

TEST_F(ClipboardTest, PasteOverASelectionIsOneUndoStep) {
  PutOnClipboard({{CF_UNICODETEXT, WideBytes(L"XYZ")}});
  Set(*m_pClip, L"hello world");
  m_pClip->SetSel(6, 11);
  ASSERT_TRUE(m_pClip->Paste());
  EXPECT_EQ(m_pClip->GetText(), CString(L"hello XYZ"));
  // The caret ends after the pasted text: 6 + 3 = 9.
  EXPECT_EQ(m_pClip->GetCurOffset(), 9);
  ASSERT_TRUE(m_pClip->Undo());
  EXPECT_EQ(m_pClip->GetText(), CString(L"hello world"));
  // Replacing the selection and inserting make one step, so nothing is left to undo after a single
  // undo.
  EXPECT_FALSE(m_pClip->CanUndo());
}

TEST_F(ClipboardTest, PasteRefusals) {
  Set(*m_pClip, L"abc");
  m_pClip->SetSel(0, 1);
  // Nothing usable on the clipboard.
  PutOnClipboard({{RtfFormat(), Bytes{'{', '}', 0}}});
  EXPECT_FALSE(m_pClip->CanPaste());
  EXPECT_FALSE(m_pClip->Paste());
  // A read-only control refuses a paste even when text is on the clipboard.
  m_pClip->m_bReadOnly = TRUE;
  PutOnClipboard({{CF_UNICODETEXT, WideBytes(L"x")}});
  EXPECT_FALSE(m_pClip->CanPaste());
  EXPECT_FALSE(m_pClip->Paste());
  m_pClip->m_bReadOnly = FALSE;
  // The two refusals record different codes, in the order they happened.
  EXPECT_EQ(m_pClip->m_failures, (std::vector<DWORD>{0x80020000, 0x40020000}));
  EXPECT_EQ(m_pClip->GetText(), CString(L"abc"));
  // A refused paste also leaves the selection where it was.
  int nAnchor = 0, nEnd = 0;
  m_pClip->GetSel(nAnchor, nEnd);
  EXPECT_EQ(nAnchor, 0);
  EXPECT_EQ(nEnd, 1);
}

TEST_F(ClipboardTest, ARefusedInsertionLeavesTheRemovalAStepOfItsOwn) {
  PutOnClipboard({{CF_UNICODETEXT, WideBytes(L"XYZ")}});
  Set(*m_pClip, L"hello world");
  m_pClip->SetSel(0, 6);
  // With insertion refused, the selection "hello " is removed but nothing is put in its place.
  m_pClip->m_bAllowInsert = FALSE;
  EXPECT_FALSE(m_pClip->Paste());
  m_pClip->m_bAllowInsert = TRUE;
  EXPECT_EQ(m_pClip->GetText(), CString(L"world"));
  m_pClip->InsertText(L"?", 5);
  EXPECT_EQ(m_pClip->GetText(), CString(L"world?"));
  // The first undo takes back only the later "?" insert, so the removal stayed as a step of its
  // own.
  ASSERT_TRUE(m_pClip->Undo());
  EXPECT_EQ(m_pClip->GetText(), CString(L"world"));
  ASSERT_TRUE(m_pClip->Undo());
  EXPECT_EQ(m_pClip->GetText(), CString(L"hello world"));
}

// ---- drag and drop ---------------------------------------------------------------------------------------------

TEST_F(ClipboardTest, DropOntoTheSelectionOrItsEndsIsRefused) {
  Set(*m_pClip, L"0123456789abcdefghij");
  m_pClip->SetSel(5, 9);
  // The start, the inside and the end of the selection [5, 9).
  for (int nAt : {5, 7, 9}) {
    SCOPED_TRACE(nAt);
    m_pClip->m_failures.clear();
    const DROPEFFECT effect =
        DragWith(*m_pClip, [&](tsr::headless::Drag& drag) { drag.Drop(m_pClip->m_hWnd, PointOf(*m_pClip, nAt)); });
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    // Each refused drop records one failure code.
    EXPECT_EQ(m_pClip->m_failures, (std::vector<DWORD>{0x800000}));
    EXPECT_EQ(m_pClip->GetText(), CString(L"0123456789abcdefghij"));
    int nAnchor = 0, nEnd = 0;
    m_pClip->GetSel(nAnchor, nEnd);
    EXPECT_EQ(nAnchor, 5);
    EXPECT_EQ(nEnd, 9);
  }
}

TEST_F(ClipboardTest, MovingTheSelectionInsideTheControl) {
  struct Case {
    int nDropAt;
    DWORD keys;
    const wchar_t* text;
    int nSelStart, nSelEnd;
  };
  // The selection [10, 13) is "abc" in every case.
  const wchar_t* original = L"0123456789abcdefghijklmnop";
  const std::vector<Case> cases = {
      {2, 0, L"01abc23456789defghijklmnop", 2, 5},
      {20, 0, L"0123456789defghijabcklmnop", 17, 20},
      {2, MK_CONTROL, L"01abc23456789abcdefghijklmnop", 2, 5},
      {20, MK_CONTROL, L"0123456789abcdefghijabcklmnop", 20, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nDropAt << " keys " << c.keys);
    Set(*m_pClip, original);
    m_pClip->SetSel(10, 13);
    const DROPEFFECT effect = DragWith(*m_pClip, [&](tsr::headless::Drag& drag) {
      // The Over call passes the key state with the button held, as a real drag would, before the
      // drop.
      drag.Over(m_pClip->m_hWnd, PointOf(*m_pClip, c.nDropAt), MK_LBUTTON | c.keys);
      drag.Drop(m_pClip->m_hWnd, PointOf(*m_pClip, c.nDropAt), c.keys);
    });
    EXPECT_EQ(effect, c.keys ? DROPEFFECT_COPY : DROPEFFECT_MOVE);
    EXPECT_EQ(m_pClip->GetText(), CString(c.text));
    int nAnchor = 0, nEnd = 0;
    m_pClip->GetSel(nAnchor, nEnd);
    EXPECT_EQ(nAnchor, c.nSelStart);
    EXPECT_EQ(nEnd, c.nSelEnd);
    EXPECT_EQ(m_pClip->GetCurOffset(), c.nSelEnd);
    // The drop place is reset to -1 once the drop is done.
    EXPECT_EQ(m_pClip->m_nDropOffset, -1);
    EXPECT_EDIT_INVARIANTS(*m_pClip);
    // Removal and insertion undo together as one step.
    ASSERT_TRUE(m_pClip->Undo());
    EXPECT_EQ(m_pClip->GetText(), CString(original));
    EXPECT_FALSE(m_pClip->CanUndo());
    // Redone, the caret is back after the dropped text, and it is drawn and
    // counted where it types.
    ASSERT_TRUE(m_pClip->Redo());
    EXPECT_EQ(m_pClip->GetText(), CString(c.text));
    EXPECT_EQ(m_pClip->GetCurOffset(), c.nSelEnd);
    CPoint pt;
    m_pClip->OffsetToPoint(c.nSelEnd, pt);
    EXPECT_EQ(m_pClip->GetCaretPoint(), pt);
    EXPECT_EQ(m_pClip->GetCurColumn(), c.nSelEnd);
    EXPECT_EDIT_INVARIANTS(*m_pClip);
  }
}

TEST_F(ClipboardTest, LongRowsGainOnlyWhatIsPastedDroppedOrTyped) {
  // A row of 5000 characters and one of 2047 between short ones: no line
  // feed may come into the text but those of what the user gives it, and
  // undo and redo bring back each text exactly.
  const std::wstring strLong(5000, L'r');
  const std::wstring strFull(2047, L'f');
  // The long row starts at offset 5 ("head\n" takes offsets 0 to 4); the row of 2047 starts at 5 +
  // 5000 + 1 = 5006.
  const std::wstring original = L"head\n" + strLong + L"\n" + strFull + L"\ntail";
  const int nLong = 5;
  const int nFull = nLong + 5001;
  enum class How { kPaste, kDropFromOutside, kMoveHead, kType };
  struct Case {
    const char* what;
    How how;
    int nAt;
    std::wstring given;
  };
  // A line of 3000 characters, CR LF, and one of 2100: only the one line feed given may come in
  // with them.
  const std::wstring strLongLine = std::wstring(3000, L'p') + L"\r\n" + std::wstring(2100, L'q');
  const Case cases[] = {
      {"paste into the middle", How::kPaste, nLong + 2500, L"0123456789"},
      {"paste at the end", How::kPaste, nLong + 5000, L"0123456789"},
      {"paste a long line and another", How::kPaste, nLong + 100, strLongLine},
      {"paste at the end of the row of 2047", How::kPaste, nFull + 2047, L"0123456789"},
      {"drop from another program", How::kDropFromOutside, nLong + 4000, L"XY\r\nZ"},
      {"move the first row's word into it", How::kMoveHead, nLong + 3000, L"head"},
      {"type into the middle", How::kType, nLong + 2047, L"typed"},
      {"type at the end", How::kType, nLong + 5000, L"abc"},
      {"type at the end of the row of 2047", How::kType, nFull + 2047, L"xyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set(*m_pClip, original.c_str());
    std::wstring added = c.given;
    // CR is removed from the expected text, since the control keeps only line feeds.
    for (size_t p; (p = added.find(L'\r')) != std::wstring::npos;) added.erase(p, 1);
    std::wstring expected = original;
    int nInsertAt = c.nAt;
    if (c.how == How::kMoveHead) {
      // Moving "head" removes four characters before the drop place, so the insertion index in the
      // resulting text is four lower.
      expected.erase(0, 4);
      nInsertAt -= 4;
    }
    expected.insert(static_cast<size_t>(nInsertAt), added);

    // The place shown, as the user would scroll to it before pointing there.
    if (c.how == How::kMoveHead) m_pClip->SetSel(0, 4);
    m_pClip->SetCaret(c.nAt, TRUE, FALSE);
    switch (c.how) {
      case How::kPaste:
        PutOnClipboard({{CF_UNICODETEXT, WideBytes(c.given)}});
        ASSERT_TRUE(m_pClip->Paste());
        break;
      case How::kDropFromOutside: {
        const tsr::TransferData data{{CF_UNICODETEXT, CString(), WideBytes(c.given)}};
        ASSERT_EQ(tsr::headless::DropFromOutside(data, m_pClip->m_hWnd, PointOf(*m_pClip, c.nAt)), DROPEFFECT_MOVE);
        break;
      }
      case How::kMoveHead:
        ASSERT_EQ(DragWith(*m_pClip,
                           [&](tsr::headless::Drag& drag) { drag.Drop(m_pClip->m_hWnd, PointOf(*m_pClip, c.nAt)); }),
                  DROPEFFECT_MOVE);
        break;
      case How::kType:
        // Each character is sent as WM_CHAR with a repeat count of one, without key presses.
        for (const wchar_t ch : c.given) m_pClip->SendMessage(WM_CHAR, ch, 1);
        break;
    }
    EXPECT_TRUE(m_pClip->GetText().str() == expected);
    // The row count is compared with the number of line feeds, so any line feed added beyond the
    // given ones shows up here.
    EXPECT_EQ(m_pClip->GetRowCount(), static_cast<int>(std::count(expected.begin(), expected.end(), L'\n')));
    if (c.how == How::kPaste || c.how == How::kType) {
      // After a paste or typing, the caret stands right after what came in.
      EXPECT_EQ(m_pClip->GetCurOffset(), nInsertAt + static_cast<int>(added.size()));
    }
    EXPECT_EDIT_INVARIANTS(*m_pClip);

    // One step for what came in at once; typed characters without their
    // key presses may each be a step of their own.
    const int nSteps = c.how == How::kType ? static_cast<int>(added.size()) : 1;
    // The loop stops as soon as nothing is left to undo; the check after it then shows that the
    // steps taken brought back the original text.
    for (int i = 0; i < nSteps && m_pClip->CanUndo(); ++i) ASSERT_TRUE(m_pClip->Undo());
    EXPECT_TRUE(m_pClip->GetText().str() == original);
    EXPECT_FALSE(m_pClip->CanUndo());
    EXPECT_EDIT_INVARIANTS(*m_pClip);
    for (int i = 0; i < nSteps && m_pClip->CanRedo(); ++i) ASSERT_TRUE(m_pClip->Redo());
    EXPECT_TRUE(m_pClip->GetText().str() == expected);
    EXPECT_FALSE(m_pClip->CanRedo());
    EXPECT_EDIT_INVARIANTS(*m_pClip);
  }
}

TEST_F(ClipboardTest, MovingIntoALongRow) {
  // What moves and what is left selected must be the dragged characters,
  // and nothing else comes or goes.
  std::wstring text = std::wstring(2000, L'r') + L"\n" + L"tail:" + std::wstring(60, L'm') + L":end";
  Set(*m_pClip, text.c_str());
  // The moved text begins after the long row, its line feed and "tail:", at 2000 + 1 + 5 = 2006.
  const int nFrom = 2001 + 5;
  const std::wstring moved(60, L'm');
  // Both drop places lie before the moved text, so the expected text can remove at nFrom and then
  // insert at nAt without adjusting the index.
  for (int nAt : {1990, 10}) {
    SCOPED_TRACE(nAt);
    Set(*m_pClip, text.c_str());
    m_pClip->SetSel(nFrom, nFrom + 60);
    m_pClip->SetCurOffset(nAt);
    const DROPEFFECT effect =
        DragWith(*m_pClip, [&](tsr::headless::Drag& drag) { drag.Drop(m_pClip->m_hWnd, PointOf(*m_pClip, nAt)); });
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    CString strAfter = m_pClip->GetText();
    std::wstring expected = text;
    expected.erase(static_cast<size_t>(nFrom), 60);
    expected.insert(static_cast<size_t>(nAt), moved);
    EXPECT_TRUE(strAfter.str() == expected);
    CString strSel;
    m_pClip->GetSelectedText(strSel);
    // After the move, the selection is exactly the moved characters.
    EXPECT_EQ(strSel, CString(moved.c_str()));
    EXPECT_EDIT_INVARIANTS(*m_pClip);
    ASSERT_TRUE(m_pClip->Undo());
    EXPECT_EQ(m_pClip->GetText(), CString(text.c_str()));
  }
}

TEST_F(ClipboardTest, MovingIntoAnotherControl) {
  m_pOther = MakeControl(CRect(0, 300, 400, 460), 1003);
  ASSERT_NE(m_pOther, nullptr);
  Set(*m_pClip, L"take this away");
  Set(*m_pOther, L"into here");
  m_pClip->SetSel(5, 10);
  const DROPEFFECT effect = DragWith(*m_pClip, [&](tsr::headless::Drag& drag) {
    // Over is called on the target before Drop, as a real drag into another window reports it.
    drag.Over(m_pOther->m_hWnd, PointOf(*m_pOther, 5));
    drag.Drop(m_pOther->m_hWnd, PointOf(*m_pOther, 5));
  });
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  // [5, 10) is "this ", removed from the source control.
  EXPECT_EQ(m_pClip->GetText(), CString(L"take away"));
  EXPECT_EQ(m_pOther->GetText(), CString(L"into this here"));
  int nAnchor = 0, nEnd = 0;
  m_pClip->GetSel(nAnchor, nEnd);
  // The source no longer has a selection, and its drop place is cleared as well.
  EXPECT_EQ(nAnchor, -1);
  EXPECT_EQ(m_pClip->m_nDropOffset, -1);
  // The drop stands alone in the target's history: the next change there is
  // undone without it.
  m_pOther->InsertText(L"!", 0, FALSE);
  ASSERT_TRUE(m_pOther->Undo());
  EXPECT_EQ(m_pOther->GetText(), CString(L"into this here"));
  ASSERT_TRUE(m_pOther->Undo());
  EXPECT_EQ(m_pOther->GetText(), CString(L"into here"));
}

TEST_F(ClipboardTest, ACancelledDragChangesNothing) {
  Set(*m_pClip, L"0123456789");
  m_pClip->SetSel(2, 4);
  EXPECT_EQ(DragWith(*m_pClip, [](tsr::headless::Drag& drag) { drag.Cancel(); }), DROPEFFECT_NONE);
  EXPECT_EQ(m_pClip->GetText(), CString(L"0123456789"));
  int nAnchor = 0, nEnd = 0;
  m_pClip->GetSel(nAnchor, nEnd);
  EXPECT_EQ(nAnchor, 2);
  EXPECT_EQ(nEnd, 4);
}

TEST_F(ClipboardTest, ADropFromAnotherProgram) {
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                             CRect(700, 0, 900, 200), nullptr, 0));
  // Another window is brought to the front so the test can see the drop bring the parent back to
  // the foreground.
  other.SetForegroundWindow();
  ASSERT_EQ(::GetForegroundWindow(), other.m_hWnd);
  Set(*m_pClip, L"abc def");
  tsr::TransferData data{{CF_UNICODETEXT, CString(), WideBytes(L"XY")}};
  // Dropped at 4, before "def", data from outside is moved in and the text becomes "abc XYdef".
  EXPECT_EQ(tsr::headless::DropFromOutside(data, m_pClip->m_hWnd, PointOf(*m_pClip, 4)), DROPEFFECT_MOVE);
  EXPECT_EQ(m_pClip->GetText(), CString(L"abc XYdef"));
  EXPECT_EQ(::GetForegroundWindow(), m_pParent->m_hWnd);
  // Data without text is turned away.
  tsr::TransferData rtfOnly{{RtfFormat(), CString(L"Rich Text Format"), Bytes{'{', '}', 0}}};
  // Data with only rich text is turned away.
  EXPECT_EQ(tsr::headless::DropFromOutside(rtfOnly, m_pClip->m_hWnd, PointOf(*m_pClip, 1)), DROPEFFECT_NONE);
  // A later drag of this control's own knows nothing of that drop.
  m_pClip->SetSel(0, 3);
  // The point lies far outside the text area, so the drop of the control's own selection is
  // refused.
  EXPECT_EQ(DragWith(*m_pClip, [&](tsr::headless::Drag& drag) { drag.Drop(m_pClip->m_hWnd, CPoint(5000, 5000)); }),
            DROPEFFECT_NONE);
  EXPECT_EQ(m_pClip->GetText(), CString(L"abc XYdef"));
  other.DestroyWindow();
}

TEST_F(ClipboardTest, DragFeedbackScrollsAtTheBottomAndStopsPastAShortRow) {
  std::wstring text;
  for (int i = 0; i < 60; ++i) text += L"row " + std::to_wstring(i) + L"\n";
  Set(*m_pClip, text.c_str());
  // A text area of whole rows, so that one step past the bottom is one row.
  CRect rectWindow, rectClient;
  m_pClip->GetWindowRect(&rectWindow);
  m_pClip->GetClientRect(&rectClient);
  // The height the window adds beyond the text area: its non-client part plus whatever of the
  // client area lies outside the text rectangle.
  const int nExtra = rectWindow.Height() - rectClient.Height() + rectClient.Height() - m_pClip->GetTextRect().Height();
  // The window is sized so the text area is exactly ten rows high.
  m_pClip->MoveWindow(0, 0, rectWindow.Width(), 10 * m_pClip->GetLineHeight() + nExtra, TRUE);
  ASSERT_EQ(m_pClip->GetTextRect().Height(), 10 * m_pClip->GetLineHeight());
  m_pOther = MakeControl(CRect(0, 300, 400, 460), 1003);
  Set(*m_pOther, L"drag me");
  m_pOther->SetSel(0, 4);
  const CRect rect = m_pClip->GetTextRect();
  const int nLine = m_pClip->GetLineHeight();
  std::vector<int> firstRows;
  int nCaretBefore = -1, nCaretAfter = -1;
  DragWith(*m_pOther, [&](tsr::headless::Drag& drag) {
    for (int i = 0; i < 3; ++i) {
      // Half a row above the bottom edge is inside the last visible row, which makes the view
      // scroll on each notification.
      EXPECT_EQ(drag.Over(m_pClip->m_hWnd, CPoint(rect.left + 10, rect.bottom - nLine / 2)), DROPEFFECT_MOVE);
      firstRows.push_back(m_pClip->GetFirstVisibleRow());
    }
    // The right edge beside a short row: the caret stays where the row ends.
    const CPoint ptRow(rect.right - 2, rect.top + 3 * nLine + nLine / 2);
    // The caret is first placed on that row at a point inside its text, to record where it stands.
    drag.Over(m_pClip->m_hWnd, CPoint(rect.left + 40, ptRow.y));
    nCaretBefore = m_pClip->GetCurOffset();
    drag.Over(m_pClip->m_hWnd, ptRow);
    nCaretAfter = m_pClip->GetCurOffset();
    drag.Cancel();
  });
  // Each notification pulls the view down by the same step (the caret keeps
  // its margin above the bottom row).
  ASSERT_EQ(firstRows.size(), 3u);
  EXPECT_GT(firstRows[0], 0);
  EXPECT_GT(firstRows[1], firstRows[0]);
  EXPECT_EQ(firstRows[2] - firstRows[1], firstRows[1] - firstRows[0]);
  // A point past the end of a short row leaves the caret where the row ends.
  EXPECT_EQ(nCaretAfter, nCaretBefore);
  // The drag was cancelled, so the source control keeps its text.
  EXPECT_EQ(m_pOther->GetText(), CString(L"drag me"));
}

TEST_F(ClipboardTest, ReadOnlyControlRefusesDrags) {
  Set(*m_pClip, L"fixed");
  m_pClip->m_bReadOnly = TRUE;
  tsr::TransferData data{{CF_UNICODETEXT, CString(), WideBytes(L"XY")}};
  // A read-only control refuses data dropped from outside, and its text stays the same.
  EXPECT_EQ(tsr::headless::DropFromOutside(data, m_pClip->m_hWnd, PointOf(*m_pClip, 2)), DROPEFFECT_NONE);
  EXPECT_EQ(m_pClip->GetText(), CString(L"fixed"));
  m_pClip->m_bReadOnly = FALSE;
}

// ---- random traffic between two controls --------------------------------------------------------------------------

TEST_F(ClipboardTest, RandomTransfersBetweenTwoControlsFollowAStringModel) {
  m_pOther = MakeControl(CRect(0, 300, 400, 460), 1003);
  CClipEditCtrl* ctrls[2] = {m_pClip.get(), m_pOther.get()};
  // The strings the controls' texts must match after every step.
  std::wstring model[2] = {L"alpha beta\ngamma\n", L"one two three\nfour"};
  std::wstring clip;
  bool clipSet = false;
  Set(*ctrls[0], model[0].c_str());
  Set(*ctrls[1], model[1].c_str());
  // The fixed seed makes every run take the same steps.
  std::mt19937 rng(2808);
  // Gives a value from 0 to n, both ends included.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n + 1)); };
  for (int step = 0; step < 300; ++step) {
    const int k = pick(1);
    CClipEditCtrl& c = *ctrls[k];
    std::wstring& m = model[k];
    const int nLen = static_cast<int>(m.size());
    int a = pick(nLen), b = pick(nLen);
    if (a > b) std::swap(a, b);
    // An empty range is widened by one unless it sits at the end of the text.
    if (a == b && b < nLen) ++b;
    // The range can only still be empty at the end of the text, so the text is lengthened and the
    // step skipped.
    if (a == b) {
      Set(c, (m + L"xyz").c_str());
      m += L"xyz";
      continue;
    }
    c.SetSel(a, b);
    const std::wstring before = m;
    // 0 copies, 1 cuts and 2 pastes; a paste with nothing copied yet, and 3, both become a drag.
    const int op = pick(3);
    SCOPED_TRACE(testing::Message() << "step " << step << " op " << op << " ctrl " << k << " [" << a << "," << b
                                    << ")");
    if (op == 0) {
      ASSERT_TRUE(c.Copy());
      clip = m.substr(a, b - a);
      clipSet = true;
    } else if (op == 1) {
      ASSERT_TRUE(c.Cut());
      clip = m.substr(a, b - a);
      clipSet = true;
      m.erase(a, b - a);
    } else if (op == 2 && clipSet) {
      ASSERT_TRUE(c.Paste());
      m.replace(a, b - a, clip);
    } else {
      // A drag to the other control, dropped at a random place.
      const int t = 1 - k;
      CClipEditCtrl& d = *ctrls[t];
      // A random drop place in the other control's text, its end included.
      const int nAt = pick(static_cast<int>(model[t].size()));
      d.SetSel(-1, -1);
      d.SetCurOffset(nAt);
      CPoint pt = PointOf(d, nAt);
      CPoint ptHit = pt;
      // The offset a drop at that point would land at, taken before the drag so the model knows
      // where the text goes.
      const int nHit = d.HitTest(ptHit, FALSE, TRUE);
      const DROPEFFECT effect = DragWith(c, [&](tsr::headless::Drag& drag) { drag.Drop(d.m_hWnd, pt); });
      // A point outside the target's text area is refused, and then neither text changes.
      ASSERT_EQ(effect, d.GetTextRect().PtInRect(pt) ? DROPEFFECT_MOVE : DROPEFFECT_NONE);
      if (effect == DROPEFFECT_MOVE) {
        // The two models are separate strings, so it does not matter whether the target gains the
        // text before the source loses it.
        model[t].insert(static_cast<size_t>(nHit), m.substr(a, b - a));
        m.erase(a, b - a);
      }
      ASSERT_EQ(std::wstring(d.GetText().GetString()), model[t]);
      ASSERT_EDIT_INVARIANTS(d);
    }
    ASSERT_EQ(std::wstring(c.GetText().GetString()), m);
    ASSERT_EDIT_INVARIANTS(c);
    // Only cut and paste are undone here: a copy changes no text, and drags are checked by the
    // tests above.
    if (op == 1 || (op == 2 && clipSet)) {
      // Each change comes back whole with one undo.
      ASSERT_TRUE(c.Undo());
      // One undo brings back the text as it was before the step, and one redo brings the step
      // back.
      ASSERT_EQ(std::wstring(c.GetText().GetString()), before);
      ASSERT_TRUE(c.Redo());
      ASSERT_EQ(std::wstring(c.GetText().GetString()), m);
    }
  }
}

}  // namespace

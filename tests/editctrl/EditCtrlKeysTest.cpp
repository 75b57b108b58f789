// The editing and movement keys, typing, the overwrite mode and the caret
// moves with their remembered column.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/ui/WindowSystem.h"
#include "tests/support/EditCtrlFixture.h"

namespace {

namespace hl = tsr::headless;

// Keeps printable ASCII and turns every other character, line feeds included, into '?', so texts
// print in failure messages and compare as narrow strings.
std::string Narrow(const wchar_t* psz) {
  std::string s;
  for (; *psz != 0; ++psz) s += *psz < 0x80 && *psz >= 0x20 ? static_cast<char>(*psz) : '?';
  return s;
}

class EditCtrlKeysTest : public EditCtrlKeyboardTest {
protected:
  // Sends one key press through the headless backend, with Shift and Ctrl as flags.
  void Press(int vk, bool bShift = false, bool bCtrl = false) { hl::PressKey(vk, bShift, bCtrl); }
  // Turns outlining on and adds a block over [nStart, nEnd]; the tests assert a non-null result
  // before relying on it.
  CTsrOutlineNode* Collapse(int nStart, int nEnd) {
    m_pEdit->EnableOutlining(TRUE);
    return m_pEdit->AddOutlineBlock(nStart, nEnd, 0, TRUE, nullptr);
  }
};

// ---- word moves ----------------------------------------------------------------------------

TEST_F(EditCtrlKeysTest, CtrlRightStopsWhereTheCharacterClassesChange) {
  struct Case {
    const wchar_t* pszText;
    int nFrom;
    int nTo;  // -1: refused with the caret left
  };
  const Case cases[] = {
      {L"abc   def", 0, 6},  // a word and the spaces after it
      {L"abc   def", 3, 6},  // from the spaces
      {L";;;x", 0, 3},       // special delimiters in a row
      {L"ab\n   cd", 2, 6},  // a line feed: next row, past its indent
      {L"\n\n\nx", 0, 1},    // one empty row at a time
      {L"+=\tx", 0, 3},      // ordinary delimiters, the tab among them
      {L"a+b", 0, 1},        // word then delimiter
      {L"foo(bar)", 3, 4},   // an ordinary delimiter on its own
      {L"x.y", 1, 2},        // a special delimiter on its own
      {L"abc", 0, 3},        // the last word ends at the text's end
      {L"a    ", 0, 5},      // trailing spaces end there too
      {L"ab  ", 2, 4},       // spaces to the end
      {L"abc", 2, -1},       // on the last character
      {L"abc", 3, -1},       // at the end
      {L"", 0, -1},
  };
  // Each case starts from a fresh text with the caret at nFrom, so no case sees another's caret or
  // failures.
  for (const Case& c : cases) {
    Reset(c.pszText, c.nFrom);
    const BOOL bMoved = m_pEdit->MoveNextWord(TRUE);
    const std::string where = "in \"" + Narrow(c.pszText) + "\" from " + std::to_string(c.nFrom);
    if (c.nTo < 0) {
      EXPECT_FALSE(bMoved) << where;
      EXPECT_EQ(Caret(), c.nFrom) << where;
      // A refused move records exactly one failure code, a successful one none.
      EXPECT_EQ(m_pEdit->m_failures, std::vector<DWORD>{0x800}) << where;
    } else {
      EXPECT_TRUE(bMoved) << where;
      EXPECT_EQ(Caret(), c.nTo) << where;
      EXPECT_EQ(m_pEdit->m_failures, std::vector<DWORD>{}) << where;
    }
    EXPECT_EDIT_INVARIANTS(*m_pEdit);
  }
}

TEST_F(EditCtrlKeysTest, CtrlLeftStopsAtWordStartsAndGoesFromARowStartToTheRowAbove) {
  struct Case {
    const wchar_t* pszText;
    int nFrom;
    int nTo;
  };
  const Case cases[] = {
      {L"abc def", 7, 4},                          // back to the word's start
      {L"abc def", 4, 0},                          // over the spaces to the word before
      {L"abc\ndef", 4, 3},                         // a row start: the end of the row above
      {L"abc\n   def", 7, 4},                      // after the indent: the row start
      {L"a;;;b", 4, 1},                            // a run of special delimiters
      {L"a+=b", 3, 1},                             // a run of ordinary delimiters
      {L"   x", 3, 0},                             // spaces down to the start
      {L"x", 1, 0},           {L"abc\n\n", 5, 4},  // from an empty row to the one above's end
  };
  for (const Case& c : cases) {
    Reset(c.pszText, c.nFrom);
    EXPECT_TRUE(m_pEdit->MovePrevWord(TRUE)) << Narrow(c.pszText) << " from " << c.nFrom;
    EXPECT_EQ(Caret(), c.nTo) << Narrow(c.pszText) << " from " << c.nFrom;
  }
}

TEST_F(EditCtrlKeysTest, WordMovesPassACollapsedBlockWhole) {
  Reset(L"ab {x\ny} cd");
  ASSERT_NE(Collapse(Find(L"{"), Find(L"}")), nullptr);
  m_pEdit->SetCaret(Find(L"{"), TRUE, FALSE);
  EXPECT_TRUE(m_pEdit->MoveNextWord(TRUE));
  EXPECT_EQ(Caret(), Find(L"}") + 2);  // past the block and the space after it
  // From just after the closing brace, one word back lands on the opening brace, never inside the
  // block.
  m_pEdit->SetCaret(Find(L"}") + 1, TRUE, FALSE);
  EXPECT_TRUE(m_pEdit->MovePrevWord(TRUE));
  EXPECT_EQ(Caret(), Find(L"{"));
}

// ---- row start and end ------------------------------------------------------------------

TEST_F(EditCtrlKeysTest, HomeAlternatesBetweenTheFirstCharacterAndTheRowStart) {
  Reset(L"x\n  \tabc def\ny", 0);
  m_pEdit->SetCaret(Find(L"def"), TRUE, FALSE);
  // Row 1 begins after "x\n" at offset 2; its first character 'a' follows two spaces and a tab.
  const int nRowStart = 2;
  const int nTextStart = Find(L"abc");
  // From inside the text, Home goes first to the first non-blank, then to the row start, then
  // back, each time setting the current column to the caret's.
  for (int nExpected : {nTextStart, nRowStart, nTextStart}) {
    Press(VK_HOME);
    EXPECT_EQ(Caret(), nExpected);
    EXPECT_EQ(m_pEdit->GetCurColumn(), m_pEdit->OffsetToColumn(nExpected, FALSE));
  }
  // End stops before the line feed ending row 1, not at the text end.
  Press(VK_END);
  EXPECT_EQ(Caret(), Find(L"\ny"));
  Reset(L"", 0);
  EXPECT_FALSE(m_pEdit->MoveHome(TRUE));
  EXPECT_EQ(m_pEdit->m_failures, std::vector<DWORD>{0x400});
}

TEST_F(EditCtrlKeysTest, EndStopsBeforeALineFeedOutsideACollapsedBlock) {
  // The block from '{' through '}' hides the line feed after 'c', so End from offset 0 stops only
  // at the line feed after 'e'.
  Reset(L"ab{c\nd}e\nf");
  ASSERT_NE(Collapse(Find(L"{"), Find(L"}")), nullptr);
  Press(VK_END);
  EXPECT_EQ(Caret(), Find(L"e\n") + 1);
}

// ---- character moves ---------------------------------------------------------------------

TEST_F(EditCtrlKeysTest, LeftAndRightJumpOverACollapsedBlock) {
  Reset(L"a{b\nc}d");
  // Offsets 1 to 5 hold "{b\nc}", so Right from 1 lands on 'd' at 6 and Left from 6 returns to 1.
  ASSERT_NE(Collapse(1, 5), nullptr);
  m_pEdit->SetCaret(1, TRUE, FALSE);
  Press(VK_RIGHT);
  EXPECT_EQ(Caret(), 6);
  Press(VK_LEFT);
  EXPECT_EQ(Caret(), 1);
}

TEST_F(EditCtrlKeysTest, ACaretInsideACollapsedBlockNeverMovesBeyondIt) {
  // The block holds "{b\nc}" at [1, 5]; a caret can end up inside it (an
  // undo, a command that folds around it).
  struct Case {
    const char* pszName;
    int nCaret;
    std::function<void(CTestEditCtrl&)> act;
    const wchar_t* pszAfter;
    int nExpected;
  };
  // Typing at 3 inserts inside the block, which grows by one, so the caret ends at 7, just after
  // the closing brace that moved to 6.
  const Case cases[] = {
      {"Right from the middle", 3, [](CTestEditCtrl& e) { e.MoveRight(TRUE); }, L"a{b\nc}d", 6},
      {"Right from the last character", 5, [](CTestEditCtrl& e) { e.MoveRight(TRUE); }, L"a{b\nc}d", 6},
      {"Left from the middle", 3, [](CTestEditCtrl& e) { e.MoveLeft(TRUE); }, L"a{b\nc}d", 1},
      {"Left from the second character", 2, [](CTestEditCtrl& e) { e.MoveLeft(TRUE); }, L"a{b\nc}d", 1},
      {"a typed character", 3, [](CTestEditCtrl&) { hl::Type(L"Z"); }, L"a{bZ\nc}d", 7},
  };
  for (const Case& c : cases) {
    Reset(L"a{b\nc}d");
    ASSERT_NE(Collapse(1, 5), nullptr) << c.pszName;
    m_pEdit->SetCaret(c.nCaret, TRUE, FALSE);
    c.act(*m_pEdit);
    EXPECT_EQ(Narrow(Text()), Narrow(c.pszAfter)) << c.pszName;
    EXPECT_EQ(Caret(), c.nExpected) << c.pszName;
    EXPECT_EDIT_INVARIANTS(*m_pEdit);
  }
}

TEST_F(EditCtrlKeysTest, AnArrowWithASelectionCollapsesItToOneEnd) {
  // Rows of one width, so that Up and Down keep the column they start from.
  const wchar_t* pszText = L"abcdef\nghijkl\nmnopqr";
  struct Case {
    int vk;
    bool bBackwards;
    int nExpected;
  };
  const int nMiddle = 9;  // 'j' .. 'k': the selection [9, 11) of row 1
  // Left takes the selection's start and Right its end; Up goes from the start at column 2 to
  // offset 2, Down from the end at column 4 to 14 + 4 = 18; Home and End stay on row 1, which
  // spans 7 to 13.
  const Case cases[] = {
      {VK_LEFT, false, 9}, {VK_LEFT, true, 9},   {VK_RIGHT, false, 11}, {VK_RIGHT, true, 11}, {VK_UP, false, 2},
      {VK_UP, true, 2},    {VK_DOWN, false, 18}, {VK_DOWN, true, 18},   {VK_HOME, false, 7},  {VK_END, true, 13},
  };
  for (const Case& c : cases) {
    Reset(pszText, 0);
    // Both directions of the same selection [9, 11), so the end taken depends on the key alone.
    if (c.bBackwards) m_pEdit->SetSelection(nMiddle + 2, nMiddle, FALSE, FALSE);
    else m_pEdit->SetSelection(nMiddle, nMiddle + 2, FALSE, FALSE);
    Press(c.vk);
    int nAnchor = 0, nEnd = 0;
    m_pEdit->GetSel(nAnchor, nEnd);
    // An anchor of -1 means no selection remains after the key.
    EXPECT_EQ(nAnchor, -1) << "key " << c.vk << (c.bBackwards ? " backwards" : "");
    EXPECT_EQ(Caret(), c.nExpected) << "key " << c.vk << (c.bBackwards ? " backwards" : "");
  }
}

TEST_F(EditCtrlKeysTest, DownKeepsTheColumnItReachedAndUpReturnsToTheRememberedOne) {
  Reset(L"0123456789\nab\n0123456789\nxy", 0);
  m_pEdit->SetCaret(8, TRUE, FALSE);
  Press(VK_RIGHT);  // column 9 remembered
  Press(VK_DOWN);
  EXPECT_EQ(Caret(), Find(L"ab") + 2);  // the short row's end
  Press(VK_DOWN);
  EXPECT_EQ(m_pEdit->GetCurColumn(), 2);  // the column Down reached, not 9
  // The second half starts on the last row of digits, at offset 14: the caret goes to 23 and Right
  // to the row end at 24, column 10.
  Reset(L"0123456789\nab\n0123456789", 0);
  m_pEdit->SetCaret(Find(L"0123456789", 1) + 9, TRUE, FALSE);
  Press(VK_RIGHT);  // column 10 remembered
  // Up onto the short row lands at its end, column 2, yet the next Up returns to column 10: unlike
  // Down, Up does not replace the remembered column.
  Press(VK_UP);
  EXPECT_EQ(m_pEdit->GetCurColumn(), 2);
  Press(VK_UP);
  EXPECT_EQ(m_pEdit->GetCurColumn(), 10);  // Up leaves the remembered column alone
  EXPECT_EQ(Caret(), 10);
}

TEST_F(EditCtrlKeysTest, UpAndDownStepOverACollapsedBlockAsOneRow) {
  // Rows are r0, the collapsed "{a\nb\nc}" shown as one row, then r2 and r3; Down from 0 lands on
  // the block's start, and the next Down passes all three of its lines.
  Reset(L"r0\n{a\nb\nc}\nr2\nr3");
  ASSERT_NE(Collapse(Find(L"{"), Find(L"}")), nullptr);
  Press(VK_DOWN);
  EXPECT_EQ(Caret(), Find(L"{"));
  Press(VK_DOWN);
  EXPECT_EQ(Caret(), Find(L"r2"));
  Press(VK_UP);
  EXPECT_EQ(Caret(), Find(L"{"));
  EXPECT_EDIT_INVARIANTS(*m_pEdit);
}

// ---- pages ------------------------------------------------------------------------------------

TEST_F(EditCtrlKeysTest, PageDownOnTheLastPagePutsTheCaretAtTheTextEnd) {
  std::wstring text;
  // 41 rows of text with a view of ten; the check allows at most six pages, and the loop gives up
  // after 20 presses if the caret stalls.
  for (int i = 0; i < 40; ++i) text += L"row " + std::to_wstring(i) + L"\n";
  text += L"last";
  SetTextRows(10);
  Reset(text.c_str(), 0);
  int nPresses = 0;
  while (Caret() != Text().GetLength() && nPresses < 20) {
    const int nBefore = Caret();
    Press(VK_NEXT);
    ++nPresses;
    // Every Page Down must move the caret forward, so a stalled caret fails here instead of
    // looping.
    ASSERT_GT(Caret(), nBefore) << "page " << nPresses;
    EXPECT_EDIT_INVARIANTS(*m_pEdit);
  }
  EXPECT_EQ(Caret(), Text().GetLength());
  EXPECT_LE(nPresses, 6);
  EXPECT_EQ(m_pEdit->m_failures, std::vector<DWORD>{});
  // Page Up comes back to the first row.
  for (int i = 0; i < 10 && m_pEdit->GetCurRow() > 0; ++i) Press(VK_PRIOR);
  EXPECT_EQ(m_pEdit->GetCurRow(), 0);
}

TEST_F(EditCtrlKeysTest, PageDownWithTheTextsEndInViewGoesToTheEndWhateverTheRememberedColumn) {
  // The view shows every row: the text's end is on this page.
  struct Case {
    const char* pszName;
    const wchar_t* pszText;
    int nCaret;
    bool bShift;
    int nExpected;
    std::pair<int, int> sel;
  };
  // The expected offset is always the text's length: 8 for "aa\nbb\ncc", 10 for "aa\nbbbb\ncc", 6
  // for a text ending in a line feed; with Shift the selection runs from the caret at 1 to 8.
  const Case cases[] = {
      {"from the first row", L"aa\nbb\ncc", 0, false, 8, {-1, -1}},
      {"from the middle of a row", L"aa\nbbbb\ncc", 5, false, 10, {-1, -1}},
      {"a last row that is empty", L"aa\nbb\n", 1, false, 6, {-1, -1}},
      {"from the last row", L"aa\nbb\ncc", 6, false, 8, {-1, -1}},
      {"selecting", L"aa\nbb\ncc", 1, true, 8, {1, 8}},
  };
  for (const Case& c : cases) {
    Reset(c.pszText, c.nCaret);
    // The remembered column is set to the caret's own column; only the text-end rule can then take
    // a mid-row caret to the end.
    m_pEdit->m_nRememberedColumn = m_pEdit->GetCurColumn();
    Press(VK_NEXT, c.bShift);
    EXPECT_EQ(Caret(), c.nExpected) << c.pszName;
    int nAnchor = 0, nEnd = 0;
    m_pEdit->GetSel(nAnchor, nEnd);
    EXPECT_EQ(std::make_pair(nAnchor, nEnd), c.sel) << c.pszName;
    EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), 0) << c.pszName << ": the view stays";
    EXPECT_EQ(m_pEdit->m_failures, std::vector<DWORD>{}) << c.pszName;
  }
}

// ---- tabs --------------------------------------------------------------------------------------

TEST_F(EditCtrlKeysTest, ShiftTabMovesBackToThePreviousIndentStop) {
  struct Case {
    const wchar_t* pszText;
    int nFrom;
    int nColumnAfter;
  };
  // Stops here are four columns apart, so 6 and 8 both go back to 4. In "ab\tcd" offset 4 is 'd'
  // at column 5, after the tab filling columns 2 and 3, so one column back reaches 4. In "a\tb"
  // the caret after the tab is at column 4; the tab is not split, so the caret lands before it, at
  // column 1.
  const Case cases[] = {
      {L"abcdefgh", 6, 4},  // column 6: two columns
      {L"abcdefgh", 8, 4},  // column 8: four columns
      {L"ab\tcd", 4, 4},    // column 5 (offset 4): one column
      {L"a\tb", 2, 1},      // column 4 over the tab, which counts its width
  };
  for (const Case& c : cases) {
    Reset(c.pszText, c.nFrom);
    Press(VK_TAB, true);
    EXPECT_EQ(m_pEdit->GetCurColumn(), c.nColumnAfter) << Narrow(c.pszText) << " from " << c.nFrom;
    // Shift+Tab only moves the caret; the text stays as it was.
    EXPECT_EQ(Text(), c.pszText);
  }
  Reset(L"abc", 0);
  EXPECT_FALSE(m_pEdit->MoveToPrevTabStop());
  EXPECT_EQ(m_pEdit->m_failures, std::vector<DWORD>{0x2000});
}

TEST_F(EditCtrlKeysTest, TabTypedAsACharacterDoesNothingTheTabKeyIndents) {
  Reset(L"ab", 1);
  // Tab, carriage return and backspace arriving as typed characters are all dropped; only the key
  // presses act.
  hl::Type(L"\t\r\b");
  EXPECT_EQ(Text(), L"ab");
  Press(VK_TAB);
  EXPECT_EQ(Text(), L"a\tb");
  EXPECT_EQ(Caret(), 2);
  Press(VK_TAB, false, true);  // Ctrl+Tab: nothing
  EXPECT_EQ(Text(), L"a\tb");
}

TEST_F(EditCtrlKeysTest, TypingTakesEveryCharacterButControlsWhateverTheLocale) {
  // The C locale's tables call everything beyond ASCII unprintable, and the
  // program may be started in it.
  const std::string strLocale = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  struct Case {
    const char* name;
    wchar_t ch;
    bool bTyped;
  };
  const Case cases[] = {
      {"an accented letter", L'\u00E9', true},
      {"a CJK character", L'\u4E2D', true},
      {"an emoji beyond 16 bits", L'\U0001F600', true},
      {"a no-break space", L'\u00A0', true},
      {"the joiner inside emoji sequences", L'\u200D', true},
      {"a private-use character", L'\uE000', true},
      {"a C0 control", L'\x01', false},
      {"escape", L'\x1B', false},
      {"delete", L'\x7F', false},
      {"a C1 control", L'\x85', false},
      {"half of a UTF-16 pair", static_cast<wchar_t>(0xD83D), false},
      {"the line separator", L'\u2028', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(L"ab", 1);
    // Each character is typed alone between 'a' and 'b'; a taken character moves the caret to 2, a
    // refused one leaves it at 1 and the text unchanged.
    const wchar_t typed[] = {c.ch, L'\0'};
    hl::Type(typed);
    const wchar_t expected[] = {L'a', c.ch, L'b', L'\0'};
    EXPECT_EQ(Text(), c.bTyped ? CString(expected) : CString(L"ab"));
    EXPECT_EQ(Caret(), c.bTyped ? 2 : 1);
  }
  std::setlocale(LC_CTYPE, strLocale.c_str());
}

// ---- Enter and the overwrite mode --------------------------------------------------------------

TEST_F(EditCtrlKeysTest, EnterInOverwriteModeMovesToTheNextRowAndInsertsNothing) {
  Reset(L"  abc\n  def\nghi", 3);
  Press(VK_INSERT);
  ASSERT_TRUE(m_pEdit->GetOverwriteMode());
  Press(VK_RETURN);
  EXPECT_EQ(Text(), L"  abc\n  def\nghi");
  EXPECT_EQ(Caret(), Find(L"def"));  // down, then Home to the first character
  // With a selection the selection still goes.
  m_pEdit->SetSelection(Find(L"d"), Find(L"f"), FALSE, FALSE);
  Press(VK_RETURN);
  // The selection "de" at [8, 10) is deleted, leaving "  f", and Enter then moves down to the row
  // "ghi".
  EXPECT_EQ(Text(), L"  abc\n  f\nghi");
  EXPECT_EQ(Caret(), Find(L"ghi"));
}

TEST_F(EditCtrlKeysTest, ADeletionThatNothingReplacedIsUndoneOnItsOwn) {
  // Enter and Tab in overwrite mode delete the selection and insert nothing;
  // a refused character does the same. One undo must then take back only the
  // change typed after it, not the deletion too.
  struct Case {
    const char* pszName;
    std::function<void(CTestEditCtrl&)> act;
  };
  const Case cases[] = {
      {"Enter in overwrite mode",
       [](CTestEditCtrl& e) {
         // The overwrite flag is a global, set only around the key press so that the later typing
         // inserts.
         g_bEditOverwriteMode = TRUE;
         hl::PressKey(VK_RETURN);
         g_bEditOverwriteMode = FALSE;
       }},
      {"refused character",
       [](CTestEditCtrl& e) {
         // With insertion disallowed the typed 'q' is refused, but the selection is still deleted.
         e.m_bAllowInsert = FALSE;
         hl::Type(L"q");
         e.m_bAllowInsert = TRUE;
       }},
      {"Tab in overwrite mode",
       [](CTestEditCtrl& e) {
         g_bEditOverwriteMode = TRUE;
         hl::PressKey(VK_TAB);
         g_bEditOverwriteMode = FALSE;
       }},
  };
  for (const Case& c : cases) {
    Reset(L"abc def\nxyz", 0);
    // Selection [1, 3) is "bc"; every case must delete it, as the assertion below checks.
    m_pEdit->SetSelection(1, 3, FALSE, FALSE);
    c.act(*m_pEdit);
    const CString strAfter = Text();
    ASSERT_EQ(strAfter.Find(L"bc"), -1) << c.pszName;
    m_pEdit->SetCaret(strAfter.GetLength(), TRUE, FALSE);
    hl::Type(L"Z");
    // The first undo must remove only 'Z', the second only the deletion.
    ASSERT_TRUE(m_pEdit->Undo());
    EXPECT_EQ(Text(), strAfter) << c.pszName;
    ASSERT_TRUE(m_pEdit->Undo());
    EXPECT_EQ(Text(), L"abc def\nxyz") << c.pszName;
  }
}

TEST_F(EditCtrlKeysTest, InsertSwitchesEveryControlAndReshapesTheFocusedCaretAtOnce) {
  // A second control, placed below the first, shares the overwrite mode.
  auto pOther = CreateControl(CRect(0, 310, 400, 400), 1002);
  ASSERT_NE(pOther, nullptr);
  Reset(L"abc", 1);
  ASSERT_EQ(tsr::GetCaret().width, 2);
  Press(VK_INSERT);
  EXPECT_TRUE(m_pEdit->GetOverwriteMode());
  EXPECT_TRUE(pOther->GetOverwriteMode());
  // Overwrite makes the focused control's caret as wide as its widest character at once, without
  // any focus change.
  EXPECT_EQ(tsr::GetCaret().width, m_pEdit->GetMaxCharWidth());
  EXPECT_EQ(tsr::GetCaret().owner, m_pEdit->GetSafeHwnd());
  // Typing replaces in both controls.
  hl::Type(L"X");
  EXPECT_EQ(Text(), L"aXc");
  // Moving the focus gives the caret to the other control, shaped by that control's own character
  // width.
  pOther->SetFocus();
  EXPECT_EQ(tsr::GetCaret().width, pOther->GetMaxCharWidth());
  Press(VK_INSERT);
  // Insert pressed in the other control turns the mode off in the first one too.
  EXPECT_FALSE(m_pEdit->GetOverwriteMode());
  EXPECT_EQ(tsr::GetCaret().width, 2);
}

// ---- Backspace and Delete ---------------------------------------------------------------------

TEST_F(EditCtrlKeysTest, BackspaceAndDeleteWithAndWithoutCtrl) {
  struct Case {
    const wchar_t* pszText;
    int nCaret;
    int vk;
    bool bCtrl;
    const wchar_t* pszAfter;
    int nCaretAfter;
  };
  // Ctrl+Backspace from 7 removes the word "def" but keeps the space before it; Ctrl+Delete from 0
  // removes "abc" and the space after it; a key with nothing to delete leaves text and caret
  // alone.
  const Case cases[] = {
      {L"abc def", 7, VK_BACK, false, L"abc de", 6},    {L"abc def", 7, VK_BACK, true, L"abc ", 4},
      {L"abc def", 0, VK_BACK, false, L"abc def", 0},  // nothing before the caret
      {L"ab\ncd", 3, VK_BACK, false, L"abcd", 2},      // rows joined
      {L"abc def", 0, VK_DELETE, false, L"bc def", 0},  {L"abc def", 0, VK_DELETE, true, L"def", 0},
      {L"abc def", 7, VK_DELETE, false, L"abc def", 7},  // at the end
  };
  for (const Case& c : cases) {
    Reset(c.pszText, c.nCaret);
    Press(c.vk, false, c.bCtrl);
    EXPECT_EQ(Text(), c.pszAfter) << Narrow(c.pszText) << " key " << c.vk << " ctrl " << c.bCtrl;
    EXPECT_EQ(Caret(), c.nCaretAfter) << Narrow(c.pszText) << " key " << c.vk << " ctrl " << c.bCtrl;
    int nAnchor = 0, nEnd = 0;
    m_pEdit->GetSel(nAnchor, nEnd);
    // No key leaves a selection behind.
    EXPECT_EQ(nAnchor, -1);
    EXPECT_EDIT_INVARIANTS(*m_pEdit);
  }
}

TEST_F(EditCtrlKeysTest, AnEmptySelectionIsNoSelectionForBackspaceAndDelete) {
  // The selection is made empty by keys, as a person makes it.
  struct Case {
    const char* pszName;
    const wchar_t* pszText;
    int nCaret;
    std::vector<std::pair<int, bool>> selecting;  // keys pressed with Shift (and Ctrl when true)
    int vk;
    const wchar_t* pszAfter;
    int nCaretAfter;
  };
  const Case cases[] = {
      {"Shift+End at a row end, Delete", L"abc\ndef\n", 3, {{VK_END, false}}, VK_DELETE, L"abcdef\n", 3},
      {"Shift+End at a row end, Backspace", L"abc\ndef\n", 3, {{VK_END, false}}, VK_BACK, L"ab\ndef\n", 2},
      {"Shift+Right, Shift+Left, Delete",
       L"abc\ndef\n",
       1,
       {{VK_RIGHT, false}, {VK_LEFT, false}},
       VK_DELETE,
       L"ac\ndef\n",
       1},
      {"Shift+Right, Shift+Left, Ctrl+Backspace",
       L"abc def",
       7,
       {{VK_LEFT, false}, {VK_RIGHT, false}},
       VK_BACK,
       L"abc ",
       4},
      {"Shift+End at the text end, Delete", L"abc", 3, {{VK_END, false}}, VK_DELETE, L"abc", 3},
      {"Shift+Home at offset 0, Backspace", L"abc", 0, {{VK_HOME, false}}, VK_BACK, L"abc", 0},
  };
  for (const Case& c : cases) {
    Reset(c.pszText, c.nCaret);
    // Cleared so that IsModified reflects only the key under test.
    m_pEdit->m_bModified = FALSE;
    // Shift is always held while selecting; the bool in each pair adds Ctrl.
    for (const auto& [vk, bCtrl] : c.selecting) Press(vk, true, bCtrl);
    int nAnchor = 0, nEnd = 0;
    m_pEdit->GetSel(nAnchor, nEnd);
    ASSERT_TRUE(nAnchor >= 0 && nAnchor == nEnd) << c.pszName << ": an empty selection to begin with";
    // Ctrl is held for the deleting key only when the case's name says "Ctrl+", so the empty
    // selection at 7 lets Ctrl+Backspace remove "def".
    const bool bCtrl = std::string(c.pszName).find("Ctrl+") != std::string::npos;
    Press(c.vk, false, bCtrl);
    EXPECT_EQ(Narrow(Text()), Narrow(c.pszAfter)) << c.pszName;
    EXPECT_EQ(Caret(), c.nCaretAfter) << c.pszName;
    m_pEdit->GetSel(nAnchor, nEnd);
    EXPECT_EQ(nAnchor, -1) << c.pszName;
    // Cases at the text's edges change nothing, and for them neither an undo step nor the modified
    // flag may appear.
    const bool bChanged = CString(c.pszText) != c.pszAfter;
    EXPECT_EQ(m_pEdit->IsModified() != FALSE, bChanged) << c.pszName;
    // One step for what changed, none for nothing: one undo brings the text back.
    EXPECT_EQ(m_pEdit->m_lstUndo.GetCount(), bChanged ? 1 : 0) << c.pszName;
    if (bChanged) {
      EXPECT_TRUE(m_pEdit->Undo());
      EXPECT_EQ(Narrow(Text()), Narrow(c.pszText)) << c.pszName;
    }
    EXPECT_EDIT_INVARIANTS(*m_pEdit);
  }
}

TEST_F(EditCtrlKeysTest, BackspaceAtOffsetZeroDeletesABackwardsSelectionWhole) {
  Reset(L"abcdef", 0);
  // A backwards selection over "abc" leaves the caret at 0, where Backspace alone would find
  // nothing to delete.
  m_pEdit->SetSelection(3, 0, FALSE, FALSE);
  ASSERT_EQ(Caret(), 0);
  // With deletion disallowed the first Backspace is refused and changes nothing.
  m_pEdit->m_bAllowDelete = FALSE;
  Press(VK_BACK);  // refused: nothing changes
  EXPECT_EQ(Caret(), 0);
  EXPECT_EQ(Text(), L"abcdef");
  m_pEdit->m_bAllowDelete = TRUE;
  // Allowed again, Backspace deletes the whole selection rather than a character before the caret.
  Press(VK_BACK);
  EXPECT_EQ(Text(), L"def");
  EXPECT_EQ(Caret(), 0);
  EXPECT_EDIT_INVARIANTS(*m_pEdit);
}

// ---- scrolling keys ----------------------------------------------------------------------------

TEST_F(EditCtrlKeysTest, CtrlUpAndDownScrollOneRowCtrlShiftDoesNothing) {
  std::wstring text;
  for (int i = 0; i < 30; ++i) text += L"row " + std::to_wstring(i) + L"\n";
  SetTextRows(8);
  Reset(text.c_str(), 0);
  // Ctrl+Down scrolls the view by one row; the caret on row 0 would fall out of view, so it moves
  // onto row 1.
  Press(VK_DOWN, false, true);
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), 1);
  EXPECT_EQ(m_pEdit->GetCurRow(), 1);  // pushed onto the first row shown
  // With Shift added, Ctrl+Down and Ctrl+Up leave the view where it is.
  Press(VK_DOWN, true, true);
  Press(VK_UP, true, true);
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), 1);
  Press(VK_UP, false, true);
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), 0);
  EXPECT_EQ(m_pEdit->GetCurRow(), 1);  // still inside the area: it stays
  EXPECT_EQ(m_pEdit->m_failures, std::vector<DWORD>{});
}

// ---- going to a line ----------------------------------------------------------------------------

TEST_F(EditCtrlKeysTest, GoToLineTakesLinesFromOneAndExpandsWhenAsked) {
  Reset(L"r0\n{a\nb\nc}\nr2", 0);
  ASSERT_NE(Collapse(Find(L"{"), Find(L"}")), nullptr);
  m_pEdit->SetCaret(Find(L"r2"), TRUE, FALSE);
  EXPECT_TRUE(m_pEdit->GoToLine(1, TRUE, TRUE));
  EXPECT_EQ(Caret(), 0);
  // Going to a line inside the collapsed block opens it, so no collapsed block is found at the
  // caret.
  EXPECT_TRUE(m_pEdit->GoToLine(3, TRUE, TRUE));  // "b", inside the block
  EXPECT_EQ(Caret(), Find(L"b\n"));
  EXPECT_EQ(m_pEdit->FindCollapsedBlockAt(Find(L"b\n")), nullptr);
  for (int nLine : {0, -3, 6, 100}) {
    EXPECT_FALSE(m_pEdit->GoToLine(nLine, TRUE, TRUE)) << nLine;
    EXPECT_EQ(Caret(), Find(L"b\n")) << nLine;
  }
  EXPECT_TRUE(m_pEdit->GoToLine(5, TRUE, TRUE));
  EXPECT_EQ(Caret(), Find(L"r2"));
}

// Going to a line, by its number or by a marker on it, leaves the caret at
// its start and nothing selected, so that the next key types there instead of
// replacing what was selected. A line that is not there leaves both alone.
TEST_F(EditCtrlKeysTest, GoingToALineLeavesNoSelectionBehind) {
  // Five rows of two characters make 14 characters, with row 3 starting at 9; the third selection
  // [10, 11) is that row's '3'.
  const wchar_t* const kText = L"r0\nr1\nr2\nr3\nr4";
  struct Way {
    const char* what;
    std::function<BOOL(CTestEditCtrl&, int)> go;  // to the 0-based row
  };
  const Way ways[] = {
      {"go to line", [](CTestEditCtrl& e, int nRow) { return e.GoToLine(nRow + 1, TRUE, TRUE); }},
      {"go to a marker",
       [](CTestEditCtrl& e, int nRow) {
         // A marker that carries only a 0-based line number.
         CTsrEditMarker marker;
         marker.m_nLine = nRow;
         return e.GoToMarker(&marker);
       }},
  };
  struct Selection {
    const char* what;
    int nAnchor;
    int nEnd;
  };
  const Selection selections[] = {
      {"the whole text", 0, 14}, {"the whole text backwards", 14, 0}, {"a part of the row gone to", 10, 11}};
  for (const Way& way : ways) {
    for (const Selection& sel : selections) {
      SCOPED_TRACE(testing::Message() << way.what << " with " << sel.what << " selected");
      Reset(kText, 0);
      m_pEdit->SetSel(sel.nAnchor, sel.nEnd);
      ASSERT_TRUE(way.go(*m_pEdit, 3));
      EXPECT_EQ(Caret(), Find(L"r3"));
      int nAnchor = 0;
      int nEnd = 0;
      m_pEdit->GetSel(nAnchor, nEnd);
      EXPECT_EQ(std::make_pair(nAnchor, nEnd), std::make_pair(-1, -1));
      // The typed 'Q' lands at the start of r3 and replaces nothing, which shows that the
      // selection is gone.
      hl::Type(L"Q");
      EXPECT_EQ(std::wstring(Text().GetString()), L"r0\nr1\nr2\nQr3\nr4");
      EXPECT_EDIT_INVARIANTS(*m_pEdit);

      Reset(kText, 0);
      m_pEdit->SetSel(sel.nAnchor, sel.nEnd);
      // Row 7 does not exist, so the call fails and the selection keeps both its ends.
      EXPECT_FALSE(way.go(*m_pEdit, 7)) << "a line past the end";
      m_pEdit->GetSel(nAnchor, nEnd);
      EXPECT_EQ(std::make_pair(nAnchor, nEnd), std::make_pair(sel.nAnchor, sel.nEnd)) << "a line past the end";
    }
  }
}

// ---- refusals -------------------------------------------------------------------------------------

TEST_F(EditCtrlKeysTest, EveryRefusedMoveReportsItsCodeAndLeavesTheCaret) {
  struct Case {
    const char* pszName;
    const wchar_t* pszText;
    int nCaret;
    std::function<BOOL(CTsrEditCtrl&)> move;
    DWORD dwCode;
  };
  // Each move has its own code; an empty text refuses Up, Page Up and Home.
  const Case cases[] = {
      {"left at 0", L"ab", 0, [](CTsrEditCtrl& e) { return e.MoveLeft(TRUE); }, 0x10},
      {"right at the end", L"ab", 2, [](CTsrEditCtrl& e) { return e.MoveRight(TRUE); }, 0x20},
      {"up on the first row", L"ab\ncd", 1, [](CTsrEditCtrl& e) { return e.MoveUp(TRUE, TRUE); }, 0x40},
      {"up in an empty text", L"", 0, [](CTsrEditCtrl& e) { return e.MoveUp(TRUE, TRUE); }, 0x40},
      {"down on the last row", L"ab\ncd", 4, [](CTsrEditCtrl& e) { return e.MoveDown(TRUE, TRUE); }, 0x80},
      {"page up in an empty text", L"", 0, [](CTsrEditCtrl& e) { return e.MovePageUp(TRUE); }, 0x100},
      {"home in an empty text", L"", 0, [](CTsrEditCtrl& e) { return e.MoveHome(TRUE); }, 0x400},
      {"next word at the end", L"ab", 2, [](CTsrEditCtrl& e) { return e.MoveNextWord(TRUE); }, 0x800},
      {"previous word at 0", L"ab", 0, [](CTsrEditCtrl& e) { return e.MovePrevWord(TRUE); }, 0x1000},
      {"tab stop in column 0", L"ab", 0, [](CTsrEditCtrl& e) { return e.MoveToPrevTabStop(); }, 0x2000},
  };
  for (const Case& c : cases) {
    Reset(c.pszText, c.nCaret);
    EXPECT_FALSE(c.move(*m_pEdit)) << c.pszName;
    EXPECT_EQ(Caret(), c.nCaret) << c.pszName;
    // The failure list must hold exactly this one code after Reset, so failures from an earlier
    // case must not carry over.
    EXPECT_EQ(m_pEdit->m_failures, std::vector<DWORD>{c.dwCode}) << c.pszName;
  }
}

// ---- scans and the selection's hit area ---------------------------------------------------------

TEST_F(EditCtrlKeysTest, CharacterSetScans) {
  // Offsets: ',' at 2, ';' at 6 and 7, 'f' at 9, length 10.
  const CString text(L"ab, cd;;ef");
  const CString set(L",;");
  // From 9 the nearest set character back is the ';' at 7, and the result 8 is the offset just
  // past it; from 1 there is none, and 10, the length, gives -1.
  EXPECT_EQ(m_pEdit->FindPrevCharInSet(text, 9, set), 8);
  EXPECT_EQ(m_pEdit->FindPrevCharInSet(text, 1, set), -1);
  EXPECT_EQ(m_pEdit->FindPrevCharInSet(text, 10, set), -1);
  // Forward from 3 finds the ';' at 6; from 8 there is none, and -1 is refused.
  EXPECT_EQ(m_pEdit->FindNextCharInSet(text, 3, set), 6);
  EXPECT_EQ(m_pEdit->FindNextCharInSet(text, 8, set), -1);
  EXPECT_EQ(m_pEdit->FindNextCharInSet(text, -1, set), -1);
  // Inside a run of set characters, forwards gives the offset past it, 8, and backwards its first
  // character, 6; a run reaching the text end gives the length, 3, and a start at 10 gives -1.
  EXPECT_EQ(m_pEdit->SkipRunInSet(text, 6, TRUE, set), 8);
  EXPECT_EQ(m_pEdit->SkipRunInSet(text, 7, FALSE, set), 6);
  EXPECT_EQ(m_pEdit->SkipRunInSet(CString(L";;x"), 1, FALSE, set), 0);
  EXPECT_EQ(m_pEdit->SkipRunInSet(CString(L"x;;"), 1, TRUE, set), 3);
  EXPECT_EQ(m_pEdit->SkipRunInSet(text, 10, TRUE, set), -1);
  Reset(text, 0);
  int nOffset = 9;
  // StepBackToCharInSet moves onto the ';' at 7 itself, unlike FindPrevCharInSet; with a bound of
  // 3 from 5 it passes below the bound to the ',' at 2.
  m_pEdit->StepBackToCharInSet(set, 0, nOffset);
  EXPECT_EQ(nOffset, 7);
  nOffset = 5;
  m_pEdit->StepBackToCharInSet(set, 3, nOffset);
  EXPECT_EQ(nOffset, 2);  // below the bound
}

TEST_F(EditCtrlKeysTest, PointInSelectionCoversFirstMiddleAndLastRowParts) {
  Reset(L"abcdef\nghijkl\nmnopqr\nstuvwx", 0);
  // Nothing is selected yet, so no point counts as inside.
  EXPECT_FALSE(m_pEdit->IsPointInSelection(CPoint(TextRect().left + 5, 5)));
  // The selection runs from 'd' at 3 to 'p' at 17, over three rows.
  m_pEdit->SetSelection(Find(L"d"), Find(L"p"), FALSE, FALSE);
  // A point one unit right of and below the point OffsetToPoint gives for nOffset, so it falls
  // inside that character's cell.
  auto pointOf = [&](int nOffset) {
    CPoint pt;
    m_pEdit->OffsetToPoint(nOffset, pt);
    return CPoint(pt.x + 1, pt.y + 1);
  };
  EXPECT_TRUE(m_pEdit->IsPointInSelection(pointOf(Find(L"d"))));
  // The line feed ending row 0 is inside the selection, as is every character of the middle row.
  EXPECT_TRUE(m_pEdit->IsPointInSelection(pointOf(Find(L"\ng"))));
  EXPECT_TRUE(m_pEdit->IsPointInSelection(pointOf(Find(L"g"))));
  EXPECT_TRUE(m_pEdit->IsPointInSelection(pointOf(Find(L"o"))));
  EXPECT_FALSE(m_pEdit->IsPointInSelection(pointOf(Find(L"c"))));
  // The end is exclusive: 'p' itself is out, like 'c' before the start and 's' on the row below.
  EXPECT_FALSE(m_pEdit->IsPointInSelection(pointOf(Find(L"p"))));
  EXPECT_FALSE(m_pEdit->IsPointInSelection(pointOf(Find(L"s"))));
  // Backwards, on one row.
  m_pEdit->SetSelection(Find(L"k"), Find(L"h"), FALSE, FALSE);
  EXPECT_TRUE(m_pEdit->IsPointInSelection(pointOf(Find(L"j"))));
  EXPECT_FALSE(m_pEdit->IsPointInSelection(pointOf(Find(L"k"))));
  EXPECT_FALSE(m_pEdit->IsPointInSelection(pointOf(Find(L"d"))));
}

}  // namespace

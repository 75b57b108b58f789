/*
 * Tests the edit control as an object and a window. It covers the state right after construction
 * and creation, how SetText resets it, and what WM_GETTEXT copies and counts. It also checks the
 * overwrite mode and text format shared between controls, the failure codes of refused operations,
 * change notices to the parent and small accessors. Most tests use the fixture's created control
 * m_pEdit and its parent m_pParent; CreateControl adds a second control where sharing is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "outline/TsrOutlineParser.h"
#include "tests/support/EditCtrlFixture.h"

namespace {

// A control that was never created as a window has no rows and no selection (both ends -1). Its
// caret sits at the marker margin's width on the first row.
TEST(EditCtrlConstructionTest, NewControlStartsEmptyWithTheCaretAtTheMarkerMargin) {
  CTestEditCtrl ctrl;
  EXPECT_TRUE(ctrl.GetText().IsEmpty());
  EXPECT_EQ(ctrl.GetCurOffset(), 0);
  EXPECT_EQ(ctrl.m_nSelAnchor, -1);
  EXPECT_EQ(ctrl.m_nSelEnd, -1);
  EXPECT_EQ(ctrl.GetRowCount(), 0);
  EXPECT_EQ(ctrl.m_ptCaret.x, ctrl.m_nMarkerMarginWidth);
  EXPECT_EQ(ctrl.m_ptCaret.y, 0);
  EXPECT_FALSE(ctrl.IsModified());
  EXPECT_EDIT_INVARIANTS(ctrl);
}

using EditCtrlObjectTest = EditCtrlTest;

TEST_F(EditCtrlObjectTest, CreatedControlIsEmptyWithScrollBarsAndTheCaretAtTheTextStart) {
  EXPECT_TRUE(Text().IsEmpty());
  EXPECT_EQ(m_pEdit->GetCurOffset(), 0);
  EXPECT_EQ(m_pEdit->GetRowCount(), 0);
  EXPECT_GT(LineHeight(), 0);
  EXPECT_GT(m_pEdit->GetMaxCharWidth(), 0);
  EXPECT_EQ(TextRect().left, m_pEdit->m_nMarkerMarginWidth);
  EXPECT_EQ(m_pEdit->m_ptCaret, CPoint(TextRect().left + 1, TextRect().top));
  // Creation adds both scroll bars, and WM_GETDLGCODE asks for every key.
  const DWORD dwStyle = m_pEdit->GetStyle();
  EXPECT_NE(dwStyle & WS_VSCROLL, 0u);
  EXPECT_NE(dwStyle & WS_HSCROLL, 0u);
  EXPECT_EQ(m_pEdit->SendMessage(WM_GETDLGCODE), DLGC_WANTALLKEYS);
  EXPECT_EDIT_INVARIANTS(*m_pEdit);
}

TEST_F(EditCtrlObjectTest, CreatedControlsParserKnowsTheBuiltInBlocksAndTheControlsDelimiters) {
  // The parser has four block types, the fourth opening with "{", and it takes the control's word
  // delimiters.
  CTsrOutlineParser* pParser = m_pEdit->GetOutlineParser();
  ASSERT_NE(pParser, nullptr);
  ASSERT_EQ(pParser->m_arrBlockTypes.GetSize(), 4);
  EXPECT_EQ(pParser->GetBlockType(3)->m_strOpen, L"{");
  EXPECT_EQ(pParser->m_strDelimiters, m_pEdit->m_strWordDelimiters);
}

TEST_F(EditCtrlObjectTest, BorderStyleBecomesTheControlsOwnBorder) {
  auto pEdit = std::make_unique<CTestEditCtrl>();
  // WS_BORDER passed to Create is not left in the window style.
  ASSERT_TRUE(pEdit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 200, 100), m_pParent.get(), 1002));
  EXPECT_EQ(pEdit->GetStyle() & WS_BORDER, 0u);
}

TEST_F(EditCtrlObjectTest, SetTextReplacesTheTextAndForgetsUndoButKeepsTheModifiedFlag) {
  struct Case {
    const wchar_t* pszText;
    const wchar_t* pszExpected;
    int nRows;
  };
  // A null text is taken as empty, and CR LF pairs become single line feeds. The row count follows
  // the line feeds: 0, 1 or 2.
  const Case cases[] = {
      {nullptr, L"", 0},
      {L"", L"", 0},
      {L"one\ntwo", L"one\ntwo", 1},
      {L"a\r\nb\r\n", L"a\nb\n", 2},
  };
  for (const Case& c : cases) {
    // Old text, a selection and the modified flag are set up first so each reset can be seen. The
    // flag stays set, while the caret, selection and undo list are cleared.
    m_pEdit->InsertText(L"old text\nmore", -1, FALSE);
    m_pEdit->SetSel(1, 3);
    m_pEdit->m_bModified = TRUE;
    SetText(c.pszText);
    SCOPED_TRACE(c.pszExpected);
    EXPECT_EQ(Text(), c.pszExpected);
    EXPECT_EQ(m_pEdit->GetRowCount(), c.nRows);
    EXPECT_EQ(m_pEdit->GetCurOffset(), 0);
    EXPECT_EQ(m_pEdit->m_nSelAnchor, -1);
    EXPECT_EQ(m_pEdit->m_nSelEnd, -1);
    EXPECT_TRUE(m_pEdit->m_lstUndo.IsEmpty());
    EXPECT_TRUE(m_pEdit->IsModified());
    EXPECT_EDIT_INVARIANTS(*m_pEdit);
  }
}

// The test first scrolls to the end of fifty rows in a four-row view. New text must then show from
// row 0 with the caret on the top row.
TEST_F(EditCtrlObjectTest, SetTextOnAScrolledControlShowsTheNewTextFromItsStart) {
  SetTextRows(4);
  CString strLong;
  for (int i = 0; i < 50; ++i) strLong += L"row\n";
  SetText(strLong);
  m_pEdit->SetCaret(strLong.GetLength(), TRUE, FALSE);
  ASSERT_GT(m_pEdit->GetFirstVisibleRow(), 0);
  SetText(L"x\ny");
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), 0);
  EXPECT_EQ(m_pEdit->GetTopRowOffset(), 0);
  EXPECT_EQ(m_pEdit->m_ptCaret.y, TextRect().top);
}

TEST_F(EditCtrlObjectTest, GetTextCopiesAtMostTheBufferLessOneAndCountsTheNull) {
  SetText(L"abcdef");
  struct Case {
    WPARAM nBuffer;
    const wchar_t* pszExpected;
    LRESULT nResult;
  };
  // The count includes the terminating null. A buffer of 4 gets "abc" and 4, a buffer of 1 gets
  // only the null and 1, and any buffer of 7 or more gets all six characters and 7.
  const Case cases[] = {
      {1, L"", 1},
      {4, L"abc", 4},
      {7, L"abcdef", 7},
      {20, L"abcdef", 7},
  };
  for (const Case& c : cases) {
    std::vector<wchar_t> buffer(32, L'#');
    const LRESULT n = m_pEdit->SendMessage(WM_GETTEXT, c.nBuffer, reinterpret_cast<LPARAM>(buffer.data()));
    EXPECT_EQ(n, c.nResult) << "buffer " << c.nBuffer;
    EXPECT_STREQ(buffer.data(), c.pszExpected);
    // Nothing is written past the buffer the caller gave.
    EXPECT_EQ(buffer[c.nBuffer], L'#');
  }
  EXPECT_EQ(m_pEdit->SendMessage(WM_GETTEXTLENGTH), 6);
}

// A zero size writes nothing: neither the buffer's first element nor the one before it changes. A
// null buffer also gives 0.
TEST_F(EditCtrlObjectTest, GetTextWithAZeroSizeBufferWritesNothing) {
  SetText(L"abc");
  wchar_t guard[2] = {L'#', L'#'};
  EXPECT_EQ(m_pEdit->SendMessage(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&guard[1])), 0);
  EXPECT_EQ(guard[0], L'#');
  EXPECT_EQ(guard[1], L'#');
  EXPECT_EQ(m_pEdit->SendMessage(WM_GETTEXT, 5, 0), 0);
}

// Toggling the mode on one control flips the mode read from the other. Setting overwrite through
// the second control makes 'X' replace 'a' at 0 in the first. Switching it off makes 'Y' insert at
// 1, after 'X'.
TEST_F(EditCtrlObjectTest, OverwriteModeIsSharedByEveryControl) {
  auto pOther = CreateControl(CRect(0, 300, 400, 400), 1003);
  ASSERT_NE(pOther, nullptr);
  const BOOL bBefore = m_pEdit->GetOverwriteMode();
  ASSERT_TRUE(m_pEdit->ToggleOverwriteMode());
  EXPECT_EQ(pOther->GetOverwriteMode(), !bBefore);

  SetText(L"abc");
  pOther->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"abc"));
  pOther->SetOverwriteMode(TRUE);
  m_pEdit->InsertChar(L'X', FALSE);
  EXPECT_EQ(Text(), L"Xbc");
  pOther->SetOverwriteMode(FALSE);
  m_pEdit->InsertChar(L'Y', FALSE);
  EXPECT_EQ(Text(), L"XYbc");
}

// The global format is cleared, and creating a new control sets it again to the same value.
TEST_F(EditCtrlObjectTest, EveryControlRegistersTheSameBlockTextFormat) {
  const CLIPFORMAT nFirst = g_nTsrTextFormat;
  EXPECT_NE(nFirst, 0);
  g_nTsrTextFormat = 0;
  auto pOther = CreateControl(CRect(0, 300, 400, 400), 1004);
  ASSERT_NE(pOther, nullptr);
  EXPECT_EQ(g_nTsrTextFormat, nFirst);
}

TEST_F(EditCtrlObjectTest, RefusedOperationsReportTheirCodes) {
  struct Case {
    const char* pszName;
    const wchar_t* pszText;
    int nCaret;
    BOOL (*pfn)(CTestEditCtrl&);
    std::vector<DWORD> codes;
  };
  // Each refused call must return FALSE, leave the text as it was and record exactly the listed
  // codes in order. DeleteChar at the end records two codes.
  const Case cases[] = {
      {"MoveLeft at 0", L"abc", 0, [](CTestEditCtrl& e) { return e.MoveLeft(FALSE); }, {0x00000010}},
      {"MoveRight at end", L"abc", 3, [](CTestEditCtrl& e) { return e.MoveRight(FALSE); }, {0x00000020}},
      {"DeleteChar at end", L"abc", 3, [](CTestEditCtrl& e) { return e.DeleteChar(FALSE); }, {0x00100000, 0x20010000}},
      {"Undo, empty list", L"", 0, [](CTestEditCtrl& e) { return e.Undo(); }, {0x00000001}},
      {"Redo, empty list", L"", 0, [](CTestEditCtrl& e) { return e.Redo(); }, {0x00000002}},
      {"Copy without selection", L"abc", 0, [](CTestEditCtrl& e) { return e.Copy(); }, {0x00040000}},
      {"DeleteSelectedText without selection",
       L"abc",
       1,
       [](CTestEditCtrl& e) { return e.DeleteSelectedText(FALSE, FALSE, FALSE); },
       {0x00100000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    SetText(c.pszText);
    m_pEdit->SetCaret(c.nCaret, TRUE, FALSE);
    m_pEdit->m_failures.clear();
    EXPECT_FALSE(c.pfn(*m_pEdit));
    EXPECT_EQ(m_pEdit->m_failures, c.codes);
    EXPECT_EQ(Text(), c.pszText);
  }
}

// Insert, delete and delete-char each notify the parent exactly once. The caret is moved to 0
// first so DeleteChar has a character to remove.
TEST_F(EditCtrlObjectTest, EveryChangeTellsTheParent) {
  SetText(L"abc");
  const int nBefore = m_pParent->m_nEditChanges;
  m_pEdit->InsertText(L"xy", 1, FALSE);
  EXPECT_EQ(m_pParent->m_nEditChanges, nBefore + 1);
  m_pEdit->DeleteText(0, 2, FALSE);
  EXPECT_EQ(m_pParent->m_nEditChanges, nBefore + 2);
  m_pEdit->SetCaret(0, FALSE, FALSE);
  m_pEdit->DeleteChar(FALSE);
  EXPECT_EQ(m_pParent->m_nEditChanges, nBefore + 3);
}

TEST_F(EditCtrlObjectTest, AccessorsFollowTheirFields) {
  SetText(L"ab\ncd");
  // Offset 4 is 'd', at row 1, column 1. GetCharAt gives 0 for -1 and for 5, one past the end.
  m_pEdit->SetCurOffset(4);
  EXPECT_EQ(m_pEdit->GetCurOffset(), 4);
  EXPECT_EQ(m_pEdit->GetCurRow(), 1);
  EXPECT_EQ(m_pEdit->GetCurColumn(), 1);
  EXPECT_EQ(m_pEdit->GetCharAt(3), L'c');
  EXPECT_EQ(m_pEdit->GetCharAt(-1), 0);
  EXPECT_EQ(m_pEdit->GetCharAt(5), 0);
  EXPECT_FALSE(m_pEdit->CanCopy());
  EXPECT_FALSE(m_pEdit->CanCut());
  // Selecting 1 to 4 makes copy and cut possible. The return values match the state before each
  // call: FALSE before enabling, TRUE before disabling.
  m_pEdit->SetSel(1, 4);
  EXPECT_TRUE(m_pEdit->CanCopy());
  EXPECT_TRUE(m_pEdit->CanCut());
  EXPECT_FALSE(m_pEdit->SetIntelliSenseEnabled(TRUE));
  EXPECT_TRUE(m_pEdit->SetIntelliSenseEnabled(FALSE));
  m_pEdit->SetLastUndoReason(0x400);
  EXPECT_EQ(m_pEdit->GetLastUndoReason(), 0x400u);
}

}  // namespace

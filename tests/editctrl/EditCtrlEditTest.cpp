/*
 * Tests the editing calls of the control through the fixture: inserting, typing, overwriting,
 * tabs, line breaks, deleting, column blocks and hooks that refuse a change. Each case sets the
 * text, calls one edit and then checks the text, the caret offset, the row count and often the
 * undo list, the markers or the failure log. Most cases end with EXPECT_EDIT_INVARIANTS, so every
 * edit also has to leave the control's own bookkeeping consistent. Some cases reach members such
 * as m_lstUndo, m_nSelAnchor and m_failures directly to set up a state or to look at it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/EditCtrlFixture.h"

namespace {

using EditCtrlEditTest = EditCtrlTest;

// Splits only at '\n' and starts with one empty row, so "" gives {0}, and a trailing line feed
// adds a final 0. The result therefore always has one more entry than there are line feeds.
std::vector<int> RowLengths(const CString& strText) {
  std::vector<int> lengths(1, 0);
  for (int i = 0; i < strText.GetLength(); ++i) {
    if (strText[i] == L'\n') lengths.push_back(0);
    else ++lengths.back();
  }
  return lengths;
}

TEST_F(EditCtrlEditTest, InsertedTextLosesOnlyItsCarriageReturnsAndKeepsLongLinesWhole) {
  // Short rows around one long run, so that the run starts and ends at every
  // kind of place; no row is cut, however long.
  const CString strShort = CString(L's', 700) + L"\n";
  struct Case {
    const char* what;
    CString strInsert;
    std::vector<int> rows;
  };
  // Each case holds the text to insert and the row lengths expected after it. The "in the middle"
  // text ends with a line feed and so expects a last row of 0. The carriage-return case drops both
  // '\r' characters and leaves {3000, 2500}.
  const Case cases[] = {
      {"5000 characters", CString(L'x', 5000), {5000}},
      {"2048 characters", CString(L'x', 2048), {2048}},
      {"a long row, then a short one", CString(L'x', 3000) + L"\n" + CString(L'y', 10), {3000, 10}},
      {"at the end", strShort + strShort + CString(L'x', 2048), {700, 700, 2048}},
      {"in the middle", strShort + CString(L'x', 2049) + L"\n" + strShort, {700, 2049, 700, 0}},
      {"after a row longer than half", CString(L'y', 1500) + L"\n" + CString(L'x', 4100), {1500, 4100}},
      {"with carriage returns", CString(L'x', 3000) + L"\r\n" + CString(L'y', 2500) + L"\r", {3000, 2500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetText(L"");
    ASSERT_TRUE(m_pEdit->InsertText(c.strInsert, 0, FALSE));
    EXPECT_EQ(RowLengths(Text()), c.rows);
    // GetRowCount counts line feeds, which is the index of the last row, one less than the number
    // of rows.
    EXPECT_EQ(m_pEdit->GetRowCount(), static_cast<int>(c.rows.size()) - 1);
    // Inserting at 0 into an empty text puts the caret at the end of everything inserted.
    EXPECT_EQ(m_pEdit->GetCurOffset(), Text().GetLength());
    EXPECT_EDIT_INVARIANTS(*m_pEdit);
  }
  SetText(L"");
  // The '\r' of "\r\n" goes, and so does the lone one at the end, which leaves a single line feed.
  m_pEdit->InsertText(L"a\r\nb\r", 0, FALSE);
  EXPECT_EQ(Text(), L"a\nb");
  EXPECT_EQ(m_pEdit->GetRowCount(), 1);
}

TEST_F(EditCtrlEditTest, InsertTextPlacesTheCaretAfterIt) {
  SetText(L"hello");
  // Inserted at offset 2 of "hello": the caret lands at 2 + 4 = 6, after "XY\nZ".
  m_pEdit->InsertText(L"XY\nZ", 2, FALSE);
  EXPECT_EQ(Text(), L"heXY\nZllo");
  EXPECT_EQ(m_pEdit->GetCurOffset(), 6);
  // An offset past the end appends, and the caret lands at the new length, 10.
  m_pEdit->InsertText(L"!", 99, FALSE);
  EXPECT_EQ(Text(), L"heXY\nZllo!");
  EXPECT_EQ(m_pEdit->GetCurOffset(), 10);
  m_pEdit->SetCaret(1, FALSE, FALSE);
  // An offset of -1 means the caret, which is at 1 here.
  m_pEdit->InsertText(L"-", -1, FALSE);
  EXPECT_EQ(Text(), L"h-eXY\nZllo!");
  EXPECT_EDIT_INVARIANTS(*m_pEdit);
}

TEST_F(EditCtrlEditTest, InsertionAndTypingIntoALongRowAddOnlyTheirText) {
  // A row of 2045 characters starting with two blanks, and one of 2047
  // columns starting with a tab: once the longest rows there were.
  const CString strBlanks = CString(L"  ") + CString(L'r', 2043);
  // One tab and 2043 characters: 2044 characters, but 2047 columns when the tab takes four.
  const CString strTab = CString(L"\t") + CString(L'r', 2043);
  struct Case {
    const char* what;
    CString strRow;
    int nAt;
    bool bTyped;
  };
  const Case cases[] = {
      {"ten characters inserted into the middle", strBlanks, 100, false},
      {"ten characters inserted at the end", strBlanks, 2045, false},
      {"typed into the middle", strTab, 1000, true},
      {"typed at the end", strTab, strTab.GetLength(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetText(c.strRow);
    // Typing adds one "X"; inserting adds ten 'i'.
    const CString strAdded = c.bTyped ? CString(L"X") : CString(L'i', 10);
    if (c.bTyped) {
      m_pEdit->SetCaret(c.nAt, FALSE, FALSE);
      ASSERT_TRUE(m_pEdit->InsertChar(L'X', FALSE));
    } else {
      ASSERT_TRUE(m_pEdit->InsertText(strAdded, c.nAt, FALSE));
    }
    // The row cut at nAt, with the added text between the two halves.
    EXPECT_EQ(Text(), c.strRow.Left(c.nAt) + strAdded + c.strRow.Mid(c.nAt));
    // Row 0 is still the only row: nothing was cut from it.
    EXPECT_EQ(m_pEdit->GetRowCount(), 0);
    EXPECT_EQ(m_pEdit->GetCurOffset(), c.nAt + strAdded.GetLength());
    EXPECT_EQ(m_pEdit->m_nCaretRow, 0);
    // One record, linked to nothing.
    ASSERT_EQ(m_pEdit->m_lstUndo.GetCount(), 1);
    EXPECT_FALSE(m_pEdit->m_lstUndo.GetHead()->m_bLinked);
    EXPECT_EDIT_INVARIANTS(*m_pEdit);
  }
}

// Overwrite replaces the character under the caret. At a line feed (offset 2 of "ab\ncd") and at
// the end of the text it inserts instead, so the caret always moves by exactly one.
TEST_F(EditCtrlEditTest, OverwriteTypingReplacesExceptAtLineEndsAndTheTextEnd) {
  m_pEdit->SetOverwriteMode(TRUE);
  struct Case {
    const wchar_t* pszText;
    int nCaret;
    const wchar_t* pszExpected;
  };
  const Case cases[] = {{L"abc", 1, L"aXc"}, {L"ab\ncd", 2, L"abX\ncd"}, {L"abc", 3, L"abcX"}};
  for (const Case& c : cases) {
    SetText(c.pszText);
    m_pEdit->SetCaret(c.nCaret, FALSE, FALSE);
    ASSERT_TRUE(m_pEdit->InsertChar(L'X', FALSE));
    EXPECT_EQ(Text(), c.pszExpected);
    EXPECT_EQ(m_pEdit->GetCurOffset(), c.nCaret + 1);
  }
}

TEST_F(EditCtrlEditTest, TabGoesIntoARowOfAnyLengthAndOnlyMovesTheCaretInOverwriteMode) {
  const CString strFull(L'r', 2047);
  m_pEdit->SetOverwriteMode(FALSE);
  SetText(strFull);
  m_pEdit->SetCaret(10, FALSE, FALSE);
  m_pEdit->m_failures.clear();
  EXPECT_TRUE(m_pEdit->InsertTab(FALSE));
  EXPECT_EQ(Text(), strFull.Left(10) + L"\t" + strFull.Mid(10));
  EXPECT_EQ(m_pEdit->GetCurOffset(), 11);
  EXPECT_TRUE(m_pEdit->m_failures.empty());

  m_pEdit->SetOverwriteMode(TRUE);
  SetText(strFull);
  m_pEdit->SetCaret(10, FALSE, FALSE);
  // In overwrite mode a tab changes no text; it moves the caret by one offset, from 10 to 11.
  EXPECT_TRUE(m_pEdit->InsertTab(FALSE));
  EXPECT_EQ(Text(), strFull);
  EXPECT_EQ(m_pEdit->GetCurOffset(), 11);
  EXPECT_TRUE(m_pEdit->m_failures.empty());

  m_pEdit->SetOverwriteMode(TRUE);
  SetText(L"abcdef");
  m_pEdit->SetCaret(2, FALSE, FALSE);
  EXPECT_TRUE(m_pEdit->InsertTab(FALSE));
  EXPECT_EQ(Text(), L"abcdef");
  EXPECT_EQ(m_pEdit->GetCurOffset(), 3);

  m_pEdit->SetOverwriteMode(FALSE);
  // Back in insert mode the tab goes in at the caret, which the overwrite tab left at 3.
  EXPECT_TRUE(m_pEdit->InsertTab(FALSE));
  EXPECT_EQ(Text(), L"abc\tdef");
  EXPECT_EQ(m_pEdit->GetCurOffset(), 4);
}

TEST_F(EditCtrlEditTest, LineBreakRepeatsTheBlanksLeftOfTheCaret) {
  struct Case {
    const wchar_t* pszText;
    int nCaret;
    const wchar_t* pszExpected;
    int nCaretAfter;
  };
  // "\t  code" with the caret at 7: the new row repeats "\t  ", so the caret is at 7 + 1 + 3 = 11.
  // With the caret at 2, only "\t " is left of it: that is copied, and the caret is at 2 + 1 + 2 =
  // 5. No blanks means no copy.
  const Case cases[] = {
      {L"\t  code", 7, L"\t  code\n\t  ", 11},
      {L"\t  code", 2, L"\t \n\t  code", 5},
      {L"code", 2, L"co\nde", 3},
      {L"", 0, L"\n", 1},
  };
  for (const Case& c : cases) {
    SetText(c.pszText);
    m_pEdit->SetCaret(c.nCaret, FALSE, FALSE);
    ASSERT_TRUE(m_pEdit->InsertNewLine(FALSE));
    EXPECT_EQ(Text(), c.pszExpected);
    EXPECT_EQ(m_pEdit->GetCurOffset(), c.nCaretAfter);
    EXPECT_TRUE(m_pEdit->IsModified());
    EXPECT_EDIT_INVARIANTS(*m_pEdit);
  }
}

TEST_F(EditCtrlEditTest, DeleteJoinsRowsOfAnyLength) {
  // The joined row is 1000 + nSecond characters: 2046, 2047 and 6000.
  for (const int nSecond : {1046, 1047, 5000}) {
    SCOPED_TRACE(nSecond);
    const CString strText = CString(L'a', 1000) + L"\n" + CString(L'b', nSecond);
    SetText(strText);
    // Offset 1000 is the line feed, so DeleteChar removes it and joins the two rows.
    m_pEdit->SetCaret(1000, FALSE, FALSE);
    m_pEdit->m_failures.clear();
    EXPECT_TRUE(m_pEdit->DeleteChar(FALSE));
    EXPECT_EQ(Text(), CString(L'a', 1000) + CString(L'b', nSecond));
    EXPECT_EQ(m_pEdit->GetRowCount(), 0);
    // Exactly one entry, the code 0x100000, is expected for every length.
    EXPECT_EQ(m_pEdit->m_failures, std::vector<DWORD>{0x100000});
    EXPECT_EDIT_INVARIANTS(*m_pEdit);
  }
}

TEST_F(EditCtrlEditTest, DeleteRemovesTheSelectionWhereverTheCaretIs) {
  SetText(L"abcdef");
  m_pEdit->SetSel(1, 3);
  // The caret is moved away from the selection 1..3 on purpose.
  m_pEdit->SetCaret(6, FALSE, FALSE);
  EXPECT_TRUE(m_pEdit->DeleteChar(FALSE));
  EXPECT_EQ(Text(), L"adef");
  // The selected "bc" goes, the caret moves to the start of the selection, and both ends are reset
  // to -1.
  EXPECT_EQ(m_pEdit->GetCurOffset(), 1);
  EXPECT_EQ(m_pEdit->m_nSelAnchor, -1);
  EXPECT_EQ(m_pEdit->m_nSelEnd, -1);
}

TEST_F(EditCtrlEditTest, DeleteTextClampsItsRangeToTheText) {
  struct Case {
    int nStart;
    int nEnd;
    BOOL bResult;
    const wchar_t* pszExpected;
  };
  // On "abcd\nf" (6 characters): reversed ends are swapped, -5 is clamped to 0, and 99 to 6. An
  // empty range and a range wholly outside the text return FALSE and change nothing.
  const Case cases[] = {
      {2, 4, TRUE, L"ab\nf"}, {4, 2, TRUE, L"ab\nf"},    {-5, 2, TRUE, L"cd\nf"},     {3, 99, TRUE, L"abc"},
      {-3, 99, TRUE, L""},    {2, 2, FALSE, L"abcd\nf"}, {50, 60, FALSE, L"abcd\nf"}, {-9, -1, FALSE, L"abcd\nf"},
  };
  for (const Case& c : cases) {
    SetText(L"abcd\nf");
    EXPECT_EQ(m_pEdit->DeleteText(c.nStart, c.nEnd, FALSE), c.bResult) << c.nStart << ".." << c.nEnd;
    EXPECT_EQ(Text(), c.pszExpected) << c.nStart << ".." << c.nEnd;
    EXPECT_EDIT_INVARIANTS(*m_pEdit);
  }
}

TEST_F(EditCtrlEditTest, ASelectionWithOneEndSetIsNoSelection) {
  SetText(L"abcdef");
  // Only one end is set, which counts as no selection.
  m_pEdit->m_nSelAnchor = 2;
  m_pEdit->m_nSelEnd = -1;
  m_pEdit->m_failures.clear();
  EXPECT_FALSE(m_pEdit->DeleteSelectedText(FALSE, FALSE, FALSE));
  EXPECT_EQ(Text(), L"abcdef");
  // The refusal is logged once, as 0x100000.
  EXPECT_EQ(m_pEdit->m_failures, std::vector<DWORD>{0x100000});
  m_pEdit->m_nSelAnchor = -1;
  m_pEdit->m_nSelEnd = 4;
  EXPECT_FALSE(m_pEdit->DeleteSelectedText(FALSE, FALSE, FALSE));
  EXPECT_EQ(Text(), L"abcdef");
}

TEST_F(EditCtrlEditTest, EditsAboveTheViewKeepTheTopRowConsistent) {
  // A view of four rows, so that row 10 can be the top row.
  SetTextRows(4);
  CString strText;
  for (int i = 0; i < 30; ++i) strText.AppendFormat(L"line %02d\n", i);
  for (int nCase = 0; nCase < 3; ++nCase) {
    SetText(strText);
    // Row 10 is at the top and rows 2 to 4, the ones edited, are above the view.
    m_pEdit->ScrollText(SB_VERT, SB_THUMBPOSITION, 10);
    ASSERT_EQ(m_pEdit->GetTopRowOffset(), m_pEdit->RowToOffset(10));
    if (nCase == 0) {
      // Three whole rows above the view.
      EXPECT_TRUE(m_pEdit->DeleteText(m_pEdit->RowToOffset(2), m_pEdit->RowToOffset(5), FALSE));
    } else if (nCase == 1) {
      m_pEdit->SetSel(m_pEdit->RowToOffset(2), m_pEdit->RowToOffset(5), TRUE);
      EXPECT_TRUE(m_pEdit->DeleteSelectedText(FALSE, FALSE, FALSE));
    } else {
      // Inserted above the view without moving the caret there.
      m_pEdit->SetCaret(m_pEdit->RowToOffset(11), TRUE, FALSE);
      EXPECT_TRUE(m_pEdit->InsertTextBlock(L"x\ny\nz", 3, FALSE));
    }
    const int nTop = m_pEdit->GetTopRowOffset();
    // Whatever the edit, the top row offset has to be the start of the first visible row, and its
    // line has to be the first visible line.
    EXPECT_EQ(nTop, m_pEdit->RowToOffset(m_pEdit->GetFirstVisibleRow())) << "case " << nCase;
    EXPECT_EQ(m_pEdit->OffsetToRow(nTop, TRUE, FALSE), m_pEdit->GetFirstVisibleLine());
    EXPECT_EDIT_INVARIANTS(*m_pEdit);
  }
}

TEST_F(EditCtrlEditTest, ARefusingHookLeavesTextCaretAndSelectionAlone) {
  struct Case {
    const char* pszName;
    BOOL bRefuseInsert;
    BOOL (*pfn)(CTestEditCtrl&);
  };
  // Insert cases refuse insertion and allow deletion; delete cases do the opposite. Every call
  // passes TRUE as its last argument.
  const Case cases[] = {
      {"InsertChar", TRUE, [](CTestEditCtrl& e) { return e.InsertChar(L'x', TRUE); }},
      {"InsertText", TRUE, [](CTestEditCtrl& e) { return e.InsertText(L"xyz", -1, TRUE); }},
      {"InsertNewLine", TRUE, [](CTestEditCtrl& e) { return e.InsertNewLine(TRUE); }},
      {"InsertTab", TRUE, [](CTestEditCtrl& e) { return e.InsertTab(TRUE); }},
      {"InsertTextBlock", TRUE, [](CTestEditCtrl& e) { return e.InsertTextBlock(L"p\nq", 1, TRUE); }},
      {"DeleteChar", FALSE, [](CTestEditCtrl& e) { return e.DeleteChar(TRUE); }},
      {"DeleteText", FALSE, [](CTestEditCtrl& e) { return e.DeleteText(0, 3, TRUE); }},
      {"DeleteSelectedText", FALSE, [](CTestEditCtrl& e) { return e.DeleteSelectedText(TRUE, FALSE, FALSE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    SetText(L"abc\ndef");
    m_pEdit->SetCaret(2, FALSE, FALSE);
    // Only DeleteSelectedText needs a selection to have anything to delete.
    if (std::string(c.pszName) == "DeleteSelectedText") m_pEdit->SetSel(1, 5, TRUE);
    const int nAnchor = m_pEdit->m_nSelAnchor;
    const int nEnd = m_pEdit->m_nSelEnd;
    const int nUndo = static_cast<int>(m_pEdit->m_lstUndo.GetCount());
    const int nNotified = m_pEdit->m_nNotifications;
    m_pEdit->m_bAllowInsert = !c.bRefuseInsert;
    m_pEdit->m_bAllowDelete = c.bRefuseInsert;
    c.pfn(*m_pEdit);
    // Both flags are restored before the checks, so the checks run on a control that accepts edits
    // again.
    m_pEdit->m_bAllowInsert = m_pEdit->m_bAllowDelete = TRUE;
    EXPECT_EQ(Text(), L"abc\ndef");
    EXPECT_EQ(m_pEdit->GetCurOffset(), 2);
    EXPECT_EQ(m_pEdit->m_nSelAnchor, nAnchor);
    EXPECT_EQ(m_pEdit->m_nSelEnd, nEnd);
    // A refused edit leaves no undo record and sends no notification.
    EXPECT_EQ(m_pEdit->m_lstUndo.GetCount(), nUndo);
    EXPECT_EQ(m_pEdit->m_nNotifications, nNotified);
    EXPECT_EDIT_INVARIANTS(*m_pEdit);
  }
}

TEST_F(EditCtrlEditTest, ColumnBlockGoesIntoSuccessiveRowsAtOneColumn) {
  SetText(L"abcd\nef\nghij");
  // "12", "34" and "56" go in at column 2 of the three rows. "78" has no row to go into, so it
  // becomes a new fourth row, which gives a row count of 3.
  ASSERT_TRUE(m_pEdit->InsertTextBlock(L"12\n34\n56\n78", 2, FALSE));
  EXPECT_EQ(Text(), L"ab12cd\nef34\ngh56ij\n78");
  EXPECT_EQ(m_pEdit->GetRowCount(), 3);
  // The caret is not moved from offset 0.
  EXPECT_EQ(m_pEdit->GetCurOffset(), 0);
  EXPECT_EDIT_INVARIANTS(*m_pEdit);

  // A row of fewer than two characters takes the block as plain text.
  SetText(L"a\nbcd");
  ASSERT_TRUE(m_pEdit->InsertTextBlock(L"X\nY", 1, FALSE));
  EXPECT_EQ(Text(), L"aX\nY\nbcd");
}

TEST_F(EditCtrlEditTest, ColumnBlockLeavesNoUndoRecordThatNamesMovedText) {
  SetText(L"abcd\nefgh");
  // Offset 9 is the end of "abcd\nefgh". This leaves an undo record at that offset, which the
  // column block then shifts.
  m_pEdit->InsertText(L"zz", 9, FALSE);
  ASSERT_FALSE(m_pEdit->m_lstUndo.IsEmpty());
  ASSERT_TRUE(m_pEdit->InsertTextBlock(L"1\n2", 1, FALSE));
  // Any record that is kept must still fit the text; none is kept.
  for (POSITION pos = m_pEdit->m_lstUndo.GetHeadPosition(); pos != nullptr;) {
    const TSR_EDIT_UNDO_ACTION* pAction = m_pEdit->m_lstUndo.GetNext(pos);
    EXPECT_EQ(Text().Mid(pAction->m_nActionOffset, pAction->m_strText.GetLength()), pAction->m_strText);
  }
  EXPECT_TRUE(m_pEdit->m_lstUndo.IsEmpty());
  EXPECT_FALSE(m_pEdit->CanUndo());
  EXPECT_FALSE(m_pEdit->Undo());
  EXPECT_EDIT_INVARIANTS(*m_pEdit);
}

TEST_F(EditCtrlEditTest, RowBookkeepingMovesAndRemovesMarkers) {
  SetText(L"r0\nr1\nr2\nr3\nr4");
  for (int nLine : {1, 2, 4}) {
    auto* pMarker = new CTsrEditMarker;
    // Markers on rows 1, 2 and 4.
    pMarker->m_nLine = nLine;
    pMarker->m_dwMarkerType = TSR_MARKER_BOOKMARK;
    m_pEdit->m_lstMarkers.AddTail(pMarker);
  }
  auto lines = [&] {
    std::vector<int> v;
    for (POSITION pos = m_pEdit->m_lstMarkers.GetHeadPosition(); pos != nullptr;)
      v.push_back(static_cast<CTsrEditMarker*>(m_pEdit->m_lstMarkers.GetNext(pos))->m_nLine);
    return v;
  };
  // Rows 1 and 2 go whole; the marker of row 4 moves up two rows.
  ASSERT_TRUE(m_pEdit->DeleteText(m_pEdit->RowToOffset(1), m_pEdit->RowToOffset(3), FALSE));
  // The markers of rows 1 and 2 are gone, and the one on row 4 is now on row 2.
  EXPECT_EQ(lines(), std::vector<int>{2});
  // A line break at a row start moves that row's marker down.
  m_pEdit->SetCaret(m_pEdit->RowToOffset(2), FALSE, FALSE);
  m_pEdit->InsertNewLine(FALSE);
  // A line feed at the start of row 2 pushes that row, and its marker, down to row 3.
  EXPECT_EQ(lines(), std::vector<int>{3});
  EXPECT_EDIT_INVARIANTS(*m_pEdit);
}

}  // namespace

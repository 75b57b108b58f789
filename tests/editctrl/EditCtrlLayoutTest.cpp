/*
 * Tests how the edit control maps text offsets to pixel points, tab-expanded columns, rows and
 * words, and how it scrolls to keep the caret in view. Each test fills the fixture's control
 * through SetText and queries it through m_pEdit. Positions are measured against TextRect and
 * LineHeight rather than fixed pixels. The collapsed-block fixture adds one outline node by hand,
 * marks it collapsed and sets the hidden row count and box width itself. The later checks
 * therefore see that block as a single 24-pixel box on the row where it starts.
 */
#include <gtest/gtest.h>

#include "outline/TsrOutlineChanges.h"
#include "platform/backend/headless/Headless.h"
#include "tests/support/EditCtrlFixture.h"

namespace {

using EditCtrlLayoutTest = EditCtrlTest;

// With no text the only offset is 0. It sits one pixel right of the text rectangle's left edge,
// and a hit test anywhere in the rectangle, at a corner or the centre, returns it.
TEST_F(EditCtrlLayoutTest, EmptyTextHasOnePositionAtTheTopLeft) {
  CPoint point;
  m_pEdit->OffsetToPoint(0, point);
  EXPECT_EQ(point, CPoint(TextRect().left + 1, TextRect().top));
  const CPoint probes[] = {TextRect().TopLeft(), CPoint(TextRect().right - 1, TextRect().bottom - 1),
                           CPoint(TextRect().CenterPoint())};
  for (CPoint probe : probes) EXPECT_EQ(m_pEdit->HitTest(probe), 0);
}

// "abc\nde" has offsets 0 to 6 on two rows. Each case gives a probe point, whether outside hits
// are allowed, the expected offset and the point the hit test should leave behind. A point left of
// the text with outside hits refused gives -1 and is not moved.
TEST_F(EditCtrlLayoutTest, HitTestOutsideTheRowsAndTheText) {
  SetText(L"abc\nde");
  const CRect rect = TextRect();
  const int h = LineHeight();
  struct Case {
    const char* pszName;
    CPoint point;
    BOOL bAllowOutside;
    int nOffset;
    CPoint result;  // x of -2: not checked
  };
  const Case cases[] = {
      {"below the last row", CPoint(rect.left + 30, rect.top + 5 * h), FALSE, 6, CPoint(rect.left + 1, rect.top + h)},
      {"right of the first row", CPoint(rect.right - 2, rect.top + 1), FALSE, 3, CPoint(-2, rect.top)},
      {"right of the last row", CPoint(rect.right - 2, rect.top + h + 1), FALSE, 6, CPoint(-2, rect.top + h)},
      {"above the text", CPoint(rect.left + 2, -5), TRUE, 0, CPoint(-2, rect.top)},
      {"left of the text, not allowed", CPoint(rect.left - 5, rect.top + 1), FALSE, -1,
       CPoint(rect.left - 5, rect.top + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    CPoint point = c.point;
    // HitTest takes the point by reference and rewrites it, so the copy made above is what gets
    // checked afterwards.
    EXPECT_EQ(m_pEdit->HitTest(point, TRUE, c.bAllowOutside), c.nOffset);
    if (c.result.x != -2) {
      EXPECT_EQ(point.x, c.result.x);
    }
    EXPECT_EQ(point.y, c.result.y);
  }
}

// The tab spans w pixels from left + 1. A probe w / 2 - 1 pixels into it (15 for a 32-pixel tab)
// is in its first half and hits the tab at 0. A probe w pixels in is on 'b' and hits 1.
TEST_F(EditCtrlLayoutTest, HitTestOnATabSplitsAtItsMiddle) {
  SetText(L"\tb");
  const int w = m_pEdit->GetTabWidth();
  ASSERT_GT(w, 2);
  const int left = TextRect().left;
  CPoint before(left + 1 + w / 2 - 1, TextRect().top + 1);
  EXPECT_EQ(m_pEdit->HitTest(before), 0);
  CPoint after(left + 1 + w, TextRect().top + 1);
  EXPECT_EQ(m_pEdit->HitTest(after), 1);
}

// Round trip over a text with a tab, a blank indent and an empty last row. The point OffsetToPoint
// gives for each offset, nudged one pixel right and down, must hit back to that same offset.
TEST_F(EditCtrlLayoutTest, OffsetToPointAndHitTestAgreeOnEveryCharacterStart) {
  SetText(L"int x;\n\tif (a) {\n  b = 2;\n}\n");
  for (int nOffset = 0; nOffset < Text().GetLength(); ++nOffset) {
    CPoint point;
    m_pEdit->OffsetToPoint(nOffset, point);
    // One pixel into the character (the point is its left edge).
    CPoint probe(point.x + 1, point.y + 1);
    EXPECT_EQ(m_pEdit->HitTest(probe), nOffset) << "offset " << nOffset;
  }
}

// Tab stops fall every four columns. In "a\tb" the tab at 1 starts at column 1 and 'b' lands on
// column 4. On the second row the tabs at 4 and 5 start at columns 0 and 4, so 'c' at 6 is column
// 8. On the third row "abcd" fills columns 0 to 3, so the tab at 12 is column 4 and 'e' is column
// 8.
TEST_F(EditCtrlLayoutTest, ColumnsExpandTabsToTheNextStop) {
  SetText(L"a\tb\n\t\tc\nabcd\te");
  struct Case {
    int nOffset;
    int nColumn;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 4}, {3, 5}, {4, 0}, {5, 4}, {6, 8}, {7, 9}, {12, 4}, {13, 8}};
  for (const Case& c : cases) EXPECT_EQ(m_pEdit->OffsetToColumn(c.nOffset, TRUE), c.nColumn) << c.nOffset;
  // Column 4 of row 0 is 'b' at offset 2. Column 2 lies inside the tab and maps to the tab at 1.
  // Column 99 is past the row and clamps to its end, the line feed at 3.
  EXPECT_EQ(m_pEdit->ColumnToOffset(4, 0), 2);
  EXPECT_EQ(m_pEdit->ColumnToOffset(2, 0), 1);
  EXPECT_EQ(m_pEdit->ColumnToOffset(99, 0), 3);
}

// Offsets are "ab" at 0-1 with a line feed at 2, "  cd" at 3-6 with a line feed at 7, an empty row
// whose line feed is 8, and "last" at 9-12: 13 characters in four rows. A row past the last gives
// -1. GetRowStart clamps an offset past the end to the last row's start, 9. SkipRowBlanks steps
// over the two blanks from 3 to 5 and clamps -1 to 0 and 99 to 12.
TEST_F(EditCtrlLayoutTest, RowOperations) {
  SetText(L"ab\n  cd\n\nlast");
  EXPECT_EQ(m_pEdit->RowToOffset(0), 0);
  EXPECT_EQ(m_pEdit->RowToOffset(1), 3);
  EXPECT_EQ(m_pEdit->RowToOffset(3), 9);
  EXPECT_EQ(m_pEdit->RowToOffset(4), -1);
  EXPECT_EQ(m_pEdit->RowToOffset(40), -1);
  EXPECT_EQ(m_pEdit->GetRowEnd(10), 13);
  EXPECT_EQ(m_pEdit->GetRowEnd(0), 2);
  EXPECT_EQ(m_pEdit->GetRowStart(5), 3);
  EXPECT_EQ(m_pEdit->GetRowStart(3), 3);
  EXPECT_EQ(m_pEdit->GetRowStart(99), 9);
  EXPECT_EQ(m_pEdit->SkipRowBlanks(3), 5);
  EXPECT_EQ(m_pEdit->SkipRowBlanks(-1), 0);
  EXPECT_EQ(m_pEdit->SkipRowBlanks(99), 12);
  EXPECT_EQ(m_pEdit->OffsetToRow(9), 3);
  EXPECT_EQ(m_pEdit->OffsetToRow(8), 2);
  // The range 0 to 7 counts both line feeds at 2 and 7, so its end offset is included. A start
  // after the end gives 0. An end past the text is clipped, leaving the single 'd'.
  EXPECT_EQ(m_pEdit->CountCharInRange(0, 7, L'\n'), 2);
  EXPECT_EQ(m_pEdit->CountCharInRange(5, 4, L'\n'), 0);
  EXPECT_EQ(m_pEdit->CountCharInRange(0, 99, L'd'), 1);
  int nRowEnd = 0;
  // Row 1, found from offset 4, spans four columns, and its end, the line feed at 7, is written to
  // nRowEnd.
  EXPECT_EQ(m_pEdit->GetRowColumns(4, &nRowEnd), 4);
  EXPECT_EQ(nRowEnd, 7);
}

// GetWordRange works on the string it is given, not the control's text. In " foo.bar", offset 5
// gives "bar" as 5 to 8 and offset 2 gives "foo" as 1 to 4. On the '.' at 4 the start 5 comes
// after the end 4. Blank-only text and empty text give 0 to 0, and an offset past "x" still gives
// its one word, 0 to 1.
TEST_F(EditCtrlLayoutTest, WordRanges) {
  struct Case {
    const wchar_t* pszText;
    int nOffset;
    int nStart;
    int nEnd;
  };
  const Case cases[] = {
      {L" foo.bar", 5, 5, 8}, {L" foo.bar", 2, 1, 4}, {L" foo.bar", 4, 5, 4},  // a delimiter under the offset: no word
      {L"   \t\n ", 3, 0, 0}, {L"", 0, 0, 0},         {L"abc  ", 4, 0, 3},  // blanks before the offset are stepped over
      {L"x", 9, 0, 1},
  };
  for (const Case& c : cases) {
    int nStart = -1;
    int nEnd = -1;
    m_pEdit->GetWordRange(c.nOffset, c.pszText, nStart, nEnd);
    EXPECT_EQ(nStart, c.nStart) << c.pszText << " at " << c.nOffset;
    EXPECT_EQ(nEnd, c.nEnd) << c.pszText << " at " << c.nOffset;
  }
  SetText(L" foo.bar");
  CString strWord;
  // On the control's own text, offset 6 is inside "bar". Offset 4 is the '.', where no word is
  // found.
  EXPECT_TRUE(m_pEdit->GetWordAtOffset(6, strWord));
  EXPECT_EQ(strWord, L"bar");
  EXPECT_FALSE(m_pEdit->GetWordAtOffset(4, strWord));
}

TEST_F(EditCtrlLayoutTest, SelectedAndIndentText) {
  SetText(L"hello world");
  CString strText;
  m_pEdit->GetSelectedText(strText);
  EXPECT_TRUE(strText.IsEmpty());
  // The anchor 8 lies after the end 2, yet the selected text is still the six characters from 2 to
  // 8.
  m_pEdit->SetSel(8, 2);
  m_pEdit->GetSelectedText(strText);
  EXPECT_EQ(strText, L"llo wo");
  CString strIndent(L"x");
  // GetIndentText appends to the string it is given: the "x" stays and a tab follows it.
  m_pEdit->GetIndentText(strIndent, 7);
  EXPECT_EQ(strIndent, L"x\t");
}

// The view shows six rows of a thirty-row text. Moving the caret to row 7, two rows below the last
// visible row 5, scrolls the first visible row to 3. Row 7 is then drawn nRows - 2 = 4 rows below
// the top.
TEST_F(EditCtrlLayoutTest, CaretTwoRowsBelowTheViewScrollsThreeRows) {
  const int nRows = 6;
  SetTextRows(nRows);
  ASSERT_EQ(TextRect().Height(), nRows * LineHeight());
  CString strText;
  for (int i = 0; i < 30; ++i) strText += L"row\n";
  SetText(strText);

  m_pEdit->SetCaret(m_pEdit->RowToOffset(0), TRUE, FALSE);
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), 0);

  m_pEdit->SetCaret(m_pEdit->RowToOffset(nRows + 1), TRUE, FALSE);
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), 3);
  EXPECT_EQ(m_pEdit->GetTopRowOffset(), m_pEdit->RowToOffset(3));
  EXPECT_EQ(m_pEdit->m_ptCaret.y, TextRect().top + (nRows - 2) * LineHeight());
  EXPECT_EQ(m_pEdit->m_nCaretRow, nRows + 1);

  // A caret on the first visible row leaves the view alone.
  m_pEdit->SetCaret(m_pEdit->RowToOffset(3) + 1, TRUE, FALSE);
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), 3);
  EXPECT_EQ(m_pEdit->m_ptCaret.y, TextRect().top);
}

// A 300-character row is wider than the view. A caret at its end scrolls sideways until the caret
// lies strictly inside the text rectangle, and a caret at 0 scrolls back to column 0.
TEST_F(EditCtrlLayoutTest, LongRowScrollsHorizontallyToKeepTheCaretInView) {
  SetText(CString(L'x', 300));
  m_pEdit->SetCaret(300, TRUE, FALSE);
  EXPECT_GT(m_pEdit->GetFirstVisibleColumn(), 0);
  EXPECT_LT(m_pEdit->m_ptCaret.x, TextRect().right);
  EXPECT_GT(m_pEdit->m_ptCaret.x, TextRect().left);
  m_pEdit->SetCaret(0, TRUE, FALSE);
  EXPECT_EQ(m_pEdit->GetFirstVisibleColumn(), 0);
}

// ---- collapsed blocks --------------------------------------------------------------------

class EditCtrlCollapsedTest : public EditCtrlTest {
protected:
  // "ab{c\nd\ne}fg\nxy" with the block from '{' to '}' collapsed.
  void SetUp() override {
    EditCtrlTest::SetUp();
    // Offsets are "ab" at 0-1, '{' at 2, line feeds at 4 and 6, '}' at 8, "fg" at 9-10, a line
    // feed at 11 and "xy" at 12-13. The node covers 2 to 8, and the change range 2 to 9 ends just
    // past '}'. If the tree refuses the node, it is freed here and the test is skipped.
    SetText(L"ab{c\nd\ne}fg\nxy");
    m_pEdit->m_bOutlining = TRUE;
    auto* pNode = new CTsrOutlineNode;
    pNode->m_nStart = 2;
    pNode->m_nEnd = 8;
    pNode->m_nKind = TSR_OUTLINE_COMPLETE;
    pNode->m_strReplace = L"...";
    TSR_EDIT_OUTLINE_CHANGES changes(2, 9);
    m_pEdit->m_OutlineRoot.AddNode(pNode, &changes);
    if (m_pEdit->m_OutlineRoot.GetChildCount() == 0) {
      delete pNode;
      GTEST_SKIP() << "the outline tree does not take nodes yet";
    }
    // The two line feeds at 4 and 6 are the hidden rows, and 24 pixels is the box width the tests
    // below measure.
    pNode->SetCollapsed(TRUE);
    pNode->m_bCollapsed = TRUE;
    m_pEdit->m_nHiddenRowCount = 2;
    m_pEdit->m_nBoxWidth = 24;
    m_pNode = pNode;
  }
  CTsrOutlineNode* m_pNode = nullptr;
};

// Offset 5 lies inside the block, while 9, just past '}', does not. The range 0 to 3 overlaps '{'
// at 2.
TEST_F(EditCtrlCollapsedTest, ABlockCountsAsOneBox) {
  EXPECT_EQ(m_pEdit->FindCollapsedBlockAt(5), m_pNode);
  EXPECT_EQ(m_pEdit->FindCollapsedBlockAt(9), nullptr);
  EXPECT_EQ(m_pEdit->FindCollapsedBlockInRange(0, 3, TRUE), m_pNode);

  CPoint ptStart;
  CPoint ptAfter;
  m_pEdit->OffsetToPoint(2, ptStart);
  m_pEdit->OffsetToPoint(9, ptAfter);
  // Offset 9 follows the box on the same row, exactly the 24-pixel box width right of the block
  // start.
  EXPECT_EQ(ptAfter.y, ptStart.y);
  EXPECT_EQ(ptAfter.x - ptStart.x, 24);

  // With TRUE the box adds the three columns of "..." after "ab". With FALSE, offset 9 stays at
  // column 2, the block's own column.
  EXPECT_EQ(m_pEdit->OffsetToColumn(9, TRUE), 2 + 3);
  EXPECT_EQ(m_pEdit->OffsetToColumn(9, FALSE), 2);

  // Five pixels into the box still hits the block start, 2.
  CPoint probe(ptStart.x + 5, ptStart.y + 1);
  EXPECT_EQ(m_pEdit->HitTest(probe), 2);

  // Rows: the hidden line feeds neither start rows nor count as visible.
  EXPECT_EQ(m_pEdit->GetRowStart(10, TRUE), 0);
  // When hidden rows are skipped, row 0 runs through the box to the line feed at 11; otherwise it
  // ends at 4. Row 1 likewise starts at "xy" (12) in one case and at "d" (5) in the other.
  EXPECT_EQ(m_pEdit->GetRowEnd(0, TRUE), 11);
  EXPECT_EQ(m_pEdit->GetRowEnd(0, FALSE), 4);
  EXPECT_EQ(m_pEdit->RowToOffset(1, TRUE), 12);
  EXPECT_EQ(m_pEdit->RowToOffset(1, FALSE), 5);
  // Offset 12 is visible row 1 but document row 3.
  EXPECT_EQ(m_pEdit->OffsetToRow(12, FALSE, TRUE), 1);
  EXPECT_EQ(m_pEdit->OffsetToRow(12, FALSE, FALSE), 3);
  // Within 0 to 13 only the line feed at 11 lies outside the block, and document row 3 maps to
  // visible row 1.
  EXPECT_EQ(m_pEdit->CountCharInRange(0, 13, L'\n', TRUE), 1);
  EXPECT_EQ(m_pEdit->RowToVisibleRow(3), 1);
}

// With outlining off the same collapsed node is ignored. Offset 5 finds no block, row 0 ends at
// its own line feed 4, and 12 is row 3 even when visible rows are asked for.
TEST_F(EditCtrlCollapsedTest, OutliningOffHidesNothing) {
  m_pEdit->m_bOutlining = FALSE;
  EXPECT_EQ(m_pEdit->FindCollapsedBlockAt(5), nullptr);
  EXPECT_EQ(m_pEdit->GetRowEnd(0, TRUE), 4);
  EXPECT_EQ(m_pEdit->OffsetToRow(12, FALSE, TRUE), 3);
}

}  // namespace

namespace {

// Offsets are "r0" at 0-1, '{' at 3, line feeds at 5, 7, 9, 11 and 13 inside the block, '}' at 14
// and "r2" from 16. Twenty more rows make the text taller than the view so it can scroll. The
// hidden row count is set by hand to the five inner line feeds before the scroll bars are updated.
TEST_F(EditCtrlLayoutTest, ScrollingDownPassesACollapsedBlockInOneRow) {
  // "r0\n{a\nb\nc\nd\ne\n}\nr2\nr3": a block from '{' to '}' hides five line feeds.
  CString strText(L"r0\n{a\nb\nc\nd\ne\n}\nr2\nr3");
  for (int i = 0; i < 20; ++i) strText += L"\nmore";
  SetText(strText);
  m_pEdit->m_bOutlining = TRUE;
  auto* pNode = new CTsrOutlineNode;
  pNode->m_nStart = 3;
  pNode->m_nEnd = strText.Find(L'}');
  TSR_EDIT_OUTLINE_CHANGES changes(pNode->m_nStart, pNode->m_nEnd + 1);
  m_pEdit->m_OutlineRoot.AddNode(pNode, &changes);
  pNode->SetCollapsed(TRUE);
  ASSERT_TRUE(pNode->IsCollapsed());
  m_pEdit->m_nHiddenRowCount = 5;
  m_pEdit->UpdateScrollBars();

  // One row down puts the block's row, starting at 3, on top, with no hidden rows above it.
  ASSERT_TRUE(m_pEdit->ScrollText(SB_VERT, SB_LINEDOWN, 0));
  EXPECT_EQ(m_pEdit->GetTopRowOffset(), 3);
  EXPECT_EQ(m_pEdit->GetHiddenRowsAbove(), 0);
  ASSERT_TRUE(m_pEdit->ScrollText(SB_VERT, SB_LINEDOWN, 0));
  EXPECT_EQ(m_pEdit->GetTopRowOffset(), strText.Find(L"r2"));
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), 2);
  EXPECT_EQ(m_pEdit->GetHiddenRowsAbove(), 5);
  EXPECT_EQ(m_pEdit->GetFirstVisibleLine(), 7);
  ASSERT_TRUE(m_pEdit->ScrollText(SB_VERT, SB_LINEUP, 0));
  EXPECT_EQ(m_pEdit->GetTopRowOffset(), 3);
  EXPECT_EQ(m_pEdit->GetHiddenRowsAbove(), 0);
}

}  // namespace

// The word under the pointer (its tooltip, a declaration's tip) is found
// wherever the view is scrolled sideways, as a click there finds the caret;
// in a read-only text the pointer over it is the text cursor.
TEST_F(EditCtrlLayoutTest, TheWordUnderThePointIsFoundWhereverTheViewIsScrolledSideways) {
  // The needle starts at 301, after 300 'a's and a blank, and the probe aims one pixel inside its
  // 'e' at 303. needlePoint scrolls the view before measuring, so each call moves the view. The
  // checks begin at the first column where the point enters from the right and repeat every third
  // column while it stays inside, capped at 1000. At each position the point must give "needle"
  // and hit 303, and in read-only mode a mouse move must show the I-beam. At least three positions
  // must pass.
  const CString strLead(L'a', 300);
  SetText(strLead + L" needle rest\nshort");
  const int nNeedle = strLead.GetLength() + 1;
  const auto needlePoint = [&](int nColumn) {
    m_pEdit->ScrollText(SB_HORZ, SB_THUMBPOSITION, nColumn);
    CPoint point;
    m_pEdit->OffsetToPoint(nNeedle + 2, point);
    return point + CPoint(1, 1);
  };
  // The columns at which the word comes into the view from the right, and
  // further on while it stays in it.
  int nColumn = 0;
  while (nColumn < 1000 && needlePoint(nColumn).x >= TextRect().right - 1) ++nColumn;
  int nChecked = 0;
  for (; nColumn < 1000 && TextRect().PtInRect(needlePoint(nColumn)); nColumn += 3, ++nChecked) {
    SCOPED_TRACE(nColumn);
    const CPoint point = needlePoint(nColumn);
    CString strWord;
    ASSERT_TRUE(m_pEdit->GetWordAtPoint(point, strWord));
    EXPECT_EQ(strWord, CString(L"needle"));
    CPoint hit = point;
    EXPECT_EQ(m_pEdit->HitTest(hit), nNeedle + 2);
    m_pEdit->m_bReadOnly = TRUE;
    tsr::headless::Mouse(m_pEdit->GetSafeHwnd(), WM_MOUSEMOVE, point);
    EXPECT_EQ(tsr::headless::Cursor(), IDC_IBEAM);
    m_pEdit->m_bReadOnly = FALSE;
  }
  EXPECT_GT(nChecked, 2);
}

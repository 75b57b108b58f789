#include <gtest/gtest.h>

#include "platform/ui/WindowSystem.h"
#include "tests/support/EditCtrlFixture.h"

namespace {

class EditCtrlScrollTest : public EditCtrlTest {
protected:
  static constexpr int kRows = 5;
  void SetUp() override {
    EditCtrlTest::SetUp();
    SetTextRows(kRows);
  }
  SCROLLINFO VertBar() {
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    m_pEdit->GetScrollInfo(SB_VERT, &si, SIF_ALL);
    return si;
  }
  static CString Rows(int n) {
    CString s;
    for (int i = 0; i < n; ++i) s.AppendFormat(L"row %d\n", i);
    return s;
  }
};

TEST_F(EditCtrlScrollTest, VerticalRangeCountsALastRowWithoutLineFeed) {
  struct Case {
    const wchar_t* pszText;
    int nRows;
    int nRange;
  };
  const Case cases[] = {{L"a\nb", 1, 2}, {L"a\n", 1, 1}, {L"", 0, 0}, {L"a", 0, 1}};
  for (const Case& c : cases) {
    SetText(c.pszText);
    EXPECT_EQ(m_pEdit->GetRowCount(), c.nRows) << c.pszText;
    EXPECT_EQ(m_pEdit->m_nVertScrollRange, c.nRange) << c.pszText;
    const SCROLLINFO si = VertBar();
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(static_cast<int>(si.nPage), kRows);
    EXPECT_EQ(si.nMax, c.nRange + kRows) << "one extra page below the last row";
  }
  EXPECT_EQ(m_pEdit->m_nHorzScrollRange, 2048);
}

TEST_F(EditCtrlScrollTest, ScrollCodesMoveAndClamp) {
  SetText(Rows(20));  // range 20, bar maximum 25
  struct Step {
    UINT nCode;
    int nPos;
    BOOL bResult;
    int nRow;
  };
  const Step steps[] = {
      {SB_LINEUP, 0, FALSE, 0},
      {SB_LINEDOWN, 0, TRUE, 1},
      {SB_PAGEDOWN, 0, TRUE, 5},
      {SB_PAGEUP, 0, TRUE, 1},
      {SB_THUMBPOSITION, 7, TRUE, 7},
      {SB_THUMBTRACK, 7, FALSE, 7},
      {SB_TOP, 0, TRUE, 0},
      // After the final line feed the text's end is the last row start: the
      // view goes there and no further.
      {SB_BOTTOM, 0, TRUE, 20},
      {SB_THUMBPOSITION, 24, FALSE, 20},
      {SB_LINEDOWN, 0, FALSE, 20},
      {SB_PAGEUP, 0, TRUE, 16},
      {SB_PAGEDOWN, 0, TRUE, 20},
      {SB_THUMBPOSITION, -4, TRUE, 0},
      {SB_ENDSCROLL, 0, FALSE, 0},
      {SB_THUMBPOSITION, 19, TRUE, 19},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(m_pEdit->ScrollText(SB_VERT, s.nCode, s.nPos), s.bResult) << "code " << s.nCode;
    EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), s.nRow) << "code " << s.nCode;
    EXPECT_EQ(m_pEdit->GetTopRowOffset(), m_pEdit->RowToOffset(std::min(s.nRow, 20), FALSE));
    EXPECT_EQ(m_pEdit->GetFirstVisibleLine(), s.nRow);
  }
  EXPECT_FALSE(m_pEdit->ScrollText(2, SB_LINEDOWN, 0));
}

// The view's top stops at the last row start, and the first visible row is
// the number of rows passed on the way there.
TEST_F(EditCtrlScrollTest, ScrollingPastTheLastRowStopsThere) {
  struct Case {
    const wchar_t* pszText;
    int nPosition;
    BOOL bResult;
    int nRow, nTop;
  };
  const Case cases[] = {
      {L"a\nb", 4, TRUE, 1, 2},
      {L"a\n", 2, TRUE, 1, 2},  // the text's end after a final line feed is a row start
      {L"a", 1, FALSE, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text of " << wcslen(c.pszText) << " characters");
    SetText(c.pszText);
    EXPECT_EQ(m_pEdit->ScrollText(SB_VERT, SB_THUMBPOSITION, c.nPosition), c.bResult);
    EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), c.nRow);
    EXPECT_EQ(m_pEdit->GetTopRowOffset(), c.nTop);
    EXPECT_EQ(m_pEdit->GetScrollPos(SB_VERT), c.nRow);
    EXPECT_FALSE(m_pEdit->ScrollText(SB_VERT, SB_LINEDOWN, 0));
  }
}

// Paging down into the end of the text and back, by the scroll bar's
// messages: the first visible row stays the row of the top offset, rows keep
// their places and the caret moves the view by the rows it moves.
TEST_F(EditCtrlScrollTest, PagingIntoTheEndAndBackKeepsTheTopRowInStep) {
  struct Case {
    const char* name;
    CString text;
    int nWindowRows;
    int nLastRow;
  };
  const Case cases[] = {
      {"100 rows ending in a line feed", Rows(100), 10, 100},
      {"20 rows, the last without a line feed", Rows(20).Left(Rows(20).GetLength() - 1), 5, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTextRows(c.nWindowRows);
    SetText(c.text);
    auto inStep = [&](const char* step) {
      SCOPED_TRACE(step);
      const int nTop = m_pEdit->GetTopRowOffset();
      EXPECT_EQ(m_pEdit->GetRowStart(nTop, TRUE), nTop);
      EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), m_pEdit->OffsetToRow(nTop, TRUE, TRUE));
      EXPECT_EQ(m_pEdit->GetScrollPos(SB_VERT), m_pEdit->GetFirstVisibleRow());
      CPoint point;
      m_pEdit->OffsetToPoint(nTop, point);
      EXPECT_EQ(point.y, TextRect().top);
      if (nTop > 0) {
        m_pEdit->OffsetToPoint(m_pEdit->GetRowStart(nTop - 1, TRUE), point);
        EXPECT_EQ(point.y, TextRect().top - LineHeight()) << "the row above the view";
      }
    };
    // Within a page of the end a page down still moves, as far as the last row.
    m_pEdit->ScrollText(SB_VERT, SB_THUMBPOSITION, c.nLastRow - 2);
    m_pEdit->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), c.nLastRow);
    inStep("page down at the end");
    m_pEdit->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    inStep("page down past the end");
    m_pEdit->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    // The thumb dropped at the bottom of the bar.
    m_pEdit->ScrollText(SB_VERT, SB_THUMBPOSITION, VertBar().nMax - 1);
    EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), c.nLastRow);
    inStep("thumb at the bottom");
    m_pEdit->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEUP, 0), 0);
    EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), c.nLastRow - (c.nWindowRows - 1));
    inStep("one page up");

    // The caret on the first visible row, then one row up: one row of scrolling.
    const int nFirst = m_pEdit->GetFirstVisibleRow();
    m_pEdit->SetCaret(m_pEdit->GetTopRowOffset(), TRUE, FALSE);
    m_pEdit->SetCaret(m_pEdit->RowToOffset(nFirst - 1, TRUE), TRUE, FALSE);
    EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), nFirst - 1);
    inStep("caret a row up");
    EXPECT_EQ(m_pEdit->m_ptCaret.y, TextRect().top);

    for (int i = 0; i < 40 && m_pEdit->GetFirstVisibleRow() > 0; ++i)
      m_pEdit->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEUP, 0), 0);
    EXPECT_EQ(m_pEdit->GetTopRowOffset(), 0);
    EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), 0);
    m_pEdit->SetCaret(0, FALSE, FALSE);
    EXPECT_EQ(m_pEdit->m_ptCaret.y, TextRect().top) << "the caret drawn on its own row";
  }
}

TEST_F(EditCtrlScrollTest, HorizontalScrollMovesByColumns) {
  SetText(CString(L'x', 500));
  EXPECT_TRUE(m_pEdit->ScrollText(SB_HORZ, SB_LINEDOWN, 0));
  EXPECT_EQ(m_pEdit->GetFirstVisibleColumn(), 1);
  EXPECT_TRUE(m_pEdit->ScrollText(SB_HORZ, SB_THUMBPOSITION, 5000));
  EXPECT_EQ(m_pEdit->GetFirstVisibleColumn(), 2047);
  CPoint point;
  m_pEdit->OffsetToPoint(0, point);
  EXPECT_EQ(point.x, TextRect().left + 1 - 2047 * m_pEdit->GetMaxCharWidth());
}

// A thumb dragged, and dropped, past 65,535 takes the text there on either
// bar: the scroll message holds only the low 16 bits of the thumb's place,
// the bar's track position all of them.
TEST_F(EditCtrlScrollTest, TheThumbTakesTheTextPastSixteenBits) {
  struct Case {
    const char* what;
    int nBar;
    CString strText;
  };
  const Case cases[] = {
      {"columns of a long row", SB_HORZ, CString(L'x', 300000)},
      {"rows of a long text", SB_VERT, CString(L'\n', 300000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetText(c.strText);
    auto shown = [&] { return c.nBar == SB_HORZ ? m_pEdit->GetFirstVisibleColumn() : m_pEdit->GetFirstVisibleRow(); };
    for (const int nPos : {65535, 65536, 150000, 250000}) {
      SCOPED_TRACE(nPos);
      tsr::NativeScroll(m_pEdit->m_hWnd, c.nBar, SB_THUMBTRACK, nPos);
      EXPECT_EQ(shown(), nPos) << "while dragged";
      tsr::NativeScroll(m_pEdit->m_hWnd, c.nBar, SB_THUMBPOSITION, nPos + 7);
      tsr::NativeScroll(m_pEdit->m_hWnd, c.nBar, SB_ENDSCROLL, nPos + 7);
      EXPECT_EQ(shown(), nPos + 7) << "where dropped";
      EXPECT_EQ(m_pEdit->GetScrollPos(c.nBar), nPos + 7) << "the thumb stays where it was dropped";
    }
  }
}

TEST_F(EditCtrlScrollTest, TheHorizontalRangeReachesTheEndOfTheLongestRow) {
  // Columns count a tab up to the next multiple of four; the range never
  // shrinks below its old fixed 2048.
  struct Case {
    const char* what;
    CString strText;
    int nRange;
  };
  const Case cases[] = {
      {"short rows", L"ab\ncd", 2048},
      {"600 tabs and a word", CString(L'\t', 600) + L"END", 2404},
      {"a row of 5000 characters among short ones", L"a\n" + CString(L'x', 5000) + L"\nb", 5001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetText(c.strText);
    EXPECT_EQ(m_pEdit->m_nHorzScrollRange, c.nRange);
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    m_pEdit->GetScrollInfo(SB_HORZ, &si, SIF_ALL);
    EXPECT_EQ(si.nMax, c.nRange);

    // The end of every row can be brought into view with the caret on it.
    for (int nEnd = 0; nEnd <= c.strText.GetLength(); ++nEnd) {
      if (nEnd < c.strText.GetLength() && c.strText[nEnd] != L'\n') continue;
      m_pEdit->SetCaret(nEnd, TRUE, FALSE);
      const CPoint pt = m_pEdit->GetCaretPoint();
      EXPECT_GT(pt.x, TextRect().left) << "caret at " << nEnd;
      EXPECT_LT(pt.x, TextRect().right) << "caret at " << nEnd;
    }
  }

  // Edits keep the range: a longer row widens it, and it narrows again when
  // the longest row is cut or removed.
  SetText(L"a\n" + CString(L'x', 3000) + L"\nb");
  EXPECT_EQ(m_pEdit->m_nHorzScrollRange, 3001);
  m_pEdit->InsertText(CString(L'y', 1000), 2, FALSE);
  EXPECT_EQ(m_pEdit->m_nHorzScrollRange, 4001);
  m_pEdit->InsertText(L"\n", 2 + 3000, FALSE);
  EXPECT_EQ(m_pEdit->m_nHorzScrollRange, 3001);
  m_pEdit->DeleteText(0, m_pEdit->GetTextLength() - 1, FALSE);
  EXPECT_EQ(m_pEdit->m_nHorzScrollRange, 2048);

  // Delete and Backspace within the longest row narrow it one column each.
  SetText(CString(L'x', 2100) + L"\nb");
  m_pEdit->SetCaret(2100, TRUE, FALSE);
  m_pEdit->SendMessage(WM_KEYDOWN, VK_BACK);
  EXPECT_EQ(m_pEdit->m_nHorzScrollRange, 2100);
  m_pEdit->SetCaret(0, TRUE, FALSE);
  m_pEdit->SendMessage(WM_KEYDOWN, VK_DELETE);
  EXPECT_EQ(m_pEdit->m_nHorzScrollRange, 2099);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  m_pEdit->GetScrollInfo(SB_HORZ, &si, SIF_ALL);
  EXPECT_EQ(si.nMax, 2099);
}

TEST_F(EditCtrlScrollTest, WheelScrollsAtLeastOneRow) {
  SetText(Rows(40));
  struct Case {
    short nDelta;
    int nRow;
  };
  const Case cases[] = {{-120, 1}, {-240, 3}, {-40, 4}, {120, 3}, {240, 1}, {40, 0}};
  for (const Case& c : cases) {
    EXPECT_TRUE(m_pEdit->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.nDelta)), 0));
    EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), c.nRow) << "delta " << c.nDelta;
    EXPECT_EQ(m_pEdit->GetTopRowOffset(), m_pEdit->RowToOffset(c.nRow, FALSE));
  }
}

TEST_F(EditCtrlScrollTest, WheelOverATextThatFitsDoesNothing) {
  SetText(Rows(2));
  EXPECT_FALSE(m_pEdit->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0));
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), 0);
}

TEST_F(EditCtrlScrollTest, VerticalScrollHidesACaretThatLeavesTheView) {
  SetText(Rows(40));
  m_pEdit->SetFocus();
  m_pEdit->SetCaret(0, TRUE, FALSE);
  m_pEdit->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), kRows - 1);
  EXPECT_EQ(CWnd::GetCaretPos(), CPoint(-10, -10));
  EXPECT_EQ(m_pEdit->GetCurOffset(), 0);
  m_pEdit->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
  EXPECT_EQ(CWnd::GetCaretPos(), CPoint(TextRect().left + 1, TextRect().top));
}

TEST_F(EditCtrlScrollTest, LayoutScrollsBackWhenEveryRowFits) {
  SetText(Rows(20));
  m_pEdit->ScrollText(SB_VERT, SB_THUMBPOSITION, 10);
  ASSERT_EQ(m_pEdit->GetFirstVisibleRow(), 10);
  m_pEdit->MoveWindow(0, 0, 400, 40 * LineHeight(), TRUE);
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), 0);
  EXPECT_EQ(m_pEdit->GetTopRowOffset(), 0);
}

}  // namespace

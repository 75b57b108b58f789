#include <gtest/gtest.h>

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
      // The last row start is the text end: nothing lies below it to scroll to.
      {SB_BOTTOM, 0, FALSE, 0},
      {SB_THUMBPOSITION, 20, TRUE, 20},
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

TEST_F(EditCtrlScrollTest, ScrollingPastTheLastRowStopsAtTheTextEnd) {
  SetText(L"a\nb");  // range 2, maximum 2 + page
  EXPECT_TRUE(m_pEdit->ScrollText(SB_VERT, SB_THUMBPOSITION, 4));
  EXPECT_EQ(m_pEdit->GetTopRowOffset(), 3);
  EXPECT_FALSE(m_pEdit->ScrollText(SB_VERT, SB_LINEDOWN, 0));

  SetText(L"a\n");
  EXPECT_FALSE(m_pEdit->ScrollText(SB_VERT, SB_THUMBPOSITION, 2));
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), 0);
  EXPECT_EQ(m_pEdit->GetTopRowOffset(), 0) << "a refused scroll leaves the view where it was";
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

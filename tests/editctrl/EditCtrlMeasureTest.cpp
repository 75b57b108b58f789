/*
 * Tests how the edit control measures and draws runs of text. Tab stops count from a given origin,
 * and widths are not cut to 16 bits. The drawn width must match the measured width, line spacing
 * must fill the cell with background, and cached character widths must be dropped when the font
 * changes. Each test draws either through a CTsrEditTextDC on the control or into a memory DC with
 * the control's font selected.
 */
#include <gtest/gtest.h>

#include "editctrl/TsrEditCtrlDC.h"
#include "tests/support/EditCtrlFixture.h"

namespace {

using EditCtrlMeasureTest = EditCtrlTest;

TEST_F(EditCtrlMeasureTest, ALongRunIsMeasuredWithOneTabOriginAndFullWidth) {
  CTsrEditTextDC dc(m_pEdit.get());
  const int nTab = m_pEdit->GetTabWidth();
  ASSERT_GT(nTab, 0);

  // 3000 characters with a tab at 1030: the tab stop counts from the run's
  // start, not from a piece that starts at 1024.
  CString strText(L'W', 3000);
  strText.SetAt(1030, L'\t');
  const int w1 = m_pEdit->GetTextSize(dc.Get(), strText, 1030).cx;
  const int w2 = m_pEdit->GetTextSize(dc.Get(), strText.GetString() + 1031, 3000 - 1031).cx;
  // The tab after w1 pixels ends at the next multiple of the tab width. With a 32-pixel tab and w1
  // of 10000, 10000 / 32 = 312, so the stop is 313 * 32 = 10016. The whole run is that stop plus
  // the width after the tab.
  const int nStop = (w1 / nTab + 1) * nTab;
  const CSize size = m_pEdit->GetTextSize(dc.Get(), strText, strText.GetLength());
  EXPECT_EQ(size.cx, nStop + w2);
  EXPECT_GT(size.cx, 32767) << "the width must not be cut to 16 bits";
  EXPECT_GT(size.cy, 0);

  // What is drawn is as wide as what is measured.
  CRect rect(0, 0, 10, LineHeight());
  // The rectangle is only 10 pixels wide, yet the returned width is the full measured width.
  EXPECT_EQ(m_pEdit->DrawTabbedText(dc.Get(), strText, rect, 0), size.cx);
}

TEST_F(EditCtrlMeasureTest, ATabInARunThatStartsMidRowEndsAtTheOriginsStop) {
  CTsrEditTextDC dc(m_pEdit.get());
  m_pEdit->m_nTabWidth = 32;
  const int nOrigin = 100;
  const int wb = m_pEdit->GetTextSize(dc.Get(), L"b", 1).cx;
  ASSERT_LT(m_pEdit->GetTextSize(dc.Get(), L"a", 1).cx, 22);
  // Drawing starts 10 pixels right of the origin 100. 'a' is narrower than 22 pixels, so it ends
  // before 132, and the tab runs to 132, the origin's first stop. The width is therefore 22 plus
  // 'b', and the rectangle's right edge is moved to match.
  CRect rect(nOrigin + 10, 0, nOrigin + 10, LineHeight());
  const int nWidth = m_pEdit->DrawTabbedText(dc.Get(), L"a\tb", rect, nOrigin);
  EXPECT_EQ(nWidth, (nOrigin + 32) - (nOrigin + 10) + wb);
  EXPECT_EQ(rect.right, nOrigin + 10 + nWidth);
  // Measured alone the run's tab counts from the run's own start.
  const int wa = m_pEdit->GetTextSize(dc.Get(), L"a", 1).cx;
  // Measured alone, the tab stops 32 pixels from the run start, so "a\tb" measures 32 plus 'b'.
  EXPECT_EQ(m_pEdit->GetTextSize(dc.Get(), L"a\tb", 3).cx, 32 + wb);
  EXPECT_EQ(m_pEdit->GetTextSize(dc.Get(), L"\t", 1).cx, 32);
  (void)wa;
}

TEST_F(EditCtrlMeasureTest, LineSpacingFillsTheWholeCellAndLowersTheText) {
  m_pEdit->m_nLineSpacing = 3;
  CClientDC clientDC(m_pEdit.get());
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(&clientDC));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&clientDC, 200, 40));
  CBitmap* pOldBitmap = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, 200, 40, RGB(255, 255, 255));
  CFont* pOldFont = m_pEdit->SelectTextFont(&dc);
  dc.SetBkColor(RGB(255, 0, 0));
  dc.SetTextColor(RGB(0, 0, 0));

  const int nCell = 20;
  // The 20-pixel cell starts at y 5 on a white 200 by 40 bitmap, drawn with a red text background.
  // Drawing moves the rectangle's top down one pixel. The red fills rows 5 to 24 and stops at the
  // run's right edge and at row 25.
  CRect rect(10, 5, 10, 5 + nCell);
  const int nWidth = m_pEdit->DrawTabbedText(&dc, L"__", rect, 10);
  ASSERT_GT(nWidth, 2);
  EXPECT_EQ(rect.right, 10 + nWidth);
  EXPECT_EQ(rect.top, 5 + 1);
  // The background covers the cell's every pixel row, and nothing beside it.
  EXPECT_EQ(dc.GetPixel(10, 5), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(10, 5 + nCell - 1), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(10 + nWidth, 5), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(10, 5 + nCell), RGB(255, 255, 255));

  if (pOldFont != nullptr) dc.SelectObject(pOldFont);
  dc.SelectObject(pOldBitmap);
}

TEST_F(EditCtrlMeasureTest, CharacterWidthsAreForgottenWhenTheFontChanges) {
  SetText(L"abc");
  wchar_t ch = L'a';
  // A width cached for 'a' must be gone after UpdateFontMetrics.
  m_pEdit->m_mapCharWidth.SetAt(ch, 7);
  m_pEdit->UpdateFontMetrics(nullptr);
  EXPECT_EQ(m_pEdit->m_mapCharWidth.GetCount(), 0);
}

}  // namespace

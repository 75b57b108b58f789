// Markers on screen: the bookmark glyph in its row's margin cell in both
// styles, drawn over or under another kind of glyph by priority, repainted
// when toggled, and line-colour markers colouring their rows. Positions come
// from the control's metrics; pixels from what the window received.
#include <gtest/gtest.h>

#include "platform/kit/GlobalData.h"
#include "tests/editctrl/MarkerTestSupport.h"
#include "tests/platform/PixelSupport.h"
#include "tests/support/PaintProbe.h"

namespace {

using marker_test::CMarkerCtrl;
using tsr::test::Between;

constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

class MarkerPaintTest : public marker_test::MarkerTest {
protected:
  void SetUp() override {
    MarkerTest::SetUp();
    m_nSavedBits = TsrGetGlobalData().m_nBitsPerPixel;
  }
  void TearDown() override {
    TsrGetGlobalData().m_nBitsPerPixel = m_nSavedBits;
    MarkerTest::TearDown();
  }

  int Top(int nRow) const {
    return (m_pCtrl->RowToVisibleRow(nRow) - m_pCtrl->m_nFirstVisibleRow) * m_pCtrl->GetLineHeight();
  }
  int Middle(int nRow) const { return Top(nRow) + m_pCtrl->GetLineHeight() / 2; }
  int MarginCentre() const { return m_pCtrl->m_nMarkerMarginWidth / 2; }
  COLORREF Pixel(int x, int y) { return ClientPixel(m_pCtrl.get(), x, y); }
  void Paint() { PaintNow(m_pCtrl.get()); }

  int m_nSavedBits = 32;
};

TEST_F(MarkerPaintTest, TheCyanBoxFillsTheCellBetweenTheSpacingInsets) {
  SetRows(10);
  AddBookmark(2);
  struct Case {
    const char* what;
    BOOL bGradient;
    int nBits;
  };
  const Case cases[] = {{"switch off", FALSE, 32}, {"switch on at 8 bits per pixel", TRUE, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_pCtrl->m_bGradientMarkers = c.bGradient;
    TsrGetGlobalData().m_nBitsPerPixel = c.nBits;
    Paint();
    const COLORREF clrMargin = Pixel(MarginCentre(), Middle(5));
    ASSERT_NE(clrMargin, kCyan);
    EXPECT_EQ(Pixel(MarginCentre(), Middle(2)), kCyan);
    EXPECT_EQ(Pixel(MarginCentre(), Top(2) + 2), kCyan);
    // One pixel of the default spacing above and below is left to the margin.
    EXPECT_EQ(Pixel(MarginCentre(), Top(2)), clrMargin);
    EXPECT_EQ(Pixel(MarginCentre(), Top(3) - 1), clrMargin);
    // The pen draws the outline.
    EXPECT_NE(Pixel(MarginCentre(), Top(2) + 1), kCyan);
    EXPECT_EQ(Pixel(MarginCentre(), Middle(1)), clrMargin);
    EXPECT_EQ(Pixel(MarginCentre(), Middle(3)), clrMargin);
  }
}

TEST_F(MarkerPaintTest, TheGradientBoxHasCutCornersADarkRimAndALightFace) {
  SetRows(10);
  AddBookmark(2);
  m_pCtrl->m_bGradientMarkers = TRUE;
  TsrGetGlobalData().m_nBitsPerPixel = 32;
  Paint();
  const COLORREF clrMargin = Pixel(MarginCentre(), Middle(5));
  const int nRight = m_pCtrl->m_nMarkerMarginWidth - 1;  // the cell's last column
  const int nTop = Top(2) + 1;
  const int nBottom = Top(3) - 3;  // the rim's last row

  // Inside the cell: one pixel off the left and right edges, the corners cut.
  EXPECT_EQ(Pixel(0, Middle(2)), clrMargin);
  EXPECT_EQ(Pixel(nRight, Middle(2)), clrMargin);
  EXPECT_EQ(Pixel(1, nTop), clrMargin);
  EXPECT_EQ(Pixel(nRight - 1, nTop), clrMargin);
  EXPECT_EQ(Pixel(1, nBottom), clrMargin);
  EXPECT_EQ(Pixel(nRight - 1, nBottom), clrMargin);
  EXPECT_EQ(Pixel(MarginCentre(), nBottom + 1), clrMargin);

  const COLORREF clrRim1 = RGB(133, 168, 236);
  const COLORREF clrRim2 = RGB(53, 85, 144);
  for (const CPoint pt : {CPoint(1, Middle(2)), CPoint(nRight - 1, Middle(2)), CPoint(MarginCentre(), nTop),
                          CPoint(MarginCentre(), nBottom)}) {
    const COLORREF clr = Pixel(pt.x, pt.y);
    EXPECT_TRUE(Between(clr, clrRim1, clrRim2)) << pt.x << "," << pt.y << " " << std::hex << clr;
  }
  const COLORREF clrFace = Pixel(MarginCentre(), Middle(2));
  EXPECT_TRUE(Between(clrFace, RGB(255, 255, 255), RGB(157, 187, 243))) << std::hex << clrFace;
  // 45 degrees from the bottom-left: the top-right of the face is the darker.
  const COLORREF clrLowLeft = Pixel(2, nBottom - 1);
  const COLORREF clrHighRight = Pixel(nRight - 2, nTop + 1);
  EXPECT_GT(GetRValue(clrLowLeft), GetRValue(clrHighRight));
}

TEST_F(MarkerPaintTest, AHigherPriorityGlyphIsDrawnOverALowerOne) {
  SetRows(10);
  // Row 3: the bookmark above the red glyph; row 6: the red glyph above the bookmark.
  AddBookmark(3, 0, CMarkerCtrl::kRedGlyph, 0);
  AddBookmark(3, 0, TSR_MARKER_BOOKMARK, 1);
  AddBookmark(6, 0, CMarkerCtrl::kRedGlyph, 1);
  AddBookmark(6, 0, TSR_MARKER_BOOKMARK, 0);
  for (BOOL bGradient : {FALSE, TRUE}) {
    SCOPED_TRACE(bGradient ? "gradient" : "cyan");
    m_pCtrl->m_bGradientMarkers = bGradient;
    Paint();
    const COLORREF clrBox = Pixel(MarginCentre(), Middle(3));
    EXPECT_NE(clrBox, kRed);
    if (!bGradient) {
      EXPECT_EQ(clrBox, kCyan);
    }
    // The red glyph shows where the box leaves the cell.
    EXPECT_EQ(Pixel(MarginCentre(), Top(3)), kRed);
    EXPECT_EQ(Pixel(MarginCentre(), Middle(6)), kRed);
  }
}

TEST_F(MarkerPaintTest, TogglingRepaintsTheMarginCellAtOnce) {
  SetRows(10);
  Paint();
  const COLORREF clrMargin = Pixel(MarginCentre(), Middle(4));
  ASSERT_TRUE(m_pCtrl->ToggleMarker(4, TSR_MARKER_BOOKMARK, 0, TRUE, 0));
  EXPECT_EQ(Pixel(MarginCentre(), Middle(4)), kCyan);
  ASSERT_FALSE(m_pCtrl->ToggleMarker(4, TSR_MARKER_BOOKMARK, 0, TRUE, 0));
  EXPECT_EQ(Pixel(MarginCentre(), Middle(4)), clrMargin);
}

TEST_F(MarkerPaintTest, ALineColourMarkerColoursItsRowsAndTheirTails) {
  m_pCtrl->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L" a\n b\n c\n d\n e\n f\n g"));
  Paint();
  const COLORREF clrBack = m_pCtrl->GetEditBackColor();
  const COLORREF clrMarker = RGB(0, 0, 128);
  ASSERT_NE(clrBack, clrMarker);
  // Rows 1 and 2 over the whole width; row 4 behind its text only.
  ASSERT_NE(m_pCtrl->SetLineColorMarker(1, RGB(255, 255, 0), clrMarker, TRUE, 1, TSR_MARKER_LINE_COLOR, 0), nullptr);
  ASSERT_NE(m_pCtrl->SetLineColorMarker(4, RGB(255, 255, 0), clrMarker, FALSE, 0, TSR_MARKER_LINE_COLOR, 0), nullptr);

  const CRect rectText = m_pCtrl->GetTextRect();
  const int xLead = rectText.left + 1;  // inside the leading blank
  const int xTail = rectText.right - 3;
  struct Case {
    int nRow;
    COLORREF clrLead, clrTail;
  };
  const Case cases[] = {{0, clrBack, clrBack},
                        {1, clrMarker, clrMarker},
                        {2, clrMarker, clrMarker},
                        {3, clrBack, clrBack},
                        {4, clrMarker, clrBack}};
  for (const Case& c : cases) {
    EXPECT_EQ(Pixel(xLead, Middle(c.nRow)), c.clrLead) << "row " << c.nRow;
    EXPECT_EQ(Pixel(xTail, Middle(c.nRow)), c.clrTail) << "row " << c.nRow;
  }

  // Removed with a repaint of its rows.
  ASSERT_TRUE(m_pCtrl->DeleteMarkers(1, TSR_MARKER_LINE_COLOR, TRUE));
  EXPECT_EQ(Pixel(xTail, Middle(1)), clrBack);
  EXPECT_EQ(Pixel(xTail, Middle(2)), clrBack);
}

}  // namespace

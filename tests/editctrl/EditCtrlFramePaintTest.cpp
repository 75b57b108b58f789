// The paint frame: background and dark flag, the marker and line-number
// margins, the font and the margin width it decides, and the own border.
// Positions come from the control's metrics; pixels from what the window
// received.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "editctrl/TsrEditCtrlDC.h"
#include "platform/backend/headless/Headless.h"
#include "platform/kit/VisualManager.h"
#include "platform/ui/WindowSystem.h"
#include "tests/support/PaintProbe.h"

namespace {

// Adds a CPaintProbeCtrl of 400 by 300 as a second child of the fixture's parent and pumps
// messages, so that it has been created and laid out before any test paints it.
class FramePaintTest : public EditCtrlTest {
protected:
  void SetUp() override {
    EditCtrlTest::SetUp();
    m_pProbe = std::make_unique<CPaintProbeCtrl>();
    ASSERT_TRUE(m_pProbe->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_pParent.get(), 1002));
    tsr::headless::Pump();
  }
  void TearDown() override {
    // The probe goes first, the reverse of SetUp.
    m_pProbe.reset();
    EditCtrlTest::TearDown();
  }
  void SetProbeText(const wchar_t* pszText) { m_pProbe->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszText)); }
  // The records are cleared first, so each check counts only this paint. A null rectangle paints
  // the whole window.
  void Paint(const CRect* pRect = nullptr) {
    m_pProbe->ClearRecords();
    PaintNow(m_pProbe.get(), pRect);
  }
  // n lines of "row" and then "end": n + 1 rows, the last one being row n.
  static CString Rows(int nLineFeeds) {
    CString str;
    for (int i = 0; i < nLineFeeds; ++i) str += L"row\n";
    return str + L"end";
  }
  // The rightmost dotted column of the line-number margin.
  int SeparatorX() const { return m_pProbe->m_nMarkerMarginWidth + m_pProbe->m_nLineNumbersWidth - 2; }

  std::unique_ptr<CPaintProbeCtrl> m_pProbe;
};

// Moves past every marker of equal or higher priority, so the list stays highest first and equal
// priorities keep the order in which they were added.
CTsrLineColorMarker* AddMarker(CPaintProbeCtrl& ctrl, int nLine, UINT unPriority) {
  auto* pMarker = new CTsrLineColorMarker;
  pMarker->m_nLine = nLine;
  pMarker->m_unPriority = unPriority;
  // The list is kept by priority, highest first.
  POSITION pos = ctrl.m_lstMarkers.GetHeadPosition();
  while (pos != nullptr && static_cast<CTsrEditMarker*>(ctrl.m_lstMarkers.GetAt(pos))->m_unPriority >= unPriority)
    ctrl.m_lstMarkers.GetNext(pos);
  if (pos == nullptr) ctrl.m_lstMarkers.AddTail(pMarker);
  else ctrl.m_lstMarkers.InsertBefore(pos, pMarker);
  return pMarker;
}

TEST_F(FramePaintTest, AnEmptyTextPaintsBackgroundAndMarginsButNoText) {
  m_pProbe->SetLineNumbersMargin(TRUE, 40);
  m_pProbe->m_clrBack = RGB(250, 240, 230);
  AddMarker(*m_pProbe, 0, 1);
  Paint();
  // An empty text paints no text, but it still draws the marker and a number for row 0.
  EXPECT_EQ(m_pProbe->m_nTextPaints, 0);
  EXPECT_EQ(m_pProbe->m_markers.size(), 1u);
  ASSERT_EQ(m_pProbe->m_lineNumbers.size(), 1u);
  EXPECT_EQ(m_pProbe->m_lineNumbers[0].first, 0);
  const CRect rectText = m_pProbe->GetTextRect();
  EXPECT_EQ(ClientPixel(m_pProbe.get(), rectText.left + 5, 5), RGB(250, 240, 230));
  // (5, 5) lies in the marker margin, which is painted in the system 3D light colour.
  EXPECT_EQ(ClientPixel(m_pProbe.get(), 5, 5), ::GetSysColor(COLOR_3DLIGHT));

  SetProbeText(L"x");
  Paint();
  EXPECT_EQ(m_pProbe->m_nTextPaints, 1);
}

TEST_F(FramePaintTest, AClipRightOfTheMarginsPaintsNoMargin) {
  m_pProbe->SetLineNumbersMargin(TRUE, 40);
  SetProbeText(Rows(5));
  AddMarker(*m_pProbe, 1, 1);
  const CRect rectText = m_pProbe->GetTextRect();
  // The clip starts 10 pixels into the text area, right of both margins.
  const CRect rectRight(rectText.left + 10, 0, rectText.right, rectText.bottom);
  Paint(&rectRight);
  EXPECT_TRUE(m_pProbe->m_markers.empty());
  EXPECT_TRUE(m_pProbe->m_lineNumbers.empty());
  EXPECT_EQ(m_pProbe->m_nTextPaints, 1);

  // Reaching one pixel into the line-number margin paints it, not the marker margin.
  const CRect rectFromNumbers(rectText.left - 1, 0, rectText.right, rectText.bottom);
  Paint(&rectFromNumbers);
  EXPECT_TRUE(m_pProbe->m_markers.empty());
  // Rows(5) has 6 rows, and each of them gets a number.
  EXPECT_EQ(m_pProbe->m_lineNumbers.size(), 6u);
}

TEST_F(FramePaintTest, SeparatorDotsStayOnTheSameTextRowsWhenScrolledByAnOddLineHeight) {
  m_pProbe->SetLineNumbersMargin(TRUE, 40);
  // An odd line height: one row of scrolling moves the text by an odd number of pixels.
  if (m_pProbe->GetLineHeight() % 2 == 0) {
    m_pProbe->m_nLineSpacing += 1;
    m_pProbe->UpdateFontMetrics();
  }
  const int nLineHeight = m_pProbe->GetLineHeight();
  ASSERT_EQ(nLineHeight % 2, 1);
  SetProbeText(Rows(100));
  const COLORREF clrDot = m_pProbe->GetEditTextColor();
  const COLORREF clrBack = m_pProbe->GetEditBackColor();
  ASSERT_NE(clrDot, clrBack);

  for (int nScrolledRows : {0, 1, 2}) {
    m_pProbe->ScrollText(SB_VERT, SB_THUMBPOSITION, nScrolledRows);
    ASSERT_EQ(m_pProbe->GetFirstVisibleRow(), nScrolledRows);
    Paint();
    for (int y = 0; y < 3 * nLineHeight; ++y) {
      // The dots follow the document: a dot where the document y is even. One row of scrolling is
      // an odd number of pixels, so the pattern in client pixels flips.
      const int nDocY = y + nScrolledRows * nLineHeight;
      EXPECT_EQ(ClientPixel(m_pProbe.get(), SeparatorX(), y), nDocY % 2 == 0 ? clrDot : clrBack)
          << "scrolled " << nScrolledRows << " rows, client y " << y;
      // The margin's last column keeps the back colour.
      EXPECT_EQ(ClientPixel(m_pProbe.get(), SeparatorX() + 1, y), clrBack);
    }
  }
}

TEST_F(FramePaintTest, TheMarginIsAsWideAsTheWidestNumberOfTheLastRowsDigitCount) {
  struct Case {
    int nLineFeeds;
    int nMinWidth;
    const wchar_t* pszDigits;  // the strings of equal digits measured
  };
  // The digit count is that of the number of rows. 0 or 8 line feeds give 1 or 9 rows and one
  // digit; 9 give 10 rows and two; 99 and 998 give 100 and 999 rows and three.
  const Case cases[] = {
      {0, 40, L"0"}, {8, 40, L"0"}, {9, 40, L"00"}, {99, 40, L"000"}, {99, 10, L"000"}, {998, 10, L"000"},
  };
  for (const Case& c : cases) {
    SetProbeText(Rows(c.nLineFeeds));
    m_pProbe->SetLineNumbersMargin(TRUE, c.nMinWidth);
    int nWidest = 0;
    {
      // Scoped, so the DC is released before the width of the control is read.
      CTsrEditTextDC dc(m_pProbe.get());
      for (wchar_t ch = L'0'; ch <= L'9'; ++ch) {
        CString str(c.pszDigits);
        for (int i = 0; i < str.GetLength(); ++i) str.SetAt(i, ch);
        nWidest = std::max(nWidest, static_cast<int>(m_pProbe->GetTextSize(dc.Get(), str, str.GetLength()).cx));
      }
    }
    // The widest string of equal digits plus 3, but never less than the minimum. With a minimum of
    // 40, three digits still stay at 40 unless they are wider than 37.
    const int nExpected = std::max(c.nMinWidth, nWidest + 3);
    EXPECT_EQ(m_pProbe->m_nLineNumbersWidth, nExpected) << c.nLineFeeds << " line feeds, minimum " << c.nMinWidth;
    EXPECT_EQ(m_pProbe->GetTextRect().left, m_pProbe->m_nMarkerMarginWidth + nExpected);
  }
}

TEST_F(FramePaintTest, NumbersJumpOverACollapsedBlockAndSitOnConsecutiveRows) {
  m_pProbe->SetLineNumbersMargin(TRUE, 40);
  SetProbeText(Rows(20));
  m_pProbe->EnableOutlining(TRUE);
  // From the row numbered 5 into the row numbered 14.
  const int nStart = m_pProbe->RowToOffset(4, FALSE) + 1;
  const int nEnd = m_pProbe->RowToOffset(13, FALSE) + 1;
  ASSERT_NE(m_pProbe->AddOutlineBlock(nStart, nEnd, 0, TRUE, L"..."), nullptr);
  Paint();
  const auto& numbers = m_pProbe->m_lineNumbers;
  ASSERT_GE(numbers.size(), 7u);
  // Row indexes: after 4, the next one shown is 14.
  const int expectedRows[] = {0, 1, 2, 3, 4, 14, 15};
  for (size_t i = 0; i < std::size(expectedRows); ++i) {
    EXPECT_EQ(numbers[i].first, expectedRows[i]);
    // The numbers sit on consecutive rows of the window, whichever rows they name.
    EXPECT_EQ(numbers[i].second.top, static_cast<int>(i) * m_pProbe->GetLineHeight());
    EXPECT_EQ(numbers[i].second.left, m_pProbe->m_nMarkerMarginWidth);
    // Left of the separator.
    EXPECT_EQ(numbers[i].second.right, m_pProbe->m_nMarkerMarginWidth + m_pProbe->m_nLineNumbersWidth - 2);
  }
  // The last number shown is the text's last row.
  EXPECT_EQ(numbers.back().first, 20);
}

TEST_F(FramePaintTest, TheLowerPriorityMarkerIsDrawnFirst) {
  SetProbeText(Rows(10));
  const CTsrEditMarker* pHigh = AddMarker(*m_pProbe, 3, 5);
  const CTsrEditMarker* pLow = AddMarker(*m_pProbe, 3, 1);
  const CTsrEditMarker* pMiddle = AddMarker(*m_pProbe, 6, 3);
  // Far below the text's last row: not drawn.
  AddMarker(*m_pProbe, 40, 3);
  Paint();
  const int nLineHeight = m_pProbe->GetLineHeight();
  ASSERT_EQ(m_pProbe->m_markers.size(), 3u);
  // Drawn in the reverse of the list order: the lowest priority first, so the highest is drawn
  // last, on top.
  EXPECT_EQ(m_pProbe->m_markers[0].first, pLow);
  EXPECT_EQ(m_pProbe->m_markers[1].first, pMiddle);
  EXPECT_EQ(m_pProbe->m_markers[2].first, pHigh);
  // The marker margin is 20 pixels wide here, and each marker fills its row's height.
  EXPECT_EQ(m_pProbe->m_markers[0].second, CRect(0, 3 * nLineHeight, 20, 4 * nLineHeight));
  EXPECT_EQ(m_pProbe->m_markers[1].second, CRect(0, 6 * nLineHeight, 20, 7 * nLineHeight));

  // Scrolled, the rectangles follow the rows.
  m_pProbe->ScrollText(SB_VERT, SB_THUMBPOSITION, 2);
  Paint();
  ASSERT_EQ(m_pProbe->m_markers.size(), 3u);
  // After scrolling two rows, row 3 is at window row 1.
  EXPECT_EQ(m_pProbe->m_markers[0].second.top, nLineHeight);
}

TEST_F(FramePaintTest, AFontWithWiderDigitsWidensTheMarginAndPlacesTheCaretAgain) {
  m_pProbe->SetLineNumbersMargin(TRUE, 10);
  SetProbeText(Rows(99));
  m_pProbe->SetCaret(2, FALSE);
  const int nOldWidth = m_pProbe->m_nLineNumbersWidth;
  const int nOldLeft = m_pProbe->GetTextRect().left;

  CFont fontSmall;
  CFont fontLarge;
  // CreatePointFont takes tenths of a point: 8 and 24 points.
  ASSERT_TRUE(fontSmall.CreatePointFont(80, L"DejaVu Sans Mono"));
  ASSERT_TRUE(fontLarge.CreatePointFont(240, L"DejaVu Sans Mono"));
  m_pProbe->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(fontSmall.GetSafeHandle()), FALSE);
  tsr::headless::Pump();
  const int nSmallWidth = m_pProbe->m_nLineNumbersWidth;

  m_pProbe->ClearRecords();
  m_pProbe->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(fontLarge.GetSafeHandle()), FALSE);
  // Digits at 24 points are wider, so the margin grows, and the text area moves right with it.
  EXPECT_GT(m_pProbe->m_nLineNumbersWidth, nSmallWidth);
  EXPECT_EQ(m_pProbe->GetTextRect().left, m_pProbe->m_nMarkerMarginWidth + m_pProbe->m_nLineNumbersWidth);
  CPoint ptCaret;
  m_pProbe->OffsetToPoint(2, ptCaret);
  // The caret is placed again from the new metrics, not left where the old font put it.
  EXPECT_EQ(m_pProbe->GetCaretPoint(), ptCaret);
  EXPECT_GT(m_pProbe->GetCaretPoint().x, m_pProbe->GetTextRect().left);
  // The window was repainted at once, though no redraw was asked for.
  EXPECT_EQ(m_pProbe->m_nTextPaints, 1);
  EXPECT_EQ(reinterpret_cast<HFONT>(m_pProbe->SendMessage(WM_GETFONT)), fontLarge.GetSafeHandle());

  // The same digits again, without a redraw request: nothing is repainted.
  m_pProbe->ClearRecords();
  m_pProbe->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(fontLarge.GetSafeHandle()), FALSE);
  tsr::headless::Pump();
  EXPECT_EQ(m_pProbe->m_nTextPaints, 0);
  // With one, it is.
  m_pProbe->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(fontLarge.GetSafeHandle()), TRUE);
  EXPECT_EQ(m_pProbe->m_nTextPaints, 1);
  (void)nOldWidth;
  (void)nOldLeft;
  // Back to the default font before fontSmall and fontLarge are destroyed at the end of the test.
  m_pProbe->SendMessage(WM_SETFONT, 0, FALSE);
}

TEST_F(FramePaintTest, ABorderStyleSetLaterBecomesTheControlsOwnOnePixelFrame) {
  CRect rectClientBefore;
  m_pProbe->GetClientRect(&rectClientBefore);
  m_pProbe->ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
  // The control takes the WS_BORDER bit out of its style and draws the frame itself.
  EXPECT_EQ(m_pProbe->GetStyle() & WS_BORDER, 0u);
  EXPECT_TRUE(m_pProbe->m_bOwnBorder);
  CRect rectClient;
  m_pProbe->GetClientRect(&rectClient);
  // One pixel of frame on each side takes 2 off each dimension.
  EXPECT_EQ(rectClient.Width(), rectClientBefore.Width() - 2);
  EXPECT_EQ(rectClient.Height(), rectClientBefore.Height() - 2);
  tsr::headless::Pump();
  CRect rectWindow;
  m_pProbe->GetWindowRect(&rectWindow);
  const COLORREF clrBorder = CTsrVisualManager::GetInstance()->GetControlBorderColor();
  // Client (-1, -1) is the top-left pixel of the frame.
  EXPECT_EQ(ClientPixel(m_pProbe.get(), -1, -1), clrBorder);
  const CRect rectInWindow = tsr::ClientRectInWindow(m_pProbe->GetSafeHwnd());
  EXPECT_EQ(rectInWindow.TopLeft(), CPoint(1, 1));

  // The bit never stays in the style, so a later change without it leaves
  // the border as it is.
  m_pProbe->ModifyStyle(0, WS_TABSTOP, SWP_FRAMECHANGED);
  EXPECT_TRUE(m_pProbe->m_bOwnBorder);
  m_pProbe->GetClientRect(&rectClient);
  EXPECT_EQ(rectClient.Width(), rectClientBefore.Width() - 2);
  tsr::headless::Pump();
  EXPECT_EQ(ClientPixel(m_pProbe.get(), -1, -1), clrBorder);
}

TEST_F(FramePaintTest, AControlCreatedWithABorderDrawsItsOwnFrameAsCreatedAndAfterAResize) {
  const COLORREF clrBorder = CTsrVisualManager::GetInstance()->GetControlBorderColor();
  CPaintProbeCtrl ctrl;
  ASSERT_TRUE(ctrl.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 300, 200), m_pParent.get(), 1003));
  struct Case {
    const char* pszName;
    std::function<void()> act;
    CSize size;  // of the window
  };
  const Case cases[] = {
      {"as created", [] {}, CSize(300, 200)},
      {"after a resize", [&] { ctrl.MoveWindow(0, 0, 250, 150, TRUE); }, CSize(250, 150)},
      {"after another style change", [&] { ctrl.ModifyStyle(0, WS_TABSTOP, SWP_FRAMECHANGED); }, CSize(250, 150)},
  };
  for (const Case& c : cases) {
    c.act();
    tsr::headless::Pump();
    EXPECT_EQ(ctrl.GetStyle() & WS_BORDER, 0u) << c.pszName;
    // One pixel of frame on each side, drawn in the border colour: at the
    // top left corner and at the bottom right one.
    const CRect rectInWindow = tsr::ClientRectInWindow(ctrl.GetSafeHwnd());
    EXPECT_EQ(rectInWindow.TopLeft(), CPoint(1, 1)) << c.pszName;
    CRect rectClient;
    ctrl.GetClientRect(&rectClient);
    const int nVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
    const int nHScroll = ::GetSystemMetrics(SM_CYHSCROLL);
    // The client area also loses the width of the vertical scroll bar and the height of the
    // horizontal one.
    EXPECT_EQ(rectClient.Width(), c.size.cx - 2 - nVScroll) << c.pszName;
    EXPECT_EQ(rectClient.Height(), c.size.cy - 2 - nHScroll) << c.pszName;
    EXPECT_EQ(ClientPixel(&ctrl, -1, -1), clrBorder) << c.pszName;
    // The pixel past both scroll bars is the bottom-right corner of the frame.
    EXPECT_EQ(ClientPixel(&ctrl, rectClient.right + nVScroll, rectClient.bottom + nHScroll), clrBorder) << c.pszName;
  }
  ctrl.DestroyWindow();
}

TEST_F(FramePaintTest, TheBackgroundIsDarkBelowLightnessSevenTenths) {
  struct Case {
    COLORREF clrBack;
    BOOL bDark;
  };
  // Lightness is (max + min) / 2 of the channels: 178 / 255 is 0.698 and 179 / 255 is 0.702, and a
  // full red is (255 + 0) / 2 / 255 = 0.5. -1 means no colour is set; the system window colour is
  // shown, and it does not count as dark.
  const Case cases[] = {
      {RGB(178, 178, 178), TRUE},   // lightness 0.698
      {RGB(179, 179, 179), FALSE},  // 0.702
      {RGB(0, 0, 128), TRUE},
      {RGB(255, 255, 255), FALSE},
      {RGB(255, 0, 0), TRUE},  // a full red is 0.5 light
      {static_cast<COLORREF>(-1), FALSE},
  };
  for (const Case& c : cases) {
    m_pProbe->m_clrBack = c.clrBack;
    Paint();
    EXPECT_EQ(m_pProbe->m_bDarkBackground, c.bDark) << std::hex << c.clrBack;
    const COLORREF clrShown = c.clrBack == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_WINDOW) : c.clrBack;
    EXPECT_EQ(m_pProbe->GetEditBackColor(), clrShown);
    EXPECT_EQ(ClientPixel(m_pProbe.get(), m_pProbe->GetTextRect().left + 3, 3), clrShown);
  }
}

TEST_F(FramePaintTest, UnsetColoursComeFromTheVisualManager) {
  CTsrVisualManager* pManager = CTsrVisualManager::GetInstance();
  EXPECT_EQ(m_pProbe->GetEditTextColor(), pManager->GetEditTextColor(m_pProbe.get()));
  // A colour set on the control overrides the one from the manager.
  m_pProbe->m_clrText = RGB(1, 2, 3);
  EXPECT_EQ(m_pProbe->GetEditTextColor(), RGB(1, 2, 3));
  // -1 from the manager leaves these colours to the control.
  EXPECT_EQ(pManager->GetEditMarkerMarginColor(m_pProbe.get()), static_cast<COLORREF>(-1));
  EXPECT_EQ(pManager->GetEditLineNumberMarginColor(m_pProbe.get()), static_cast<COLORREF>(-1));
  EXPECT_EQ(pManager->GetEditLineNumberTextColor(m_pProbe.get()), static_cast<COLORREF>(-1));
  EXPECT_EQ(pManager->GetEditOutlineColor(m_pProbe.get()), RGB(128, 128, 128));
}

TEST_F(FramePaintTest, DocumentCoordinatesMoveByTheScroll) {
  SetProbeText(Rows(100));
  m_pProbe->ScrollText(SB_VERT, SB_THUMBPOSITION, 3);
  m_pProbe->m_nFirstVisibleColumn = 2;
  CRect rect(100, 100, 110, 120);
  m_pProbe->RectDocToClient(rect);
  // One column is GetMaxCharWidth pixels and one row is GetLineHeight pixels, so 2 columns and 3
  // rows of scroll move the rectangle left by dx and up by dy.
  const int dx = 2 * m_pProbe->GetMaxCharWidth();
  const int dy = 3 * m_pProbe->GetLineHeight();
  EXPECT_EQ(rect, CRect(100 - dx, 100 - dy, 110 - dx, 120 - dy));
  // Reset, since it was set directly and not through scrolling.
  m_pProbe->m_nFirstVisibleColumn = 0;
}

}  // namespace

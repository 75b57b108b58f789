// Painting frame, margins, fonts and the redraw helpers.
#include <algorithm>
#include <memory>

#include "editctrl/TsrEditCtrl.h"
#include "platform/kit/DrawManager.h"
#include "platform/kit/TsrMemDC.h"
#include "platform/kit/VisualManager.h"

namespace {

// The document rows that the text rectangle shows, from the offsets under
// its corners; a corner outside the text stands for the text's first or
// last offset, so a short text's margins still reach its last row.
// Answers the offset under the top corner.
int ShownDocumentRows(CTsrEditCtrl& ctrl, int nLeftProbe, int& nFirstRow, int& nLastRow) {
  const CRect rectText = ctrl.GetTextRect();
  const int nLength = ctrl.GetTextLength();
  CPoint ptFirst(rectText.left + nLeftProbe, rectText.top);
  CPoint ptLast(rectText.right - 1, rectText.bottom - 1);
  int nFirst = ctrl.HitTest(ptFirst, FALSE, TRUE);
  int nLast = ctrl.HitTest(ptLast, FALSE, TRUE);
  if (nFirst == -1) nFirst = 0;
  if (nLast == -1) nLast = nLength - 1;
  nLast = std::min(nLast, nLength);
  nFirstRow = ctrl.OffsetToRow(nFirst, FALSE, FALSE);
  nLastRow = ctrl.OffsetToRow(std::max(nLast, 0), FALSE, FALSE);
  return nFirst;
}

}  // namespace

void CTsrEditCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect rectClip;
  dc.GetClipBox(&rectClip);
  // One buffer of the client area, copied to the window over the clip box
  // when it goes: a paint never shows half-drawn.
  CTsrMemDC memDC(dc, this);
  OnDraw(&memDC.GetDC(), &rectClip);
}

BOOL CTsrEditCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CTsrEditCtrl::OnPrintClient(WPARAM wParam, LPARAM lParam) {
  if ((lParam & PRF_CLIENT) != 0) {
    if (CDC* pDC = TsrDCFromHandle(reinterpret_cast<HDC>(wParam))) OnDraw(pDC, nullptr);
  }
  return 0;
}

void CTsrEditCtrl::OnDraw(CDC* pDC, const CRect* pClip) {
  CRect rectClient;
  GetClientRect(&rectClient);
  const CRect rectClip = pClip != nullptr ? *pClip : rectClient;

  OnFillBackground(pDC);
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF clrOldText = pDC->SetTextColor(GetEditTextColor());
  CFont* pOldFont = SelectTextFont(pDC);
  CalcTabWidth(pDC);

  // Each margin's rectangle begins at the top of the document, so that its
  // row 0 is the text's row 0 however far the view is scrolled.
  const int nTop = rectClient.top - m_nFirstVisibleRow * m_nLineHeight;
  int nLeft = 0;
  if (m_nMarkerMarginWidth > 0) {
    const CRect rect(nLeft, nTop, nLeft + m_nMarkerMarginWidth, rectClient.bottom);
    if (rectClip.left < rect.right) OnDrawMarkerBar(pDC, rect);
    nLeft = rect.right;
  }
  if (m_bLineNumbersShown) {
    const CRect rect(nLeft, nTop, nLeft + m_nLineNumbersWidth, rectClient.bottom);
    if (m_nLineNumbersWidth > 0 && rectClip.left < rect.right) OnDrawLineNumbersBar(pDC, rect);
    nLeft = rect.right;
  }
  if (m_bOutlineMarginShown) {
    const CRect rect(nLeft, nTop, nLeft + m_nOutlineMarginWidth, rectClient.bottom);
    if (m_nOutlineMarginWidth > 0 && rectClip.left < rect.right) OnDrawOutlineBar(pDC, rect);
  }

  if (!m_strText.IsEmpty()) {
    CRect rectText;
    if (rectText.IntersectRect(&rectClip, &m_rectText)) {
      CRgn rgn;
      rgn.CreateRectRgnIndirect(&rectText);
      pDC->SelectClipRgn(&rgn);
      OnDrawText(pDC);
      pDC->SelectClipRgn(nullptr);
    }
  }

  if (pOldFont != nullptr) pDC->SelectObject(pOldFont);
  pDC->SetTextColor(clrOldText);
  pDC->SetBkMode(nOldMode);
}

void CTsrEditCtrl::OnFillBackground(CDC* pDC) {
  CRect rectClient;
  GetClientRect(&rectClient);
  if (m_clrBack != static_cast<COLORREF>(-1)) pDC->FillSolidRect(&rectClient, m_clrBack);
  else pDC->FillRect(&rectClient, &CTsrVisualManager::GetInstance()->GetEditBackBrush(this));
  double dHue = 0;
  double dLightness = 0;
  double dSaturation = 0;
  CTsrDrawManager::RgbToHls(GetEditBackColor(), &dHue, &dLightness, &dSaturation);
  m_bDarkBackground = dLightness < 0.7;
}

void CTsrEditCtrl::FillRectWithBackColor(CDC* pDC, CRect rect) { pDC->FillSolidRect(&rect, GetEditBackColor()); }

// ---- margins -------------------------------------------------------------------------------

void CTsrEditCtrl::OnDrawMarkerBar(CDC* pDC, CRect rect) {
  CRect rectClient;
  GetClientRect(&rectClient);
  CRect rectBand(rect.left, rectClient.top, rect.right, rectClient.bottom);
  COLORREF clrMargin = CTsrVisualManager::GetInstance()->GetEditMarkerMarginColor(this);
  if (clrMargin == static_cast<COLORREF>(-1)) clrMargin = m_clrBackMarkerBar;
  pDC->FillSolidRect(&rectBand, clrMargin);
  if (m_lstMarkers.IsEmpty()) return;

  int nFirstRow = 0;
  int nLastRow = 0;
  ShownDocumentRows(*this, 0, nFirstRow, nLastRow);

  // The list runs from the highest priority down: walked from its tail, the
  // groups of equal priority come lowest first, and each is drawn before a
  // higher one covers it, its members in list order.
  auto drawGroup = [&](POSITION posFirst, POSITION posEnd) {
    for (POSITION pos = posFirst; pos != posEnd;) {
      const auto* pMarker = static_cast<const CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
      if (pMarker->m_nLine < nFirstRow || pMarker->m_nLine > nLastRow + 1) continue;
      const int nTop = (RowToVisibleRow(pMarker->m_nLine) - m_nFirstVisibleRow) * m_nLineHeight;
      OnDrawMarker(pDC, CRect(rect.left, nTop, rect.right, nTop + m_nLineHeight), pMarker);
    }
  };
  POSITION posGroupEnd = nullptr;
  POSITION posGroupFirst = m_lstMarkers.GetTailPosition();
  UINT unGroup = static_cast<const CTsrEditMarker*>(m_lstMarkers.GetAt(posGroupFirst))->m_unPriority;
  for (POSITION pos = posGroupFirst; pos != nullptr;) {
    const POSITION posThis = pos;
    const auto* pMarker = static_cast<const CTsrEditMarker*>(m_lstMarkers.GetPrev(pos));
    if (pMarker->m_unPriority > unGroup) {
      drawGroup(posGroupFirst, posGroupEnd);
      posGroupEnd = posGroupFirst;
      unGroup = pMarker->m_unPriority;
    }
    // The group reaches from this marker to the one before posGroupEnd.
    posGroupFirst = posThis;
  }
  drawGroup(posGroupFirst, posGroupEnd);
}
void CTsrEditCtrl::OnDrawLineNumbersBar(CDC* pDC, CRect rect) {
  CTsrVisualManager* pManager = CTsrVisualManager::GetInstance();
  COLORREF clrBack = pManager->GetEditLineNumberMarginColor(this);
  if (clrBack == static_cast<COLORREF>(-1)) clrBack = m_clrBackLineNumbers;
  if (clrBack == static_cast<COLORREF>(-1)) clrBack = GetEditBackColor();
  COLORREF clrText = pManager->GetEditLineNumberTextColor(this);
  if (clrText == static_cast<COLORREF>(-1)) clrText = m_clrTextLineNumbers;
  pDC->FillSolidRect(&rect, clrBack);

  // The separator: dots every other pixel row in the frame's text colour,
  // on the rows at an even distance from document row 0, so that they move
  // with the text. The pattern is laid from the device's origin; its phase
  // puts a dot on the rectangle's top row.
  rect.right -= 1;
  CPoint ptTop(rect.left, rect.top);
  pDC->LPtoDP(&ptTop);
  const bool bDotOnEvenRows = (ptTop.y & 1) == 0;
  WORD patternBits[8];
  for (int i = 0; i < 8; ++i) patternBits[i] = ((i & 1) == 0) == bDotOnEvenRows ? 0x0000 : 0xFFFF;
  CBitmap bmpPattern;
  CBrush brPattern;
  if (bmpPattern.CreateBitmap(8, 8, 1, 1, patternBits) && brPattern.CreatePatternBrush(&bmpPattern)) {
    CBrush* pOldBrush = pDC->SelectObject(&brPattern);
    pDC->PatBlt(rect.right - 1, rect.top, 1, rect.Height(), PATCOPY);
    pDC->SelectObject(pOldBrush);
  }
  rect.right -= 1;

  int nFirstRow = 0;
  int nLastRow = 0;
  const int nFirstOffset = ShownDocumentRows(*this, 1, nFirstRow, nLastRow);
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF clrOldText = pDC->SetTextColor(clrText);
  int nRow = nFirstRow;
  int nOffset = GetRowStart(nFirstOffset);
  int nVisibleRow = OffsetToRow(nOffset, FALSE, TRUE);
  while (nRow <= nLastRow && nOffset >= 0) {
    const int nTop = (nVisibleRow - m_nFirstVisibleRow) * m_nLineHeight;
    OnDrawLineNumber(pDC, CRect(rect.left, nTop, rect.right, nTop + m_nLineHeight), nRow);
    NextVisibleLine(nRow, nVisibleRow, nOffset);
  }
  pDC->SetTextColor(clrOldText);
  pDC->SetBkMode(nOldMode);
}

void CTsrEditCtrl::OnDrawLineNumber(CDC* pDC, CRect rect, int nRow) {
  CString strNumber;
  strNumber.Format(L"%d", nRow + 1);
  const CSize size = GetTextSize(pDC, strNumber, strNumber.GetLength());
  // Half the spacing off each end, rounded up: the number sits as low as the
  // row's text, or a pixel lower.
  const int nInset = m_nLineSpacing / 2 + m_nLineSpacing % 2;
  rect.DeflateRect(0, nInset);
  // A number that does not fit is left out rather than cut.
  if (size.cx > rect.Width()) return;
  pDC->DrawText(strNumber, &rect, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
}

// ---- own border ------------------------------------------------------------------------------

void CTsrEditCtrl::OnDrawBorder(CDC* pDC, CRect rectWindow) {
  CTsrVisualManager::GetInstance()->OnDrawControlBorder(pDC, rectWindow, this, FALSE);
}

void CTsrEditCtrl::OnNcPaint() {
  CWnd::OnNcPaint();
  if (!m_bOwnBorder) return;
  CWindowDC dc(this);
  CRect rectWindow;
  GetWindowRect(&rectWindow);
  rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
  OnDrawBorder(&dc, rectWindow);
}

void CTsrEditCtrl::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
  CWnd::OnNcCalcSize(bCalcValidRects, lpncsp);
  if (m_bOwnBorder && lpncsp != nullptr) {
    RECT& rect = lpncsp->rgrc[0];
    ++rect.left;
    ++rect.top;
    --rect.right;
    --rect.bottom;
  }
}

void CTsrEditCtrl::OnStyleChanging(int nStyleType, LPSTYLESTRUCT lpStyleStruct) {
  CWnd::OnStyleChanging(nStyleType, lpStyleStruct);
  // The bit never stays in the style, so a change without it says nothing
  // of the border: only one that sets it turns the control's own border on.
  if (nStyleType == GWL_STYLE && lpStyleStruct != nullptr && (lpStyleStruct->styleNew & WS_BORDER) != 0) {
    m_bOwnBorder = TRUE;
    lpStyleStruct->styleNew &= ~static_cast<DWORD>(WS_BORDER);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
  }
}

// ---- colours and fonts -------------------------------------------------------------------

void CTsrEditCtrl::ResetSideBarColors() {
  m_clrBackLineNumbers = static_cast<COLORREF>(-1);
  m_clrTextLineNumbers = RGB(0, 130, 132);
  m_clrBackMarkerBar = ::GetSysColor(COLOR_3DLIGHT);
}

// The visual manager's answers take a window it may look at, not change.
COLORREF CTsrEditCtrl::GetEditTextColor() const {
  if (m_clrText != static_cast<COLORREF>(-1)) return m_clrText;
  return CTsrVisualManager::GetInstance()->GetEditTextColor(const_cast<CTsrEditCtrl*>(this));
}

COLORREF CTsrEditCtrl::GetEditBackColor() const {
  if (m_clrBack != static_cast<COLORREF>(-1)) return m_clrBack;
  LOGBRUSH lb{};
  CTsrVisualManager::GetInstance()->GetEditBackBrush(const_cast<CTsrEditCtrl*>(this)).GetLogBrush(&lb);
  return lb.lbColor;
}

CFont* CTsrEditCtrl::SelectTextFont(CDC* pDC, BOOL bHyperlink) {
  if (pDC->IsPrinting()) return m_pPrinterFont != nullptr ? pDC->SelectObject(m_pPrinterFont) : nullptr;
  if (bHyperlink && m_fontHyperlink.GetSafeHandle() != nullptr) return pDC->SelectObject(&m_fontHyperlink);
  HGDIOBJ hFont = m_hFont != nullptr ? static_cast<HGDIOBJ>(m_hFont) : ::GetStockObject(DEFAULT_GUI_FONT);
  return CFont::FromHandle(static_cast<HFONT>(pDC->SelectObject(hFont)));
}

void CTsrEditCtrl::CalcTabWidth(CDC* pDC) {
  const CString strBlanks(L' ', m_nTabSize);
  const CString strSlashes(L'/', m_nTabSize);
  const int nTabWidth = std::max(pDC->GetTextExtent(strBlanks).cx, pDC->GetTextExtent(strSlashes).cx);
  if (nTabWidth != m_nTabWidth) m_rowPrefixWidths.Clear();
  m_nTabWidth = nTabWidth;
}

void CTsrEditCtrl::CreateHyperlinkFont() {
  DeleteHyperlinkFont();
  if (m_hFont == nullptr) return;
  LOGFONT lf{};
  if (CFont* pFont = CFont::FromHandle(m_hFont); pFont != nullptr && pFont->GetLogFont(&lf)) {
    lf.lfUnderline = TRUE;
    m_fontHyperlink.CreateFontIndirect(&lf);
  }
}

void CTsrEditCtrl::DeleteHyperlinkFont() {
  if (m_fontHyperlink.GetSafeHandle() != nullptr) m_fontHyperlink.DeleteObject();
}

LRESULT CTsrEditCtrl::OnSetFont(WPARAM wParam, LPARAM lParam) {
  m_hFont = reinterpret_cast<HFONT>(wParam);
  CreateHyperlinkFont();
  UpdateFontMetrics(nullptr);
  if (UpdateLineNumbersWidth(nullptr)) {
    RecalcLayout();
    SetCaret(m_nCaretOffset, TRUE, FALSE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  } else if (LOWORD(lParam) != 0) {
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  return 0;
}

LRESULT CTsrEditCtrl::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_hFont); }

BOOL CTsrEditCtrl::UpdateLineNumbersWidth(CDC* pDC) {
  if (!m_bLineNumbersShown) return FALSE;
  std::unique_ptr<CClientDC> pClientDC;
  if (pDC == nullptr) {
    pClientDC = std::make_unique<CClientDC>(this);
    pDC = pClientDC.get();
  }
  CFont* pOldFont = SelectTextFont(pDC);
  int nDigits = 1;
  for (int n = (m_nRowCount + 1) / 10; n > 0; n /= 10) ++nDigits;
  int nWidest = 0;
  for (wchar_t ch = L'0'; ch <= L'9'; ++ch) {
    const CString strDigits(ch, nDigits);
    nWidest = std::max(nWidest, static_cast<int>(GetTextSize(pDC, strDigits, strDigits.GetLength()).cx));
  }
  if (pOldFont != nullptr) pDC->SelectObject(pOldFont);
  const int nWidth = std::max(m_nMinLineNumbersWidth, nWidest + 3);
  const BOOL bChanged = nWidth != m_nLineNumbersWidth;
  m_nLineNumbersWidth = nWidth;
  return bChanged;
}

void CTsrEditCtrl::SetLineNumbersMargin(BOOL bShow, int nMinWidth) {
  const BOOL bFlagChanged = bShow != m_bLineNumbersShown;
  m_bLineNumbersShown = bShow;
  m_nMinLineNumbersWidth = nMinWidth;
  if (UpdateLineNumbersWidth(nullptr) || bFlagChanged) {
    RecalcLayout();
    SetCaret(m_nCaretOffset, TRUE, FALSE);
    if (m_hWnd != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
}

// ---- redraw helpers and coordinates ------------------------------------------------------------------------

void CTsrEditCtrl::RedrawLines(int nFirstRow, int nLastRow) {
  if (m_hWnd == nullptr) return;
  CRect rect;
  GetClientRect(&rect);
  if (nLastRow != -1) {
    const int nTop = (RowToVisibleRow(nFirstRow) - m_nFirstVisibleRow) * m_nLineHeight;
    const int nBottom = nLastRow == 0 ? nTop + m_nLineHeight : nTop + (nLastRow - nFirstRow + 1) * m_nLineHeight;
    rect.top = nTop;
    rect.bottom = std::min(nBottom, static_cast<int>(rect.bottom));
  }
  RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CTsrEditCtrl::RedrawText(int nStartOffset, int nEndOffset) {
  if (m_hWnd == nullptr) return;
  const int nLo = std::min(nStartOffset, nEndOffset);
  const int nHi = std::max(nStartOffset, nEndOffset);
  CPoint ptTop;
  CPoint ptBottom;
  OffsetToPoint(nLo, ptTop);
  OffsetToPoint(nHi, ptBottom);
  CRect rectClient;
  GetClientRect(&rectClient);
  CRect rect(0, ptTop.y, m_rectText.right, ptBottom.y + m_nLineHeight);
  // Up to the text's end, everything below moves too (rows a fold took away
  // leave their old pixels otherwise).
  if (nHi >= m_strText.GetLength() - 1) {
    rect.right = rectClient.right;
    rect.bottom = rectClient.bottom;
  }
  RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CTsrEditCtrl::RedrawRow(int nOffset) {
  if (m_hWnd == nullptr || nOffset < 0) return;
  CPoint point;
  if (!OffsetToPoint(nOffset, point)) return;
  CRect rect(m_rectText.left, point.y, m_rectText.right, point.y + m_nLineHeight);
  rect.InflateRect(1, 1);
  RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CTsrEditCtrl::RedrawRowsFrom(int nOffset) {
  if (m_hWnd == nullptr || nOffset < 0) return;
  CPoint point;
  if (!OffsetToPoint(nOffset, point)) return;
  CRect rect(0, point.y, m_rectText.right, m_rectText.bottom);
  RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CTsrEditCtrl::PointDocToClient(CPoint& point) const {
  point.x -= m_nFirstVisibleColumn * m_nMaxCharWidth;
  point.y -= m_nFirstVisibleRow * m_nLineHeight;
}

void CTsrEditCtrl::RectDocToClient(CRect& rect) const {
  CPoint ptTopLeft = rect.TopLeft();
  CPoint ptBottomRight = rect.BottomRight();
  PointDocToClient(ptTopLeft);
  PointDocToClient(ptBottomRight);
  rect = CRect(ptTopLeft, ptBottomRight);
}

BOOL CTsrEditCtrl::IsPopupMenuActive() const { return FALSE; }

// Painting frame, margins, fonts and the redraw helpers.
#include <algorithm>
#include <memory>

#include "editctrl/TsrEditCtrl.h"

void CTsrEditCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect rectClip;
  dc.GetClipBox(&rectClip);
  OnDraw(&dc, &rectClip);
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

  const int nScroll = m_nFirstVisibleRow * m_nLineHeight;
  int nLeft = 0;
  if (m_nMarkerMarginWidth > 0) {
    CRect rect(nLeft, rectClient.top - nScroll, nLeft + m_nMarkerMarginWidth, rectClient.bottom);
    if (rectClip.left < rect.right) OnDrawMarkerBar(pDC, rect);
    nLeft = rect.right;
  }
  if (m_bLineNumbersShown) {
    CRect rect(nLeft, rectClient.top - nScroll, nLeft + m_nLineNumbersWidth, rectClient.bottom);
    if (m_nLineNumbersWidth > 0 && rectClip.left < rect.right) OnDrawLineNumbersBar(pDC, rect);
    nLeft = rect.right;
  }
  if (m_bOutlineMarginShown) {
    CRect rect(nLeft, rectClient.top - nScroll, nLeft + m_nOutlineMarginWidth, rectClient.bottom);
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
  pDC->FillSolidRect(&rectClient, GetEditBackColor());
  const COLORREF clr = GetEditBackColor();
  const double dLightness = (std::max({GetRValue(clr), GetGValue(clr), GetBValue(clr)}) +
                             std::min({GetRValue(clr), GetGValue(clr), GetBValue(clr)})) /
                            510.0;
  m_bDarkBackground = dLightness < 0.7;
}

void CTsrEditCtrl::FillRectWithBackColor(CDC* pDC, CRect rect) { pDC->FillSolidRect(&rect, GetEditBackColor()); }

void CTsrEditCtrl::OnDrawMarkerBar(CDC* pDC, CRect rect) {
  CRect rectClient;
  GetClientRect(&rectClient);
  rect.top = rectClient.top;
  pDC->FillSolidRect(&rect, m_clrBackMarkerBar);
}

void CTsrEditCtrl::OnDrawLineNumbersBar(CDC* pDC, CRect rect) {
  const COLORREF clrBack =
      m_clrBackLineNumbers != static_cast<COLORREF>(-1) ? m_clrBackLineNumbers : GetEditBackColor();
  pDC->FillSolidRect(&rect, clrBack);
}

void CTsrEditCtrl::OnDrawLineNumber(CDC*, CRect, int) {}
void CTsrEditCtrl::OnDrawBorder(CDC*, CRect) {}

void CTsrEditCtrl::OnNcPaint() { CWnd::OnNcPaint(); }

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
  if (nStyleType == GWL_STYLE && lpStyleStruct != nullptr) {
    m_bOwnBorder = (lpStyleStruct->styleNew & WS_BORDER) != 0;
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

COLORREF CTsrEditCtrl::GetEditTextColor() const {
  return m_clrText != static_cast<COLORREF>(-1) ? m_clrText : ::GetSysColor(COLOR_WINDOWTEXT);
}

COLORREF CTsrEditCtrl::GetEditBackColor() const {
  return m_clrBack != static_cast<COLORREF>(-1) ? m_clrBack : ::GetSysColor(COLOR_WINDOW);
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
  m_nTabWidth = std::max(pDC->GetTextExtent(strBlanks).cx, pDC->GetTextExtent(strSlashes).cx);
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

// ---- redraw helpers ------------------------------------------------------------------------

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
  if (nHi >= m_strText.GetLength() - 1) rect.BottomRight() = rectClient.BottomRight();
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

BOOL CTsrEditCtrl::IsPopupMenuActive() const { return FALSE; }

// Printing: text-only pages of whole visible rows in a printer font of the
// screen font's physical size, painted by the text painter.
#include <algorithm>
#include <climits>
#include <memory>

#include "editctrl/TsrEditCtrl.h"
#include "platform/base/TextApi.h"
#include "platform/framework/PrintInfo.h"

void CTsrEditCtrl::OnBeginPrinting(CDC* pDC, CPrintInfo*) {
  if (m_pPrinterFont != nullptr || pDC == nullptr) return;
  HFONT hFont = m_hWnd != nullptr ? reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)) : m_hFont;
  if (hFont == nullptr) hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  if (hFont == nullptr) return;
  LOGFONT lf{};
  CFont* pFont = CFont::FromHandle(hFont);
  if (pFont == nullptr || !pFont->GetLogFont(&lf)) return;
  LOGFONT lfSystem{};
  if (CFont* pSystem = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(SYSTEM_FONT)));
      pSystem != nullptr && pSystem->GetLogFont(&lfSystem) && lstrcmpi(lf.lfFaceName, lfSystem.lfFaceName) == 0)
    return;

  // The screen font's physical size on the printer: its pixels scale by the
  // ratio of the two resolutions.
  CClientDC dcScreen(this);
  const int nScreenX = std::max(dcScreen.GetDeviceCaps(LOGPIXELSX), 1);
  const int nScreenY = std::max(dcScreen.GetDeviceCaps(LOGPIXELSY), 1);
  lf.lfHeight = MulDiv(lf.lfHeight, pDC->GetDeviceCaps(LOGPIXELSY), nScreenY);
  lf.lfWidth = MulDiv(lf.lfWidth, pDC->GetDeviceCaps(LOGPIXELSX), nScreenX);
  auto pPrinterFont = std::make_unique<CFont>();
  if (!pPrinterFont->CreateFontIndirect(&lf)) return;
  m_pOwnedPrinterFont = std::move(pPrinterFont);
  m_pPrinterFont = m_pOwnedPrinterFont.get();
}

void CTsrEditCtrl::OnEndPrinting(CDC*, CPrintInfo*) {
  if (m_pOwnedPrinterFont != nullptr && m_pOwnedPrinterFont.get() == m_pPrinterFont) m_pOwnedPrinterFont.reset();
  m_pPrinterFont = nullptr;
}

void CTsrEditCtrl::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (pDC == nullptr || pInfo == nullptr) return;

  // Only the metrics change with the device: recreating the caret or
  // scrolling to it here would move the screen's view for a printed page.
  auto measure = [this](CDC* pMeasureDC) {
    CFont* pOldFont = SelectTextFont(pMeasureDC);
    TEXTMETRIC tm{};
    pMeasureDC->GetTextMetrics(&tm);
    m_nLineHeight = tm.tmHeight + m_nLineSpacing;
    m_nMaxCharWidth = tm.tmMaxCharWidth;
    m_nAveCharWidth = tm.tmAveCharWidth;
    CalcTabWidth(pMeasureDC);
    if (pOldFont != nullptr) pMeasureDC->SelectObject(pOldFont);
    m_mapCharWidth.RemoveAll();
    m_rowPrefixWidths.Clear();
    UpdateLineNumbersWidth(pMeasureDC);
  };

  m_pSavedFont = SelectTextFont(pDC);
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  const long long nPage = pInfo->m_nCurPage;
  measure(pDC);
  pDC->SetTextColor(GetEditTextColor());
  pDC->SetBkColor(GetEditBackColor());
  OnPrintPageStart(pDC, pInfo);
  OnPrintPagePrepare(pDC, pInfo);

  const CRect rectKept = m_rectText;
  const int nFirstRowKept = m_nFirstVisibleRow;
  const int nHiddenAboveKept = m_nHiddenRowsAbove;
  const int nTopOffsetKept = m_nTopRowOffset;
  const int nFirstColumnKept = m_nFirstVisibleColumn;

  CRect rectPage(pInfo->m_rectDraw);
  rectPage.DeflateRect(2 * m_nLineHeight, 2 * m_nLineHeight);
  // A page too short for one line still takes one row, or the job would
  // never reach the text's end.
  const int nRowsPerPage = std::max(m_nLineHeight > 0 ? rectPage.Height() / m_nLineHeight : 0, 1);
  const long long nFirstRow = (nPage - 1) * nRowsPerPage;
  const int nTopOffset =
      nPage >= 1 && nFirstRow + nRowsPerPage <= INT_MAX ? RowToOffset(static_cast<int>(nFirstRow), TRUE) : -1;
  if (nTopOffset < 0) {
    // The page asked for lies past the text (a range from the print
    // dialog): nothing to print, and no page after it either. The last page
    // the text has tells the print loop that this one is none.
    pInfo->m_bContinuePrinting = FALSE;
    const long long nLastPage = OffsetToRow(GetTextLength(), TRUE, TRUE) / nRowsPerPage + 1;
    pInfo->SetMaxPage(static_cast<UINT>(std::max(0LL, std::min(nLastPage, nPage - 1))));
  } else {
    m_rectText = rectPage;
    m_nFirstVisibleRow = static_cast<int>(nFirstRow);
    m_nTopRowOffset = nTopOffset;
    m_nHiddenRowsAbove = OffsetToRow(nTopOffset, TRUE, FALSE) - m_nFirstVisibleRow;
    m_nFirstVisibleColumn = 0;
    const int nPageEnd = RowToOffset(m_nFirstVisibleRow + nRowsPerPage, TRUE);
    if (nPageEnd < 0) {
      pInfo->m_bContinuePrinting = FALSE;
      pInfo->SetMaxPage(static_cast<UINT>(nPage));
      m_nLastDrawnRow = -1;
    } else {
      m_nLastDrawnRow = nPageEnd - 1;
    }
    OnDrawText(pDC);
  }

  m_nFirstVisibleRow = nFirstRowKept;
  m_nHiddenRowsAbove = nHiddenAboveKept;
  m_nTopRowOffset = nTopOffsetKept;
  m_nFirstVisibleColumn = nFirstColumnKept;
  m_rectText = rectKept;
  pDC->SetBkMode(nOldMode);
  if (m_pSavedFont != nullptr) pDC->SelectObject(m_pSavedFont);
  m_pSavedFont = nullptr;
  CClientDC dcScreen(this);
  measure(&dcScreen);
}

// The text painter.
#include <algorithm>

#include "editctrl/TsrEditCtrl.h"

void CTsrEditCtrl::OnDrawText(CDC* pDC) {
  // Plain rows in the default colours; the coloured painter replaces this.
  const int nLength = m_strText.GetLength();
  int nRowStart = std::clamp(m_nTopRowOffset, 0, nLength);
  const int nScroll = m_nFirstVisibleColumn * m_nMaxCharWidth;
  pDC->SetTextColor(GetEditTextColor());
  pDC->SetBkColor(GetEditBackColor());
  for (int y = m_rectText.top; y < m_rectText.bottom && nRowStart <= nLength; y += m_nLineHeight) {
    const int nRowEnd = GetRowEnd(nRowStart);
    const CString strRow = m_strText.Mid(nRowStart, nRowEnd - nRowStart);
    CRect rect(m_rectText.left + 1 - nScroll, y, m_rectText.right, y + m_nLineHeight);
    DrawTabbedText(pDC, strRow, rect, m_rectText.left + 1 - nScroll);
    if (nRowEnd >= nLength) break;
    nRowStart = nRowEnd + 1;
  }
}

// ---- selection and marker colours ----------------------------------------------------------

BOOL CTsrEditCtrl::IsCharSelected(int nOffset, CPoint ptChar, CRect& rectColumnSel, int nCharWidth) const {
  if (m_bColumnSelection) {
    const CRect rectCell(ptChar.x, ptChar.y, ptChar.x + nCharWidth, ptChar.y + m_nLineHeight);
    CRect rectCommon;
    const BOOL bHit = rectCommon.IntersectRect(&rectCell, &rectColumnSel);
    rectColumnSel = rectCommon;
    return bHit;
  }
  if (m_nSelAnchor < 0 || m_nSelEnd < 0) return FALSE;
  return std::min(m_nSelAnchor, m_nSelEnd) <= nOffset && nOffset < std::max(m_nSelAnchor, m_nSelEnd);
}

BOOL CTsrEditCtrl::GetLineColorMarkerColors(int nRow, COLORREF& clrText, COLORREF& clrBack) const {
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    const auto* pMarker = DYNAMIC_DOWNCAST(CTsrLineColorMarker, m_lstMarkers.GetNext(pos));
    if (pMarker == nullptr || (pMarker->m_dwMarkerType & TSR_MARKER_LINE_COLOR) == 0) continue;
    if (pMarker->m_nLine <= nRow && nRow <= pMarker->m_nLine + pMarker->m_nLineCount) {
      clrText = pMarker->m_clrText;
      clrBack = pMarker->m_clrBack;
      return TRUE;
    }
  }
  return FALSE;
}

// A marker of the offset-range kind says itself which offsets it covers and
// carries its colours as a line-colour marker does.
BOOL CTsrEditCtrl::GetRangeColorMarkerColors(int nOffset, COLORREF& clrText, COLORREF& clrBack) const {
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    const auto* pMarker = DYNAMIC_DOWNCAST(CTsrLineColorMarker, m_lstMarkers.GetNext(pos));
    if (pMarker == nullptr || (pMarker->m_dwMarkerType & TSR_MARKER_RANGE_COLOR) == 0) continue;
    if (pMarker->IsInOffsets(nOffset, nOffset)) {
      clrText = pMarker->m_clrText;
      clrBack = pMarker->m_clrBack;
      return TRUE;
    }
  }
  return FALSE;
}

void CTsrEditCtrl::FillLineColorTail(CDC* pDC, int nRow, CRect rect) {
  BOOL bFirst = TRUE;
  UINT unTop = 0;
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    const auto* pMarker = static_cast<const CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
    if ((pMarker->m_dwMarkerType & TSR_MARKER_LINE_COLOR) == 0 || pMarker->IsInLines(nRow, nRow) == 0) continue;
    if (bFirst) {
      unTop = pMarker->m_unPriority;
      bFirst = FALSE;
    } else if (pMarker->m_unPriority < unTop) {
      break;
    }
    const auto* pLineMarker = DYNAMIC_DOWNCAST(CTsrLineColorMarker, const_cast<CTsrEditMarker*>(pMarker));
    if (pLineMarker == nullptr || !pLineMarker->m_bWholeRow) continue;
    const COLORREF clrBack =
        pLineMarker->m_clrBack != static_cast<COLORREF>(-1) ? pLineMarker->m_clrBack : GetEditBackColor();
    pDC->FillSolidRect(&rect, clrBack);
  }
}

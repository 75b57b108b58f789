// Scrolling: vertically by visible rows, horizontally by columns.
#include <algorithm>
#include <cstdlib>

#include "editctrl/TsrEditCtrl.h"

void CTsrEditCtrl::UpdateScrollBars() {
  if (m_nMaxCharWidth == 0 || m_nLineHeight == 0) return;
  const int nHidden = m_bOutlining ? m_nHiddenRowCount : 0;
  const int nLength = m_strText.GetLength();
  // Far enough that the caret at the end of the longest row can be brought
  // into view; never less than the old fixed range, so that short texts
  // scroll as they always did.
  m_nHorzScrollRange = std::max(m_nMaxLineLength, GetLongestRowColumns() + 1);
  m_nVertScrollRange = m_nRowCount - nHidden + ((nLength > 0 && m_strText[nLength - 1] != L'\n') ? 1 : 0);
  if (m_hWnd == nullptr) return;

  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE;
  si.nMin = 0;
  si.nMax = m_nHorzScrollRange;
  si.nPage = static_cast<UINT>(std::max(m_rectText.Width() / m_nMaxCharWidth, 0));
  SetScrollInfo(SB_HORZ, &si, TRUE);

  const int nPage = std::max(m_rectText.Height() / m_nLineHeight, 0);
  si.nMax = m_nVertScrollRange + (m_bExtraPage ? nPage : 0);
  si.nPage = static_cast<UINT>(nPage);
  SetScrollInfo(SB_VERT, &si, TRUE);
}

BOOL CTsrEditCtrl::ScrollText(int nBar, UINT nCode, int nPosition) {
  if (nBar != SB_HORZ && nBar != SB_VERT) return FALSE;

  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  if (m_hWnd != nullptr) GetScrollInfo(nBar, &si, SIF_ALL);
  const int nPage = static_cast<int>(si.nPage);
  const int nOld = nBar == SB_HORZ ? m_nFirstVisibleColumn : m_nFirstVisibleRow;
  int nNew = nOld;
  switch (nCode) {
    case SB_LINEUP: nNew = std::max(nOld - 1, 0); break;
    case SB_LINEDOWN: nNew = nOld + 1; break;
    case SB_PAGEUP: nNew = nOld - (nPage - 1); break;
    case SB_PAGEDOWN: nNew = nOld + (nPage - 1); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: nNew = nPosition; break;
    case SB_TOP: nNew = si.nMin; break;
    case SB_BOTTOM: nNew = si.nMax; break;
    default: return FALSE;
  }
  nNew = std::max(nNew, si.nMin);
  nNew = std::min(nNew, si.nMax - 1);
  nNew = std::max(nNew, 0);
  if (nNew == nOld) return FALSE;

  if (nBar == SB_VERT) {
    // The view moves by the rows it passed: down it stops at the last row
    // start, which is the text's end after a final line feed.
    const VisibleRows& rows = ShownRows(TRUE);
    int nTop = std::clamp(m_nTopRowOffset, 0, m_strText.GetLength());
    if (nNew > nOld) {
      nNew = nOld + rows.RowsDown(nTop, nNew - nOld);
    } else {
      const int nPassed = rows.RowsUp(nTop, nOld - nNew);
      // The text's first row is row 0, however many rows the view thought lay above.
      nNew = nTop == 0 ? 0 : nOld - nPassed;
    }
    if (nTop == m_nTopRowOffset && nNew == nOld) return FALSE;
    m_nTopRowOffset = nTop;
    m_nFirstVisibleRow = nNew;
    m_nHiddenRowsAbove = OffsetToRow(m_nTopRowOffset, TRUE, FALSE) - m_nFirstVisibleRow;
  } else {
    m_nFirstVisibleColumn = nNew;
  }
  if (m_hWnd != nullptr) SetScrollPos(nBar, nNew, TRUE);
  return TRUE;
}

namespace {
BOOL ScrollAndRedraw(CTsrEditCtrl* pCtrl, int nBar, UINT nCode, BOOL bRedraw) {
  const BOOL bScrolled = pCtrl->ScrollText(nBar, nCode, -1);
  if (bScrolled && bRedraw && pCtrl->GetSafeHwnd() != nullptr)
    pCtrl->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return bScrolled;
}
}  // namespace

BOOL CTsrEditCtrl::ScrollLineDown(int nBar, BOOL bRedraw) { return ScrollAndRedraw(this, nBar, SB_LINEDOWN, bRedraw); }
BOOL CTsrEditCtrl::ScrollLineUp(int nBar, BOOL bRedraw) { return ScrollAndRedraw(this, nBar, SB_LINEUP, bRedraw); }
BOOL CTsrEditCtrl::ScrollPageDown(int nBar, BOOL bRedraw) { return ScrollAndRedraw(this, nBar, SB_PAGEDOWN, bRedraw); }
BOOL CTsrEditCtrl::ScrollPageUp(int nBar, BOOL bRedraw) { return ScrollAndRedraw(this, nBar, SB_PAGEUP, bRedraw); }
BOOL CTsrEditCtrl::ScrollToStart(int nBar, BOOL bRedraw) { return ScrollAndRedraw(this, nBar, SB_TOP, bRedraw); }

void CTsrEditCtrl::PlaceCaretAfterScroll() {
  CPoint point;
  OffsetToPoint(m_nCaretOffset, point);
  if (m_rectText.PtInRect(point)) {
    SetCaretPos(point);
    m_ptCaret = point;
  } else {
    SetCaretPos(CPoint(-10, -10));
  }
}

namespace {

// Where the scroll message asks the bar to go. A thumb's place is read from
// the bar: the message carries only its low 16 bits, and both a long text's
// rows and a long row's columns go past them.
int RequestedPosition(const CWnd& wnd, int nBar, UINT nSBCode, UINT nPos) {
  if (nSBCode != SB_THUMBTRACK && nSBCode != SB_THUMBPOSITION) return static_cast<int>(nPos);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_TRACKPOS;
  wnd.GetScrollInfo(nBar, &si, SIF_TRACKPOS);
  return si.nTrackPos;
}

}  // namespace

void CTsrEditCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
  const int nOldRow = m_nFirstVisibleRow;
  if (!ScrollText(SB_VERT, nSBCode, RequestedPosition(*this, SB_VERT, nSBCode, nPos))) return;

  PopToolTip();
  ScrollWindow(0, (nOldRow - m_nFirstVisibleRow) * m_nLineHeight);
  if (m_bOutlineMarginShown) {
    CRect rectClient;
    GetClientRect(&rectClient);
    CRect rectMargin(rectClient);
    rectMargin.left = m_nMarkerMarginWidth + (m_bLineNumbersShown ? m_nLineNumbersWidth : 0);
    rectMargin.right = rectMargin.left + m_nOutlineMarginWidth;
    RedrawWindow(&rectMargin, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  PlaceCaretAfterScroll();
}

void CTsrEditCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
  if (!ScrollText(SB_HORZ, nSBCode, RequestedPosition(*this, SB_HORZ, nSBCode, nPos))) return;
  PopToolTip();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  PlaceCaretAfterScroll();
}

BOOL CTsrEditCtrl::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint /*pt*/) {
  if (IsPopupMenuActive()) return TRUE;

  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  GetScrollInfo(SB_VERT, &si, SIF_ALL);
  const int nHidden = m_bOutlining ? m_nHiddenRowCount : 0;
  if (static_cast<UINT>(m_nRowCount - nHidden) < si.nPage || si.nPos >= si.nMax) return FALSE;

  const int n = (std::abs(static_cast<int>(zDelta)) / WHEEL_DELTA) * m_nWheelLines;
  if (n < 2) {
    OnVScroll(zDelta < 0 ? SB_LINEDOWN : SB_LINEUP, 0, nullptr);
  } else {
    SetScrollPos(SB_VERT, zDelta < 0 ? m_nFirstVisibleRow + n : m_nFirstVisibleRow - n, FALSE);
    OnVScroll(SB_THUMBTRACK, 0, nullptr);
  }
  return TRUE;
}

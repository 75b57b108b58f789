// Selection, mouse and indentation.
#include <algorithm>

#include "editctrl/TsrEditCtrl.h"

void CTsrEditCtrl::SetSelection(int nStart, int nEnd, BOOL bNoCaretMove, BOOL bRedraw) {
  const int nLength = m_strText.GetLength();
  if (nStart < 0 || nEnd < 0) {
    RemoveSelection(FALSE, TRUE, bRedraw);
    return;
  }
  m_nSelAnchor = std::min(nStart, nLength);
  m_nSelEnd = std::min(nEnd, nLength);
  if (!bNoCaretMove) SetCaret(m_nSelEnd, TRUE, bRedraw);
  if (bRedraw) RedrawWhole();
}

BOOL CTsrEditCtrl::RemoveSelection(BOOL bCaretToStart, BOOL bKeepCaret, BOOL bRedraw) {
  if (m_nSelAnchor < 0 && m_nSelEnd < 0) return FALSE;
  const int nStart = std::min(m_nSelAnchor, m_nSelEnd);
  m_nSelAnchor = m_nSelEnd = -1;
  m_bColumnSelection = FALSE;
  m_ptColumnSelStart = m_ptColumnSelEnd = CPoint(-1, -1);
  if (!bKeepCaret && bCaretToStart && nStart >= 0) SetCaret(nStart, TRUE, bRedraw);
  if (bRedraw) RedrawWhole();
  return TRUE;
}

BOOL CTsrEditCtrl::MakeSelection(int) { return Fail(TSR_OP_MAKE_SELECTION); }
BOOL CTsrEditCtrl::IndentSelection(BOOL) { return Fail(TSR_OP_INDENT_SELECTION); }
BOOL CTsrEditCtrl::CanIndentSelection(BOOL) { return FALSE; }

BOOL CTsrEditCtrl::GetSelectionRects(CRect& rectFirst, CRect& rectMiddle, CRect& rectLast) {
  rectFirst.SetRectEmpty();
  rectMiddle.SetRectEmpty();
  rectLast.SetRectEmpty();
  if (m_nSelAnchor < 0 || m_nSelEnd < 0) return FALSE;
  CPoint ptStart;
  CPoint ptEnd;
  OffsetToPoint(std::min(m_nSelAnchor, m_nSelEnd), ptStart);
  OffsetToPoint(std::max(m_nSelAnchor, m_nSelEnd), ptEnd);
  const int h = m_nLineHeight;
  if (ptStart.y != ptEnd.y) {
    rectFirst = CRect(ptStart.x, ptStart.y, m_rectText.right, ptStart.y + h);
    rectMiddle = CRect(m_rectText.left, ptStart.y + h, m_rectText.right, ptEnd.y);
    rectLast = CRect(m_rectText.left, ptEnd.y, ptEnd.x, ptEnd.y + h);
  } else {
    rectFirst = CRect(ptStart.x, ptStart.y, ptEnd.x, ptStart.y + h);
  }
  return TRUE;
}

BOOL CTsrEditCtrl::IsPointInSelection(CPoint point) {
  CRect rectFirst;
  CRect rectMiddle;
  CRect rectLast;
  if (!GetSelectionRects(rectFirst, rectMiddle, rectLast)) return FALSE;
  return rectFirst.PtInRect(point) || rectMiddle.PtInRect(point) || rectLast.PtInRect(point);
}

BOOL CTsrEditCtrl::ScrollOneRow(BOOL bDown) {
  if (bDown) ScrollLineDown(SB_VERT, TRUE);
  else ScrollLineUp(SB_VERT, TRUE);
  CRect rectTest(m_rectText);
  if (!bDown) rectTest.bottom -= 2 * m_nLineHeight;
  CPoint pt;
  OffsetToPoint(m_nCaretOffset, pt);
  if (rectTest.PtInRect(pt)) {
    m_ptCaret = pt;
    MoveSystemCaret(pt);
    return TRUE;
  }
  pt.y += bDown ? m_nLineHeight : -m_nLineHeight;
  const int nOffset = HitTest(pt, FALSE, FALSE);
  // A caret that the shifted point does not reach keeps its offset.
  if (nOffset < 0) return TRUE;
  if (!MoveToSavedColumn(nOffset, TRUE)) {
    SetCaret(nOffset, FALSE, FALSE);
    MoveSystemCaret(m_ptCaret);
  }
  return TRUE;
}

void CTsrEditCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  SetFocus();
  CWnd::OnLButtonDown(nFlags, point);
}
void CTsrEditCtrl::OnLButtonUp(UINT nFlags, CPoint point) { CWnd::OnLButtonUp(nFlags, point); }
void CTsrEditCtrl::OnMouseMove(UINT nFlags, CPoint point) { CWnd::OnMouseMove(nFlags, point); }
void CTsrEditCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) { CWnd::OnLButtonDblClk(nFlags, point); }
void CTsrEditCtrl::OnRButtonDown(UINT nFlags, CPoint point) { CWnd::OnRButtonDown(nFlags, point); }
void CTsrEditCtrl::OnTimer(UINT_PTR nIDEvent) { CWnd::OnTimer(nIDEvent); }

void CTsrEditCtrl::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  const CSize size = GetCaretSize();
  CreateSolidCaret(size.cx, size.cy);
  SetCaretPos(m_ptCaret);
  ShowCaret();
}

void CTsrEditCtrl::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  HideCaret();
  ::DestroyCaret();
}

BOOL CTsrEditCtrl::IndentText(int, int, BOOL, BOOL, BOOL, CStringArray&, BOOL) { return FALSE; }

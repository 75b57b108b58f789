// The outline margin and the boxes that stand for collapsed blocks.
#include "editctrl/TsrEditCtrl.h"

void CTsrEditCtrl::OnDrawOutlineBar(CDC* pDC, CRect rect) { FillRectWithBackColor(pDC, rect); }

void CTsrEditCtrl::OnDrawOutlineButton(CDC*, CRect, CTsrOutlineNode*, BOOL, BOOL, BOOL) {}

void CTsrEditCtrl::CalcCollapsedTextRect(CDC* pDC, CPoint ptTopLeft, CTsrOutlineBaseNode* pNode) {
  if (pNode == nullptr) return;
  const CSize size = GetTextSize(pDC, pNode->m_strReplace, pNode->m_strReplace.GetLength());
  pNode->m_rectBox = CRect(ptTopLeft.x - 1, ptTopLeft.y, ptTopLeft.x + size.cx + 1, ptTopLeft.y + size.cy);
}

void CTsrEditCtrl::OnDrawCollapsedText(CDC*, CTsrOutlineBaseNode*, COLORREF, COLORREF) {}

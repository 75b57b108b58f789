// The outline margin and the boxes that stand for collapsed blocks.
#include <algorithm>
#include <map>

#include "editctrl/TsrEditCtrl.h"
#include "platform/kit/VisualManager.h"

namespace {

constexpr COLORREF kUnset = static_cast<COLORREF>(-1);

// Selects a pen, a brush and a background mode for one drawing and puts the
// old ones back when it goes, whatever path the drawing leaves by.
class OutlineDrawingTools {
public:
  OutlineDrawingTools(CDC* pDC, COLORREF clrLine, COLORREF clrBack)
      : m_pDC(pDC), m_pen(PS_SOLID, 1, clrLine), m_brush(clrBack) {
    m_pOldPen = m_pDC->SelectObject(&m_pen);
    m_pOldBrush = m_pDC->SelectObject(&m_brush);
    m_nOldMode = m_pDC->SetBkMode(TRANSPARENT);
  }
  ~OutlineDrawingTools() {
    m_pDC->SetBkMode(m_nOldMode);
    if (m_pOldBrush != nullptr) m_pDC->SelectObject(m_pOldBrush);
    if (m_pOldPen != nullptr) m_pDC->SelectObject(m_pOldPen);
  }
  OutlineDrawingTools(const OutlineDrawingTools&) = delete;
  OutlineDrawingTools& operator=(const OutlineDrawingTools&) = delete;

private:
  CDC* m_pDC;
  CPen m_pen;
  CBrush m_brush;
  CPen* m_pOldPen = nullptr;
  CBrush* m_pOldBrush = nullptr;
  int m_nOldMode = 0;
};

void Line(CDC* pDC, int x1, int y1, int x2, int y2) {
  pDC->MoveTo(x1, y1);
  pDC->LineTo(x2, y2);
}

}  // namespace

void CTsrEditCtrl::OnDrawOutlineBar(CDC* pDC, CRect rect) {
  FillRectWithBackColor(pDC, rect);
  if (!m_bOutlineMarginShown || !m_bOutlining || m_OutlineRoot.GetChildCount() == 0) return;

  const int nLength = m_strText.GetLength();
  CPoint ptTopLeft(m_rectText.left + 1, m_rectText.top);
  CPoint ptBottomRight(m_rectText.right - 1, m_rectText.bottom - 1);
  const int nTopLeft = HitTest(ptTopLeft, FALSE, TRUE);
  int nBottomRight = HitTest(ptBottomRight, FALSE, TRUE);
  if (nTopLeft < 0 || nTopLeft >= nLength) return;
  if (nBottomRight < 0 || nBottomRight > nLength) nBottomRight = nLength;
  const int nFirstRow = OffsetToRow(nTopLeft, FALSE, TRUE);
  const int nLastRow = OffsetToRow(nBottomRight, FALSE, TRUE);
  // A block that runs on below the view ends past its last row, even when
  // the bottom-right corner fell inside a row too long to end in view.
  const int nLastRowEnd = GetRowEnd(nBottomRight, TRUE);

  // Every block meeting the painted text, outer ones before the blocks
  // inside them, so that the first block met on a row is the outermost.
  CObList lstNodes;
  m_OutlineRoot.GetNodesInRange(nTopLeft, nLastRowEnd, lstNodes, FALSE, TRUE);
  POSITION posCursor = lstNodes.GetHeadPosition();
  // Visible row -> blocks that end on it, for the rows between a block's
  // button and its end mark.
  std::map<int, int> pendingEnds;

  int nRowStart = nTopLeft;
  for (int nRow = nFirstRow; nRow <= nLastRow && nRowStart < nLength; ++nRow) {
    const int nRowEnd = GetRowEnd(nRowStart, TRUE);
    BOOL bLineAbove = pendingEnds.empty() ? FALSE : TRUE;
    BOOL bLineBelow = FALSE;
    BOOL bEndMark = FALSE;
    CTsrOutlineNode* pButtonNode = nullptr;

    while (posCursor != nullptr) {
      const POSITION posThis = posCursor;
      auto* pNode = static_cast<CTsrOutlineNode*>(lstNodes.GetNext(posCursor));
      if (!pNode->IsComplete()) continue;
      if (pNode->m_nStart > nRowEnd) {
        posCursor = posThis;
        break;
      }
      if (pButtonNode == nullptr && pNode->m_nStart >= nTopLeft) pButtonNode = pNode;
      if (pNode->m_nStart < nRowStart) bLineAbove = TRUE;
      if (pNode->m_nEnd <= nRowEnd) {
        bEndMark = TRUE;
      } else {
        const int nEndRow = nRow + CountCharInRange(nRowEnd, std::min(pNode->m_nEnd, nLastRowEnd), L'\n', TRUE);
        ++pendingEnds[nEndRow];
        bLineBelow = TRUE;
      }
    }

    if (pendingEnds.erase(nRow) > 0) bEndMark = TRUE;
    if (!pendingEnds.empty()) bLineBelow = TRUE;

    const int nTop = (nRow - m_nFirstVisibleRow) * m_nLineHeight;
    const CRect rectCell(rect.left, nTop, rect.right, nTop + m_nLineHeight);
    OnDrawOutlineButton(pDC, rectCell, pButtonNode, bLineAbove, bLineBelow, bEndMark);
    nRowStart = nRowEnd + 1;
  }
}

void CTsrEditCtrl::OnDrawOutlineButton(CDC* pDC, CRect rect, CTsrOutlineNode* pNode, BOOL bLineAbove, BOOL bLineBelow,
                                       BOOL bEndMark) {
  const COLORREF clrLine =
      m_clrLineOutline != kUnset ? m_clrLineOutline : CTsrVisualManager::GetInstance()->GetEditOutlineColor(this);
  const COLORREF clrBack = m_clrBackOutline != kUnset ? m_clrBackOutline : GetEditBackColor();
  OutlineDrawingTools tools(pDC, clrLine, clrBack);

  const int cx = (rect.left + rect.right) / 2;
  const int cy = (rect.top + rect.bottom) / 2;
  if (pNode != nullptr) {
    pDC->Rectangle(cx - 4, cy - 4, cx + 5, cy + 5);
    Line(pDC, cx - 2, cy, cx + 3, cy);
    if (pNode->IsCollapsed()) Line(pDC, cx, cy - 2, cx, cy + 3);
    if (bLineAbove) Line(pDC, cx, rect.top, cx, cy - 3);
    if (bLineBelow) Line(pDC, cx, rect.bottom, cx, cy + 4);
    return;
  }
  if (bLineAbove) {
    Line(pDC, cx, rect.top, cx, cy);
    if (bEndMark) pDC->LineTo(cx + 5, cy);
  }
  if (bLineBelow) Line(pDC, cx, rect.bottom, cx, cy - 1);
}

void CTsrEditCtrl::CalcCollapsedTextRect(CDC* pDC, CPoint ptTopLeft, CTsrOutlineBaseNode* pNode) {
  if (pNode == nullptr) return;
  const CSize size = GetTextSize(pDC, pNode->m_strReplace, pNode->m_strReplace.GetLength());
  pNode->m_rectBox = CRect(ptTopLeft.x - 1, ptTopLeft.y, ptTopLeft.x + size.cx + 1, ptTopLeft.y + size.cy);
}

void CTsrEditCtrl::OnDrawCollapsedText(CDC* pDC, CTsrOutlineBaseNode* pNode, COLORREF clrLine, COLORREF clrBack) {
  if (pNode == nullptr) return;
  OutlineDrawingTools tools(pDC, clrLine, clrBack);
  CRect rect(pNode->m_rectBox);
  rect.bottom += 1;
  // A printed page shows the replace text alone: the frame is a screen cue.
  if (!pDC->IsPrinting()) pDC->Rectangle(&rect);
  pDC->SetTextColor(clrLine);
  pDC->SetBkColor(clrBack);
  pDC->SetBkMode(TRANSPARENT);
  rect.DeflateRect(1, 1);
  pDC->DrawText(pNode->m_strReplace, &rect, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_LEFT | DT_TOP);
}

BOOL CTsrEditCtrl::GetCollapsedTextAtPoint(CPoint point, CString& strText, BOOL bTrim) {
  CPoint ptHit = point;
  const int nLength = m_strText.GetLength();
  const int nOffset = HitTest(ptHit, FALSE, TRUE);
  if (nOffset < 0 || nOffset >= nLength) return FALSE;
  const CTsrOutlineNode* pBlock = HitTestCollapsedBlock(point, nOffset);
  if (pBlock == nullptr) return FALSE;
  const int nStart = std::clamp(pBlock->m_nStart, 0, nLength);
  const int nEnd = std::min(pBlock->m_nEnd, nLength - 1);
  const int nCount = std::max(std::min(nEnd - nStart + 1, m_nCollapsedTipLength), 0);
  strText = m_strText.Mid(nStart, nCount);
  if (bTrim) TrimLeadingBlankLines(strText);
  return TRUE;
}

void CTsrEditCtrl::TrimLeadingBlankLines(CString& strText) {
  const int nLength = strText.GetLength();
  int nLastLineFeed = -1;
  for (int i = 0; i < nLength && m_strBlankChars.Find(strText[i]) >= 0; ++i)
    if (strText[i] == L'\n') nLastLineFeed = i;
  // A text of blanks only that ends its last line keeps its lines: cutting
  // after that line feed would leave nothing to show.
  if (nLastLineFeed >= 0 && nLastLineFeed != nLength - 1) strText = strText.Mid(nLastLineFeed + 1);
}

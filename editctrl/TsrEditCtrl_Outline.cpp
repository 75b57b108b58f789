// The outline tree in the control: collapsed-block queries, hidden rows and
// keeping the tree in step with edits.
#include <algorithm>

#include "editctrl/TsrEditCtrl.h"
#include "outline/TsrOutlineParser.h"

namespace {

// Index of the last child whose start is at or before nOffset, or -1.
int LastChildStartingAtOrBefore(const CTsrOutlineNode* pParent, int nOffset) {
  int lo = 0;
  int hi = pParent->GetChildCount();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (pParent->GetChild(mid)->m_nStart <= nOffset)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo - 1;
}

CTsrOutlineNode* FindInRange(const CTsrOutlineNode* pParent, int nFrom, int nTo, BOOL bForward) {
  const int nCount = pParent->GetChildCount();
  for (int k = 0; k < nCount; ++k) {
    CTsrOutlineNode* pChild = pParent->GetChild(bForward ? k : nCount - 1 - k);
    if (pChild->m_nStart > nTo || pChild->m_nEnd < nFrom) continue;
    if (pChild->m_bCollapsed) return pChild;
    if (CTsrOutlineNode* pFound = FindInRange(pChild, nFrom, nTo, bForward)) return pFound;
  }
  return nullptr;
}

// Calls fn for every outermost collapsed node below pParent that starts
// before nBefore.
template <class Fn>
void ForEachOutermostCollapsed(const CTsrOutlineNode* pParent, int nBefore, Fn&& fn) {
  const int nCount = pParent->GetChildCount();
  for (int k = 0; k < nCount; ++k) {
    CTsrOutlineNode* pChild = pParent->GetChild(k);
    if (pChild->m_nStart >= nBefore) break;
    if (pChild->m_bCollapsed)
      fn(pChild);
    else
      ForEachOutermostCollapsed(pChild, nBefore, fn);
  }
}

}  // namespace

BOOL CTsrEditCtrl::HasCollapsedBlocks() { return m_bOutlining && m_OutlineRoot.GetChildCount() > 0; }

CTsrOutlineNode* CTsrEditCtrl::FindCollapsedBlockAt(int nOffset) {
  if (!m_bOutlining || nOffset < 0) return nullptr;
  // Children are ordered and do not overlap, so one child per level can hold
  // the offset; the first collapsed one on the way down is the outermost.
  const CTsrOutlineNode* pParent = &m_OutlineRoot;
  for (;;) {
    const int i = LastChildStartingAtOrBefore(pParent, nOffset);
    if (i < 0) return nullptr;
    CTsrOutlineNode* pChild = pParent->GetChild(i);
    if (pChild->m_nEnd < nOffset) return nullptr;
    if (pChild->m_bCollapsed) return pChild;
    pParent = pChild;
  }
}

CTsrOutlineNode* CTsrEditCtrl::FindCollapsedBlockInRange(int nFrom, int nTo, BOOL bForward) {
  if (!m_bOutlining || nTo < nFrom) return nullptr;
  return FindInRange(&m_OutlineRoot, nFrom, nTo, bForward);
}

int CTsrEditCtrl::HiddenLineFeedsBefore(int nOffset) {
  if (!HasCollapsedBlocks()) return 0;
  const LineStartIndex& lines = Lines();
  int nHidden = 0;
  ForEachOutermostCollapsed(&m_OutlineRoot, nOffset, [&](const CTsrOutlineNode* pNode) {
    const int nLast = std::min(pNode->m_nEnd, nOffset - 1);
    if (nLast >= pNode->m_nStart) nHidden += lines.CountBefore(nLast + 1) - lines.CountBefore(pNode->m_nStart);
  });
  return nHidden;
}

void CTsrEditCtrl::UpdateOutlineOnInsert(int nStart, int nEnd) {
  if (!m_bOutlining) return;
  m_OutlineRoot.OnInsertText(nStart, nEnd - nStart);
  m_OutlineCache.Invalidate();
}

void CTsrEditCtrl::UpdateOutlineOnDelete(int nStart, int nEnd) {
  if (!m_bOutlining) return;
  TSR_EDIT_OUTLINE_CHANGES changes(nStart, nEnd + 1);
  m_OutlineRoot.RemoveNodesInRange(nStart, nEnd, &changes);
  m_OutlineRoot.OnDeleteText(nStart, nEnd);
  m_OutlineCache.Invalidate();
  RecalcHiddenRows(changes);
  OnOutlineChanges(changes, FALSE);
}

void CTsrEditCtrl::UpdateAutoOutlining(int nOffset, int nCount, BOOL bRedraw) {
  if (!m_bOutlining || !m_bAutoOutlining || m_pOutlineParser == nullptr || !m_bOutlineOnTheFly) return;
  if (nOffset < 0 || nCount < 0 || nOffset + nCount > m_strText.GetLength()) return;
  if (nCount == 1) {
    const wchar_t ch = m_strText[nOffset];
    BOOL bInEscape = FALSE;
    for (POSITION pos = m_pOutlineParser->m_lstEscapeSequences.GetHeadPosition(); pos != nullptr && !bInEscape;)
      bInEscape = m_pOutlineParser->m_lstEscapeSequences.GetNext(pos).Find(ch) >= 0;
    if (!bInEscape && !m_pOutlineParser->IsBlockChar(ch)) return;
  }
  TSR_EDIT_OUTLINE_CHANGES changes(nOffset, nOffset + nCount + 1);
  m_pOutlineParser->UpdateOutlining(m_strText, nOffset, nCount, &m_OutlineRoot, &changes);
  RecalcHiddenRows(changes);
  OnOutlineChanges(changes, bRedraw);
}

void CTsrEditCtrl::RecalcHiddenRows(TSR_EDIT_OUTLINE_CHANGES& changes) {
  if (changes.m_lstRemoved.IsEmpty() && changes.m_lstAdded.IsEmpty()) return;
  auto hiddenIn = [this](const CObList& lstNodes) {
    int nSum = 0;
    auto count = [&](const CTsrOutlineNode* pNode) {
      nSum += CountCharInRange(pNode->m_nStart, pNode->m_nEnd, L'\n', FALSE);
    };
    for (POSITION pos = lstNodes.GetHeadPosition(); pos != nullptr;) {
      auto* pNode = static_cast<CTsrOutlineNode*>(lstNodes.GetNext(pos));
      if (pNode->m_bCollapsed)
        count(pNode);
      else
        ForEachOutermostCollapsed(pNode, INT_MAX, count);
    }
    return nSum;
  };
  m_nHiddenRowCount += hiddenIn(changes.m_lstAdded) - hiddenIn(changes.m_lstRemoved);
  UpdateScrollBars();
  m_nFirstVisibleRow = OffsetToRow(m_nTopRowOffset, TRUE, TRUE);
  m_nHiddenRowsAbove = OffsetToRow(m_nTopRowOffset, TRUE, FALSE) - m_nFirstVisibleRow;
}

void CTsrEditCtrl::OnOutlineChanges(TSR_EDIT_OUTLINE_CHANGES& changes, BOOL bRedraw) {
  for (POSITION pos = changes.m_lstAdded.GetHeadPosition(); pos != nullptr;) {
    auto* pNode = static_cast<CTsrOutlineNode*>(changes.m_lstAdded.GetNext(pos));
    changes.m_nStart = std::min(changes.m_nStart, pNode->GetHeaderStart());
    changes.m_nEnd = std::max(changes.m_nEnd, pNode->m_nEnd);
    OnAddOutlineNode(pNode);
  }
  for (POSITION pos = changes.m_lstRemoved.GetHeadPosition(); pos != nullptr;) {
    auto* pNode = static_cast<CTsrOutlineNode*>(changes.m_lstRemoved.GetNext(pos));
    changes.m_nStart = std::min(changes.m_nStart, pNode->GetHeaderStart());
    changes.m_nEnd = std::max(changes.m_nEnd, pNode->m_nEnd);
    OnRemoveOutlineNode(pNode);
  }
  while (!changes.m_lstRemoved.IsEmpty()) delete changes.m_lstRemoved.RemoveHead();

  if (m_hWnd == nullptr) return;
  if (bRedraw) {
    RedrawText(changes.m_nStart, m_strText.GetLength() - 1);
  } else {
    CPoint point;
    OffsetToPoint(std::max(changes.m_nStart, 0), point);
    CRect rect;
    GetClientRect(&rect);
    rect.top = std::max(point.y, rect.top);
    InvalidateRect(&rect, TRUE);
  }
}

BOOL CTsrEditCtrl::ToggleOutlineNode(CTsrOutlineBaseNode*) { return FALSE; }
BOOL CTsrEditCtrl::ToggleOutlineAtOffset(int) { return FALSE; }

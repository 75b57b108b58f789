// The outline tree in the control: collapsed-block queries, keeping the tree
// and the hidden row count in step with edits, collapsing and expanding, and
// the outline commands and switches.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "editctrl/TsrEditCtrl.h"
#include "outline/TsrOutlineParser.h"

namespace {

// Calls fn for every collapsed node below pTop that has no collapsed
// ancestor, in text order. The walk keeps its own stack: blocks nest as deep
// as the text makes them.
template <class Fn>
void ForEachOutermostCollapsed(const CTsrOutlineNode* pTop, Fn&& fn) {
  struct Frame {
    const CTsrOutlineNode* pParent;
    int nNext;
  };
  std::vector<Frame> stack{{pTop, 0}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.nNext >= frame.pParent->GetChildCount()) {
      stack.pop_back();
      continue;
    }
    const CTsrOutlineNode* pChild = frame.pParent->GetChild(frame.nNext++);
    if (pChild->m_bCollapsed) fn(pChild);
    else if (pChild->GetChildCount() > 0) stack.push_back({pChild, 0});
  }
}

CTsrOutlineNode* AsNode(CObject* p) { return static_cast<CTsrOutlineNode*>(p); }

// The node still hangs in the tree below pRoot.
bool IsInTree(const CTsrOutlineNode* pNode, const CTsrOutlineNode* pRoot) {
  while (pNode != nullptr && pNode != pRoot) pNode = pNode->GetParent();
  return pNode == pRoot;
}

}  // namespace

// ---- the index of outermost collapsed blocks -------------------------------------------

BOOL CTsrEditCtrl::CollectCollapsedSpans(VisibleRows& rows) {
  // With outlining off the tree does not follow the text, so its ranges are
  // cut to the text before they are counted.
  const int nLast = m_strText.GetLength() - 1;
  BOOL bExact = TRUE;
  rows.Clear();
  ForEachOutermostCollapsed(&m_OutlineRoot, [&](const CTsrOutlineNode* pNode) {
    const int nStart = std::max(pNode->m_nStart, 0);
    const int nEnd = std::min(pNode->m_nEnd, nLast);
    if (nStart != pNode->m_nStart || nEnd != pNode->m_nEnd) bExact = FALSE;
    if (nStart <= nEnd) rows.Add(nStart, nEnd, const_cast<CTsrOutlineNode*>(pNode));
  });
  return bExact;
}

const VisibleRows& CTsrEditCtrl::ShownRows(BOOL bSkipHidden) {
  const LineStartIndex& lines = Lines();
  if (!bSkipHidden || !HasCollapsedBlocks()) return m_allRows;
  const unsigned nTree = m_OutlineCache.GetInvalidationCount();
  if (m_bSpansBuilt && nTree == m_nSpansTreeVersion && lines.Version() == m_nSpansTextVersion) return m_visibleRows;
  m_bSpansExact = CollectCollapsedSpans(m_visibleRows);
  m_bSpansBuilt = TRUE;
  m_nSpansTreeVersion = nTree;
  m_nSpansTextVersion = lines.Version();
  return m_visibleRows;
}

BOOL CTsrEditCtrl::SpansInStep(unsigned nTextEdits) {
  return m_bSpansBuilt && m_bSpansExact && m_nSpansTreeVersion == m_OutlineCache.GetInvalidationCount() &&
         Lines().Version() == m_nSpansTextVersion + nTextEdits;
}

void CTsrEditCtrl::ShiftSpansOnInsert(int nPos, int nCount) {
  m_visibleRows.ShiftOnInsert(nPos, nCount);
  m_nSpansTreeVersion = m_OutlineCache.GetInvalidationCount();
  m_nSpansTextVersion = Lines().Version();
}

void CTsrEditCtrl::ShiftSpansOnDelete(int nFrom, int nTo) {
  if (!m_visibleRows.ShiftOnDelete(nFrom, nTo)) {
    m_bSpansBuilt = FALSE;
    return;
  }
  m_nSpansTreeVersion = m_OutlineCache.GetInvalidationCount();
  // The text is cut right after this, which the line-feed index counts once.
  m_nSpansTextVersion = Lines().Version() + 1;
}

void CTsrEditCtrl::UpdateSpansOnReparse(const TSR_EDIT_OUTLINE_CHANGES& changes) {
  // The tree changed only where the parser read and where the nodes it added
  // or removed lie: an outermost collapsed block elsewhere keeps its place,
  // as any block made or taken away around it would lie in that range too.
  int nFrom = changes.m_nStart;
  int nTo = changes.m_nEnd;
  auto cover = [&](const CObList& list) {
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
      const CTsrOutlineNode* pNode = AsNode(list.GetNext(pos));
      nFrom = std::min({nFrom, pNode->m_nStart, pNode->GetHeaderStart()});
      nTo = std::max(nTo, pNode->m_nEnd);
    }
  };
  cover(changes.m_lstAdded);
  cover(changes.m_lstRemoved);
  CObList lstCollapsed;
  m_OutlineRoot.GetNodesInRangeByState(nFrom, nTo, lstCollapsed, TRUE, FALSE, TRUE);
  std::vector<VisibleRows::Span> fresh;
  const int nLast = m_strText.GetLength() - 1;
  for (POSITION pos = lstCollapsed.GetHeadPosition(); pos != nullptr;) {
    CTsrOutlineNode* pNode = AsNode(lstCollapsed.GetNext(pos));
    // A block reaching past the text is cut by a walk over the whole tree.
    if (pNode->m_nStart < 0 || pNode->m_nEnd > nLast) {
      m_bSpansBuilt = FALSE;
      return;
    }
    if (pNode->m_nStart <= pNode->m_nEnd) fresh.push_back({pNode->m_nStart, pNode->m_nEnd, pNode, 0});
  }
  m_visibleRows.ReplaceMeeting(nFrom, nTo, fresh);
  m_nSpansTreeVersion = m_OutlineCache.GetInvalidationCount();
}

int CTsrEditCtrl::HiddenLineFeedsInTree() { return ShownRows(TRUE).HiddenCount(); }

BOOL CTsrEditCtrl::HasCollapsedBlocks() { return m_bOutlining && m_OutlineRoot.GetChildCount() > 0; }

int CTsrEditCtrl::HiddenLineFeedsBefore(int nOffset) { return ShownRows(TRUE).HiddenBefore(nOffset); }

void CTsrEditCtrl::CheckVisibleRows() {
#ifdef TSR_CHECK_STRUCTURES
  if (!HasCollapsedBlocks()) return;
  const VisibleRows& rows = ShownRows(TRUE);
  rows.Check();
  // The kept rows are those of the tree as it is now: a change of the tree
  // that did not reach the cache's count would leave them behind.
  VisibleRows fresh(Lines());
  CollectCollapsedSpans(fresh);
  const std::vector<VisibleRows::Span>& kept = rows.Spans();
  for (size_t i = 0; i < std::max(kept.size(), fresh.Spans().size()); ++i) {
    if (i < kept.size() && i < fresh.Spans().size() && kept[i].nStart == fresh.Spans()[i].nStart &&
        kept[i].nEnd == fresh.Spans()[i].nEnd)
      continue;
    auto shown = [](const std::vector<VisibleRows::Span>& spans, size_t n) {
      return n < spans.size() ? "[" + std::to_string(spans[n].nStart) + ", " + std::to_string(spans[n].nEnd) + "]"
                              : std::string("none");
    };
    throw std::logic_error("visible rows: span " + std::to_string(i) + " is " + shown(kept, i) +
                           ", the outermost collapsed block of the tree there is " + shown(fresh.Spans(), i));
  }
#endif
}

BOOL CTsrEditCtrl::SyncHiddenRows() {
  if (!m_bOutlining) return FALSE;
  const int nHidden = HiddenLineFeedsInTree();
  if (nHidden == m_nHiddenRowCount) return FALSE;
  m_nHiddenRowCount = nHidden;
  return TRUE;
}

void CTsrEditCtrl::AfterHiddenRowsChanged() {
  UpdateScrollBars();
  // A top row swallowed by a block that collapsed is shown from the row
  // that now holds the block.
  m_nTopRowOffset = GetRowStart(std::clamp(m_nTopRowOffset, 0, m_strText.GetLength()), TRUE);
  RecalcFirstVisibleRow();
}

// ---- queries ----------------------------------------------------------------------

CTsrOutlineNode* CTsrEditCtrl::FindCollapsedBlockAt(int nOffset) {
  // No node hides what lies beyond the text, whatever a stale tree says.
  if (!m_bOutlining || nOffset < 0 || nOffset >= m_strText.GetLength()) return nullptr;
  return m_OutlineRoot.FindCollapsedNodeCached(nOffset);
}

CTsrOutlineNode* CTsrEditCtrl::FindCollapsedBlockInRange(int nFrom, int nTo, BOOL bForward) {
  if (!m_bOutlining) return nullptr;
  nTo = std::min(nTo, m_strText.GetLength() - 1);
  if (nTo < nFrom) return nullptr;
  return m_OutlineRoot.FindCollapsedNodeInRange(nFrom, nTo, bForward);
}

CTsrOutlineNode* CTsrEditCtrl::HitTestCollapsedBlock(CPoint point, int nOffset) {
  if (!m_bOutlining || nOffset < 0) return nullptr;
  nOffset = std::min(nOffset, m_strText.GetLength());
  const int nRowStart = GetRowStart(nOffset, TRUE);
  const int nRowEnd = GetRowEnd(nOffset, TRUE);
  // Boxes are laid out as if the view were not scrolled sideways.
  point.x += m_nFirstVisibleColumn * m_nMaxCharWidth;
  return m_OutlineRoot.FindCollapsedNodeAtPoint(point, nRowStart, nRowEnd);
}

void CTsrEditCtrl::NextVisibleLine(int& nLine, int& nVisibleRow, int& nOffset) {
  if (nOffset < 0) return;
  if (nOffset >= m_strText.GetLength()) {
    nOffset = -1;
    return;
  }
  const LineStartIndex& lines = Lines();
  const int nLF = ShownRows(TRUE).NextVisibleLineFeed(nOffset);
  // Every line feed passed on the way is a line, hidden or not; the last row
  // counts one line more.
  nLine += (nLF < 0 ? lines.Count() : lines.CountBefore(nLF)) - lines.CountBefore(nOffset) + 1;
  ++nVisibleRow;
  nOffset = nLF < 0 ? -1 : nLF + 1;
}

// ---- following edits ------------------------------------------------------------------

void CTsrEditCtrl::UpdateOutlineOnInsert(int nStart, int nEnd) {
  FinishPendingDelete();
  if (!m_bOutlining) return;
  // The text already holds the insertion; the tree and the spans do not yet.
  const BOOL bFollow = SpansInStep(1);
  m_OutlineRoot.OnInsertText(nStart, nEnd - nStart);
  m_OutlineCache.Invalidate();
  if (bFollow) ShiftSpansOnInsert(nStart, nEnd - nStart);
  // Line feeds typed inside a collapsed block are hidden with it.
  if (SyncHiddenRows()) AfterHiddenRowsChanged();
  CheckVisibleRows();
}

void CTsrEditCtrl::UpdateOutlineOnDelete(int nStart, int nEnd) {
  FinishPendingDelete();
  if (!m_bOutlining) return;
  auto pChanges = std::make_unique<TSR_EDIT_OUTLINE_CHANGES>(nStart, nEnd + 1);
  const BOOL bFollow = SpansInStep(0);
  // Nodes removed change the tree, and the spans are made again.
  m_OutlineRoot.RemoveNodesInRange(nStart, nEnd, pChanges.get());
  const BOOL bSameTree = m_nSpansTreeVersion == m_OutlineCache.GetInvalidationCount();
  m_OutlineRoot.OnDeleteText(nStart, nEnd);
  m_OutlineCache.Invalidate();
  if (bFollow && bSameTree) ShiftSpansOnDelete(nStart, nEnd);
  // The tree now describes the text as it will be once the text is cut, which
  // happens next: rows, hidden line feeds and the repaint are worked out then.
  m_pPendingDelete = std::move(pChanges);
}

void CTsrEditCtrl::FinishPendingDelete() {
  if (!m_pPendingDelete) return;
  const std::unique_ptr<TSR_EDIT_OUTLINE_CHANGES> pChanges = std::move(m_pPendingDelete);
  // Spans that followed the deletion describe the cut text; the cache is
  // emptied for the positions it holds, not for a change of the tree.
  const BOOL bSpansInStep = SpansInStep(0);
  m_OutlineCache.Invalidate();
  if (bSpansInStep) m_nSpansTreeVersion = m_OutlineCache.GetInvalidationCount();
  // Removed blocks and the hidden text that was cut both leave the count.
  if (SyncHiddenRows()) AfterHiddenRowsChanged();
  OnOutlineChanges(*pChanges, FALSE);
  CheckVisibleRows();
}

BOOL CTsrEditCtrl::CanReparse(int nOffset, int nCount) const {
  if (!m_bOutlining || !m_bAutoOutlining || m_pOutlineParser == nullptr || !m_bOutlineOnTheFly) return FALSE;
  return nOffset >= 0 && nCount >= 0 && nOffset <= m_strText.GetLength() - nCount;
}

void CTsrEditCtrl::ReparseOutline(int nOffset, int nCount, BOOL bRedraw) {
  TSR_EDIT_OUTLINE_CHANGES changes(nOffset, nOffset + nCount + 1);
  const BOOL bFollow = SpansInStep(0);
  m_pOutlineParser->UpdateOutlining(m_strText.View(), nOffset, nCount, &m_OutlineRoot, &changes);
  if (bFollow) UpdateSpansOnReparse(changes);
  RecalcHiddenRows(changes);
  OnOutlineChanges(changes, bRedraw);
  CheckVisibleRows();
}

void CTsrEditCtrl::UpdateAutoOutlining(int nOffset, int nCount, BOOL bRedraw) {
  FinishPendingDelete();
  if (!CanReparse(nOffset, nCount)) return;
  // An ordinary letter can neither open nor close a block.
  if (nCount == 1 && !m_pOutlineParser->IsBlockChar(m_strText[nOffset])) return;
  ReparseOutline(nOffset, nCount, bRedraw);
}

void CTsrEditCtrl::UpdateOutlineOnReplace(int nOffset, wchar_t chReplaced) {
  FinishPendingDelete();
  if (!m_bOutlining || nOffset < 0 || nOffset >= m_strText.GetLength()) return;
  // A line feed turned into a letter, or the other way round, inside a
  // collapsed block changes what it hides.
  if (SyncHiddenRows()) AfterHiddenRowsChanged();
  // Overwriting a marker character removes it as deleting it would, even
  // when the new character is an ordinary one.
  if (CanReparse(nOffset, 1) && m_pOutlineParser->IsBlockChar(chReplaced) &&
      !m_pOutlineParser->IsBlockChar(m_strText[nOffset])) {
    ReparseOutline(nOffset, 1, FALSE);
    return;
  }
  UpdateAutoOutlining(nOffset, 1, FALSE);
  CheckVisibleRows();
}

void CTsrEditCtrl::RecalcHiddenRows(TSR_EDIT_OUTLINE_CHANGES& changes) {
  if (changes.m_lstRemoved.IsEmpty() && changes.m_lstAdded.IsEmpty()) return;
  // Counted from the outermost collapsed blocks now in the tree rather than
  // summed over the listed nodes: a listed node may lie inside a collapsed
  // block that stays, or an added one may take in collapsed blocks that were
  // there before, and the sums would count their line feeds twice.
  SyncHiddenRows();
  AfterHiddenRowsChanged();
}

void CTsrEditCtrl::OnOutlineChanges(TSR_EDIT_OUTLINE_CHANGES& changes, BOOL bRedraw) {
  for (POSITION pos = changes.m_lstAdded.GetHeadPosition(); pos != nullptr;) {
    CTsrOutlineNode* pNode = AsNode(changes.m_lstAdded.GetNext(pos));
    changes.m_nStart = std::min(changes.m_nStart, pNode->GetHeaderStart());
    changes.m_nEnd = std::max(changes.m_nEnd, pNode->m_nEnd);
    OnAddOutlineNode(pNode);
  }
  for (POSITION pos = changes.m_lstRemoved.GetHeadPosition(); pos != nullptr;) {
    CTsrOutlineNode* pNode = AsNode(changes.m_lstRemoved.GetNext(pos));
    changes.m_nStart = std::min(changes.m_nStart, pNode->GetHeaderStart());
    changes.m_nEnd = std::max(changes.m_nEnd, pNode->m_nEnd);
    OnRemoveOutlineNode(pNode);
  }
  // The hot node may be about to be deleted with the removed ones.
  if (!changes.m_lstRemoved.IsEmpty() && !IsInTree(m_pHotOutlineNode, &m_OutlineRoot)) m_pHotOutlineNode = nullptr;
  while (!changes.m_lstRemoved.IsEmpty()) delete AsNode(changes.m_lstRemoved.RemoveHead());

  if (m_hWnd == nullptr) return;
  if (bRedraw) {
    RedrawText(changes.m_nStart, m_strText.GetLength() - 1);
  } else {
    CPoint point;
    OffsetToPoint(std::clamp(changes.m_nStart, 0, m_strText.GetLength()), point);
    CRect rect;
    GetClientRect(&rect);
    rect.top = std::max(point.y, rect.top);
    if (rect.top < rect.bottom) InvalidateRect(&rect, TRUE);
  }
}

// ---- collapsing and expanding ------------------------------------------------------------

BOOL CTsrEditCtrl::ToggleOutlineNode(CTsrOutlineBaseNode* pNode) {
  if (pNode == nullptr) return FALSE;
  FinishPendingDelete();
  RemoveSelection(FALSE, TRUE, FALSE);
  pNode->SetCollapsed(!pNode->m_bCollapsed);
  m_OutlineCache.Invalidate();
  SyncHiddenRows();
  AfterHiddenRowsChanged();
  const int nStart = std::clamp(pNode->m_nStart, 0, m_strText.GetLength());
  RedrawText(nStart, m_strText.GetLength() - 1);
  SetCaret(GetRowStart(nStart, TRUE), TRUE, TRUE);
  return TRUE;
}

BOOL CTsrEditCtrl::ToggleOutlineAtOffset(int nOffset) {
  if (nOffset < 0) return FALSE;
  FinishPendingDelete();
  nOffset = std::min(nOffset, m_strText.GetLength());
  const int nRowStart = GetRowStart(nOffset, TRUE);
  const int nRowEnd = GetRowEnd(nOffset, TRUE);
  CObList lstNodes;
  m_OutlineRoot.GetNodesInRange(nRowStart, nRowEnd, lstNodes, FALSE, TRUE);
  // Pre-order: an outer block starting on the row comes before the ones in it.
  for (POSITION pos = lstNodes.GetHeadPosition(); pos != nullptr;) {
    CTsrOutlineNode* pNode = AsNode(lstNodes.GetNext(pos));
    if (pNode->IsComplete() && pNode->m_nStart >= nRowStart) return ToggleOutlineNode(pNode);
  }
  return FALSE;
}

void CTsrEditCtrl::ExpandBlocksOnLine(int nLine) {
  if (!m_bOutlining || nLine < 1) return;
  FinishPendingDelete();
  const int nLineStart = RowToOffset(nLine - 1, FALSE);
  if (nLineStart < 0) return;
  int nFrom = nLineStart;
  int nTo = GetRowEnd(nLineStart, FALSE);
  CObList lstNodes;
  m_OutlineRoot.GetNodesInRange(nFrom, nTo, lstNodes, FALSE, TRUE);
  for (POSITION pos = lstNodes.GetHeadPosition(); pos != nullptr;) {
    CTsrOutlineNode* pNode = AsNode(lstNodes.GetNext(pos));
    if (!pNode->m_bCollapsed) continue;
    nFrom = std::min(nFrom, pNode->m_nStart);
    nTo = std::max(nTo, pNode->m_nEnd);
  }
  nFrom = std::max(nFrom, 0);
  nTo = std::min(nTo, m_strText.GetLength() - 1);
  for (POSITION pos = lstNodes.GetHeadPosition(); pos != nullptr;) {
    CTsrOutlineNode* pNode = AsNode(lstNodes.GetNext(pos));
    if (pNode->m_bCollapsed) pNode->SetCollapsed(FALSE);
  }
  SyncHiddenRows();
  AfterHiddenRowsChanged();
  RedrawText(nFrom, m_strText.GetLength() - 1);
}

BOOL CTsrEditCtrl::ExpandBlocksHolding(int nStart, int nEnd) {
  if (!m_bOutlining) return FALSE;
  FinishPendingDelete();
  const int nLength = m_strText.GetLength();
  nStart = std::clamp(nStart, 0, nLength);
  nEnd = std::clamp(nEnd, nStart, nLength);
  BOOL bOpened = FALSE;
  // An outer block opened may show inner ones that still hide a part of the
  // range: the search goes on until none does.
  for (;;) {
    CTsrOutlineNode* pBlock = nullptr;
    if (nEnd > nStart) {
      pBlock = FindCollapsedBlockInRange(nStart, nEnd - 1, TRUE);
    } else if (CTsrOutlineNode* pAt = FindCollapsedBlockAt(nStart); pAt != nullptr && pAt->m_nStart < nStart) {
      // A caret at a block's first offset stands before its box, in view.
      pBlock = pAt;
    }
    if (pBlock == nullptr) break;
    pBlock->SetCollapsed(FALSE);
    m_OutlineCache.Invalidate();
    bOpened = TRUE;
  }
  if (!bOpened) return FALSE;
  SyncHiddenRows();
  AfterHiddenRowsChanged();
  if (m_hWnd != nullptr) RedrawWhole();
  return TRUE;
}

// ---- switches ----------------------------------------------------------------------------

void CTsrEditCtrl::EnableOutlining(BOOL bEnable) {
  if (!bEnable == !m_bOutlining) return;
  FinishPendingDelete();
  m_bOutlining = bEnable ? TRUE : FALSE;
  if (m_bOutlining) {
    // While outlining was off the text moved under the tree and commands may
    // have folded blocks without hiding anything: count afresh.
    m_OutlineCache.Invalidate();
    SyncHiddenRows();
  }
  AfterHiddenRowsChanged();
  if (m_hWnd != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  SetCaret(m_nCaretOffset, FALSE, TRUE);
}

void CTsrEditCtrl::UpdateOutliningRange(int nStart, int nEnd) {
  if (nStart == -1) nStart = 0;
  if (nEnd == -1) nEnd = m_strText.GetLength() - 1;
  UpdateAutoOutlining(nStart, nEnd - nStart + 1, TRUE);
}

void CTsrEditCtrl::StartAutoOutlining() {
  m_bAutoOutlining = TRUE;
  UpdateOutliningRange(0, m_strText.GetLength() - 1);
  ToggleAllOutlining();
  UpdateScrollBars();
}

void CTsrEditCtrl::StopOutlining() {
  FinishPendingDelete();
  m_bAutoOutlining = FALSE;
  m_OutlineRoot.DeleteAllChildren();
  m_OutlineCache.Invalidate();
  m_pHotOutlineNode = nullptr;
  m_nHiddenRowCount = 0;
  AfterHiddenRowsChanged();
  if (m_hWnd != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  SetCaret(m_nCaretOffset, FALSE, TRUE);
}

// ---- commands ------------------------------------------------------------------------------

BOOL CTsrEditCtrl::GetOutlineSelection(int& nStart, int& nEnd) const {
  if (m_nSelAnchor < 0 || m_nSelEnd < 0) return FALSE;
  nStart = std::min(m_nSelAnchor, m_nSelEnd);
  nEnd = std::max(m_nSelAnchor, m_nSelEnd) - 1;
  return nStart >= 0 && nEnd < m_strText.GetLength() && nStart <= nEnd;
}

CTsrOutlineNode* CTsrEditCtrl::AddOutlineBlock(int nStart, int nEnd, int nNameOffset, BOOL bCollapsed,
                                               LPCTSTR lpszReplace) {
  const int nLength = m_strText.GetLength();
  if (nEnd < 0 || nEnd > nLength || nStart < 0 || nStart > nEnd) return nullptr;
  FinishPendingDelete();
  // The row of a block that ends at a line feed stays a row of its own.
  if (nEnd < nLength && m_strText[nEnd] == L'\n' && nEnd > nStart + 1) --nEnd;

  CTsrOutlineBaseNode block;
  block.m_nStart = nStart;
  block.m_nEnd = nEnd;
  block.m_nNameOffset = std::clamp(nNameOffset, 0, nStart);
  block.m_bCollapsed = bCollapsed ? TRUE : FALSE;
  block.m_strReplace = lpszReplace != nullptr ? CString(lpszReplace) : CString(L"...");
  block.m_nBlockType = TSR_OUTLINE_USER_BLOCK;
  block.m_nKind = TSR_OUTLINE_COMPLETE;

  TSR_EDIT_OUTLINE_CHANGES changes(nStart, nEnd + 1);
  CTsrOutlineNode* pNode = m_OutlineRoot.AddNodeCopy(&block, &changes);
  // A block it overlapped left the tree and showed what it hid, outside
  // [nStart, nEnd] too: the count covers the whole tree.
  SyncHiddenRows();
  AfterHiddenRowsChanged();
  OnOutlineChanges(changes, TRUE);
  return pNode;
}

void CTsrEditCtrl::HideSelection() {
  int nStart = 0;
  int nEnd = 0;
  if (!GetOutlineSelection(nStart, nEnd)) return;
  AddOutlineBlock(nStart, nEnd, 0, TRUE, nullptr);
  RedrawText(nStart, m_strText.GetLength() - 1);
  SetCaret(nEnd + 1, TRUE, TRUE);
}

void CTsrEditCtrl::ToggleOutliningExpansion() {
  FinishPendingDelete();
  int nStart = 0;
  int nEnd = 0;
  if (GetOutlineSelection(nStart, nEnd) && m_OutlineRoot.ToggleNodesInRange(nStart, nEnd) > 0) {
    SyncHiddenRows();
    AfterHiddenRowsChanged();
    RedrawText(nStart, m_strText.GetLength() - 1);
    SetCaret(m_nCaretOffset, TRUE, TRUE);
    return;
  }
  const int nCaret = m_nCaretOffset;
  if (nCaret < 0 || nCaret > m_strText.GetLength()) return;
  CTsrOutlineNode* pBlock = m_OutlineRoot.FindInnermostBlockAt(nCaret);
  if (pBlock == nullptr) return;
  pBlock->SetCollapsed(!pBlock->m_bCollapsed);
  SyncHiddenRows();
  AfterHiddenRowsChanged();
  const int nBlockStart = std::clamp(pBlock->m_nStart, 0, m_strText.GetLength());
  RedrawText(nBlockStart, m_strText.GetLength() - 1);
  SetCaret(nCaret == pBlock->m_nEnd + 1 ? nCaret : nBlockStart, TRUE, TRUE);
}

void CTsrEditCtrl::StopHidingCurrent() {
  if (m_bAutoOutlining) return;
  FinishPendingDelete();
  int nStart = 0;
  int nEnd = 0;
  if (GetOutlineSelection(nStart, nEnd)) {
    TSR_EDIT_OUTLINE_CHANGES changes(nStart, nEnd + 1);
    if (m_OutlineRoot.RemoveNodesInRange(nStart, nEnd, &changes) > 0) {
      SyncHiddenRows();
      AfterHiddenRowsChanged();
      OnOutlineChanges(changes, TRUE);
      SetCaret(m_nCaretOffset, TRUE, TRUE);
      return;
    }
  }
  const int nCaret = m_nCaretOffset;
  if (nCaret < 0 || nCaret > m_strText.GetLength()) return;
  // The block found at the caret is the one that goes, also when the caret
  // stands just behind it and so inside the block around it.
  CTsrOutlineNode* pBlock = m_OutlineRoot.FindInnermostBlockAt(nCaret);
  if (pBlock == nullptr || pBlock->GetParent() == nullptr) return;
  CTsrOutlineNode* pParent = pBlock->GetParent();
  TSR_EDIT_OUTLINE_CHANGES changes(pBlock->m_nStart, pBlock->m_nEnd + 1);
  pParent->RemoveNode(pParent->FindChild(pBlock), &changes, FALSE);
  SyncHiddenRows();
  AfterHiddenRowsChanged();
  OnOutlineChanges(changes, TRUE);
  SetCaret(m_nCaretOffset, TRUE, TRUE);
}

void CTsrEditCtrl::ToggleAllOutlining() {
  FinishPendingDelete();
  m_OutlineRoot.ToggleAllNodes();
  SyncHiddenRows();
  // The top row offset stays, so the text at the top stays at the top.
  AfterHiddenRowsChanged();
  CTsrOutlineNode* pBlock = FindCollapsedBlockAt(m_nCaretOffset);
  SetCaret(pBlock != nullptr ? pBlock->m_nStart : m_nCaretOffset, TRUE, FALSE);
  if (m_hWnd != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

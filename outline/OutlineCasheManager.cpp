/*
 * Keeps one slot per text offset in a window around the offset last rebuilt for, each slot holding
 * the node that covers that offset or null. Lookup answers from a slot in constant time. A miss,
 * or a call to Invalidate, leaves the cache invalid, and it answers nothing until Rebuild refills
 * the window. Rebuild bounds the window by the text's length and asks the root for the nodes in
 * range. FillFromNodes then writes those nodes into the slots in list order.
 */
#include "outline/OutlineCasheManager.h"

#include <algorithm>
#include <climits>

#include "editctrl/GapBuffer.h"
#include "outline/TsrOutlineNode.h"

COutlineCasheManager::COutlineCasheManager() = default;

COutlineCasheManager::~COutlineCasheManager() { m_arrSlots.RemoveAll(); }

// An invalid cache answers null with bFound FALSE without reading a slot, even when the offset
// lies inside the old window.
CTsrOutlineNode* COutlineCasheManager::Lookup(int nOffset, BOOL& bFound) {
  bFound = FALSE;
  if (m_bInvalid) return nullptr;
  const long long nSlot = static_cast<long long>(nOffset) - m_nWindowStart;
  if (nSlot >= 0 && nSlot < m_nWindowLength) {
    bFound = TRUE;
    return m_arrSlots.GetData()[nSlot];
  }
  // A miss is the only way a lookup changes state. From here on every lookup fails until Rebuild,
  // and m_nInvalidations is left as it was.
  m_bInvalid = TRUE;
  return nullptr;
}

// With no text source attached the length is INT_MAX, so the window's end is then bounded only by
// m_nHalfWindow.
int COutlineCasheManager::TextLength() const {
  if (m_pText != nullptr) return m_pText->GetLength();
  return m_pBuffer != nullptr ? m_pBuffer->GetLength() : INT_MAX;
}

void COutlineCasheManager::Rebuild(CTsrOutlineNode* pRoot, int nOffset) { Rebuild(pRoot, nOffset, TextLength()); }

void COutlineCasheManager::Rebuild(CTsrOutlineNode* pRoot, int nOffset, int nTextLength) {
  long long nFrom = static_cast<long long>(nOffset) - m_nHalfWindow;
  long long nTo = static_cast<long long>(nOffset) + m_nHalfWindow;
  // The array only grows, to 2*m_nHalfWindow+1 slots (2001 by default), and growing marks the
  // cache invalid until the refill below is done.
  if (m_arrSlots.GetSize() < nTo - nFrom + 1) {
    m_arrSlots.SetSize(static_cast<INT_PTR>(nTo - nFrom + 1));
    m_bInvalid = TRUE;
  }
  if (nFrom < 0) nFrom = 0;
  // Empty text leaves a valid cache with a zero-length window, so the next lookup misses and
  // invalidates it again.
  if (nTextLength <= 0) {
    Clear();
    m_bInvalid = FALSE;
    return;
  }
  // Example with the default half window: nOffset 50 over 600 characters gives nFrom -950, clamped
  // to 0, and nTo 1050, clamped to 599. The window is then offsets 0 to 599.
  nTo = std::min<long long>(nTo, static_cast<long long>(nTextLength) - 1);
  CObList lstNodes;
  if (pRoot && nFrom <= nTo)
    pRoot->GetNodesInRangeByState(static_cast<int>(nFrom), static_cast<int>(nTo), lstNodes, TRUE, FALSE, TRUE);
  FillFromNodes(static_cast<int>(std::min<long long>(nFrom, INT_MAX)), static_cast<int>(nTo), lstNodes);
  m_bInvalid = FALSE;
}

void COutlineCasheManager::FillFromNodes(int nFrom, int nTo, const CObList& lstNodes) {
  if (nTo < nFrom || nTo < 0) {
    Clear();
    return;
  }
  // The window's length is also capped by the slot count, so a range wider than the array is cut
  // at its end.
  m_nWindowStart = std::max(nFrom, 0);
  m_nWindowLength =
      static_cast<int>(std::min<long long>(m_arrSlots.GetSize(), static_cast<long long>(nTo) - m_nWindowStart + 1));
  // p is the first slot not yet written, relative to m_nWindowStart. Slots before it are never
  // written again, so where nodes overlap, the one earlier in the list keeps them.
  long long p = 0;
  auto fill = [&](long long nFirst, long long nLast, CTsrOutlineNode* pValue) {
    // Ranges wholly before the window or beyond int range are dropped; the rest is clamped to int
    // before FillRange.
    if (nLast < 0 || nFirst > INT_MAX) return;
    FillRange(static_cast<int>(std::max(nFirst, 0LL)), static_cast<int>(std::min<long long>(nLast, INT_MAX)), pValue);
  };
  for (POSITION pos = lstNodes.GetHeadPosition(); pos;) {
    auto* pNode = static_cast<CTsrOutlineNode*>(lstNodes.GetNext(pos));
    const long long s = static_cast<long long>(pNode->m_nStart) - m_nWindowStart;
    const long long e = static_cast<long long>(pNode->m_nEnd) - m_nWindowStart;
    // Example: window start 100 and a node over 150 to 170 give s 50 and e 70. Slots 0 to 49
    // become null, 50 to 70 take the node, and p becomes 71.
    fill(p, s - 1, nullptr);
    fill(std::max(p, s), e, pNode);
    if (e + 1 > p) p = e + 1;
  }
  fill(p, m_nWindowLength, nullptr);
}

// Both bounds are clamped to the array, and nFirst above nLast writes nothing.
void COutlineCasheManager::FillRange(int nFirst, int nLast, CTsrOutlineNode* pValue) {
  nFirst = std::max(nFirst, 0);
  nLast = static_cast<int>(std::min<INT_PTR>(nLast, m_arrSlots.GetSize() - 1));
  CTsrOutlineNode** pSlots = m_arrSlots.GetData();
  for (int i = nFirst; i <= nLast; ++i) pSlots[i] = pValue;
}

// Every slot is nulled and the window emptied, so any lookup afterwards misses.
void COutlineCasheManager::Clear() {
  FillRange(0, static_cast<int>(m_arrSlots.GetSize()) - 1, nullptr);
  m_nWindowStart = 0;
  m_nWindowLength = 0;
}

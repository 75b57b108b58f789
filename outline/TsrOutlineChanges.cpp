/*
 * Keeps the added and removed node lists of one outline change, each paired with an index from
 * node pointer to list POSITION, so membership checks, removals and duplicate checks avoid
 * scanning the list. Each index is an open-addressed table with linear probing and backward-shift
 * deletion, rebuilt by Sync whenever its count differs from its list's. The destructor frees the
 * added nodes only when m_bDeleteAdded is set, and the removed ones when m_bDeleteRemoved is set.
 */
#include "outline/TsrOutlineChanges.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "outline/TsrOutlineNode.h"

TSR_EDIT_OUTLINE_CHANGES::TSR_EDIT_OUTLINE_CHANGES() : m_nStart(0), m_nEnd(0) {}

TSR_EDIT_OUTLINE_CHANGES::TSR_EDIT_OUTLINE_CHANGES(int nStart, int nEnd) : m_nStart(nStart), m_nEnd(nEnd) {}

TSR_EDIT_OUTLINE_CHANGES::~TSR_EDIT_OUTLINE_CHANGES() {
  if (m_bDeleteAdded) {
    // An added node may sit inside another added one; detaching every one
    // from its parent first means each is freed exactly once, by itself.
    for (POSITION pos = m_lstAdded.GetHeadPosition(); pos;) {
      auto* pNode = static_cast<CTsrOutlineNode*>(m_lstAdded.GetNext(pos));
      if (CTsrOutlineNode* pParent = pNode->GetParent()) pParent->RemoveNode(pParent->FindChild(pNode), nullptr, TRUE);
    }
    while (!m_lstAdded.IsEmpty()) delete static_cast<CTsrOutlineNode*>(m_lstAdded.RemoveHead());
  }
  // Deleting a removed node also deletes the children it still holds, since a node's destructor
  // frees its subtree.
  if (m_bDeleteRemoved) {
    while (!m_lstRemoved.IsEmpty()) delete static_cast<CTsrOutlineNode*>(m_lstRemoved.RemoveHead());
  }
}

// ---------------------------------------------------------------------------
// Index

void TSR_EDIT_OUTLINE_CHANGES::Index::clear() {
  if (m_nCount == 0) return;
  for (Slot& slot : m_slots) slot = Slot();
  m_nCount = 0;
}

size_t TSR_EDIT_OUTLINE_CHANGES::Index::Home(const CTsrOutlineNode* pNode) const {
  // Nodes lie at least 16 bytes apart; the multiplication spreads the rest.
  const std::uint64_t h =
      (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pNode)) >> 4) * 0x9e3779b97f4a7c15ULL;
  // The high half of the product is the best mixed; the mask needs the slot count to be a power of
  // two, which Grow keeps.
  return static_cast<size_t>(h >> 32) & (m_slots.size() - 1);
}

size_t TSR_EDIT_OUTLINE_CHANGES::Index::Find(const CTsrOutlineNode* pNode) const {
  // With no nodes the array may be empty and the mask below would be wrong, so the count is
  // checked first; the probe always ends because Set keeps at least half the slots empty.
  if (m_nCount == 0 || !pNode) return npos;
  const size_t nMask = m_slots.size() - 1;
  for (size_t i = Home(pNode);; i = (i + 1) & nMask) {
    if (m_slots[i].pNode == pNode) return i;
    if (!m_slots[i].pNode) return npos;
  }
}

void TSR_EDIT_OUTLINE_CHANGES::Index::Set(const CTsrOutlineNode* pNode, POSITION pos) {
  if (!pNode) return;
  const size_t nFound = Find(pNode);
  if (nFound != npos) {
    m_slots[nFound].pos = pos;
    return;
  }
  // For example, with 16 slots and 8 nodes, a ninth node gives 2 * 9 = 18 > 16, so the table grows
  // to 32 first.
  if (2 * (m_nCount + 1) > m_slots.size()) Grow();
  const size_t nMask = m_slots.size() - 1;
  size_t i = Home(pNode);
  while (m_slots[i].pNode) i = (i + 1) & nMask;
  m_slots[i] = {pNode, pos};
  ++m_nCount;
}

void TSR_EDIT_OUTLINE_CHANGES::Index::Erase(size_t nSlot) {
  // Later slots of the same run move back into the hole whenever their home
  // does not lie between the hole and them, so that no search stops early.
  const size_t nMask = m_slots.size() - 1;
  size_t nHole = nSlot;
  for (size_t j = (nHole + 1) & nMask; m_slots[j].pNode; j = (j + 1) & nMask) {
    const size_t nHome = Home(m_slots[j].pNode);
    // The home lies cyclically in (hole, j]. For example, with 16 slots, hole 14 and j 1 after
    // wrapping, a home of 15 or 0 is reachable without the hole and stays, while a home of 13 is
    // not, so that entry moves into slot 14.
    const bool bHomeAfterHole = nHole <= j ? (nHole < nHome && nHome <= j) : (nHole < nHome || nHome <= j);
    if (bHomeAfterHole) continue;
    m_slots[nHole] = m_slots[j];
    nHole = j;
  }
  m_slots[nHole] = Slot();
  --m_nCount;
}

void TSR_EDIT_OUTLINE_CHANGES::Index::Grow() {
  // Doubling keeps a power of two, never below 16; the count restarts at 0 because Set counts
  // every reinserted node again.
  std::vector<Slot> old(std::max<size_t>(16, 2 * m_slots.size()));
  old.swap(m_slots);
  m_nCount = 0;
  for (const Slot& slot : old)
    if (slot.pNode) Set(slot.pNode, slot.pos);
}

// ---------------------------------------------------------------------------
// The lists

// The indexes answer "is it listed" without a search. Readers may change the
// lists behind our back (the control empties the removed list itself), so an
// index whose size no longer matches its list is rebuilt before use.
TSR_EDIT_OUTLINE_CHANGES::Index& TSR_EDIT_OUTLINE_CHANGES::Sync(CObList& list, Index& index) {
  if (static_cast<INT_PTR>(index.size()) != list.GetCount()) {
    index.clear();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      POSITION at = pos;
      index.Set(static_cast<const CTsrOutlineNode*>(list.GetNext(pos)), at);
    }
  }
  return index;
}

void TSR_EDIT_OUTLINE_CHANGES::AddAddedNode(CTsrOutlineNode* pNode) {
  Index& index = Sync(m_lstAdded, m_addedIndex);
  // A null node or one already listed is ignored, so each node appears at most once.
  if (!pNode || index.Contains(pNode)) return;
  index.Set(pNode, m_lstAdded.AddTail(pNode));
}

BOOL TSR_EDIT_OUTLINE_CHANGES::RemoveAddedNode(CTsrOutlineNode* pNode) {
  if (m_lstAdded.IsEmpty()) return FALSE;
  Index& index = Sync(m_lstAdded, m_addedIndex);
  const size_t nSlot = index.Find(pNode);
  if (nSlot == Index::npos) return FALSE;
  m_lstAdded.RemoveAt(index.At(nSlot));
  index.Erase(nSlot);
  return TRUE;
}

BOOL TSR_EDIT_OUTLINE_CHANGES::IsAddedNode(const CTsrOutlineNode* pNode) {
  return Sync(m_lstAdded, m_addedIndex).Contains(pNode);
}

void TSR_EDIT_OUTLINE_CHANGES::AddRemovedNode(CTsrOutlineNode* pNode) {
  Index& index = Sync(m_lstRemoved, m_removedIndex);
  if (!pNode || index.Contains(pNode)) return;
  index.Set(pNode, m_lstRemoved.AddTail(pNode));
}

BOOL TSR_EDIT_OUTLINE_CHANGES::RemoveRemovedNode(CTsrOutlineNode* pNode) {
  if (m_lstRemoved.IsEmpty()) return FALSE;
  Index& index = Sync(m_lstRemoved, m_removedIndex);
  const size_t nSlot = index.Find(pNode);
  if (nSlot == Index::npos) return FALSE;
  m_lstRemoved.RemoveAt(index.At(nSlot));
  index.Erase(nSlot);
  return TRUE;
}

BOOL TSR_EDIT_OUTLINE_CHANGES::IsRemovedNode(const CTsrOutlineNode* pNode) {
  return Sync(m_lstRemoved, m_removedIndex).Contains(pNode);
}

void TSR_EDIT_OUTLINE_CHANGES::TakeRemovedNodes(TSR_EDIT_OUTLINE_CHANGES& other) {
  // A record handed itself keeps its nodes; otherwise each moved node goes through AddRemovedNode,
  // so a node already listed here is not added twice.
  if (&other == this) return;
  while (!other.m_lstRemoved.IsEmpty()) AddRemovedNode(static_cast<CTsrOutlineNode*>(other.m_lstRemoved.RemoveHead()));
  other.m_removedIndex.clear();
}

void TSR_EDIT_OUTLINE_CHANGES::ForgetAddedSubtree(const CTsrOutlineNode* pNode) {
  if (!pNode || m_lstAdded.IsEmpty()) return;
  std::vector<const CTsrOutlineNode*> stack{pNode};
  // The walk stops as soon as the added list is empty, since nothing more could be found.
  while (!stack.empty() && !m_lstAdded.IsEmpty()) {
    const CTsrOutlineNode* p = stack.back();
    stack.pop_back();
    RemoveAddedNode(const_cast<CTsrOutlineNode*>(p));
    for (int i = 0; i < p->GetChildCount(); ++i) stack.push_back(p->GetChild(i));
  }
}

void TSR_EDIT_OUTLINE_CHANGES::Include(int nStart, int nEnd) {
  // The range only widens: for example, [10, 20] with Include(5, 15) becomes [5, 20].
  if (nStart < m_nStart) m_nStart = nStart;
  if (nEnd > m_nEnd) m_nEnd = nEnd;
}

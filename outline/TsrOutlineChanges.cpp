#include "outline/TsrOutlineChanges.h"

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
  if (m_bDeleteRemoved) {
    while (!m_lstRemoved.IsEmpty()) delete static_cast<CTsrOutlineNode*>(m_lstRemoved.RemoveHead());
  }
}

// The indexes answer "is it listed" without a search. Readers may change the
// lists behind our back (the control empties the removed list itself), so an
// index whose size no longer matches its list is rebuilt before use.
TSR_EDIT_OUTLINE_CHANGES::Index& TSR_EDIT_OUTLINE_CHANGES::Sync(CObList& list, Index& index) {
  if (static_cast<INT_PTR>(index.size()) != list.GetCount()) {
    index.clear();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      POSITION at = pos;
      index[static_cast<const CTsrOutlineNode*>(list.GetNext(pos))] = at;
    }
  }
  return index;
}

void TSR_EDIT_OUTLINE_CHANGES::AddAddedNode(CTsrOutlineNode* pNode) {
  Index& index = Sync(m_lstAdded, m_addedIndex);
  if (!pNode || index.count(pNode)) return;
  index[pNode] = m_lstAdded.AddTail(pNode);
}

BOOL TSR_EDIT_OUTLINE_CHANGES::RemoveAddedNode(CTsrOutlineNode* pNode) {
  if (m_lstAdded.IsEmpty()) return FALSE;
  Index& index = Sync(m_lstAdded, m_addedIndex);
  auto it = index.find(pNode);
  if (it == index.end()) return FALSE;
  m_lstAdded.RemoveAt(it->second);
  index.erase(it);
  return TRUE;
}

BOOL TSR_EDIT_OUTLINE_CHANGES::IsAddedNode(const CTsrOutlineNode* pNode) {
  return Sync(m_lstAdded, m_addedIndex).count(pNode) != 0;
}

void TSR_EDIT_OUTLINE_CHANGES::AddRemovedNode(CTsrOutlineNode* pNode) {
  Index& index = Sync(m_lstRemoved, m_removedIndex);
  if (!pNode || index.count(pNode)) return;
  index[pNode] = m_lstRemoved.AddTail(pNode);
}

BOOL TSR_EDIT_OUTLINE_CHANGES::RemoveRemovedNode(CTsrOutlineNode* pNode) {
  if (m_lstRemoved.IsEmpty()) return FALSE;
  Index& index = Sync(m_lstRemoved, m_removedIndex);
  auto it = index.find(pNode);
  if (it == index.end()) return FALSE;
  m_lstRemoved.RemoveAt(it->second);
  index.erase(it);
  return TRUE;
}

BOOL TSR_EDIT_OUTLINE_CHANGES::IsRemovedNode(const CTsrOutlineNode* pNode) {
  return Sync(m_lstRemoved, m_removedIndex).count(pNode) != 0;
}

void TSR_EDIT_OUTLINE_CHANGES::TakeRemovedNodes(TSR_EDIT_OUTLINE_CHANGES& other) {
  if (&other == this) return;
  while (!other.m_lstRemoved.IsEmpty()) AddRemovedNode(static_cast<CTsrOutlineNode*>(other.m_lstRemoved.RemoveHead()));
  other.m_removedIndex.clear();
}

void TSR_EDIT_OUTLINE_CHANGES::ForgetAddedSubtree(const CTsrOutlineNode* pNode) {
  if (!pNode || m_lstAdded.IsEmpty()) return;
  std::vector<const CTsrOutlineNode*> stack{pNode};
  while (!stack.empty() && !m_lstAdded.IsEmpty()) {
    const CTsrOutlineNode* p = stack.back();
    stack.pop_back();
    RemoveAddedNode(const_cast<CTsrOutlineNode*>(p));
    for (int i = 0; i < p->GetChildCount(); ++i) stack.push_back(p->GetChild(i));
  }
}

void TSR_EDIT_OUTLINE_CHANGES::Include(int nStart, int nEnd) {
  if (nStart < m_nStart) m_nStart = nStart;
  if (nEnd > m_nEnd) m_nEnd = nEnd;
}

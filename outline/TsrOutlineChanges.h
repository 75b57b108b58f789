// The record of one change of the outline tree: the nodes that left it (owned
// here until the control deletes them) and the nodes that entered it, with the
// text range the change touched.
#pragma once

#include <unordered_map>

#include "platform/base/Base.h"

class CTsrOutlineNode;

struct TSR_EDIT_OUTLINE_CHANGES {
  TSR_EDIT_OUTLINE_CHANGES();
  TSR_EDIT_OUTLINE_CHANGES(int nStart, int nEnd);
  virtual ~TSR_EDIT_OUTLINE_CHANGES();

  // Two records holding the same nodes would free them twice.
  TSR_EDIT_OUTLINE_CHANGES(const TSR_EDIT_OUTLINE_CHANGES&) = delete;
  TSR_EDIT_OUTLINE_CHANGES& operator=(const TSR_EDIT_OUTLINE_CHANGES&) = delete;

  CObList m_lstRemoved;  // CTsrOutlineNode*, owned until deleted
  CObList m_lstAdded;    // CTsrOutlineNode*, owned by the tree
  int m_nStart;
  int m_nEnd;
  BOOL m_bDeleteRemoved = TRUE;
  BOOL m_bDeleteAdded = FALSE;

  // The tree operations fill the lists through these, which keep every node in
  // at most one list once. Readers may walk the lists directly; the control's
  // deleting the removed nodes from the head of m_lstRemoved is fine too.
  void AddAddedNode(CTsrOutlineNode* pNode);
  BOOL RemoveAddedNode(CTsrOutlineNode* pNode);
  BOOL IsAddedNode(const CTsrOutlineNode* pNode);
  void AddRemovedNode(CTsrOutlineNode* pNode);
  BOOL RemoveRemovedNode(CTsrOutlineNode* pNode);
  BOOL IsRemovedNode(const CTsrOutlineNode* pNode);
  // Moves every removed node of another record here; the other keeps none.
  void TakeRemovedNodes(TSR_EDIT_OUTLINE_CHANGES& other);
  // Takes the node and all of its descendants out of the added list: they are
  // about to leave the tree with it.
  void ForgetAddedSubtree(const CTsrOutlineNode* pNode);
  // Widens the touched range to cover [nStart, nEnd].
  void Include(int nStart, int nEnd);

private:
  using Index = std::unordered_map<const CTsrOutlineNode*, POSITION>;
  static Index& Sync(CObList& list, Index& index);

  Index m_addedIndex;
  Index m_removedIndex;
};

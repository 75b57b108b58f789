// The record of one change of the outline tree: the nodes that left it (owned
// here until the control deletes them) and the nodes that entered it, with the
// text range the change touched.
#pragma once

#include <cstddef>
#include <vector>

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
  // Node to its place in a list: open addressing over one array, as a whole
  // parse looks nodes up in lists of a hundred thousand.
  class Index {
  public:
    size_t size() const { return m_nCount; }
    void clear();
    static constexpr size_t npos = static_cast<size_t>(-1);
    // The node's slot, or npos when it is not there.
    size_t Find(const CTsrOutlineNode* pNode) const;
    bool Contains(const CTsrOutlineNode* pNode) const { return Find(pNode) != npos; }
    POSITION At(size_t nSlot) const { return m_slots[nSlot].pos; }
    void Set(const CTsrOutlineNode* pNode, POSITION pos);
    void Erase(size_t nSlot);

  private:
    struct Slot {
      const CTsrOutlineNode* pNode = nullptr;
      POSITION pos = nullptr;
    };
    size_t Home(const CTsrOutlineNode* pNode) const;
    void Grow();

    std::vector<Slot> m_slots;  // a power of two long, at most half full
    size_t m_nCount = 0;
  };
  static Index& Sync(CObList& list, Index& index);

  Index m_addedIndex;
  Index m_removedIndex;
};

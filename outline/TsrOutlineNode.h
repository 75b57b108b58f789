// Outline nodes: a foldable block of the control's text (its range, header,
// collapsed flag and replace text) and the tree of such blocks the control keeps.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/base/Base.h"

class CTsrEditCtrl;
class COutlineCasheManager;
struct TSR_EDIT_OUTLINE_CHANGES;

// Kinds of node; a node carries exactly one of these bits.
enum : int {
  TSR_OUTLINE_COMPLETE = 1,        // open and close marker found
  TSR_OUTLINE_START_FRAGMENT = 2,  // open marker without its close
  TSR_OUTLINE_END_FRAGMENT = 4,    // close marker without its open
};

// Block types that are no index into the parser's types.
enum : int {
  TSR_OUTLINE_USER_BLOCK = -1,  // made by hiding a selection
  TSR_OUTLINE_NO_BLOCK_TYPE = -2,
};

class CTsrOutlineBaseNode : public CObject {
  DECLARE_SERIAL(CTsrOutlineBaseNode)
public:
  CTsrOutlineBaseNode();
  CTsrOutlineBaseNode(const CTsrOutlineBaseNode& src);
  ~CTsrOutlineBaseNode() override;

  void Serialize(CArchive& ar) override;
  virtual CTsrOutlineBaseNode& operator=(const CTsrOutlineBaseNode& src);
  virtual void CopyFrom(const CTsrOutlineBaseNode& src);
  virtual void CopyData(DWORD dwData);
  virtual void ClearData();
  virtual void SerializeData(CArchive& ar);
  virtual void Move(int nDelta);
  // 0: the node does not meet [nFrom, nTo]; 1: it lies inside; 2: it overlaps.
  virtual int CompareRange(int nFrom, int nTo) const;
  virtual void OnDeleteText(int nFrom, int nTo);
  virtual void OnInsertText(int nOffset, int nCount);
  virtual void SetCollapsed(BOOL bCollapse);

  int GetHeaderStart() const { return m_nStart - m_nNameOffset; }
  BOOL IsRoot() const { return m_nStart == -1 && m_nEnd == -1; }
  BOOL IsComplete() const { return (m_nKind & TSR_OUTLINE_COMPLETE) != 0; }
  BOOL IsCollapsed() const { return m_bCollapsed; }
  // A deletion took away the first or the last characters of the block, so
  // that what it reads from its text is no longer what made it.
  bool IsCut() const { return m_bCut; }

  int m_nStart = -1;
  int m_nEnd = -1;        // inclusive
  int m_nNameOffset = 0;  // header length: the header is [start - name offset, start)
  BOOL m_bCollapsed = FALSE;
  CString m_strReplace;
  CRect m_rectBox;  // where the folded block's replace text was last laid out
  int m_nBlockType = TSR_OUTLINE_NO_BLOCK_TYPE;
  int m_nKind = TSR_OUTLINE_COMPLETE;
  DWORD_PTR m_dwData = 0;  // the application's word; archived as 32 bits

private:
  bool m_bCut = false;

protected:
  // The shift rules of a single node, without any children.
  void ShiftOnInsert(int nOffset, int nCount);
  void ShiftOnDelete(int nFrom, int nTo);
  // Reads or writes the fields of this class; loading checks them.
  void SerializeFields(CArchive& ar);
};

class CTsrOutlineNode : public CTsrOutlineBaseNode {
  DECLARE_SERIAL(CTsrOutlineNode)
public:
  CTsrOutlineNode();
  // A copy of the base fields only: no children, no parent, no owner.
  CTsrOutlineNode(const CTsrOutlineBaseNode& src);
  CTsrOutlineNode(const CTsrOutlineNode& src);
  CTsrOutlineNode& operator=(const CTsrOutlineNode& src);
  using CTsrOutlineBaseNode::operator=;
  ~CTsrOutlineNode() override;

  void Serialize(CArchive& ar) override;
  void OnDeleteText(int nFrom, int nTo) override;
  void OnInsertText(int nOffset, int nCount) override;
  void SetCollapsed(BOOL bCollapse) override;

  virtual CTsrOutlineNode* AddNodeCopy(const CTsrOutlineBaseNode* pSource, TSR_EDIT_OUTLINE_CHANGES* pChanges);
  virtual void SerializeChildren(CArchive& ar);
  // Called on the node that becomes the parent; returns pNode.
  virtual CTsrOutlineNode* AddNode(CTsrOutlineNode* pNode, TSR_EDIT_OUTLINE_CHANGES* pChanges);
  // pos is a position in this node's child list; the child is not deleted.
  virtual CTsrOutlineNode* RemoveNode(POSITION pos, TSR_EDIT_OUTLINE_CHANGES* pChanges, BOOL bWithSubtree);
  void DeleteAllChildren();

  // Searches and collectors over the subtree below this node.
  CTsrOutlineNode* FindCollapsedNodeCached(int nOffset);
  CTsrOutlineNode* FindCollapsedNodeInRange(int nFrom, int nTo, BOOL bForward) const;
  CTsrOutlineNode* FindCollapsedNodeAtPoint(CPoint point, int nFrom, int nTo) const;
  CTsrOutlineNode* FindInnermostBlockAt(int nOffset) const;
  void GetAllNodes(CObList& lstNodes, BOOL bRecursive = TRUE) const;
  void GetNodesByState(CObList& lstNodes, BOOL bCollapsed, BOOL bRecursive) const;
  void GetNodesInRangeByState(int nFrom, int nTo, CObList& lstNodes, BOOL bCollapsed, BOOL bInsideOnly,
                              BOOL bRecursive) const;
  void GetNodesInRange(int nFrom, int nTo, CObList& lstNodes, BOOL bInsideOnly, BOOL bRecursive) const;
  void GetNodesInsideRange(int nFrom, int nTo, CObList& lstNodes) const;
  int CountNodes(BOOL bRecursive) const;
  int RemoveNodesInRange(int nFrom, int nTo, TSR_EDIT_OUTLINE_CHANGES* pChanges);
  BOOL RemoveInnermostNodeAt(int nOffset, TSR_EDIT_OUTLINE_CHANGES* pChanges);
  static void ToggleNodes(CObList& lstNodes);
  int ToggleNodesInRange(int nFrom, int nTo);
  int ToggleAllNodes();

  // The control calls this on its root once its window exists; nodes added
  // below take both from their parent.
  void SetOwner(CTsrEditCtrl* pOwner, COutlineCasheManager* pCache);
  CTsrEditCtrl* GetOwner() const { return m_pOwner; }
  COutlineCasheManager* GetCache() const { return m_pCache; }
  CTsrOutlineNode* GetParent() const { return m_pParent; }
  // Marks the offset cache of the tree invalid (when the node belongs to one).
  void InvalidateCache() const;

  // The children, ordered by start. A position is valid until the list changes.
  int GetChildCount() const { return static_cast<int>(m_children.size()); }
  CTsrOutlineNode* GetChild(int nIndex) const;
  POSITION GetFirstChildPosition() const;
  CTsrOutlineNode* GetNextChild(POSITION& pos) const;
  POSITION FindChild(const CTsrOutlineNode* pChild) const;
  // Index of the first child ending at or after nOffset (the child count when
  // none does); children's ends ascend with their starts.
  int GetFirstChildEndingAtOrAfter(int nOffset) const { return static_cast<int>(FirstChildEndingAtOrAfter(nOffset)); }
  // Index of the first child starting after nOffset (the child count when none does).
  int GetFirstChildStartingAfter(int nOffset) const { return static_cast<int>(FirstChildStartingAfter(nOffset)); }
  // Number of direct children that are start or end fragments.
  int GetStartFragmentCount() const { return m_nStartFragments; }
  int GetEndFragmentCount() const { return m_nEndFragments; }
  // The last child starting before nOffset, or the first starting after it,
  // that is a fragment of the kind (a start or an end fragment) and the block
  // type; nullptr when there is none. A child's kind and type are taken as
  // they were when it was linked: change them only while it is out of a tree.
  CTsrOutlineNode* FindFragmentBefore(int nKind, int nBlockType, int nOffset);
  CTsrOutlineNode* FindFragmentAfter(int nKind, int nBlockType, int nOffset);

private:
  // A gap buffer: the parser adds and removes children in runs that move
  // through a list (whole parses insert fragments from the back of a long
  // list to its front), and each change then only moves the children between
  // it and the one before.
  class ChildList {
  public:
    ChildList() = default;
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;
    size_t size() const { return m_buf.size() - m_gapLen; }
    bool empty() const { return size() == 0; }
    CTsrOutlineNode* operator[](size_t i) const { return m_buf[i < m_gap ? i : i + m_gapLen]; }
    CTsrOutlineNode* back() const { return (*this)[size() - 1]; }
    void insert(size_t i, CTsrOutlineNode* p);
    void erase(size_t i, size_t n = 1);
    void clear() {
      m_buf.clear();
      m_gap = m_gapLen = 0;
    }
    // Asks for the first children's places to be read ahead.
    void Prefetch() const {
      if (!m_buf.empty()) __builtin_prefetch(&m_buf[m_gap == 0 ? m_gapLen : 0]);
    }

  private:
    void MoveGap(size_t i);

    std::vector<CTsrOutlineNode*> m_buf;  // the children, m_gapLen unused slots at m_gap
    size_t m_gap = 0;
    size_t m_gapLen = 0;
  };

  void LinkChild(size_t nIndex, CTsrOutlineNode* pChild);
  CTsrOutlineNode* UnlinkChild(size_t nIndex);
  // The bookkeeping of a child leaving this node's list, without the list.
  void ForgetChild(CTsrOutlineNode* pChild);
  size_t FirstChildEndingAtOrAfter(int nOffset) const;
  size_t FirstChildStartingAfter(int nOffset) const;
  CTsrOutlineNode* AddNodeImpl(CTsrOutlineNode* pNode, TSR_EDIT_OUTLINE_CHANGES* pChanges);
  // Gives pNode (and what it holds) this node's owner and cache.
  void AdoptOwner(CTsrOutlineNode* pNode) const;

  // What a range walk does after visiting a child.
  enum class WalkStep {
    Next,     // on to the next sibling
    Descend,  // into the child's children, then on to its next sibling
    Again,    // the child left its parent's list: the same index holds the next one
    Stop,
  };
  // Depth first, without recursion, over the children below pTop that can meet
  // [nFrom, nTo], in text order or backwards; visit(parent, index, child)
  // returns the WalkStep to take.
  template <typename Node, typename Visit>
  static void WalkRange(Node* pTop, int nFrom, int nTo, bool bForward, Visit visit);
  // Shifts, parents before children, every node below this one that ends at
  // or after nFrom; past(node) tells, before the node is shifted, that it
  // and all it holds lie past the edit.
  template <typename Shift, typename Past>
  void ShiftBelow(int nFrom, Shift shift, Past past);

  // The fragments among the children by kind and type, in child order; made
  // for a node the first time a search for a fragment would have to walk
  // many of its children, kept up to date from then on.
  struct FragmentIndex;
  FragmentIndex& IndexFragments();

  ChildList m_children;
  std::unique_ptr<FragmentIndex> m_pFragments;
  CTsrOutlineNode* m_pParent = nullptr;
  CTsrEditCtrl* m_pOwner = nullptr;
  COutlineCasheManager* m_pCache = nullptr;
  int m_nStartFragments = 0;
  int m_nEndFragments = 0;
  int m_nCountedKind = 0;  // the kind this node was counted with in its parent
  int m_nCountedType = 0;  // and its block type then
};

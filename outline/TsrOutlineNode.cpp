#include "outline/TsrOutlineNode.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <unordered_map>

#include "outline/OutlineCasheManager.h"
#include "outline/TsrOutlineChanges.h"

// Every walk over the tree below keeps its own stack on the heap: a text can
// nest blocks a million deep, and the call stack must not follow it.
//
// The searches lean on the tree's invariants: siblings are ordered by start
// and disjoint, so their ends ascend too, and every child lies inside its
// parent. That lets a search skip by binary search to the children that can
// meet a range instead of testing every child.

IMPLEMENT_SERIAL(CTsrOutlineBaseNode, CObject, 1)
IMPLEMENT_SERIAL(CTsrOutlineNode, CTsrOutlineBaseNode, 1)

namespace {

POSITION IndexToPos(size_t nIndex) { return reinterpret_cast<POSITION>(static_cast<uintptr_t>(nIndex + 1)); }
size_t PosToIndex(POSITION pos) { return static_cast<size_t>(reinterpret_cast<uintptr_t>(pos)) - 1; }

[[noreturn]] void BadData() { AfxThrowArchiveException(CArchiveException::genericException); }

CTsrOutlineNode* AsNode(CObject* p) { return static_cast<CTsrOutlineNode*>(p); }

}  // namespace

// ---------------------------------------------------------------------------
// CTsrOutlineBaseNode

CTsrOutlineBaseNode::CTsrOutlineBaseNode() : m_strReplace(L"...") {}

CTsrOutlineBaseNode::CTsrOutlineBaseNode(const CTsrOutlineBaseNode& src) : CObject(), m_strReplace(L"...") {
  CopyFrom(src);
}

CTsrOutlineBaseNode::~CTsrOutlineBaseNode() { m_dwData = 0; }

void CTsrOutlineBaseNode::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  SerializeFields(ar);
}

CTsrOutlineBaseNode& CTsrOutlineBaseNode::operator=(const CTsrOutlineBaseNode& src) {
  CopyFrom(src);
  return *this;
}

void CTsrOutlineBaseNode::CopyFrom(const CTsrOutlineBaseNode& src) {
  m_nStart = src.m_nStart;
  m_nEnd = src.m_nEnd;
  m_nNameOffset = src.m_nNameOffset;
  m_bCollapsed = src.m_bCollapsed;
  m_strReplace = src.m_strReplace;
  m_nBlockType = src.m_nBlockType;
  m_nKind = src.m_nKind;
  m_bCut = src.m_bCut;
  m_rectBox.SetRectEmpty();
  CopyData(static_cast<DWORD>(src.m_dwData));
}

void CTsrOutlineBaseNode::CopyData(DWORD /*dwData*/) {}

void CTsrOutlineBaseNode::ClearData() { m_dwData = 0; }

void CTsrOutlineBaseNode::SerializeData(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_dwData);
  } else {
    DWORD dw = 0;
    ar >> dw;
    m_dwData = dw;
  }
}

void CTsrOutlineBaseNode::Move(int nDelta) {
  m_nStart += nDelta;
  m_nEnd += nDelta;
}

int CTsrOutlineBaseNode::CompareRange(int nFrom, int nTo) const {
  if (m_nStart > nTo || m_nEnd < nFrom) return 0;
  if (nFrom <= m_nStart && m_nEnd <= nTo) return 1;
  return 2;
}

void CTsrOutlineBaseNode::OnDeleteText(int nFrom, int nTo) { ShiftOnDelete(nFrom, nTo); }

void CTsrOutlineBaseNode::OnInsertText(int nOffset, int nCount) { ShiftOnInsert(nOffset, nCount); }

void CTsrOutlineBaseNode::SetCollapsed(BOOL bCollapse) {
  if (m_nKind & TSR_OUTLINE_COMPLETE) m_bCollapsed = bCollapse;
}

void CTsrOutlineBaseNode::ShiftOnInsert(int nOffset, int nCount) {
  if (IsRoot() || m_nEnd < nOffset) return;
  if (m_nStart >= nOffset) {
    if (GetHeaderStart() < nOffset) m_nNameOffset += nCount;
    Move(nCount);
  } else {
    m_nEnd += nCount;
  }
}

void CTsrOutlineBaseNode::ShiftOnDelete(int nFrom, int nTo) {
  if (IsRoot() || m_nEnd < nFrom) return;
  const int nRemoved = nTo - nFrom;
  const int nHeaderStart = GetHeaderStart();
  if (m_nStart > nTo) {
    if (nHeaderStart <= nTo) {
      if (nHeaderStart > nFrom) m_nNameOffset = m_nStart - nTo;
      else m_nNameOffset = std::max(0, m_nNameOffset - nRemoved);
    }
    Move(-nRemoved);
  } else if (nFrom <= m_nStart && m_nEnd <= nTo) {
    // Inside the deleted text: the caller takes such nodes out first.
  } else if (m_nStart < nFrom && m_nEnd <= nTo) {
    m_nEnd = nFrom - 1;
    m_bCut = true;
  } else if (m_nStart >= nFrom && m_nEnd > nTo) {
    if (m_nStart < nTo) m_bCut = true;
    m_nNameOffset = std::max(0, nFrom - nHeaderStart);
    m_nStart = nFrom;
    m_nEnd -= nRemoved;
  } else {
    m_nEnd -= nRemoved;
  }
}

void CTsrOutlineBaseNode::SerializeFields(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_nStart << m_nEnd << m_nNameOffset << m_bCollapsed << m_strReplace << m_nBlockType << m_nKind;
    SerializeData(ar);
    return;
  }
  int nStart = 0, nEnd = 0, nNameOffset = 0, nCollapsed = 0, nBlockType = 0, nKind = 0;
  CString strReplace;
  ar >> nStart >> nEnd >> nNameOffset >> nCollapsed >> strReplace >> nBlockType >> nKind;
  // A new node (and the root) has no range; anything else must be a real one.
  const bool bNoRange = nStart == -1 && nEnd == -1;
  if (bNoRange ? nNameOffset != 0 : (nStart < 0 || nEnd < nStart || nNameOffset < 0 || nNameOffset > nStart)) BadData();
  if (nKind != TSR_OUTLINE_COMPLETE && nKind != TSR_OUTLINE_START_FRAGMENT && nKind != TSR_OUTLINE_END_FRAGMENT)
    BadData();
  if (nCollapsed != FALSE && (nCollapsed != TRUE || nKind != TSR_OUTLINE_COMPLETE)) BadData();
  if (nBlockType < TSR_OUTLINE_NO_BLOCK_TYPE) BadData();
  m_nStart = nStart;
  m_nEnd = nEnd;
  m_nNameOffset = nNameOffset;
  m_bCollapsed = nCollapsed;
  m_strReplace = strReplace;
  m_nBlockType = nBlockType;
  m_nKind = nKind;
  m_rectBox.SetRectEmpty();
  SerializeData(ar);
}

// ---------------------------------------------------------------------------
// CTsrOutlineNode::ChildList

void CTsrOutlineNode::ChildList::MoveGap(size_t i) {
  if (i < m_gap) {
    std::memmove(&m_buf[i + m_gapLen], &m_buf[i], (m_gap - i) * sizeof(CTsrOutlineNode*));
  } else if (i > m_gap) {
    std::memmove(&m_buf[m_gap], &m_buf[m_gap + m_gapLen], (i - m_gap) * sizeof(CTsrOutlineNode*));
  }
  m_gap = i;
}

void CTsrOutlineNode::ChildList::insert(size_t i, CTsrOutlineNode* p) {
  if (m_gapLen == 0) {
    const size_t n = size();
    const size_t nCap = std::max<size_t>(4, 2 * n);
    std::vector<CTsrOutlineNode*> buf(nCap, nullptr);
    for (size_t k = 0; k < i; ++k) buf[k] = (*this)[k];
    for (size_t k = i; k < n; ++k) buf[nCap - n + k] = (*this)[k];
    m_buf.swap(buf);
    m_gap = i;
    m_gapLen = nCap - n;
  } else {
    MoveGap(i);
  }
  m_buf[m_gap++] = p;
  --m_gapLen;
}

void CTsrOutlineNode::ChildList::erase(size_t i, size_t k) {
  MoveGap(i);
  m_gapLen += k;
}

// ---------------------------------------------------------------------------
// CTsrOutlineNode::FragmentIndex

struct CTsrOutlineNode::FragmentIndex {
  // Siblings keep their order through every shift of the text, so ordering
  // them by their current start stays sound while they are linked.
  struct ByStart {
    using is_transparent = void;
    bool operator()(const CTsrOutlineNode* a, const CTsrOutlineNode* b) const { return a->m_nStart < b->m_nStart; }
    bool operator()(const CTsrOutlineNode* a, int n) const { return a->m_nStart < n; }
    bool operator()(int n, const CTsrOutlineNode* b) const { return n < b->m_nStart; }
  };
  using Ordered = std::set<CTsrOutlineNode*, ByStart>;
  using ByType = std::unordered_map<int, Ordered>;
  ByType starts;
  ByType ends;

  ByType* Of(int nKind) {
    if (nKind & TSR_OUTLINE_START_FRAGMENT) return &starts;
    if (nKind & TSR_OUTLINE_END_FRAGMENT) return &ends;
    return nullptr;
  }
  void Add(CTsrOutlineNode* p) {
    if (ByType* pByType = Of(p->m_nCountedKind)) (*pByType)[p->m_nCountedType].insert(p);
  }
  void Remove(CTsrOutlineNode* p) {
    ByType* pByType = Of(p->m_nCountedKind);
    if (!pByType) return;
    const auto it = pByType->find(p->m_nCountedType);
    if (it == pByType->end()) return;
    Ordered& nodes = it->second;
    auto at = nodes.find(p);
    // Children put out of order by hand: look for the node itself.
    if (at == nodes.end() || *at != p) at = std::find(nodes.begin(), nodes.end(), p);
    if (at != nodes.end()) nodes.erase(at);
    if (nodes.empty()) pByType->erase(it);
  }
  const Ordered* Find(int nKind, int nType) {
    ByType* pByType = Of(nKind);
    if (!pByType) return nullptr;
    const auto it = pByType->find(nType);
    return it == pByType->end() ? nullptr : &it->second;
  }
};

CTsrOutlineNode::FragmentIndex& CTsrOutlineNode::IndexFragments() {
  if (!m_pFragments) {
    m_pFragments = std::make_unique<FragmentIndex>();
    for (size_t i = 0; i < m_children.size(); ++i) m_pFragments->Add(m_children[i]);
  }
  return *m_pFragments;
}

namespace {

// Children a search walks before it has the fragments indexed instead.
constexpr size_t kFragmentWalk = 64;

}  // namespace

CTsrOutlineNode* CTsrOutlineNode::FindFragmentBefore(int nKind, int nBlockType, int nOffset) {
  if (!m_pFragments) {
    size_t i = FirstChildStartingAfter(nOffset - 1);
    for (size_t nWalked = 0; i > 0 && nWalked < kFragmentWalk; ++nWalked) {
      CTsrOutlineNode* c = m_children[--i];
      if ((c->m_nCountedKind & nKind) && c->m_nCountedType == nBlockType) return c;
    }
    if (i == 0) return nullptr;
  }
  const FragmentIndex::Ordered* pNodes = IndexFragments().Find(nKind, nBlockType);
  if (!pNodes) return nullptr;
  auto it = pNodes->lower_bound(nOffset);
  return it == pNodes->begin() ? nullptr : *std::prev(it);
}

CTsrOutlineNode* CTsrOutlineNode::FindFragmentAfter(int nKind, int nBlockType, int nOffset) {
  if (!m_pFragments) {
    size_t i = FirstChildStartingAfter(nOffset);
    for (size_t nWalked = 0; i < m_children.size() && nWalked < kFragmentWalk; ++nWalked, ++i) {
      CTsrOutlineNode* c = m_children[i];
      if ((c->m_nCountedKind & nKind) && c->m_nCountedType == nBlockType) return c;
    }
    if (i == m_children.size()) return nullptr;
  }
  const FragmentIndex::Ordered* pNodes = IndexFragments().Find(nKind, nBlockType);
  if (!pNodes) return nullptr;
  auto it = pNodes->upper_bound(nOffset);
  return it == pNodes->end() ? nullptr : *it;
}

// ---------------------------------------------------------------------------
// CTsrOutlineNode: construction and the child list

CTsrOutlineNode::CTsrOutlineNode() = default;

CTsrOutlineNode::CTsrOutlineNode(const CTsrOutlineBaseNode& src) : CTsrOutlineBaseNode(src) {}

CTsrOutlineNode::CTsrOutlineNode(const CTsrOutlineNode& src) : CTsrOutlineBaseNode(src) {}

CTsrOutlineNode& CTsrOutlineNode::operator=(const CTsrOutlineNode& src) {
  CopyFrom(src);
  return *this;
}

CTsrOutlineNode::~CTsrOutlineNode() {
  // A node deleted while still in a tree leaves it first, so its parent never
  // holds a freed child.
  if (m_pParent) {
    CTsrOutlineNode* pParent = m_pParent;
    if (POSITION pos = pParent->FindChild(this)) {
      pParent->UnlinkChild(PosToIndex(pos));
      pParent->InvalidateCache();
    }
    m_pParent = nullptr;
  }
  // The cache is not touched here: the control may destroy its cache before
  // its root.
  std::vector<CTsrOutlineNode*> all;
  for (size_t i = 0; i < m_children.size(); ++i) all.push_back(m_children[i]);
  m_children.clear();
  for (size_t k = 0; k < all.size(); ++k) {
    CTsrOutlineNode* p = all[k];
    for (size_t i = 0; i < p->m_children.size(); ++i) all.push_back(p->m_children[i]);
    p->m_children.clear();
    p->m_pParent = nullptr;
  }
  for (CTsrOutlineNode* p : all) delete p;
}

void CTsrOutlineNode::LinkChild(size_t nIndex, CTsrOutlineNode* pChild) {
  m_children.insert(nIndex, pChild);
  pChild->m_pParent = this;
  pChild->m_nCountedKind = pChild->m_nKind;
  pChild->m_nCountedType = pChild->m_nBlockType;
  if (pChild->m_nCountedKind & TSR_OUTLINE_START_FRAGMENT) ++m_nStartFragments;
  if (pChild->m_nCountedKind & TSR_OUTLINE_END_FRAGMENT) ++m_nEndFragments;
  if (m_pFragments) m_pFragments->Add(pChild);
}

CTsrOutlineNode* CTsrOutlineNode::UnlinkChild(size_t nIndex) {
  CTsrOutlineNode* pChild = m_children[nIndex];
  m_children.erase(nIndex);
  ForgetChild(pChild);
  return pChild;
}

void CTsrOutlineNode::ForgetChild(CTsrOutlineNode* pChild) {
  if (m_pFragments) m_pFragments->Remove(pChild);
  if (pChild->m_nCountedKind & TSR_OUTLINE_START_FRAGMENT) --m_nStartFragments;
  if (pChild->m_nCountedKind & TSR_OUTLINE_END_FRAGMENT) --m_nEndFragments;
  pChild->m_nCountedKind = 0;
  pChild->m_pParent = nullptr;
}

size_t CTsrOutlineNode::FirstChildEndingAtOrAfter(int nOffset) const {
  size_t lo = 0, hi = m_children.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (m_children[mid]->m_nEnd < nOffset) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

size_t CTsrOutlineNode::FirstChildStartingAfter(int nOffset) const {
  size_t lo = 0, hi = m_children.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (m_children[mid]->m_nStart <= nOffset) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

CTsrOutlineNode* CTsrOutlineNode::GetChild(int nIndex) const {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_children.size()) return nullptr;
  return m_children[static_cast<size_t>(nIndex)];
}

POSITION CTsrOutlineNode::GetFirstChildPosition() const { return m_children.empty() ? nullptr : IndexToPos(0); }

CTsrOutlineNode* CTsrOutlineNode::GetNextChild(POSITION& pos) const {
  const size_t i = PosToIndex(pos);
  if (!pos || i >= m_children.size()) {
    pos = nullptr;
    return nullptr;
  }
  pos = i + 1 < m_children.size() ? IndexToPos(i + 1) : nullptr;
  return m_children[i];
}

POSITION CTsrOutlineNode::FindChild(const CTsrOutlineNode* pChild) const {
  if (!pChild || pChild->m_pParent != this) return nullptr;
  size_t i = FirstChildStartingAfter(pChild->m_nStart - 1);
  for (; i < m_children.size() && m_children[i]->m_nStart == pChild->m_nStart; ++i)
    if (m_children[i] == pChild) return IndexToPos(i);
  // Out of order (a caller moved nodes by hand): fall back to a plain search.
  for (i = 0; i < m_children.size(); ++i)
    if (m_children[i] == pChild) return IndexToPos(i);
  return nullptr;
}

void CTsrOutlineNode::SetOwner(CTsrEditCtrl* pOwner, COutlineCasheManager* pCache) {
  std::vector<CTsrOutlineNode*> stack{this};
  while (!stack.empty()) {
    CTsrOutlineNode* p = stack.back();
    stack.pop_back();
    p->m_pOwner = pOwner;
    p->m_pCache = pCache;
    for (size_t i = 0; i < p->m_children.size(); ++i) stack.push_back(p->m_children[i]);
  }
  InvalidateCache();
}

void CTsrOutlineNode::InvalidateCache() const {
  if (m_pCache) m_pCache->Invalidate();
}

// ---------------------------------------------------------------------------
// Walking a range

template <typename Node, typename Visit>
void CTsrOutlineNode::WalkRange(Node* pTop, int nFrom, int nTo, bool bForward, Visit visit) {
  // Each frame walks the children of one node that can meet the range;
  // ptrdiff_t so that the backward walk can step below zero.
  struct Frame {
    Node* p;
    std::ptrdiff_t i;
  };
  auto first = [&](const CTsrOutlineNode* p) -> std::ptrdiff_t {
    return bForward ? static_cast<std::ptrdiff_t>(p->FirstChildEndingAtOrAfter(nFrom))
                    : static_cast<std::ptrdiff_t>(p->FirstChildStartingAfter(nTo)) - 1;
  };
  const std::ptrdiff_t nStep = bForward ? 1 : -1;
  std::vector<Frame> stack{{pTop, first(pTop)}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.i < 0 || f.i >= static_cast<std::ptrdiff_t>(f.p->m_children.size())) {
      stack.pop_back();
      continue;
    }
    const size_t nIndex = static_cast<size_t>(f.i);
    CTsrOutlineNode* pChild = f.p->m_children[nIndex];
    // Siblings are ordered with their ends, so the first one past the range
    // ends the frame.
    if (bForward ? pChild->m_nStart > nTo : pChild->m_nEnd < nFrom) {
      stack.pop_back();
      continue;
    }
    switch (visit(f.p, nIndex, pChild)) {
      case WalkStep::Next: f.i += nStep; break;
      case WalkStep::Descend:
        f.i += nStep;
        stack.push_back({pChild, first(pChild)});  // f is not used after this
        break;
      case WalkStep::Again: break;
      case WalkStep::Stop: return;
    }
  }
}

// ---------------------------------------------------------------------------
// Following the text

template <typename Shift, typename Past>
void CTsrOutlineNode::ShiftBelow(int nFrom, Shift shift, Past past) {
  // Children ending before nFrom stay, and so does everything inside them.
  // Below a node lying past the edit every node changes, so its list is
  // walked from the front; only the nodes around the edit are searched. The
  // next nodes are asked for while one is shifted: near the start of a large
  // text the walk visits most of the tree, and waiting on each node in turn
  // would cost most of a keystroke.
  struct Frame {
    CTsrOutlineNode* p;
    size_t i;
  };
  constexpr size_t kAhead = 6;
  std::vector<Frame> stack{{this, FirstChildEndingAtOrAfter(nFrom)}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    const ChildList& children = f.p->m_children;
    const size_t n = children.size();
    if (f.i >= n) {
      stack.pop_back();
      continue;
    }
    if (f.i + kAhead < n) __builtin_prefetch(children[f.i + kAhead]);
    CTsrOutlineNode* pChild = children[f.i++];
    const bool bPast = past(*pChild);
    shift(*pChild);
    if (pChild->m_children.empty()) continue;
    pChild->m_children.Prefetch();
    stack.push_back({pChild, bPast ? 0 : pChild->FirstChildEndingAtOrAfter(nFrom)});  // f is not used after this
  }
}

void CTsrOutlineNode::OnInsertText(int nOffset, int nCount) {
  CTsrOutlineBaseNode::OnInsertText(nOffset, nCount);
  ShiftBelow(
      nOffset, [&](CTsrOutlineNode& node) { node.ShiftOnInsert(nOffset, nCount); },
      [&](const CTsrOutlineNode& node) { return node.m_nStart >= nOffset; });
}

void CTsrOutlineNode::OnDeleteText(int nFrom, int nTo) {
  CTsrOutlineBaseNode::OnDeleteText(nFrom, nTo);
  ShiftBelow(
      nFrom, [&](CTsrOutlineNode& node) { node.ShiftOnDelete(nFrom, nTo); },
      [&](const CTsrOutlineNode& node) { return node.m_nStart > nTo; });
}

void CTsrOutlineNode::SetCollapsed(BOOL bCollapse) {
  CTsrOutlineBaseNode::SetCollapsed(bCollapse);
  InvalidateCache();
}

// ---------------------------------------------------------------------------
// Adding and removing

CTsrOutlineNode* CTsrOutlineNode::AddNodeCopy(const CTsrOutlineBaseNode* pSource, TSR_EDIT_OUTLINE_CHANGES* pChanges) {
  if (!pSource) return nullptr;
  return AddNode(new CTsrOutlineNode(*pSource), pChanges);
}

CTsrOutlineNode* CTsrOutlineNode::AddNode(CTsrOutlineNode* pNode, TSR_EDIT_OUTLINE_CHANGES* pChanges) {
  if (!pNode || pNode == this) return pNode;
  // A node still held by another parent would end up in two child lists.
  if (CTsrOutlineNode* pOld = pNode->m_pParent) {
    if (POSITION pos = pOld->FindChild(pNode)) pOld->UnlinkChild(PosToIndex(pos));
    pNode->m_pParent = nullptr;
    pOld->InvalidateCache();
  }
  // A node handed back from a removed list belongs to the tree again.
  if (pChanges) pChanges->RemoveRemovedNode(pNode);
  return AddNodeImpl(pNode, pChanges);
}

void CTsrOutlineNode::AdoptOwner(CTsrOutlineNode* pNode) const {
  if (pNode->m_pOwner == m_pOwner && pNode->m_pCache == m_pCache) return;
  const BOOL bHadChildren = !pNode->m_children.empty();
  pNode->m_pOwner = m_pOwner;
  pNode->m_pCache = m_pCache;
  if (bHadChildren) pNode->SetOwner(m_pOwner, m_pCache);
}

CTsrOutlineNode* CTsrOutlineNode::AddNodeImpl(CTsrOutlineNode* pNode, TSR_EDIT_OUTLINE_CHANGES* pChanges) {
  CTsrOutlineNode* pParent = this;
  for (;;) {
    pParent->AdoptOwner(pNode);
    CTsrOutlineNode* pDescend = nullptr;
    bool bPlaced = false;
    bool bRestart = true;
    while (bRestart) {
      bRestart = false;
      // Children ending before the new node starts are passed over by every
      // rule of the walk: start at the first one that can meet it.
      size_t i = pNode->m_nEnd >= pNode->m_nStart ? pParent->FirstChildEndingAtOrAfter(pNode->m_nStart) : 0;
      // Children moving under the new node leave the list in one piece, so
      // that gathering many of them from the middle of a long list costs one
      // shift, not one per child.
      size_t nRun = SIZE_MAX;
      auto flushRun = [&]() {
        if (nRun == SIZE_MAX) return;
        pParent->m_children.erase(nRun, i - nRun);
        i = nRun;
        nRun = SIZE_MAX;
      };
      while (i < pParent->m_children.size()) {
        CTsrOutlineNode* pChild = pParent->m_children[i];
        if (pNode->m_nEnd < pChild->m_nStart) {
          flushRun();
          pParent->LinkChild(i, pNode);
          bPlaced = true;
          break;
        }
        if (pChild->CompareRange(pNode->m_nStart, pNode->m_nEnd) == 1) {
          if (nRun == SIZE_MAX) nRun = i;
          pParent->ForgetChild(pChild);
          if (pChanges) pChanges->RemoveAddedNode(pChild);
          if (pChild->m_nStart <= pChild->m_nEnd &&
              (pNode->m_children.empty() || pNode->m_children.back()->m_nEnd < pChild->m_nStart)) {
            // After the new node's last child: what adding it would do, without
            // a record that would be thrown away.
            pNode->AdoptOwner(pChild);
            pNode->LinkChild(pNode->m_children.size(), pChild);
            pNode->InvalidateCache();
          } else {
            TSR_EDIT_OUTLINE_CHANGES nested;
            pNode->AddNodeImpl(pChild, &nested);
            if (pChanges) pChanges->TakeRemovedNodes(nested);
          }
          ++i;
          continue;
        }
        flushRun();
        const int nRel = pNode->CompareRange(pChild->m_nStart, pChild->m_nEnd);
        if (nRel == 1) {
          pDescend = pChild;
          break;
        }
        if (nRel == 2) {
          pParent->RemoveNode(IndexToPos(i), pChanges, FALSE);
          bRestart = true;
          break;
        }
        ++i;
      }
      flushRun();
    }
    if (pDescend) {
      pParent->InvalidateCache();
      pParent = pDescend;
      continue;
    }
    if (!bPlaced) pParent->LinkChild(pParent->m_children.size(), pNode);
    if (pChanges) pChanges->AddAddedNode(pNode);
    pParent->InvalidateCache();
    return pNode;
  }
}

CTsrOutlineNode* CTsrOutlineNode::RemoveNode(POSITION pos, TSR_EDIT_OUTLINE_CHANGES* pChanges, BOOL bWithSubtree) {
  if (!pos) return nullptr;
  const size_t nIndex = PosToIndex(pos);
  if (nIndex >= m_children.size()) return nullptr;
  CTsrOutlineNode* pChild = UnlinkChild(nIndex);
  if (pChanges) {
    // Whatever leaves the tree must not stay listed as added: the record's
    // owner deletes it, and the added list would then hold a freed node.
    if (bWithSubtree) pChanges->ForgetAddedSubtree(pChild);
    else pChanges->RemoveAddedNode(pChild);
    pChanges->AddRemovedNode(pChild);
  }
  if (!bWithSubtree) {
    while (!pChild->m_children.empty()) AddNode(pChild->UnlinkChild(0), pChanges);
  }
  InvalidateCache();
  return pChild;
}

void CTsrOutlineNode::DeleteAllChildren() {
  std::vector<CTsrOutlineNode*> all;
  for (size_t i = 0; i < m_children.size(); ++i) all.push_back(m_children[i]);
  m_children.clear();
  m_nStartFragments = m_nEndFragments = 0;
  m_pFragments.reset();
  for (size_t k = 0; k < all.size(); ++k) {
    CTsrOutlineNode* p = all[k];
    for (size_t i = 0; i < p->m_children.size(); ++i) all.push_back(p->m_children[i]);
    p->m_children.clear();
    p->m_pParent = nullptr;
  }
  for (CTsrOutlineNode* p : all) delete p;
  // The cache may still point at the nodes just freed.
  InvalidateCache();
}

// ---------------------------------------------------------------------------
// Searches

CTsrOutlineNode* CTsrOutlineNode::FindCollapsedNodeCached(int nOffset) {
  if (nOffset < 0 || m_children.empty()) return nullptr;
  if (!m_pCache) return FindCollapsedNodeInRange(nOffset, nOffset, TRUE);
  BOOL bFound = FALSE;
  CTsrOutlineNode* pNode = m_pCache->Lookup(nOffset, bFound);
  if (!pNode && !bFound) {
    m_pCache->Rebuild(this, nOffset);
    pNode = m_pCache->Lookup(nOffset, bFound);
  }
  return pNode;
}

CTsrOutlineNode* CTsrOutlineNode::FindCollapsedNodeInRange(int nFrom, int nTo, BOOL bForward) const {
  if (nTo < nFrom) return nullptr;
  CTsrOutlineNode* pFound = nullptr;
  WalkRange(this, nFrom, nTo, bForward != FALSE, [&](const CTsrOutlineNode*, size_t, CTsrOutlineNode* pChild) {
    if (!pChild->m_bCollapsed) return WalkStep::Descend;
    pFound = pChild;
    return WalkStep::Stop;
  });
  return pFound;
}

CTsrOutlineNode* CTsrOutlineNode::FindCollapsedNodeAtPoint(CPoint point, int nFrom, int nTo) const {
  if (nTo < nFrom) return nullptr;
  CTsrOutlineNode* pFound = nullptr;
  WalkRange(this, nFrom, nTo, true, [&](const CTsrOutlineNode*, size_t, CTsrOutlineNode* pChild) {
    if (pChild->m_nEnd < nFrom) return WalkStep::Next;
    if (!pChild->m_bCollapsed || !pChild->m_rectBox.PtInRect(point)) return WalkStep::Descend;
    pFound = pChild;
    return WalkStep::Stop;
  });
  return pFound;
}

CTsrOutlineNode* CTsrOutlineNode::FindInnermostBlockAt(int nOffset) const {
  if (nOffset < 0) return nullptr;
  // Children are tried from the last one starting at or before the offset
  // backwards; a child ending at or after the offset is searched first, and
  // the child itself is tried once its search came back empty.
  struct Frame {
    const CTsrOutlineNode* p;
    std::ptrdiff_t i;
    bool bChildSearched;
  };
  auto last = [&](const CTsrOutlineNode* p) {
    return static_cast<std::ptrdiff_t>(p->FirstChildStartingAfter(nOffset)) - 1;
  };
  auto qualifies = [&](const CTsrOutlineNode* p) {
    return p->IsComplete() && p->m_nStart <= nOffset && p->m_nEnd >= nOffset - 1;
  };
  std::vector<Frame> stack{{this, last(this), false}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.i < 0 || f.p->m_children[static_cast<size_t>(f.i)]->m_nEnd < nOffset - 1) {
      stack.pop_back();
      if (!stack.empty()) stack.back().bChildSearched = true;
      continue;
    }
    CTsrOutlineNode* pChild = f.p->m_children[static_cast<size_t>(f.i)];
    if (!f.bChildSearched && pChild->m_nEnd >= nOffset) {
      stack.push_back({pChild, last(pChild), false});
      continue;
    }
    f.bChildSearched = false;
    --f.i;
    if (qualifies(pChild)) return pChild;
  }
  return nullptr;
}

void CTsrOutlineNode::GetAllNodes(CObList& lstNodes, BOOL bRecursive) const {
  GetNodesInRange(INT32_MIN, INT32_MAX, lstNodes, FALSE, bRecursive);
}

void CTsrOutlineNode::GetNodesByState(CObList& lstNodes, BOOL bCollapsed, BOOL bRecursive) const {
  GetNodesInRangeByState(INT32_MIN, INT32_MAX, lstNodes, bCollapsed, FALSE, bRecursive);
}

void CTsrOutlineNode::GetNodesInRangeByState(int nFrom, int nTo, CObList& lstNodes, BOOL bCollapsed, BOOL bInsideOnly,
                                             BOOL bRecursive) const {
  if (nFrom > nTo) return;
  WalkRange(this, nFrom, nTo, true, [&](const CTsrOutlineNode*, size_t, CTsrOutlineNode* pChild) {
    const int nRel = pChild->CompareRange(nFrom, nTo);
    if (nRel == 0 || (bInsideOnly && nRel != 1)) return WalkStep::Next;
    if ((pChild->m_bCollapsed != FALSE) == (bCollapsed != FALSE)) {
      lstNodes.AddTail(pChild);
      return WalkStep::Next;
    }
    return bRecursive && !pChild->m_bCollapsed ? WalkStep::Descend : WalkStep::Next;
  });
}

void CTsrOutlineNode::GetNodesInRange(int nFrom, int nTo, CObList& lstNodes, BOOL bInsideOnly, BOOL bRecursive) const {
  if (nFrom > nTo) return;
  WalkRange(this, nFrom, nTo, true, [&](const CTsrOutlineNode*, size_t, CTsrOutlineNode* pChild) {
    const int nRel = pChild->CompareRange(nFrom, nTo);
    if (nRel == 0 || (bInsideOnly && nRel != 1)) return WalkStep::Next;
    lstNodes.AddTail(pChild);
    return bRecursive ? WalkStep::Descend : WalkStep::Next;
  });
}

void CTsrOutlineNode::GetNodesInsideRange(int nFrom, int nTo, CObList& lstNodes) const {
  if (nFrom > nTo) return;
  WalkRange(this, nFrom, nTo, true, [&](const CTsrOutlineNode*, size_t, CTsrOutlineNode* pChild) {
    const int nRel = pChild->CompareRange(nFrom, nTo);
    if (nRel == 1) lstNodes.AddTail(pChild);
    return nRel == 2 ? WalkStep::Descend : WalkStep::Next;
  });
}

int CTsrOutlineNode::CountNodes(BOOL bRecursive) const {
  if (!bRecursive) return GetChildCount();
  int n = 0;
  std::vector<const CTsrOutlineNode*> stack{this};
  while (!stack.empty()) {
    const CTsrOutlineNode* p = stack.back();
    stack.pop_back();
    n += static_cast<int>(p->m_children.size());
    for (size_t i = 0; i < p->m_children.size(); ++i)
      if (!p->m_children[i]->m_children.empty()) stack.push_back(p->m_children[i]);
  }
  return n;
}

int CTsrOutlineNode::RemoveNodesInRange(int nFrom, int nTo, TSR_EDIT_OUTLINE_CHANGES* pChanges) {
  if (nFrom > nTo) return 0;
  int nRemoved = 0;
  WalkRange(this, nFrom, nTo, true, [&](CTsrOutlineNode* pParent, size_t nIndex, CTsrOutlineNode* pChild) {
    const int nRel = pChild->CompareRange(nFrom, nTo);
    if (nRel != 1) return nRel == 2 ? WalkStep::Descend : WalkStep::Next;
    nRemoved += 1 + pChild->CountNodes(TRUE);
    CTsrOutlineNode* pTaken = pParent->RemoveNode(IndexToPos(nIndex), pChanges, TRUE);
    // Without a record to own it, nobody else could free it.
    if (!pChanges) delete pTaken;
    return WalkStep::Again;
  });
  return nRemoved;
}

BOOL CTsrOutlineNode::RemoveInnermostNodeAt(int nOffset, TSR_EDIT_OUTLINE_CHANGES* pChanges) {
  if (nOffset < 0) return FALSE;
  // Only a child holding the offset can hold deeper holders; the deepest of
  // the chain goes.
  CTsrOutlineNode* pParent = nullptr;
  size_t nIndex = 0;
  for (CTsrOutlineNode* p = this;;) {
    const size_t i = p->FirstChildEndingAtOrAfter(nOffset);
    if (i >= p->m_children.size() || p->m_children[i]->m_nStart > nOffset) break;
    pParent = p;
    nIndex = i;
    p = p->m_children[i];
  }
  if (!pParent) return FALSE;
  CTsrOutlineNode* pTaken = pParent->RemoveNode(IndexToPos(nIndex), pChanges, FALSE);
  if (!pChanges) delete pTaken;
  return TRUE;
}

void CTsrOutlineNode::ToggleNodes(CObList& lstNodes) {
  BOOL bAnyCollapsed = FALSE;
  for (POSITION pos = lstNodes.GetHeadPosition(); pos && !bAnyCollapsed;)
    bAnyCollapsed = AsNode(lstNodes.GetNext(pos))->m_bCollapsed;
  for (POSITION pos = lstNodes.GetHeadPosition(); pos;) AsNode(lstNodes.GetNext(pos))->SetCollapsed(!bAnyCollapsed);
}

int CTsrOutlineNode::ToggleNodesInRange(int nFrom, int nTo) {
  CObList lstNodes;
  GetNodesInsideRange(nFrom, nTo, lstNodes);
  ToggleNodes(lstNodes);
  return static_cast<int>(lstNodes.GetCount());
}

int CTsrOutlineNode::ToggleAllNodes() {
  CObList lstNodes;
  GetAllNodes(lstNodes, TRUE);
  ToggleNodes(lstNodes);
  return static_cast<int>(lstNodes.GetCount());
}

// ---------------------------------------------------------------------------
// Archive

void CTsrOutlineNode::Serialize(CArchive& ar) {
  SerializeFields(ar);
  SerializeChildren(ar);
}

namespace {

const char kNodeClassName[] = "CTsrOutlineNode";

void WriteNodeHeader(CArchive& ar) {
  const WORD nLen = static_cast<WORD>(sizeof(kNodeClassName) - 1);
  ar << nLen;
  ar.Write(kNodeClassName, nLen);
  ar << static_cast<WORD>(RUNTIME_CLASS(CTsrOutlineNode)->m_wSchema);
}

// Reads the class and schema in front of a child; only outline nodes (or
// classes derived from them) may stand there.
const CRuntimeClass* ReadNodeHeader(CArchive& ar) {
  WORD nLen = 0;
  ar >> nLen;
  if (nLen == 0 || nLen > 255) AfxThrowArchiveException(CArchiveException::badClass);
  char name[256];
  if (ar.Read(name, nLen) != nLen) AfxThrowArchiveException(CArchiveException::endOfFile);
  name[nLen] = 0;
  const CRuntimeClass* pClass = CRuntimeClass::FromName(name);
  if (!pClass || !pClass->m_pfnCreateObject || !pClass->IsDerivedFrom(RUNTIME_CLASS(CTsrOutlineNode)))
    AfxThrowArchiveException(CArchiveException::badClass);
  WORD nSchema = 0;
  ar >> nSchema;
  if (nSchema != pClass->m_wSchema) AfxThrowArchiveException(CArchiveException::badSchema);
  ar.SetObjectSchema(nSchema);
  return pClass;
}

}  // namespace

void CTsrOutlineNode::SerializeChildren(CArchive& ar) {
  // The layout is that of nested archived object lists, written and read here
  // with a stack of our own so that a deep tree cannot exhaust the call stack.
  struct Frame {
    CTsrOutlineNode* p;
    size_t i;  // storing: next child; loading: children still to read
  };
  if (ar.IsStoring()) {
    ar.WriteCount(m_children.size());
    std::vector<Frame> stack{{this, 0}};
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.i >= f.p->m_children.size()) {
        stack.pop_back();
        continue;
      }
      CTsrOutlineNode* pChild = f.p->m_children[f.i++];
      if (pChild->GetRuntimeClass() != RUNTIME_CLASS(CTsrOutlineNode)) {
        ar.WriteObject(pChild);
        continue;
      }
      WriteNodeHeader(ar);
      pChild->SerializeFields(ar);
      ar.WriteCount(pChild->m_children.size());
      stack.push_back({pChild, 0});
    }
    return;
  }

  DeleteAllChildren();
  try {
    std::vector<Frame> stack{{this, ar.ReadCount()}};
    while (!stack.empty()) {
      if (stack.back().i == 0) {
        stack.pop_back();
        continue;
      }
      --stack.back().i;
      CTsrOutlineNode* pParent = stack.back().p;
      const CRuntimeClass* pClass = ReadNodeHeader(ar);
      CTsrOutlineNode* pChild = static_cast<CTsrOutlineNode*>(pClass->CreateObject());
      const bool bPlain = pClass == RUNTIME_CLASS(CTsrOutlineNode);
      DWORD_PTR nChildren = 0;
      try {
        if (bPlain) {
          pChild->SerializeFields(ar);
          nChildren = ar.ReadCount();
        } else {
          pChild->Serialize(ar);
        }
        // The searches rely on ordered, disjoint children inside their parent.
        const bool bInside =
            pParent->IsRoot() || (pParent->m_nStart <= pChild->m_nStart && pChild->m_nEnd <= pParent->m_nEnd);
        const bool bAfterPrev = pParent->m_children.empty() || pParent->m_children.back()->m_nEnd < pChild->m_nStart;
        if (pChild->m_nStart < 0 || !bInside || !bAfterPrev) BadData();
      } catch (...) {
        delete pChild;
        throw;
      }
      pParent->LinkChild(pParent->m_children.size(), pChild);
      pChild->m_pOwner = pParent->m_pOwner;
      pChild->m_pCache = pParent->m_pCache;
      if (bPlain) stack.push_back({pChild, nChildren});
    }
  } catch (...) {
    DeleteAllChildren();
    throw;
  }
}

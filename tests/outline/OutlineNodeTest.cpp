/*
 * Exercises the outline node classes with gtest. It checks default fields, creation by
 * runtime-class name and range comparison, then how insertions and deletions shift a node's
 * offsets and how AddNode and RemoveNode rebuild the tree and report changes. It also covers cache
 * invalidation, archive round trips, rejection of corrupted or truncated archives and a
 * million-level nesting. Helpers such as MakeNode, ChildRanges, RangesOf and TreeProblem flatten
 * trees into range lists, so each test compares plain values. StoreObject and LoadNode move a node
 * through a CMemFile-backed CArchive, and the corruption tests patch bytes at offsets that Layout
 * derives from the archive of SampleTree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "outline/OutlineCasheManager.h"
#include "outline/TsrOutlineChanges.h"
#include "outline/TsrOutlineNode.h"
#include "tests/outline/OutlineTestUtil.h"

using namespace outline_test;

namespace {

// Both classes must start with the same defaults, so the loop reads each one through a base
// pointer. A start and end of -1 is also what the root keeps through later edits.
TEST(OutlineNodeTest, NewNodesHoldTheDefaults) {
  CTsrOutlineBaseNode base;
  CTsrOutlineNode node;
  for (const CTsrOutlineBaseNode* p :
       {static_cast<const CTsrOutlineBaseNode*>(&base), static_cast<const CTsrOutlineBaseNode*>(&node)}) {
    EXPECT_EQ(p->m_nStart, -1);
    EXPECT_EQ(p->m_nEnd, -1);
    EXPECT_EQ(p->m_nNameOffset, 0);
    EXPECT_FALSE(p->m_bCollapsed);
    EXPECT_EQ(p->m_strReplace, L"...");
    EXPECT_TRUE(p->m_rectBox.IsRectEmpty());
    EXPECT_EQ(p->m_nBlockType, -2);
    EXPECT_EQ(p->m_nKind, 1);
    EXPECT_EQ(p->m_dwData, 0u);
  }
  EXPECT_EQ(node.GetChildCount(), 0);
  EXPECT_EQ(node.GetParent(), nullptr);
  EXPECT_EQ(node.GetOwner(), nullptr);
}

// Each class must be found by name with schema 1, and CreateObject must give an object whose
// runtime class reports that same name. The loader depends on this when it rebuilds nodes from an
// archive.
TEST(OutlineNodeTest, ClassesAreCreatableByNameWithSchemaOne) {
  for (const char* name : {"CTsrOutlineBaseNode", "CTsrOutlineNode"}) {
    const CRuntimeClass* cls = CRuntimeClass::FromName(name);
    ASSERT_NE(cls, nullptr) << name;
    EXPECT_EQ(cls->m_wSchema, 1u);
    std::unique_ptr<CObject> ob(cls->CreateObject());
    ASSERT_NE(ob, nullptr);
    EXPECT_STREQ(ob->GetRuntimeClass()->m_lpszClassName, name);
  }
  EXPECT_TRUE(RUNTIME_CLASS(CTsrOutlineNode)->IsDerivedFrom(RUNTIME_CLASS(CTsrOutlineBaseNode)));
}

// Against the node 10..20, disjoint ranges give 0, a range covering the whole node gives 1 and any
// partial overlap gives 2. Ends count as inside, so 0..9 gives 0 but 0..10 touches the start and
// gives 2; 12..18, which lies wholly inside, also gives 2.
TEST(OutlineNodeTest, CompareRange) {
  CTsrOutlineBaseNode n;
  n.m_nStart = 10;
  n.m_nEnd = 20;
  struct Case {
    int from, to, expected;
  } cases[] = {
      {0, 9, 0}, {21, 30, 0}, {10, 20, 1}, {0, 30, 1}, {0, 10, 2}, {20, 30, 2}, {12, 18, 2}, {5, 15, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(n.CompareRange(c.from, c.to), c.expected) << c.from << ".." << c.to;
}

// Node [10, 20] with a header of the given length in front.
struct ShiftCase {
  const char* what;
  // Length of the header in front of m_nStart. With 3 and start 10, the header begins at 7.
  int nameOffset;
  // Deletions remove from up to but not including to, so 0..5 removes five characters.
  int a, b;  // insertion: offset, count; deletion: from, to
  // Expected start, end and name offset after the edit.
  int start, end, newNameOffset;
};

// Text at or before the start moves the whole node: 3 at 10 gives 13..23. Text at the end or
// inside only moves the end, since the end is inclusive. Text at 21 leaves the node alone. With a
// header at 7..9, inserting at 7 moves the node but keeps offset 3. Inserting at 8 or 10 lands in
// the header and widens it to 6.
TEST(OutlineNodeTest, InsertionShiftsTheNodeAsTheRulesSay) {
  const ShiftCase cases[] = {
      {"at start", 0, 10, 3, 13, 23, 0},
      {"at end + 1", 0, 21, 3, 10, 20, 0},
      {"at end", 0, 20, 3, 10, 23, 0},
      {"inside", 0, 15, 3, 10, 23, 0},
      {"before", 0, 2, 3, 13, 23, 0},
      {"inside the header", 3, 8, 3, 13, 23, 6},
      {"at the header start", 3, 7, 3, 13, 23, 3},
      {"between header and block", 3, 10, 3, 13, 23, 6},
  };
  for (const ShiftCase& c : cases) {
    // A fresh node per case, so one case's shift cannot leak into the next.
    CTsrOutlineBaseNode n;
    n.m_nStart = 10;
    n.m_nEnd = 20;
    n.m_nNameOffset = c.nameOffset;
    n.OnInsertText(c.a, c.b);
    EXPECT_EQ(n.m_nStart, c.start) << c.what;
    EXPECT_EQ(n.m_nEnd, c.end) << c.what;
    EXPECT_EQ(n.m_nNameOffset, c.newNameOffset) << c.what;
  }
}

// The end is inclusive. "the tail" removes 15..24, so the last remaining character is 14, which
// becomes the new end. "over the header start" removes 6..8: start drops by 3 to 7, and the two
// header characters 7 and 8 are lost, leaving offset 1. When the deletion takes the whole block
// (10..21 or 5..25), the node keeps its old offsets.
TEST(OutlineNodeTest, DeletionShiftsTheNodeAsTheRulesSay) {
  const ShiftCase cases[] = {
      {"before the header", 3, 0, 5, 5, 15, 3},
      {"whole header and head of block", 3, 5, 12, 5, 13, 0},
      {"tail of header up to start", 3, 8, 10, 8, 18, 1},
      {"inside the header", 3, 8, 9, 9, 19, 2},
      {"over the header start", 3, 6, 9, 7, 17, 1},
      {"inside the block", 3, 12, 15, 10, 17, 3},
      {"the tail", 3, 15, 25, 10, 14, 3},
      {"after the block", 3, 21, 30, 10, 20, 3},
      {"the whole block", 3, 10, 21, 10, 20, 3},
      {"around the block", 0, 5, 25, 10, 20, 0},
      {"ending just in front of start", 0, 4, 10, 4, 14, 0},
  };
  for (const ShiftCase& c : cases) {
    CTsrOutlineBaseNode n;
    n.m_nStart = 10;
    n.m_nEnd = 20;
    n.m_nNameOffset = c.nameOffset;
    n.OnDeleteText(c.a, c.b);
    EXPECT_EQ(n.m_nStart, c.start) << c.what;
    EXPECT_EQ(n.m_nEnd, c.end) << c.what;
    EXPECT_EQ(n.m_nNameOffset, c.newNameOffset) << c.what;
  }
}

TEST(OutlineNodeTest, TheRootIgnoresEditsButItsChildrenFollow) {
  CTsrOutlineNode root;
  CTsrOutlineNode* outer = root.AddNode(MakeNode(10, 50), nullptr);
  // 20..30 lies within 10..50, so AddNode files it under outer rather than beside it.
  CTsrOutlineNode* inner = root.AddNode(MakeNode(20, 30), nullptr);
  CTsrOutlineNode* before = root.AddNode(MakeNode(0, 5), nullptr);
  ASSERT_EQ(inner->GetParent(), outer);

  // The root's -1 range is not shifted, but the edit reaches every level. Inserting 4 at 25 grows
  // outer to 54 and inner to 34, while 0..5 stays put.
  root.OnInsertText(25, 4);
  EXPECT_EQ(root.m_nStart, -1);
  EXPECT_EQ(root.m_nEnd, -1);
  EXPECT_EQ(ChildRanges(root), (Ranges{{0, 5}, {10, 54}}));
  EXPECT_EQ(ChildRanges(*outer), (Ranges{{20, 34}}));

  // Removing 1..2 takes two characters: before ends at 3, and inner moves from 20..34 to 18..32.
  root.OnDeleteText(1, 3);
  EXPECT_EQ(root.m_nStart, -1);
  EXPECT_EQ((Range{before->m_nStart, before->m_nEnd}), (Range{0, 3}));
  EXPECT_EQ((Range{inner->m_nStart, inner->m_nEnd}), (Range{18, 32}));
  EXPECT_EQ(TreeProblem(root), "");
}

// SetCollapsed(TRUE) takes effect only for TSR_OUTLINE_COMPLETE; start and end fragments stay
// expanded.
TEST(OutlineNodeTest, OnlyCompleteBlocksCollapse) {
  const struct {
    int kind;
    BOOL collapsed;
  } cases[] = {{TSR_OUTLINE_COMPLETE, TRUE}, {TSR_OUTLINE_START_FRAGMENT, FALSE}, {TSR_OUTLINE_END_FRAGMENT, FALSE}};
  for (const auto& c : cases) {
    CTsrOutlineNode n;
    n.m_nKind = c.kind;
    n.SetCollapsed(TRUE);
    EXPECT_EQ(n.m_bCollapsed, c.collapsed) << c.kind;
  }
}

// Records the value passed to CopyData, so the test can see that CopyFrom hands the source's
// m_dwData to this hook instead of assigning it.
class CDataNode : public CTsrOutlineNode {
public:
  void CopyData(DWORD dwData) override { m_dwSeen = dwData; }
  DWORD m_dwSeen = 0;
};

// The copy constructor takes start, end, name offset, collapsed flag, replacement text and block
// type. It leaves the box, data, children and parent at their defaults. MakeNode's last two
// arguments here set name offset 4 and block type 2.
TEST(OutlineNodeTest, CopyTakesTheBaseFieldsOnly) {
  CTsrOutlineNode parent;
  CTsrOutlineNode* src = parent.AddNode(MakeNode(10, 40, TSR_OUTLINE_COMPLETE, 4, 2), nullptr);
  src->AddNode(MakeNode(12, 14), nullptr);
  src->m_bCollapsed = TRUE;
  src->m_strReplace = L"/**/";
  src->m_rectBox = CRect(1, 2, 3, 4);
  src->m_dwData = 0x1234;

  CTsrOutlineNode copy(*src);
  EXPECT_EQ(copy.m_nStart, 10);
  EXPECT_EQ(copy.m_nEnd, 40);
  EXPECT_EQ(copy.m_nNameOffset, 4);
  EXPECT_TRUE(copy.m_bCollapsed);
  EXPECT_EQ(copy.m_strReplace, L"/**/");
  EXPECT_EQ(copy.m_nBlockType, 2);
  EXPECT_TRUE(copy.m_rectBox.IsRectEmpty());
  EXPECT_EQ(copy.m_dwData, 0u);
  EXPECT_EQ(copy.GetChildCount(), 0);
  EXPECT_EQ(copy.GetParent(), nullptr);

  CDataNode hook;
  hook.m_dwData = 7;
  hook.CopyFrom(*src);
  EXPECT_EQ(hook.m_dwSeen, 0x1234u);
  EXPECT_EQ(hook.m_dwData, 7u);
  EXPECT_EQ(hook.m_nEnd, 40);
}

// --- AddNode and RemoveNode ---------------------------------------------------

TEST(OutlineNodeTest, AddNodeGathersTheChildrenItCovers) {
  CTsrOutlineNode root;
  TSR_EDIT_OUTLINE_CHANGES changes;
  CTsrOutlineNode* a = root.AddNode(MakeNode(12, 20), &changes);
  CTsrOutlineNode* b = root.AddNode(MakeNode(30, 40), &changes);
  // The new node covers 12..20 and 30..40, so both become its children. Only the new node counts
  // as added, since the others merely change parent.
  CTsrOutlineNode* n = root.AddNode(MakeNode(10, 50), &changes);
  EXPECT_EQ(ChildRanges(root), (Ranges{{10, 50}}));
  EXPECT_EQ(ChildRanges(*n), (Ranges{{12, 20}, {30, 40}}));
  EXPECT_EQ(a->GetParent(), n);
  EXPECT_EQ(b->GetParent(), n);
  EXPECT_EQ(RangesOf(changes.m_lstAdded), (Ranges{{10, 50}}));
  EXPECT_TRUE(changes.m_lstRemoved.IsEmpty());
  EXPECT_EQ(TreeProblem(root), "");
}

TEST(OutlineNodeTest, AddNodeOverlappingAChildRemovesThatChildButKeepsItsChildren) {
  CTsrOutlineNode root;
  CTsrOutlineNode* old = root.AddNode(MakeNode(10, 20), nullptr);
  old->AddNode(MakeNode(11, 13), nullptr);
  TSR_EDIT_OUTLINE_CHANGES changes;
  // 15..35 overlaps 10..20 without containing it, so 10..20 is removed. Its child 11..13 is lifted
  // to the root and reported as added, together with the new node.
  root.AddNode(MakeNode(15, 35), &changes);
  EXPECT_EQ(ChildRanges(root), (Ranges{{11, 13}, {15, 35}}));
  EXPECT_EQ(RangesOf(changes.m_lstRemoved), (Ranges{{10, 20}}));
  EXPECT_EQ(RangesOf(changes.m_lstAdded), (Ranges{{11, 13}, {15, 35}}));
  EXPECT_EQ(old->GetChildCount(), 0);
  EXPECT_EQ(TreeProblem(root), "");
}

// An identical range nests the old node under the new one, and a contained range descends into the
// existing node. Ranges that only touch, such as 1..9, 10..20 and 21..30, stay siblings. A
// covering range gathers just the nodes it covers.
TEST(OutlineNodeTest, AddNodePlacesByRange) {
  struct Case {
    const char* what;
    Ranges existing;
    Range added;
    Ranges rootAfter;
    Ranges underAdded;
  } cases[] = {
      {"an identical range becomes the new node's child", {{10, 20}}, {10, 20}, {{10, 20}}, {{10, 20}}},
      {"a contained node descends", {{10, 20}}, {12, 18}, {{10, 20}}, {}},
      {"in front", {{10, 20}}, {1, 5}, {{1, 5}, {10, 20}}, {}},
      {"between", {{1, 5}, {30, 40}}, {10, 20}, {{1, 5}, {10, 20}, {30, 40}}, {}},
      {"behind", {{1, 5}}, {10, 20}, {{1, 5}, {10, 20}}, {}},
      {"adjacent both sides", {{1, 9}, {21, 30}}, {10, 20}, {{1, 9}, {10, 20}, {21, 30}}, {}},
      {"over some", {{1, 5}, {10, 12}, {14, 16}, {30, 40}}, {8, 20}, {{1, 5}, {8, 20}, {30, 40}}, {{10, 12}, {14, 16}}},
  };
  for (const Case& c : cases) {
    CTsrOutlineNode root;
    for (const Range& r : c.existing) root.AddNode(MakeNode(r.first, r.second), nullptr);
    TSR_EDIT_OUTLINE_CHANGES changes;
    CTsrOutlineNode* n = root.AddNode(MakeNode(c.added.first, c.added.second), &changes);
    EXPECT_EQ(ChildRanges(root), c.rootAfter) << c.what;
    EXPECT_EQ(ChildRanges(*n), c.underAdded) << c.what;
    EXPECT_EQ(RangesOf(changes.m_lstAdded), (Ranges{c.added})) << c.what;
    EXPECT_EQ(TreeProblem(root), "") << c.what;
  }
}

TEST(OutlineNodeTest, AddNodeCopiesTheOwnerAndMarksTheCacheInvalid) {
  CTsrOutlineNode root;
  COutlineCasheManager cache;
  auto* owner = reinterpret_cast<CTsrEditCtrl*>(&cache);  // only compared, never used
  root.SetOwner(owner, &cache);
  // Each step below is preceded by a reset of m_bInvalid, so each EXPECT_FALSE shows that this
  // step alone marked the cache invalid.
  cache.m_bInvalid = FALSE;
  CTsrOutlineNode* outer = root.AddNode(MakeNode(0, 50), nullptr);
  EXPECT_FALSE(cache.IsValid());
  cache.m_bInvalid = FALSE;
  CTsrOutlineBaseNode source;
  source.m_nStart = 5;
  source.m_nEnd = 10;
  // AddNodeCopy builds a full node from a base node and places it by range, here under outer. It
  // inherits the owner and cache set on the root.
  CTsrOutlineNode* inner = root.AddNodeCopy(&source, nullptr);
  EXPECT_EQ(inner->GetParent(), outer);
  EXPECT_EQ(outer->GetOwner(), owner);
  EXPECT_EQ(inner->GetOwner(), owner);
  EXPECT_EQ(inner->GetCache(), &cache);
  EXPECT_FALSE(cache.IsValid());

  cache.m_bInvalid = FALSE;
  outer->SetCollapsed(TRUE);
  EXPECT_FALSE(cache.IsValid());
  cache.m_bInvalid = FALSE;
  // RemoveNode detaches the node and returns it, so the caller deletes it.
  delete root.RemoveNode(root.FindChild(outer), nullptr, TRUE);
  EXPECT_FALSE(cache.IsValid());
}

TEST(OutlineNodeTest, RemoveNodeWithAndWithoutSubtree) {
  for (BOOL withSubtree : {TRUE, FALSE}) {
    CTsrOutlineNode root;
    CTsrOutlineNode* k = root.AddNode(MakeNode(10, 50), nullptr);
    root.AddNode(MakeNode(12, 20), nullptr);
    root.AddNode(MakeNode(30, 40), nullptr);
    TSR_EDIT_OUTLINE_CHANGES changes;
    // A null position removes nothing and returns null.
    EXPECT_EQ(root.RemoveNode(nullptr, &changes, withSubtree), nullptr);
    // With the subtree, the children leave with k. Without it, they move up to the root and are
    // reported as added.
    EXPECT_EQ(root.RemoveNode(root.FindChild(k), &changes, withSubtree), k);
    EXPECT_EQ(k->GetParent(), nullptr);
    EXPECT_EQ(RangesOf(changes.m_lstRemoved), (Ranges{{10, 50}}));
    if (withSubtree) {
      EXPECT_EQ(root.GetChildCount(), 0);
      EXPECT_EQ(k->GetChildCount(), 2);
      EXPECT_TRUE(changes.m_lstAdded.IsEmpty());
    } else {
      EXPECT_EQ(ChildRanges(root), (Ranges{{12, 20}, {30, 40}}));
      EXPECT_EQ(k->GetChildCount(), 0);
      EXPECT_EQ(RangesOf(changes.m_lstAdded), (Ranges{{12, 20}, {30, 40}}));
    }
    EXPECT_EQ(TreeProblem(root), "");
  }
}

TEST(OutlineNodeTest, DeletingANodeInATreeTakesItOutFirst) {
  CTsrOutlineNode root;
  CTsrOutlineNode* a = root.AddNode(MakeNode(0, 5), nullptr);
  root.AddNode(MakeNode(10, 20), nullptr);
  // Deleting a node still in a tree unlinks it from its parent first, so the root is left with
  // 10..20 and no dangling child.
  delete a;
  EXPECT_EQ(ChildRanges(root), (Ranges{{10, 20}}));
}

TEST(OutlineNodeTest, DeleteAllChildrenFreesTheTreeAndInvalidatesTheCache) {
  CTsrOutlineNode root;
  COutlineCasheManager cache;
  root.SetOwner(nullptr, &cache);
  CTsrOutlineNode* n = root.AddNode(MakeNode(0, 50), nullptr);
  root.AddNode(MakeNode(5, 10), nullptr);
  n->SetCollapsed(TRUE);
  // The cached lookup at 7 finds the collapsed node 0..50 and leaves the cache valid. 5..10 also
  // holds 7 but is not collapsed.
  ASSERT_EQ(root.FindCollapsedNodeCached(7), n);
  ASSERT_TRUE(cache.IsValid());
  // DeleteAllChildren frees the tree and empties the cache, so a later Lookup reports nothing
  // found rather than a freed node.
  root.DeleteAllChildren();
  EXPECT_EQ(root.GetChildCount(), 0);
  EXPECT_FALSE(cache.IsValid());
  BOOL found = TRUE;
  EXPECT_EQ(cache.Lookup(7, found), nullptr);
  EXPECT_FALSE(found);
}

// --- Archive -------------------------------------------------------------------

std::vector<BYTE> StoreObject(const CObject* pOb) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // Stores class information before the object's own data. The archive is closed inside the
    // scope, so the file holds every byte before its length is read.
    ar << pOb;
    ar.Close();
  }
  std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  // An empty vector skips Read, since there is no buffer to read into.
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Loads a CTsrOutlineNode; returns null and the exception cause on failure.
std::unique_ptr<CTsrOutlineNode> LoadNode(const std::vector<BYTE>& bytes, int* pCause = nullptr) {
  CMemFile file;
  // An empty vector leaves an empty file, which the load must reject.
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  try {
    CTsrOutlineNode* p = nullptr;
    // Reading into a CTsrOutlineNode pointer throws CArchiveException when the class or data do
    // not fit. Only that exception type is caught here.
    ar >> p;
    return std::unique_ptr<CTsrOutlineNode>(p);
  } catch (CArchiveException* e) {
    if (pCause) *pCause = e->m_cause;
    e->Delete();
  }
  return nullptr;
}

// Builds a root holding 10..50, which has name offset 4, block type 3, a non-ASCII replacement
// text and data, with a collapsed 12..20 inside it, plus a start fragment 60..60. Layout and the
// corruption tests assume exactly this shape.
std::unique_ptr<CTsrOutlineNode> SampleTree() {
  auto root = std::make_unique<CTsrOutlineNode>();
  CTsrOutlineNode* a = root->AddNode(MakeNode(10, 50, TSR_OUTLINE_COMPLETE, 4, 3), nullptr);
  a->m_strReplace = L"r\x00e9plique";
  a->m_dwData = 0xAABBCCDD;
  root->AddNode(MakeNode(12, 20), nullptr)->SetCollapsed(TRUE);
  root->AddNode(MakeNode(60, 60, TSR_OUTLINE_START_FRAGMENT), nullptr);
  return root;
}

TEST(OutlineNodeTest, ArchiveRoundTripKeepsFieldsAndTree) {
  auto root = SampleTree();
  root->GetChild(0)->m_rectBox = CRect(1, 1, 9, 9);
  auto loaded = LoadNode(StoreObject(root.get()));
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsRoot());
  ASSERT_EQ(ChildRanges(*loaded), (Ranges{{10, 50}, {60, 60}}));
  const CTsrOutlineNode* a = loaded->GetChild(0);
  EXPECT_EQ(a->m_nNameOffset, 4);
  EXPECT_EQ(a->m_strReplace, L"r\x00e9plique");
  EXPECT_EQ(a->m_dwData, 0xAABBCCDDu);
  // The box is not archived and comes back empty, while the parent links are rebuilt on load.
  EXPECT_TRUE(a->m_rectBox.IsRectEmpty());
  ASSERT_EQ(ChildRanges(*a), (Ranges{{12, 20}}));
  EXPECT_TRUE(a->GetChild(0)->m_bCollapsed);
  EXPECT_EQ(a->GetChild(0)->GetParent(), a);
  EXPECT_EQ(loaded->GetChild(1)->m_nKind, TSR_OUTLINE_START_FRAGMENT);
  EXPECT_EQ(TreeProblem(*loaded), "");
  // Storing the loaded tree again gives the same bytes.
  EXPECT_EQ(StoreObject(loaded.get()), StoreObject(root.get()));
}

// Offsets of the first child's fields in the archive of SampleTree(): the
// root's header and fields come first.
struct Layout {
  size_t nodeHeader = 2 + 15 + 2;
  size_t rootFields = 4 * 3 + 4 + 4 /* "..." */ + 3 * 2 + 4 * 2 + 4;
  // Start of the first child's class header: after the root's header, its fields and the two-byte
  // child count.
  size_t firstChild() const { return nodeHeader + rootFields + 2 /* count */; }
  // The child's fields follow its own header.
  size_t firstChildFields() const { return firstChild() + nodeHeader; }
};

void PutInt(std::vector<BYTE>& bytes, size_t at, int v) {
  // Writes v little-endian: 15 becomes 0F 00 00 00, and -5, taken through unsigned, becomes FB FF
  // FF FF.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
}

// Each case overwrites one 4-byte field of the child 10..50. Either the node breaks a rule of its
// own, or its place in the tree does. An end of 15 leaves its child 12..20 outside it, and an end
// of 60 runs into the sibling 60..60.
TEST(OutlineNodeTest, LoadingRejectsBadFieldsAndTrees) {
  const std::vector<BYTE> good = StoreObject(SampleTree().get());
  const Layout l;
  const size_t f = l.firstChildFields();
  const size_t kindAt = f + 16 + (1 + 2 + 1 + 8 * 2) + 4;  // after start, end, name, collapsed, text, type
  struct Case {
    const char* what;
    size_t at;
    int value;
  } cases[] = {
      {"negative start", f, -5},
      {"inverted range", f + 4, 5},
      {"header before the text", f + 8, 11},
      {"collapsed not 0 or 1", f + 12, 7},
      {"kind of two bits", kindAt, 3},
      {"kind zero", kindAt, 0},
      {"child outside its parent", f + 4, 15},
      {"overlapping siblings", f + 4, 60},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> bad = good;
    PutInt(bad, c.at, c.value);
    EXPECT_EQ(LoadNode(bad), nullptr) << c.what;
  }
}

TEST(OutlineNodeTest, LoadingRejectsABaseNodeWhereAFullNodeIsExpected) {
  std::vector<BYTE> bytes = StoreObject(SampleTree().get());
  const Layout l;
  // Rename the first child's class to the base class: same length minus four.
  const char base[] = "CTsrOutlineBaseNode";
  // Keeps everything before the first child's class header, then writes a two-byte length and the
  // base class name.
  std::vector<BYTE> bad(bytes.begin(), bytes.begin() + l.firstChild());
  bad.push_back(static_cast<BYTE>(sizeof(base) - 1));
  bad.push_back(0);
  bad.insert(bad.end(), base, base + sizeof(base) - 1);
  // Skips the original two-byte length and the 15 characters of "CTsrOutlineNode", then copies the
  // rest unchanged.
  bad.insert(bad.end(), bytes.begin() + l.firstChild() + 2 + 15, bytes.end());
  int cause = 0;
  EXPECT_EQ(LoadNode(bad, &cause), nullptr);
  EXPECT_EQ(cause, CArchiveException::badClass);

  // The same archive read as a base node is fine up to the class check.
  CTsrOutlineBaseNode plain;
  plain.m_nStart = 1;
  plain.m_nEnd = 2;
  // A stored base node read as a CTsrOutlineNode fails the same class check.
  EXPECT_EQ(LoadNode(StoreObject(&plain), &cause), nullptr);
  EXPECT_EQ(cause, CArchiveException::badClass);
}

TEST(OutlineNodeTest, LoadingRejectsEveryTruncationAndAHugeCount) {
  const std::vector<BYTE> good = StoreObject(SampleTree().get());
  // Every proper prefix of the archive, down to the empty one, must fail to load.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<BYTE> cut(good.begin(), good.begin() + n);
    EXPECT_EQ(LoadNode(cut), nullptr) << n;
  }
  std::vector<BYTE> huge = good;
  const Layout l;
  // Root's child count: escape to a 32-bit count of about 200 million.
  const size_t countAt = l.firstChild() - 2;
  huge[countAt] = 0xFF;
  huge[countAt + 1] = 0xFF;
  const BYTE big[] = {0x00, 0xC2, 0xEB, 0x0B};
  // Inserts the four count bytes after the FF FF escape. The remaining bytes are far too few for
  // that many children, so the load must fail.
  huge.insert(huge.begin() + countAt + 2, big, big + 4);
  EXPECT_EQ(LoadNode(huge), nullptr);
}

// --- Depth ---------------------------------------------------------------------

TEST(OutlineNodeTest, AMillionLevelsDeepTreeWorksWithoutRecursion) {
  constexpr int kDepth = 1000000;
  auto root = std::make_unique<CTsrOutlineNode>();
  // Inner blocks first, as the parser adds them: each new block takes the
  // previous one in.
  for (int i = kDepth - 1; i >= 0; --i) root->AddNode(MakeNode(i, 2 * kDepth - i), nullptr);
  ASSERT_EQ(root->GetChildCount(), 1);
  EXPECT_EQ(root->CountNodes(TRUE), kDepth);

  const CTsrOutlineNode* innermost = root->FindInnermostBlockAt(kDepth);
  ASSERT_NE(innermost, nullptr);
  EXPECT_EQ(innermost->m_nStart, kDepth - 1);

  // Inserting 5 at kDepth and then removing kDepth..kDepth+4 must leave every range as it was,
  // with the innermost end back at kDepth+1.
  root->OnInsertText(kDepth, 5);
  root->OnDeleteText(kDepth, kDepth + 5);
  EXPECT_EQ(root->FindInnermostBlockAt(kDepth), innermost);
  EXPECT_EQ(innermost->m_nEnd, kDepth + 1);

  CObList all;
  root->GetAllNodes(all, TRUE);
  EXPECT_EQ(all.GetCount(), kDepth);
  const_cast<CTsrOutlineNode*>(innermost)->SetCollapsed(TRUE);
  EXPECT_EQ(root->FindCollapsedNodeInRange(0, 2 * kDepth, TRUE), innermost);
  EXPECT_EQ(root->FindCollapsedNodeCached(kDepth), innermost);

  auto loaded = LoadNode(StoreObject(root.get()));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->CountNodes(TRUE), kDepth);

  TSR_EDIT_OUTLINE_CHANGES changes;
  EXPECT_TRUE(root->RemoveInnermostNodeAt(kDepth, &changes));
  // With kDepth-1 gone, a node i lies within kDepth-10..kDepth+10 only when i is at least
  // kDepth-10. That gives i from kDepth-10 to kDepth-2, which is 9 nodes.
  EXPECT_EQ(root->RemoveNodesInRange(kDepth - 10, kDepth + 10, &changes), 9);
  EXPECT_EQ(root->CountNodes(TRUE), kDepth - 10);
  // Destroying both million-level trees is part of what this test exercises.
  root.reset();
  loaded.reset();
}

}  // namespace

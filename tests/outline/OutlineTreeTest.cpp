/*
 * Tests the outline node tree: lookups by offset, range and screen point, the collectors that
 * filter by collapsed state and range, removal and toggling, the change record that lists added
 * and removed nodes and owns the removed ones, and the cached collapsed-node lookup through
 * COutlineCasheManager. The fixed cases run on the small tree built by Fixture. The randomised
 * tests compare the fast searches with plain walks over the children (the Reference struct and
 * local lambdas) after random adds, removals and text edits. Between steps they require
 * TreeProblem to report nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <vector>

#include "outline/OutlineCasheManager.h"
#include "outline/TsrOutlineChanges.h"
#include "outline/TsrOutlineNode.h"
#include "tests/outline/OutlineTestUtil.h"

using namespace outline_test;

namespace {

// root
//   [10,50]            A
//     [12,20]          B
//     [30,40]          C (collapsed)
//       [32,34]        D
//   [60,90]            E (collapsed)
//   [95,99] start fr.  F
struct Fixture {
  CTsrOutlineNode root;
  CTsrOutlineNode *a, *b, *c, *d, *e, *f;
  Fixture() {
    // AddNode nests each node under the node that contains it, so B and C become children of A and
    // D a child of C, as the drawing shows. A null record means nothing is logged.
    a = root.AddNode(MakeNode(10, 50), nullptr);
    b = root.AddNode(MakeNode(12, 20), nullptr);
    c = root.AddNode(MakeNode(30, 40), nullptr);
    d = root.AddNode(MakeNode(32, 34), nullptr);
    e = root.AddNode(MakeNode(60, 90), nullptr);
    f = root.AddNode(MakeNode(95, 99, TSR_OUTLINE_START_FRAGMENT), nullptr);
    // Only C and E start collapsed; A, B, D and F are expanded.
    c->SetCollapsed(TRUE);
    e->SetCollapsed(TRUE);
  }
};

TEST(OutlineTreeTest, FindInnermostBlockAt) {
  Fixture t;
  // Only complete nodes count, and a node also covers the offset just past its end. 21 still gives
  // B (ends at 20) and 35 gives D (ends at 34), but 22 falls back to A. 33 reaches D even though C
  // is collapsed. 96 gives null because F is a start fragment. Offsets before 0 give null.
  const struct {
    int offset;
    const CTsrOutlineNode* expected;
  } cases[] = {
      {-1, nullptr}, {9, nullptr}, {10, t.a}, {11, t.a},     {12, t.b},     {21, t.b},     {22, t.a}, {33, t.d},
      {35, t.d},     {36, t.c},    {51, t.a}, {52, nullptr}, {96, nullptr}, {59, nullptr}, {91, t.e}, {100, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(t.root.FindInnermostBlockAt(c.offset), c.expected) << c.offset;
}

TEST(OutlineTreeTest, FindCollapsedNodeInRange) {
  Fixture t;
  // Overlap is enough and touching ends count: 40..60 meets both C and E. Forward gives the first
  // collapsed node in document order and backward the last. A collapsed node is returned before
  // its children are looked at, so 33..33 gives C, not D. A reversed range gives null.
  const struct {
    int from, to;
    BOOL forward;
    const CTsrOutlineNode* expected;
  } cases[] = {
      {0, 100, TRUE, t.c},     {0, 100, FALSE, t.e}, {33, 33, TRUE, t.c},  {12, 20, TRUE, nullptr},
      {41, 59, TRUE, nullptr}, {40, 60, TRUE, t.c},  {40, 60, FALSE, t.e}, {60, 10, TRUE, nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(t.root.FindCollapsedNodeInRange(c.from, c.to, c.forward), c.expected) << c.from << ".." << c.to;
}

TEST(OutlineTreeTest, FindCollapsedNodeAtPoint) {
  Fixture t;
  // Only C and E get boxes. A point inside a box matches only if that node's range lies within the
  // given offsets: E at 60..90 is missed for 0..59, and the reversed range 50..40 finds nothing.
  t.c->m_rectBox = CRect(100, 0, 120, 10);
  t.e->m_rectBox = CRect(100, 20, 120, 30);
  EXPECT_EQ(t.root.FindCollapsedNodeAtPoint(CPoint(105, 5), 0, 100), t.c);
  EXPECT_EQ(t.root.FindCollapsedNodeAtPoint(CPoint(105, 25), 0, 100), t.e);
  EXPECT_EQ(t.root.FindCollapsedNodeAtPoint(CPoint(105, 25), 0, 59), nullptr);
  EXPECT_EQ(t.root.FindCollapsedNodeAtPoint(CPoint(105, 15), 0, 100), nullptr);
  EXPECT_EQ(t.root.FindCollapsedNodeAtPoint(CPoint(105, 5), 50, 40), nullptr);
}

TEST(OutlineTreeTest, Collectors) {
  Fixture t;
  CObList l;
  // The collectors add to the list they are given, so each result is read and the list emptied
  // before the next call.
  auto take = [&]() {
    Ranges r = RangesOf(l);
    l.RemoveAll();
    return r;
  };
  // TRUE walks every depth in preorder; FALSE lists only the root's direct children A, E and F.
  t.root.GetAllNodes(l, TRUE);
  EXPECT_EQ(take(), (Ranges{{10, 50}, {12, 20}, {30, 40}, {32, 34}, {60, 90}, {95, 99}}));
  t.root.GetAllNodes(l, FALSE);
  EXPECT_EQ(take(), (Ranges{{10, 50}, {60, 90}, {95, 99}}));
  // A matching node is listed without its children, and a collapsed node that does not match is
  // not walked into. Expanded A is listed but B is not, and D under collapsed C never appears.
  t.root.GetNodesByState(l, TRUE, TRUE);
  EXPECT_EQ(take(), (Ranges{{30, 40}, {60, 90}}));
  t.root.GetNodesByState(l, FALSE, TRUE);
  EXPECT_EQ(take(), (Ranges{{10, 50}, {95, 99}}));
  // The range 35..70 meets expanded A, so A is walked and C is found; E is found at the top. With
  // the inside flag set, only nodes wholly within 35..70 qualify. A only overlaps, so it is
  // skipped along with its subtree, which leaves nothing.
  t.root.GetNodesInRangeByState(35, 70, l, TRUE, FALSE, TRUE);
  EXPECT_EQ(take(), (Ranges{{30, 40}, {60, 90}}));
  t.root.GetNodesInRangeByState(35, 70, l, TRUE, TRUE, TRUE);
  EXPECT_EQ(take(), (Ranges{}));
  t.root.GetNodesInRangeByState(70, 35, l, TRUE, FALSE, TRUE);
  EXPECT_EQ(take(), (Ranges{}));
  // With these flags every overlapping node at every depth is listed, D under collapsed C
  // included. The other two flag pairs are pinned down only by their results.
  t.root.GetNodesInRange(15, 33, l, FALSE, TRUE);
  EXPECT_EQ(take(), (Ranges{{10, 50}, {12, 20}, {30, 40}, {32, 34}}));
  t.root.GetNodesInRange(11, 45, l, TRUE, TRUE);
  EXPECT_EQ(take(), (Ranges{}));
  t.root.GetNodesInRange(0, 55, l, TRUE, FALSE);
  EXPECT_EQ(take(), (Ranges{{10, 50}}));
  // A is not inside 11..45 because it starts at 10, so it is walked into. B and C are inside and
  // listed, but D is not, because a listed node is not walked further.
  t.root.GetNodesInsideRange(11, 45, l);
  EXPECT_EQ(take(), (Ranges{{12, 20}, {30, 40}}));
  t.root.GetNodesInsideRange(45, 11, l);
  EXPECT_EQ(take(), (Ranges{}));
  // FALSE counts the root's direct children and TRUE counts every node.
  EXPECT_EQ(t.root.CountNodes(FALSE), 3);
  EXPECT_EQ(t.root.CountNodes(TRUE), 6);
}

TEST(OutlineTreeTest, RemoveNodesInRange) {
  {
    Fixture t;
    TSR_EDIT_OUTLINE_CHANGES changes;
    // A reversed range removes nothing and logs nothing.
    EXPECT_EQ(t.root.RemoveNodesInRange(40, 30, &changes), 0);
    EXPECT_TRUE(changes.m_lstRemoved.IsEmpty());
  }
  {
    Fixture t;
    TSR_EDIT_OUTLINE_CHANGES changes;
    // A only overlaps and stays; B and C (with D) lie inside and go.
    EXPECT_EQ(t.root.RemoveNodesInRange(11, 45, &changes), 3);
    // The count includes D, but only the top-most removed nodes go on m_lstRemoved; D stays a
    // child of C (see the next checks) and leaves with it.
    EXPECT_EQ(RangesOf(changes.m_lstRemoved), (Ranges{{12, 20}, {30, 40}}));
    EXPECT_EQ(ChildRanges(*t.a), (Ranges{}));
    EXPECT_EQ(t.c->GetChildCount(), 1);
    EXPECT_EQ(TreeProblem(t.root), "");
  }
  {
    Fixture t;
    TSR_EDIT_OUTLINE_CHANGES changes;
    // All six are counted, and the root is left with no children.
    EXPECT_EQ(t.root.RemoveNodesInRange(0, 1000, &changes), 6);
    EXPECT_EQ(t.root.GetChildCount(), 0);
  }
}

TEST(OutlineTreeTest, RemoveInnermostNodeAt) {
  Fixture t;
  TSR_EDIT_OUTLINE_CHANGES changes;
  EXPECT_FALSE(t.root.RemoveInnermostNodeAt(-1, &changes));
  // 55 lies between A's end+1 and E's start, so no node is there.
  EXPECT_FALSE(t.root.RemoveInnermostNodeAt(55, &changes));
  EXPECT_TRUE(t.root.RemoveInnermostNodeAt(31, &changes));  // C: D moves up to A
  EXPECT_EQ(RangesOf(changes.m_lstRemoved), (Ranges{{30, 40}}));
  // D takes C's place among A's children, after B.
  EXPECT_EQ(ChildRanges(*t.a), (Ranges{{12, 20}, {32, 34}}));
  EXPECT_TRUE(t.root.RemoveInnermostNodeAt(97, &changes));  // any kind
  // F goes even though FindInnermostBlockAt skips fragments.
  EXPECT_EQ(ChildRanges(t.root), (Ranges{{10, 50}, {60, 90}}));
  EXPECT_EQ(TreeProblem(t.root), "");
}

TEST(OutlineTreeTest, ToggleNodes) {
  {
    Fixture t;  // C and E collapsed: a mixed set expands all
    CObList l;
    l.AddTail(t.b);
    l.AddTail(t.c);
    l.AddTail(t.f);
    CTsrOutlineNode::ToggleNodes(l);
    EXPECT_FALSE(t.b->m_bCollapsed);
    EXPECT_FALSE(t.c->m_bCollapsed);
    // Every node in the list is now expanded, so this toggle collapses them all, except the
    // fragment F.
    CTsrOutlineNode::ToggleNodes(l);
    EXPECT_TRUE(t.b->m_bCollapsed);
    EXPECT_TRUE(t.c->m_bCollapsed);
    EXPECT_FALSE(t.f->m_bCollapsed);  // a fragment never collapses
  }
  {
    Fixture t;
    // The count is the two nodes inside 11..45 (B and C). Because C was collapsed the set expands,
    // so B stays expanded.
    EXPECT_EQ(t.root.ToggleNodesInRange(11, 45), 2);
    EXPECT_FALSE(t.c->m_bCollapsed);
    EXPECT_FALSE(t.b->m_bCollapsed);
    // The count includes F, which never changes state. Collapsed E makes the whole set expand.
    EXPECT_EQ(t.root.ToggleAllNodes(), 6);  // E still collapsed: all expand
    EXPECT_FALSE(t.e->m_bCollapsed);
    EXPECT_EQ(t.root.ToggleAllNodes(), 6);
    EXPECT_TRUE(t.a->m_bCollapsed && t.b->m_bCollapsed && t.d->m_bCollapsed && t.e->m_bCollapsed);
    EXPECT_FALSE(t.f->m_bCollapsed);
  }
}

// --- Change record -------------------------------------------------------------

// The fragment searches against a walk over the children, on long child lists
// (past the stretch a search walks before it indexes the fragments) that keep
// changing after the index is made.
TEST(OutlineTreeTest, FragmentSearchesAgreeWithAWalkOverTheChildren) {
  // A fixed seed, so a failing round and phase can be replayed.
  std::mt19937 rng(45450);
  // Reference for FindFragmentBefore: the last direct child starting strictly before the offset
  // whose kind has the asked bit and whose block type matches. Deeper nodes are not searched.
  auto before = [](const CTsrOutlineNode& p, int kind, int type, int off) -> CTsrOutlineNode* {
    for (int k = p.GetChildCount() - 1; k >= 0; --k) {
      CTsrOutlineNode* c = p.GetChild(k);
      if (c->m_nStart < off && (c->m_nKind & kind) && c->m_nBlockType == type) return c;
    }
    return nullptr;
  };
  // Reference for FindFragmentAfter: the first direct child starting strictly after the offset,
  // with the same kind and type rules.
  auto after = [](const CTsrOutlineNode& p, int kind, int type, int off) -> CTsrOutlineNode* {
    for (int k = 0; k < p.GetChildCount(); ++k) {
      CTsrOutlineNode* c = p.GetChild(k);
      if (c->m_nStart > off && (c->m_nKind & kind) && c->m_nBlockType == type) return c;
    }
    return nullptr;
  };
  constexpr int kLength = 20000;
  for (int round = 0; round < 12; ++round) {
    CTsrOutlineNode root;
    TSR_EDIT_OUTLINE_CHANGES changes;
    auto addSome = [&](int n) {
      for (int i = 0; i < n; ++i) {
        const int s = static_cast<int>(rng() % kLength);
        // Most nodes are under 20 long and one in ten is up to 799, so some nodes contain others
        // and are nested rather than left as root children.
        const int len = static_cast<int>(rng() % (rng() % 10 == 0 ? 800 : 20));
        const unsigned k = rng() % 3;
        const int kind = k == 0 ? TSR_OUTLINE_COMPLETE : k == 1 ? TSR_OUTLINE_START_FRAGMENT : TSR_OUTLINE_END_FRAGMENT;
        // The end is clipped to kLength-1. The block type runs 0..11, matching the query types
        // below, so searches both hit and miss.
        root.AddNode(MakeNode(s, std::min(kLength - 1, s + len), kind, 0, static_cast<int>(rng() % 12)), &changes);
      }
    };
    addSome(100 + static_cast<int>(rng() % 600));
    for (int phase = 0; phase < 6; ++phase) {
      ASSERT_EQ(TreeProblem(root), "");
      for (int q = 0; q < 300; ++q) {
        // Offsets run from -10 to kLength+9, so queries also fall before the first and after the
        // last child.
        const int off = static_cast<int>(rng() % (kLength + 20)) - 10;
        const int type = static_cast<int>(rng() % 12);
        // The kind is used as a bit mask, as in the lambdas above.
        for (int kind : {TSR_OUTLINE_START_FRAGMENT, TSR_OUTLINE_END_FRAGMENT}) {
          ASSERT_EQ(root.FindFragmentBefore(kind, type, off), before(root, kind, type, off))
              << "round " << round << " phase " << phase << " offset " << off;
          ASSERT_EQ(root.FindFragmentAfter(kind, type, off), after(root, kind, type, off))
              << "round " << round << " phase " << phase << " offset " << off;
        }
      }
      // Children come and go, with and without what they hold, and the text moves.
      addSome(static_cast<int>(rng() % 100));
      // Up to twenty random children are removed. The last argument picks at random whether each
      // goes with its subtree or leaves it to the root.
      for (int i = 0; i < 20 && root.GetChildCount() > 0; ++i) {
        const int k = static_cast<int>(rng() % root.GetChildCount());
        POSITION pos = root.GetFirstChildPosition();
        for (int j = 0; j < k; ++j) root.GetNextChild(pos);
        root.RemoveNode(pos, &changes, rng() % 2);
      }
      const int at = static_cast<int>(rng() % kLength);
      if (rng() % 2) {
        // Inserting text is expected to shift the offsets of the nodes after the point.
        root.OnInsertText(at, 1 + static_cast<int>(rng() % 50));
      } else {
        const int to = std::min(at + 1 + static_cast<int>(rng() % 300), kLength);
        // The nodes in the range are removed before the text, so none are left with a deleted
        // range.
        root.RemoveNodesInRange(at, to, &changes);
        root.OnDeleteText(at, to);
      }
    }
  }
}

TEST(OutlineChangesTest, ConstructorsAndInclude) {
  TSR_EDIT_OUTLINE_CHANGES a;
  EXPECT_EQ(a.m_nStart, 0);
  EXPECT_EQ(a.m_nEnd, 0);
  // By default the record frees what it removed, and does not free what was added.
  EXPECT_TRUE(a.m_bDeleteRemoved);
  EXPECT_FALSE(a.m_bDeleteAdded);
  TSR_EDIT_OUTLINE_CHANGES b(5, 9);
  // Include widens the span to cover both: (5,9) with (7,12) gives (5,12), and then (2,8) gives
  // (2,12).
  b.Include(7, 12);
  b.Include(2, 8);
  EXPECT_EQ(b.m_nStart, 2);
  EXPECT_EQ(b.m_nEnd, 12);
}

TEST(OutlineChangesTest, DestroyingTheRecordDeletesTheRemovedNodesOnly) {
  Fixture t;
  {
    TSR_EDIT_OUTLINE_CHANGES changes;
    // B and C are listed as removed; D goes inside C.
    t.root.RemoveNodesInRange(11, 45, &changes);
    // The added node stays in the tree when the record dies, because m_bDeleteAdded is FALSE.
    t.root.AddNode(MakeNode(100, 110), &changes);
  }  // B, C and D freed here (the sanitizer would catch a leak or a double free)
  EXPECT_EQ(ChildRanges(t.root), (Ranges{{10, 50}, {60, 90}, {95, 99}, {100, 110}}));
}

TEST(OutlineChangesTest, ANodeRemovedInTheSameChangeLeavesTheAddedList) {
  CTsrOutlineNode root;
  TSR_EDIT_OUTLINE_CHANGES changes;
  changes.m_bDeleteAdded = TRUE;  // freeing both lists shows any node listed twice
  root.AddNode(MakeNode(12, 14), &changes);
  root.AddNode(MakeNode(30, 32), &changes);
  // The outer node takes [12,14] in as its child, and the added list then no longer holds [12,14],
  // as the next check shows.
  CTsrOutlineNode* outer = root.AddNode(MakeNode(10, 20), &changes);
  EXPECT_EQ(RangesOf(changes.m_lstAdded), (Ranges{{30, 32}, {10, 20}}));
  // Without its subtree: [12,14] comes back to the root and is listed once.
  root.RemoveNode(root.FindChild(outer), &changes, FALSE);
  EXPECT_EQ(RangesOf(changes.m_lstAdded), (Ranges{{30, 32}, {12, 14}}));
  // The outer node leaves the added list and goes on the removed list only.
  EXPECT_EQ(RangesOf(changes.m_lstRemoved), (Ranges{{10, 20}}));
  // With its subtree: a listed descendant leaves the added list with it.
  CTsrOutlineNode* holder = root.AddNode(MakeNode(25, 40), &changes);
  root.AddNode(MakeNode(35, 36), &changes);
  EXPECT_TRUE(changes.IsAddedNode(holder->GetChild(1)));
  // The holder and its two children are counted. Only the holder goes on the removed list, and
  // every listed node of the subtree leaves the added list.
  EXPECT_EQ(root.RemoveNodesInRange(25, 40, &changes), 3);
  EXPECT_EQ(RangesOf(changes.m_lstAdded), (Ranges{{12, 14}}));
  EXPECT_EQ(RangesOf(changes.m_lstRemoved), (Ranges{{10, 20}, {25, 40}}));
}

TEST(OutlineChangesTest, DeletingAddedNodesThatNestFreesEachOnce) {
  CTsrOutlineNode root;
  {
    TSR_EDIT_OUTLINE_CHANGES changes;
    changes.m_bDeleteAdded = TRUE;
    root.AddNode(MakeNode(0, 100), &changes);
    root.AddNode(MakeNode(10, 20), &changes);  // descends: both listed
    root.AddNode(MakeNode(12, 14), &changes);
    EXPECT_EQ(changes.m_lstAdded.GetCount(), 3);
  }
  // Freeing the added nodes also takes them out of the tree, and the nesting must not free a child
  // twice.
  EXPECT_EQ(root.GetChildCount(), 0);
}

TEST(OutlineChangesTest, RemovedNodesPassBetweenRecordsAndNodesComeBack) {
  CTsrOutlineNode root;
  CTsrOutlineNode* n = root.AddNode(MakeNode(0, 10), nullptr);
  TSR_EDIT_OUTLINE_CHANGES outer;
  {
    TSR_EDIT_OUTLINE_CHANGES nested;
    root.RemoveNode(root.FindChild(n), &nested, TRUE);
    // The removed nodes move to the outer record, so ownership passes with them.
    outer.TakeRemovedNodes(nested);
    EXPECT_TRUE(nested.m_lstRemoved.IsEmpty());
  }  // the nested record frees nothing
  EXPECT_TRUE(outer.IsRemovedNode(n));
  // Added back under the same record: no longer the record's to delete.
  root.AddNode(n, &outer);
  EXPECT_FALSE(outer.IsRemovedNode(n));
  EXPECT_TRUE(outer.IsAddedNode(n));
  EXPECT_EQ(root.GetChild(0), n);
}

TEST(OutlineChangesTest, TheControlMayEmptyTheRemovedListItself) {
  CTsrOutlineNode root;
  root.AddNode(MakeNode(0, 10), nullptr);
  root.AddNode(MakeNode(20, 30), nullptr);
  TSR_EDIT_OUTLINE_CHANGES changes;
  root.RemoveNodesInRange(0, 10, &changes);
  while (!changes.m_lstRemoved.IsEmpty()) delete static_cast<CTsrOutlineNode*>(changes.m_lstRemoved.RemoveHead());
  root.RemoveNodesInRange(20, 30, &changes);
  EXPECT_EQ(changes.m_lstRemoved.GetCount(), 1);
}

// --- Cache ---------------------------------------------------------------------

TEST(OutlineChangesTest, ListsAgreeWithAPlainModelOverManyNodes) {
  // Enough nodes, added and taken out in a random order, that the lookups of
  // the record meet long runs, wrap-arounds and many removals.
  std::mt19937 rng(4504);
  // Each node is given the range (i,i) so that every node is distinct. The vector owns them all.
  constexpr int kNodes = 3000;
  std::vector<std::unique_ptr<CTsrOutlineNode>> nodes;
  for (int i = 0; i < kNodes; ++i) nodes.emplace_back(MakeNode(i, i));
  TSR_EDIT_OUTLINE_CHANGES changes;
  // The vector owns the nodes, so the record must not free its removed nodes.
  changes.m_bDeleteRemoved = FALSE;
  // These model the two lists in order, with no duplicates: adding a node that is already listed
  // leaves one entry.
  std::vector<CTsrOutlineNode*> added, removed;  // in list order
  auto listed = [](const std::vector<CTsrOutlineNode*>& v, CTsrOutlineNode* p) {
    return std::find(v.begin(), v.end(), p) != v.end();
  };
  auto take = [](std::vector<CTsrOutlineNode*>& v, CTsrOutlineNode* p) {
    const auto it = std::find(v.begin(), v.end(), p);
    if (it == v.end()) return false;
    v.erase(it);
    return true;
  };
  auto contents = [](const CObList& list) {
    std::vector<CTsrOutlineNode*> v;
    for (POSITION pos = list.GetHeadPosition(); pos;) v.push_back(static_cast<CTsrOutlineNode*>(list.GetNext(pos)));
    return v;
  };
  for (int step = 0; step < 40000; ++step) {
    // Mostly nodes from a small window that moves, so that lists grow and shrink.
    const int base = (step / 8) % kNodes;
    // The base moves on every eight steps, and picks up to 399 nodes past it wrap modulo kNodes,
    // so that the window crosses the end of the array.
    CTsrOutlineNode* p = nodes[(base + rng() % 400) % kNodes].get();
    switch (rng() % 7) {
      case 0:
      case 1:
        changes.AddAddedNode(p);
        if (!listed(added, p)) added.push_back(p);
        break;
      // The return value must say whether the node was listed.
      case 2: ASSERT_EQ(changes.RemoveAddedNode(p) != FALSE, take(added, p)) << step; break;
      case 3:
        changes.AddRemovedNode(p);
        if (!listed(removed, p)) removed.push_back(p);
        break;
      case 4: ASSERT_EQ(changes.RemoveRemovedNode(p) != FALSE, take(removed, p)) << step; break;
      case 5:
        // The control frees removed nodes from the head of the list itself.
        if (!removed.empty() && rng() % 8 == 0) {
          // Taken off without deleting, because the vector owns the node.
          changes.m_lstRemoved.RemoveHead();
          removed.erase(removed.begin());
        }
        break;
      default:
        ASSERT_EQ(changes.IsAddedNode(p) != FALSE, listed(added, p)) << step;
        ASSERT_EQ(changes.IsRemovedNode(p) != FALSE, listed(removed, p)) << step;
    }
    if (step % 1000 == 0) {
      // Every thousand steps the whole lists are compared, order included.
      ASSERT_EQ(contents(changes.m_lstAdded), added) << step;
      ASSERT_EQ(contents(changes.m_lstRemoved), removed) << step;
    }
  }
  for (const auto& p : nodes) {
    ASSERT_EQ(changes.IsAddedNode(p.get()) != FALSE, listed(added, p.get()));
    ASSERT_EQ(changes.IsRemovedNode(p.get()) != FALSE, listed(removed, p.get()));
  }
  // The list is emptied before the record is destroyed, so the record frees nothing the vector
  // owns.
  changes.m_lstRemoved.RemoveAll();
}

TEST(OutlineCacheTest, AnswersWithinAThousandAndRebuildsBeyond) {
  CTsrOutlineNode root;
  COutlineCasheManager cache;
  // The cache reads this text. Its 20000 characters bound the window.
  const CString text(L'x', 20000);
  cache.SetTextSource(&text);
  root.SetOwner(nullptr, &cache);
  CTsrOutlineNode* n = root.AddNode(MakeNode(3000, 7000), nullptr);
  n->SetCollapsed(TRUE);
  // Nothing is built before the first lookup.
  EXPECT_FALSE(cache.IsValid());

  EXPECT_EQ(root.FindCollapsedNodeCached(5000), n);
  EXPECT_TRUE(cache.IsValid());
  // The window is 1000 characters each side of the asked offset 5000: from 4000, and 2001 long,
  // with one slot per offset.
  EXPECT_EQ(cache.GetWindowStart(), 4000);
  EXPECT_EQ(cache.GetWindowLength(), 2001);
  EXPECT_EQ(cache.m_arrSlots.GetSize(), 2001);

  const struct {
    int offset;
    BOOL found;
  } cases[] = {{4000, TRUE}, {6000, TRUE}, {3999, FALSE}, {6001, FALSE}};
  for (const auto& c : cases) {
    // The cache is forced valid, with its window at 4000, so Lookup itself is checked. Found is
    // preset to the opposite value, so the test sees that it is written.
    cache.m_bInvalid = FALSE;
    cache.m_nWindowStart = 4000;
    BOOL found = !c.found;
    CTsrOutlineNode* p = cache.Lookup(c.offset, found);
    EXPECT_EQ(found, c.found) << c.offset;
    EXPECT_EQ(p, c.found ? n : nullptr) << c.offset;
    // 4000 and 6000 are the window's first and last offsets. Asking just outside them reports not
    // found and leaves the cache invalid.
    EXPECT_EQ(cache.IsValid(), c.found) << c.offset;
  }
  // Through the tree: 1001 away rebuilds the window around the new offset.
  root.FindCollapsedNodeCached(5000);
  root.FindCollapsedNodeCached(6000);
  EXPECT_EQ(cache.GetWindowStart(), 4000);
  EXPECT_EQ(root.FindCollapsedNodeCached(6001), n);
  EXPECT_EQ(cache.GetWindowStart(), 5001);
}

TEST(OutlineCacheTest, WindowEdgesAndEmptyText) {
  CTsrOutlineNode root;
  COutlineCasheManager cache;
  CString text(L'x', 1500);
  cache.SetTextSource(&text);
  root.SetOwner(nullptr, &cache);
  CTsrOutlineNode* n = root.AddNode(MakeNode(100, 200), nullptr);
  n->SetCollapsed(TRUE);
  EXPECT_EQ(root.FindCollapsedNodeCached(150), n);
  // 150 - 1000 is below 0, so the start is clipped to 0. The window then runs to 150 + 1000 =
  // 1150, which gives 1151 slots.
  EXPECT_EQ(cache.GetWindowStart(), 0);
  EXPECT_EQ(cache.GetWindowLength(), 1151);
  // The cached lookup does not match past the end of a node, unlike FindInnermostBlockAt.
  EXPECT_EQ(root.FindCollapsedNodeCached(201), nullptr);
  EXPECT_EQ(root.FindCollapsedNodeCached(-1), nullptr);

  text.Empty();
  // Emptying the text does not reset the cache on its own; Invalidate forces a rebuild against the
  // empty text, which finds nothing.
  cache.Invalidate();
  EXPECT_EQ(root.FindCollapsedNodeCached(150), nullptr);
}

// --- Randomised: the shortcuts of the searches against the plain walks ----------

// The walks as written, recursing over every child: slow and obviously right.
struct Reference {
  // Returns the first overlapping collapsed node in the given direction, without looking inside
  // it. Expanded overlapping nodes are searched recursively, and CompareRange code 0 means no
  // overlap.
  static const CTsrOutlineNode* InRange(const CTsrOutlineNode* p, int from, int to, bool forward) {
    if (to < from) return nullptr;
    const int n = p->GetChildCount();
    for (int k = 0; k < n; ++k) {
      const CTsrOutlineNode* c = p->GetChild(forward ? k : n - 1 - k);
      if (c->CompareRange(from, to) == 0) continue;
      if (c->m_bCollapsed) return c;
      if (const CTsrOutlineNode* r = InRange(c, from, to, forward)) return r;
    }
    return nullptr;
  }
  // Later children are tried first, and a child's subtree before the child itself. A complete
  // child matches from its start to one past its end, as FindInnermostBlockAt does.
  static const CTsrOutlineNode* Innermost(const CTsrOutlineNode* p, int off) {
    if (off < 0) return nullptr;
    for (int k = p->GetChildCount() - 1; k >= 0; --k) {
      const CTsrOutlineNode* c = p->GetChild(k);
      if (c->m_nEnd >= off)
        if (const CTsrOutlineNode* r = Innermost(c, off)) return r;
      if (c->IsComplete() && c->m_nStart <= off && c->m_nEnd >= off - 1) return c;
    }
    return nullptr;
  }
  // A node in the wanted state is listed and not walked into. A collapsed node in the other state
  // is skipped with its subtree. With inside set, only code 1 nodes count, and other overlapping
  // nodes are dropped together with their children.
  static void ByState(const CTsrOutlineNode* p, int from, int to, Ranges& out, bool collapsed, bool inside) {
    for (int k = 0; k < p->GetChildCount(); ++k) {
      const CTsrOutlineNode* c = p->GetChild(k);
      const int rel = c->CompareRange(from, to);
      if (rel == 0 || (inside && rel != 1)) continue;
      if ((c->m_bCollapsed != 0) == collapsed) out.emplace_back(c->m_nStart, c->m_nEnd);
      else if (!c->m_bCollapsed) ByState(c, from, to, out, collapsed, inside);
    }
  }
  // Code 1 nodes are listed without walking into them, and code 2 nodes are walked into.
  static void Inside(const CTsrOutlineNode* p, int from, int to, Ranges& out) {
    for (int k = 0; k < p->GetChildCount(); ++k) {
      const CTsrOutlineNode* c = p->GetChild(k);
      const int rel = c->CompareRange(from, to);
      if (rel == 1) out.emplace_back(c->m_nStart, c->m_nEnd);
      if (rel == 2) Inside(c, from, to, out);
    }
  }
};

TEST(OutlineTreeTest, RandomTreesAgreeWithThePlainWalks) {
  std::mt19937 rng(12345);
  constexpr int kLength = 5000;
  for (int round = 0; round < 40; ++round) {
    CTsrOutlineNode root;
    COutlineCasheManager cache;
    // A random half window between 1 and 300 puts the window edges everywhere, including inside
    // the nodes.
    cache.m_nHalfWindow = 1 + static_cast<int>(rng() % 300);
    CString text(L'x', kLength);
    cache.SetTextSource(&text);
    root.SetOwner(nullptr, &cache);
    TSR_EDIT_OUTLINE_CHANGES changes;
    const int nodes = 20 + static_cast<int>(rng() % 200);
    for (int i = 0; i < nodes; ++i) {
      const int s = static_cast<int>(rng() % kLength);
      // One node in three may be up to 1499 long, so nesting runs deep.
      const int len = static_cast<int>(rng() % (rng() % 3 == 0 ? 1500 : 60));
      // One node in eight is a fragment, which the innermost search must skip.
      const int kind =
          rng() % 8 == 0 ? (rng() % 2 ? TSR_OUTLINE_START_FRAGMENT : TSR_OUTLINE_END_FRAGMENT) : TSR_OUTLINE_COMPLETE;
      root.AddNode(MakeNode(s, std::min(kLength - 1, s + len), kind), &changes);
      ASSERT_EQ(TreeProblem(root), "");
    }
    // Edits keep the tree sound (nodes inside a deletion go first, as the control does it).
    for (int i = 0; i < 10; ++i) {
      const int at = static_cast<int>(rng() % kLength);
      if (rng() % 2) {
        root.OnInsertText(at, 1 + static_cast<int>(rng() % 30));
      } else {
        const int to = std::min(at + 1 + static_cast<int>(rng() % 40), kLength);
        root.RemoveNodesInRange(at, to, &changes);
        root.OnDeleteText(at, to);
      }
      ASSERT_EQ(TreeProblem(root), "");
    }
    CObList all;
    root.GetAllNodes(all, TRUE);
    // Both branches advance pos. About a third of the nodes are collapsed, at random depths.
    for (POSITION pos = all.GetHeadPosition(); pos;)
      if (rng() % 3 == 0) static_cast<CTsrOutlineNode*>(all.GetNext(pos))->SetCollapsed(TRUE);
      else all.GetNext(pos);

    for (int q = 0; q < 400; ++q) {
      const int off = static_cast<int>(rng() % (kLength + 40)) - 20;
      // to may lie up to 20 before off, so reversed ranges are also asked.
      const int to = off + static_cast<int>(rng() % 200) - 20;
      // Outside the text the cached lookup must give null; otherwise it must equal a forward range
      // search over the single offset.
      ASSERT_EQ(root.FindCollapsedNodeCached(off),
                off < 0 || off >= kLength ? nullptr : Reference::InRange(&root, off, off, true))
          << "round " << round << " offset " << off;
      ASSERT_EQ(root.FindInnermostBlockAt(off), Reference::Innermost(&root, off)) << off;
      for (bool forward : {true, false})
        ASSERT_EQ(root.FindCollapsedNodeInRange(off, to, forward), Reference::InRange(&root, off, to, forward));
      for (bool inside : {false, true}) {
        for (bool collapsed : {false, true}) {
          Ranges expected;
          Reference::ByState(&root, off, to, expected, collapsed, inside);
          CObList got;
          root.GetNodesInRangeByState(off, to, got, collapsed, inside, TRUE);
          // A reversed range must give an empty list whatever the flags.
          ASSERT_EQ(RangesOf(got), off > to ? Ranges{} : expected);
        }
      }
      Ranges expected;
      if (off <= to) Reference::Inside(&root, off, to, expected);
      CObList got;
      root.GetNodesInsideRange(off, to, got);
      ASSERT_EQ(RangesOf(got), expected);
    }
  }
}

}  // namespace

// Helpers shared by the outline tests: building nodes and checking a tree.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "outline/TsrOutlineChanges.h"
#include "outline/TsrOutlineNode.h"
#include "tests/support/OutlineTreeCheck.h"

namespace outline_test {

using Range = std::pair<int, int>;
using Ranges = std::vector<Range>;

// Returns a heap node with only range, kind, name offset and block type set. The caller owns it
// until a tree or change record takes it: Fixture and most tests hand it straight to AddNode.
inline CTsrOutlineNode* MakeNode(int nStart, int nEnd, int nKind = TSR_OUTLINE_COMPLETE, int nNameOffset = 0,
                                 int nBlockType = 3) {
  auto* p = new CTsrOutlineNode;
  p->m_nStart = nStart;
  p->m_nEnd = nEnd;
  p->m_nKind = nKind;
  p->m_nNameOffset = nNameOffset;
  p->m_nBlockType = nBlockType;
  return p;
}

// Reads a list of outline nodes into (start, end) pairs in list order, so a whole list can be
// compared in one EXPECT_EQ.
inline Ranges RangesOf(const CObList& list) {
  Ranges r;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    auto* p = static_cast<CTsrOutlineNode*>(list.GetNext(pos));
    r.emplace_back(p->m_nStart, p->m_nEnd);
  }
  return r;
}

// Only the direct children are listed, in child order, so a test can see where a node was placed
// or moved to.
inline Ranges ChildRanges(const CTsrOutlineNode& node) {
  Ranges r;
  for (int i = 0; i < node.GetChildCount(); ++i) r.emplace_back(node.GetChild(i)->m_nStart, node.GetChild(i)->m_nEnd);
  return r;
}

}  // namespace outline_test

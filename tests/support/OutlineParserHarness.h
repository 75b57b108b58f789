// Driving an outline parser over a text and its edits the way the control
// does, and the resulting tree as text, for the tests of every parser.
#pragma once

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "outline/TsrOutlineChanges.h"
#include "outline/TsrOutlineNode.h"
#include "tests/outline/OutlineTestUtil.h"

namespace outline_test {

// The tree as text: kind letter (C complete, S start, E end fragment), block
// type, range, header length when there is one, children in parentheses.
inline std::string Dump(const CTsrOutlineNode& node) {
  std::string out;
  for (int i = 0; i < node.GetChildCount(); ++i) {
    const CTsrOutlineNode* c = node.GetChild(i);
    if (!out.empty()) out += ' ';
    out += c->m_nKind == TSR_OUTLINE_COMPLETE ? 'C' : c->m_nKind == TSR_OUTLINE_START_FRAGMENT ? 'S' : 'E';
    out += std::to_string(c->m_nBlockType) + "[" + std::to_string(c->m_nStart) + "," + std::to_string(c->m_nEnd) + "]";
    if (c->m_nNameOffset) out += "h" + std::to_string(c->m_nNameOffset);
    if (c->GetChildCount()) out += "(" + Dump(*c) + ")";
  }
  return out;
}

// Drives the parser the way the control does around its edits.
template <typename Parser>
struct Harness {
  CString text;
  CTsrOutlineNode root;
  Parser parser;

  Harness() { parser.SetDefaultBlockTypes(); }

  void Report(TSR_EDIT_OUTLINE_CHANGES& changes) {
    ASSERT_EQ(TreeProblem(root), "") << Dump(root);
    for (POSITION pos = changes.m_lstAdded.GetHeadPosition(); pos;) {
      auto* p = static_cast<CTsrOutlineNode*>(changes.m_lstAdded.GetNext(pos));
      EXPECT_FALSE(changes.IsRemovedNode(p));
    }
  }
  void Parse(const wchar_t* psz) {
    text = psz;
    ParseAll();
  }
  void ParseAll() {
    TSR_EDIT_OUTLINE_CHANGES changes(0, text.GetLength());
    parser.UpdateOutlining(text, 0, text.GetLength(), &root, &changes);
    Report(changes);
  }
  void Insert(int at, const wchar_t* psz) {
    const int n = static_cast<int>(wcslen(psz));
    text.Insert(at, psz);
    root.OnInsertText(at, n);
    TSR_EDIT_OUTLINE_CHANGES changes(at, at + n + 1);
    parser.UpdateOutlining(text, at, n, &root, &changes);
    Report(changes);
  }
  void Delete(int lo, int hi) {
    TSR_EDIT_OUTLINE_CHANGES changes(lo, hi + 1);
    root.RemoveNodesInRange(lo, hi, &changes);
    root.OnDeleteText(lo, hi);
    text.Delete(lo, hi - lo);
    parser.UpdateOutlining(text, lo, 0, &root, &changes);
    Report(changes);
  }
};

}  // namespace outline_test

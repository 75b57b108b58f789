// The outline tree's invariants, checked by the unit tests and the fuzz
// targets alike; no test framework needed.
#pragma once

#include <string>
#include <vector>

#include "outline/TsrOutlineNode.h"

namespace outline_test {

// Children ordered by start, disjoint, inside their parent, linked back to it;
// exactly one kind bit; only complete blocks collapsed. Returns "" when sound.
inline std::string TreeProblem(const CTsrOutlineNode& root) {
  std::vector<const CTsrOutlineNode*> stack{&root};
  while (!stack.empty()) {
    const CTsrOutlineNode* p = stack.back();
    stack.pop_back();
    for (int i = 0; i < p->GetChildCount(); ++i) {
      const CTsrOutlineNode* c = p->GetChild(i);
      const std::string at = "[" + std::to_string(c->m_nStart) + "," + std::to_string(c->m_nEnd) + "]";
      if (c->GetParent() != p) return at + " has a wrong parent";
      if (c->m_nKind != 1 && c->m_nKind != 2 && c->m_nKind != 4) return at + " has kind " + std::to_string(c->m_nKind);
      if (c->m_bCollapsed && c->m_nKind != 1) return at + " is a collapsed fragment";
      if (c->m_nEnd < c->m_nStart || c->m_nStart < 0) return at + " is no range";
      if (c->m_nNameOffset < 0 || c->m_nNameOffset > c->m_nStart) return at + " has a bad header";
      if (!p->IsRoot() && (c->m_nStart < p->m_nStart || c->m_nEnd > p->m_nEnd)) return at + " lies outside its parent";
      if (i > 0 && p->GetChild(i - 1)->m_nEnd >= c->m_nStart) return at + " overlaps or precedes its left sibling";
      if (c->GetOwner() != p->GetOwner() || c->GetCache() != p->GetCache()) return at + " has another owner";
      stack.push_back(c);
    }
  }
  return "";
}

}  // namespace outline_test

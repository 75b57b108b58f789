// Checks shared by the tests of the outline tree in the edit control: counts
// made the slow way, straight from the text and the tree, to hold the
// control's own bookkeeping against.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/outline/OutlineTestUtil.h"
#include "tests/support/EditCtrlFixture.h"

namespace outline_ctrl_test {

// For each offset of the text: it lies inside an outermost collapsed block.
inline std::vector<bool> HiddenMask(CTestEditCtrl& ctrl) {
  const int nLength = ctrl.GetTextLength();
  std::vector<bool> hidden(static_cast<size_t>(nLength), false);
  CObList lstNodes;
  ctrl.m_OutlineRoot.GetNodesByState(lstNodes, TRUE, TRUE);
  for (POSITION pos = lstNodes.GetHeadPosition(); pos != nullptr;) {
    auto* pNode = static_cast<CTsrOutlineNode*>(lstNodes.GetNext(pos));
    for (int i = std::max(pNode->m_nStart, 0); i <= pNode->m_nEnd && i < nLength; ++i)
      hidden[static_cast<size_t>(i)] = true;
  }
  return hidden;
}

// Line feeds inside the outermost collapsed blocks, counted character by character.
inline int RecountHiddenRows(CTestEditCtrl& ctrl) {
  const std::vector<bool> hidden = HiddenMask(ctrl);
  int n = 0;
  for (int i = 0; i < ctrl.GetTextLength(); ++i)
    if (hidden[static_cast<size_t>(i)] && ctrl.GetText()[i] == L'\n') ++n;
  return n;
}

// Everything the control keeps about collapsed blocks agrees with the text
// and the tree: the hidden row count, the visible row of every offset, the
// rows of the view's top, and a click one pixel into each probed offset's
// place finds that offset again. Returns "" when it does.
inline std::string OutlineStateProblem(CTestEditCtrl& ctrl, const std::vector<int>& probes) {
  if (std::string s = outline_test::TreeProblem(ctrl.m_OutlineRoot); !s.empty()) return "tree: " + s;
  const CString& strText = ctrl.GetText();
  const int nLength = strText.GetLength();
  const bool bOutlining = ctrl.IsOutliningEnabled() != FALSE;
  const std::vector<bool> hidden = bOutlining ? HiddenMask(ctrl) : std::vector<bool>(static_cast<size_t>(nLength));

  if (bOutlining && ctrl.GetHiddenRowCount() != RecountHiddenRows(ctrl))
    return "hidden rows " + std::to_string(ctrl.GetHiddenRowCount()) + ", recount " +
           std::to_string(RecountHiddenRows(ctrl));

  // Visible rows before each offset, the slow way.
  std::vector<int> visibleRow(static_cast<size_t>(nLength) + 1, 0);
  for (int i = 0; i < nLength; ++i)
    visibleRow[static_cast<size_t>(i) + 1] =
        visibleRow[static_cast<size_t>(i)] + (strText[i] == L'\n' && !hidden[static_cast<size_t>(i)] ? 1 : 0);

  const int nTop = ctrl.GetTopRowOffset();
  if (nTop < 0 || nTop > nLength) return "top row offset " + std::to_string(nTop) + " outside the text";
  if (nTop > 0 && (strText[nTop - 1] != L'\n' || hidden[static_cast<size_t>(nTop) - 1]))
    return "top row offset " + std::to_string(nTop) + " is no row start";
  if (ctrl.GetFirstVisibleRow() != visibleRow[static_cast<size_t>(nTop)])
    return "first visible row " + std::to_string(ctrl.GetFirstVisibleRow()) + " but the top offset " +
           std::to_string(nTop) + " is on visible row " + std::to_string(visibleRow[static_cast<size_t>(nTop)]);
  const int nTopLine = static_cast<int>(std::count(strText.str().begin(), strText.str().begin() + nTop, L'\n'));
  if (ctrl.GetFirstVisibleLine() != nTopLine)
    return "first visible line " + std::to_string(ctrl.GetFirstVisibleLine()) + " but the top offset " +
           std::to_string(nTop) + " is on line " + std::to_string(nTopLine);

  for (int nOffset : probes) {
    if (nOffset < 0 || nOffset > nLength) continue;
    const std::string at = " at offset " + std::to_string(nOffset);
    const int nRow = ctrl.OffsetToRow(nOffset, FALSE, TRUE);
    if (nRow != visibleRow[static_cast<size_t>(nOffset)])
      return "visible row " + std::to_string(nRow) + at + ", counted " +
             std::to_string(visibleRow[static_cast<size_t>(nOffset)]);
    const int nLine = static_cast<int>(std::count(strText.str().begin(), strText.str().begin() + nOffset, L'\n'));
    if (ctrl.OffsetToRow(nOffset, FALSE, FALSE) != nLine)
      return "line " + std::to_string(ctrl.OffsetToRow(nOffset, FALSE, FALSE)) + at + ", counted " +
             std::to_string(nLine);
    const int nRowStart = ctrl.GetRowStart(nOffset, TRUE);
    if (ctrl.RowToOffset(nRow, TRUE) != nRowStart)
      return "row " + std::to_string(nRow) + " starts at " + std::to_string(ctrl.RowToOffset(nRow, TRUE)) +
             " but the row start" + at + " is " + std::to_string(nRowStart);
    // Offsets inside a collapsed block have no place of their own.
    if (nOffset < nLength && hidden[static_cast<size_t>(nOffset)]) {
      CTsrOutlineNode* pBlock = ctrl.FindCollapsedBlockAt(nOffset);
      if (pBlock == nullptr) return "no collapsed block found" + at;
      if (pBlock->m_nStart != nOffset) continue;
    }
    CPoint point;
    ctrl.OffsetToPoint(nOffset, point);
    CPoint probe(point.x + 1, point.y + 1);
    const int nHit = ctrl.HitTest(probe, FALSE, TRUE);
    if (nHit != nOffset)
      return "a click at (" + std::to_string(probe.x) + ", " + std::to_string(probe.y) + ") finds " +
             std::to_string(nHit) + at;
  }
  return "";
}

// The text with its line feeds shown, the blocks (a '*' marks a collapsed
// one) and the view's top, for a failure message.
inline std::string DescribeOutline(CTestEditCtrl& ctrl) {
  std::string s = "text \"";
  const CString strText = ctrl.GetText();
  for (wchar_t ch : strText.str()) {
    if (ch == L'\n') s += "\\n";
    else if (ch == L'\t') s += "\\t";
    else s += static_cast<char>(ch < 128 ? ch : '?');
  }
  s += "\"\nblocks";
  CObList lstNodes;
  ctrl.m_OutlineRoot.GetAllNodes(lstNodes, TRUE);
  for (POSITION pos = lstNodes.GetHeadPosition(); pos != nullptr;) {
    auto* p = static_cast<CTsrOutlineNode*>(lstNodes.GetNext(pos));
    int nDepth = 0;
    for (const CTsrOutlineNode* q = p->GetParent(); q != nullptr && !q->IsRoot(); q = q->GetParent()) ++nDepth;
    s += " " + std::string(static_cast<size_t>(nDepth), '>') + "[" + std::to_string(p->m_nStart) + "," +
         std::to_string(p->m_nEnd) + "]" + (p->m_bCollapsed ? "*" : "");
  }
  s += "\ntop " + std::to_string(ctrl.GetTopRowOffset()) + ", first visible row " +
       std::to_string(ctrl.GetFirstVisibleRow()) + ", first visible column " +
       std::to_string(ctrl.GetFirstVisibleColumn()) + ", hidden " + std::to_string(ctrl.GetHiddenRowCount()) +
       ", outlining " + (ctrl.IsOutliningEnabled() ? "on" : "off");
  return s;
}

}  // namespace outline_ctrl_test

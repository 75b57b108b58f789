// Keyboard input and caret movement.
#include <algorithm>

#include "editctrl/TsrEditCtrl.h"

void CTsrEditCtrl::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
  m_nPrevKey = m_nLastKey;
  m_nLastKey = static_cast<int>(nChar);
  Default();
}

void CTsrEditCtrl::OnChar(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*nFlags*/) { Default(); }

CSize CTsrEditCtrl::GetCaretSize() {
  return GetOverwriteMode() ? CSize(m_nMaxCharWidth, m_nLineHeight) : CSize(2, m_nLineHeight);
}

BOOL CTsrEditCtrl::ToggleOverwriteMode() {
  if (m_bReadOnly) return Fail(TSR_OP_COND_READ_ONLY | TSR_OP_TOGGLE_OVERWRITE);
  SetOverwriteMode(!GetOverwriteMode());
  return TRUE;
}

BOOL CTsrEditCtrl::MoveLeft(BOOL bRedraw) {
  if (m_nCaretOffset <= 0) return Fail(TSR_OP_MOVE_LEFT);
  int nStep = 1;
  if (CTsrOutlineNode* pBlock = FindCollapsedBlockAt(m_nCaretOffset - 1)) nStep = pBlock->m_nEnd - pBlock->m_nStart + 1;
  if (!SetCaret(std::max(m_nCaretOffset - nStep, 0), TRUE, bRedraw)) return Fail(TSR_OP_MOVE_LEFT);
  m_nRememberedColumn = m_nCaretColumn;
  return TRUE;
}

BOOL CTsrEditCtrl::MoveRight(BOOL bRedraw) {
  if (m_nCaretOffset >= m_strText.GetLength()) return Fail(TSR_OP_MOVE_RIGHT);
  int nStep = 1;
  if (CTsrOutlineNode* pBlock = FindCollapsedBlockAt(m_nCaretOffset)) nStep = pBlock->m_nEnd - pBlock->m_nStart + 1;
  if (!SetCaret(std::min(m_nCaretOffset + nStep, m_strText.GetLength()), TRUE, bRedraw)) return Fail(TSR_OP_MOVE_RIGHT);
  m_nRememberedColumn = m_nCaretColumn;
  return TRUE;
}

BOOL CTsrEditCtrl::MoveUp(BOOL, BOOL) { return Fail(TSR_OP_MOVE_UP); }
BOOL CTsrEditCtrl::MoveDown(BOOL, BOOL) { return Fail(TSR_OP_MOVE_DOWN); }
BOOL CTsrEditCtrl::MoveHome(BOOL) { return Fail(TSR_OP_MOVE_HOME); }
BOOL CTsrEditCtrl::MoveEnd(BOOL bRedraw) { return SetCaret(GetRowEnd(m_nCaretOffset), TRUE, bRedraw); }
BOOL CTsrEditCtrl::MoveToTextStart(BOOL bRedraw) { return SetCaret(0, TRUE, bRedraw); }
BOOL CTsrEditCtrl::MoveToTextEnd(BOOL bRedraw) { return SetCaret(m_strText.GetLength(), TRUE, bRedraw); }
BOOL CTsrEditCtrl::MovePageUp(BOOL) { return Fail(TSR_OP_MOVE_PAGE_UP); }
BOOL CTsrEditCtrl::MovePageDown(BOOL) { return Fail(TSR_OP_MOVE_PAGE_DOWN); }

BOOL CTsrEditCtrl::GoToLine(int nLine, BOOL bExpand, BOOL bRedraw) {
  const int nOffset = RowToOffset(nLine - 1, FALSE);
  if (nOffset < 0) return FALSE;
  if (bExpand) ExpandBlocksOnLine(nLine);
  return SetCaret(nOffset, TRUE, bRedraw);
}

BOOL CTsrEditCtrl::MoveNextWord(BOOL) { return Fail(TSR_OP_MOVE_NEXT_WORD); }
BOOL CTsrEditCtrl::MovePrevWord(BOOL) { return Fail(TSR_OP_MOVE_PREV_WORD); }
BOOL CTsrEditCtrl::MoveToPrevTabStop() { return Fail(TSR_OP_MOVE_PREV_TAB_STOP); }
BOOL CTsrEditCtrl::MoveToSavedColumn(int, BOOL) { return FALSE; }

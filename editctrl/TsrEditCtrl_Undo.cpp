// Undo and redo. Until replay exists, changes are recorded but not replayed.
#include "editctrl/TsrEditCtrl.h"

BOOL CTsrEditCtrl::CanUndo() const { return FALSE; }
BOOL CTsrEditCtrl::CanRedo() const { return FALSE; }

BOOL CTsrEditCtrl::Undo(BOOL /*bSetCaret*/, BOOL /*bRedraw*/) { return Fail(TSR_OP_UNDO); }
BOOL CTsrEditCtrl::Redo(BOOL /*bSetCaret*/, BOOL /*bRedraw*/) { return Fail(TSR_OP_REDO); }

void CTsrEditCtrl::AddUndoAction(TSR_EDIT_UNDO_ACTION* pAction) {
  if (pAction == nullptr) return;
  if (!CanAddUndoAction(pAction)) {
    delete pAction;
    return;
  }
  pAction->m_nCursorOffset = (m_nSelAnchor >= 0 && m_nSelEnd >= 0) ? m_nSelEnd : m_nCaretOffset;
  m_lstUndo.AddTail(pAction);
  while (m_lstUndo.GetCount() > m_nUndoLimit) {
    TSR_EDIT_UNDO_ACTION* pOld = m_lstUndo.RemoveHead();
    OnRemoveUndoAction(pOld);
    delete pOld;
  }
  m_posUndo = nullptr;
  m_bModified = TRUE;
}

void CTsrEditCtrl::AddUndoActionWithData(TSR_BASE_UNDO_DATA* pData, DWORD dwKind, BOOL bOwnsData) {
  auto* pAction = new TSR_EDIT_UNDO_ACTION;
  pAction->m_dwType = dwKind | m_dwLastUndoReason;
  pAction->m_pData = pData;
  pAction->m_bOwnsData = bOwnsData;
  AddUndoAction(pAction);
}

void CTsrEditCtrl::AddTypingUndoAction(wchar_t ch, DWORD dwKind, int nOffset, BOOL bInserting) {
  AddUndoTextAction(CString(ch), dwKind, nOffset, bInserting, FALSE);
}

void CTsrEditCtrl::AddUndoTextAction(const CString& strText, DWORD dwKind, int nOffset, BOOL bInserting,
                                     BOOL bLinkNext) {
  auto* pAction = new TSR_EDIT_UNDO_ACTION;
  pAction->m_nActionOffset = nOffset;
  pAction->m_dwType = dwKind | m_dwLastUndoReason;
  pAction->m_strText = strText;
  (void)bInserting;
  pAction->m_bLinked = bLinkNext;
  AddUndoAction(pAction);
}

BOOL CTsrEditCtrl::ExecuteUndoAction(TSR_EDIT_UNDO_ACTION* /*pAction*/, BOOL /*bUndo*/, BOOL /*bSetCaret*/) {
  return TRUE;
}

void CTsrEditCtrl::EmptyUndoList() {
  while (!m_lstUndo.IsEmpty()) {
    TSR_EDIT_UNDO_ACTION* pAction = m_lstUndo.RemoveHead();
    OnRemoveUndoAction(pAction);
    delete pAction;
  }
  m_posUndo = nullptr;
  m_posSaved = nullptr;
  m_bSavedPosSet = FALSE;
  m_bNothingToUndo = FALSE;
  m_bNothingToRedo = FALSE;
  m_bUndoPhase = TRUE;
}

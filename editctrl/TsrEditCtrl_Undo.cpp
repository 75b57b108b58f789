// Undo and redo: a list of change records, oldest first, with a position that
// undo walks backwards and redo forwards; typing merged into one record; the
// save point that decides when the text counts as unmodified again.
#include <algorithm>

#include "editctrl/TsrEditCtrl.h"
#include "platform/base/LargePages.h"

namespace {

using UndoList = CList<TSR_EDIT_UNDO_ACTION*, TSR_EDIT_UNDO_ACTION*>;

// Where undo and redo stand. The step lists walk a copy, so they share the
// stepping rules with Undo and Redo without touching the control.
struct UndoCursor {
  POSITION pos;
  BOOL bAtTail;
  BOOL bAtHead;
  BOOL bLastWasUndo;
};

// The record the next undo replays, with the cursor moved past it; null when
// nothing is left to undo.
TSR_EDIT_UNDO_ACTION* StepBack(const UndoList& list, UndoCursor& c) {
  if (list.IsEmpty() || c.bAtHead) return nullptr;
  if (c.pos == nullptr) {
    c.pos = list.GetTailPosition();
    c.bAtTail = FALSE;
  } else if (!c.bLastWasUndo) {
    list.GetPrev(c.pos);
  }
  if (c.pos == nullptr) return nullptr;
  TSR_EDIT_UNDO_ACTION* pAction = list.GetPrev(c.pos);
  if (c.pos == nullptr) c.bAtHead = TRUE;
  c.bLastWasUndo = TRUE;
  return pAction;
}

// The record the next redo replays, with the cursor moved past it.
TSR_EDIT_UNDO_ACTION* StepForward(const UndoList& list, UndoCursor& c) {
  if (list.IsEmpty() || c.bAtTail) return nullptr;
  if (c.pos == nullptr) {
    c.pos = list.GetHeadPosition();
    c.bAtHead = FALSE;
  } else if (c.bLastWasUndo) {
    list.GetNext(c.pos);
  }
  if (c.pos == nullptr) return nullptr;
  TSR_EDIT_UNDO_ACTION* pAction = list.GetNext(c.pos);
  if (c.pos == nullptr) c.bAtTail = TRUE;
  c.bLastWasUndo = FALSE;
  return pAction;
}

DWORD KindOf(const TSR_EDIT_UNDO_ACTION* pAction) { return pAction->m_dwType & 0xFF; }

BOOL HasSavedMark(const TSR_EDIT_UNDO_ACTION* pAction) { return (pAction->m_dwFlags & TSR_UNDO_FLAG_SAVED) != 0; }

BOOL IsOverwriteRecord(const TSR_EDIT_UNDO_ACTION* pAction) {
  // A deletion made in overwrite mode is still a plain deletion.
  return KindOf(pAction) == TSR_UNDO_TYPE_INSERT && (pAction->m_dwFlags & TSR_UNDO_FLAG_OVERWRITE) != 0;
}

}  // namespace

// ---- recording ---------------------------------------------------------------------

void CTsrEditCtrl::AddUndoAction(TSR_EDIT_UNDO_ACTION* pAction) {
  if (pAction == nullptr) return;
  pAction->m_dwType |= m_dwLastUndoReason;
  pAction->m_nCursorOffset = m_nSelEnd != -1 ? m_nSelEnd : m_nCaretOffset;

  if (!CanAddUndoAction(pAction)) {
    delete pAction;
    // The change stands unrecorded: the older records no longer lead back to
    // the saved text, and the text did change.
    m_bSavePointLost = TRUE;
    m_bModified = TRUE;
    return;
  }

  if (!m_bNothingToRedo) {
    // Drop what is waiting for redo, newest first.
    int nDrop = static_cast<int>(m_lstUndo.GetCount());
    if (m_posUndo != nullptr) {
      POSITION pos = m_posUndo;
      if (m_bUndoPhase) m_lstUndo.GetNext(pos);
      nDrop = 0;
      while (pos != nullptr) {
        m_lstUndo.GetNext(pos);
        ++nDrop;
      }
    }
    while (nDrop-- > 0) {
      TSR_EDIT_UNDO_ACTION* pOld = m_lstUndo.RemoveTail();
      OnRemoveUndoAction(pOld);
      delete pOld;
    }
  }

  m_lstUndo.AddTail(pAction);
  m_bNothingToRedo = TRUE;
  m_bNothingToUndo = FALSE;
  m_posUndo = nullptr;

  while (m_lstUndo.GetCount() > m_nUndoLimit) {
    TSR_EDIT_UNDO_ACTION* pOld = m_lstUndo.RemoveHead();
    if (m_bSavedPosSet && HasSavedMark(pOld)) {
      // The save was made right after this record: that is now the state
      // with every remaining record undone.
      m_bSavedPosSet = FALSE;
    } else if (!m_bSavedPosSet) {
      // Undoing everything no longer reaches the saved text.
      m_bSavePointLost = TRUE;
    }
    OnRemoveUndoAction(pOld);
    delete pOld;
  }
  m_bModified = TRUE;
}

void CTsrEditCtrl::AddUndoActionWithData(TSR_BASE_UNDO_DATA* pData, DWORD dwKind, BOOL bOwnsData) {
  auto* pAction = new TSR_EDIT_UNDO_ACTION;
  pAction->m_dwType = dwKind;
  pAction->m_pData = pData;
  pAction->m_bOwnsData = bOwnsData;
  AddUndoAction(pAction);
}

void CTsrEditCtrl::AddUndoTextAction(const CString& strText, DWORD dwKind, int nOffset, BOOL bInserting,
                                     BOOL bLinkNext) {
  auto* pAction = new TSR_EDIT_UNDO_ACTION;
  pAction->m_nActionOffset = nOffset;
  pAction->m_dwType = dwKind;
  tsr::AssignOnLargePages(pAction->m_strText.str(), strText.view());
  pAction->m_bLinked = bLinkNext;
  const BOOL bOverwrite = dwKind == TSR_UNDO_TYPE_INSERT && GetOverwriteMode() && !bInserting;
  pAction->m_dwFlags = bOverwrite ? TSR_UNDO_FLAG_OVERWRITE : TSR_UNDO_FLAG_INSERT_MODE;
  if (m_bMarkersHeld) pAction->m_dwFlags |= TSR_UNDO_FLAG_MARKERS_KEPT;
  AddUndoAction(pAction);
}

void CTsrEditCtrl::AddTypingUndoAction(wchar_t ch, DWORD dwKind, int nOffset, BOOL bInserting) {
  const BOOL bOverwrite = GetOverwriteMode();
  CString strText(ch);
  // A replacing character records the one it replaces, which undo puts back.
  if (bOverwrite && !bInserting && nOffset >= 0 && nOffset < m_strText.GetLength())
    strText = CString(m_strText[nOffset]);

  if (dwKind == TSR_UNDO_TYPE_INSERT && !bOverwrite && !m_lstUndo.IsEmpty() && m_bNothingToRedo &&
      m_posUndo == nullptr) {
    // Editing and navigation keys (codes below 0x30 but the space bar) end a
    // typing run, and so does a change between word and delimiter characters.
    const int nKey = m_nPrevKey;
    const BOOL bKeyContinues = nKey == 0x20 || nKey > 0x2F;
    const BOOL bSameClass =
        (m_strWordDelimiters.Find(ch) >= 0) == (m_strWordDelimiters.Find(static_cast<wchar_t>(nKey)) >= 0);
    TSR_EDIT_UNDO_ACTION* pLast = m_lstUndo.GetTail();
    const int nEnd = pLast->m_nCursorOffset + pLast->m_strText.GetLength();
    // The record must end where this character goes, both where the caret was
    // and in the text it describes, or undo would remove the wrong text; an
    // overwrite record puts back one character only, so it takes no more.
    // Typing joins no record whose markers another record moves.
    const BOOL bContinues = !HasSavedMark(pLast) && (pLast->m_dwFlags & TSR_UNDO_FLAG_MARKERS_KEPT) == 0 &&
                            KindOf(pLast) == TSR_UNDO_TYPE_INSERT && !IsOverwriteRecord(pLast) && nEnd == nOffset &&
                            pLast->m_nActionOffset + pLast->m_strText.GetLength() == nOffset;
    // An unmodified text (a save, a reload) starts a new record, so that undo
    // can reach that state again.
    if (bKeyContinues && bSameClass && bContinues && m_bModified) {
      pLast->m_strText += ch;
      return;
    }
  }
  AddUndoTextAction(strText, dwKind, nOffset, bInserting, FALSE);
}

// ---- replaying -----------------------------------------------------------------------

BOOL CTsrEditCtrl::Undo(BOOL bSetCaret, BOOL bRedraw) {
  UndoCursor c{m_posUndo, m_bNothingToRedo, m_bNothingToUndo, m_bUndoPhase};
  TSR_EDIT_UNDO_ACTION* pAction = StepBack(m_lstUndo, c);
  if (pAction == nullptr) return Fail(TSR_OP_UNDO);
  CloseIntelliSenseWnd(FALSE);
  m_posUndo = c.pos;
  m_bNothingToRedo = c.bAtTail;
  m_bNothingToUndo = c.bAtHead;
  m_bUndoPhase = c.bLastWasUndo;

  BOOL bResult = ExecuteUndoAction(pAction, TRUE, bSetCaret);

  if (!m_bSavePointLost) {
    const BOOL bAtSave = m_bSavedPosSet ? (m_posUndo != nullptr && HasSavedMark(m_lstUndo.GetAt(m_posUndo)))
                                        : (m_posUndo == nullptr && m_bNothingToUndo);
    if (bAtSave) m_bModified = FALSE;
  }
  if (bResult && m_posUndo != nullptr && m_lstUndo.GetAt(m_posUndo)->m_bLinked) bResult = Undo(TRUE, FALSE);
  if (bRedraw) RedrawWhole();
  return bResult;
}

BOOL CTsrEditCtrl::Redo(BOOL bSetCaret, BOOL bRedraw) {
  UndoCursor c{m_posUndo, m_bNothingToRedo, m_bNothingToUndo, m_bUndoPhase};
  TSR_EDIT_UNDO_ACTION* pAction = StepForward(m_lstUndo, c);
  if (pAction == nullptr) return Fail(TSR_OP_REDO);
  CloseIntelliSenseWnd(FALSE);
  m_posUndo = c.pos;
  m_bNothingToRedo = c.bAtTail;
  m_bNothingToUndo = c.bAtHead;
  m_bUndoPhase = c.bLastWasUndo;

  BOOL bResult = ExecuteUndoAction(pAction, FALSE, bSetCaret);

  if (!m_bSavePointLost && m_bSavedPosSet && HasSavedMark(pAction)) m_bModified = FALSE;
  // A link on the newest record points at nothing: the step ends there
  // rather than failing on an empty redo.
  if (bResult && pAction->m_bLinked && !m_bNothingToRedo) {
    // A dropped text keeps the caret where the drop put it.
    const BOOL bNextSetsCaret = (pAction->m_dwType & TSR_UNDO_REASON_DRAGDROP) == 0;
    bResult = Redo(bNextSetsCaret, FALSE);
  }
  if (bRedraw) RedrawWhole();
  return bResult;
}

BOOL CTsrEditCtrl::ExecuteUndoAction(TSR_EDIT_UNDO_ACTION* pAction, BOOL bUndo, BOOL bSetCaret) {
  const DWORD dwKind = KindOf(pAction);
  const int nLength = m_strText.GetLength();
  const int o = pAction->m_nActionOffset;
  const int n = pAction->m_strText.GetLength();

  // Puts the record's character at o and keeps the one it replaces in the
  // record, so the same record swaps back the other way.
  auto swapChar = [&]() {
    const wchar_t chNew = pAction->m_strText[0];
    CanInsertText(CString(chNew), o);
    const wchar_t chOld = m_strText[o];
    TextSetAt(o, chNew);
    m_nRowCount += (chNew == L'\n' ? 1 : 0) - (chOld == L'\n' ? 1 : 0);
    pAction->m_strText = CString(chOld);
    UpdateAutoOutlining(o, 1);
    NotifyTextChanged(o, CString(chNew), TRUE);
  };
  // Records that no longer fit the text (the history fell out of step with
  // it) change nothing rather than touch text they do not describe.
  const BOOL bSwapFits = n >= 1 && o >= 0 && o < nLength;

  // Restored however the replay ends.
  struct HeldMarkers {
    BOOL& bHeld;
    const BOOL bBefore;
    ~HeldMarkers() { bHeld = bBefore; }
  } held{m_bMarkersHeld, m_bMarkersHeld};
  if ((pAction->m_dwFlags & TSR_UNDO_FLAG_MARKERS_KEPT) != 0) m_bMarkersHeld = TRUE;

  if (dwKind == TSR_UNDO_TYPE_INSERT || dwKind == TSR_UNDO_TYPE_DELETE) {
    const BOOL bRemoving = (dwKind == TSR_UNDO_TYPE_INSERT) == bUndo;
    int nCaret = std::clamp(o, 0, nLength);
    if (IsOverwriteRecord(pAction)) {
      if (bSwapFits) swapChar();
      nCaret = bUndo ? pAction->m_nCursorOffset : o + 1;
    } else if (bRemoving) {
      const BOOL bFits = o >= 0 && n <= nLength - o && m_strText.View(o, n) == pAction->m_strText.view();
      if (bFits) {
        const CString strText = pAction->m_strText;
        CanDeleteText(o, strText);
        UpdateLinesOnDelete(o, o + n, strText);
        UpdateOutlineOnDelete(o, o + n);
        TextDelete(o, n);
        UpdateAutoOutlining(o, 0);
        NotifyTextChanged(o, strText, FALSE);
      }
    } else {
      if (o >= 0 && o <= nLength) {
        const CString strText = pAction->m_strText;
        CanInsertText(strText, o);
        UpdateLinesOnInsert(o, strText, TRUE);
        TextInsert(o, strText);
        UpdateOutlineOnInsert(o, o + n);
        UpdateAutoOutlining(o, n);
        NotifyTextChanged(o, strText, TRUE);
        nCaret = o + n;
      }
    }
    if (bSetCaret) {
      m_nCaretOffset = std::clamp(nCaret, 0, m_strText.GetLength());
      SetCaret(m_nCaretOffset, TRUE, TRUE);
    } else if (!IsOverwriteRecord(pAction) && m_strText.GetLength() != nLength) {
      // The caret stays at its character (a redone move keeps it after the
      // dropped text): it follows a change before it, and its point, row and
      // column follow too, or the next key would land where no caret shows.
      const int nChanged = m_strText.GetLength() - nLength;
      int nKeep = m_nCaretOffset;
      if (nChanged < 0 && nKeep > o) nKeep -= std::min(-nChanged, nKeep - o);
      else if (nChanged > 0 && nKeep > o) nKeep += nChanged;
      SetCaret(std::clamp(nKeep, 0, m_strText.GetLength()), TRUE, TRUE);
    }
  } else if (dwKind == TSR_UNDO_TYPE_DATA) {
    if (auto* pIndent = dynamic_cast<TSR_EDIT_UNDO_INDENT_DATA*>(pAction->m_pData)) {
      const int nFrom = std::clamp(std::min(pIndent->m_nStart, pIndent->m_nEnd), 0, nLength);
      const int nTo = std::clamp(std::max(pIndent->m_nStart, pIndent->m_nEnd), 0, nLength);
      // Undoing an indent unindents and the other way round.
      const BOOL bIndent = bUndo ? !pIndent->m_bIndent : pIndent->m_bIndent;
      IndentText(nFrom, nTo, bIndent, FALSE, FALSE, pIndent->m_arrTexts, TRUE);
      if (bSetCaret) SetCaret(pAction->m_nCursorOffset, TRUE, TRUE);
    } else if (auto* pMarkers = dynamic_cast<TSR_EDIT_UNDO_MARKER_DATA*>(pAction->m_pData)) {
      MoveMarkersThrough(*pMarkers, bUndo);
    }
  }
  m_nCaretOffset = std::clamp(m_nCaretOffset, 0, m_strText.GetLength());

  m_nSelAnchor = m_nSelEnd = -1;
  m_bColumnSelection = FALSE;
  m_ptColumnSelStart = m_ptColumnSelEnd = CPoint(-1, -1);
  UpdateScrollBars();
  const BOOL bMarginChanged = UpdateLineNumbersWidth();
  RecalcFirstVisibleRow();
  if (bMarginChanged) {
    RecalcLayout();
    SetCaret(m_nCaretOffset, TRUE, FALSE);
    RedrawWhole();
  }
  m_bModified = TRUE;
  return TRUE;
}

// ---- state -----------------------------------------------------------------------------

BOOL CTsrEditCtrl::CanUndo() const { return !(m_posUndo == nullptr && (!m_bNothingToRedo || m_lstUndo.IsEmpty())); }

BOOL CTsrEditCtrl::CanRedo() const { return !(m_posUndo == nullptr && (!m_bNothingToUndo || m_lstUndo.IsEmpty())); }

void CTsrEditCtrl::EmptyUndoList() {
  while (!m_lstUndo.IsEmpty()) {
    TSR_EDIT_UNDO_ACTION* pAction = m_lstUndo.RemoveHead();
    OnRemoveUndoAction(pAction);
    delete pAction;
  }
  m_posUndo = nullptr;
  m_bNothingToRedo = FALSE;
  m_bNothingToUndo = FALSE;
  m_bUndoPhase = TRUE;
}

void CTsrEditCtrl::GetUndoActionTypes(CDWordArray& arrTypes) const {
  arrTypes.RemoveAll();
  UndoCursor c{m_posUndo, m_bNothingToRedo, m_bNothingToUndo, m_bUndoPhase};
  while (const TSR_EDIT_UNDO_ACTION* pAction = StepBack(m_lstUndo, c)) {
    arrTypes.Add(pAction->m_dwType);
    while (c.pos != nullptr && m_lstUndo.GetAt(c.pos)->m_bLinked) StepBack(m_lstUndo, c);
  }
}

void CTsrEditCtrl::GetRedoActionTypes(CDWordArray& arrTypes) const {
  arrTypes.RemoveAll();
  UndoCursor c{m_posUndo, m_bNothingToRedo, m_bNothingToUndo, m_bUndoPhase};
  while (const TSR_EDIT_UNDO_ACTION* pAction = StepForward(m_lstUndo, c)) {
    while (pAction->m_bLinked && !c.bAtTail) pAction = StepForward(m_lstUndo, c);
    arrTypes.Add(pAction->m_dwType);
  }
}

void CTsrEditCtrl::MarkSavePoint() {
  m_bModified = FALSE;
  m_bSavedPosSet = !m_bNothingToUndo;
  m_bSavePointLost = FALSE;

  const TSR_EDIT_UNDO_ACTION* pNewest = nullptr;
  if (!m_lstUndo.IsEmpty() && !m_bNothingToUndo) {
    if (m_bNothingToRedo) {
      pNewest = m_lstUndo.GetTail();
    } else if (m_posUndo != nullptr) {
      POSITION pos = m_posUndo;
      if (!m_bUndoPhase) m_lstUndo.GetPrev(pos);
      if (pos != nullptr) pNewest = m_lstUndo.GetAt(pos);
    }
  }
  for (POSITION pos = m_lstUndo.GetHeadPosition(); pos != nullptr;) {
    TSR_EDIT_UNDO_ACTION* pAction = m_lstUndo.GetNext(pos);
    if (pAction == pNewest) pAction->m_dwFlags |= TSR_UNDO_FLAG_SAVED;
    else pAction->m_dwFlags &= ~TSR_UNDO_FLAG_SAVED;
  }
}

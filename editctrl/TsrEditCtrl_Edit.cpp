// Insertion and deletion. Each change runs in one order: permission hook,
// undo record, row and marker bookkeeping, the text change, outline shift,
// re-parse, change notification, layout and scroll bars, caret, repaint.
#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

#include "editctrl/TsrEditCtrl.h"
#include "platform/base/LargePages.h"

BOOL CTsrEditCtrl::MarginCheck() {
  if (!UpdateLineNumbersWidth()) return FALSE;
  RecalcLayout();
  return TRUE;
}

void CTsrEditCtrl::RedrawTextArea() {
  if (m_hWnd == nullptr) return;
  InvalidateRect(&m_rectText, TRUE);
  UpdateWindow();
}

void CTsrEditCtrl::RedrawWhole() {
  if (m_hWnd == nullptr) return;
  Invalidate(TRUE);
  UpdateWindow();
}

// ---- typing ------------------------------------------------------------------------

BOOL CTsrEditCtrl::InsertChar(wchar_t ch, BOOL bRedraw) {
  // A row may be of any length: the character goes in where the caret is,
  // and nothing else does.
  if (!CanInsertText(CString(ch), m_nCaretOffset)) return FALSE;

  const int nLength = m_strText.GetLength();
  const BOOL bReplace = GetOverwriteMode() && m_nCaretOffset < nLength && m_strText[m_nCaretOffset] != L'\n';
  const int nOffset = m_nCaretOffset;
  const wchar_t chReplaced = bReplace ? m_strText[nOffset] : L'\0';

  AddTypingUndoAction(ch, TSR_UNDO_TYPE_INSERT, nOffset, !bReplace);
  const BOOL bDelimiterBefore = IsBlockDelimiterNear(nOffset);

  if (bReplace) {
    TextSetAt(nOffset, ch);
  } else {
    TextInsert(nOffset, CString(ch));
    UpdateOutlineOnInsert(nOffset, nOffset + 1);
  }
  // A line feed handed in here is still a row of its own.
  if (ch == L'\n') ++m_nRowCount;

  if (bReplace) UpdateOutlineOnReplace(nOffset, chReplaced);
  else UpdateAutoOutlining(nOffset, 1);
  NotifyTextChanged(nOffset, CString(ch), TRUE);
  UpdateScrollBars();

  if (bRedraw) {
    if (bDelimiterBefore || IsBlockDelimiterNear(nOffset)) RedrawTextArea();
    else RedrawRow(nOffset);
  }
  MoveRight(TRUE);

  if (!m_bReplacingTypedChar) {
    CString strReplacement;
    if (OnReplaceTypedChar(m_strText.View(), m_nCaretOffset, ch, strReplacement)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      m_nCaretOffset = std::max(m_nCaretOffset - 1, 0);
      DeleteChar(TRUE, TRUE);
      if (!strReplacement.IsEmpty()) {
        m_bReplacingTypedChar = TRUE;
        InsertText(strReplacement, m_nCaretOffset, bRedraw, FALSE, TRUE, FALSE);
        m_bReplacingTypedChar = FALSE;
      }
    }
  }
  return TRUE;
}

// ---- inserting text ------------------------------------------------------------------

// Only carriage returns go: the text keeps its lines as they are, however
// long, so that a file is saved as it was read. Most text has none, and
// finding that out copies nothing.
BOOL CTsrEditCtrl::PrepareTextForInsert(CString& strText) {
  if (strText.view().find(L'\r') != std::wstring_view::npos) strText.Remove(L'\r');
  return TRUE;
}

BOOL CTsrEditCtrl::InsertText(LPCTSTR lpszText, int nOffset, BOOL bRedraw, BOOL bEmptyUndo, BOOL bShiftMarkers,
                              BOOL bLinkNext) {
  CString strText;
  if (lpszText != nullptr) tsr::AssignOnLargePages(strText.str(), lpszText);
  return InsertTakenText(std::move(strText), nOffset, bRedraw, bEmptyUndo, bShiftMarkers, bLinkNext);
}

BOOL CTsrEditCtrl::InsertTakenText(CString strText, int nOffset, BOOL bRedraw, BOOL bEmptyUndo, BOOL bShiftMarkers,
                                   BOOL bLinkNext) {
  const int nPos = nOffset < 0 ? m_nCaretOffset : std::min(nOffset, m_strText.GetLength());
  PrepareTextForInsert(strText);
  if (!CanInsertText(strText, nPos)) return FALSE;

  const int nInserted = strText.GetLength();
  UpdateLinesOnInsert(nPos, strText, bShiftMarkers);
  TextInsert(nPos, strText);
  UpdateOutlineOnInsert(nPos, nPos + nInserted);
  UpdateAutoOutlining(nPos, nInserted);

  if (bEmptyUndo) EmptyUndoList();
  else AddUndoTextAction(strText, TSR_UNDO_TYPE_INSERT, nPos, TRUE, bLinkNext);

  UpdateScrollBars();
  MarginCheck();
  SetCaret(nPos + nInserted, TRUE, bRedraw);
  if (bRedraw) RedrawWhole();
  NotifyTextChanged(nPos, strText, TRUE);
  return TRUE;
}

CString CTsrEditCtrl::GetLineBreakText(int nOffset) {
  const int nPos = nOffset < 0 ? m_nCaretOffset : std::min(nOffset, m_strText.GetLength());
  const int nRowStart = GetRowStart(nPos);
  const int nBlanksEnd = SkipRowBlanks(nRowStart);
  CString strText(L'\n');
  if (nRowStart < nBlanksEnd) strText += m_strText.Mid(nRowStart, std::min(nPos - nRowStart, nBlanksEnd - nRowStart));
  return strText;
}

BOOL CTsrEditCtrl::InsertLineBreak(BOOL bLinkNext, int nOffset, BOOL bMoveCaret) {
  const int nPos = nOffset < 0 ? m_nCaretOffset : std::min(nOffset, m_strText.GetLength());
  const CString strText = GetLineBreakText(nPos);
  if (!CanInsertText(strText, nPos)) return FALSE;

  AddUndoTextAction(strText, TSR_UNDO_TYPE_INSERT, nPos, TRUE, bLinkNext);
  TextInsert(nPos, strText);
  UpdateOutlineOnInsert(nPos, nPos + strText.GetLength());
  UpdateAutoOutlining(nPos, strText.GetLength());
  NotifyTextChanged(nPos, strText, TRUE);
  if (bMoveCaret) SetCaret(nPos + strText.GetLength(), TRUE, TRUE);
  ++m_nRowCount;
  return TRUE;
}

BOOL CTsrEditCtrl::InsertNewLine(BOOL bRedraw, BOOL bLinkNext, int nOffset, BOOL bMoveCaret) {
  const int nPos = nOffset < 0 ? m_nCaretOffset : std::min(nOffset, m_strText.GetLength());
  const int nRow = OffsetToRow(nPos, TRUE, FALSE);
  const int nRowStart = GetRowStart(nPos);
  if (!InsertLineBreak(bLinkNext, nPos, bMoveCaret)) return FALSE;

  ShiftMarkers(nPos == nRowStart ? nRow : nRow + 1, 1);
  UpdateScrollBars();
  const BOOL bMarginChanged = MarginCheck();
  m_bModified = TRUE;
  if (bMarginChanged) SetCaret(m_nCaretOffset, TRUE, FALSE);
  if (bRedraw || bMarginChanged) RedrawWhole();
  return TRUE;
}

BOOL CTsrEditCtrl::InsertTab(BOOL bRedraw) {
  const int nStart = m_nCaretOffset;
  CString strTab;
  GetIndentText(strTab, m_nCaretColumn);

  if (GetOverwriteMode()) {
    const int nColumn = OffsetToColumn(nStart, TRUE) + strTab.GetLength();
    SetCaret(ColumnToOffset(nColumn, nStart), TRUE, bRedraw);
    return TRUE;
  }

  if (!CanInsertText(strTab, nStart)) return FALSE;
  TextInsert(nStart, strTab);
  for (int i = 0; i < strTab.GetLength(); ++i) {
    UpdateScrollBars();
    MoveRight(TRUE);
  }
  UpdateOutlineOnInsert(nStart, nStart + strTab.GetLength());
  UpdateAutoOutlining(nStart, strTab.GetLength());
  NotifyTextChanged(nStart, strTab, TRUE);
  AddUndoTextAction(strTab, TSR_UNDO_TYPE_INSERT, nStart, TRUE, FALSE);
  if (bRedraw) RedrawRow(m_nCaretOffset);
  return TRUE;
}

BOOL CTsrEditCtrl::InsertTextBlock(LPCTSTR lpszText, int nOffset, BOOL bRedraw, BOOL bEmptyUndo, BOOL bShiftMarkers,
                                   BOOL bLinkNext) {
  const int nPos = nOffset < 0 ? m_nCaretOffset : std::min(nOffset, m_strText.GetLength());
  if (GetRowEnd(nPos) - GetRowStart(nPos) < 2)
    return InsertText(lpszText, nPos, bRedraw, bEmptyUndo, bShiftMarkers, bLinkNext);

  CString strBlock(lpszText);
  strBlock.Remove(L'\r');
  if (strBlock.IsEmpty()) return TRUE;

  const int nColumn = OffsetToColumn(nPos);
  int nRowStart = GetRowStart(nPos);
  BOOL bChanged = FALSE;
  BOOL bAppended = FALSE;
  int nLineStart = 0;
  while (nLineStart <= strBlock.GetLength()) {
    int nLineEnd = strBlock.Find(L'\n', nLineStart);
    if (nLineEnd < 0) nLineEnd = strBlock.GetLength();
    // A line feed that ends the block starts no further line.
    if (nLineEnd == strBlock.GetLength() && nLineEnd == nLineStart && nLineStart > 0) break;
    const CString strLine = strBlock.Mid(nLineStart, nLineEnd - nLineStart);

    if (nRowStart >= 0) {
      // The target row exists: the line goes in at the block's column, or at
      // the row's end when the row is shorter.
      const int nRowEnd = GetRowEnd(nRowStart);
      const int nAt = ColumnToOffset(nColumn, nRowEnd, TRUE);
      int nAdded = 0;
      if (!strLine.IsEmpty() && CanInsertText(strLine, nAt)) {
        TextInsert(nAt, strLine);
        UpdateOutlineOnInsert(nAt, nAt + strLine.GetLength());
        UpdateAutoOutlining(nAt, strLine.GetLength());
        NotifyTextChanged(nAt, strLine, TRUE);
        nAdded = strLine.GetLength();
        bChanged = TRUE;
      }
      const int nNextLF = nRowEnd + nAdded;
      nRowStart = nNextLF < m_strText.GetLength() ? nNextLF + 1 : -1;
    } else {
      // Below the last row: each further line becomes a row of its own.
      const CString strRow = CString(L'\n') + strLine;
      const int nAt = m_strText.GetLength();
      if (CanInsertText(strRow, nAt)) {
        TextInsert(nAt, strRow);
        ++m_nRowCount;
        UpdateOutlineOnInsert(nAt, nAt + strRow.GetLength());
        UpdateAutoOutlining(nAt, strRow.GetLength());
        NotifyTextChanged(nAt, strRow, TRUE);
        bChanged = TRUE;
        bAppended = TRUE;
      }
    }
    nLineStart = nLineEnd + 1;
  }

  // The block is not recorded for undo; older records would then name
  // offsets that the block has moved, so they go, and with them the way back
  // to the saved text. The text is not the saved one any more either.
  if (bChanged) {
    EmptyUndoList();
    m_bSavePointLost = TRUE;
    m_bModified = TRUE;
  }

  if (bAppended) {
    UpdateScrollBars();
    if (MarginCheck()) {
      SetCaret(m_nCaretOffset, TRUE, FALSE);
      RedrawWhole();
    }
  }
  if (bRedraw) RedrawWhole();
  return TRUE;
}

// ---- deleting ----------------------------------------------------------------------

BOOL CTsrEditCtrl::DeleteChar(BOOL bRedraw, BOOL bLinkNext) {
  if (DeleteSelectedText(TRUE, FALSE, FALSE)) {
    m_nRememberedColumn = m_nCaretColumn;
    return TRUE;
  }

  const int nLength = m_strText.GetLength();
  const int nOffset = m_nCaretOffset;
  // Two rows join whatever their lengths.
  const BOOL bLineEnd = nOffset < nLength && m_strText[nOffset] == L'\n';

  const CString strChar = nOffset < nLength ? CString(m_strText[nOffset]) : CString();
  if (!CanDeleteText(nOffset, strChar)) return FALSE;
  if (strChar.IsEmpty()) return Fail(TSR_OP_COND_END_OF_TEXT | TSR_OP_DELETE_CHAR_EOT);

  AddUndoTextAction(strChar, TSR_UNDO_TYPE_DELETE, nOffset, FALSE, bLinkNext);
  const BOOL bDelimiterBefore = IsBlockDelimiterNear(nOffset);
  // Any character cut above the view moves the view's top, not only a line end.
  UpdateLinesOnDelete(nOffset, nOffset + 1, strChar);
  UpdateOutlineOnDelete(nOffset, nOffset + 1);
  TextDelete(nOffset, 1);
  UpdateAutoOutlining(nOffset, 0);
  NotifyTextChanged(nOffset, strChar, FALSE);

  // Any character taken from the longest row narrows the horizontal range.
  UpdateScrollBars();
  BOOL bRepainted = FALSE;
  if (bLineEnd) {
    // A row joined above the view moves the view's top up by a row.
    RecalcFirstVisibleRow();
    if (MarginCheck()) {
      SetCaret(m_nCaretOffset, TRUE, FALSE);
      RedrawWhole();
      bRepainted = TRUE;
    }
  }
  if (bRedraw && !bRepainted) {
    if (bDelimiterBefore || IsBlockDelimiterNear(nOffset)) RedrawWhole();
    else if (bLineEnd) RedrawRowsFrom(nOffset);
    else RedrawRow(nOffset);
  }
  m_nRememberedColumn = m_nCaretColumn;
  return TRUE;
}

void CTsrEditCtrl::RecalcFirstVisibleRow() {
  m_nTopRowOffset = std::clamp(m_nTopRowOffset, 0, m_strText.GetLength());
  m_nFirstVisibleRow = OffsetToRow(m_nTopRowOffset, TRUE, TRUE);
  m_nHiddenRowsAbove = OffsetToRow(m_nTopRowOffset, TRUE, FALSE) - m_nFirstVisibleRow;
  if (m_hWnd != nullptr) SetScrollPos(SB_VERT, m_nFirstVisibleRow, TRUE);
}

void CTsrEditCtrl::ClampSelectionToText() {
  const int nLength = m_strText.GetLength();
  if (m_nSelAnchor > nLength) m_nSelAnchor = nLength;
  if (m_nSelEnd > nLength) m_nSelEnd = nLength;
}

BOOL CTsrEditCtrl::DeleteText(int nStart, int nEnd, BOOL bRedraw) {
  const int nLength = m_strText.GetLength();
  const int nLo = std::clamp(std::min(nStart, nEnd), 0, nLength);
  const int nHi = std::clamp(std::max(nStart, nEnd), 0, nLength);
  if (nLo == nHi) return FALSE;

  const CString strDeleted = m_strText.Mid(nLo, nHi - nLo);
  if (!CanDeleteText(nLo, strDeleted)) return FALSE;

  AddUndoTextAction(strDeleted, TSR_UNDO_TYPE_DELETE, nLo, FALSE, FALSE);
  UpdateLinesOnDelete(nLo, nHi, strDeleted);
  UpdateOutlineOnDelete(nLo, nHi);
  TextDelete(nLo, nHi - nLo);
  UpdateAutoOutlining(nLo, 0);
  NotifyTextChanged(nLo, strDeleted, FALSE);
  ClampSelectionToText();

  m_nCaretOffset = nLo;
  UpdateScrollBars();
  RecalcFirstVisibleRow();
  const BOOL bMarginChanged = MarginCheck();
  SetCaret(nLo, TRUE, TRUE);
  if (bRedraw || bMarginChanged) RedrawWhole();
  return TRUE;
}

BOOL CTsrEditCtrl::DeleteSelectedText(BOOL bRedraw, BOOL bCopy, BOOL bLinkNext) {
  // A selection with only one end set is no selection.
  if (m_nSelAnchor < 0 || m_nSelEnd < 0) return Fail(TSR_OP_DELETE_SELECTION);

  const int nLength = m_strText.GetLength();
  const int nLo = std::min(std::min(m_nSelAnchor, m_nSelEnd), nLength);
  const int nHi = std::min(std::max(m_nSelAnchor, m_nSelEnd), nLength);
  const CString strDeleted = m_strText.Mid(nLo, nHi - nLo);
  if (!CanDeleteText(nLo, strDeleted)) return FALSE;
  if (bCopy && !CopyTextToClipboard(strDeleted, strDeleted.GetLength()))
    return Fail(TSR_OP_COND_NO_DATA | TSR_OP_DELETE_SELECTION);

  AddUndoTextAction(strDeleted, TSR_UNDO_TYPE_DELETE, nLo, FALSE, bLinkNext);
  UpdateLinesOnDelete(nLo, nHi, strDeleted);
  UpdateOutlineOnDelete(nLo, nHi);
  TextDelete(nLo, nHi - nLo);
  UpdateAutoOutlining(nLo, 0);
  NotifyTextChanged(nLo, strDeleted, FALSE);

  m_nSelAnchor = m_nSelEnd = -1;
  m_ptColumnSelStart = m_ptColumnSelEnd = CPoint(-1, -1);

  UpdateScrollBars();
  RecalcFirstVisibleRow();
  if (MarginCheck() || (bRedraw && nHi > nLo)) RedrawWhole();

  m_nCaretOffset = nLo;
  SetCaret(nLo, TRUE, bRedraw);
  return TRUE;
}

// ---- row bookkeeping ------------------------------------------------------------------

void CTsrEditCtrl::UpdateLinesOnInsert(int nOffset, const CString& strText, BOOL bShiftMarkers) {
  const int n = CountChar(strText, L'\n');
  if (n > 0 && bShiftMarkers && !m_bMarkersHeld) {
    const int nRow = OffsetToRow(nOffset, TRUE, FALSE);
    ShiftMarkers(nOffset == GetRowStart(nOffset, FALSE) ? nRow : nRow + 1, n);
  }
  m_nRowCount += n;
}

void CTsrEditCtrl::UpdateLinesOnDelete(int nStart, int nEnd, LPCTSTR lpszDeleted) {
  // Counted where the text lies, without a copy of it.
  int n = 0;
  if (lpszDeleted != nullptr) {
    const std::wstring_view deleted(lpszDeleted);
    n = static_cast<int>(std::count(deleted.begin(), deleted.end(), L'\n'));
  } else if (nEnd > nStart) {
    n = Lines().CountBefore(nEnd) - Lines().CountBefore(nStart);
  }
  if (n > 0) {
    const int nRow1 = OffsetToRow(nStart, TRUE, FALSE);
    const int nRow2 = OffsetToRow(nEnd, TRUE, FALSE);
    const int nFirst = nStart == GetRowStart(nStart, FALSE) ? nRow1 : nRow1 + 1;
    const int nLast = nEnd == GetRowEnd(nEnd, FALSE) ? nRow2 : nRow2 - 1;
    if (!m_bMarkersHeld) {
      RemoveMarkersInLines(nFirst, nLast);
      ShiftMarkers(nRow1 + 1, -n);
    }
    m_nRowCount -= n;
  }
  if (nStart < m_nTopRowOffset) {
    if (nEnd < m_nTopRowOffset) {
      // The top row keeps its start; only the text above it got shorter.
      m_nTopRowOffset -= nEnd - nStart;
    } else {
      // The text before nStart is not touched, so its row start is the same
      // before and after the cut.
      m_nTopRowOffset = GetRowStart(nStart);
    }
  }
}

BOOL CTsrEditCtrl::IsBlockDelimiterNear(int nOffset) {
  if (m_lstColorBlocks.IsEmpty()) return FALSE;
  const int nLength = m_strText.GetLength();
  const int nFrom = std::max(0, nOffset - m_nMaxDelimiterLength);
  const int nTo = std::min(nLength, nOffset + m_nMaxDelimiterLength);
  if (nTo <= nFrom) return FALSE;
  const CString strWindow = m_strText.Mid(nFrom, nTo - nFrom);
  CString strFolded(strWindow);
  for (int i = 0; i < strFolded.GetLength(); ++i) strFolded.SetAt(i, TsrAsciiUpper(strFolded[i]));

  for (POSITION pos = m_lstColorBlocks.GetHeadPosition(); pos != nullptr;) {
    const TSR_EDIT_COLOR_BLOCK& block = m_lstColorBlocks.GetNext(pos);
    // Delimiters of a block that ignores case are stored upper-cased.
    const CString& strIn = block.m_bCaseSensitive ? strWindow : strFolded;
    if (!block.m_strOpen.IsEmpty() && strIn.Find(block.m_strOpen) >= 0) return TRUE;
    if (!block.m_strClose.IsEmpty() && strIn.Find(block.m_strClose) >= 0) return TRUE;
  }
  return FALSE;
}

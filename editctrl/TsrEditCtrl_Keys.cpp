// Keyboard input and caret movement: the editing and movement keys, typing,
// the overwrite mode and its caret, the caret moves with the remembered
// column, and the small row, column and character-set scans.
#include <algorithm>

#include "editctrl/TsrEditCtrl.h"
#include "platform/ui/CharClass.h"

namespace {
// Distinct bit values handed to SetLastUndoReason right before each editing call, so the undo
// record that call makes carries the kind of edit.
constexpr DWORD kReasonTyping = 0x100;
constexpr DWORD kReasonDelete = 0x800;
constexpr DWORD kReasonBackspace = 0x1000;
constexpr DWORD kReasonEnter = 0x4000;
constexpr DWORD kReasonTab = 0x20000;

// CString::Find returns -1 when the character is absent, so an empty set holds nothing.
bool InSet(const CString& strSet, wchar_t ch) { return strSet.Find(ch) >= 0; }
}  // namespace

// ---- keys ----------------------------------------------------------------------------

void CTsrEditCtrl::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
  // The state that came with the message: under a desktop that injects keys
  // the keyboard query can disagree with the keys that were sent.
  const BOOL bShift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  // GetKeyState sets the high bit while a key is down.
  const BOOL bCtrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;

  // Shift and Ctrl have key codes below this range, so pressing them leaves an open tip alone;
  // holding Ctrl over a link therefore keeps the link's tip up.
  if (nChar >= 0x1C && nChar <= 0x8F) PopToolTip();
  if (nChar == VK_CONTROL && m_bHyperlinksOn && m_nHotHyperlink >= 0) ::SetCursor(::LoadCursor(nullptr, IDC_HAND));

  // In read-only mode only Tab, Shift+Tab and the page keys do anything, and they page. m_nLastKey
  // is not updated, and every other key goes straight to Default.
  if (m_bReadOnly) {
    if ((nChar == VK_TAB && !bShift) || nChar == VK_NEXT) MovePageDown(TRUE);
    else if ((nChar == VK_TAB && bShift) || nChar == VK_PRIOR) MovePageUp(TRUE);
    Default();
    return;
  }

  m_nPrevKey = m_nLastKey;
  m_nLastKey = static_cast<int>(nChar);

  auto hasSelection = [this] { return m_nSelAnchor >= 0 && m_nSelEnd >= 0; };

  // For these keys, a caret that has been scrolled out of the text area is first brought back
  // through SetCaret before the key acts.
  if ((nChar == VK_ESCAPE && hasSelection()) || nChar == VK_DELETE || nChar == VK_UP || nChar == VK_DOWN ||
      nChar == VK_PRIOR || nChar == VK_NEXT) {
    CPoint pt;
    OffsetToPoint(m_nCaretOffset, pt);
    if (!m_rectText.PtInRect(pt)) SetCaret(m_nCaretOffset, TRUE, TRUE);
  }

  // The selection goes, the caret to its start or its end in text order.
  auto collapse = [&](BOOL bToStart) {
    if (!hasSelection()) return;
    const int nLength = m_strText.GetLength();
    const int nTarget =
        std::min(bToStart ? std::min(m_nSelAnchor, m_nSelEnd) : std::max(m_nSelAnchor, m_nSelEnd), nLength);
    RemoveSelection(bToStart, TRUE, TRUE);
    if (m_nCaretOffset != nTarget) SetCaret(nTarget, TRUE, TRUE);
  };

  // A deletion recorded as joined to the insertion after it must not stay
  // joined when nothing was inserted, or one undo would also take back
  // whatever change comes next.
  auto lastRecord = [this]() -> TSR_EDIT_UNDO_ACTION* {
    // Gives the tail record only while m_posUndo is null; otherwise it gives nullptr, and
    // unlinkIfLast then does nothing.
    return m_lstUndo.IsEmpty() || m_posUndo != nullptr ? nullptr : m_lstUndo.GetTail();
  };
  auto unlinkIfLast = [&](TSR_EDIT_UNDO_ACTION* pDeletion) {
    // The link is dropped only while the deletion is still the tail; if an insertion was recorded,
    // it would sit after the deletion and keep the two joined.
    if (pDeletion != nullptr && lastRecord() == pDeletion) pDeletion->m_bLinked = FALSE;
  };

  // The selection stretched from the caret (or its anchor) over one word
  // move, the caret left where it was.
  auto stretchByWord = [&](BOOL bForward) {
    if (m_hWnd != nullptr) HideCaret();
    if (!hasSelection()) m_nSelAnchor = m_nCaretOffset;
    const int nOld = m_nCaretOffset;
    if (bForward) MoveNextWord(FALSE);
    else MovePrevWord(FALSE);
    m_nSelEnd = m_nCaretOffset;
    // The caret goes back to nOld, so the following DeleteChar removes the selection from the old
    // caret to the word boundary. The caret hidden above is shown again after the deletion.
    SetCaret(nOld, FALSE, FALSE);
  };

  // An empty selection selects nothing: these keys act as without one, and
  // do not record the deletion of nothing as a change.
  if ((nChar == VK_BACK || nChar == VK_DELETE) && hasSelection() && m_nSelAnchor == m_nSelEnd) ClearSelection(FALSE);

  switch (nChar) {
    case VK_BACK: {
      // With the caret at offset 0 and no selection there is nothing to delete.
      if (m_nCaretOffset <= 0 && !hasSelection()) break;
      if (bCtrl) stretchByWord(FALSE);
      const int nOld = m_nCaretOffset;
      CPoint pt;
      OffsetToPoint(std::max(nOld - 1, 0), pt);
      if (pt.y >= 0) {
        // Only the offset moves: a selection is deleted whole whatever it is,
        // and at offset 0 there is nothing before the caret to lower it to.
        m_nCaretOffset = std::max(nOld - 1, 0);
        SetLastUndoReason(kReasonBackspace);
        // A refused deletion puts the offset back at nOld.
        if (!DeleteChar(TRUE, FALSE)) m_nCaretOffset = nOld;
        SetCaret(m_nCaretOffset, TRUE, TRUE);
      } else {
        SetCaret(nOld - 1, TRUE, FALSE);
        SetLastUndoReason(kReasonBackspace);
        if (!DeleteChar(TRUE, FALSE)) SetCaret(nOld, TRUE, TRUE);
      }
      if (bCtrl && m_hWnd != nullptr) ShowCaret();
      break;
    }
    case VK_TAB:
      // Ctrl+Tab does nothing here.
      if (bCtrl) break;
      if (bShift) {
        if (hasSelection()) IndentSelection(FALSE);
        else MoveToPrevTabStop();
      } else if (!hasSelection()) {
        SetLastUndoReason(kReasonTab);
        InsertTab(TRUE);
      } else if (!IndentSelection(TRUE)) {
        SetLastUndoReason(kReasonTab);
        const BOOL bDeleted = DeleteSelectedText(FALSE, FALSE, TRUE);
        TSR_EDIT_UNDO_ACTION* pDeletion = bDeleted ? lastRecord() : nullptr;
        InsertTab(TRUE);
        unlinkIfLast(pDeletion);
      }
      break;
    case VK_RETURN: {
      // Enter always deletes the selection first. In overwrite mode no line break is inserted; the
      // caret goes to the start of the next row instead.
      const BOOL bDeleted = DeleteSelectedText(TRUE, FALSE, TRUE);
      TSR_EDIT_UNDO_ACTION* pDeletion = bDeleted ? lastRecord() : nullptr;
      if (!GetOverwriteMode()) {
        SetLastUndoReason(kReasonEnter);
        InsertNewLine(TRUE, FALSE, -1, TRUE);
      } else {
        MoveDown(TRUE, TRUE);
        MoveHome(TRUE);
      }
      unlinkIfLast(pDeletion);
      m_nRememberedColumn = m_nCaretColumn;
      break;
    }
    case VK_ESCAPE: RemoveSelection(TRUE, TRUE, TRUE); break;
    case VK_PRIOR:
      if (bCtrl) break;
      if (bShift) {
        MakeSelection(TSR_SEL_PAGE_UP);
      } else {
        collapse(TRUE);
        MovePageUp(TRUE);
      }
      break;
    case VK_NEXT:
      if (bCtrl) break;
      if (bShift) {
        MakeSelection(TSR_SEL_PAGE_DOWN);
      } else {
        collapse(TRUE);
        MovePageDown(TRUE);
      }
      break;
    case VK_END:
      if (bShift) {
        MakeSelection(bCtrl ? TSR_SEL_TEXT_END : TSR_SEL_END);
      } else {
        collapse(FALSE);
        if (bCtrl) MoveToTextEnd(TRUE);
        else MoveEnd(TRUE);
      }
      break;
    case VK_HOME:
      if (bShift) {
        MakeSelection(bCtrl ? TSR_SEL_TEXT_START : TSR_SEL_HOME);
      } else {
        collapse(TRUE);
        if (bCtrl) MoveToTextStart(TRUE);
        else MoveHome(TRUE);
      }
      break;
    case VK_LEFT:
      if (bShift) {
        MakeSelection(bCtrl ? TSR_SEL_PREV_WORD : TSR_SEL_LEFT);
      } else if (bCtrl) {
        collapse(TRUE);
        MovePrevWord(TRUE);
      } else if (hasSelection()) {
        collapse(TRUE);
      } else {
        MoveLeft(TRUE);
      }
      break;
    case VK_RIGHT:
      if (bShift) {
        MakeSelection(bCtrl ? TSR_SEL_NEXT_WORD : TSR_SEL_RIGHT);
      } else if (bCtrl) {
        collapse(FALSE);
        MoveNextWord(TRUE);
      } else if (hasSelection()) {
        collapse(FALSE);
      } else {
        MoveRight(TRUE);
      }
      break;
    case VK_UP:
      if (bCtrl) {
        if (!bShift) ScrollOneRow(FALSE);
      } else if (bShift) {
        MakeSelection(TSR_SEL_UP);
      } else {
        const BOOL bHad = hasSelection();
        collapse(TRUE);
        // The remembered column is used only when no selection was collapsed; after a collapse,
        // the collapse point's own column is used.
        MoveUp(!bHad, TRUE);
      }
      break;
    case VK_DOWN:
      if (bCtrl) {
        // Ctrl+Up and Ctrl+Down scroll one row without moving the caret; with Shift added they do
        // nothing.
        if (!bShift) ScrollOneRow(TRUE);
      } else if (bShift) {
        MakeSelection(TSR_SEL_DOWN);
      } else {
        const BOOL bHad = hasSelection();
        collapse(FALSE);
        MoveDown(!bHad, TRUE);
        m_nRememberedColumn = m_nCaretColumn;
      }
      break;
    case VK_INSERT: ToggleOverwriteMode(); break;
    case VK_DELETE:
      if (bCtrl) stretchByWord(TRUE);
      SetLastUndoReason(kReasonDelete);
      DeleteChar(TRUE, FALSE);
      if (bCtrl && m_hWnd != nullptr) ShowCaret();
      // The selection made by a Ctrl stretch is removed even when DeleteChar refused the deletion.
      RemoveSelection(TRUE, TRUE, TRUE);
      break;
    default: break;
  }
  // Every key that is not read-only also reaches the default window handling, whether or not it
  // was handled above.
  Default();
}

void CTsrEditCtrl::OnChar(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
  const wchar_t ch = static_cast<wchar_t>(nChar);
  // Tab is left out here because OnKeyDown inserts it; read-only mode ignores typing.
  if (!m_bReadOnly && ch != L'\t' && tsr::IsTypedChar(ch)) {
    const BOOL bDeleted = DeleteSelectedText(TRUE, FALSE, TRUE);
    TSR_EDIT_UNDO_ACTION* pDeletion =
        bDeleted && !m_lstUndo.IsEmpty() && m_posUndo == nullptr ? m_lstUndo.GetTail() : nullptr;
    SetLastUndoReason(kReasonTyping);
    InsertChar(ch, TRUE);
    // A refused character leaves the deletion a step of its own.
    if (pDeletion != nullptr && !m_lstUndo.IsEmpty() && m_posUndo == nullptr && m_lstUndo.GetTail() == pDeletion)
      pDeletion->m_bLinked = FALSE;

    // The character just left of the caret, normally the one just typed, is checked against the
    // trigger set.
    if (m_bIntelliSenseEnabled && m_nCaretOffset > 0 && m_strIntelliSenseChars.Find(m_strText[m_nCaretOffset - 1]) >= 0)
      ShowIntelliSenseAfterChar();
  }
  Default();
}

// ---- overwrite mode and caret shape -------------------------------------------------------

CSize CTsrEditCtrl::GetCaretSize() {
  // In overwrite mode the caret is a block as wide as the widest character; otherwise it is a bar
  // 2 pixels wide.
  return GetOverwriteMode() ? CSize(m_nMaxCharWidth, m_nLineHeight) : CSize(2, m_nLineHeight);
}

BOOL CTsrEditCtrl::ToggleOverwriteMode() {
  if (m_bReadOnly) return Fail(TSR_OP_COND_READ_ONLY | TSR_OP_TOGGLE_OVERWRITE);
  SetOverwriteMode(!GetOverwriteMode());
  // Only this control's caret changes now; the others take the new shape
  // when they next make their caret.
  if (m_hWnd != nullptr && CWnd::GetFocus() == this) {
    ::DestroyCaret();
    const CSize size = GetCaretSize();
    CreateSolidCaret(size.cx, size.cy);
    SetCaretPos(m_ptCaret);
    ShowCaret();
  }
  return TRUE;
}

// ---- horizontal moves ---------------------------------------------------------------------

BOOL CTsrEditCtrl::MoveLeft(BOOL bRedraw) {
  if (m_nCaretOffset <= 0) return Fail(TSR_OP_MOVE_LEFT);
  // A collapsed block before the caret is passed whole, to its start: also
  // from a caret inside it, which never goes beyond the block.
  int nTarget = m_nCaretOffset - 1;
  // Example: caret at 10 with a collapsed block 4..9 covering offset 9 gives a target of 4.
  if (CTsrOutlineNode* pBlock = FindCollapsedBlockAt(m_nCaretOffset - 1)) nTarget = pBlock->m_nStart;
  if (!SetCaret(std::max(nTarget, 0), TRUE, bRedraw)) return Fail(TSR_OP_MOVE_LEFT);
  m_nRememberedColumn = m_nCaretColumn;
  return TRUE;
}

BOOL CTsrEditCtrl::MoveRight(BOOL bRedraw) {
  if (m_nCaretOffset >= m_strText.GetLength()) return Fail(TSR_OP_MOVE_RIGHT);
  // A collapsed block at the caret is passed whole, to just behind its end:
  // also from a caret inside it, which never goes beyond the block.
  int nTarget = m_nCaretOffset + 1;
  // Example: caret at 10 inside a collapsed block 10..15 gives 16, which is then clamped to the
  // text length.
  if (CTsrOutlineNode* pBlock = FindCollapsedBlockAt(m_nCaretOffset)) nTarget = pBlock->m_nEnd + 1;
  if (!SetCaret(std::min(nTarget, m_strText.GetLength()), TRUE, bRedraw)) return Fail(TSR_OP_MOVE_RIGHT);
  m_nRememberedColumn = m_nCaretColumn;
  return TRUE;
}

BOOL CTsrEditCtrl::MoveHome(BOOL bRedraw) {
  const int nLength = m_strText.GetLength();
  if (nLength == 0) return Fail(TSR_OP_MOVE_HOME);
  ScrollToStart(SB_HORZ, bRedraw);
  // Home alternates between two places. Example: for a row "  ab" starting at 0, a caret at 5 goes
  // to 2, the first non-blank; a caret already at 2 goes to 0. Blanks inside a collapsed block
  // stop the scan.
  const int nRowStart = GetRowStart(m_nCaretOffset, TRUE);
  int nTextStart = nRowStart;
  while (nTextStart < nLength && (m_strText[nTextStart] == L' ' || m_strText[nTextStart] == L'\t') &&
         FindCollapsedBlockAt(nTextStart) == nullptr)
    ++nTextStart;
  const BOOL bResult = SetCaret(m_nCaretOffset == nTextStart ? nRowStart : nTextStart, TRUE, bRedraw);
  if (bResult) m_nRememberedColumn = m_nCaretColumn;
  return bResult;
}

BOOL CTsrEditCtrl::MoveEnd(BOOL bRedraw) {
  // Returns TRUE even if SetCaret refused the move.
  SetCaret(GetRowEnd(m_nCaretOffset, TRUE), TRUE, bRedraw);
  m_nRememberedColumn = m_nCaretColumn;
  return TRUE;
}

BOOL CTsrEditCtrl::MoveToTextStart(BOOL bRedraw) {
  // Both scroll bars are reset to the origin first, and any redraw is done here, so SetCaret is
  // called without redraw.
  ScrollText(SB_VERT, SB_THUMBPOSITION, 0);
  ScrollText(SB_HORZ, SB_THUMBPOSITION, 0);
  if (bRedraw) RedrawWhole();
  const BOOL bResult = SetCaret(0, TRUE, FALSE);
  m_nRememberedColumn = 0;
  return bResult;
}

BOOL CTsrEditCtrl::MoveToTextEnd(BOOL bRedraw) {
  // Empty text counts as success without moving the caret or changing the remembered column.
  if (m_strText.GetLength() == 0) return TRUE;
  return SetCaret(m_strText.GetLength(), TRUE, bRedraw);
}

// ---- word moves -----------------------------------------------------------------------------

BOOL CTsrEditCtrl::MoveNextWord(BOOL bRedraw) {
  const int nLength = m_strText.GetLength();
  // A caret on the last character also fails, as there is no word after it.
  if (m_nCaretOffset >= nLength - 1) return Fail(TSR_OP_MOVE_NEXT_WORD);
  const CString& W = m_strWordDelimiters;
  const CString& S = m_strSpecialDelimiters;
  auto hidden = [this](int p) { return FindCollapsedBlockAt(p) != nullptr; };

  int p = m_nCaretOffset;
  // The character class at the caret picks the scan: a run of collapsed blocks skipped whole, a
  // run of word characters, a run of plain delimiters, or a run of one repeated special delimiter.
  // Any spaces after the run are then skipped. Example: with ',' and ' ' as delimiters, text "ab,
  // cd" and caret 0 moves to 2, in front of the comma.
  const wchar_t c = m_strText[p];
  // Every scan stops at the text's end: a last word or trailing spaces end there.
  if (hidden(p)) {
    while (p < nLength) {
      CTsrOutlineNode* pBlock = FindCollapsedBlockAt(p);
      if (pBlock == nullptr) break;
      // Jumps just past the block's end; the max with 1 ensures each step advances p.
      p += std::max(pBlock->m_nEnd - p + 1, 1);
    }
  } else if (!InSet(W, c)) {
    while (p < nLength && !InSet(W, m_strText[p]) && !hidden(p)) ++p;
  } else if (c != L' ' && !InSet(S, c)) {
    while (p < nLength && InSet(W, m_strText[p]) && !InSet(S, m_strText[p]) && m_strText[p] != L' ' && !hidden(p)) ++p;
  } else if (c != L' ') {
    // A run of the same special character ends at a line feed. When that character is itself the
    // line feed, consecutive line feeds are crossed one at a time.
    while (p < nLength && m_strText[p] == c && !hidden(p)) {
      ++p;
      if (p < nLength && m_strText[p] == L'\n') break;
    }
  }
  while (p < nLength && m_strText[p] == L' ' && !hidden(p)) ++p;

  if (!SetCaret(std::min(p, nLength), TRUE, bRedraw)) return Fail(TSR_OP_MOVE_NEXT_WORD);
  m_nRememberedColumn = m_nCaretColumn;
  return TRUE;
}

BOOL CTsrEditCtrl::MovePrevWord(BOOL bRedraw) {
  if (m_nCaretOffset <= 0) return Fail(TSR_OP_MOVE_PREV_WORD);
  const int nLength = m_strText.GetLength();
  const CString& W = m_strWordDelimiters;
  const CString& S = m_strSpecialDelimiters;
  auto hidden = [this](int q) { return FindCollapsedBlockAt(q) != nullptr; };

  // Starts on the character before the caret and skips spaces. bLineFeed stays set only when that
  // character is a line feed, which none of the scans below step over.
  int p = std::min(m_nCaretOffset, nLength) - 1;
  BOOL bLineFeed = m_strText[p] == L'\n';
  while (p > 0 && m_strText[p] == L' ') {
    --p;
    bLineFeed = FALSE;
  }
  // On this path the remembered column is not updated.
  if (p <= 0) return SetCaret(0, TRUE, bRedraw);

  const wchar_t c = m_strText[p];
  if (hidden(p)) {
    while (p >= 0) {
      CTsrOutlineNode* pBlock = FindCollapsedBlockAt(p);
      if (pBlock == nullptr) break;
      // Steps to just before the block's start; the max with 1 ensures each step moves p back.
      p -= std::max(p - pBlock->m_nStart + 1, 1);
    }
  } else if (!InSet(W, c)) {
    while (p >= 0 && !InSet(W, m_strText[p]) && m_strText[p] != L'\n' && !hidden(p)) --p;
  } else if (c != L' ' && !InSet(S, c)) {
    while (p >= 0 && InSet(W, m_strText[p]) && !InSet(S, m_strText[p]) && m_strText[p] != L' ' &&
           m_strText[p] != L'\n' && !hidden(p))
      --p;
  } else {
    while (p >= 0 && m_strText[p] == c && c != L' ' && c != L'\n' && !hidden(p)) --p;
  }
  // Example: caret 6 with a line feed at 5 gives p 4 here, so the caret lands on 5, the end of the
  // previous line.
  if (bLineFeed) --p;

  if (!SetCaret(std::max(p + 1, 0), TRUE, bRedraw)) return Fail(TSR_OP_MOVE_PREV_WORD);
  m_nRememberedColumn = m_nCaretColumn;
  return TRUE;
}

BOOL CTsrEditCtrl::MoveToPrevTabStop() {
  // n is the number of columns back to the previous multiple of m_nIndentSize. Example: indent 4
  // at column 6 gives 2; at column 8 it gives 4. Passing a tab adds m_nTabSize to the count. An
  // indent size of zero or less gives a loop that does not run, and the result is still TRUE.
  if (m_nCaretColumn == 0) return Fail(TSR_OP_MOVE_PREV_TAB_STOP);
  int n = m_nIndentSize > 0 ? m_nCaretColumn % m_nIndentSize : 0;
  if (n == 0) n = m_nIndentSize;
  for (int nCount = 0; nCount < n;) {
    if (!MoveLeft(TRUE)) break;
    ++nCount;
    if (m_nCaretOffset < m_strText.GetLength() && m_strText[m_nCaretOffset] == L'\t') nCount += m_nTabSize;
  }
  return TRUE;
}

// ---- vertical moves -------------------------------------------------------------------------

BOOL CTsrEditCtrl::MoveToSavedColumn(int nOffset, BOOL bRedraw) {
  nOffset = std::clamp(nOffset, 0, m_strText.GetLength());
  // FALSE, and so the caller's own target, whenever the landing column already reaches the
  // remembered column.
  if (OffsetToColumn(nOffset, TRUE) >= m_nRememberedColumn) return FALSE;
  int nRowEnd = 0;
  const int nWidth = GetRowColumns(nOffset, &nRowEnd, TRUE);
  if (nWidth < m_nRememberedColumn) {
    // Example: remembered column 20 on a row 8 columns wide puts the caret at the row's end;
    // column 20 stays remembered for the next move.
    SetCaret(nRowEnd, TRUE, bRedraw);
  } else {
    const int nAt = ColumnToOffset(m_nRememberedColumn, nRowEnd, TRUE, TRUE);
    // The caret never goes before the hit offset.
    if (nAt < nOffset) SetCaret(nOffset, TRUE, TRUE);
    else SetCaret(nAt, TRUE, bRedraw);
  }
  return TRUE;
}

BOOL CTsrEditCtrl::MoveUp(BOOL bUseRememberedColumn, BOOL bRedraw) {
  if (m_strText.GetLength() == 0 || GetRowStart(m_nCaretOffset, TRUE) == 0) return Fail(TSR_OP_MOVE_UP);
  CPoint pt;
  OffsetToPoint(m_nCaretOffset, pt);
  // A point left or right of the text area finds the nearest character of its row.
  pt.x = std::clamp(pt.x, static_cast<int>(m_rectText.left), static_cast<int>(m_rectText.right) - 1);
  // When the row above lies outside the text area, one line is scrolled and pt keeps its y, which
  // now shows that row. If the scroll fails, the point moves up instead.
  if (pt.y - m_nLineHeight < m_rectText.top) {
    if (!ScrollLineUp(SB_VERT, bRedraw)) pt.y -= m_nLineHeight;
  } else {
    pt.y -= m_nLineHeight;
  }
  const int nOffset = HitTest(pt, FALSE, TRUE);
  if (nOffset < 0) return Fail(TSR_OP_MOVE_UP);
  if (bUseRememberedColumn && MoveToSavedColumn(nOffset, bRedraw)) return TRUE;
  return SetCaret(nOffset, TRUE, bRedraw);
}

BOOL CTsrEditCtrl::MoveDown(BOOL bUseRememberedColumn, BOOL bRedraw) {
  const int nLength = m_strText.GetLength();
  // Below the last row no offset lies at the target.
  if (GetRowEnd(m_nCaretOffset, TRUE) >= nLength) return Fail(TSR_OP_MOVE_DOWN);
  CPoint pt;
  OffsetToPoint(m_nCaretOffset, pt);
  pt.x = std::clamp(pt.x, static_cast<int>(m_rectText.left), static_cast<int>(m_rectText.right) - 1);
  const int nNextY = pt.y + m_nLineHeight;
  // Outlining hides rows, so they are not counted. Scrolling happens only when the next row would
  // fall into the area's last line and the caret is not already on the last shown row; otherwise
  // the point moves down one line.
  const int nShownRows = m_nRowCount - (m_bOutlining ? m_nHiddenRowCount : 0);
  if (nNextY < m_rectText.bottom - m_nLineHeight || VisibleRowOfOffset(m_nCaretOffset) >= nShownRows ||
      !ScrollLineDown(SB_VERT, bRedraw))
    pt.y = nNextY;
  const int nOffset = HitTest(pt, FALSE, TRUE);
  if (nOffset < 0) return Fail(TSR_OP_MOVE_DOWN);
  if (bUseRememberedColumn && MoveToSavedColumn(nOffset, bRedraw)) return TRUE;
  return SetCaret(nOffset, TRUE, bRedraw);
}

BOOL CTsrEditCtrl::MovePageUp(BOOL bRedraw) {
  if (m_strText.GetLength() == 0) return Fail(TSR_OP_MOVE_PAGE_UP);
  // The page size is in whole rows; a line height of 0 gives 0.
  const int nPage = m_nLineHeight > 0 ? m_rectText.Height() / m_nLineHeight : 0;
  CPoint pt;
  OffsetToPoint(m_nCaretOffset, pt);
  pt.x = std::clamp(pt.x, static_cast<int>(m_rectText.left), static_cast<int>(m_rectText.right) - 1);
  // On the first page the caret goes to the top row without scrolling; otherwise one page is
  // scrolled and pt, unchanged, now lies on the row a page higher.
  if (VisibleRowOfOffset(m_nCaretOffset) < nPage && m_nFirstVisibleRow == 0) pt.y = m_rectText.top;
  else ScrollPageUp(SB_VERT, bRedraw);
  const int nOffset = HitTest(pt, FALSE, TRUE);
  if (nOffset < 0) return Fail(TSR_OP_MOVE_PAGE_UP);
  // Page moves always try the remembered column, with no flag to turn it off.
  if (MoveToSavedColumn(nOffset, bRedraw)) return TRUE;
  return SetCaret(nOffset, TRUE, bRedraw);
}

BOOL CTsrEditCtrl::MovePageDown(BOOL bRedraw) {
  const int nLength = m_strText.GetLength();
  CPoint pt;
  OffsetToPoint(m_nCaretOffset, pt);
  pt.x = std::clamp(pt.x, static_cast<int>(m_rectText.left), static_cast<int>(m_rectText.right) - 1);
  // On the last page the caret goes to the text's end and the view stays:
  // the page below the text, which the scroll range leaves room for, holds
  // nothing to page to.
  CPoint ptEnd;
  const BOOL bEndInView =
      OffsetToPoint(nLength, ptEnd) && ptEnd.y >= m_rectText.top && ptEnd.y + m_nLineHeight <= m_rectText.bottom;
  // A failed scroll also sends the caret to the text's end.
  int nTarget = !bEndInView && ScrollPageDown(SB_VERT, bRedraw) ? HitTest(pt, FALSE, TRUE) : nLength;
  nTarget = std::min(nTarget, nLength);
  if (nTarget < 0) return Fail(TSR_OP_MOVE_PAGE_DOWN);
  if (MoveToSavedColumn(nTarget, bRedraw)) return TRUE;
  return SetCaret(nTarget, TRUE, bRedraw);
}

BOOL CTsrEditCtrl::GoToLine(int nLine, BOOL bExpand, BOOL bRedraw) {
  if (nLine < 1) return FALSE;
  const int nOffset = RowToOffset(nLine - 1, FALSE);
  if (nOffset < 0) return FALSE;
  if (bExpand) ExpandBlocksOnLine(nLine);
  // Only the caret goes to the line: a selection left behind would be
  // replaced by the next key, typed where the user no longer looks.
  RemoveSelection(TRUE, TRUE, bRedraw);
  return SetCaret(nOffset, TRUE, bRedraw);
}

// ---- character-set scans --------------------------------------------------------------------

int CTsrEditCtrl::FindPrevCharInSet(const CString& strText, int nOffset, const CString& strSet) const {
  // Returns the offset just after the character found, not the character's own offset as
  // FindNextCharInSet does. Example: "a b" at offset 2 with set " " finds 1 and returns 2. It
  // returns -1 when nothing is found or the offset is out of range.
  if (nOffset < 0 || nOffset >= strText.GetLength()) return -1;
  for (int i = nOffset; i >= 0; --i)
    if (InSet(strSet, strText[i])) return i + 1;
  return -1;
}

void CTsrEditCtrl::StepBackToCharInSet(const CString& strSet, int nLowerBound, int& nOffset) const {
  // The offset is first clamped to the last character. The loop stops on a character in the set,
  // or once it has gone below nLowerBound or 0, so the result can be nLowerBound - 1 or -1.
  nOffset = std::min(nOffset, m_strText.GetLength() - 1);
  while (nOffset >= nLowerBound && nOffset >= 0 && !InSet(strSet, m_strText[nOffset])) --nOffset;
}

int CTsrEditCtrl::FindNextCharInSet(const CString& strText, int nOffset, const CString& strSet) const {
  const int nLength = strText.GetLength();
  if (nOffset < 0 || nOffset >= nLength) return -1;
  for (int i = nOffset; i < nLength; ++i)
    if (InSet(strSet, strText[i])) return i;
  return -1;
}

// Forward returns the first offset not in the set, which can be the text length. Backward returns
// the first offset of the run. Example: "ab  cd" at offset 3 with set " " gives 2 backward and 4
// forward.
int CTsrEditCtrl::SkipRunInSet(const CString& strText, int nOffset, BOOL bForward, const CString& strSet) const {
  const int nLength = strText.GetLength();
  if (nOffset < 0 || nOffset >= nLength) return -1;
  if (bForward) {
    while (nOffset < nLength && InSet(strSet, strText[nOffset])) ++nOffset;
    return nOffset;
  }
  while (nOffset >= 0 && InSet(strSet, strText[nOffset])) --nOffset;
  return nOffset + 1;
}

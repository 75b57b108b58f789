// Selection, mouse and indentation: the selection's state and its hit area,
// what the mouse and the focus do to caret and selection, the drag-selection
// with its auto-scroll timer, and the block indentation of the selected rows
// with the record that undo replays.
#include <algorithm>
#include <cstdlib>

#include "editctrl/TsrEditCtrl.h"
#include "platform/framework/View.h"

namespace {
constexpr UINT_PTR kAutoScrollTimerId = 1;
constexpr UINT_PTR kNoTimer = static_cast<UINT_PTR>(-1);
constexpr DWORD kReasonIndent = 0x8000;
constexpr DWORD kReasonUnindent = 0x10000;

bool IsRunBlank(wchar_t ch) { return ch == L' ' || ch == L'\t'; }
}  // namespace

// ---- selection -------------------------------------------------------------------------

void CTsrEditCtrl::ClearSelection(BOOL bRedraw) {
  m_nSelAnchor = m_nSelEnd = -1;
  m_bColumnSelection = FALSE;
  m_ptColumnSelStart = m_ptColumnSelEnd = CPoint(-1, -1);
  if (bRedraw) RedrawWhole();
}

void CTsrEditCtrl::SetSelection(int nStart, int nEnd, BOOL bNoCaretMove, BOOL bRedraw) {
  const int nLength = m_strText.GetLength();
  if (nLength == 0) return;
  if (nStart == -1) {
    m_nSelAnchor = m_nSelEnd = -1;
    if (bRedraw) RedrawWhole();
    return;
  }
  // Both ends stay inside the text, whatever the caller passes: every reader
  // of the selection indexes the text with them.
  m_nSelAnchor = std::clamp(nStart, 0, nLength);
  m_nSelEnd = nEnd < 0 ? nLength : std::min(nEnd, nLength);
  if (!bNoCaretMove) SetCaret(m_nSelEnd, TRUE, FALSE);
  if (bRedraw) RedrawWhole();
}

BOOL CTsrEditCtrl::MakeSelection(int nMove) {
  const int nLength = m_strText.GetLength();
  const BOOL bForwardMove =
      nMove == TSR_SEL_NEXT_WORD || nMove == TSR_SEL_RIGHT || nMove == TSR_SEL_DOWN || nMove == TSR_SEL_PAGE_DOWN;
  if (bForwardMove && m_nCaretOffset >= nLength) return Fail(TSR_OP_MAKE_SELECTION);

  const int nOldCaret = m_nCaretOffset;
  const int nOldRow = m_nFirstVisibleRow;
  const int nOldColumn = m_nFirstVisibleColumn;

  if (nMove == TSR_SEL_ALL) {
    SetCaret(0, TRUE, TRUE);
    // The active end of a select-all is the text start, where the caret is.
    m_nSelAnchor = nLength;
    m_nSelEnd = 0;
    RedrawWhole();
    return TRUE;
  }

  const BOOL bHideCaret = (nMove == TSR_SEL_LEFT || nMove == TSR_SEL_RIGHT) && m_hWnd != nullptr;
  if (bHideCaret) HideCaret();
  BOOL bMoved = FALSE;
  switch (nMove) {
    case TSR_SEL_PREV_WORD: bMoved = MovePrevWord(FALSE); break;
    case TSR_SEL_NEXT_WORD: bMoved = MoveNextWord(FALSE); break;
    case TSR_SEL_LEFT: bMoved = MoveLeft(FALSE); break;
    case TSR_SEL_RIGHT: bMoved = MoveRight(FALSE); break;
    case TSR_SEL_UP: bMoved = MoveUp(TRUE, FALSE); break;
    case TSR_SEL_DOWN: bMoved = MoveDown(TRUE, FALSE); break;
    case TSR_SEL_PAGE_UP: bMoved = MovePageUp(FALSE); break;
    case TSR_SEL_PAGE_DOWN: bMoved = MovePageDown(FALSE); break;
    case TSR_SEL_HOME: bMoved = MoveHome(FALSE); break;
    case TSR_SEL_END: bMoved = MoveEnd(FALSE); break;
    case TSR_SEL_TEXT_START: bMoved = MoveToTextStart(FALSE); break;
    case TSR_SEL_TEXT_END: bMoved = MoveToTextEnd(FALSE); break;
    default: break;
  }
  if (!bMoved) {
    if (bHideCaret) ShowCaret();
    return Fail(TSR_OP_MAKE_SELECTION);
  }

  if (m_nSelAnchor < 0 || m_nSelEnd < 0) m_nSelAnchor = nOldCaret;
  m_nSelEnd = m_nCaretOffset;

  const BOOL bScrolled = nOldRow != m_nFirstVisibleRow || nOldColumn != m_nFirstVisibleColumn;
  if (nMove <= TSR_SEL_DOWN && !bScrolled) {
    RedrawText(std::min({nOldCaret, m_nSelAnchor, m_nCaretOffset}),
               std::max({nOldCaret, m_nSelAnchor, m_nCaretOffset}));
  } else {
    RedrawWhole();
  }
  if (bHideCaret) ShowCaret();
  return TRUE;
}

BOOL CTsrEditCtrl::RemoveSelection(BOOL bCaretToStart, BOOL bKeepCaret, BOOL bRedraw) {
  if (m_nSelAnchor < 0 && m_ptColumnSelStart == CPoint(-1, -1) && m_ptColumnSelEnd == CPoint(-1, -1)) return FALSE;
  const int nOldAnchor = m_nSelAnchor;
  const int nOldEnd = m_nSelEnd;
  ClearSelection(bRedraw);
  if (!bKeepCaret && nOldAnchor >= 0) {
    const BOOL bAnchorIsStart = nOldAnchor <= nOldEnd;
    // Otherwise the caret already stands at the end asked for.
    if (bCaretToStart == bAnchorIsStart) SetCaret(nOldAnchor, TRUE, TRUE);
  }
  return TRUE;
}

BOOL CTsrEditCtrl::GetSelectionRects(CRect& rectFirst, CRect& rectMiddle, CRect& rectLast) {
  rectFirst.SetRectEmpty();
  rectMiddle.SetRectEmpty();
  rectLast.SetRectEmpty();
  if (m_nSelAnchor < 0 || m_nSelEnd < 0) return FALSE;
  CPoint ptStart;
  CPoint ptEnd;
  OffsetToPoint(std::min(m_nSelAnchor, m_nSelEnd), ptStart);
  OffsetToPoint(std::max(m_nSelAnchor, m_nSelEnd), ptEnd);
  const int h = m_nLineHeight;
  if (ptStart.y != ptEnd.y) {
    rectFirst = CRect(ptStart.x, ptStart.y, m_rectText.right, ptStart.y + h);
    rectMiddle = CRect(m_rectText.left, ptStart.y + h, m_rectText.right, ptEnd.y);
    rectLast = CRect(m_rectText.left, ptEnd.y, ptEnd.x, ptEnd.y + h);
  } else {
    rectFirst = CRect(ptStart.x, ptStart.y, ptEnd.x, ptStart.y + h);
  }
  return TRUE;
}

BOOL CTsrEditCtrl::IsPointInSelection(CPoint point) {
  CRect rectFirst;
  CRect rectMiddle;
  CRect rectLast;
  if (!GetSelectionRects(rectFirst, rectMiddle, rectLast)) return FALSE;
  return rectFirst.PtInRect(point) || rectMiddle.PtInRect(point) || rectLast.PtInRect(point);
}

BOOL CTsrEditCtrl::ScrollOneRow(BOOL bDown) {
  if (bDown) ScrollLineDown(SB_VERT, TRUE);
  else ScrollLineUp(SB_VERT, TRUE);
  CRect rectTest(m_rectText);
  if (!bDown) rectTest.bottom -= 2 * m_nLineHeight;
  CPoint pt;
  OffsetToPoint(m_nCaretOffset, pt);
  if (rectTest.PtInRect(pt)) {
    m_ptCaret = pt;
    MoveSystemCaret(pt);
    return TRUE;
  }
  pt.y += bDown ? m_nLineHeight : -m_nLineHeight;
  const int nOffset = HitTest(pt, FALSE, FALSE);
  // A caret that the shifted point does not reach keeps its offset.
  if (nOffset < 0) return TRUE;
  if (!MoveToSavedColumn(nOffset, TRUE)) {
    SetCaret(nOffset, FALSE, FALSE);
    MoveSystemCaret(m_ptCaret);
  }
  return TRUE;
}

// ---- mouse -----------------------------------------------------------------------------

int CTsrEditCtrl::HitTestPress(CPoint point) {
  if (point.x >= 0 && point.x < m_rectText.left) point.x = m_rectText.left + 1;
  return HitTest(point, TRUE, FALSE);
}

void CTsrEditCtrl::StopAutoScroll() {
  if (m_nAutoScrollTimer == kNoTimer) return;
  if (m_hWnd != nullptr) KillTimer(kAutoScrollTimerId);
  m_nAutoScrollTimer = kNoTimer;
}

void CTsrEditCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  CWnd::OnLButtonDown(nFlags, point);
  if (CWnd::GetFocus() != this) SetFocus();

  if (m_nSelAnchor >= 0 && m_nSelEnd >= 0 && IsPointInSelection(point)) {
    // A press on a collapsed block's box may be the first half of a double
    // click, which opens the block; a drag's loop would swallow the second
    // half. There the drag waits until the mouse moves.
    if (HitTestCollapsedBlock(point, HitTest(point, FALSE, FALSE)) != nullptr) {
      m_bBoxDragPending = TRUE;
      m_ptBoxPress = point;
      SetCapture();
      return;
    }
    DragSelectedText();
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    ScreenToClient(&ptCursor);
    if (ptCursor == point) {
      ClearSelection(TRUE);
      const int nOffset = HitTest(point, TRUE, FALSE);
      if (nOffset >= 0) SetCaret(nOffset, TRUE, TRUE);
    }
    return;
  }

  const int nOffset = HitTestPress(point);
  const int nOutlineLeft = m_nMarkerMarginWidth + (m_bLineNumbersShown ? m_nLineNumbersWidth : 0);
  if (m_bOutlining && point.x >= nOutlineLeft && point.x < m_rectText.left && ToggleOutlineAtOffset(nOffset)) return;

  if (m_bHyperlinksOn && (nFlags & MK_CONTROL) != 0 && m_nHotHyperlink >= 0 &&
      m_nHotHyperlink < m_arrVisibleHyperlinks.GetSize()) {
    const TSR_EDIT_HYPERLINK_DEF link = m_arrVisibleHyperlinks[m_nHotHyperlink];
    OpenHyperlink(link.m_nOffset, link.m_strLink);
    return;
  }

  if (nOffset >= 0) {
    SetCaret(nOffset, TRUE, TRUE);
    SetCapture();
  }
  if (m_nSelAnchor >= 0 || m_nSelEnd >= 0) ClearSelection(TRUE);
}

void CTsrEditCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bBoxDragPending) {
    const CSize slack(::GetSystemMetrics(SM_CXDRAG), ::GetSystemMetrics(SM_CYDRAG));
    if ((nFlags & MK_LBUTTON) != 0 && CWnd::GetCapture() == this &&
        (std::abs(point.x - m_ptBoxPress.x) > slack.cx || std::abs(point.y - m_ptBoxPress.y) > slack.cy)) {
      m_bBoxDragPending = FALSE;
      ::ReleaseCapture();
      DragSelectedText();
    }
    CWnd::OnMouseMove(nFlags, point);
    return;
  }
  if ((nFlags & MK_LBUTTON) != 0 && !m_bPopupActive && CWnd::GetCapture() == this) {
    const BOOL bInside = m_rectText.PtInRect(point);
    if (!bInside && m_nAutoScrollTimer == kNoTimer) {
      m_nAutoScrollTimer = SetTimer(kAutoScrollTimerId, static_cast<UINT>(m_nAutoScrollInterval), nullptr);
    } else if (bInside) {
      StopAutoScroll();
    }
    if (point.x < m_rectText.left) point.x = m_rectText.left + 1;
    else if (point.x > m_rectText.right) point.x = m_rectText.right;
    const int nOffset = HitTest(point, TRUE, TRUE);

    if (m_nSelAnchor >= 0 && m_nSelEnd >= 0) {
      if (nOffset >= 0) {
        const int nOldStart = std::min(m_nSelAnchor, m_nSelEnd);
        const int nOldEnd = std::max(m_nSelAnchor, m_nSelEnd);
        m_nSelEnd = nOffset;
        SetCaret(nOffset, TRUE, TRUE);
        if (nOffset != m_nLastDragOffset) {
          RedrawText(std::min(nOldStart, std::min(m_nSelAnchor, m_nSelEnd)),
                     std::max(nOldEnd, std::max(m_nSelAnchor, m_nSelEnd)));
        }
      }
      m_nLastDragOffset = nOffset;
    } else {
      // The first move after the press: an empty selection at the caret,
      // which the following moves stretch.
      m_nSelAnchor = m_nSelEnd = m_nCaretOffset;
    }
  }

  if (m_bToolTipsOn && CWnd::GetCapture() != this) {
    // The same sources, in the same order and form, as the text the tooltip
    // asks for, so that a rest on the shown place compares equal.
    CString strTip;
    BOOL bFound = m_bHyperlinksOn && GetHyperlinkToolTip(strTip) && !strTip.IsEmpty();
    if (!bFound && m_bOutlining) bFound = GetCollapsedTextAtPoint(point, strTip, TRUE) && !strTip.IsEmpty();
    if (!bFound) bFound = GetWordAtPoint(point, strTip) && !strTip.IsEmpty();
    if (!bFound) {
      PopToolTip();
      m_strTipText.Empty();
    } else if (strTip != m_strTipText) {
      CString strAsked = strTip;
      if (!OnGetTipText(strAsked) || strAsked != m_strTipText) PopToolTip();
    }
  }
  CWnd::OnMouseMove(nFlags, point);
}

void CTsrEditCtrl::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kAutoScrollTimerId && m_hWnd != nullptr) {
    // The drag-selection step runs again where the mouse stands, so the view
    // keeps scrolling while the mouse waits outside the text area.
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
  }
  CWnd::OnTimer(nIDEvent);
}

void CTsrEditCtrl::OnCaptureChanged(CWnd* pWnd) {
  // The mouse went elsewhere before the release (another window took it, a
  // menu, a drag): the selection stays as it is and the view stops scrolling.
  StopAutoScroll();
  m_bBoxDragPending = FALSE;
  CWnd::OnCaptureChanged(pWnd);
}

void CTsrEditCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bBoxDragPending) {
    // A press on the selected box without a drag: a click inside the
    // selection, which the box below selects again.
    m_bBoxDragPending = FALSE;
    ClearSelection(TRUE);
    CPoint ptHit = point;
    const int nOffset = HitTest(ptHit, TRUE, FALSE);
    if (nOffset >= 0) SetCaret(nOffset, TRUE, TRUE);
  }
  if (CWnd::GetCapture() == this) ::ReleaseCapture();
  StopAutoScroll();
  m_nRememberedColumn = OffsetToColumn(m_nCaretOffset, FALSE);
  if (m_nSelAnchor >= 0 && m_nSelAnchor == m_nSelEnd) {
    ClearSelection(TRUE);
  } else if (CTsrOutlineNode* pNode = HitTestCollapsedBlock(point, m_nCaretOffset)) {
    SetSel(pNode->m_nStart, pNode->m_nEnd + 1);
  }
  CWnd::OnLButtonUp(nFlags, point);
}

void CTsrEditCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  const int nLength = m_strText.GetLength();
  CPoint ptHit = point;
  const int nOffset = HitTest(ptHit, FALSE, FALSE);
  if (nOffset >= 0 && nOffset < nLength && !m_bPopupActive) {
    if (CTsrOutlineNode* pNode = HitTestCollapsedBlock(point, nOffset)) {
      ToggleOutlineNode(pNode);
    } else {
      const wchar_t ch = m_strText[nOffset];
      if (ch == L'\n') {
        m_nSelAnchor = m_nSelEnd = nOffset;
      } else if (IsRunBlank(ch)) {
        int nStart = nOffset;
        while (nStart > 0 && IsRunBlank(m_strText[nStart - 1])) --nStart;
        int nEnd = nOffset;
        while (nEnd < nLength && IsRunBlank(m_strText[nEnd])) ++nEnd;
        if (nEnd - nStart >= 2) {
          m_nSelAnchor = nStart;
          m_nSelEnd = nEnd;
        } else {
          m_nSelAnchor = m_nSelEnd = nOffset;
        }
      } else {
        int nWordAt = nOffset;
        if (m_strBlankChars.Find(ch) >= 0) {
          int nAfter = nWordAt;
          while (nAfter < nLength && m_strBlankChars.Find(m_strText[nAfter]) >= 0) ++nAfter;
          if (nAfter < nLength) {
            nWordAt = nAfter;
          } else {
            while (nWordAt > 0 && m_strBlankChars.Find(m_strText[nWordAt - 1]) >= 0) --nWordAt;
          }
        }
        // On a delimiter the range comes out reversed, which selects it alone.
        GetWordRange(nWordAt, m_strText.View(), m_nSelAnchor, m_nSelEnd);
      }
      SetCaret(m_nSelEnd, TRUE, TRUE);
      RedrawWhole();
    }
  }
  CWnd::OnLButtonDblClk(nFlags, point);
}

void CTsrEditCtrl::OnRButtonDown(UINT nFlags, CPoint point) {
  CWnd::OnRButtonDown(nFlags, point);
  if (CWnd::GetFocus() != this) SetFocus();
  // The selection stays for the context menu.
  if (m_nSelAnchor >= 0 && m_nSelEnd >= 0 && IsPointInSelection(point)) return;
  RemoveSelection(FALSE, TRUE, TRUE);
  const int nOffset = HitTestPress(point);
  if (nOffset >= 0) SetCaret(nOffset, TRUE, TRUE);
  if (CWnd::GetCapture() == this) {
    ::ReleaseCapture();
    StopAutoScroll();
  }
}

// ---- focus -----------------------------------------------------------------------------

void CTsrEditCtrl::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  if (!m_bReadOnly) {
    ::DestroyCaret();
    const CSize size = GetCaretSize();
    CreateSolidCaret(size.cx, size.cy);
    if (m_bColumnSelection) {
      SetCaretPos(m_ptKeptCaret);
    } else {
      CPoint pt;
      OffsetToPoint(m_nCaretOffset, pt);
      // Gaining the focus never scrolls, not even for a caret on the rows
      // near the edge that a caret move would scroll into the middle.
      SetCaret(m_nCaretOffset, FALSE, FALSE);
      SetCaretPos(pt);
    }
    ShowCaret();
  }
  RedrawWhole();
}

void CTsrEditCtrl::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  if (pNewWnd != nullptr && pNewWnd == GetParent() && pNewWnd->IsKindOf(RUNTIME_CLASS(CView))) return;
  const CPoint pt = CWnd::GetCaretPos();
  m_ptKeptCaret = CPoint(pt.x + m_nFirstVisibleColumn * m_nMaxCharWidth, pt.y + m_nFirstVisibleRow * m_nLineHeight);
  RedrawWhole();
  if (!m_bPopupActive && !m_bReadOnly) ::DestroyCaret();
}

// ---- indentation ------------------------------------------------------------------------

BOOL CTsrEditCtrl::CanIndentSelection(BOOL bIndent) {
  if (m_bColumnSelection || m_nSelAnchor < 0 || m_nSelEnd < 0 || m_nSelAnchor == m_nSelEnd) return FALSE;
  const int nLength = m_strText.GetLength();
  const int nStart = std::min(m_nSelAnchor, m_nSelEnd);
  int nEnd = std::max(m_nSelAnchor, m_nSelEnd);
  if (nStart >= nLength) return FALSE;
  if (nEnd >= nLength) {
    if (bIndent) return TRUE;
    nEnd = nLength;
  }
  const int nFirstLF = m_strText.Find(L'\n', nStart);
  const BOOL bCrossesRow = nFirstLF >= 0 && nFirstLF < nEnd;
  if (bIndent) return bCrossesRow;
  if (!bCrossesRow && nEnd != nLength) return FALSE;

  if (IsRunBlank(m_strText[GetRowStart(nStart, FALSE)])) return TRUE;
  for (int p = nFirstLF; p >= 0 && p + 1 < nEnd; p = m_strText.Find(L'\n', p + 1))
    if (IsRunBlank(m_strText[p + 1])) return TRUE;
  return FALSE;
}

BOOL CTsrEditCtrl::IndentSelection(BOOL bIndent) {
  if (!CanIndentSelection(bIndent)) return Fail(TSR_OP_INDENT_SELECTION);
  const int nFrom = std::min(m_nSelAnchor, m_nSelEnd);
  int nTo = std::max(m_nSelAnchor, m_nSelEnd);
  // A row that the selection touches only at its first offset is left out.
  if (GetRowStart(nTo, TRUE) == nTo) --nTo;

  auto pData = std::make_unique<TSR_EDIT_UNDO_INDENT_DATA>();
  if (!IndentText(nFrom, nTo, bIndent, m_bColumnSelection, TRUE, pData->m_arrTexts, FALSE))
    return Fail(TSR_OP_INDENT_SELECTION);

  // The record names the rows changed: the larger end steps back onto the
  // last row's line feed. The smaller end is the first row's start and stays,
  // or a backwards selection would make the replay touch the row above.
  pData->m_nStart = m_nSelAnchor;
  pData->m_nEnd = m_nSelEnd;
  int& nLarger = m_nSelAnchor > m_nSelEnd ? pData->m_nStart : pData->m_nEnd;
  if (nLarger > 0 && GetRowStart(nLarger, TRUE) == nLarger) --nLarger;
  pData->m_bIndent = bIndent;
  SetLastUndoReason(bIndent ? kReasonIndent : kReasonUnindent);
  AddUndoActionWithData(pData.release(), TSR_UNDO_TYPE_DATA, TRUE);
  m_bModified = TRUE;
  return TRUE;
}

void CTsrEditCtrl::DeleteIndentChars(int nPos, int nCount) {
  const CString strDeleted = m_strText.Mid(nPos, nCount);
  CanDeleteText(nPos, strDeleted);
  UpdateOutlineOnDelete(nPos, nPos + nCount);
  TextDelete(nPos, nCount);
  UpdateAutoOutlining(nPos, 0);
  NotifyTextChanged(nPos, strDeleted, FALSE);
}

int CTsrEditCtrl::IndentRow(int nPos, int nIndex, const CString& strIndent, CStringArray& arrRows,
                            BOOL bUseStoredStrings) {
  CString strInsert = strIndent;
  if (bUseStoredStrings) {
    if (nIndex >= arrRows.GetSize()) return 0;
    strInsert = arrRows[nIndex];
  }
  const int n = strInsert.GetLength();
  if (n > 0) {
    CanInsertText(strInsert, nPos);
    TextInsert(nPos, strInsert);
    UpdateOutlineOnInsert(nPos, nPos + n);
    UpdateAutoOutlining(nPos, n);
    NotifyTextChanged(nPos, strInsert, TRUE);
  }
  if (!bUseStoredStrings) arrRows.SetAtGrow(nIndex, strInsert);
  return n;
}

int CTsrEditCtrl::UnindentRow(int nRowStart, int nPos, int nIndex, CStringArray& arrRows, BOOL bUseStoredStrings) {
  CString strRemoved;
  if (bUseStoredStrings) {
    // A replay takes away exactly what the indentation put in, and nothing
    // when the blanks before the row's text no longer end with it.
    if (nIndex >= arrRows.GetSize()) return 0;
    const CString strStored = arrRows[nIndex];
    const int n = strStored.GetLength();
    if (n > 0 && nPos - nRowStart >= n && m_strText.Mid(nPos - n, n) == strStored) {
      DeleteIndentChars(nPos - n, n);
      strRemoved = strStored;
    }
  } else if (m_bKeepTabs) {
    // The blanks go from the row's text backwards while the budget of
    // columns lasts; they are taken away in one deletion, which re-reads the
    // outline once for the row.
    int nBudget = m_nIndentSize;
    int nFrom = nPos;
    while (nBudget > 0 && nFrom > nRowStart) {
      const wchar_t ch = m_strText[nFrom - 1];
      int nCost = 1;
      if (ch == L'\t') {
        int nColumn = 0;
        for (int i = nRowStart; i < nFrom - 1; ++i)
          nColumn = m_strText[i] == L'\t' && m_nTabSize > 0 ? nColumn + m_nTabSize - nColumn % m_nTabSize : nColumn + 1;
        nCost = m_nTabSize > 0 ? m_nTabSize - nColumn % m_nTabSize : 1;
      }
      if (nBudget - nCost < 0) break;
      nBudget -= nCost;
      --nFrom;
    }
    if (nFrom < nPos) {
      strRemoved = m_strText.Mid(nFrom, nPos - nFrom);
      DeleteIndentChars(nFrom, nPos - nFrom);
    }
  } else {
    const int n = std::min(m_nIndentSize, nPos - nRowStart);
    if (n > 0) {
      strRemoved = m_strText.Mid(nPos - n, n);
      DeleteIndentChars(nPos - n, n);
    }
  }
  if (!bUseStoredStrings || nIndex < arrRows.GetSize()) arrRows.SetAtGrow(nIndex, strRemoved);
  return -strRemoved.GetLength();
}

BOOL CTsrEditCtrl::IndentText(int nFrom, int nTo, BOOL bIndent, BOOL bColumnMode, BOOL bSetSelection,
                              CStringArray& arrRows, BOOL bUseStoredStrings) {
  if (bColumnMode) return FALSE;
  const BOOL bBackwards = m_nSelEnd < m_nSelAnchor;

  CString strIndent;
  if (m_bKeepTabs && m_nTabSize > 0) {
    strIndent = CString(L'\t', m_nIndentSize / m_nTabSize) + CString(L' ', m_nIndentSize % m_nTabSize);
  } else {
    strIndent = CString(L' ', std::max(m_nIndentSize, 0));
  }

  const int nFirst = GetRowStart(nFrom, TRUE);
  const int nToRowEnd = GetRowEnd(nTo, TRUE);
  int nLast = nTo > nToRowEnd ? nTo : nToRowEnd;
  int nRowStart = nFirst;
  // A replay changes the rows its strings were recorded for. Its range was
  // taken from the text after the change, so on the text before it (a redo)
  // the range may end rows early when the change had made the rows shorter.
  auto hasRow = [&](int nIndex) { return bUseStoredStrings ? nIndex < arrRows.GetSize() : nRowStart < nLast; };
  for (int nIndex = 0; hasRow(nIndex); ++nIndex) {
    int nPos = nRowStart;
    while (nPos < m_strText.GetLength() && IsRunBlank(m_strText[nPos])) ++nPos;
    const int nDelta = bIndent ? IndentRow(nPos, nIndex, strIndent, arrRows, bUseStoredStrings)
                               : UnindentRow(nRowStart, nPos, nIndex, arrRows, bUseStoredStrings);
    nLast += nDelta;
    if (m_nTopRowOffset > nRowStart) m_nTopRowOffset += nDelta;
    const int nLF = m_strText.Find(L'\n', nRowStart);
    if (nLF < 0) break;
    nRowStart = nLF + 1;
  }

  const int nLength = m_strText.GetLength();
  nLast = std::clamp(nLast, 0, nLength);
  if (bSetSelection) {
    const int nOther = nLast >= nLength ? nLength : nLast + 1;
    m_nSelAnchor = bBackwards ? nOther : nFirst;
    m_nSelEnd = bBackwards ? nFirst : nOther;
  }

  UpdateScrollBars();
  if (nFirst < m_nTopRowOffset) {
    ScrollText(SB_VERT, SB_THUMBPOSITION, VisibleRowOfOffset(nFirst));
    if (bSetSelection) SetCaret(m_nSelEnd, TRUE, TRUE);
    RedrawWhole();
  } else {
    if (bSetSelection) SetCaret(m_nSelEnd, TRUE, TRUE);
    RedrawRowsFrom(nFirst);
  }
  return TRUE;
}

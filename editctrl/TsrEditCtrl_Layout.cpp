// Positions: offsets to rows, columns and client points and back, the text
// rectangle, font metrics and caret placement.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "editctrl/RowPieces.h"
#include "editctrl/TsrEditCtrl.h"
#include "editctrl/TsrEditCtrlDC.h"

namespace {
bool IsBlank(wchar_t ch) { return ch == L' ' || ch == L'\n' || ch == L'\t'; }

// Width of the text [nFrom, nTo) drawn nAt pixels right of its row's start.
// A measured run sets its tab stops from its own start; behind a collapsed
// block the stops still count from the row's start, as the painter and the
// hit test count them.
int RowPieceWidth(CTsrEditCtrl& ctrl, CDC* pDC, int nFrom, int nTo, int nAt) {
  // Each run is asked for right before it is measured: measuring may read
  // other parts of the text.
  auto measure = [&](int nStart, int nEnd) {
    const std::wstring_view run = ctrl.GetTextRun(nStart, nEnd - nStart);
    return ctrl.GetTextSize(pDC, run.data(), static_cast<int>(run.size())).cx;
  };
  if (nAt == 0) return measure(nFrom, nTo);
  const int nTab = ctrl.GetTabWidth();
  int nWidth = 0;
  for (int nPos = nFrom; nPos < nTo;) {
    int nStop = nPos;
    while (nStop < nTo && ctrl.GetCharAt(nStop, FALSE) != L'\t') ++nStop;
    if (nStop > nPos) nWidth += measure(nPos, nStop);
    if (nStop < nTo) nWidth += nTab > 0 ? nTab - (nAt + nWidth) % nTab : 0;
    nPos = nStop + 1;
  }
  return nWidth;
}

// Width of a row from its start to nOffset as the row is shown: the text in
// runs between collapsed blocks, each block as wide as its box. Every
// position on a row comes from here, so that a point and a click agree. With
// bPlaceBoxes the boxes are laid out where they stand on the row, whose text
// starts at ptRow; otherwise they keep the place they last had.
// A row without boxes is measured in the steps that prefix keeps.
int ShownRowWidth(CTsrEditCtrl& ctrl, CDC* pDC, const VisibleRows& rows, RowPrefixWidths& prefix, int nRowStart,
                  int nOffset, BOOL bPlaceBoxes, CPoint ptRow) {
  const VisibleRows::Span* pSpan = rows.FirstSpanFrom(nRowStart);
  if (pSpan == nullptr || pSpan->nStart >= nOffset) {
    return prefix.WidthTo(nRowStart, nOffset,
                          [&](int nFrom, int nTo, int nAt) { return RowPieceWidth(ctrl, pDC, nFrom, nTo, nAt); });
  }
  return RowPiecesWidth(rows, nRowStart, nOffset, [&](const RowPiece& piece) {
    if (!piece.bBox) return RowPieceWidth(ctrl, pDC, piece.nStart, piece.nEnd, piece.x);
    CTsrOutlineNode* pBlock = piece.pBlock;
    const CPoint ptBox =
        bPlaceBoxes ? CPoint(ptRow.x + piece.x, ptRow.y) : CPoint(pBlock->m_rectBox.left + 1, pBlock->m_rectBox.top);
    ctrl.CalcCollapsedTextRect(pDC, ptBox, pBlock);
    return static_cast<int>(pBlock->m_rectBox.Width());
  });
}

// The column behind ch when it stands at nCol: a tab goes on to the next stop.
int NextColumn(wchar_t ch, int nCol, int nTabSize) { return ch == L'\t' ? (nCol / nTabSize + 1) * nTabSize : nCol + 1; }

// Columns of a row piece that starts at column piece.x: a collapsed block
// counts as many as its replace text has characters.
int PieceColumns(const TextView& text, const RowPiece& piece, int nTabSize) {
  if (piece.bBox) return piece.pBlock->m_strReplace.GetLength();
  int nCol = piece.x;
  // Each key asks for the caret's column: the run is read in its pieces, not
  // a call per character.
  const TextView run = text.Sub(piece.nStart, piece.nEnd - piece.nStart);
  for (const std::wstring_view part : {run.First(), run.Second()})
    for (const wchar_t ch : part) nCol = NextColumn(ch, nCol, nTabSize);
  return nCol - piece.x;
}
}  // namespace

// ---- rows ------------------------------------------------------------------------

int CTsrEditCtrl::GetRowStart(int nOffset, BOOL bSkipHidden) {
  return ShownRows(bSkipHidden).RowStart(std::clamp(nOffset, 0, m_strText.GetLength()));
}

int CTsrEditCtrl::GetRowEnd(int nOffset, BOOL bSkipHidden) {
  return ShownRows(bSkipHidden).RowEnd(std::clamp(nOffset, 0, m_strText.GetLength()));
}

int CTsrEditCtrl::GetRowColumns(int nOffset, int* pRowEnd, BOOL bSkipHidden) {
  const int nRowEnd = GetRowEnd(nOffset, bSkipHidden);
  if (pRowEnd != nullptr) *pRowEnd = nRowEnd;
  return OffsetToColumn(nRowEnd, bSkipHidden);
}

int CTsrEditCtrl::RowToOffset(int nRow, BOOL bVisibleOnly) {
  if (nRow <= 0) return 0;
  const int nLF = ShownRows(bVisibleOnly).NthVisibleLineFeed(nRow - 1);
  return nLF < 0 ? -1 : nLF + 1;
}

int CTsrEditCtrl::SkipRowBlanks(int nOffset, BOOL bSkipHidden) {
  const int nLength = m_strText.GetLength();
  if (nOffset < 0) return 0;
  if (nOffset > nLength) return nLength - 1;
  for (int i = nOffset; i < nLength; ++i) {
    const wchar_t ch = m_strText[i];
    if (ch == L'\n' || m_strBlankChars.Find(ch) < 0) return i;
    if (bSkipHidden && FindCollapsedBlockAt(i) != nullptr) return i;
  }
  return nLength;
}

int CTsrEditCtrl::CountChar(const CString& strText, wchar_t ch) {
  return static_cast<int>(std::count(strText.str().begin(), strText.str().end(), ch));
}

int CTsrEditCtrl::CountCharInRange(int nStart, int nEnd, wchar_t ch, BOOL bVisibleOnly) {
  if (nEnd < nStart) return 0;
  const int nLength = m_strText.GetLength();
  nStart = std::max(nStart, 0);
  nEnd = std::min(nEnd, nLength - 1);
  if (nEnd < nStart) return 0;
  const BOOL bSkip = bVisibleOnly && HasCollapsedBlocks();
  if (ch == L'\n') {
    const LineStartIndex& lines = Lines();
    int n = lines.CountBefore(nEnd + 1) - lines.CountBefore(nStart);
    if (bSkip) n -= HiddenLineFeedsBefore(nEnd + 1) - HiddenLineFeedsBefore(nStart);
    return n;
  }
  int n = 0;
  for (int i = nStart; i <= nEnd; ++i) {
    if (bSkip) {
      if (CTsrOutlineNode* pBlock = FindCollapsedBlockAt(i)) {
        i = std::max(pBlock->m_nEnd, i);
        continue;
      }
    }
    if (m_strText[i] == ch) ++n;
  }
  return n;
}

int CTsrEditCtrl::OffsetToRow(int nOffset, BOOL bFromTop, BOOL bVisibleOnly) {
  nOffset = std::clamp(nOffset, 0, m_strText.GetLength());
  // Rows on the screen count from the view's top row, so that they agree with
  // where the view places them.
  if (!bFromTop && nOffset >= m_nTopRowOffset) {
    const int nTopRow = m_nFirstVisibleRow + (bVisibleOnly ? 0 : m_nHiddenRowsAbove);
    return nTopRow + CountCharInRange(m_nTopRowOffset, nOffset - 1, L'\n', bVisibleOnly);
  }
  int nRow = Lines().CountBefore(nOffset);
  if (bVisibleOnly && HasCollapsedBlocks()) nRow -= HiddenLineFeedsBefore(nOffset);
  return nRow;
}

int CTsrEditCtrl::RowToVisibleRow(int nRow, BOOL /*bFromTop*/) {
  if (nRow <= 0) return 0;
  const LineStartIndex& lines = Lines();
  const int n = std::min(nRow, lines.Count());
  if (n == 0) return 0;
  return OffsetToRow(lines.Nth(n - 1) + 1, TRUE, TRUE);
}

int CTsrEditCtrl::ColumnToOffset(int nColumn, int nOffsetInRow, BOOL bOffsetIsRowEnd, BOOL bSkipCollapsed) {
  const int nRowStart = GetRowStart(nOffsetInRow, bSkipCollapsed);
  const int nRowEnd =
      bOffsetIsRowEnd ? std::clamp(nOffsetInRow, 0, m_strText.GetLength()) : GetRowEnd(nOffsetInRow, bSkipCollapsed);
  // The piece that passes the column holds the offset: a collapsed block
  // gives its end, a run the character that passes it.
  int nResult = nRowEnd;
  const TextView text = m_strText.View();
  WalkRowPieces(
      ShownRows(bSkipCollapsed), nRowStart, nRowEnd,
      [&](const RowPiece& piece) { return PieceColumns(text, piece, m_nTabSize); },
      [&](const RowPiece& piece) {
        if (piece.x + piece.nWidth <= nColumn) return true;
        if (piece.bBox) {
          nResult = std::min(piece.pBlock->m_nEnd, m_strText.GetLength());
        } else {
          nResult = piece.nStart;
          for (int nCol = piece.x; (nCol = NextColumn(m_strText[nResult], nCol, m_nTabSize)) <= nColumn;) ++nResult;
        }
        return false;
      });
  return nResult;
}

// ---- columns and points ----------------------------------------------------------

int CTsrEditCtrl::OffsetToColumn(int nOffset, BOOL bSkipCollapsed) {
  nOffset = std::clamp(nOffset, 0, m_strText.GetLength());
  const VisibleRows& rows = ShownRows(bSkipCollapsed);
  const int nRowStart = GetRowStart(nOffset, bSkipCollapsed);
  const TextView text = m_strText.View();
  // A row without boxes is counted in the steps kept for it: each key asks
  // for the caret's column, and a row may be a million characters long.
  const VisibleRows::Span* pSpan = rows.FirstSpanFrom(nRowStart);
  if (pSpan == nullptr || pSpan->nStart >= nOffset) {
    return m_rowPrefixColumns.WidthTo(nRowStart, nOffset, [&](int nFrom, int nTo, int nColumn) {
      return PieceColumns(text, RowPiece{nFrom, nTo, false, nullptr, nColumn, 0}, m_nTabSize);
    });
  }
  return RowPiecesWidth(rows, nRowStart, nOffset,
                        [&](const RowPiece& piece) { return PieceColumns(text, piece, m_nTabSize); });
}

int CTsrEditCtrl::VisibleRowOfOffset(int nOffset) { return OffsetToRow(nOffset, FALSE, TRUE); }

BOOL CTsrEditCtrl::OffsetToPoint(int nOffset, CPoint& point, CPoint* pColumnAndRow, int* pScrollColumn) {
  nOffset = std::clamp(nOffset, 0, m_strText.GetLength());
  const int nRow = VisibleRowOfOffset(nOffset);
  const int nRowStart = GetRowStart(nOffset, TRUE);
  int nWidth = 0;
  if (nOffset > nRowStart) {
    CTsrEditTextDC dc(this);
    nWidth = ShownRowWidth(*this, dc.Get(), ShownRows(TRUE), m_rowPrefixWidths, nRowStart, nOffset, FALSE, CPoint());
  }
  const int nScroll = m_nFirstVisibleColumn * m_nMaxCharWidth;
  point.x = std::max(m_rectText.left + nWidth - nScroll, m_rectText.left - nScroll + 1);
  point.y = (nRow - m_nFirstVisibleRow) * m_nLineHeight + m_rectText.top;
  if (pScrollColumn != nullptr) *pScrollColumn = ScrollColumnFor(point.x);
  if (pColumnAndRow != nullptr) *pColumnAndRow = CPoint(OffsetToColumn(nOffset, TRUE), nRow);
  return TRUE;
}

int CTsrEditCtrl::ScrollColumnFor(int x) const {
  if (m_nMaxCharWidth <= 0) return m_nFirstVisibleColumn;
  if (x < m_rectText.left + 1 + m_nMaxCharWidth)
    return m_nFirstVisibleColumn + (x - (m_rectText.left + 1)) / m_nMaxCharWidth - m_nLeftScrollMargin;
  if (x >= m_rectText.right - m_nMaxCharWidth) {
    const int nVisible = m_rectText.Width() / m_nMaxCharWidth;
    const int nStep = std::max(nVisible * m_nRightScrollShare / 100, 1);
    return m_nFirstVisibleColumn + (x - m_rectText.right) / m_nMaxCharWidth + nStep;
  }
  return m_nFirstVisibleColumn;
}

int CTsrEditCtrl::HitTest(CPoint& point, BOOL bUpdatePoint, BOOL bAllowOutside) {
  if (!bAllowOutside && !m_rectText.PtInRect(point)) return -1;
  if (m_nLineHeight <= 0) return -1;

  const int nLength = m_strText.GetLength();
  const int nTargetRow = std::max((point.y + m_nFirstVisibleRow * m_nLineHeight) / m_nLineHeight, 0);
  int nRowStart = m_nTopRowOffset;
  int nRow = m_nFirstVisibleRow;
  if (point.y < 0) {
    nRowStart = std::max(RowToOffset(nTargetRow, TRUE), 0);
    nRow = nTargetRow;
  }
  nRowStart = std::clamp(nRowStart, 0, nLength);
  const int nPassed = ShownRows(TRUE).RowsDown(nRowStart, nTargetRow - nRow);
  CPoint ptResult(m_rectText.left + 1, m_rectText.top + nPassed * m_nLineHeight);
  // Below the last row the click finds the text's end.
  const int nResult = nRow + nPassed < nTargetRow
                          ? nLength
                          : HitTestRow(nRowStart, point.x + m_nFirstVisibleColumn * m_nMaxCharWidth, ptResult);
  if (bUpdatePoint) point = ptResult;
  return nResult;
}

int CTsrEditCtrl::HitTestRow(int nRowStart, int nX, CPoint& ptResult) {
  const VisibleRows& rows = ShownRows(TRUE);
  const int nRowEnd = rows.RowEnd(nRowStart);
  const int nLeft = m_rectText.left + 1;
  ptResult.x = -1;
  if (nRowEnd <= nRowStart) return nRowStart;
  CTsrEditTextDC dc(this);
  auto widthTo = [&](int nOffset) {
    return ShownRowWidth(*this, dc.Get(), rows, m_rowPrefixWidths, nRowStart, nOffset, FALSE, CPoint());
  };
  const int nRowWidth =
      ShownRowWidth(*this, dc.Get(), rows, m_rowPrefixWidths, nRowStart, nRowEnd, TRUE, CPoint(nLeft, ptResult.y));
  if (nRowWidth > 0 && nX >= nLeft + nRowWidth) {
    ptResult.x = nLeft + nRowWidth;
    return nRowEnd;
  }
  // A character, or a collapsed block, spans from the width of the row
  // before it to the width up to the next one, measured as the point of an
  // offset is; its left half finds it, up to and without its right edge, so
  // that the left edge of the next one, however narrow this one is, finds the
  // next one. The edges only grow along the row, so the first one that the
  // point does not pass is searched for.
  struct Cell {
    int nStart, nNext, nLeft, nRight;
  };
  auto cellAt = [&](int nPos) {
    Cell cell{nPos, nPos + 1, 0, 0};
    if (const VisibleRows::Span* pSpan = rows.SpanAt(nPos)) {
      cell.nStart = std::max(pSpan->nStart, nRowStart);
      cell.nNext = std::max(pSpan->nEnd + 1, nPos + 1);
    }
    cell.nNext = std::min(cell.nNext, nRowEnd);
    cell.nLeft = widthTo(cell.nStart);
    cell.nRight = widthTo(cell.nNext);
    return cell;
  };
  auto reaches = [&](const Cell& cell) {
    const int nHalf = cell.nNext >= nRowEnd ? 0 : (cell.nRight - cell.nLeft) / 2;
    return nX + nHalf < nLeft + cell.nRight;
  };
  int lo = nRowStart;
  int hi = nRowEnd - 1;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    const Cell cell = cellAt(mid);
    if (reaches(cell)) hi = cell.nStart;
    else lo = cell.nNext;
  }
  const Cell cell = cellAt(std::min(lo, nRowEnd - 1));
  const bool bFound = reaches(cell);
  ptResult.x = nLeft + (bFound ? cell.nLeft : cell.nRight);
  return bFound ? cell.nStart : nRowEnd;
}

// ---- caret -------------------------------------------------------------------------

BOOL CTsrEditCtrl::HasFocusOrPopup() const {
  return (m_hWnd != nullptr && CWnd::GetFocus() == this) || (m_bPopupActive && m_pIntelliSenseWnd != nullptr);
}

void CTsrEditCtrl::MoveSystemCaret(CPoint pt) {
  if (HasFocusOrPopup()) SetCaretPos(pt);
}

BOOL CTsrEditCtrl::SetCaret(int nOffset, BOOL bScrollToCaret, BOOL bRedrawOnScroll) {
  nOffset = std::clamp(nOffset, 0, m_strText.GetLength());
  CPoint point;
  CPoint columnAndRow;
  int nScrollColumn = 0;
  OffsetToPoint(nOffset, point, &columnAndRow, &nScrollColumn);
  m_nCaretOffset = nOffset;
  m_ptCaret = point;

  BOOL bScrolled = FALSE;
  if (bScrollToCaret) {
    const int nTargetColumn = std::min(columnAndRow.x, std::max(nScrollColumn, 0));
    if (nTargetColumn != m_nFirstVisibleColumn) {
      bScrolled = ScrollText(SB_HORZ, SB_THUMBPOSITION, nTargetColumn);
      OffsetToPoint(m_nCaretOffset, m_ptCaret);
      MoveSystemCaret(m_ptCaret);
      OnSetCaret();
    }
    int nDy = 0;
    if (m_nLineHeight > 0) {
      if (m_ptCaret.y < m_rectText.top + m_nLineHeight) nDy = (m_ptCaret.y - m_rectText.top) / m_nLineHeight;
      else if (m_ptCaret.y >= m_rectText.bottom - 2 * m_nLineHeight)
        nDy = (m_ptCaret.y - m_rectText.bottom + 2 * m_nLineHeight) / m_nLineHeight;
    }
    if (nDy != 0) {
      bScrolled = ScrollText(SB_VERT, SB_THUMBPOSITION, m_nFirstVisibleRow + nDy);
      OffsetToPoint(m_nCaretOffset, m_ptCaret);
      MoveSystemCaret(m_ptCaret);
      OnSetCaret();
    }
  }

  m_nCaretRow = OffsetToRow(m_nCaretOffset, FALSE, FALSE);
  m_nCaretColumn = OffsetToColumn(m_nCaretOffset, FALSE);

  if (bScrollToCaret && !bScrolled) {
    MoveSystemCaret(m_ptCaret);
    OnSetCaret();
  }
  if (bRedrawOnScroll && bScrolled && m_hWnd != nullptr)
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return TRUE;
}

// ---- layout and metrics --------------------------------------------------------------

void CTsrEditCtrl::RecalcLayout() {
  if (m_hWnd == nullptr) return;
  CRect rectClient;
  GetClientRect(&rectClient);
  m_rectText = rectClient;
  m_rectText.left += m_nMarkerMarginWidth;
  if (m_bLineNumbersShown) m_rectText.left += m_nLineNumbersWidth;
  if (m_bOutlineMarginShown) m_rectText.left += m_nOutlineMarginWidth;

  UpdateScrollBars();
  SetCaret(m_nCaretOffset, FALSE, TRUE);

  const int nHidden = m_bOutlining ? m_nHiddenRowCount : 0;
  const int nFit = m_nLineHeight > 0 ? m_rectText.Height() / m_nLineHeight : 0;
  if (m_nRowCount - nHidden < nFit && m_nTopRowOffset > 0) {
    ScrollText(SB_VERT, SB_THUMBPOSITION, 0);
    SetScrollPos(SB_HORZ, m_nFirstVisibleColumn, FALSE);
  } else {
    SetScrollPos(SB_VERT, m_nFirstVisibleRow, FALSE);
    SetScrollPos(SB_HORZ, m_nFirstVisibleColumn, FALSE);
  }
}

void CTsrEditCtrl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
  SetToolTipRect(cx, cy);
}

void CTsrEditCtrl::UpdateFontMetrics(CDC* pDC) {
  std::unique_ptr<CClientDC> pClientDC;
  if (pDC == nullptr) {
    pClientDC = std::make_unique<CClientDC>(this);
    pDC = pClientDC.get();
  }
  CFont* pOldFont = SelectTextFont(pDC);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  m_nLineHeight = tm.tmHeight + m_nLineSpacing;
  m_nMaxCharWidth = tm.tmMaxCharWidth;
  m_nAveCharWidth = tm.tmAveCharWidth;
  // Tab stops are otherwise first known at the first paint; measuring before
  // it must already expand tabs the way painting will.
  CalcTabWidth(pDC);
  if (pOldFont != nullptr) pDC->SelectObject(pOldFont);
  m_mapCharWidth.RemoveAll();
  m_rowPrefixWidths.Clear();

  if (m_hWnd != nullptr) {
    ::DestroyCaret();
    const CSize size = GetCaretSize();
    CreateSolidCaret(size.cx, size.cy);
  }
  UpdateScrollBars();
  SetCaret(m_nCaretOffset, TRUE, TRUE);
  if (m_hWnd != nullptr) ShowCaret();
}

// ---- words and selected text ------------------------------------------------------------

void CTsrEditCtrl::GetWordRange(int nOffset, const TextView& strText, int& nStart, int& nEnd) {
  const int nLength = strText.GetLength();
  nOffset = std::max(std::min(nOffset, nLength - 1), 0);
  int i = nOffset;
  while (i >= 0 && i < nLength && IsBlank(strText[i])) --i;
  if (i < 0 || i >= nLength) {
    nStart = nEnd = 0;
    return;
  }
  nStart = 0;
  for (int j = i; j >= 0; --j) {
    if (m_strWordDelimiters.Find(strText[j]) >= 0) {
      nStart = j + 1;
      break;
    }
  }
  nEnd = nLength;
  for (int j = i; j < nLength; ++j) {
    if (m_strWordDelimiters.Find(strText[j]) >= 0) {
      nEnd = j;
      break;
    }
  }
}

BOOL CTsrEditCtrl::GetWordAtOffset(int nOffset, CString& strWord) {
  int nStart = -1;
  int nEnd = -1;
  GetWordRange(nOffset, m_strText.View(), nStart, nEnd);
  if (nStart < nEnd && nStart != -1) {
    strWord = m_strText.Mid(nStart, nEnd - nStart);
    return TRUE;
  }
  return FALSE;
}

BOOL CTsrEditCtrl::GetWordAtPoint(CPoint point, CString& strWord) {
  CPoint ptHit = point;
  const int nOffset = HitTest(ptHit, TRUE, FALSE);
  // The point found lies in the row's own coordinates, left of the view by
  // the columns scrolled past.
  if (std::abs(ptHit.x - m_nFirstVisibleColumn * m_nMaxCharWidth - point.x) > m_nMaxCharWidth) return FALSE;
  if (nOffset == -1 || nOffset >= m_strText.GetLength()) return FALSE;
  return GetWordAtOffset(nOffset, strWord);
}

void CTsrEditCtrl::GetSelectedText(CString& strText) const {
  strText.Empty();
  if (m_nSelAnchor < 0 || m_nSelEnd < 0) return;
  const int nStart = std::min(m_nSelAnchor, m_nSelEnd);
  const int nEnd = std::max(m_nSelAnchor, m_nSelEnd);
  strText = m_strText.Mid(nStart, nEnd - nStart);
}

void CTsrEditCtrl::GetIndentText(CString& strText, int /*nColumn*/) const {
  if (m_nTabSize > 0) {
    for (int i = 0; i < m_nIndentSize / m_nTabSize; ++i) strText += L'\t';
    for (int i = 0; i < m_nIndentSize % m_nTabSize; ++i) strText += L' ';
  } else {
    for (int i = 0; i < m_nIndentSize; ++i) strText += L' ';
  }
}

// Markers and bookmarks: the ordered list, how markers follow the rows
// through edits, going to them, and the bookmark glyph.
#include <algorithm>

#include "editctrl/TsrEditCtrl.h"
#include "platform/kit/DrawManager.h"
#include "platform/kit/GlobalData.h"

namespace {

CTsrEditMarker* MarkerAt(const CObList& lst, POSITION pos) { return static_cast<CTsrEditMarker*>(lst.GetAt(pos)); }

// The marker belongs in front of m: higher priority first, then lower line,
// then lower type; in front of its equals.
bool GoesBefore(const CTsrEditMarker& marker, const CTsrEditMarker& m) {
  if (marker.m_unPriority != m.m_unPriority) return marker.m_unPriority > m.m_unPriority;
  if (marker.m_nLine != m.m_nLine) return marker.m_nLine < m.m_nLine;
  return marker.m_dwMarkerType <= m.m_dwMarkerType;
}

}  // namespace

// ---- adding ---------------------------------------------------------------------------

BOOL CTsrEditCtrl::ToggleMarker(int nLine, DWORD dwMarkerType, DWORD_PTR dwData, BOOL bRedraw, UINT unPriority) {
  CTsrEditMarker* pFound = nullptr;
  if (FindMarker(nLine, pFound, dwMarkerType) != nullptr) {
    DeleteMarkers(nLine, dwMarkerType, bRedraw);
    return FALSE;
  }
  auto* pMarker = new CTsrEditMarker;
  pMarker->m_dwMarkerType = dwMarkerType;
  pMarker->m_nLine = nLine;
  pMarker->m_unPriority = unPriority;
  pMarker->m_dwData = dwData;
  if (InsertMarker(pMarker, nLine, bRedraw) == nullptr) {
    // Refused, so it is still ours to free.
    delete pMarker;
    return FALSE;
  }
  return TRUE;
}

POSITION CTsrEditCtrl::InsertMarker(CTsrEditMarker* pMarker, int nLine, BOOL bRedraw) {
  if (pMarker == nullptr) return nullptr;
  pMarker->m_nLine = nLine == -1 ? GetCurRow() : nLine;
  return AddMarker(pMarker, bRedraw);
}

POSITION CTsrEditCtrl::AddMarker(CTsrEditMarker* pMarker, BOOL bRedraw) {
  if (pMarker == nullptr || (pMarker->m_dwMarkerType & TSR_MARKER_REFUSED) != 0) return nullptr;
  POSITION posNew = nullptr;
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    const POSITION posThis = pos;
    const auto* pMember = static_cast<const CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
    if (GoesBefore(*pMarker, *pMember)) {
      posNew = m_lstMarkers.InsertBefore(posThis, pMarker);
      break;
    }
  }
  if (posNew == nullptr) posNew = m_lstMarkers.AddTail(pMarker);
  if (bRedraw) {
    // A line-colour marker over several rows colours all of them, not only
    // its first.
    const auto* pColor = (pMarker->m_dwMarkerType & TSR_MARKER_LINE_COLOR) != 0
                             ? DYNAMIC_DOWNCAST(CTsrLineColorMarker, pMarker)
                             : nullptr;
    if (pColor != nullptr && pColor->m_nLineCount > 0)
      RedrawLines(pColor->m_nLine, pColor->m_nLine + pColor->m_nLineCount);
    else RedrawMarkerLine(pMarker->m_nLine, (pMarker->m_dwMarkerType & TSR_MARKER_LINE_COLOR) != 0);
  }
  return posNew;
}

POSITION CTsrEditCtrl::SetLineColorMarker(int nLine, COLORREF clrText, COLORREF clrBack, BOOL bWholeRow, int nLineCount,
                                          DWORD dwMarkerType, UINT unPriority) {
  auto* pMarker = new CTsrLineColorMarker;
  pMarker->m_nLine = nLine == -1 ? GetCurRow() : nLine;
  pMarker->m_nLineCount = nLineCount;
  // Stored as they are now, so that a later change of the defaults leaves
  // the marker's colours alone.
  pMarker->m_clrText = clrText == static_cast<COLORREF>(-1) ? GetEditTextColor() : clrText;
  pMarker->m_clrBack = clrBack == static_cast<COLORREF>(-1) ? GetEditBackColor() : clrBack;
  pMarker->m_bWholeRow = bWholeRow;
  pMarker->m_dwMarkerType = dwMarkerType | TSR_MARKER_LINE_COLOR;
  pMarker->m_unPriority = unPriority;
  const POSITION pos = AddMarker(pMarker, TRUE);
  if (pos == nullptr) delete pMarker;
  return pos;
}

// ---- lookups --------------------------------------------------------------------------

POSITION CTsrEditCtrl::FindMarker(int nLine, CTsrEditMarker*& pMarker, DWORD dwTypes) const {
  pMarker = nullptr;
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    const POSITION posThis = pos;
    auto* pMember = static_cast<CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
    if ((pMember->m_dwMarkerType & dwTypes) != 0 && pMember->IsInLines(nLine, nLine) != 0) {
      pMarker = pMember;
      return posThis;
    }
  }
  return nullptr;
}

void CTsrEditCtrl::GetMarkersInLines(int nFirstRow, CObList& lstMarkers, DWORD dwTypes, int nLastRow) const {
  if (nLastRow == -1) nLastRow = nFirstRow;
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    auto* pMarker = static_cast<CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
    if ((pMarker->m_dwMarkerType & dwTypes) != 0 && pMarker->IsInLines(nFirstRow, nLastRow) != 0)
      lstMarkers.AddTail(pMarker);
  }
}

void CTsrEditCtrl::GetMarkersInOrder(CObList& lstMarkers, DWORD dwTypes) const {
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    auto* pMarker = static_cast<CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
    if ((pMarker->m_dwMarkerType & dwTypes) != 0) lstMarkers.AddTail(pMarker);
  }
}

BOOL CTsrEditCtrl::HasMarkers(DWORD dwTypes) const {
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    const auto* pMarker = static_cast<const CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
    if ((pMarker->m_dwMarkerType & dwTypes) != 0) return TRUE;
  }
  return FALSE;
}

CTsrEditMarker* CTsrEditCtrl::FindMarkerByData(DWORD dwData) const {
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    auto* pMarker = static_cast<CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
    if (pMarker->HasData(dwData)) return pMarker;
  }
  return nullptr;
}

void CTsrEditCtrl::GetMarkersByData(CObList& lstMarkers, DWORD dwData) const {
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    auto* pMarker = static_cast<CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
    if (pMarker->HasData(dwData)) lstMarkers.AddTail(pMarker);
  }
}

// ---- removal --------------------------------------------------------------------------
// Every walk that removes takes the next position before the removal, since
// the removed marker's position dies with it.

BOOL CTsrEditCtrl::DeleteMarkers(int nLine, DWORD dwTypes, BOOL bRedraw) {
  BOOL bRemoved = FALSE;
  int nLastColorRow = -1;
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    const POSITION posThis = pos;
    auto* pMarker = static_cast<CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
    if (pMarker->m_nLine != nLine || (pMarker->m_dwMarkerType & dwTypes) == 0) continue;
    if (!OnRemoveMarker(pMarker, posThis)) continue;
    if ((pMarker->m_dwMarkerType & TSR_MARKER_LINE_COLOR) != 0) {
      const auto* pColor = DYNAMIC_DOWNCAST(CTsrLineColorMarker, pMarker);
      nLastColorRow = std::max(nLastColorRow, nLine + (pColor != nullptr ? pColor->m_nLineCount : 0));
    }
    m_lstMarkers.RemoveAt(posThis);
    ForgetMarker(pMarker);
    delete pMarker;
    bRemoved = TRUE;
  }
  if (bRemoved && bRedraw) {
    RedrawMarkerLine(nLine, FALSE);
    if (nLastColorRow >= 0) RedrawLines(nLine, nLastColorRow);
  }
  return bRemoved;
}

// The hook is told; nothing in the editor keeps a marker here, so its answer
// does not hold the removal back.
void CTsrEditCtrl::DeleteMarker(POSITION pos) {
  if (pos == nullptr) return;
  auto* pMarker = MarkerAt(m_lstMarkers, pos);
  OnRemoveMarker(pMarker, pos);
  m_lstMarkers.RemoveAt(pos);
  if (m_pMarkerKeeper != nullptr) {
    m_pMarkerKeeper->push_back(pMarker);
    return;
  }
  ForgetMarker(pMarker);
  delete pMarker;
}

void CTsrEditCtrl::DeleteAllMarkers(DWORD dwTypes, BOOL bRedraw) {
  if (dwTypes == TSR_MARKER_ALL) {
    DeleteAllMarkersNow();
  } else {
    for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
      const POSITION posThis = pos;
      const auto* pMarker = static_cast<const CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
      if ((pMarker->m_dwMarkerType & dwTypes) != 0) DeleteMarker(posThis);
    }
  }
  // The whole control covers the whole marker margin.
  if (bRedraw) RedrawWhole();
}

void CTsrEditCtrl::DeleteAllMarkersNow() {
  // No marker record names any of them afterwards.
  for (POSITION pos = m_lstUndo.GetHeadPosition(); pos != nullptr;)
    if (auto* pData = dynamic_cast<TSR_EDIT_UNDO_MARKER_DATA*>(m_lstUndo.GetNext(pos)->m_pData))
      pData->m_arrBefore.clear();
  while (!m_lstMarkers.IsEmpty()) {
    const POSITION pos = m_lstMarkers.GetHeadPosition();
    auto* pMarker = MarkerAt(m_lstMarkers, pos);
    OnRemoveMarker(pMarker, pos);
    m_lstMarkers.RemoveHead();
    delete pMarker;
  }
}

// ---- going to markers -----------------------------------------------------------------

BOOL CTsrEditCtrl::GoToNextMarker(DWORD dwTypes, BOOL bNext) {
  if (m_lstMarkers.IsEmpty()) return FALSE;
  const int nRow = GetCurRow();
  const CTsrEditMarker* pWrap = nullptr;
  const CTsrEditMarker* pTarget = nullptr;
  for (POSITION pos = bNext ? m_lstMarkers.GetHeadPosition() : m_lstMarkers.GetTailPosition(); pos != nullptr;) {
    const auto* pMarker =
        static_cast<const CTsrEditMarker*>(bNext ? m_lstMarkers.GetNext(pos) : m_lstMarkers.GetPrev(pos));
    if ((pMarker->m_dwMarkerType & dwTypes) == 0) continue;
    if (pWrap == nullptr) pWrap = pMarker;
    if (bNext ? pMarker->m_nLine > nRow : pMarker->m_nLine < nRow) {
      pTarget = pMarker;
      break;
    }
  }
  if (pTarget == nullptr) pTarget = pWrap;
  return pTarget != nullptr && GoToMarker(pTarget);
}

BOOL CTsrEditCtrl::GoToMarker(const CTsrEditMarker* pMarker) {
  if (pMarker == nullptr || pMarker->m_nLine < 0) return FALSE;
  const int nOffset = RowToOffset(pMarker->m_nLine, FALSE);
  if (nOffset < 0) return FALSE;
  ExpandBlocksOnLine(pMarker->m_nLine + 1);
  // As going to a line: the next key types on the marker's line, and
  // replaces no selection left elsewhere.
  RemoveSelection(TRUE, TRUE, TRUE);
  return SetCaret(nOffset, TRUE, TRUE);
}

// ---- following the rows ---------------------------------------------------------------
// An insertion of n line feeds shifts the rows from nFromRow down by n. A
// deletion of n line feeds shifts them up by n, and the rows nFromRow to
// nFromRow + n - 1 join the row above them, nFromRow - 1: nothing moved by a
// deletion lands above that row. A line-colour marker moves both of its ends,
// so that it grows with rows inserted inside it and shrinks with rows
// deleted inside it.

void CTsrEditCtrl::ShiftMarkers(int nFromRow, int nDelta) {
  if (nDelta == 0) return;
  const int nFloor = std::max(nFromRow - 1, 0);
  auto shift = [&](int nRow) {
    if (nRow < nFromRow) return nRow;
    return nDelta > 0 ? nRow + nDelta : std::max(nRow + nDelta, nFloor);
  };
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    auto* pMarker = static_cast<CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
    auto* pColor = (pMarker->m_dwMarkerType & TSR_MARKER_LINE_COLOR) != 0
                       ? DYNAMIC_DOWNCAST(CTsrLineColorMarker, pMarker)
                       : nullptr;
    const int nEnd = pColor != nullptr ? pMarker->m_nLine + pColor->m_nLineCount : pMarker->m_nLine;
    if (nEnd < nFromRow || !CanMoveMarker(pMarker)) continue;
    const int nNewLine = shift(pMarker->m_nLine);
    if (pColor != nullptr) pColor->m_nLineCount = std::max(shift(nEnd) - nNewLine, 0);
    pMarker->m_nLine = nNewLine;
  }
}

void CTsrEditCtrl::RemoveMarkersInLines(int nFirstRow, int nLastRow) {
  if (nLastRow < nFirstRow) return;
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    const POSITION posThis = pos;
    auto* pMarker = static_cast<CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
    switch (pMarker->IsInLines(nFirstRow, nLastRow)) {
      case 1:
        if (CanRemoveMarker(pMarker)) DeleteMarker(posThis);
        break;
      case 2:
        if (CanMoveMarker(pMarker)) pMarker->OnDeleteLines(nFirstRow, nLastRow);
        break;
      default: break;
    }
  }
}

// ---- markers through many replacements at once -----------------------------------------
// Replace All changes the text in one deletion and one insertion, whose own
// bookkeeping would take the markers of every row inside the span with it.
// Its records keep the markers where they are (TSR_UNDO_FLAG_MARKERS_KEPT),
// and its marker record moves them by the rules above, one occurrence at a
// time, as the replacements one by one would have: a row the text keeps
// keeps its markers. Undone, the markers the change found go back where
// they were, also those of rows it removed, which the record kept; markers
// set since follow the rows back.

TSR_EDIT_UNDO_MARKER_DATA::~TSR_EDIT_UNDO_MARKER_DATA() {
  for (CTsrEditMarker* pMarker : m_arrRemoved) delete pMarker;
}

void CTsrEditCtrl::MoveMarkersThrough(TSR_EDIT_UNDO_MARKER_DATA& data, BOOL bUndo) {
  const int nFind = data.m_nFindLineFeeds;
  const int nReplace = data.m_nReplaceLineFeeds;
  // One occurrence replaced (or its replacement undone): nDeleted line feeds
  // go and nInserted come at its start, nRow in the text of that moment.
  auto step = [this](const TSR_EDIT_UNDO_MARKER_DATA::Occurrence& o, int nRow, int nDeleted, int nInserted) {
    if (nDeleted > 0) {
      RemoveMarkersInLines(o.bRowStart ? nRow : nRow + 1, o.bRowEnd ? nRow + nDeleted : nRow + nDeleted - 1);
      ShiftMarkers(nRow + 1, -nDeleted);
    }
    if (nInserted > 0) ShiftMarkers(o.bRowStart ? nRow : nRow + 1, nInserted);
  };
  const int nCount = static_cast<int>(data.m_arrOccurrences.size());

  if (!bUndo) {
    data.m_arrBefore.clear();
    for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
      auto* pMarker = static_cast<CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
      const auto* pColor = DYNAMIC_DOWNCAST(CTsrLineColorMarker, pMarker);
      data.m_arrBefore.push_back({pMarker, pMarker->m_nLine, pColor != nullptr ? pColor->m_nLineCount : 0});
    }
    m_pMarkerKeeper = &data.m_arrRemoved;
    for (int k = 0; k < nCount; ++k) {
      const auto& o = data.m_arrOccurrences[static_cast<size_t>(k)];
      step(o, o.nRow + k * (nReplace - nFind), nFind, nReplace);
    }
    m_pMarkerKeeper = nullptr;
    return;
  }

  // The markers the change found leave the list while those set since
  // follow the rows back, the last replacement undone first.
  for (const auto& place : data.m_arrBefore) {
    if (POSITION pos = m_lstMarkers.Find(place.pMarker)) m_lstMarkers.RemoveAt(pos);
  }
  for (int k = nCount - 1; k >= 0; --k) {
    const auto& o = data.m_arrOccurrences[static_cast<size_t>(k)];
    step(o, o.nRow + k * (nReplace - nFind), nReplace, nFind);
  }
  // Back in the order they stood in: a marker goes in front of its equals.
  for (auto it = data.m_arrBefore.rbegin(); it != data.m_arrBefore.rend(); ++it) {
    it->pMarker->m_nLine = it->nLine;
    if (auto* pColor = DYNAMIC_DOWNCAST(CTsrLineColorMarker, it->pMarker)) pColor->m_nLineCount = it->nLineCount;
    AddMarker(it->pMarker, FALSE);
  }
  data.m_arrBefore.clear();
  data.m_arrRemoved.clear();
}

void CTsrEditCtrl::ForgetMarker(const CTsrEditMarker* pMarker) {
  for (POSITION pos = m_lstUndo.GetHeadPosition(); pos != nullptr;) {
    auto* pData = dynamic_cast<TSR_EDIT_UNDO_MARKER_DATA*>(m_lstUndo.GetNext(pos)->m_pData);
    if (pData == nullptr) continue;
    std::erase_if(pData->m_arrBefore, [pMarker](const auto& place) { return place.pMarker == pMarker; });
  }
}

// ---- painting -------------------------------------------------------------------------

void CTsrEditCtrl::RedrawMarkerLine(int nLine, BOOL bWholeRow) {
  if (m_hWnd == nullptr) return;
  CRect rect;
  GetClientRect(&rect);
  rect.right = bWholeRow ? m_rectText.right : rect.left + m_nMarkerMarginWidth;
  if (nLine != -1) {
    rect.top = (RowToVisibleRow(nLine) - m_nFirstVisibleRow) * m_nLineHeight;
    rect.bottom = rect.top + m_nLineHeight;
  }
  RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CTsrEditCtrl::OnDrawMarker(CDC* pDC, CRect rect, const CTsrEditMarker* pMarker) {
  if (pDC == nullptr || pMarker == nullptr) return;
  const int nInset = m_nLineSpacing / 2 + m_nLineSpacing % 2;
  rect.top += nInset;
  rect.bottom -= nInset;
  if ((pMarker->m_dwMarkerType & TSR_MARKER_BOOKMARK) == 0) return;

  if (m_bGradientMarkers && TsrGetGlobalData().m_nBitsPerPixel > 8) {
    rect.left += 1;
    rect.right -= 1;
    rect.bottom -= 1;
    // The corners are cut by keeping the rim's fill out of them; the DC's
    // own clipping comes back afterwards.
    const int nSaved = pDC->SaveDC();
    pDC->ExcludeClipRect(rect.left, rect.top, rect.left + 1, rect.top + 1);
    pDC->ExcludeClipRect(rect.right - 1, rect.top, rect.right, rect.top + 1);
    pDC->ExcludeClipRect(rect.left, rect.bottom - 1, rect.left + 1, rect.bottom);
    pDC->ExcludeClipRect(rect.right - 1, rect.bottom - 1, rect.right, rect.bottom);
    CTsrDrawManager dm(*pDC);
    dm.FillGradientAtAngle(rect, RGB(133, 168, 236), RGB(53, 85, 144), 45);
    pDC->RestoreDC(nSaved);
    rect.DeflateRect(1, 1);
    dm.FillGradientAtAngle(rect, RGB(255, 255, 255), RGB(157, 187, 243), 45);
    return;
  }

  CBrush brush(RGB(0, 255, 255));
  CBrush* pOldBrush = pDC->SelectObject(&brush);
  pDC->RoundRect(&rect, CPoint(5, 5));
  pDC->SelectObject(pOldBrush);
}

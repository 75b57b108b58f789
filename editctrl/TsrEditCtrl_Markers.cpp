// Markers and bookmarks.
#include "editctrl/TsrEditCtrl.h"

void CTsrEditCtrl::ShiftMarkers(int nFromRow, int nDelta) {
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    auto* pMarker = static_cast<CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
    if (pMarker->m_nLine >= nFromRow && CanMoveMarker(pMarker)) pMarker->m_nLine += nDelta;
  }
}

void CTsrEditCtrl::RemoveMarkersInLines(int nFirstRow, int nLastRow) {
  if (nLastRow < nFirstRow) return;
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    const POSITION posThis = pos;
    auto* pMarker = static_cast<CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
    if (pMarker->IsInLines(nFirstRow, nLastRow) == 1 && CanRemoveMarker(pMarker)) {
      m_lstMarkers.RemoveAt(posThis);
      delete pMarker;
    }
  }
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

BOOL CTsrEditCtrl::GoToMarker(const CTsrEditMarker* pMarker) {
  if (pMarker == nullptr) return FALSE;
  return GoToLine(pMarker->m_nLine + 1, TRUE, TRUE);
}

BOOL CTsrEditCtrl::HasMarkers(DWORD dwTypes) const {
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    auto* pMarker = static_cast<CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
    if ((pMarker->m_dwMarkerType & dwTypes) != 0) return TRUE;
  }
  return FALSE;
}

void CTsrEditCtrl::DeleteAllMarkersNow() {
  while (!m_lstMarkers.IsEmpty()) delete m_lstMarkers.RemoveHead();
}

void CTsrEditCtrl::OnDrawMarker(CDC*, CRect, const CTsrEditMarker*) {}

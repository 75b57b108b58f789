/*
 * Archives markers, copies them and tests them against row ranges; a line-colour marker also trims
 * its own span when rows are deleted. Serialize writes line, type and priority, then hands the
 * data to SerializeData, which subclasses can override.
 */
#include "editctrl/TsrEditMarker.h"

IMPLEMENT_DYNAMIC(CTsrEditMarker, CObject)
IMPLEMENT_DYNAMIC(CTsrLineColorMarker, CTsrEditMarker)

void CTsrEditMarker::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_nLine << m_dwMarkerType << static_cast<DWORD>(m_unPriority);
    SerializeData(ar);
  } else {
    DWORD dwPriority = 0;
    // Priority is read through a DWORD because it is written as one.
    ar >> m_nLine >> m_dwMarkerType >> dwPriority;
    m_unPriority = dwPriority;
    SerializeData(ar);
  }
}

CTsrEditMarker& CTsrEditMarker::operator=(const CTsrEditMarker& src) {
  CopyFrom(src);
  return *this;
}

void CTsrEditMarker::CopyFrom(const CTsrEditMarker& src) {
  m_nLine = src.m_nLine;
  m_dwMarkerType = src.m_dwMarkerType;
  m_unPriority = src.m_unPriority;
  CopyData(static_cast<DWORD>(src.m_dwData));
}

int CTsrEditMarker::IsInLines(int nFirstRow, int nLastRow) const {
  return (m_nLine >= nFirstRow && m_nLine <= nLastRow) ? 1 : 0;
}

BOOL CTsrEditMarker::IsInOffsets(int, int) const { return FALSE; }
void CTsrEditMarker::OnDeleteLines(int, int) {}
void CTsrEditMarker::LinesHook(int, int) {}
BOOL CTsrEditMarker::HasData(DWORD dwData) const { return static_cast<DWORD>(m_dwData) == dwData; }
void CTsrEditMarker::CopyData(DWORD) {}
void CTsrEditMarker::DataHook() {}

void CTsrEditMarker::SerializeData(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_dwData);
  } else {
    DWORD dw = 0;
    ar >> dw;
    m_dwData = dw;
  }
}

int CTsrLineColorMarker::IsInLines(int nFirstRow, int nLastRow) const {
  const int nLast = m_nLine + m_nLineCount;
  if (nLast < nFirstRow || m_nLine > nLastRow) return 0;
  if (m_nLine >= nFirstRow && nLast <= nLastRow) return 1;
  return 2;
}

void CTsrLineColorMarker::OnDeleteLines(int nFirstRow, int nLastRow) {
  const int nEnd = m_nLine + m_nLineCount;
  if (nEnd < nFirstRow || m_nLine > nLastRow) return;
  // A span lying wholly inside the deleted rows is left unchanged here.
  if (m_nLine >= nFirstRow && nEnd <= nLastRow) return;
  if (m_nLine < nFirstRow && nEnd <= nLastRow) {
    m_nLineCount -= nEnd - nFirstRow + 1;
  } else if (m_nLine >= nFirstRow) {
    // The head goes: the first row that stays is the one after the cut, which
    // the shift that follows the deletion then moves up to where it lands.
    m_nLineCount -= nLastRow - m_nLine + 1;
    m_nLine = nLastRow + 1;
  }
}

void CTsrLineColorMarker::CopyFrom(const CTsrLineColorMarker& src) {
  CTsrEditMarker::CopyFrom(src);
  m_clrText = src.m_clrText;
  m_clrBack = src.m_clrBack;
  m_nLineCount = src.m_nLineCount;
  m_bWholeRow = src.m_bWholeRow;
}

// Hyperlinks and tooltips.
#include "editctrl/TsrEditCtrl.h"

BOOL CTsrEditCtrl::FindHyperlinks(int, int, CString&, int&) { return FALSE; }
void CTsrEditCtrl::OpenHyperlink(int, const CString&) {}

int CTsrEditCtrl::FindHyperlinkIndex(int nOffset) const {
  for (INT_PTR i = 0; i < m_arrVisibleHyperlinks.GetSize(); ++i) {
    const TSR_EDIT_HYPERLINK_DEF& link = m_arrVisibleHyperlinks[i];
    if (link.m_nOffset <= nOffset && nOffset <= link.m_nOffset + link.m_strLink.GetLength()) return static_cast<int>(i);
  }
  return -1;
}

void CTsrEditCtrl::PopToolTip() {
  if (m_pToolTip != nullptr && m_pToolTip->GetSafeHwnd() != nullptr) m_pToolTip->Pop();
  m_bTipDismissed = TRUE;
}

BOOL CTsrEditCtrl::OnToolTipGetDispInfo(UINT, NMHDR*, LRESULT*) { return FALSE; }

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

// The platform has no tooltip control yet: the control runs without one, as
// it does when the tooltip manager makes none.
void CTsrEditCtrl::CreateToolTip() {}
void CTsrEditCtrl::DestroyToolTip() { m_pToolTip = nullptr; }
void CTsrEditCtrl::RelayToolTipEvent(MSG*) {}
void CTsrEditCtrl::SetToolTipRect(int, int) {}

void CTsrEditCtrl::PopToolTip() { m_bTipDismissed = TRUE; }

BOOL CTsrEditCtrl::OnToolTipGetDispInfo(UINT, NMHDR*, LRESULT*) { return FALSE; }

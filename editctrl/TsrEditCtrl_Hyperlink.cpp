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

BOOL CTsrEditCtrl::GetHyperlinkToolTip(CString& strTip) {
  if (!m_bHyperlinksOn || m_nHotHyperlink < 0 || m_nHotHyperlink >= m_arrVisibleHyperlinks.GetSize()) {
    strTip.Empty();
    return FALSE;
  }
  const TSR_EDIT_HYPERLINK_DEF& link = m_arrVisibleHyperlinks[m_nHotHyperlink];
  strTip.Format(L"%s\nCTRL + click to follow link", link.m_strLink.GetString());
  return OnGetHyperlinkTooltip(link.m_nOffset, strTip);
}

// The platform has no tooltip control yet: the control runs without one, as
// it does when the tooltip manager makes none.
void CTsrEditCtrl::CreateToolTip() {}
void CTsrEditCtrl::DestroyToolTip() { m_pToolTip = nullptr; }
void CTsrEditCtrl::RelayToolTipEvent(MSG*) {}
void CTsrEditCtrl::SetToolTipRect(int, int) {}

void CTsrEditCtrl::PopToolTip() { m_bTipDismissed = TRUE; }

BOOL CTsrEditCtrl::OnToolTipGetDispInfo(UINT, NMHDR*, LRESULT*) { return FALSE; }

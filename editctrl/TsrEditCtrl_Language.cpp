// Language definitions.
#include "editctrl/TsrEditCtrl.h"

BOOL CTsrEditCtrl::LoadXMLSettings(const CString&) { return FALSE; }
BOOL CTsrEditCtrl::LoadXMLSettingsFromBuffer(const CString&) { return TRUE; }

void CTsrEditCtrl::RemoveXMLSettings() {
  m_mapWordColors.RemoveAll();
  m_lstColorBlocks.RemoveAll();
}

BOOL CTsrEditCtrl::LoadOutlineSettings(CString&) { return TRUE; }
BOOL CTsrEditCtrl::LoadHyperlinkSettings(CString&) { return TRUE; }

// HTML and RTF export.
#include "editctrl/TsrEditCtrl.h"

void CTsrEditCtrl::EscapeHtmlText(CString&) {}
void CTsrEditCtrl::EscapeRtfText(CString&) {}

// Colour model: word colours, colour blocks and escape sequences.
#include "editctrl/TsrEditCtrl.h"

void TSR_EDIT_COLOR_BLOCK::SetColor(COLORREF clr) {
  m_clrText = clr;
  m_clrTextLight = CTsrEditCtrl::LightenColor(clr);
}

COLORREF CTsrEditCtrl::LightenColor(COLORREF clr) { return clr; }

BOOL CTsrEditCtrl::LookupWordColor(const CString&, COLORREF&, COLORREF&, int) { return FALSE; }

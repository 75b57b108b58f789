// Find and replace.
#include "editctrl/TsrEditCtrl.h"

BOOL CTsrEditCtrl::SearchText(int&, int&, LPCTSTR, BOOL, BOOL, BOOL) { return FALSE; }
BOOL CTsrEditCtrl::FindText(LPCTSTR, BOOL, BOOL, BOOL) { return FALSE; }
BOOL CTsrEditCtrl::ReplaceText(LPCTSTR, LPCTSTR, BOOL, BOOL, BOOL) { return FALSE; }
int CTsrEditCtrl::ReplaceAll(LPCTSTR, LPCTSTR, BOOL, BOOL, BOOL) { return 0; }

// Completion and symbol lists.
#include "editctrl/TsrEditCtrl.h"

BOOL CTsrEditCtrl::FillIntelliSenseList(CObList&, LPCTSTR) { return FALSE; }
BOOL CTsrEditCtrl::CollectIntelliSenseItems(int&, CObList&) { return FALSE; }
BOOL CTsrEditCtrl::InvokeIntelliSense() { return Fail(TSR_OP_INTELLISENSE); }
BOOL CTsrEditCtrl::ShowIntelliSenseWnd(CObList&, CPoint) { return FALSE; }
BOOL CTsrEditCtrl::LookupSymbol(const CString&, int, int, wchar_t, TSR_EDIT_SYM_DEF&, int&, BOOL) { return FALSE; }
BOOL CTsrEditCtrl::FillSymbolList(int, CObList&) { return FALSE; }
BOOL CTsrEditCtrl::InvokeSymbolList() { return Fail(TSR_OP_INTELLISENSE); }
BOOL CTsrEditCtrl::ShowSymbolWnd(CObList&, CPoint) { return FALSE; }
int CTsrEditCtrl::GetSymbolLengthAt(const CString&, int, BOOL) { return 0; }

// Symbols are never switched on in this system; without an image list a
// symbol has no width of its own.
int CTsrEditCtrl::GetSymbolImageWidth(const TSR_EDIT_SYM_DEF&) { return 0; }

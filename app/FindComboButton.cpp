/*
 * Keeps g_bFindComboFocused in step with the focus of the find box's edit field, so other code can
 * tell when typing goes into it.
 */
#include "app/FindComboButton.h"

#include "app/Resource.h"
#include "platform/kit/PopupMenu.h"

IMPLEMENT_DYNCREATE(CFindComboButton, CTsrToolbarComboBoxButton)

BOOL g_bFindComboFocused = FALSE;

CFindComboButton::CFindComboButton()
    : CTsrToolbarComboBoxButton(ID_FIND_TEXT, TsrGetCommandImage(ID_EDIT_FIND, FALSE), CBS_DROPDOWN, 0) {}

BOOL CFindComboButton::NotifyCommand(int iNotifyCode) {
  // The base class sees every notification first; the two focus codes then report TRUE whatever it
  // returned, and all other codes pass its result on.
  const BOOL bRes = CTsrToolbarComboBoxButton::NotifyCommand(iNotifyCode);
  switch (iNotifyCode) {
    case CBN_SETFOCUS: g_bFindComboFocused = TRUE; return TRUE;
    case CBN_KILLFOCUS: g_bFindComboFocused = FALSE; return TRUE;
    default: return bRes;
  }
}

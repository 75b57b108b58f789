// CCmdUI: asks the command handlers whether a command is enabled, checked or
// what its text is, and shows the answer on whatever presents the command (a
// menu item, a control, a bar's button). The update handlers sit in the same
// maps as the commands and are found along the same route.
#pragma once

#include "platform/ui/Ui.h"

class CMenu;

class CCmdUI {
public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  UINT m_nID = 0;
  UINT m_nIndex = 0;         // position in the menu
  CMenu* m_pMenu = nullptr;  // the menu holding the item, or null
  CMenu* m_pSubMenu = nullptr;
  CWnd* m_pOther = nullptr;  // the window showing the command, or null
  UINT m_nIndexMax = 0;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;

  virtual void Enable(BOOL bOn = TRUE);
  // 0 clear, 1 checked, 2 indeterminate.
  virtual void SetCheck(int nCheck = 1);
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR lpszText);
  // Lets the update request go on to the next target on the route.
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks pTarget's route for the command's state. Without an update handler
  // the command is disabled when bDisableIfNoHndler is set and no command
  // handler exists either. TRUE when an update handler answered.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

namespace tsr {

// What the update handlers said of one command.
struct CommandUIState {
  BOOL enabled = TRUE;
  int check = 0;
  bool radio = false;
  bool textSet = false;
  CString text;
  bool updateHandled = false;  // an update handler answered
};

// The state of a command along pTarget's route, shown on nothing: what bars
// and menus ask before they draw a command, and what decides whether a menu
// or key command may run.
CommandUIState QueryCommandUI(CCmdTarget* pTarget, UINT nID, BOOL bDisableIfNoHandler);

}  // namespace tsr

// ---- update entries of a message map ----------------------------------------------------
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                          \
  {                                                                                                  \
    WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id), nullptr,         \
        TSR_MSG_THUNK(CCmdUI* ui_ = static_cast<CCmdUI*>(c.pExtra); ui_->m_bContinueRouting = FALSE; \
                      t->memberFxn(ui_); return !ui_->m_bContinueRouting;)                           \
  }                                                                                                  \
  ,
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                            \
  {                                                                                                  \
    WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr,     \
        TSR_MSG_THUNK(CCmdUI* ui_ = static_cast<CCmdUI*>(c.pExtra); ui_->m_bContinueRouting = FALSE; \
                      t->memberFxn(ui_); return !ui_->m_bContinueRouting;)                           \
  }                                                                                                  \
  ,

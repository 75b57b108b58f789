// A find box for a toolbar: an editable drop-down list of the texts looked
// for, which the edit controls take as their find history.
#pragma once

#include "platform/kit/ToolBar.h"

// TRUE while a find box's edit field has the keyboard focus.
extern BOOL g_bFindComboFocused;

class CFindComboButton : public CTsrToolbarComboBoxButton {
  DECLARE_DYNCREATE(CFindComboButton)
public:
  CFindComboButton();

  BOOL NotifyCommand(int iNotifyCode) override;
};

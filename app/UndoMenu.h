// The undo button's drop-down: a pop-up holding the undo bar.
#pragma once

#include "app/UndoBar.h"

class CUndoMenu : public CTsrPopupMenu {
  DECLARE_DYNCREATE(CUndoMenu)
public:
  CUndoMenu() = default;
  ~CUndoMenu() override;

  CTsrPopupMenuBar* GetMenuBar() override { return &m_wndUndoBar; }

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  DECLARE_MESSAGE_MAP()

  CUndoBar m_wndUndoBar;
};

// A toolbar button for undo or redo whose drop-down lists the active
// editor view's steps, newest first, so that several are undone (or redone)
// at once.
#pragma once

#include "platform/kit/PopupMenu.h"

class CTessarineView;

class CUndoButton : public CTsrToolbarMenuButton {
  DECLARE_DYNCREATE(CUndoButton)
public:
  CUndoButton() = default;
  // uiCmdID is ID_EDIT_UNDO or ID_EDIT_REDO.
  CUndoButton(UINT uiCmdID, int iImage, LPCTSTR lpszText = nullptr);
  ~CUndoButton() override;

  void OnChangeParentWnd(CWnd* pWndParent) override;
  CTsrPopupMenu* CreatePopupMenu() override;
  // An empty history still opens, showing an empty list.
  BOOL IsEmptyMenuAllowed() const override { return TRUE; }
  BOOL IsExclusive() const override { return TRUE; }

  // How many steps the last click in the drop-down chose.
  int GetSelectedCount() const { return m_nSelNum; }
  void ResetSelectedCount() { m_nSelNum = 0; }
  void SetSelectedCount(int nCount) { m_nSelNum = nCount; }
  // The step names shown when the drop-down last opened.
  const CStringList& GetActionNames() const { return m_lstActions; }

  // The editor view of the active document window of a frame, or null.
  static CTessarineView* ActiveEditorView(CWnd* pFrameWnd);

protected:
  CStringList m_lstActions{10};
  int m_nSelNum = 0;
};

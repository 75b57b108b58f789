/*
 * A toolbar button that opens a CUndoMenu pop-up. On each opening it copies the active editor
 * view's undo or redo step names into m_lstActions, which the bar's list reads when it is created.
 * m_nSelNum holds the count the bar sets on a click.
 */
#include "app/UndoButton.h"

#include "app/TessarineView.h"
#include "app/UndoMenu.h"
#include "platform/framework/WinApp.h"

IMPLEMENT_DYNCREATE(CUndoButton, CTsrToolbarMenuButton)

CUndoButton::CUndoButton(UINT uiCmdID, int iImage, LPCTSTR lpszText)
    : CTsrToolbarMenuButton(uiCmdID, nullptr, iImage, lpszText) {}

CUndoButton::~CUndoButton() = default;

void CUndoButton::OnChangeParentWnd(CWnd* pWndParent) {
  CTsrToolbarMenuButton::OnChangeParentWnd(pWndParent);
  // Set after the base call, so the drop-down arrow shows on every new parent.
  m_bDrawDownArrow = TRUE;
}

CTessarineView* CUndoButton::ActiveEditorView(CWnd* pFrameWnd) {
  auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pFrameWnd);
  CFrameWnd* pDocFrame = pFrame ? pFrame->GetActiveFrame() : nullptr;
  return pDocFrame ? DYNAMIC_DOWNCAST(CTessarineView, pDocFrame->GetActiveView()) : nullptr;
}

CTsrPopupMenu* CUndoButton::CreatePopupMenu() {
  if (CTsrToolBar::IsCustomizeMode() || IsDisabled()) return nullptr;
  auto* pPopup = new CUndoMenu;
  m_nSelNum = 0;
  if (CTessarineView* pView = ActiveEditorView(AfxGetMainWnd())) {
    if (m_nID == ID_EDIT_UNDO) pView->GetUndoActions(m_lstActions);
    else if (m_nID == ID_EDIT_REDO) pView->GetRedoActions(m_lstActions);
  } else {
    m_lstActions.RemoveAll();
  }
  return pPopup;
}

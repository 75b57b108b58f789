/*
 * Applies the state that update handlers choose to a menu item, found by its position, or to a
 * window, and can also record that state without showing it. DoUpdate sends CN_UPDATE_COMMAND_UI
 * along the target's route, and the handler calls Enable, SetCheck, SetRadio or SetText. Each of
 * these acts on m_pMenu when it is set and otherwise on m_pOther. QueryCommandUI runs the same
 * route with a recording subclass and returns what the handlers set.
 */
#include "platform/framework/CmdUI.h"

#include "platform/framework/Menu.h"

#ifndef BM_SETCHECK
#define BM_SETCHECK 0x00F1
#endif

void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu) {
    m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
  } else if (m_pOther) {
    // A control that loses its enabling must not keep the keyboard.
    if (!bOn && CWnd::GetFocus() == m_pOther) {
      if (CWnd* parent = m_pOther->GetParent()) parent->SetFocus();
    }
    m_pOther->EnableWindow(bOn);
  }
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu) {
    m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther) {
    m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
  }
}

void CCmdUI::SetRadio(BOOL bOn) {
  if (m_pMenu) {
    const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
    CString text;
    m_pMenu->GetMenuString(m_nIndex, text, MF_BYPOSITION);
    // The item is rebuilt through ModifyMenu with its current text, keeping only the grey and
    // disabled bits, so SetRadio(FALSE) also clears a check that SetCheck put there.
    const UINT keep = state & (MF_GRAYED | MF_DISABLED);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | keep | (bOn ? MF_CHECKED | MFT_RADIOCHECK : 0u), m_nID,
                        text);
  } else {
    SetCheck(bOn ? 1 : 0);
  }
}

void CCmdUI::SetText(LPCTSTR lpszText) {
  if (m_pMenu) {
    const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)), m_nID,
                        lpszText);
  } else if (m_pOther) {
    CString now;
    m_pOther->GetWindowText(now);
    // Setting the same text again would only make the control flicker.
    if (now != (lpszText ? lpszText : L"")) m_pOther->SetWindowText(lpszText);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (!pTarget) return FALSE;
  // Cleared before asking, so that only an Enable made during this update counts; a handler that
  // enabled or disabled the command keeps its choice.
  m_bEnableChanged = FALSE;
  const BOOL handled = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
  if (!handled && bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info;
    // The second query passes an AFX_CMDHANDLERINFO and disables the command only when the route
    // finds no command handler for the id either.
    if (!pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info)) Enable(FALSE);
  }
  return handled;
}

namespace tsr {
namespace {

// Keeps what the handlers set instead of showing it.
class CCmdUIRecord : public CCmdUI {
public:
  CommandUIState state;
  void Enable(BOOL bOn) override {
    state.enabled = bOn;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int nCheck) override { state.check = nCheck; }
  void SetRadio(BOOL bOn) override {
    state.radio = true;
    state.check = bOn ? 1 : 0;
  }
  void SetText(LPCTSTR lpszText) override {
    state.textSet = true;
    state.text = lpszText;
  }
};

}  // namespace

CommandUIState QueryCommandUI(CCmdTarget* pTarget, UINT nID, BOOL bDisableIfNoHandler) {
  // With no menu and no window set, only the overrides run, and the record starts enabled,
  // unchecked and without text.
  CCmdUIRecord ui;
  ui.m_nID = nID;
  ui.state.updateHandled = ui.DoUpdate(pTarget, bDisableIfNoHandler) != FALSE;
  return ui.state;
}

}  // namespace tsr

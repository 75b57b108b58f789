/*
 * Keeps named context menus loaded from resources and shows them on request. AddMenu refuses a
 * repeated id or name and keeps a menu only if it has a first sub-menu, which is the part that is
 * shown. The manager owns every loaded menu and destroys them all when it goes. To show a menu, it
 * copies the sub-menu, runs the owner's command-update handlers over the copy, tracks the copy so
 * that it returns the chosen command, and destroys the copy afterwards. ShowPopupMenu then sends
 * that command to the owner.
 */
#include "platform/framework/ContextMenuManager.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CTsrContextMenuManager, CObject)

namespace tsr {

HMENU DuplicateMenu(HMENU hMenu) {
  // An invalid handle gives null, and TrackPopupMenu then shows nothing.
  if (!::IsMenu(hMenu)) return nullptr;
  const int count = ::GetMenuItemCount(hMenu);
  // A menu is a pop-up when it has no items to tell; the copy keeps its kind
  // through AppendMenu of its sub-menus.
  HMENU copy = ::CreatePopupMenu();
  for (int i = 0; i < count; ++i) {
    const UINT state = ::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
    wchar_t text[512];
    ::GetMenuStringW(hMenu, static_cast<UINT>(i), text, 512, MF_BYPOSITION);
    // Only the grey, disabled, check, radio, separator and pop-up bits carry over to the copy.
    const UINT flags = state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MFT_RADIOCHECK | MF_SEPARATOR | MF_POPUP);
    // A sub-menu is copied recursively, and the copy's handle is passed as the item id. The copy
    // thus owns its own tree, which DestroyMenu on the copy takes down with it.
    if (flags & MF_POPUP) {
      ::AppendMenuW(copy, flags, reinterpret_cast<UINT_PTR>(DuplicateMenu(::GetSubMenu(hMenu, i))), text);
    } else {
      ::AppendMenuW(copy, flags, ::GetMenuItemID(hMenu, i), text);
    }
  }
  return copy;
}

void UpdateMenuItems(HMENU hMenu, CCmdTarget* pTarget, BOOL bDisableIfNoHandler) {
  CMenu* menu = CMenu::FromHandle(hMenu);
  if (!menu || !pTarget) return;
  CCmdUI state;
  state.m_pMenu = menu;
  // A negative item count is treated as no items.
  state.m_nIndexMax = static_cast<UINT>(std::max(menu->GetMenuItemCount(), 0));
  for (UINT i = 0; i < state.m_nIndexMax; ++i) {
    const UINT id = menu->GetMenuItemID(static_cast<int>(i));
    // Id 0 (a separator) is skipped. Id -1 marks a sub-menu, whose items are updated by recursion
    // against the same target.
    if (id == 0) continue;
    if (id == static_cast<UINT>(-1)) {
      UpdateMenuItems(::GetSubMenu(hMenu, static_cast<int>(i)), pTarget, bDisableIfNoHandler);
      continue;
    }
    // One CCmdUI is reused for every item, and only its index and id change between items.
    state.m_nIndex = i;
    state.m_nID = id;
    state.DoUpdate(pTarget, bDisableIfNoHandler);
  }
}

}  // namespace tsr

CTsrContextMenuManager::~CTsrContextMenuManager() {
  // Handles given out by GetMenuById and GetMenuByName stop being valid once the manager is gone.
  for (const Entry& e : m_menus) ::DestroyMenu(e.menu);
}

const CTsrContextMenuManager::Entry* CTsrContextMenuManager::Find(UINT id) const {
  for (const Entry& e : m_menus)
    if (e.id == id) return &e;
  return nullptr;
}

BOOL CTsrContextMenuManager::AddMenu(LPCTSTR lpszName, UINT uiMenuResId) {
  // A null name, an id already added or a name already taken is refused before anything loads.
  if (!lpszName || Find(uiMenuResId) || GetMenuByName(lpszName)) return FALSE;
  HMENU menu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCE(uiMenuResId));
  if (!menu) return FALSE;
  // A menu with no first sub-menu is destroyed at once rather than kept.
  if (!::GetSubMenu(menu, 0)) {
    ::DestroyMenu(menu);
    return FALSE;
  }
  m_menus.push_back(Entry{lpszName, uiMenuResId, menu});
  return TRUE;
}

BOOL CTsrContextMenuManager::AddMenu(UINT uiMenuNameResId, UINT uiMenuResId) {
  CString name;
  if (!name.LoadString(uiMenuNameResId)) return FALSE;
  return AddMenu(name, uiMenuResId);
}

HMENU CTsrContextMenuManager::GetMenuById(UINT nMenuResId) const {
  const Entry* e = Find(nMenuResId);
  return e ? ::GetSubMenu(e->menu, 0) : nullptr;
}

HMENU CTsrContextMenuManager::GetMenuByName(LPCTSTR lpszName, UINT* puiOrigResID) const {
  for (const Entry& e : m_menus) {
    // Names are compared with CString equality, which is case-sensitive.
    if (e.name != lpszName) continue;
    if (puiOrigResID) *puiOrigResID = e.id;
    return ::GetSubMenu(e.menu, 0);
  }
  return nullptr;
}

void CTsrContextMenuManager::GetMenuNames(CStringList& listOfNames) const {
  // Names are appended to whatever the list already holds, in the order the menus were added.
  for (const Entry& e : m_menus) listOfNames.AddTail(e.name);
}

BOOL CTsrContextMenuManager::ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner, BOOL, BOOL bRightAlign) {
  HMENU popup = GetMenuById(uiMenuResId);
  if (!popup || !pWndOwner || !::IsWindow(pWndOwner->GetSafeHwnd())) return FALSE;
  const UINT chosen = TrackPopupMenu(popup, x, y, pWndOwner, bRightAlign);
  // The command is sent, not posted, so its handler has run by the time this returns. The owner is
  // checked again because the menu loop may have destroyed it. TRUE only means the menu was shown.
  if (chosen && ::IsWindow(pWndOwner->GetSafeHwnd())) pWndOwner->SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0));
  return TRUE;
}

UINT CTsrContextMenuManager::TrackPopupMenu(HMENU hmenuPopup, int x, int y, CWnd* pWndOwner, BOOL bRightAlign) {
  if (!pWndOwner || !::IsWindow(pWndOwner->GetSafeHwnd())) return 0;
  // A copy shows, so that the states set for this showing stay with it.
  HMENU copy = tsr::DuplicateMenu(hmenuPopup);
  if (!copy) return 0;
  tsr::UpdateMenuItems(copy, pWndOwner, TRUE);
  // TPM_RETURNCMD makes the call return the chosen id, or 0 when nothing was chosen. TPM_NONOTIFY
  // keeps the menu from sending its own notifications to the owner.
  const UINT chosen = static_cast<UINT>(
      ::TrackPopupMenu(copy, TPM_RETURNCMD | TPM_NONOTIFY | (bRightAlign ? TPM_RIGHTALIGN : TPM_LEFTALIGN), x, y, 0,
                       pWndOwner->GetSafeHwnd(), nullptr));
  ::DestroyMenu(copy);
  return chosen;
}

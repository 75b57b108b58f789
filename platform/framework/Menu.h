// Menus: items with ids, texts and states, nested pop-ups, menus loaded from
// the program's menu resources (our text format, below), and pop-up menus
// tracked at a point for an owner window, which hears the chosen command.
//
// A menu resource lists one entry a line; indentation nests a pop-up's items
// under it:
//   popup "&File"
//       item "&Save" 57603
//       item "Read-only" 32800 checked grayed
//       separator
// Item states: grayed, disabled, checked, radio.
#pragma once

#include "platform/framework/CmdUI.h"
#include "platform/ui/Ui.h"

#ifndef RT_MENU
#define RT_MENU MAKEINTRESOURCE(4)
#endif

#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_STRING 0x00000000L
#define MF_SEPARATOR 0x00000800L
#define MF_POPUP 0x00000010L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_DEFAULT 0x00001000L
#define MFT_RADIOCHECK 0x00000200L
#define MFS_GRAYED 0x00000003L

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

class CMenu : public CObject {
  DECLARE_DYNCREATE(CMenu)
public:
  CMenu() = default;
  // Destroys the menu it holds.
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }
  // An object for a menu handle, kept until the menu is destroyed; it does
  // not own the menu. Null for a handle that is no menu.
  static CMenu* FromHandle(HMENU hMenu);
  BOOL Attach(HMENU hMenu);
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL LoadMenu(UINT nIDResource);
  BOOL LoadMenu(LPCTSTR lpszResourceName);
  BOOL DestroyMenu();

  // nFlags MF_BYCOMMAND (which searches sub-menus too) or MF_BYPOSITION.
  CMenu* GetSubMenu(int nPos) const;
  int GetMenuItemCount() const;
  // 0 for a separator, (UINT)-1 for a sub-menu or no such item.
  UINT GetMenuItemID(int nPos) const;
  // The item's MF_ state bits, (UINT)-1 for no such item.
  UINT GetMenuState(UINT nID, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;

  // For MF_POPUP nIDNewItem is the sub-menu's handle, which the menu takes over.
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  // Removes the item and destroys its sub-menu.
  BOOL DeleteMenu(UINT nPosition, UINT nFlags);
  // Removes the item; its sub-menu lives on.
  BOOL RemoveMenu(UINT nPosition, UINT nFlags);
  // The previous state (MF_GRAYED/MF_DISABLED bits), (UINT)-1 for no such item.
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
  // The previous check state, (UINT)-1 for no such item.
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
  BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);

  // Shows the menu at a screen point until a command is picked or the menu
  // is dismissed. The owner first gets WM_INITMENUPOPUP for each pop-up (so
  // that update handlers set the items' states), then the command as a
  // posted WM_COMMAND, or, with TPM_RETURNCMD, as the answer. A disabled item
  // cannot be picked.
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
};

namespace tsr {
// A menu from its resource text; null with the reason in error when the text
// is not a menu.
HMENU ParseMenuText(const std::string& utf8, CString* error);
}  // namespace tsr

// ---- the menu API on handles ---------------------------------------------------------
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
HMENU LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName);
inline HMENU LoadMenu(HINSTANCE hInstance, LPCWSTR lpMenuName) { return LoadMenuW(hInstance, lpMenuName); }
HMENU GetSubMenu(HMENU hMenu, int nPos);
int GetMenuItemCount(HMENU hMenu);
UINT GetMenuItemID(HMENU hMenu, int nPos);
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags);
BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
BOOL ModifyMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
BOOL CheckMenuRadioItem(HMENU hMenu, UINT first, UINT last, UINT check, UINT flags);
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);

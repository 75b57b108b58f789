// The kit's context-menu manager: menus registered under a name, shown as
// pop-ups for an owner window with their items set by the owner's update
// handlers (a command nobody handles shows disabled), the chosen command
// going to the owner.
#pragma once

#include <map>
#include <vector>

#include "platform/framework/Menu.h"

class CTsrContextMenuManager : public CObject {
  DECLARE_DYNAMIC(CTsrContextMenuManager)
public:
  CTsrContextMenuManager() = default;
  ~CTsrContextMenuManager() override;
  CTsrContextMenuManager(const CTsrContextMenuManager&) = delete;
  CTsrContextMenuManager& operator=(const CTsrContextMenuManager&) = delete;

  // Loads menu resource uiMenuResId, whose first pop-up is the context menu.
  // FALSE when there is no such menu or the name is taken.
  BOOL AddMenu(LPCTSTR lpszName, UINT uiMenuResId);
  BOOL AddMenu(UINT uiMenuNameResId, UINT uiMenuResId);
  // The registered pop-up, or null.
  HMENU GetMenuById(UINT nMenuResId) const;
  HMENU GetMenuByName(LPCTSTR lpszName, UINT* puiOrigResID = nullptr) const;
  void GetMenuNames(CStringList& listOfNames) const;

  // Shows a registered menu at a screen point; FALSE when it is not
  // registered. The chosen command is sent to the owner.
  BOOL ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner, BOOL bOwnMessage = FALSE,
                     BOOL bRightAlign = FALSE);
  // Shows any pop-up menu the same way and answers the chosen command (0:
  // none) instead of sending it.
  UINT TrackPopupMenu(HMENU hmenuPopup, int x, int y, CWnd* pWndOwner, BOOL bRightAlign = FALSE);

private:
  struct Entry {
    CString name;
    UINT id = 0;
    HMENU menu = nullptr;  // the resource's whole menu
  };
  const Entry* Find(UINT id) const;
  std::vector<Entry> m_menus;
};

namespace tsr {
// A copy of a menu with all its sub-menus; null for no menu.
HMENU DuplicateMenu(HMENU hMenu);
// Sets every item of a pop-up (and its sub-menus) from pTarget's update
// handlers; with bDisableIfNoHandler a command nobody handles is disabled.
void UpdateMenuItems(HMENU hMenu, CCmdTarget* pTarget, BOOL bDisableIfNoHandler);
}  // namespace tsr

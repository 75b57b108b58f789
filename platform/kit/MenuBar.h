// The kit's menu bar as far as the program reaches it: its global switches.
// The program shows no menu bar, so they are only kept.
#pragma once

#include "platform/ui/Ui.h"

class CTsrMenuBar {
public:
  // Menus that show their recently used items first.
  static void SetRecentlyUsedMenus(BOOL bOn = TRUE) { s_bRecentlyUsedMenus = bOn; }
  static BOOL IsRecentlyUsedMenus() { return s_bRecentlyUsedMenus; }
  // The font menus and pop-ups draw their labels in (the kit's regular font).
  static CFont* GetMenuFont(BOOL bHorz = TRUE);

private:
  static inline BOOL s_bRecentlyUsedMenus = TRUE;
};

// The kit's menu bar as far as the program reaches it: its global switches.
// The program shows no menu bar, so they are only kept.
#pragma once

#include "platform/base/Win32.h"

class CTsrMenuBar {
public:
  // Menus that show their recently used items first.
  static void SetRecentlyUsedMenus(BOOL bOn = TRUE) { s_bRecentlyUsedMenus = bOn; }
  static BOOL IsRecentlyUsedMenus() { return s_bRecentlyUsedMenus; }

private:
  static inline BOOL s_bRecentlyUsedMenus = TRUE;
};

// The kit's application-state base: the registry base where the kit keeps its
// state, the managers it sets up for the application (context menus, keys,
// tooltips), the main window's placement, and the pop-up menus it shows.
// An application derives from it beside CWinApp.
#pragma once

#include <memory>

#include "platform/framework/ContextMenuManager.h"
#include "platform/framework/FrameWnd.h"

class CTsrWorkspace {
public:
  CTsrWorkspace();
  virtual ~CTsrWorkspace();
  CTsrWorkspace(const CTsrWorkspace&) = delete;
  CTsrWorkspace& operator=(const CTsrWorkspace&) = delete;

  // The section under the application's settings where the kit's state
  // lives ("Settings" when none is given).
  BOOL SetRegistryBase(LPCTSTR lpszSectionName = nullptr);
  LPCTSTR GetRegistryBase() const { return m_strRegistryBase; }
  // The base with a sub-section: "Settings\WindowPlacement".
  CString GetRegSectionPath(LPCTSTR szSectionAdd = L"") const;

  BOOL InitContextMenuManager();
  BOOL InitKeyboardManager();
  BOOL InitTooltipManager();
  CTsrContextMenuManager* GetContextMenuManager() const { return m_pContextMenuManager.get(); }

  // Taskbar thumbnails per document window have no counterpart on this
  // desktop: the switch is kept and nothing else happens.
  BOOL EnableTaskbarInteraction(BOOL bEnable = TRUE);
  BOOL IsTaskbarInteractionEnabled() const { return m_bTaskbarInteraction; }

  // Called before the kit's state is loaded: the place to register menus.
  virtual void PreLoadState() {}
  // Shows a menu registered with the context-menu manager; FALSE for any other.
  virtual BOOL ShowPopupMenu(UINT uiMenuResId, const CPoint& point, CWnd* pWnd);
  // Runs the command the mouse settings give a double click in that view;
  // none is configured, so nothing happens (FALSE).
  virtual BOOL OnViewDoubleClick(CWnd* pWnd, int iViewId);

  // ---- the main window's placement, kept under the registry base ----------------------------------
  BOOL StoreWindowPlacement(const CRect& rectNormalPosition, int nFlags, int nShowCmd);
  // FALSE when nothing usable is stored.
  BOOL LoadWindowPlacement(CRect& rectNormalPosition, int& nFlags, int& nShowCmd);
  // Puts a stored placement into a main frame's creation (its rectangle) and
  // into the application's first show command.
  void RestoreWindowPlacement(CREATESTRUCT& cs);
  // Stores the frame's placement (the main frame's, when null); called as
  // the main window closes.
  BOOL SaveState(CFrameWnd* pFrame = nullptr);

private:
  CString m_strRegistryBase;
  std::unique_ptr<CTsrContextMenuManager> m_pContextMenuManager;
  BOOL m_bKeyboardManager = FALSE;
  BOOL m_bTaskbarInteraction = FALSE;
};

// The application's workspace, or null when the application has none.
CTsrWorkspace* TsrGetWorkspace();

// The kit's pop-up menus and the toolbar buttons that open them.
//
// A pop-up menu is made with new and deletes itself once it is closed. A
// plain menu of commands shows as the desktop's pop-up menu and sends the
// chosen command to its parent window, whose update handlers set its items'
// states first. A pop-up with a bar of its own (a class that overrides
// GetMenuBar and makes the bar in its WM_CREATE) is a small window of ours
// at the point, until its content closes it (WM_CLOSE) or another pop-up
// opens for the same frame.
#pragma once

#include "platform/framework/FrameWnd.h"
#include "platform/kit/ToolBar.h"

#ifndef CBRS_TOOLTIPS
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#endif

class CTsrPopupMenu;
class CTsrToolbarMenuButton;

// The content of a pop-up: by default its menu's items, one a row; a class
// derived from it draws and handles what it likes.
class CTsrPopupMenuBar : public CTsrToolBar {
  DECLARE_DYNCREATE(CTsrPopupMenuBar)
public:
  CTsrPopupMenuBar() = default;
  ~CTsrPopupMenuBar() override = default;

  // A child of the pop-up; dwStyle as the pop-up asks for it (kStyle).
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = kStyle, UINT nID = 1) override;
  // The size the bar needs (the pop-up takes that size).
  virtual CSize CalcSize(BOOL bVertDock);
  // Paints what lies under the items: the menu's face colour by default.
  virtual void OnFillBackground(CDC* pDC);

  // The items shown, taken from a menu (sub-menus are left out).
  void ImportFromMenu(HMENU hMenu);
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  UINT GetItemID(int nIndex) const;
  // The bar sends its owner the command and closes its pop-up.
  void InvokeItem(int nIndex);

  // Who hears the bar's commands: the pop-up's parent.
  void SetOwner(CWnd* pOwnerWnd) { m_pOwner = pOwnerWnd; }
  CWnd* GetOwner() const { return m_pOwner; }
  DWORD GetBarStyle() const { return m_dwBarStyle; }
  void SetBarStyle(DWORD dwStyle) { m_dwBarStyle = dwStyle; }
  // The pop-up that holds the bar.
  CTsrPopupMenu* GetPopupMenu() const;

  static constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | CBRS_TOOLTIPS | CBRS_FLYBY;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  int ItemHeight() const;
  int ItemAt(CPoint point) const;
  DECLARE_MESSAGE_MAP()

private:
  struct Item {
    UINT id = 0;
    CString text;
    bool separator = false;
  };
  std::vector<Item> m_items;
  DWORD m_dwBarStyle = 0;
  CWnd* m_pOwner = nullptr;
  int m_nHot = -1;
};

class CTsrPopupMenu : public CMiniFrameWnd {
  DECLARE_DYNCREATE(CTsrPopupMenu)
public:
  enum ANIMATION_TYPE { NO_ANIMATION, UNFOLD, SLIDE, FADE, SYSTEM_DEFAULT_ANIMATION };

  CTsrPopupMenu();
  ~CTsrPopupMenu() override;

  // Opens the pop-up at a screen point for pWndParent (the main window when
  // null). With bOwnMessage the parent hears the command itself; otherwise
  // its top-level frame does. FALSE when it could not be shown; the object
  // is then deleted all the same.
  virtual BOOL Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL bLocked = FALSE, BOOL bOwnMessage = FALSE);
  // With auto-destroy (the default) the pop-up destroys the menu it was
  // given when it closes; without, the caller keeps it.
  void SetAutoDestroy(BOOL bAutoDestroy = TRUE) { m_bAutoDestroy = bAutoDestroy; }
  BOOL IsAutoDestroy() const { return m_bAutoDestroy; }
  HMENU GetHMenu() const { return m_hMenu; }
  CWnd* GetParentWnd() const { return m_pParentWnd; }

  virtual CTsrPopupMenuBar* GetMenuBar() { return &m_wndMenuBar; }
  // The toolbar button that opened the pop-up, null for one opened otherwise.
  CTsrToolbarMenuButton* GetParentButton() const { return m_pParentBtn; }
  void SetParentButton(CTsrToolbarMenuButton* pButton) { m_pParentBtn = pButton; }

  // The pop-up open for a frame (one at a time: an earlier one closes).
  static BOOL ActivatePopupMenu(CFrameWnd* pTopFrame, CTsrPopupMenu* pPopupMenu);
  static CTsrPopupMenu* GetActiveMenu();
  static void SetAnimationType(ANIMATION_TYPE type) { s_animation = type; }
  // Pop-ups appear at once: there is no animation to wait for.
  static ANIMATION_TYPE GetAnimationType(BOOL bNoSystem = FALSE);

  void RecalcLayout(BOOL bNotify = TRUE) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void PostNcDestroy() override;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  // A plain menu shows as the desktop's menu (the pop-up's window stays hidden).
  BOOL TrackAsDesktopMenu();
  DECLARE_MESSAGE_MAP()

  CTsrPopupMenuBar m_wndMenuBar;
  HMENU m_hMenu = nullptr;
  CWnd* m_pParentWnd = nullptr;
  CTsrToolbarMenuButton* m_pParentBtn = nullptr;
  BOOL m_bAutoDestroy = TRUE;
  BOOL m_bOwnMessage = FALSE;
  CPoint m_ptLocation;

private:
  static inline ANIMATION_TYPE s_animation = NO_ANIMATION;
};

// A toolbar button with a drop-down: a click on its arrow opens the pop-up
// that CreatePopupMenu makes.
class CTsrToolbarMenuButton : public CTsrToolbarButton {
  DECLARE_DYNCREATE(CTsrToolbarMenuButton)
public:
  CTsrToolbarMenuButton() = default;
  // The button keeps a copy of hMenu (which may be null).
  CTsrToolbarMenuButton(UINT uiID, HMENU hMenu, int iImage, LPCTSTR lpszText = nullptr);
  ~CTsrToolbarMenuButton() override;

  void OnChangeParentWnd(CWnd* pWndParent) override;
  // A new pop-up for the drop-down, not yet shown; null for none.
  virtual CTsrPopupMenu* CreatePopupMenu();
  // May the drop-down open when its menu has no items?
  virtual BOOL IsEmptyMenuAllowed() const { return FALSE; }
  // Does the button keep the bar's hot-tracking while its drop-down is open?
  virtual BOOL IsExclusive() const { return FALSE; }

  // Opens the drop-down below the button's place (screen point) for the bar's
  // frame; FALSE when there is nothing to open.
  BOOL OpenPopupMenu(CWnd* pWnd, CPoint ptScreen);
  CTsrPopupMenu* GetPopupMenu() const { return m_pPopupMenu; }
  void PopupClosed(CTsrPopupMenu* pPopup);

  HMENU GetMenu() const { return m_hMenu; }
  CWnd* GetParentWnd() const { return m_pWndParent; }
  BOOL IsDisabled() const { return m_bDisabled; }
  void SetDisabled(BOOL bDisabled) { m_bDisabled = bDisabled; }

  BOOL m_bDrawDownArrow = FALSE;

protected:
  HMENU m_hMenu = nullptr;
  CWnd* m_pWndParent = nullptr;
  CTsrPopupMenu* m_pPopupMenu = nullptr;
  BOOL m_bDisabled = FALSE;
};

// The image the kit's command manager keeps for a command; -1 for none.
// bUserImage asks for the user's own images, of which there are none.
int TsrGetCommandImage(UINT uiCmd, BOOL bUserImage = FALSE);
// Gives a command the image at that index (-1 takes it away).
void TsrSetCommandImage(UINT uiCmd, int iImage);

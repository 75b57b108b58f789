// The kit's multiple-document frame: document windows shown as tabs in tab
// groups side by side or one above the other, the tab's context menus and
// document list, the windows dialog, a full-screen mode, and the switches of
// docking and auto-hide bars, which have nothing to act on here.
#pragma once

#include <vector>

#include "platform/framework/MDIFrameWnd.h"
#include "platform/kit/KitWidget.h"

#ifndef CBRS_ALIGN_ANY
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#endif

// The first command of the document list's entries.
#define AFX_IDM_FIRST_MDICHILD 0xFF00

// What a tab's context menu may offer (OnShowMDITabContextMenu).
#define TSR_MDI_CREATE_VERT_GROUP 0x01
#define TSR_MDI_CREATE_HORZ_GROUP 0x02
#define TSR_MDI_CAN_MOVE_PREV 0x04
#define TSR_MDI_CAN_MOVE_NEXT 0x08

// How the document tabs look and what they offer.
struct CTsrMDITabParams {
  // The kit's tab shapes; only the look depends on it. 4: tabs with a slanted
  // leading edge and a rounded corner that overlap their neighbour, the
  // active one joined to the strip under the row.
  int m_style = 3;
  BOOL m_bActiveTabCloseButton = FALSE;
  BOOL m_bTabCloseButton = TRUE;
  BOOL m_bAutoColor = FALSE;     // each tab filled with the automatic colour of its place
  BOOL m_bDocumentMenu = FALSE;  // the document-list button at the end of the tab row
  BOOL m_bTabIcons = FALSE;
  BOOL m_bEnableTabSwap = TRUE;  // tabs may be dragged to another place in their row
};

class CTsrMDIFrameWnd;

// The MDI client with tab groups: every document window is a tab of one
// group; each group shows its active tab below its tab row. Groups split the
// client evenly, all side by side or all one above the other. Without tab
// groups it is the plain client.
class CTsrMDIClientArea : public tsr::CMDIClientWnd, public tsr::KitWidget {
public:
  CTsrMDIClientArea() = default;

  void EnableTabGroups(BOOL bEnable, const CTsrMDITabParams& params);
  BOOL IsTabbed() const { return m_bTabbed; }
  const CTsrMDITabParams& GetTabParams() const { return m_params; }

  int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
  // The tabs of a group in their order, and the one it shows.
  std::vector<HWND> GetGroupTabs(int nGroup) const;
  HWND GetGroupActiveTab(int nGroup) const;
  // The group of a document window, -1 for none.
  int FindGroup(HWND hChild) const;
  // Groups side by side (TRUE) or one above the other; meaningful with two or more.
  BOOL IsVerticalSplit() const { return m_bVertical; }
  // A group's place in the client, its tab row included.
  CRect GetGroupRect(int nGroup) const;
  int GetTabRowHeight() const { return m_nTabHeight; }
  // A backend that shows the tab rows sets the height its widgets need.
  void SetTabRowHeight(int nHeight);
  // What a tab shows: its window's title.
  static CString GetTabText(HWND hChild);
  // The automatic tab colours: soft colours that the tabs of a row take by
  // their place, starting again at the first after the last.
  static COLORREF GetAutoTabColor(int nTab);
  static int GetAutoTabColorCount();
  // What the tab at place nTab of its row is filled with: its automatic
  // colour when the tab parameters ask for them, else (COLORREF)-1, the
  // row's own colours.
  COLORREF GetTabColor(int nTab) const;

  // The active document window moves into a new group after its own.
  BOOL CreateNewTabGroup(BOOL bVertical);
  // The active document window moves to the next or previous group; a group
  // left empty goes.
  BOOL MoveToAdjacentTabGroup(BOOL bNext);
  // TSR_MDI_ bits: what may be done with the active document window now.
  DWORD GetAllowedItems() const;

  // ---- what a person does to the tabs (the backend calls these) --------------------------
  void ClickTab(HWND hChild);
  // The close button: the document window is asked to close.
  void CloseTab(HWND hChild);
  // The tab is made active, then the frame shows its context menu.
  void RightClickTab(HWND hChild, CPoint ptScreen);
  // The tab was dragged and let go: the frame asks what to do with it.
  void DropTab(HWND hChild, CPoint ptScreen);
  // The tab moved to another place in its row.
  void MoveTab(HWND hChild, int nNewIndex);
  // The document-list button: every document window, and the windows
  // dialog's entry when the frame has one. TRUE when something was chosen.
  BOOL ShowDocumentList(CPoint ptScreen);

  Kind GetKitKind() const override { return Kind::TabGroups; }
  void ChildGone(HWND hChild) override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Activate(HWND hChild) override;
  // Along the tab rows, group after group, as a person reads them.
  void Next(bool previous) override;

private:
  struct Group {
    std::vector<HWND> tabs;
    HWND active = nullptr;
  };
  CTsrMDIFrameWnd* Frame() const;
  void Layout();
  // Takes the window out of its group; the group shows a neighbour instead
  // and goes when it is left empty (unless it is the last one).
  void TakeOut(HWND hChild);
  // Document windows the client holds that are in no group yet.
  void AdoptNewChildren();

  BOOL m_bTabbed = FALSE;
  CTsrMDITabParams m_params;
  std::vector<Group> m_groups;
  BOOL m_bVertical = TRUE;
  int m_nTabHeight = 24;
  std::vector<CString> m_shownTitles;  // what the tabs read when the view last heard
};

class CTsrMDIFrameWnd : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CTsrMDIFrameWnd)
public:
  CTsrMDIFrameWnd() = default;
  ~CTsrMDIFrameWnd() override;

  // ---- tab groups -------------------------------------------------------------------------------
  BOOL EnableMDITabbedGroups(BOOL bEnable, const CTsrMDITabParams& params);
  BOOL IsMDITabbedGroup() const;
  CTsrMDIClientArea* GetClientArea() const;
  BOOL CreateNewTabGroup(BOOL bVertical);
  BOOL MoveToAdjacentTabGroup(BOOL bNext);
  DWORD GetMDITabsContextMenuAllowedItems() const;
  // Shows the context menu of the active tab (after a drop when bTabDrop)
  // offering what dwAllowedItems allows. FALSE: the frame shows none.
  virtual BOOL OnShowMDITabContextMenu(CPoint point, DWORD dwAllowedItems, BOOL bTabDrop);
  // The kit would reopen the document windows of a stored state; it never
  // stores one, so nothing opens.
  BOOL LoadMDIState(LPCTSTR lpszProfileName);

  // ---- the windows dialog ---------------------------------------------------------------------
  // uiMenuId is the command that opens the dialog, shown in the document
  // list with the text of string uiMenuTextResId (or lpszMenuText).
  void EnableWindowsDialog(UINT uiMenuId, UINT uiMenuTextResId, BOOL bShowAllways = FALSE,
                           BOOL bShowHelpButton = FALSE);
  void EnableWindowsDialog(UINT uiMenuId, LPCTSTR lpszMenuText, BOOL bShowAllways = FALSE,
                           BOOL bShowHelpButton = FALSE);
  UINT GetWindowsDialogCommand() const { return m_nWindowsDialogId; }
  const CString& GetWindowsDialogText() const { return m_strWindowsDialogText; }
  BOOL IsWindowsDialogHelpButton() const { return m_bWindowsDialogHelp; }

  // ---- full screen ------------------------------------------------------------------------------------
  // The command that the full-screen button sends to leave full screen.
  void SetFullScreenCommand(UINT uiCmd) { m_nFullScreenCmd = uiCmd; }
  UINT GetFullScreenCommand() const { return m_nFullScreenCmd; }
  // There is no menu bar to show: the switch is kept.
  void ShowMenuBarInFullScreen(BOOL bShow = TRUE) { m_bMenuBarInFullScreen = bShow; }
  BOOL IsMenuBarInFullScreen() const { return m_bMenuBarInFullScreen; }
  // The frame covers its screen without bars and caption, or goes back to
  // where it was.
  void ToggleFullScreen();
  BOOL IsFullScreen() const { return m_bFullScreen; }
  // The button that leaves full screen, on a strip above the documents;
  // null outside it.
  CWnd* GetFullScreenButton() const { return m_pFullScreenButton; }
  // In full screen, the place the window goes back to.
  BOOL GetPlacementToKeep(WINDOWPLACEMENT* lpwndpl) const override;

  // ---- docking and auto-hide ------------------------------------------------------------------------
  // No bar of this program docks or hides itself: the switches are kept.
  BOOL EnableDocking(DWORD dwDockStyle);
  BOOL EnableAutoHideBars(DWORD dwStyle, BOOL bActivateOnMouseClick = FALSE);
  DWORD GetDockingStyle() const { return m_dwDocking; }
  DWORD GetAutoHideStyle() const { return m_dwAutoHide; }

protected:
  BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu) override;
  // CAP, NUM and SCRL in the status bar: the keys' toggle states.
  afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
  afx_msg void OnDestroy();

private:
  BOOL m_bFullScreen = FALSE;
  UINT m_nFullScreenCmd = 0;
  BOOL m_bMenuBarInFullScreen = TRUE;
  WINDOWPLACEMENT m_fullScreenPlacement{};
  std::vector<HWND> m_barsHiddenForFullScreen;
  CWnd* m_pFullScreenBar = nullptr;
  CWnd* m_pFullScreenButton = nullptr;
  UINT m_nWindowsDialogId = 0;
  CString m_strWindowsDialogText;
  BOOL m_bWindowsDialogHelp = FALSE;
  DWORD m_dwDocking = 0;
  DWORD m_dwAutoHide = 0;

  DECLARE_MESSAGE_MAP()
};

// A document window of the kit's frame. Asked to show maximised while its
// frame has tab groups, it shows as a tab instead, and does not count as
// maximised, so the frame's title names its document.
class CTsrMDIChildWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(CTsrMDIChildWnd)
public:
  CTsrMDIChildWnd() = default;
  ~CTsrMDIChildWnd() override = default;
  void ActivateFrame(int nCmdShow = -1) override;
};

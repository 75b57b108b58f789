// The editor's one top-level window: a frame of the kit with the ribbon, the
// status bar and the documents as tabs in tab groups; it carries the
// frame-level commands and names the active document in its title.
#pragma once

#include "platform/base/Launch.h"
#include "platform/framework/Framework.h"
#include "platform/kit/Kit.h"
#include "platform/kit/VisualManager.h"

class CMainFrame : public CTsrMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
public:
  CMainFrame();
  ~CMainFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The framework's own loading: the kit's stored bar and key state is not
  // read (the window's placement still is, by the kit's PreCreateWindow).
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  // The whole text, however long: a path is never cut.
  void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
  BOOL OnShowMDITabContextMenu(CPoint point, DWORD dwAllowedItems, BOOL bTabDrop) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CTsrRibbonBar& GetRibbonBar() { return m_wndRibbonBar; }
  CTsrStatusBar& GetStatusBar() { return m_wndStatusBar; }
  // The ribbon's find box, or null.
  CTsrRibbonComboBox* GetFindCombo();

  // One file-dialog filter entry of a mask such as "Batch Files
  // (*.bat,*.cmd)": the mask, '|', its patterns separated by ';', '|'. A
  // mask is a setting: whatever it holds gives exactly one entry.
  static CString MakeFilterEntry(const CString& strMask);
  // The open dialog's filter: the stored masks, else the built-in ones.
  static CString BuildOpenFilter();
  // The built-in masks, in their order, appended to the list.
  static void AddBuiltInMasks(CStringList& lstMasks);

  // The settings have changed: every view of every document takes the font
  // and the language table anew.
  void ReapplySettings();

  // The program and arguments of a console, started in a folder.
  struct Console {
    std::vector<CString> argv;
    CString folder;
  };
  // The folder a console starts in: the active document's, else the
  // documents folder.
  CString ConsoleFolder();

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnWindowManager();
  afx_msg void OnToolsPowerShell();
  afx_msg void OnToolsCommand();
  afx_msg void OnUpdatePositionIndicator(CCmdUI* pCmdUI);
  afx_msg void OnHelpKeyboardMap();
  afx_msg void OnViewCustomize();
  afx_msg void OnViewFullScreen();
  afx_msg void OnMdiMoveToNextGroup();
  afx_msg void OnMdiMoveToPrevGroup();
  afx_msg void OnMdiNewHorzTabGroup();
  afx_msg void OnMdiNewVertGroup();
  afx_msg void OnMdiCancel();
  afx_msg void OnUpdateMdiTabGroups(CCmdUI* pCmdUI);
  afx_msg void OnFileOpen();
  afx_msg void OnViewSettings();
  afx_msg void OnFileSaveAll();
  afx_msg void OnUpdateFileSaveAll(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

  BOOL CreateRibbonBar();
  void FitFirstPlacement();
  // Scrolls the active document's caret into view.
  void ShowActiveCaret();
  // Starts a console; a program that is not there is reported.
  void StartConsole(const Console& console, LPCTSTR lpszWhat);

  CTsrRibbonBar m_wndRibbonBar{TRUE};
  CTsrStatusBar m_wndStatusBar;
  // Set from the full-screen command until the user's next key or click:
  // the desktop may change the window's size some time after the command.
  BOOL m_bCaretIntoViewOnSize = FALSE;
};

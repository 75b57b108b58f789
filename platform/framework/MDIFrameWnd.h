// The multiple-document frame: a main frame whose client area holds the
// document frames (MDI children) in an MDI client window. The plain client
// here shows the active child only; the kit's tab groups build on it.
#pragma once

#include <vector>

#include "platform/framework/FrameWnd.h"

#ifndef WM_MDICREATE
#define WM_MDICREATE 0x0220
#define WM_MDIDESTROY 0x0221
#define WM_MDIRESTORE 0x0223
#define WM_MDINEXT 0x0224
#define WM_MDIMAXIMIZE 0x0225
#define WM_MDIGETACTIVE 0x0229
#endif
#define WS_EX_MDICHILD 0x00000040L

// wParam: the child losing the activation, lParam: the child gaining it.
#define ON_WM_MDIACTIVATE()                                                                \
  TSR_ON_MSG(WM_MDIACTIVATE, {                                                             \
    CWnd* on_ = tsr::WndFromHandle(reinterpret_cast<HWND>(c.lParam));                      \
    t->OnMDIActivate(on_ == t, on_, tsr::WndFromHandle(reinterpret_cast<HWND>(c.wParam))); \
    return TRUE;                                                                           \
  })

class CMDIChildWnd;

// The keys of the document windows in an MDI client: Ctrl+F4 closes the
// active one, Ctrl+F6 and Ctrl+Tab go to the next and, with Shift, to the
// previous. TRUE when the key was one of them.
BOOL TranslateMDISysAccel(HWND hWndClient, LPMSG lpMsg);

namespace tsr {

// The window between the frame's bars that holds the document frames. It
// keeps them in the order they were last active and shows the active one
// only; a maximised child fills it. The kit's tab groups build on it.
class CMDIClientWnd : public CWnd {
public:
  CMDIClientWnd();
  void PostNcDestroy() override { delete this; }
  // A child's window is going: the one active before it takes over.
  virtual void ChildGone(HWND hChild);

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool IsOurs(HWND hChild) const;
  virtual void Activate(HWND hChild);
  virtual void Next(bool previous);

  std::vector<HWND> m_order;  // least recently active first
  HWND m_active = nullptr;
};

}  // namespace tsr

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
public:
  CMDIFrameWnd() = default;
  ~CMDIFrameWnd() override = default;

  HWND m_hWndMDIClient = nullptr;

  // Makes the MDI client that fills the frame between its bars.
  virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
  // The active child; *pbMaximized tells whether it is maximised.
  CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
  void MDIActivate(CWnd* pWndActivate);
  void MDINext();
  void MDIPrev();
  void MDIMaximize(CWnd* pWnd);
  void MDIRestore(CWnd* pWnd);

  CFrameWnd* GetActiveFrame() override;
  CDocument* GetActiveDocument() override;
  // "title - document" while the active child is not maximised, else the title.
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  // The active child's route (its view, document and the child), then the
  // frame's own map, then the application.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // The active child's accelerators first, then the frame's, then the keys
  // of the document windows.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The kit's placement of the main window, when an application keeps one.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
public:
  CMDIChildWnd() = default;
  ~CMDIChildWnd() override = default;

  // A child of pParentWnd's MDI client (the main window's when null).
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
              CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

  CMDIFrameWnd* GetMDIFrame() const;
  void MDIDestroy();
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();

  // Shows the child and makes it the active one; SW_SHOWMAXIMIZED maximises it.
  void ActivateFrame(int nCmdShow = -1) override;
  // The main frame's title, then the child's own: the document's title.
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  // The main frame translates the keys of every child.
  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg void OnDestroy();

  DECLARE_MESSAGE_MAP()
};

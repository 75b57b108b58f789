// Frame windows: the windows around views and bars. A frame lays its control
// bars out around the view, routes commands (the active view and its
// document first, then the frame, then the application), translates keys
// through its accelerator table, keeps its title in step with the active
// document, and closes its documents (asking to save them) when it closes.
#pragma once

#include "platform/framework/AfxRes.h"
#include "platform/framework/CmdUI.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Ui.h"

class CDocTemplate;
class CDocument;
class CMenu;
class CView;
class CFrameWnd;

// Frame styles, beside the window styles.
#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS 0x00002000L

// A bar takes its place from rect (the space still free) and shrinks it.
#define WM_SIZEPARENT 0x0361
// Sent to a frame and its children while the program is idle, to update
// what shows the commands' states (wParam: disable commands without handler).
#define WM_IDLEUPDATECMDUI 0x0363

#define CW_USEDEFAULT (static_cast<int>(0x80000000))

struct AFX_SIZEPARENTPARAMS {
  RECT rect;  // the client area still free
  SIZE sizeTotal;
  BOOL bStretch;
};

// What a frame is made for: the view to create and the document it shows.
struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

#define ON_WM_INITMENUPOPUP()                                                                             \
  TSR_ON_MSG(WM_INITMENUPOPUP, t->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)),   \
                                                  LOWORD(c.lParam), static_cast<BOOL>(HIWORD(c.lParam))); \
             return TRUE;)

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
public:
  // Lets the window system choose the place.
  static const CRect rectDefault;

  CFrameWnd();
  ~CFrameWnd() override;

  // Creates the frame from resource nIDResource: the title (string
  // nIDResource up to its first '\n') and the accelerator table.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);

  // ---- views and documents --------------------------------------------------------------------
  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  // The frame that shows the active document: this one, or for an MDI
  // frame its active child.
  virtual CFrameWnd* GetActiveFrame() { return this; }
  virtual CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  // Shows the frame (-1: as it should be by now) and makes it active.
  virtual void ActivateFrame(int nCmdShow = -1);

  // ---- title ----------------------------------------------------------------------------------
  CString GetTitle() const { return m_strTitle; }
  void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  // "title - document:n", or with FWS_PREFIXTITLE "document:n - title".
  void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
  // The document's window number when it shows in several frames, else -1.
  int m_nWindow = -1;

  // The placement a next start restores: the window's own, unless a mode
  // of the frame's has it elsewhere for the moment (full screen).
  virtual BOOL GetPlacementToKeep(WINDOWPLACEMENT* lpwndpl) const { return GetWindowPlacement(lpwndpl); }

  // ---- layout, keys, commands -------------------------------------------------------------------
  // Places the control bars (WM_SIZEPARENT) and gives the rest to the pane.
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  virtual HACCEL GetDefaultAccelerator() { return m_hAccelTable; }
  BOOL LoadAccelTable(LPCTSTR lpszResourceName);
  HACCEL m_hAccelTable = nullptr;
  // Update handlers set the items of a menu before it shows; without one, a
  // command without handler shows disabled.
  BOOL m_bAutoMenuEnable = TRUE;
  UINT m_nIDHelp = 0;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // A command from a menu or a key that its update handler disables does not run.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Frames live on the heap and go with their window; the main window's going
  // ends the message loop.
  void PostNcDestroy() override;

protected:
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  // The main window: every modified document is asked about, then all close.
  // A document frame: its document asks when this is its last frame.
  afx_msg void OnClose();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  // Opens each dropped file as a document.
  afx_msg void OnDropFiles(HDROP hDropInfo);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

  CString m_strTitle;
  CView* m_pViewActive = nullptr;

  DECLARE_MESSAGE_MAP()
};

namespace tsr {
// The nearest frame that holds the window (not the window itself), or null.
CFrameWnd* ParentFrameOf(const CWnd* pWnd);
// The frame at the top of the window's parents (the window itself when it is
// a top-level frame), or null.
CFrameWnd* TopLevelFrameOf(CWnd* pWnd);
// Sends the message to every child of the window, and their children.
void SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
}  // namespace tsr
// Styles of the mini frame (the low word of its window style).
#define MFS_SYNCACTIVE 0x00000100L
#define MFS_4THICKFRAME 0x00000200L
#define MFS_THICKFRAME 0x00000400L
#define MFS_MOVEFRAME 0x00000800L
#define MFS_BLOCKSYSMENU 0x00001000L

// A small frame that floats over its owner: a thin border and no caption,
// for tool windows and lists at the caret. It lives on the screen, goes with
// its owner, and is shown without taking the activation from it.
class CMiniFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMiniFrameWnd)
public:
  CMiniFrameWnd() = default;
  ~CMiniFrameWnd() override = default;

  // A pop-up owned by pParentWnd, at rect in screen coordinates.
  BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd = nullptr,
              UINT nID = 0);
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd = nullptr, UINT nID = 0);

  // The border's width on each side.
  static int BorderWidth();

  // Unlike other frames a mini frame does not delete itself: whoever made it
  // decides (the completion window, for one, deletes itself).
  void PostNcDestroy() override {}

protected:
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg void OnNcPaint();
  DECLARE_MESSAGE_MAP()
};

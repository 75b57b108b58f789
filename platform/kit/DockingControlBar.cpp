/*
 * A child window used as a pane: Create records the gripper switch and makes the window, the
 * create and size handlers only pass on to the base window, and painting fills the whole client
 * area with the button-face colour.
 */
#include "platform/kit/DockingControlBar.h"

#include "platform/framework/WinApp.h"
#include "platform/kit/GlobalData.h"

IMPLEMENT_DYNAMIC(CTsrDockingControlBar, CWnd)

BEGIN_MESSAGE_MAP(CTsrDockingControlBar, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CTsrDockingControlBar::Create(LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, BOOL bHasGripper, UINT nID,
                                   DWORD dwStyle) {
  m_bHasGripper = bHasGripper;
  // The alignment bits are the kit's, not window styles.
  const DWORD ws = (dwStyle & ~static_cast<DWORD>(0xF000)) | WS_CHILD | WS_CLIPCHILDREN;
  // WS_CLIPCHILDREN keeps the pane's fill from painting over its child windows.
  return CWnd::Create(AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW)), lpszCaption, ws, rect,
                      pParentWnd, nID);
}

int CTsrDockingControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CWnd::OnCreate(lpCreateStruct); }

void CTsrDockingControlBar::OnSize(UINT nType, int cx, int cy) { CWnd::OnSize(nType, cx, cy); }

void CTsrDockingControlBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, TsrGetGlobalData().clrBtnFace);
}

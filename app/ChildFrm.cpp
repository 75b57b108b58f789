#include "app/ChildFrm.h"

IMPLEMENT_DYNCREATE(CChildFrame, CTsrMDIChildWnd)

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CTsrMDIChildWnd::PreCreateWindow(cs)) return FALSE;
  cs.style &= ~WS_SYSMENU;
  return TRUE;
}

void CChildFrame::ActivateFrame(int /*nCmdShow*/) { CTsrMDIChildWnd::ActivateFrame(SW_SHOWMAXIMIZED); }

// The base brings the main frame's title up to date first, then its own
// (when it has FWS_ADDTOTITLE).
void CChildFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CTsrMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
  // The tabs read the windows' titles in the idle turn, which may have
  // passed them before this title changed: the tab would keep the old one
  // until the next input.
  if (CWnd* pClient = GetParent()) pClient->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
}

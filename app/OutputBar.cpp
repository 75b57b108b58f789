/*
 * Creates the list as the pane's only child, keeps it one pixel inside the pane on every resize,
 * and paints a shadow-coloured frame on that free pixel.
 */
#include "app/OutputBar.h"

BEGIN_MESSAGE_MAP(COutputBar, CTsrDockingControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
constexpr UINT kListId = 1;
}

int COutputBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CTsrDockingControlBar::OnCreate(lpCreateStruct) == -1) return -1;
  const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | LVS_AUTOARRANGE;
  // A failed list makes the pane's own creation fail.
  if (!m_wndList.Create(dwStyle, CRect(0, 0, 0, 0), this, kListId)) return -1;
  return 0;
}

void COutputBar::OnSize(UINT nType, int cx, int cy) {
  CTsrDockingControlBar::OnSize(nType, cx, cy);
  // One pixel all round is left for the frame OnPaint draws.
  m_wndList.SetWindowPos(nullptr, 1, 1, cx - 2, cy - 2, SWP_NOZORDER | SWP_NOACTIVATE);
}

void COutputBar::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  m_wndList.GetWindowRect(&rc);
  // The list's screen rectangle is brought into the pane's client coordinates and widened by one
  // pixel, so the frame lands on the free border.
  ScreenToClient(&rc);
  rc.InflateRect(1, 1);
  const COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
  dc.Draw3dRect(&rc, clrShadow, clrShadow);
}

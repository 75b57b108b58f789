#include "platform/framework/FrameWnd.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
END_MESSAGE_MAP()

int CMiniFrameWnd::BorderWidth() { return ::GetSystemMetrics(SM_CXFRAME) - 1; }

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                           UINT nID) {
  return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!lpClassName) lpClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
  // Never a child: the frame floats, owned by the window given.
  dwStyle = (dwStyle & ~static_cast<DWORD>(WS_CHILD)) | WS_POPUP;
  return CWnd::CreateEx(dwExStyle | WS_EX_TOOLWINDOW, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

void CMiniFrameWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* p) {
  const int b = BorderWidth();
  CRect r(p->rgrc[0]);
  r.DeflateRect(b, b);
  if (GetStyle() & WS_VSCROLL) r.right -= ::GetSystemMetrics(SM_CXVSCROLL);
  if (GetStyle() & WS_HSCROLL) r.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  p->rgrc[0] = r;
}

void CMiniFrameWnd::OnNcPaint() {
  CWindowDC dc(this);
  CRect r;
  GetWindowRect(&r);
  r.OffsetRect(-r.left, -r.top);
  // A dark outer line around the face colour, as the kit's small frames look.
  dc.Draw3dRect(&r, ::GetSysColor(COLOR_3DLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
  for (int i = 1; i < BorderWidth(); ++i) {
    r.DeflateRect(1, 1);
    dc.Draw3dRect(&r, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE));
  }
}

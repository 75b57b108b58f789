// Showing and hiding windows, and their show states: normal, minimised and
// maximised, with the place a window goes back to when restored.
#include <algorithm>

#include "platform/ui/WindowData.h"

namespace tsr {
namespace {

bool ShowsWithoutActivating(int nCmdShow) {
  return nCmdShow == SW_SHOWNA || nCmdShow == SW_SHOWNOACTIVATE || nCmdShow == SW_SHOWMINNOACTIVE;
}

// A maximised window fills the desktop's work area, or its parent's client area.
CRect MaximizedRect(const WindowData* d) {
  CRect r;
  if (d->parent && (d->style & WS_CHILD)) ::GetClientRect(d->parent, &r);
  else ::SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

void SetStateBits(WindowData* d, int state) {
  d->style &= ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE);
  if (state == SW_SHOWMINIMIZED) d->style |= WS_MINIMIZE;
  if (state == SW_SHOWMAXIMIZED) d->style |= WS_MAXIMIZE;
}

// Records a new state; false when the window already was in it.
bool EnterState(WindowData* d, int state) {
  if (d->showState == state) return false;
  if (d->showState == SW_SHOWNORMAL) d->normalRect = d->rect;
  if (state == SW_SHOWMINIMIZED) d->restoreToMaximized = d->showState == SW_SHOWMAXIMIZED;
  d->showState = state;
  SetStateBits(d, state);
  return true;
}

void MoveTo(HWND hWnd, const CRect& r) {
  ::SetWindowPos(hWnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void ApplyState(HWND hWnd, int state) {
  WindowData* d = Data(hWnd);
  if (!d || !EnterState(d, state)) return;
  const bool byDesktop = d->peer && d->peer->ShowStateChanged(state);
  if (state == SW_SHOWMAXIMIZED || state == SW_SHOWNORMAL) {
    // A desktop that maximises the window itself must find it at its normal
    // place, which it gives back when the window is restored.
    const CRect target = state == SW_SHOWMAXIMIZED ? (byDesktop ? d->rect : MaximizedRect(d)) : d->normalRect;
    // A window coming back from the task bar to the place it kept still
    // learns its new size kind, which a move to the same place would not tell.
    if (target == d->rect)
      ::SendMessage(hWnd, WM_SIZE, state == SW_SHOWMAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(static_cast<WORD>(d->client.Width()), static_cast<WORD>(d->client.Height())));
    else MoveTo(hWnd, target);
  } else {
    // A minimised window keeps nothing of the keyboard.
    auto& s = Ui();
    if (s.focus == hWnd || (s.focus && d->wnd && d->wnd->IsChild(CWnd::FromHandle(s.focus)))) ::SetFocus(nullptr);
    if ((d = Data(hWnd))) ::SendMessage(hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
  }
}

BOOL SetVisible(HWND hWnd, bool show, bool activate) {
  WindowData* d = Data(hWnd);
  const BOOL wasVisible = (d->style & WS_VISIBLE) ? TRUE : FALSE;
  if (show == static_cast<bool>(wasVisible)) return wasVisible;
  ::SendMessage(hWnd, WM_SHOWWINDOW, show, 0);
  if (!(d = Data(hWnd))) return wasVisible;
  if (show) d->style |= WS_VISIBLE;
  else d->style &= ~static_cast<DWORD>(WS_VISIBLE);
  if (d->peer) {
    if (show && !activate) d->peer->ShowWithoutActivating();
    else d->peer->Show(show);
  }
  if (show) {
    d->ncPaint = true;
    InvalidateWindowRect(d, nullptr, true);
  } else {
    auto& s = Ui();
    if (s.focus == hWnd || (s.focus && d->wnd && d->wnd->IsChild(CWnd::FromHandle(s.focus)))) ::SetFocus(nullptr);
  }
  return wasVisible;
}

}  // namespace

void NativeShowStateChanged(HWND hWnd, int state) {
  WindowData* d = Data(hWnd);
  if (!d || !EnterState(d, state)) return;
  // The desktop moves the window itself; only the size kind is news.
  if (state == SW_SHOWMINIMIZED) ::SendMessage(hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
}

}  // namespace tsr

using namespace tsr;

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  WindowData* d = Data(hWnd);
  if (!d) return FALSE;
  const BOOL wasVisible = (d->style & WS_VISIBLE) ? TRUE : FALSE;
  if (nCmdShow == SW_HIDE) return SetVisible(hWnd, false, false);
  switch (nCmdShow) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: ApplyState(hWnd, SW_SHOWMINIMIZED); break;
    case SW_SHOWMAXIMIZED: ApplyState(hWnd, SW_SHOWMAXIMIZED); break;
    case SW_RESTORE:
      ApplyState(hWnd, d->showState == SW_SHOWMINIMIZED && d->restoreToMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
      break;
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT: ApplyState(hWnd, SW_SHOWNORMAL); break;
    default: break;  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE keep the state
  }
  if (!Data(hWnd)) return wasVisible;
  SetVisible(hWnd, true, !ShowsWithoutActivating(nCmdShow) && nCmdShow != SW_MINIMIZE);
  return wasVisible;
}

BOOL IsIconic(HWND hWnd) {
  WindowData* d = Data(hWnd);
  return d && d->showState == SW_SHOWMINIMIZED;
}

BOOL IsZoomed(HWND hWnd) {
  WindowData* d = Data(hWnd);
  return d && d->showState == SW_SHOWMAXIMIZED;
}

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl) {
  WindowData* d = Data(hWnd);
  if (!d || !lpwndpl) return FALSE;
  *lpwndpl = WINDOWPLACEMENT{};
  lpwndpl->length = sizeof(WINDOWPLACEMENT);
  lpwndpl->showCmd = static_cast<UINT>(d->showState);
  lpwndpl->flags = d->showState == SW_SHOWMINIMIZED && d->restoreToMaximized ? WPF_RESTORETOMAXIMIZED : 0;
  lpwndpl->ptMinPosition = POINT{-1, -1};
  lpwndpl->ptMaxPosition = POINT{-1, -1};
  lpwndpl->rcNormalPosition = d->showState == SW_SHOWNORMAL ? d->rect : d->normalRect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl) {
  WindowData* d = Data(hWnd);
  if (!d || !lpwndpl) return FALSE;
  const CRect normal(lpwndpl->rcNormalPosition);
  d->normalRect = normal;
  d->restoreToMaximized = (lpwndpl->flags & WPF_RESTORETOMAXIMIZED) != 0;
  // A window shown normally moves there now; one in another state leaves
  // from there and comes back there when restored.
  if (d->showState == SW_SHOWNORMAL) MoveTo(hWnd, normal);
  if (!Data(hWnd)) return FALSE;
  if (lpwndpl->showCmd == SW_HIDE) ::ShowWindow(hWnd, SW_HIDE);
  else ::ShowWindow(hWnd, static_cast<int>(lpwndpl->showCmd));
  return TRUE;
}

BOOL BringWindowToTop(HWND hWnd) {
  WindowData* d = Data(hWnd);
  if (!d) return FALSE;
  // The last of its siblings is the topmost.
  auto& list = (d->parent && (d->style & WS_CHILD)) ? Data(d->parent)->children : Ui().topLevels;
  list.erase(std::remove(list.begin(), list.end(), hWnd), list.end());
  list.push_back(hWnd);
  if (d->peer) d->peer->Raise();
  return TRUE;
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const { return ::GetWindowPlacement(m_hWnd, lpwndpl); }
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) { return ::SetWindowPlacement(m_hWnd, lpwndpl); }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

// Default message handling, focus, capture, the caret, timers, keys, cursors
// and the input that backends deliver.
#include <algorithm>
#include <cstring>

#include "platform/ui/GdiInternal.h"
#include "platform/ui/WindowData.h"

namespace tsr {

int BorderWidth(const WindowData* d);
void DefaultNcCalcSize(WindowData* d, RECT* r);
void DefaultNcPaint(WindowData* d);
LRESULT DefaultNcHitTest(WindowData* d, POINT screen);

// Clears the shared caret only when hWnd owns it, so a window without the caret cannot destroy
// another's. The owner's peer is told after the state is reset, so it reads the empty caret.
void DestroyCaretOf(HWND hWnd) {
  auto& s = Ui();
  if (s.caret.owner != hWnd || !hWnd) return;
  WindowData* d = Data(hWnd);
  s.caret = CaretInfo{};
  if (d && d->peer) d->peer->CaretChanged();
}

// Returns a copy, so later caret calls do not change what the caller holds.
CaretInfo GetCaret() { return Ui().caret; }

LPCWSTR CursorId(HCURSOR h) {
  const UINT_PTR v = reinterpret_cast<UINT_PTR>(h);
  if (v >= 32512 && v <= 32650) return MAKEINTRESOURCE(v);
  return IDC_ARROW;
}

// A null cursor stays null rather than becoming the arrow.
LPCWSTR CurrentCursor() { return Ui().cursor ? CursorId(Ui().cursor) : nullptr; }

// Input reaches a window only when it and every window it sits in are
// enabled: a disabled top-level window takes nothing for its children.
bool TakesInput(HWND hWnd) {
  // Walks up through WS_CHILD links only: the first window without WS_CHILD ends the walk, so its
  // parent is never checked.
  for (WindowData* d = Data(hWnd); d; d = Data(d->parent)) {
    if (d->style & WS_DISABLED) return false;
    if (!(d->style & WS_CHILD)) break;
  }
  // Also reached when hWnd itself is unknown, which is then refused.
  return Data(hWnd) != nullptr;
}

// Mouse input goes to the capturing window if there is one, whatever lies under the pointer and
// whether or not it is enabled. Otherwise it goes to the window under the pointer if that window
// takes input. Points are packed as 16-bit words, so a coordinate of -5 travels as 0xFFFB and
// GET_X_LPARAM gives -5 back.
void DeliverMouse(HWND hWndUnder, UINT message, POINT screenPt, WPARAM keyFlags) {
  auto& s = Ui();
  HWND target = s.capture ? s.capture : hWndUnder;
  WindowData* d = Data(target);
  if (!d) return;
  if (!s.capture && !TakesInput(target)) return;
  // Wheel messages carry screen coordinates and skip hit testing and cursor updates.
  const bool wheel = message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL;
  if (wheel) {
    ::PostMessage(target, message, keyFlags, MAKELPARAM(static_cast<WORD>(screenPt.x), static_cast<WORD>(screenPt.y)));
    PumpMessages();
    return;
  }
  // Each double-click message is two above its press message: WM_LBUTTONDBLCLK 0x203 becomes
  // WM_LBUTTONDOWN 0x201.
  if ((message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK) &&
      !(d->classStyle & CS_DBLCLKS)) {
    message -= 2;  // a class without CS_DBLCLKS sees a second press
  }
  // Under capture there is no hit test, so every message is a client message, even with the
  // pointer outside the window.
  LRESULT hit = HTCLIENT;
  if (!s.capture) {
    // Either message can run code that destroys the window, so its data is looked up again after
    // each one before use.
    hit = ::SendMessage(target, WM_NCHITTEST, 0,
                        MAKELPARAM(static_cast<WORD>(screenPt.x), static_cast<WORD>(screenPt.y)));
    if (!Data(target)) return;
    ::SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                  MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
    if (!(d = Data(target))) return;
  }
  // Non-client hits map onto the WM_NC family by a fixed offset, e.g. WM_LBUTTONDOWN 0x201 becomes
  // WM_NCLBUTTONDOWN 0xA1. These carry the hit code in wParam and screen coordinates in lParam.
  // Other messages outside the client area are dropped.
  if (hit == HTCLIENT) {
    POINT pt = screenPt;
    ::ScreenToClient(target, &pt);
    ::PostMessage(target, message, keyFlags, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
  } else if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
    ::PostMessage(target, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit),
                  MAKELPARAM(static_cast<WORD>(screenPt.x), static_cast<WORD>(screenPt.y)));
  }
  // Messages are posted and then pumped, so handlers run before this returns, in queue order
  // behind whatever was already waiting.
  PumpMessages();
}

void DeliverKey(UINT message, WPARAM vk, LPARAM lParam, wchar_t typed) {
  auto& s = Ui();
  // Keys go to the focus window, or to the active window when nothing has focus. A disabled window
  // or ancestor drops the key.
  HWND target = s.focus ? s.focus : s.active;
  if (!Data(target) || !TakesInput(target)) return;
  MSG msg{};
  msg.hwnd = target;
  msg.message = message;
  msg.wParam = vk;
  msg.lParam = lParam;
  msg.time = static_cast<DWORD>(GetBackend().Now());
  msg.pt = GetBackend().GetCursorPos();
  PostRaw(msg, typed);
  PumpMessages();
}

void DeliverTimer(HWND hWnd, UINT_PTR id) {
  WindowData* d = Data(hWnd);
  // A tick for a timer that was already killed, or for a window that is gone, is dropped.
  if (!d || !d->timers.count(id)) return;
  // Windows keeps at most one WM_TIMER of a timer waiting.
  for (const auto& q : Ui().queue)
    if (const MSG& m = q.msg; m.hwnd == hWnd && m.message == WM_TIMER && m.wParam == id) return;
  ::PostMessage(hWnd, WM_TIMER, id, 0);
  PumpMessages();
}

// A size change made on the native side goes through SetWindowPos, so the window gets the same
// position messages as for a change made by the program. Z-order and activation are left alone.
void NativeResized(HWND hWnd, const RECT& rect) {
  WindowData* d = Data(hWnd);
  if (!d) return;
  ::SetWindowPos(hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The native focus change goes through SetFocus, so the focus messages and the active window
// follow it.
void NativeFocusChanged(HWND hWnd) { ::SetFocus(hWnd); }

}  // namespace tsr

using namespace tsr;

// ---- default handling ------------------------------------------------------------------------------
LRESULT DefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages for an unknown window, and any message not listed below, return 0.
  WindowData* d = Data(hWnd);
  if (!d) return 0;
  switch (message) {
    case WM_NCCREATE: return TRUE;
    // With wParam nonzero, lParam is an NCCALCSIZE_PARAMS and only its first rectangle becomes the
    // client rectangle. Otherwise lParam is a plain RECT.
    case WM_NCCALCSIZE:
      if (lParam)
        DefaultNcCalcSize(
            d, wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam));
      return 0;
    case WM_NCPAINT: DefaultNcPaint(d); return 0;
    case WM_NCHITTEST: return DefaultNcHitTest(d, CPoint(lParam));
    // Beginning and ending a paint with no drawing validates the update area, so a window without
    // a WM_PAINT handler is not asked again. The DC handle is freed here because nothing else
    // holds it.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaintHdc(hWnd, &ps, nullptr);
      EndPaintHdc(hWnd, &ps);
      if (ps.hdc) DeleteDcHandle(ps.hdc);
      return 0;
    }
    case WM_ERASEBKGND: {
      // Returns 0, meaning not erased, when the class has no brush, so the painter sees fErase
      // set.
      if (!d->classBrush || !wParam) return 0;
      CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
      if (!dc) return 0;
      CRect clip;
      dc->GetClipBox(&clip);
      HBRUSH brush = d->classBrush;
      // Brush values 1..31 are system colour indices plus one, as a class registers them:
      // (HBRUSH)(COLOR_WINDOW + 1), i.e. 6, fills with the brush for index 5, COLOR_WINDOW.
      const UINT_PTR v = reinterpret_cast<UINT_PTR>(brush);
      if (v > 0 && v <= 31) brush = GetSysColorBrush(static_cast<int>(v - 1));  // COLOR_x + 1
      dc->FillRect(&clip, CBrush::FromHandle(brush));
      return 1;
    }
    case WM_SETCURSOR: {
      // A parent that answers TRUE decides the cursor for its whole child chain, so the parent is
      // asked first.
      if (d->parent && (d->style & WS_CHILD) && ::SendMessage(d->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      // Asked on a child's behalf, a window leaves the child its own cursor.
      if (reinterpret_cast<HWND>(wParam) != hWnd) return FALSE;
      // The parent's handler may have destroyed this window.
      if (!(d = Data(hWnd))) return FALSE;
      const SHORT hit = static_cast<SHORT>(LOWORD(lParam));
      // In the client area the class cursor is set even when it is null; that hides the cursor and
      // returns FALSE. Everywhere else the arrow is shown.
      if (hit == HTCLIENT) {
        ::SetCursor(d->classCursor);
        return d->classCursor ? TRUE : FALSE;
      }
      ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
      return FALSE;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // An unhandled wheel message passes up the WS_CHILD chain; a top-level window drops it.
      if (d->parent && (d->style & WS_CHILD)) return ::SendMessage(d->parent, message, wParam, lParam);
      return 0;
    case WM_RBUTTONUP: {
      // A right click the window leaves alone asks it, and through it its
      // parents, for a context menu at the point on the screen.
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ::ClientToScreen(hWnd, &pt);
      ::SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd),
                    MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
      return 0;
    }
    case WM_CONTEXTMENU:
      // An unhandled context-menu request passes to the parent with the original window and point.
      if (d->parent && (d->style & WS_CHILD)) ::SendMessage(d->parent, message, wParam, lParam);
      return 0;
    case WM_MOUSEACTIVATE:
      // A nonzero answer from a parent wins; with none, the window is activated.
      if (d->parent && (d->style & WS_CHILD)) {
        const LRESULT r = ::SendMessage(d->parent, message, wParam, lParam);
        if (r) return r;
      }
      return 1;  // MA_ACTIVATE
    case WM_SETTEXT: {
      // The window keeps the text in its own string, and the peer is told so a native control can
      // show it.
      d->text = reinterpret_cast<LPCTSTR>(lParam);
      if (d->peer) d->peer->TextChanged();
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<LPTSTR>(lParam);
      const int size = static_cast<int>(wParam);
      // Copies at most size - 1 characters and always ends with a null. With size 4 and the text
      // Hello it writes Hel and returns 3; with size 1 it writes only the null.
      if (!buf || size <= 0) return 0;
      const int n = std::min(size - 1, d->text.GetLength());
      std::wmemcpy(buf, d->text.GetString(), static_cast<size_t>(n));
      buf[n] = L'\0';
      return n;
    }
    case WM_GETTEXTLENGTH: return d->text.GetLength();
    case WM_SETFONT:
      d->font = reinterpret_cast<HFONT>(wParam);
      // A native control shows its text in the font itself; a dialog sets the
      // font after its controls are made and shown, and a label or a button
      // may never change again to pick it up.
      if (d->control) ControlModelChanged(hWnd);
      // LOWORD(lParam) is the redraw flag; when set, the whole client area is invalidated and
      // erased.
      if (LOWORD(lParam)) InvalidateWindowRect(d, nullptr, true);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    // With redraw off, InvalidateWindowRect drops every invalidation until redraw is turned back
    // on.
    case WM_SETREDRAW: d->redraw = wParam != 0; return 0;
    // Closing destroys the window, so a handler that wants to refuse must not pass WM_CLOSE on.
    case WM_CLOSE: ::DestroyWindow(hWnd); return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!wp) return 0;
      // WM_SIZE reports the client size, not the window size, and says maximized only when the
      // show state is SW_SHOWMAXIMIZED.
      if (!(wp->flags & SWP_NOSIZE))
        ::SendMessage(hWnd, WM_SIZE, d->showState == SW_SHOWMAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED,
                      MAKELPARAM(static_cast<WORD>(d->client.Width()), static_cast<WORD>(d->client.Height())));
      // The WM_SIZE handler may destroy the window, so its data is looked up again.
      if ((d = Data(hWnd)) && !(wp->flags & SWP_NOMOVE)) {
        // WM_MOVE reports the client area's top-left: a window at 100,50 with a client offset of
        // 2,2 reports 102,52.
        const CPoint p = d->rect.TopLeft() + d->client.TopLeft();
        ::SendMessage(hWnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
      }
      return 0;
    }
    default: return 0;
  }
}

// ---- focus and capture -----------------------------------------------------------------------------
HWND SetFocus(HWND hWnd) {
  auto& s = Ui();
  // Null clears the focus. An unknown window is refused with null, and nothing changes.
  if (hWnd && !Data(hWnd)) return nullptr;
  const HWND old = s.focus;
  // Setting the focus a window already has sends no messages.
  if (old == hWnd) return old;
  // The losing window hears first, with the gaining window in wParam. If its handler destroys the
  // gaining window, the focus state stays as it was.
  if (old && Data(old)) ::SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  if (hWnd && !Data(hWnd)) return old;
  s.focus = hWnd;
  if (hWnd) {
    // The active window becomes the top of the WS_CHILD chain, so focusing a control inside a
    // dialog makes the dialog active.
    HWND top = hWnd;
    while (WindowData* d = Data(top)) {
      if (!d->parent || !(d->style & WS_CHILD)) break;
      top = d->parent;
    }
    s.active = top;
    // The peer is told before WM_SETFOCUS, so the native focus already matches when the handler
    // runs.
    if (WindowData* d = Data(hWnd); d && d->peer) d->peer->Focus();
    ::SendMessage(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    // Unless the window passed the keyboard on meanwhile: then it was told there.
    if (s.focusHook && s.focus == hWnd) s.focusHook(hWnd);
  }
  return old;
}

HWND GetFocus() { return Ui().focus; }

HWND SetCapture(HWND hWnd) {
  auto& s = Ui();
  const HWND old = s.capture;
  // An unknown or null window leaves capture as it is and returns the current holder;
  // ReleaseCapture is the way to end capture.
  if (!Data(hWnd) || old == hWnd) return old;
  // Capture switches before the old holder hears WM_CAPTURECHANGED, so GetCapture in that handler
  // already returns the new window.
  s.capture = hWnd;
  if (old && Data(old)) {
    if (WindowData* od = Data(old); od->peer) od->peer->CaptureMouse(false);
    ::SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  }
  if (WindowData* d = Data(hWnd); d && d->peer) d->peer->CaptureMouse(true);
  return old;
}

HWND GetCapture() { return Ui().capture; }

// Always succeeds, even when nothing held capture. The old holder gets WM_CAPTURECHANGED with null
// in lParam after the state is cleared.
BOOL ReleaseCapture() {
  auto& s = Ui();
  const HWND old = s.capture;
  s.capture = nullptr;
  if (old && Data(old)) {
    if (WindowData* od = Data(old); od->peer) od->peer->CaptureMouse(false);
    ::SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  }
  return TRUE;
}

BOOL SetForegroundWindow(HWND hWnd) {
  WindowData* d = Data(hWnd);
  if (!d) return FALSE;
  // Only the active window changes: no activation messages are sent and the focus stays where it
  // is.
  Ui().active = hWnd;
  return TRUE;
}

HWND GetForegroundWindow() { return Ui().active; }
HWND GetActiveWindow() { return Ui().active; }

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }

CWnd* CWnd::SetActiveWindow() {
  // Returns the window that was active before, which may be null.
  const HWND old = Ui().active;
  ::SetForegroundWindow(m_hWnd);
  return FromHandle(old);
}

// ---- timers --------------------------------------------------------------------------------------------
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  WindowData* d = Data(hWnd);
  if (!d) return 0;
  if (uElapse < 10) uElapse = 10;  // Windows' smallest interval
  // Setting an id again replaces its procedure and restarts the timer through the backend with the
  // new interval.
  d->timers[nIDEvent] = lpTimerFunc;
  GetBackend().StartTimer(hWnd, nIDEvent, uElapse);
  return nIDEvent ? nIDEvent : 1;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  WindowData* d = Data(hWnd);
  if (!d || !d->timers.erase(uIDEvent)) return FALSE;
  GetBackend().StopTimer(hWnd, uIDEvent);
  // Any WM_TIMER for this id that is already waiting is removed, so no tick arrives after the
  // kill.
  RemoveQueued(hWnd, WM_TIMER, uIDEvent, false);
  return TRUE;
}

DWORD GetTickCount() { return static_cast<DWORD>(GetBackend().Now()); }
ULONGLONG GetTickCount64() { return GetBackend().Now(); }

LONG GetMessageTime() {
  const MSG* m = CWnd::GetCurrentMessage();
  // While a message is being handled this is that message's time; otherwise it is the backend
  // clock.
  return m->message ? static_cast<LONG>(m->time) : static_cast<LONG>(GetBackend().Now());
}

DWORD GetMessagePos() {
  // Reports where the pointer is now, packed like an lParam with 16-bit coordinates.
  const POINT p = GetBackend().GetCursorPos();
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

UINT GetDoubleClickTime() { return 500; }

// ---- caret ----------------------------------------------------------------------------------------------
BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight) {
  WindowData* d = Data(hWnd);
  if (!d) return FALSE;
  auto& s = Ui();
  // There is one caret for the whole program: making one takes it from any other window first, and
  // that owner's peer is told.
  if (s.caret.owner) DestroyCaretOf(s.caret.owner);
  CaretInfo c;
  c.owner = hWnd;
  // A zero or negative size falls back to the border metric of 1 pixel. A bitmap that GetObject
  // can read overrides both sizes.
  c.width = nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER);
  c.height = nHeight > 0 ? nHeight : GetSystemMetrics(SM_CYBORDER);
  if (hBitmap) {
    BITMAP bm{};
    if (::GetObject(hBitmap, sizeof bm, &bm)) {
      c.width = bm.bmWidth;
      c.height = bm.bmHeight;
    }
  }
  c.hideCount = 1;  // a new caret starts hidden
  s.caret = c;
  if (d->peer) d->peer->CaretChanged();
  return TRUE;
}

BOOL DestroyCaret() {
  auto& s = Ui();
  if (!s.caret.owner) return FALSE;
  DestroyCaretOf(s.caret.owner);
  return TRUE;
}

namespace {
void CaretChanged() {
  if (WindowData* d = Data(Ui().caret.owner); d && d->peer) d->peer->CaretChanged();
}
}  // namespace

BOOL ShowCaret(HWND hWnd) {
  auto& c = Ui().caret;
  // A null hWnd matches whichever window owns the caret. The hide count never drops below zero, so
  // showing a caret that is already shown fails.
  if (!c.owner || (hWnd && hWnd != c.owner) || c.hideCount == 0) return FALSE;
  --c.hideCount;
  CaretChanged();
  return TRUE;
}

BOOL HideCaret(HWND hWnd) {
  auto& c = Ui().caret;
  if (!c.owner || (hWnd && hWnd != c.owner)) return FALSE;
  // Hides count up without limit, and each one needs its own show. After CreateCaret (1),
  // ShowCaret (0, visible), two hides (2) and one show (1), the caret is still hidden.
  ++c.hideCount;
  CaretChanged();
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  auto& c = Ui().caret;
  if (!c.owner) return FALSE;
  // Stored as given and passed on through CaretChanged.
  c.pos = POINT{x, y};
  CaretChanged();
  return TRUE;
}

BOOL GetCaretPos(LPPOINT lpPoint) {
  // Reports the last stored position even when no caret exists.
  if (!lpPoint) return FALSE;
  *lpPoint = Ui().caret.pos;
  return TRUE;
}

UINT GetCaretBlinkTime() { return 530; }

void CWnd::CreateCaret(CBitmap* pBitmap) {
  ::CreateCaret(m_hWnd, pBitmap ? static_cast<HBITMAP>(pBitmap->m_hObject) : nullptr, 0, 0);
}
void CWnd::CreateSolidCaret(int nWidth, int nHeight) { ::CreateCaret(m_hWnd, nullptr, nWidth, nHeight); }
// A grey caret is made exactly like a solid one.
void CWnd::CreateGrayCaret(int nWidth, int nHeight) { ::CreateCaret(m_hWnd, nullptr, nWidth, nHeight); }
CPoint CWnd::GetCaretPos() {
  POINT p{};
  ::GetCaretPos(&p);
  return CPoint(p);
}
void CWnd::SetCaretPos(POINT point) { ::SetCaretPos(point.x, point.y); }
void CWnd::HideCaret() { ::HideCaret(m_hWnd); }
void CWnd::ShowCaret() { ::ShowCaret(m_hWnd); }

// ---- keys, pointer, cursors, metrics --------------------------------------------------------------------------
SHORT GetKeyState(int nVirtKey) { return GetBackend().GetKeyState(nVirtKey); }
SHORT GetAsyncKeyState(int vKey) { return GetBackend().GetAsyncKeyState(vKey); }

BOOL GetCursorPos(LPPOINT lpPoint) {
  if (!lpPoint) return FALSE;
  *lpPoint = GetBackend().GetCursorPos();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  GetBackend().SetCursorPos(POINT{x, y});
  return TRUE;
}

HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName) {
  // Only system cursors load: the instance must be null and the name an integer id in
  // 32512..32650. The returned handle is that id, so CursorId can turn it back into a name.
  if (hInstance || !IS_INTRESOURCE(lpCursorName)) return nullptr;
  const UINT_PTR id = reinterpret_cast<UINT_PTR>(lpCursorName);
  if (id < 32512 || id > 32650) return nullptr;
  return reinterpret_cast<HCURSOR>(id);
}

HCURSOR SetCursor(HCURSOR hCursor) {
  auto& s = Ui();
  const HCURSOR old = s.cursor;
  s.cursor = hCursor;
  // A null cursor is recorded, but nothing is sent to the backend.
  if (hCursor) GetBackend().SetCursor(CursorId(hCursor));
  return old;
}

HCURSOR GetCursor() { return Ui().cursor; }

int GetSystemMetrics(int nIndex) {
  // These are fixed values, not read from the system, except for the screen size. Any index not
  // listed returns 0.
  switch (nIndex) {
    case SM_CXSCREEN: return GetBackend().ScreenSize().cx;
    case SM_CYSCREEN: return GetBackend().ScreenSize().cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    default: return 0;
  }
}

BOOL SystemParametersInfo(UINT uiAction, UINT, LPVOID pvParam, UINT) {
  if (!pvParam) return FALSE;
  switch (uiAction) {
    case SPI_GETWORKAREA: {
      // The primary screen's.
      MONITORINFO mi{sizeof mi, {}, {}, 0};
      // Uses the monitor at 0,0, falling back to the primary one.
      if (!GetMonitorInfo(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi)) return FALSE;
      *static_cast<RECT*>(pvParam) = mi.rcWork;
      return TRUE;
    }
    // Three lines per wheel notch.
    case SPI_GETWHEELSCROLLLINES: *static_cast<UINT*>(pvParam) = 3; return TRUE;
    default: return FALSE;
  }
}

BOOL MessageBeep(UINT uType) {
  GetBackend().Beep(uType);
  return TRUE;
}

// ---- monitors: handles are 1 + the screen's index -------------------------------------------------------
namespace {

// Handles are index + 1, so a null handle never names a screen.
HMONITOR MonitorHandle(size_t index) { return reinterpret_cast<HMONITOR>(static_cast<UINT_PTR>(index + 1)); }

// The screen nearest to a rectangle: the one it overlaps most, else the one
// closest to it.
HMONITOR NearestMonitor(const CRect& r, DWORD dwFlags) {
  // The screen list is read fresh on each call, so handles refer to positions in the backend's
  // current list.
  const std::vector<MonitorArea> screens = GetBackend().Monitors();
  if (screens.empty()) return nullptr;
  long bestArea = 0;
  size_t best = screens.size();
  for (size_t i = 0; i < screens.size(); ++i) {
    CRect overlap;
    // IntersectRect fails for an empty rectangle, so a point is tested with PtInRect instead. The
    // area is raised to at least 1 so that a point's zero-size overlap still counts. On equal
    // overlap the earlier screen keeps the win.
    if (overlap.IntersectRect(&r, &screens[i].monitor) ||
        (r.IsRectEmpty() && CRect(screens[i].monitor).PtInRect(r.TopLeft()))) {
      const long area = std::max<long>(1, static_cast<long>(overlap.Width()) * overlap.Height());
      if (area > bestArea) {
        bestArea = area;
        best = i;
      }
    }
  }
  if (best < screens.size()) return MonitorHandle(best);
  // No screen was touched. DEFAULTTONULL gives null, DEFAULTTOPRIMARY gives the primary screen or
  // else the first, and any other flag gives the nearest screen.
  if (dwFlags == MONITOR_DEFAULTTONULL) return nullptr;
  if (dwFlags == MONITOR_DEFAULTTOPRIMARY) {
    for (size_t i = 0; i < screens.size(); ++i)
      if (screens[i].primary) return MonitorHandle(i);
    return MonitorHandle(0);
  }
  long bestDistance = -1;
  for (size_t i = 0; i < screens.size(); ++i) {
    const CRect m(screens[i].monitor);
    // dx and dy are the gaps between the rectangle and the screen, 0 on an axis where they
    // overlap. A point at 2000,100 against a screen at 0,0-1920,1080 has dx 80, dy 0 and distance
    // 6400. Squared distances are compared, so no square root is needed.
    const long dx = std::max({static_cast<long>(m.left - r.right), static_cast<long>(r.left - m.right), 0L});
    const long dy = std::max({static_cast<long>(m.top - r.bottom), static_cast<long>(r.top - m.bottom), 0L});
    const long d = dx * dx + dy * dy;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return MonitorHandle(best);
}

}  // namespace

// A point is a zero-size rectangle and is found through the PtInRect branch.
HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags) { return NearestMonitor(CRect(pt, CSize(0, 0)), dwFlags); }

HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags) { return lprc ? NearestMonitor(CRect(lprc), dwFlags) : nullptr; }

HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags) {
  CRect r;
  // An unknown window yields null with DEFAULTTONULL and the primary screen for every other flag.
  if (!::GetWindowRect(hwnd, &r))
    return dwFlags == MONITOR_DEFAULTTONULL ? nullptr : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  return NearestMonitor(r, dwFlags);
}

BOOL GetMonitorInfo(HMONITOR hMonitor, LPMONITORINFO lpmi) {
  const auto index = reinterpret_cast<UINT_PTR>(hMonitor);
  const std::vector<MonitorArea> screens = GetBackend().Monitors();
  // Handles are checked against the current list, so a handle that is out of range fails instead
  // of indexing past the end.
  if (!lpmi || index == 0 || index > screens.size()) return FALSE;
  const MonitorArea& m = screens[index - 1];
  lpmi->rcMonitor = m.monitor;
  lpmi->rcWork = m.work;
  lpmi->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

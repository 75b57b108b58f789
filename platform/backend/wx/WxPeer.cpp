// Native windows: a frame for each top-level window, a canvas for each
// window, and the toolkit's events turned into the window's messages.
#include "platform/backend/wx/WxInternal.h"

#include <cairo.h>

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/backend/wx/WxBackend.h"
#include "platform/ui/WindowData.h"

namespace tsr::wxb {

bool g_movingFocus = false;
wxWeakRef<Canvas> g_hover;

namespace {

wxWeakRef<wxWindow> g_nativeFocus;  // the canvas or control holding the toolkit's focus
HWND g_focusBeforeLeaving = nullptr;
bool g_focusCheckScheduled = false;
LPARAM g_lastKeyDownFlags = 1;

// Geometry given to a native window takes effect at the toolkit's next
// layout pass, which comes only after the input already queued: a click
// that arrived right after a scroll bar or a window was placed went by the
// old places and missed the bar. Laying out as soon as the window system is
// done placing makes a placement hold when the call returns, as on Windows.
bool g_unsettled = false;
int g_placing = 0;  // nested placements: the outermost lays out
// The toolkit's own layout pass is telling of a geometry it chose; it takes
// in whatever is placed meanwhile.
bool g_inToolkitLayout = false;

void SettleIfDone() {
  if (!g_unsettled || g_placing > 0 || g_inToolkitLayout) return;
  g_unsettled = false;
  ++g_placing;
  ApplyPendingLayout();
  --g_placing;
}

// A key down waits for the character the toolkit makes of it right after,
// so that both reach the loop together, as TranslateMessage pairs them.
struct PendingKey {
  bool waiting = false;
  UINT message = 0;
  WPARAM vk = 0;
  LPARAM flags = 0;
};
PendingKey g_pendingKey;
bool g_keyFlushScheduled = false;

void FlushKey(wchar_t typed = 0) {
  if (!g_pendingKey.waiting) return;
  const PendingKey k = std::exchange(g_pendingKey, PendingKey{});
  DeliverKey(k.message, k.vk, k.flags, typed);
}

// A key that types nothing: the toolkit says so by saying nothing more.
void ScheduleKeyFlush() {
  if (g_keyFlushScheduled || !wxTheApp) return;
  g_keyFlushScheduled = true;
  wxTheApp->CallAfter([] {
    g_keyFlushScheduled = false;
    FlushKey();
  });
}

// A pop-up without a caption that has an owner never takes the keyboard
// from the desktop (see WxPeer's constructor); it belongs with its owner.
bool IsOwnedPopup(const WindowData* d) {
  return d->parent && !(d->style & WS_CHILD) && (d->style & WS_POPUP) && !(d->style & WS_CAPTION);
}

// The frame that holds the desktop's keyboard for a window: its top-level
// window, or for an owned pop-up the one of its owner.
HWND TopLevelOf(HWND h) {
  for (WindowData* d = Data(h); d; d = Data(d->parent)) {
    if (((d->style & WS_CHILD) || IsOwnedPopup(d)) && d->parent) continue;
    return d->hwnd;
  }
  return nullptr;
}

// Asks the toolkit's GTK window not to take the keyboard. The toolkit has no
// call of its own for it; GTK is loaded with it, so the function is looked up.
void RefuseFocus(wxTopLevelWindow* frame) {
  using SetFlag = void (*)(void*, int);
  static const auto acceptFocus = reinterpret_cast<SetFlag>(dlsym(RTLD_DEFAULT, "gtk_window_set_accept_focus"));
  static const auto focusOnMap = reinterpret_cast<SetFlag>(dlsym(RTLD_DEFAULT, "gtk_window_set_focus_on_map"));
  void* window = frame ? frame->GetHandle() : nullptr;
  if (!window) return;
  if (acceptFocus) acceptFocus(window, 0);
  if (focusOnMap) focusOnMap(window, 0);
}

// The keyboard of a frame that the desktop made active while none of its
// widgets holds it goes back to the window that has the program's (or had
// it last). A frame disabled while it held the keyboard forgets which of
// its widgets held it, and the program cannot give it to one meanwhile:
// behind a dialog (the document the window manager dialog activates), or
// behind the print preview, which disables the frames itself. Keys typed
// after it came back went to the toolkit's own keyboard navigation, not the
// program. The frame may come back in either order: made active, then taking
// input again, or the other way round.
void ReturnUnheldKeyboard() {
  using GetFocus = void* (*)(void*);
  static const auto windowFocus = reinterpret_cast<GetFocus>(dlsym(RTLD_DEFAULT, "gtk_window_get_focus"));
  const HWND ours = ::GetFocus();
  const HWND back = ours ? ours : g_focusBeforeLeaving;
  const WxPeer* top = IsWindow(back) ? PeerOf(TopLevelOf(back)) : nullptr;
  wxTopLevelWindow* frame = top ? top->GetFrame() : nullptr;
  if (!frame || !frame->IsActive() || !frame->IsEnabled() || !frame->GetHandle() || !windowFocus ||
      windowFocus(frame->GetHandle()))
    return;
  g_focusBeforeLeaving = nullptr;
  if (back != ours) NativeFocusChanged(back);
  if (NativePeer* p = NativeOf(::GetFocus())) p->Focus();
}

bool IsNativeControl(HWND h) {
  const ControlModel* m = ControlOf(h);
  return m && m->kind != ControlKind::Dialog && m->kind != ControlKind::FindDialog;
}

// The toolkit tells of focus moves one widget at a time and sometimes late;
// looking once things have settled tells whether the program as a whole lost
// or gained the keyboard.
void CheckFocus() {
  g_focusCheckScheduled = false;
  const HWND there = HwndOfNative(g_nativeFocus.get());
  const HWND ours = ::GetFocus();
  if (!there) {
    if (ours) {
      g_focusBeforeLeaving = ours;
      NativeFocusChanged(nullptr);
    }
    return;
  }
  if (!ours) {
    const HWND back = IsWindow(g_focusBeforeLeaving) && TopLevelOf(g_focusBeforeLeaving) == TopLevelOf(there)
                          ? g_focusBeforeLeaving
                          : there;
    g_focusBeforeLeaving = nullptr;
    NativeFocusChanged(back);
  } else if (TopLevelOf(ours) != TopLevelOf(there) || (ours != there && IsNativeControl(there))) {
    // The user went to another of the program's frames, or clicked or
    // tabbed into a native control, which takes the focus by itself.
    NativeFocusChanged(there);
  }
  // Within one frame the focus is the program's business: a click does not
  // move it unless the window asks for it.
}

// The desktop tells of a focus move before the key typed after it, while
// the program looks at focus moves only once things have settled: a key
// that came between found no window of the program holding the keyboard
// (after the window was deactivated and activated again) and was lost.
void SettleFocusBeforeKey() {
  if (g_focusCheckScheduled) CheckFocus();
}

void ScheduleFocusCheck() {
  if (g_focusCheckScheduled || !wxTheApp) return;
  g_focusCheckScheduled = true;
  wxTheApp->CallAfter([] { CheckFocus(); });
}

// Windows' Ctrl+key characters: the control codes of letters and a few
// punctuation keys, none for the rest.
wxChar ControlChar(wxChar ch, int vk) {
  if (ch >= 1 && ch <= 26) return ch;
  if (ch >= 'a' && ch <= 'z') return static_cast<wxChar>(ch - 'a' + 1);
  if (ch >= 'A' && ch <= 'Z') return static_cast<wxChar>(ch - 'A' + 1);
  switch (vk) {
    case VK_OEM_4: return 0x1B;
    case VK_OEM_5: return 0x1C;
    case VK_OEM_6: return 0x1D;
    case VK_RETURN: return 0x0A;
    case VK_BACK: return 0x7F;
    case VK_SPACE: return L' ';
    case VK_ESCAPE: return 0x1B;
    case VK_TAB: return 0;
    default: return 0;
  }
}

}  // namespace

WxPeer* PeerOf(HWND hwnd) {
  WindowData* d = Data(hwnd);
  return d ? dynamic_cast<WxPeer*>(d->peer.get()) : nullptr;
}

NativePeer* NativeOf(HWND hwnd) {
  WindowData* d = Data(hwnd);
  return d ? dynamic_cast<NativePeer*>(d->peer.get()) : nullptr;
}

void NativeFocusEvent(wxWindow* w, bool gained) {
  if (gained) g_nativeFocus = w;
  else if (g_nativeFocus.get() == w) g_nativeFocus = nullptr;
  if (!g_movingFocus) ScheduleFocusCheck();
}

// ---- Canvas -------------------------------------------------------------------------
Canvas::Canvas(wxWindow* parent, HWND hwnd, const wxPoint& pos, const wxSize& size) : m_hwnd(hwnd) {
  // The window paints every pixel itself; the toolkit must not clear first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, wxID_ANY, pos, size, wxWANTS_CHARS | wxBORDER_NONE);
  Bind(wxEVT_PAINT, &Canvas::OnPaint, this);
  Bind(wxEVT_KEY_DOWN, &Canvas::OnKeyDown, this);
  Bind(wxEVT_KEY_UP, &Canvas::OnKeyUp, this);
  Bind(wxEVT_CHAR, &Canvas::OnChar, this);
  for (auto type :
       {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK,
        wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK, wxEVT_MOTION, wxEVT_ENTER_WINDOW})
    Bind(type, &Canvas::OnMouse, this);
  Bind(wxEVT_MOUSEWHEEL, &Canvas::OnWheel, this);
  Bind(wxEVT_SET_FOCUS, &Canvas::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &Canvas::OnFocus, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &Canvas::OnCaptureLost, this);
}

void Canvas::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  if (!m_hwnd) return;
  // Painting runs the window's own code, which must not run inside the
  // toolkit's drawing: ask for it and show what the window has so far.
  if (NeedsPaint(m_hwnd)) SchedulePump();
  cairo_surface_t* surface = WindowSurface(m_hwnd);
  wxGraphicsContext* gc = dc.GetGraphicsContext();
  auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
  if (!surface || !cr) return;
  cairo_surface_flush(surface);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  m_shown = m_presented;
  DrawCaret(m_hwnd, cr, GetUpdateRegion());
}

void Canvas::Presenting(const wxRect& r) {
  // The toolkit paints nothing for an area outside the canvas.
  if (r.Intersects(GetClientRect())) ++m_presented;
  RefreshRect(r, false);
}

void Canvas::OnKeyDown(wxKeyEvent& e) {
  SettleFocusBeforeKey();
  e.Skip();  // lets the toolkit go on to the character event
  FlushKey();
  const int vk = VirtualKey(e);
  if (!vk) return;
  const LPARAM flags = KeyFlags(e, vk, false);
  NoteKey(vk, e, true);
  g_lastKeyDownFlags = flags;
  // Alt makes keys system keys, unless Control is down too (AltGr); F10 is
  // the menu key.
  const bool sys = (e.AltDown() && !e.RawControlDown()) || vk == VK_MENU || vk == VK_F10;
  g_pendingKey = PendingKey{true, static_cast<UINT>(sys ? WM_SYSKEYDOWN : WM_KEYDOWN), static_cast<WPARAM>(vk), flags};
  ScheduleKeyFlush();
}

void Canvas::OnKeyUp(wxKeyEvent& e) {
  SettleFocusBeforeKey();
  e.Skip();
  FlushKey();
  const int vk = VirtualKey(e);
  if (!vk) return;
  const LPARAM flags = KeyFlags(e, vk, true);
  NoteKey(vk, e, false);
  const bool sys = (e.AltDown() && !e.RawControlDown()) || vk == VK_MENU || vk == VK_F10;
  DeliverKey(sys ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk), flags);
}

void Canvas::OnChar(wxKeyEvent& e) {
  SettleFocusBeforeKey();
  wxChar ch = e.GetUnicodeKey();
  const int vk = VirtualKey(e);
  if (ch == WXK_NONE) {
    // Keys without a character of their own, except those Windows types.
    switch (e.GetKeyCode()) {
      case WXK_BACK: ch = 0x08; break;
      case WXK_TAB: ch = L'\t'; break;
      case WXK_RETURN:
      case WXK_NUMPAD_ENTER: ch = L'\r'; break;
      case WXK_ESCAPE: ch = 0x1B; break;
      default: FlushKey(); return;
    }
  }
  if (vk == VK_DELETE) {  // Windows types nothing for Delete
    FlushKey();
    return;
  }
  const bool ctrl = e.RawControlDown();
  const bool alt = e.AltDown();
  if (ctrl && !alt) ch = ControlChar(ch, vk);
  if (g_pendingKey.waiting) {
    FlushKey(static_cast<wchar_t>(ch));
  } else if (ch) {
    // Composed late (a dead key, an input method): a character of its own.
    DeliverKey(alt && !ctrl ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch), g_lastKeyDownFlags);
  }
}

POINT Canvas::ScreenPoint(const wxMouseEvent& e) const {
  const wxPoint p = ClientToScreen(e.GetPosition());
  return POINT{p.x, p.y};
}

void Canvas::OnMouse(wxMouseEvent& e) {
  e.Skip();
  FlushKey();
  if (!m_hwnd) return;
  g_hover = this;
  UINT message = 0;
  const auto type = e.GetEventType();
  // A pointer that jumps into the window (warped, or the window appeared
  // under it) comes as an entry with no motion after it; the window must
  // still hear where the pointer is, to set its cursor and start a tip. The
  // toolkit leaves the keys held out of an entry: the display knows them.
  const bool entry = type == wxEVT_ENTER_WINDOW;
  const wxMouseState held = entry ? wxGetMouseState() : static_cast<const wxMouseState&>(e);
  WPARAM flags = MouseKeyFlags(held);
  // The button of the event counts as down for a press and up for a release,
  // whatever the toolkit's state says at this moment.
  auto pressed = [&](UINT msg, WPARAM bit) {
    message = msg;
    flags |= bit;
  };
  auto released = [&](UINT msg, WPARAM bit) {
    message = msg;
    flags &= ~bit;
  };
  if (type == wxEVT_MOTION || entry) message = WM_MOUSEMOVE;
  else if (type == wxEVT_LEFT_DOWN) pressed(WM_LBUTTONDOWN, MK_LBUTTON);
  else if (type == wxEVT_LEFT_DCLICK) pressed(WM_LBUTTONDBLCLK, MK_LBUTTON);
  else if (type == wxEVT_LEFT_UP) released(WM_LBUTTONUP, MK_LBUTTON);
  else if (type == wxEVT_RIGHT_DOWN) pressed(WM_RBUTTONDOWN, MK_RBUTTON);
  else if (type == wxEVT_RIGHT_DCLICK) pressed(WM_RBUTTONDBLCLK, MK_RBUTTON);
  else if (type == wxEVT_RIGHT_UP) released(WM_RBUTTONUP, MK_RBUTTON);
  else if (type == wxEVT_MIDDLE_DOWN) pressed(WM_MBUTTONDOWN, MK_MBUTTON);
  else if (type == wxEVT_MIDDLE_DCLICK) pressed(WM_MBUTTONDBLCLK, MK_MBUTTON);
  else if (type == wxEVT_MIDDLE_UP) released(WM_MBUTTONUP, MK_MBUTTON);
  if (!message) return;
  wxMouseState state = held;
  state.SetLeftDown((flags & MK_LBUTTON) != 0);
  state.SetRightDown((flags & MK_RBUTTON) != 0);
  state.SetMiddleDown((flags & MK_MBUTTON) != 0);
  NoteMouseButtons(state);
  const POINT at = ScreenPoint(e);
  // A motion to the very point of the entry says nothing new.
  const std::optional<POINT> entered = std::exchange(m_entry, std::nullopt);
  if (type == wxEVT_MOTION && entered && entered->x == at.x && entered->y == at.y) return;
  if (entry) m_entry = at;
  DeliverMouse(m_hwnd, message, at, flags);
}

void Canvas::OnWheel(wxMouseEvent& e) {
  FlushKey();
  if (!m_hwnd) return;
  g_hover = this;
  NoteMouseButtons(e);
  const bool horizontal = e.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL;
  const int perNotch = e.GetWheelDelta() > 0 ? e.GetWheelDelta() : WHEEL_DELTA;
  // Smooth wheels turn by parts of a notch; the window hears of whole ones.
  int& rest = m_wheelRest[horizontal ? 1 : 0];
  rest += e.GetWheelRotation() * WHEEL_DELTA / perNotch;
  const int notches = rest / WHEEL_DELTA;
  if (!notches) return;
  rest -= notches * WHEEL_DELTA;
  const short delta = static_cast<short>(notches * WHEEL_DELTA);
  DeliverMouse(m_hwnd, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, ScreenPoint(e),
               MAKEWPARAM(static_cast<WORD>(MouseKeyFlags(e)), static_cast<WORD>(delta)));
}

void Canvas::OnFocus(wxFocusEvent& e) {
  e.Skip();
  NativeFocusEvent(this, e.GetEventType() == wxEVT_SET_FOCUS);
}

void Canvas::OnCaptureLost(wxMouseCaptureLostEvent&) {
  if (m_hwnd && ::GetCapture() == m_hwnd) ::ReleaseCapture();
}

// ---- WxPeer ------------------------------------------------------------------------
namespace {

int ScrollCode(wxEventType type) {
  if (type == wxEVT_SCROLL_LINEUP) return SB_LINEUP;
  if (type == wxEVT_SCROLL_LINEDOWN) return SB_LINEDOWN;
  if (type == wxEVT_SCROLL_PAGEUP) return SB_PAGEUP;
  if (type == wxEVT_SCROLL_PAGEDOWN) return SB_PAGEDOWN;
  if (type == wxEVT_SCROLL_THUMBTRACK) return SB_THUMBTRACK;
  if (type == wxEVT_SCROLL_THUMBRELEASE) return SB_THUMBPOSITION;
  if (type == wxEVT_SCROLL_TOP) return SB_TOP;
  if (type == wxEVT_SCROLL_BOTTOM) return SB_BOTTOM;
  return -1;
}

wxSize AtLeastOne(int w, int h) { return wxSize(std::max(w, 1), std::max(h, 1)); }

}  // namespace

WxPeer::WxPeer(HWND hwnd) : m_hwnd(hwnd) {
  WindowData* d = Data(hwnd);
  const CRect r = d->rect;
  if (d->style & WS_CHILD) {
    WxPeer* parent = PeerOf(d->parent);
    if (!parent || !parent->GetCanvas()) return;
    const CPoint off = ClientRectInWindow(d->parent).TopLeft();
    m_canvas = new Canvas(parent->GetCanvas(), hwnd, wxPoint(r.left + off.x, r.top + off.y),
                          AtLeastOne(r.Width(), r.Height()));
    m_canvas->Hide();
    // A window clicked without taking the keyboard: the keyboard stays with
    // the window the program gave it, even as this one goes away.
    if (d->exStyle & WS_EX_NOACTIVATE) KeepFocusOnClick(m_canvas);
    return;
  }
  const bool popup = (d->style & WS_POPUP) && !(d->style & WS_CAPTION);
  long style = popup ? (wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW) : wxDEFAULT_FRAME_STYLE;
  wxTopLevelWindow* owner = nullptr;
  for (HWND p = d->parent; p && !owner; p = ::GetParent(p))
    if (WxPeer* pp = PeerOf(p)) owner = pp->GetFrame();
  if (owner && popup) style |= wxFRAME_FLOAT_ON_PARENT;
  const CPoint at = WindowOriginOnScreen(d);
  const wxString title = Wx(d->text);
  if (d->control && d->control->kind == ControlKind::Dialog) {
    // A dialog stays above its owner and has no buttons to minimise it.
    long dialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;
    if (d->style & WS_THICKFRAME) dialogStyle |= wxRESIZE_BORDER;
    auto* dialog = new wxDialog(owner, wxID_ANY, title, wxPoint(at.x, at.y), wxDefaultSize, dialogStyle);
    UseCompactControlStyle(dialog);
    m_frame = dialog;
  } else {
    auto* frame = new wxFrame(owner, wxID_ANY, title, wxPoint(at.x, at.y), wxDefaultSize, style);
    if (popup && d->parent) RefuseFocus(frame);
    m_frame = frame;
  }
  // The window's rectangle is its client area on the screen, both where the
  // program puts it and where it reads it back: a stored place comes back
  // exactly, however large the desktop's title bar is.
  PlaceByClientArea(m_frame);
  MoveClientArea(m_frame, at.x, at.y);
  m_frame->SetClientSize(AtLeastOne(r.Width(), r.Height()));
  m_canvas = new Canvas(m_frame, hwnd, wxPoint(0, 0), AtLeastOne(r.Width(), r.Height()));
  // Handlers find the peer through the handle: the frame may outlive it.
  m_frame->Bind(wxEVT_CLOSE_WINDOW, [hwnd](wxCloseEvent& e) {
    if (e.CanVeto() && IsWindow(hwnd)) {
      e.Veto();
      // A disabled window (one waiting for a dialog) cannot be closed.
      if (IsWindowEnabled(hwnd)) ::PostMessage(hwnd, WM_CLOSE, 0, 0);
    } else {
      e.Skip();
    }
  });
  auto geometry = [hwnd](auto& e) {
    e.Skip();
    if (WxPeer* p = PeerOf(hwnd)) p->FrameGeometryChanged();
  };
  // At once: a key the desktop sent right after the activation comes next.
  m_frame->Bind(wxEVT_ACTIVATE, [](wxActivateEvent& e) {
    e.Skip();
    if (e.GetActive()) ReturnUnheldKeyboard();
  });
  m_frame->Bind(wxEVT_SIZE, [geometry](wxSizeEvent& e) { geometry(e); });
  m_frame->Bind(wxEVT_MOVE, [geometry](wxMoveEvent& e) { geometry(e); });
  WatchFrameStates(m_frame, hwnd);
  TakeFileDrops(m_canvas);
}

WxPeer::~WxPeer() {
  if (g_hover.get() == m_canvas.get()) g_hover = nullptr;
  if (m_canvas) {
    m_canvas->Orphan();
    if (m_canvas->HasCapture()) m_canvas->ReleaseMouse();
    m_canvas->Hide();
  }
  // The window may be going away from inside one of its own events: the
  // toolkit's objects are deleted once that event is done with.
  if (m_frame) {
    m_frame->Hide();
    m_frame->Destroy();
  } else if (m_canvas) {
    DeleteLater(m_canvas);
  }
}

void WxPeer::Place() {
  WindowData* d = Data(m_hwnd);
  if (!d || !m_canvas) return;
  ++g_placing;
  g_unsettled = true;
  m_syncing = true;
  const CRect r = d->rect;
  if (m_frame) {
    const CPoint at = WindowOriginOnScreen(d);
    if (!m_frame->IsShown() || m_canvas->GetScreenPosition() != wxPoint(at.x, at.y))
      MoveClientArea(m_frame, at.x, at.y);
    if (m_frame->GetClientSize() != AtLeastOne(r.Width(), r.Height()))
      m_frame->SetClientSize(AtLeastOne(r.Width(), r.Height()));
    m_canvas->SetSize(0, 0, std::max(r.Width(), 1), std::max(r.Height(), 1));
  } else {
    const CPoint off = ClientRectInWindow(d->parent).TopLeft();
    m_canvas->SetSize(r.left + off.x, r.top + off.y, std::max(r.Width(), 1), std::max(r.Height(), 1));
  }
  m_syncing = false;
  UpdateScrollBars();
  PlaceChildren();
  --g_placing;
  SettleIfDone();
}

void WxPeer::PlaceChildren() {
  for (HWND c : ChildWindows(m_hwnd))
    if (NativePeer* p = NativeOf(c)) p->Place();
}

void WxPeer::SetWindowRect(const RECT&) {
  if (!m_syncing) Place();
}

void WxPeer::FrameGeometryChanged() {
  WindowData* d = Data(m_hwnd);
  if (!d || !m_frame || !m_canvas || m_syncing || !m_frame->IsShown()) return;
  const wxSize size = m_frame->GetClientSize();
  const wxPoint at = m_canvas->GetScreenPosition();
  // The rectangle is kept in the coordinates of the owner's client area.
  const CPoint origin = WindowOriginOnScreen(d);
  const CPoint base(origin.x - d->rect.left, origin.y - d->rect.top);
  const CRect now(CPoint(at.x - base.x, at.y - base.y), CSize(size.x, size.y));
  if (now == d->rect) return;
  const bool outer = std::exchange(g_inToolkitLayout, true);
  m_syncing = true;
  NativeResized(m_hwnd, now);
  m_syncing = false;
  if (PeerOf(m_hwnd) == this) {
    UpdateScrollBars();
    PlaceChildren();
  }
  g_inToolkitLayout = outer;
}

void WxPeer::Show(bool visible) {
  if (m_frame) {
    if (visible) Place();
    m_frame->Show(visible);
  } else if (m_canvas) {
    m_canvas->Show(visible);
    g_unsettled = true;
    SettleIfDone();
  }
}

void WxPeer::ShowWithoutActivating() {
  if (!m_frame) {
    Show(true);
    return;
  }
  Place();
  m_frame->ShowWithoutActivating();
}

void WxPeer::InvalidateRect(const RECT&) {
  // The window paints into its surface when the queue is pumped; Present
  // then shows the pixels.
  SchedulePump();
}

void WxPeer::Present(const RECT& windowRect) {
  if (!m_canvas) return;
  const CRect r(windowRect);
  WindowData* d = Data(m_hwnd);
  if (d && r.left <= 0 && r.top <= 0 && r.right >= d->rect.Width() && r.bottom >= d->rect.Height()) UpdateScrollBars();
  m_canvas->Presenting(wxRect(r.left, r.top, r.Width(), r.Height()));
}

void WxPeer::ScrollBarsChanged() { UpdateScrollBars(); }

void WxPeer::UpdateScrollBars() {
  if (!m_canvas) return;
  const CRect client = ClientRectInWindow(m_hwnd);
  for (int bar : {SB_HORZ, SB_VERT}) {
    SCROLLINFO si{};
    bool visible = false;
    if (!GetScrollBar(m_hwnd, bar, &si, &visible)) break;
    wxWeakRef<wxScrollBar>& sb = m_bars[bar];
    if (!visible) {
      if (sb) sb->Hide();
      continue;
    }
    // The bar's place, and the thumb's within it, are laid out anew.
    g_unsettled = true;
    const wxRect place = bar == SB_VERT
                             ? wxRect(client.right, client.top, GetSystemMetrics(SM_CXVSCROLL), client.Height())
                             : wxRect(client.left, client.bottom, client.Width(), GetSystemMetrics(SM_CYHSCROLL));
    if (!sb) {
      sb = new wxScrollBar(m_canvas, wxID_ANY, place.GetPosition(), AtLeastOne(place.width, place.height),
                           bar == SB_VERT ? wxSB_VERTICAL : wxSB_HORIZONTAL);
      const HWND hwnd = m_hwnd;
      for (auto type : {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
                        wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM}) {
        sb->Bind(type, [hwnd, bar](wxScrollEvent& e) {
          if (WxPeer* p = PeerOf(hwnd)) p->OnScroll(e, bar);
        });
      }
    } else if (sb->GetRect() != place) {
      sb->SetSize(place.x, place.y, std::max(place.width, 1), std::max(place.height, 1));
    }
    const long long range = static_cast<long long>(si.nMax) - si.nMin + 1;
    const int thumb = std::max<int>(static_cast<int>(si.nPage), 1);
    const int pos = (si.nTrackPos != si.nPos ? si.nTrackPos : si.nPos) - si.nMin;
    sb->SetScrollbar(pos, thumb, static_cast<int>(std::min<long long>(range, INT_MAX)), thumb, true);
    sb->Enable(range > static_cast<long long>(si.nPage));
    sb->Show();
  }
  SettleIfDone();
}

void WxPeer::OnScroll(wxScrollEvent& e, int nBar) {
  const int code = ScrollCode(e.GetEventType());
  if (code < 0) return;
  SCROLLINFO si{};
  GetScrollBar(m_hwnd, nBar, &si, nullptr);
  const int pos = e.GetPosition() + si.nMin;
  const HWND hwnd = m_hwnd;
  NativeScroll(hwnd, nBar, static_cast<UINT>(code), pos);
  // Windows follows every scroll action with SB_ENDSCROLL once the button is up.
  if (code != SB_THUMBTRACK && PeerOf(hwnd) == this) NativeScroll(hwnd, nBar, SB_ENDSCROLL, pos);
  // The bar shows what the window made of it, not where the toolkit moved it.
  if (PeerOf(hwnd) == this) UpdateScrollBars();
}

std::string WxPeer::Pending() const {
  WindowData* d = Data(m_hwnd);
  if (!d || !m_canvas) return "no native window";
  const std::string name = "window " + d->text.ToUtf8();
  if (!::IsWindowVisible(m_hwnd)) return name + " is hidden";
  if (m_frame && !m_frame->IsShown()) return name + ": its frame is hidden";
  auto laidOut = [](wxWindow* w) {
    const std::optional<wxRect> r = LaidOutRect(w);
    return r && *r == w->GetRect();
  };
  if (!laidOut(m_canvas)) return name + " is not laid out where it was placed";
  for (const auto& sb : m_bars)
    if (sb && sb->IsShown() && !laidOut(sb)) return name + ": a scroll bar is not laid out where it was placed";
  if (NeedsPaint(m_hwnd)) return name + " waits to be painted";
  if (!m_canvas->ShowsLatest()) return name + ": its pixels are not on the display yet";
  for (HWND c : ChildWindows(m_hwnd)) {
    if (!::IsWindowVisible(c)) continue;
    const NativePeer* p = NativeOf(c);
    if (!p) return name + ": a child has no native window";
    if (std::string why = p->Pending(); !why.empty()) return why;
  }
  return {};
}

void WxPeer::TextChanged() {
  if (!m_frame) return;
  if (WindowData* d = Data(m_hwnd)) m_frame->SetTitle(Wx(d->text));
}

void WxPeer::CaretChanged() { CaretMoved(); }

void WxPeer::EnableChanged(bool enabled) {
  // A disabled top-level window takes no input natively either, so that
  // the desktop does not raise it over the dialog that holds it still.
  if (!m_frame) return;
  m_frame->Enable(enabled);
  if (enabled) ReturnUnheldKeyboard();
}

void WxPeer::Focus() {
  if (!m_canvas) return;
  g_movingFocus = true;
  // An owned pop-up keeps the desktop's keyboard with its owner's frame.
  WindowData* d = Data(m_hwnd);
  if (m_frame && !m_frame->IsActive() && !(d && IsOwnedPopup(d))) m_frame->Raise();
  m_canvas->SetFocus();
  g_movingFocus = false;
}

bool WxPeer::FullScreenChanged(bool on) {
  if (!m_frame) return false;
  if (DesktopHasState("_NET_WM_STATE_FULLSCREEN")) {
    // Only the desktop's own full screen puts the window above its panels
    // without decorations; it keeps the place the window goes back to.
    m_frame->ShowFullScreen(on);
    return true;
  }
  // Without it the program puts the window over the screen itself; a
  // desktop only leaves its decorations off meanwhile.
  constexpr long kDecorations =
      wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX;
  const long style = m_frame->GetWindowStyleFlag();
  if (on) m_frame->SetWindowStyleFlag((style & ~kDecorations) | wxBORDER_NONE);
  else m_frame->SetWindowStyleFlag((style & ~static_cast<long>(wxBORDER_NONE)) | wxDEFAULT_FRAME_STYLE);
  return false;
}

void WxPeer::CaptureMouse(bool capture) {
  if (!m_canvas) return;
  if (capture && !m_canvas->HasCapture()) m_canvas->CaptureMouse();
  if (!capture && m_canvas->HasCapture()) m_canvas->ReleaseMouse();
}

}  // namespace tsr::wxb

namespace tsr::wx {

std::string PendingOnScreen(HWND hwnd) {
  if (const wxb::WxPeer* p = wxb::PeerOf(hwnd)) return p->Pending();
  // A window the desktop shows with a widget of its own, such as the find dialog.
  const wxb::NativePeer* n = wxb::NativeOf(hwnd);
  return n ? n->Pending() : "no native window";
}

unsigned long NativeWindowId(HWND topLevel) {
  const wxb::WxPeer* p = wxb::PeerOf(topLevel);
  return p ? wxb::NativeWindowId(p->GetFrame()) : 0;
}

bool HasNativeFocus(HWND hwnd) { return hwnd && wxb::HwndOfNative(wxb::g_nativeFocus.get()) == hwnd; }

}  // namespace tsr::wx

/*
 * Keeps every window as a record in one process-wide table keyed by made-up handles, and builds on
 * it the handle calls, the message loop and CWnd's dispatch. A sent message goes to the CWnd's
 * WindowProc: OnWndMsg tries commands, notifications, the message maps walked through their base
 * maps, then the control an owner-draw request names, and falls back to the class procedure.
 * Posted messages wait in a queue until PumpOneMessage offers each to the pre-translate stage,
 * types characters and sends it. Any send may destroy the window, so callers fetch the record
 * again with Data after each send.
 */
#include "platform/ui/Wnd.h"

#include <cairo.h>

#include <algorithm>
#include <cwctype>
#include <utility>

#include "platform/ui/DC.h"
#include "platform/ui/MessageCount.h"
#include "platform/ui/WindowData.h"

namespace tsr {

// The record owns its cairo surface. SetWindowPos also destroys it and nulls the field when the
// window's size no longer matches.
WindowData::~WindowData() {
  if (surface) cairo_surface_destroy(surface);
}

UiState& Ui() {
  // Never destroyed: CWnd objects with static lifetime still reach it.
  static auto* state = new UiState;
  return *state;
}

// Null for a null handle and for any handle whose record was erased; callers use this to notice
// that a send destroyed the window.
WindowData* Data(HWND h) {
  if (!h) return nullptr;
  auto& w = Ui().windows;
  auto it = w.find(h);
  return it == w.end() ? nullptr : it->second.get();
}

CWnd* WndFromHandle(HWND hWnd) { return CWnd::FromHandle(hWnd); }

// Adds the client origins of the chain of child parents. For example, a child at (5,5) inside a
// parent whose client area starts at (100,120) on screen starts at (105,125).
CPoint WindowOriginOnScreen(const WindowData* d) {
  CPoint p = d->rect.TopLeft();
  // A pop-up's parent is only its owner: it is placed on the screen itself.
  if (const WindowData* parent = Data(d->parent); parent && (d->style & WS_CHILD)) p += ClientOriginOnScreen(parent);
  return p;
}

// The client origin is the window origin plus where the client area starts inside the window
// rectangle.
CPoint ClientOriginOnScreen(const WindowData* d) { return WindowOriginOnScreen(d) + d->client.TopLeft(); }

// Climbs through parents only while the window is a child, so a pop-up owned by the locked window
// is not itself locked.
bool IsDrawingLocked(const WindowData* d) {
  const HWND locked = Ui().locked;
  if (!locked) return false;
  for (; d; d = (d->style & WS_CHILD) ? Data(d->parent) : nullptr)
    if (d->hwnd == locked) return true;
  return false;
}

// The window counts as shown only if it and every parent up the child chain have WS_VISIBLE. An
// owner's visibility does not count.
bool IsVisibleOnScreen(const WindowData* d) {
  for (; d; d = (d->style & WS_CHILD) ? Data(d->parent) : nullptr)
    if (!(d->style & WS_VISIBLE)) return false;
  return true;
}

// Names compare case-insensitively: the key is upper-cased, while atomNames keeps the name as
// first given. The same name always gets the same id back. Ids run from 0xC000 to 0xFFFF. A null
// or empty name, or a new name once that range is used up, gives 0.
UINT Atom(LPCWSTR name) {
  if (!name || !*name) return 0;
  std::wstring key(name);
  for (auto& ch : key) ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
  auto& s = Ui();
  auto it = s.atoms.find(key);
  if (it != s.atoms.end()) return it->second;
  if (s.nextAtom > 0xFFFF) return 0;
  const UINT id = s.nextAtom++;
  s.atoms.emplace(key, id);
  s.atomNames.emplace(id, CString(name));
  return id;
}

CString AtomName(UINT id) {
  auto& names = Ui().atomNames;
  auto it = names.find(id);
  return it == names.end() ? CString() : it->second;
}

CString ClipboardFormatName(UINT id) { return AtomName(id); }

// Queues the message and wakes the backend so that a waiting loop notices it.
void PostRaw(const MSG& msg, wchar_t typed) {
  Ui().queue.push_back(UiState::Queued{msg, typed});
  GetBackend().WakeUp();
}

// Drops queued messages for hWnd. A message of 0 matches every message, and anyWParam ignores
// wParam. DestroyRecursive passes (h, 0, 0, true) to clear everything queued for a dying window.
void RemoveQueued(HWND hWnd, UINT message, WPARAM wParam, bool anyWParam) {
  auto& q = Ui().queue;
  q.erase(std::remove_if(q.begin(), q.end(),
                         [&](const UiState::Queued& q) {
                           const MSG& m = q.msg;
                           return m.hwnd == hWnd && (message == 0 || m.message == message) &&
                                  (anyWParam || m.wParam == wParam);
                         }),
          q.end());
}

namespace {

// A message's cursor position is asked of the display only when someone
// reads it: a round trip to the display server for every message sent would
// cost more than most handlers, and few ever look.
struct CurrentMessage {
  MSG msg;
  // False until GetCurrentMessage first fills msg.pt from the backend's cursor position.
  bool bPointKnown;
};
// A stack with one entry per SendMessage in progress on this thread, so nested sends each see
// their own message. Default and GetCurrentMessage read the top entry.
thread_local std::vector<CurrentMessage> t_currentMessages;

struct CurrentMessageScope {
  // The time is stamped at the send. The point is left for GetCurrentMessage to fill in.
  CurrentMessageScope(HWND h, UINT m, WPARAM w, LPARAM l) {
    MSG msg{};
    msg.hwnd = h;
    msg.message = m;
    msg.wParam = w;
    msg.lParam = l;
    msg.time = static_cast<DWORD>(GetBackend().Now());
    t_currentMessages.push_back(CurrentMessage{msg, false});
  }
  // The destructor also runs during stack unwinding, so the stack stays matched to the sends in
  // progress even when a handler throws.
  ~CurrentMessageScope() { t_currentMessages.pop_back(); }
};

// Registers the standard classes on first use, so lookups of their names succeed. Integer-resource
// names give null without a lookup. Names compare upper-cased, as in RegisterClass.
RegisteredClass* FindClass(LPCTSTR name) {
  RegisterStandardClasses();
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  std::wstring key(name);
  for (auto& ch : key) ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
  auto& classes = Ui().classes;
  auto it = classes.find(key);
  return it == classes.end() ? nullptr : it->second.get();
}

void DestroyRecursive(HWND h);

// FALSE when the child has no CWnd to offer the message to.
BOOL SendChildNotify(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  CWnd* c = CWnd::FromHandle(child);
  return c ? c->OnChildNotify(message, wParam, lParam, pResult) : FALSE;
}

// The control an owner-draw request is about; none for menus.
HWND OwnerDrawControl(HWND parent, UINT message, LPARAM lParam) {
  if (!lParam) return nullptr;
  switch (message) {
    case WM_DRAWITEM: {
      const auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      return p->CtlType == ODT_MENU ? nullptr : p->hwndItem;
    }
    // These two structs carry the control's handle directly.
    case WM_COMPAREITEM: return reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam)->hwndItem;
    case WM_DELETEITEM: return reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem;
    case WM_MEASUREITEM: {
      // The request names the control by its id only.
      const auto* p = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
      CWnd* w = p->CtlType == ODT_MENU ? nullptr : CWnd::FromHandle(parent);
      CWnd* c = w ? w->GetDlgItem(static_cast<int>(p->CtlID)) : nullptr;
      return c ? c->m_hWnd : nullptr;
    }
    default: return nullptr;
  }
}

}  // namespace

// Through WM_NCCALCSIZE, the window shrinks rgrc[0] from its window rectangle down to its client
// rectangle, which is then stored in window coordinates. rgrc[2] carries the old client rectangle
// in the parent's coordinates.
void RecalcFrame(WindowData* d, bool sendSize) {
  const CRect oldClient = d->client;
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = d->rect;
  params.rgrc[1] = d->rect;
  params.rgrc[2] = CRect(d->rect.TopLeft() + d->client.TopLeft(), d->client.Size());
  ::SendMessage(d->hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
  // The WM_NCCALCSIZE handler may have destroyed the window.
  d = Data(d->hwnd);
  if (!d) return;
  CRect c(params.rgrc[0]);
  // For example, a window at (10,20)-(210,170) whose handler leaves rgrc[0] at (12,22)-(208,168)
  // gets a client rectangle of (2,2)-(198,148).
  c.OffsetRect(-d->rect.left, -d->rect.top);
  // A frame larger than the window would give a negative size, so the size is clamped to empty.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  d->client = c;
  // A new frame needs its non-client area painted again, and the peer marks the whole window for
  // redrawing.
  d->ncPaint = true;
  if (d->peer) d->peer->InvalidateRect(CRect(0, 0, d->rect.Width(), d->rect.Height()));
  // The full invalidation and WM_SIZE happen only when asked for and only when the client size
  // really changed. SetWindowPos passes false and invalidates on its own.
  if (sendSize && c.Size() != oldClient.Size()) {
    InvalidateWindowRect(d, nullptr, true);
    ::SendMessage(d->hwnd, WM_SIZE, SIZE_RESTORED,
                  MAKELPARAM(static_cast<WORD>(c.Width()), static_cast<WORD>(c.Height())));
  }
}

void SetPreTranslateHook(BOOL (*hook)(MSG* pMsg)) { Ui().preTranslateHook = hook; }
void SetFocusHook(void (*hook)(HWND hWndFocus)) { Ui().focusHook = hook; }

bool HasPostedMessages() { return !Ui().queue.empty(); }

// The code is written even when no quit was asked for; it is then whatever ResetQuit or the last
// WM_QUIT left.
bool QuitRequested(int* pExitCode) {
  if (pExitCode) *pExitCode = Ui().quitCode;
  return Ui().quit;
}

void ResetQuit() {
  Ui().quit = false;
  Ui().quitCode = 0;
}

namespace {
// Counts every message taken off the queue, including WM_QUIT and messages dropped because their
// window is gone.
unsigned long g_deliveredMessages = 0;
}  // namespace

unsigned long DeliveredMessageCount() { return g_deliveredMessages; }

// Returns TRUE for any message taken off the queue. WM_QUIT only records the quit and its code. A
// message for a destroyed window, or one the pre-translate stage consumed, goes no further.
// Otherwise TranslateMessage may queue a character ahead of everything, a timer with a callback
// calls it directly, and the rest are sent to the window.
bool PumpOneMessage() {
  auto& s = Ui();
  if (s.queue.empty()) return false;
  ++g_deliveredMessages;
  // Copied out first, because pop_front destroys the front entry.
  MSG msg = s.queue.front().msg;
  const wchar_t typed = s.queue.front().typed;
  s.queue.pop_front();
  if (msg.message == WM_QUIT) {
    s.quit = true;
    s.quitCode = static_cast<int>(msg.wParam);
    return true;
  }
  if (msg.hwnd && !Data(msg.hwnd)) return true;  // its window is gone
  // A window that takes the key in PreTranslateMessage types nothing,
  // unless it translates the key itself (as a dialog does).
  s.translating = UiState::Queued{msg, typed};
  // Clears the translating entry on every return path, so a TranslateMessage call outside this
  // delivery finds nothing to type.
  struct Forget {
    ~Forget() { Ui().translating = UiState::Queued{}; }
  } forget;
  // The application's hook walks the windows itself (after its own look),
  // so that no window sees a message twice.
  if (s.preTranslateHook) {
    if (s.preTranslateHook(&msg)) return true;
  } else if (msg.hwnd && CWnd::WalkPreTranslateTree(nullptr, &msg)) {
    return true;
  }
  // A thread message with no window ends here, once the hook or walk has seen it.
  if (!msg.hwnd) return true;
  ::TranslateMessage(&msg);
  // A timer killed after its message was queued is dropped. One without a callback is sent as an
  // ordinary WM_TIMER.
  if (msg.message == WM_TIMER) {
    WindowData* d = Data(msg.hwnd);
    auto it = d->timers.find(static_cast<UINT_PTR>(msg.wParam));
    if (it == d->timers.end()) return true;  // killed while queued
    if (it->second) {
      it->second(msg.hwnd, WM_TIMER, it->first, static_cast<DWORD>(GetBackend().Now()));
      return true;
    }
  }
  ::SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  return true;
}

// Alternates delivering and painting until painting leaves the queue empty, because paint handlers
// can post more messages. The count includes WM_QUIT and dropped messages.
int PumpMessages() {
  int n = 0;
  for (;;) {
    while (PumpOneMessage()) ++n;
    PaintPendingWindows();
    if (Ui().queue.empty()) break;
  }
  return n;
}

std::vector<HWND> TopLevelWindows() { return Ui().topLevels; }

std::vector<HWND> ChildWindows(HWND hWnd) {
  WindowData* d = Data(hWnd);
  return d ? d->children : std::vector<HWND>{};
}

// Searches top-level windows from the topmost, at the end of the list, downward. It then descends
// into the topmost visible child holding the point, converting the point into each window's client
// coordinates, because child rectangles are kept in their parent's client coordinates. It returns
// the deepest hit, or null when no visible top-level window contains the point.
HWND WindowFromScreenPoint(POINT pt) {
  const auto& tops = Ui().topLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    WindowData* d = Data(*it);
    if (!d || !(d->style & WS_VISIBLE) || !d->rect.PtInRect(pt)) continue;
    HWND found = d->hwnd;
    for (;;) {
      WindowData* cur = Data(found);
      const CPoint origin = ClientOriginOnScreen(cur);
      const CPoint local(pt.x - origin.x, pt.y - origin.y);
      HWND next = nullptr;
      for (auto c = cur->children.rbegin(); c != cur->children.rend(); ++c) {
        WindowData* cd = Data(*c);
        if (cd && (cd->style & WS_VISIBLE) && cd->rect.PtInRect(local)) {
          next = *c;
          break;
        }
      }
      if (!next) return found;
      found = next;
    }
  }
  return nullptr;
}

namespace {

// Top-level windows whose parent field names the owner. Children are never in topLevels, so only
// owned pop-ups qualify.
std::vector<HWND> OwnedWindows(HWND owner) {
  std::vector<HWND> owned;
  for (HWND t : Ui().topLevels)
    if (WindowData* td = Data(t); td && td->parent == owner) owned.push_back(t);
  return owned;
}

// The destroying flag stops re-entry, so a handler that calls DestroyWindow again during the
// teardown does nothing.
void DestroyRecursive(HWND h) {
  WindowData* d = Data(h);
  if (!d || d->destroying) return;
  d->destroying = true;
  // Windows it owns go first, as Windows destroys them.
  for (HWND owned : OwnedWindows(h)) DestroyRecursive(owned);
  // Destroying the owned windows may already have destroyed this one.
  if (!(d = Data(h))) return;
  if (d->peer) d->peer->Show(false);
  ::SendMessage(h, WM_DESTROY, 0, 0);
  d = Data(h);
  if (!d) return;
  // Copied, because each child's destruction erases that child from this list.
  const std::vector<HWND> kids = d->children;
  for (HWND child : kids) DestroyRecursive(child);
  auto& s = Ui();
  // Capture, focus, active window, caret, timers and queued messages are all cleared before
  // WM_NCDESTROY, so nothing reaches the handle afterwards.
  if (s.capture == h) ::ReleaseCapture();
  if (s.focus == h) s.focus = nullptr;
  if (s.active == h) s.active = nullptr;
  DestroyCaretOf(h);
  for (auto& [id, proc] : d->timers) GetBackend().StopTimer(h, id);
  d->timers.clear();
  RemoveQueued(h, 0, 0, true);
  ::SendMessage(h, WM_NCDESTROY, 0, 0);
  d = Data(h);
  if (!d) return;
  // Unlinks the window from whichever list CreateEx or SetParent put it in, using the same child
  // test they use.
  if (WindowData* parent = Data(d->parent); parent && (d->style & WS_CHILD)) {
    auto& c = parent->children;
    c.erase(std::remove(c.begin(), c.end(), h), c.end());
  } else {
    auto& t = s.topLevels;
    t.erase(std::remove(t.begin(), t.end(), h), t.end());
  }
  // wnd is read before the record is erased. m_hWnd is cleared before PostNcDestroy, so an object
  // that deletes itself there, as TempWnd does, finds no window to destroy in its destructor.
  CWnd* wnd = d->wnd;
  d->peer.reset();
  s.windows.erase(h);
  if (wnd) {
    wnd->m_hWnd = nullptr;
    wnd->PostNcDestroy();
  }
}

}  // namespace
}  // namespace tsr

using namespace tsr;

// ---- CCmdTarget ------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const TSR_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // An entry with a null pfn ends the walk over a map, and a null base map ends the chain.
  static const TSR_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const TSR_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const TSR_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Walks this class's map and then each base map, trying every matching entry in order until a
// handler returns TRUE; a handler that returns FALSE lets later and base entries try. A
// registered-message entry matches only the id it points to, never while that id is still 0. Other
// entries need the message and code to match and nID to lie within nID..nLastID.
BOOL CCmdTarget::DispatchToMap(TSR_MSGCALL& call, UINT nMessage, UINT nCode, UINT nID) {
  for (const TSR_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const TSR_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (e->pnRegisteredMessage) {
        if (*e->pnRegisteredMessage == 0 || *e->pnRegisteredMessage != nMessage) continue;
      } else if (e->nMessage != nMessage || e->nCode != nCode || nID < e->nID || nID > e->nLastID) {
        continue;
      }
      if (e->pfn(this, call)) return TRUE;
    }
  }
  return FALSE;
}

// The same walk as DispatchToMap, limited to WM_COMMAND entries, and it calls nothing.
BOOL CCmdTarget::HasCommandEntry(UINT nCode, UINT nID) const {
  for (const TSR_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const TSR_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
      if (!e->pnRegisteredMessage && e->nMessage == WM_COMMAND && e->nCode == nCode && nID >= e->nID &&
          nID <= e->nLastID)
        return TRUE;
  return FALSE;
}

// With pHandlerInfo, the call only asks whether a handler exists and names this object as its
// target. Without it, the command goes to the maps.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (pHandlerInfo) {
    if (!HasCommandEntry(static_cast<UINT>(nCode), nID)) return FALSE;
    pHandlerInfo->pTarget = this;
    return TRUE;
  }
  TSR_MSGCALL call;
  call.message = WM_COMMAND;
  call.nID = nID;
  call.nCode = static_cast<UINT>(nCode);
  call.pExtra = pExtra;
  return DispatchToMap(call, WM_COMMAND, static_cast<UINT>(nCode), nID);
}

// ---- CWnd: creation -----------------------------------------------------------------------------
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

CWnd::CWnd() = default;

// With d->wnd cleared, DestroyRecursive neither reaches this object's handlers nor calls its
// PostNcDestroy.
CWnd::~CWnd() {
  if (m_hWnd) {
    // The derived parts are gone already: the last messages go to default
    // handling only.
    if (WindowData* d = Data(m_hWnd)) d->wnd = nullptr;
    HWND h = m_hWnd;
    m_hWnd = nullptr;
    ::DestroyWindow(h);
  }
}

// Null both for a dead handle and for a live window without a CWnd, such as a detached window.
CWnd* CWnd::FromHandle(HWND hWnd) {
  WindowData* d = Data(hWnd);
  return d ? d->wnd : nullptr;
}

// Always adds WS_CHILD, so creation fails unless the parent is a live window.
BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void* pContext) {
  // The creation context reaches WM_CREATE as the creation parameter.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // The control id travels in the hMenu slot, as CREATESTRUCT has no field of its own for it.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

// Fails when the object already has a window, when PreCreateWindow refuses, or when a given parent
// is not a live window. The record is entered in the table and stacking list before WM_NCCREATE,
// so handlers can already reach the window. A WM_NCCREATE answer of 0, or a WM_CREATE answer of
// -1, tears the window down again and the call returns FALSE.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  if (m_hWnd) return FALSE;
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.lpCreateParams = lpParam;
  if (!PreCreateWindow(cs)) return FALSE;
  const DWORD style = static_cast<DWORD>(cs.style);
  WindowData* parent = Data(cs.hwndParent);
  if ((style & WS_CHILD) && !parent) return FALSE;
  if (cs.hwndParent && !parent) return FALSE;

  auto& s = Ui();
  auto data = std::make_unique<WindowData>();
  WindowData* d = data.get();
  // Handles are made up as 0x10000, 0x10004, 0x10008 and so on. They are never reused, since
  // nextHandle only grows.
  d->hwnd = reinterpret_cast<HWND>(s.nextHandle);
  s.nextHandle += 4;
  d->wnd = this;
  // Visibility and the minimised or maximised state come with ShowWindow.
  d->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  d->exStyle = cs.dwExStyle;
  d->text = cs.lpszName;
  // Only children keep the hMenu value, as their control id.
  d->id = (style & WS_CHILD) ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(cs.hMenu)) : 0;
  // Defaults for a class name that is not registered: double clicks on and the arrow cursor, with
  // no brush and no class procedure.
  d->classStyle = CS_DBLCLKS;
  d->classCursor = ::LoadCursor(nullptr, IDC_ARROW);
  if (RegisteredClass* rc = FindClass(cs.lpszClass)) {
    d->classStyle = rc->wc.style;
    d->classCursor = rc->wc.hCursor;
    d->classBrush = rc->wc.hbrBackground;
    d->className = rc->name;
    d->classProc = rc->wc.lpfnWndProc;
    d->control = NewControlModel(rc->name, style);
  }
  // Negative sizes are clamped to zero; for example, x=10 with cx=-5 gives an empty rectangle at
  // 10. Until WM_NCCALCSIZE runs, the client area is the whole window.
  d->rect = CRect(cs.x, cs.y, cs.x + std::max(cs.cx, 0), cs.y + std::max(cs.cy, 0));
  d->client = CRect(0, 0, d->rect.Width(), d->rect.Height());
  for (auto& sb : d->sb) {
    sb.cbSize = sizeof(SCROLLINFO);
    // Both scroll bars start with a range of 0 to 100.
    sb.nMax = 100;
  }
  d->parent = parent ? cs.hwndParent : nullptr;
  m_hWnd = d->hwnd;
  s.windows.emplace(d->hwnd, std::move(data));
  // A window without WS_CHILD is a top-level window even when it has an
  // owner, and stacks with the other top-level windows.
  if (parent && (style & WS_CHILD)) parent->children.push_back(d->hwnd);
  else s.topLevels.push_back(d->hwnd);
  d->peer = GetBackend().CreatePeer(d->hwnd);
  if (d->peer) d->peer->SetWindowRect(d->rect);

  const HWND h = d->hwnd;
  if (!::SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyRecursive(h);
    return FALSE;
  }
  // The WM_NCCREATE handler may have destroyed the window itself.
  if (!(d = Data(h))) return FALSE;
  RecalcFrame(d, false);
  if (::SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (Data(h)) DestroyRecursive(h);
    return FALSE;
  }
  if (!(d = Data(h))) return FALSE;
  // Windows follows a successful WM_CREATE with the first WM_SIZE and WM_MOVE.
  ::SendMessage(h, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(d->client.Width()), static_cast<WORD>(d->client.Height())));
  if (!(d = Data(h))) return FALSE;
  const CPoint clientPos = d->rect.TopLeft() + d->client.TopLeft();
  ::SendMessage(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(clientPos.x), static_cast<WORD>(clientPos.y)));
  // WS_VISIBLE was kept out of the stored style, so the window appears only now, through
  // ShowWindow, after it is fully made. The call returns FALSE if anything along the way destroyed
  // the window.
  if (Data(h) && (style & WS_VISIBLE))
    ::ShowWindow(h, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
  return Data(h) != nullptr;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& /*cs*/) { return TRUE; }
void CWnd::PostNcDestroy() {}

// ---- CWnd: messages ----------------------------------------------------------------------------
BOOL CWnd::PreTranslateMessage(MSG* /*pMsg*/) { return FALSE; }

// Walks from the message's window up through GetParent, which includes owners, offering the
// message to each CWnd and skipping windows without one. hWndStop still gets its turn, then ends
// the walk. A null stop walks to the top.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    CWnd* wnd = FromHandle(h);
    if (wnd && wnd->PreTranslateMessage(pMsg)) return TRUE;
    if (h == hWndStop) break;
  }
  return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

// Order matters. The wait cursor overrides every WM_SETCURSOR handler. WM_COMMAND and WM_NOTIFY go
// through their virtual handlers and never reach the maps directly, and a handled WM_COMMAND
// answers 1. Everything else goes to the maps.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_SETCURSOR && tsr::WaitCursorCount() > 0) {
    // Whatever the window would show, the program is busy.
    tsr::DoWaitCursor(0);
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) {
      if (pResult) *pResult = 1;
      return TRUE;
    }
    return FALSE;
  }
  if (message == WM_NOTIFY) {
    LRESULT r = 0;
    if (OnNotify(wParam, lParam, &r)) {
      if (pResult) *pResult = r;
      return TRUE;
    }
    return FALSE;
  }
  TSR_MSGCALL call;
  call.message = message;
  call.wParam = wParam;
  call.lParam = lParam;
  if (!DispatchToMap(call, message, 0, 0)) {
    // No handler of the parent's own: an owner-drawn control draws itself.
    LRESULT r = 0;
    // Only draw, measure, compare and delete requests name a control. For any other message ctrl
    // is null and default handling follows.
    const HWND ctrl = OwnerDrawControl(m_hWnd, message, lParam);
    if (!ctrl || !SendChildNotify(ctrl, message, wParam, lParam, &r)) return FALSE;
    if (pResult) *pResult = r;
    return TRUE;
  }
  if (pResult) *pResult = call.lResult;
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A control's notification goes to the control's class first.
  if (const HWND ctrl = reinterpret_cast<HWND>(lParam); ctrl && ctrl != m_hWnd) {
    LRESULT r = 0;
    if (SendChildNotify(ctrl, WM_COMMAND, wParam, lParam, &r)) return TRUE;
  }
  // A menu item (0) and an accelerator (1) both give a plain command.
  const UINT code = (lParam == 0 && HIWORD(wParam) == 1) ? static_cast<UINT>(CN_COMMAND) : HIWORD(wParam);
  return OnCmdMsg(LOWORD(wParam), static_cast<int>(code), nullptr, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Reflects the five kinds of message a parent hands back to a control, by searching the control's
// maps for WM_REFLECT_BASE plus the message, with WM_COMMAND's notification code. Any other
// message is refused. A handled WM_COMMAND answers 1; the others answer the handler's result.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM: break;
    default: return FALSE;
  }
  TSR_MSGCALL call;
  call.message = WM_REFLECT_BASE + message;
  call.wParam = wParam;
  call.lParam = lParam;
  const UINT code = message == WM_COMMAND ? HIWORD(wParam) : 0;
  call.nCode = code;
  if (!DispatchToMap(call, WM_REFLECT_BASE + message, code, 0)) return FALSE;
  if (pResult) *pResult = message == WM_COMMAND ? 1 : call.lResult;
  return TRUE;
}

// Sends the message now being handled to the child, so that the child's reflected entries can take
// it.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  const MSG* m = GetCurrentMessage();
  return SendChildNotify(hWndChild, m->message, m->wParam, m->lParam, pResult);
}

// Hands the request to the control it names. When there is no struct, or the control does not take
// the request, default handling runs. wParam is read from the message now being handled.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT p) {
  if (!p ||
      !SendChildNotify(p->hwndItem, WM_DRAWITEM, GetCurrentMessage()->wParam, reinterpret_cast<LPARAM>(p), nullptr))
    Default();
}

// WM_MEASUREITEM carries no handle, so the control is found by its id among this window's
// children.
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT p) {
  const HWND ctrl = OwnerDrawControl(m_hWnd, WM_MEASUREITEM, reinterpret_cast<LPARAM>(p));
  if (!ctrl ||
      !SendChildNotify(ctrl, WM_MEASUREITEM, GetCurrentMessage()->wParam, reinterpret_cast<LPARAM>(p), nullptr))
    Default();
}

// The control's answer becomes the comparison result.
int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT p) {
  LRESULT r = 0;
  if (p && SendChildNotify(p->hwndItem, WM_COMPAREITEM, GetCurrentMessage()->wParam, reinterpret_cast<LPARAM>(p), &r))
    return static_cast<int>(r);
  return static_cast<int>(Default());
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT p) {
  if (!p ||
      !SendChildNotify(p->hwndItem, WM_DELETEITEM, GetCurrentMessage()->wParam, reinterpret_cast<LPARAM>(p), nullptr))
    Default();
}

// Dispatches by the header's code and its sender's id. Without a header, nothing is handled.
BOOL CWnd::OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT* pResult) {
  const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (!hdr) return FALSE;
  TSR_MSGCALL call;
  call.message = WM_NOTIFY;
  call.lParam = lParam;
  call.nID = static_cast<UINT>(hdr->idFrom);
  call.nCode = hdr->code;
  if (!DispatchToMap(call, WM_NOTIFY, hdr->code, static_cast<UINT>(hdr->idFrom))) return FALSE;
  if (pResult) *pResult = call.lResult;
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallClassProc(m_hWnd, message, wParam, lParam);
}

namespace tsr {
// Used both by CWnd::DefWindowProc and by SendMessage for windows that have no CWnd. A null or
// dead handle goes straight to the system's DefWindowProc.
LRESULT CallClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowData* d = Data(hWnd);
  if (d && d->classProc) return d->classProc(hWnd, message, wParam, lParam);
  return ::DefWindowProc(hWnd, message, wParam, lParam);
}
}  // namespace tsr

// Takes the window for this object, which must not have one yet. A window held by a lasting object
// is refused. A temporary object the window system made for the window has its handle cleared and
// is then deleted, so its destructor does not destroy the window. PreSubclassWindow runs only
// after the handover.
BOOL CWnd::SubclassWindow(HWND hWnd) {
  WindowData* d = Data(hWnd);
  if (!d || m_hWnd) return FALSE;
  CWnd* old = d->wnd;
  // Only an object the window system made for the window gives way.
  if (old && !IsTempWnd(old)) return FALSE;
  d->wnd = this;
  m_hWnd = hWnd;
  if (old) {
    old->m_hWnd = nullptr;
    delete old;
  }
  PreSubclassWindow();
  return TRUE;
}

// Fails when the parent is null, has no child with that id, or that child's object refuses to give
// the window up.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  CWnd* item = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
  return item && SubclassWindow(item->m_hWnd);
}

// Leaves the window alive with no CWnd. The record is cleared only if it still points at this
// object.
HWND CWnd::UnsubclassWindow() {
  const HWND h = m_hWnd;
  if (WindowData* d = Data(h); d && d->wnd == this) d->wnd = nullptr;
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::Attach(HWND hWndNew) { return SubclassWindow(hWndNew); }
HWND CWnd::Detach() { return UnsubclassWindow(); }

// Default handling for the message now being sent on this thread. Outside any send, it passes
// message 0 with zero parameters.
LRESULT CWnd::Default() {
  if (t_currentMessages.empty()) return DefWindowProc(0, 0, 0);
  const MSG& msg = t_currentMessages.back().msg;
  return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

// Outside any send, the answer is a static all-zero message. The cursor position is asked of the
// backend on the first call for each message and kept for later calls.
const MSG* CWnd::GetCurrentMessage() {
  static const MSG none{};
  if (t_currentMessages.empty()) return &none;
  CurrentMessage& current = t_currentMessages.back();
  if (!current.bPointKnown) {
    current.msg.pt = GetBackend().GetCursorPos();
    current.bPointKnown = true;
  }
  return &current.msg;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// ---- CWnd: family ----------------------------------------------------------------------------------
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

// Moves the window out of its old parent's children, or out of the top-level list, and puts it
// among the new parent's children if it is a child. Otherwise it goes to the end of the top-level
// list, the top of the stack. The old parent comes back as its CWnd. The peer gets the rectangle
// again, because the coordinates now refer to a different parent.
CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
  WindowData* d = Data(m_hWnd);
  if (!d) return nullptr;
  CWnd* old = FromHandle(d->parent);
  auto& s = Ui();
  const bool child = (d->style & WS_CHILD) != 0;
  if (WindowData* p = Data(d->parent); p && child) {
    p->children.erase(std::remove(p->children.begin(), p->children.end(), m_hWnd), p->children.end());
  } else {
    s.topLevels.erase(std::remove(s.topLevels.begin(), s.topLevels.end(), m_hWnd), s.topLevels.end());
  }
  WindowData* np = pWndNewParent ? Data(pWndNewParent->m_hWnd) : nullptr;
  d->parent = np ? np->hwnd : nullptr;
  if (np && child) np->children.push_back(m_hWnd);
  else s.topLevels.push_back(m_hWnd);
  if (d->peer) d->peer->SetWindowRect(d->rect);
  return old;
}

// Climbs while the window is a child with a parent, so an owned pop-up is its own top-level
// parent.
CWnd* CWnd::GetTopLevelParent() const {
  HWND h = m_hWnd;
  while (WindowData* d = Data(h)) {
    if (!d->parent || !(d->style & WS_CHILD)) break;
    h = d->parent;
  }
  return FromHandle(h);
}

// Siblings are listed bottom first. GW_CHILD, the topmost child, is therefore the last entry, and
// GW_HWNDNEXT, the window below, is the entry before. GW_OWNER returns the stored parent field.
// Stepping past either end gives null.
CWnd* CWnd::GetWindow(UINT nCmd) const {
  WindowData* d = Data(m_hWnd);
  if (!d) return nullptr;
  if (nCmd == GW_CHILD) return d->children.empty() ? nullptr : FromHandle(d->children.back());
  if (nCmd == GW_OWNER) return FromHandle(d->parent);
  const std::vector<HWND>& sib = (d->parent && (d->style & WS_CHILD)) ? Data(d->parent)->children : Ui().topLevels;
  if (sib.empty()) return nullptr;
  // z-order: the first window is the topmost, the last of the list.
  auto it = std::find(sib.begin(), sib.end(), m_hWnd);
  switch (nCmd) {
    case GW_HWNDFIRST: return FromHandle(sib.back());
    case GW_HWNDLAST: return FromHandle(sib.front());
    case GW_HWNDNEXT: return (it == sib.begin() || it == sib.end()) ? nullptr : FromHandle(*(it - 1));
    case GW_HWNDPREV: return (it == sib.end() || it + 1 == sib.end()) ? nullptr : FromHandle(*(it + 1));
    default: return nullptr;
  }
}

// The first child in the list with a matching id decides, even when it has no CWnd and the answer
// is null.
CWnd* CWnd::GetDlgItem(int nID) const {
  WindowData* d = Data(m_hWnd);
  if (!d) return nullptr;
  for (HWND c : d->children)
    if (Data(c)->id == static_cast<UINT>(nID)) return FromHandle(c);
  return nullptr;
}

int CWnd::GetDlgCtrlID() const {
  WindowData* d = Data(m_hWnd);
  return d ? static_cast<int>(d->id) : 0;
}

// Returns the previous id. A dead window gives 0 and nothing changes.
int CWnd::SetDlgCtrlID(int nID) {
  WindowData* d = Data(m_hWnd);
  if (!d) return 0;
  const int old = static_cast<int>(d->id);
  d->id = static_cast<UINT>(nID);
  return old;
}

// Rises through pWnd's child chain, stopping at the first window that is not a child. TRUE when
// some parent along the way is this window.
BOOL CWnd::IsChild(const CWnd* pWnd) const {
  if (!pWnd) return FALSE;
  // The chain of parents ends at the first window that is not a child; an
  // owner is no parent.
  for (WindowData* d = Data(pWnd->m_hWnd); d && (d->style & WS_CHILD); d = Data(d->parent))
    if (d->parent == m_hWnd) return TRUE;
  return FALSE;
}

// The point is in this window's client coordinates and is tested against the children topmost
// first, hidden ones included. A point in no child but inside the client area gives this window;
// outside the client area the answer is null.
CWnd* CWnd::ChildWindowFromPoint(POINT point) const {
  WindowData* d = Data(m_hWnd);
  if (!d) return nullptr;
  for (auto it = d->children.rbegin(); it != d->children.rend(); ++it)
    if (Data(*it)->rect.PtInRect(point)) return FromHandle(*it);
  return d->client.Size().cx > 0 && CRect(CPoint(0, 0), d->client.Size()).PtInRect(point) ? FromHandle(m_hWnd)
                                                                                          : nullptr;
}

// The point is in screen coordinates. The answer is also null when the window found has no CWnd.
CWnd* CWnd::WindowFromPoint(POINT point) { return FromHandle(WindowFromScreenPoint(point)); }

// ---- CWnd: styles and state -----------------------------------------------------------------------
DWORD CWnd::GetStyle() const {
  WindowData* d = Data(m_hWnd);
  return d ? d->style : 0;
}

DWORD CWnd::GetExStyle() const {
  WindowData* d = Data(m_hWnd);
  return d ? d->exStyle : 0;
}

namespace {

// A style that would not change, like a dead window, answers FALSE and sends nothing. The
// WM_STYLECHANGING handler may rewrite styleNew, and the rewritten value is the one stored.
// Changes to WS_VISIBLE or WS_DISABLED go on to the peer. A nonzero nFlags then runs SetWindowPos
// with just those flags, moving and sizing nothing.
BOOL ModifyStyleImpl(HWND h, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  WindowData* d = Data(h);
  if (!d) return FALSE;
  DWORD& field = nIndex == GWL_STYLE ? d->style : d->exStyle;
  STYLESTRUCT ss{field, (field & ~dwRemove) | dwAdd};
  if (ss.styleNew == ss.styleOld) return FALSE;
  ::SendMessage(h, WM_STYLECHANGING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&ss));
  if (!(d = Data(h))) return FALSE;
  // Visibility is read before the new style is stored, to learn whether the change shows or hides
  // the window.
  const bool wasVisible = (d->style & WS_VISIBLE) != 0;
  (nIndex == GWL_STYLE ? d->style : d->exStyle) = ss.styleNew;
  ::SendMessage(h, WM_STYLECHANGED, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&ss));
  if (!(d = Data(h))) return FALSE;
  if (nIndex == GWL_STYLE && wasVisible != ((d->style & WS_VISIBLE) != 0) && d->peer) d->peer->Show(!wasVisible);
  if (nIndex == GWL_STYLE && ((ss.styleOld ^ ss.styleNew) & WS_DISABLED) && d->peer)
    d->peer->EnableChanged(!(ss.styleNew & WS_DISABLED));
  if (nFlags) ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyStyleImpl(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyStyleImpl(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }

void CWnd::SetWindowText(LPCTSTR lpszString) {
  ::SendMessage(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString));
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
  return static_cast<int>(
      ::SendMessage(m_hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpszStringBuf)));
}

// Asks for the length first and reads with room for the terminator. The length kept is clamped
// between 0 and the length first reported.
void CWnd::GetWindowText(CString& rString) const {
  const int len = GetWindowTextLength();
  std::wstring buf(static_cast<size_t>(len) + 1, L'\0');
  const int n = GetWindowText(buf.data(), len + 1);
  rString = CString(buf.data(), std::max(0, std::min(n, len)));
}

int CWnd::GetWindowTextLength() const { return static_cast<int>(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0)); }

void CWnd::SetRedraw(BOOL bRedraw) { ::SendMessage(m_hWnd, WM_SETREDRAW, static_cast<WPARAM>(bRedraw), 0); }

// ---- CWnd: geometry ------------------------------------------------------------------------------------
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }

// The RECT is handled as two POINTs, top-left then bottom-right, each converted in turn.
void CWnd::ClientToScreen(LPRECT lpRect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

// No z-order change and no activation. bRepaint FALSE adds SWP_NOREDRAW, which skips the
// invalidation in SetWindowPos.
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  ::SetWindowPos(m_hWnd, nullptr, x, y, nWidth, nHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

// ---- CWnd: timers ---------------------------------------------------------------------------------------
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

// ---- CWnd: the default handlers ----------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// Each default handler passes the message now being handled to default handling, and those with a
// result return what that gives.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnStyleChanging(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnPrintClient(CDC*, UINT) { Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseHWheel(UINT, short, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }

// Null when the handle has no CWnd or its CWnd is not a CScrollBar.
CScrollBar* TsrScrollBarFromHandle(HWND hWnd) { return DYNAMIC_DOWNCAST(CScrollBar, CWnd::FromHandle(hWnd)); }

// ---- the window API on handles ------------------------------------------------------------------------------
BOOL IsWindow(HWND hWnd) { return Data(hWnd) != nullptr; }

// FALSE for a dead window and for one already being torn down.
BOOL DestroyWindow(HWND hWnd) {
  WindowData* d = Data(hWnd);
  if (!d || d->destroying) return FALSE;
  DestroyRecursive(hWnd);
  return TRUE;
}

// Handles the message synchronously. It stays on this thread's current-message stack for the whole
// call and goes to the CWnd or, without one, to the class procedure. A dead handle answers 0 and
// nothing is called.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowData* d = Data(hWnd);
  if (!d) return 0;
  CurrentMessageScope scope(hWnd, message, wParam, lParam);
  if (CWnd* wnd = d->wnd) return wnd->WindowProc(message, wParam, lParam);
  return CallClassProc(hWnd, message, wParam, lParam);
}

// A null hWnd posts a thread message, as PostQuitMessage does, and a dead handle fails. Unlike a
// sent message, a posted one gets its cursor position at once.
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hWnd && !Data(hWnd)) return FALSE;
  MSG msg{};
  msg.hwnd = hWnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = static_cast<DWORD>(GetBackend().Now());
  msg.pt = GetBackend().GetCursorPos();
  PostRaw(msg);
  return TRUE;
}

// Only the key down or system key down that PumpOneMessage is delivering turns into a character,
// matched on window, message and key. It does so only once, since typed is then cleared. The
// character goes to the front of the queue, so it is delivered next, ahead of anything posted
// earlier.
BOOL TranslateMessage(const MSG* lpMsg) {
  auto& s = Ui();
  const UiState::Queued& k = s.translating;
  if (!lpMsg || !k.typed || k.msg.hwnd != lpMsg->hwnd || k.msg.message != lpMsg->message ||
      k.msg.wParam != lpMsg->wParam || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN))
    return FALSE;
  // The character is next in the queue.
  MSG ch = *lpMsg;
  ch.message = lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  ch.wParam = static_cast<WPARAM>(k.typed);
  s.translating.typed = 0;
  s.queue.push_front(UiState::Queued{ch, 0});
  return TRUE;
}

LRESULT DispatchMessage(const MSG* lpMsg) {
  if (!lpMsg || !Data(lpMsg->hwnd)) return 0;
  return ::SendMessage(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

void PostQuitMessage(int nExitCode) { ::PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0); }

UINT RegisterWindowMessage(LPCTSTR lpString) { return Atom(lpString); }

// For a pop-up this is its owner, since both are kept in the same field.
HWND GetParent(HWND hWnd) {
  WindowData* d = Data(hWnd);
  return d ? d->parent : nullptr;
}

HWND GetDesktopWindow() { return nullptr; }

// Copies at most nMaxCount-1 characters and terminates the buffer. For example, a five-letter name
// with nMaxCount 3 gives its first two letters and returns 2. A window made without a registered
// class has an empty name.
int GetClassName(HWND hWnd, LPTSTR lpClassName, int nMaxCount) {
  WindowData* d = Data(hWnd);
  if (!d || !lpClassName || nMaxCount <= 0) return 0;
  const int n = std::min(nMaxCount - 1, d->className.GetLength());
  std::wmemcpy(lpClassName, d->className.GetString(), static_cast<size_t>(n));
  lpClassName[n] = L'\0';
  return n;
}

BOOL IsWindowVisible(HWND hWnd) {
  WindowData* d = Data(hWnd);
  return d && IsVisibleOnScreen(d);
}

BOOL IsWindowEnabled(HWND hWnd) {
  WindowData* d = Data(hWnd);
  return d && !(d->style & WS_DISABLED);
}

// Returns whether the window was disabled before the call. Asking for the state it already has
// changes nothing and sends nothing. Disabling takes the focus and the capture away if the window
// held them, before the peer and the window hear of the change.
BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  WindowData* d = Data(hWnd);
  if (!d) return FALSE;
  const BOOL wasDisabled = (d->style & WS_DISABLED) ? TRUE : FALSE;
  if (wasDisabled == !bEnable) return wasDisabled;
  if (bEnable) d->style &= ~static_cast<DWORD>(WS_DISABLED);
  else d->style |= WS_DISABLED;
  if (!bEnable) {
    auto& s = Ui();
    if (s.focus == hWnd) ::SetFocus(nullptr);
    if (s.capture == hWnd) ::ReleaseCapture();
  }
  if (d->peer) d->peer->EnableChanged(bEnable != FALSE);
  ::SendMessage(hWnd, WM_ENABLE, static_cast<WPARAM>(bEnable), 0);
  return wasDisabled;
}

// The client rectangle always starts at (0,0).
BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  WindowData* d = Data(hWnd);
  if (!d || !lpRect) return FALSE;
  *lpRect = CRect(0, 0, d->client.Width(), d->client.Height());
  return TRUE;
}

// Given in screen coordinates, whatever the parent.
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  WindowData* d = Data(hWnd);
  if (!d || !lpRect) return FALSE;
  *lpRect = CRect(WindowOriginOnScreen(d), d->rect.Size());
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  WindowData* d = Data(hWnd);
  if (!d || !lpPoint) return FALSE;
  const CPoint o = ClientOriginOnScreen(d);
  lpPoint->x += o.x;
  lpPoint->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  WindowData* d = Data(hWnd);
  if (!d || !lpPoint) return FALSE;
  const CPoint o = ClientOriginOnScreen(d);
  lpPoint->x -= o.x;
  lpPoint->y -= o.y;
  return TRUE;
}

// hWndInsertAfter is ignored, so the z-order never changes here. A position or size that stays the
// same is flagged SWP_NOMOVE or SWP_NOSIZE before WM_WINDOWPOSCHANGING, whose handler may still
// change the WINDOWPOS that is then applied.
BOOL SetWindowPos(HWND hWnd, HWND /*hWndInsertAfter*/, int x, int y, int cx, int cy, UINT uFlags) {
  WindowData* d = Data(hWnd);
  if (!d) return FALSE;
  WINDOWPOS wp{hWnd, nullptr, x, y, cx, cy, uFlags};
  if (uFlags & SWP_NOMOVE) {
    wp.x = d->rect.left;
    wp.y = d->rect.top;
  }
  if (uFlags & SWP_NOSIZE) {
    wp.cx = d->rect.Width();
    wp.cy = d->rect.Height();
  }
  if (wp.x == d->rect.left && wp.y == d->rect.top) wp.flags |= SWP_NOMOVE;
  // For example, a 200x100 window given cx=200, cy=100 and no flags gains SWP_NOSIZE here, so only
  // its position changes.
  if (wp.cx == d->rect.Width() && wp.cy == d->rect.Height()) wp.flags |= SWP_NOSIZE;
  ::SendMessage(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (!(d = Data(hWnd))) return FALSE;
  const CSize oldClient = d->client.Size();
  d->rect = CRect(wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0));
  const bool sizeChanged = !(wp.flags & SWP_NOSIZE);
  // A frame change recomputes the client area even when the window's size stays the same.
  if (sizeChanged || (wp.flags & SWP_FRAMECHANGED)) {
    RecalcFrame(d, false);
    if (!(d = Data(hWnd))) return FALSE;
    // The surface is dropped when its pixel size no longer matches the window rectangle.
    if (d->surface && (cairo_image_surface_get_width(d->surface) != d->rect.Width() ||
                       cairo_image_surface_get_height(d->surface) != d->rect.Height())) {
      cairo_surface_destroy(d->surface);
      d->surface = nullptr;
    }
    // SWP_NOSIZE is cleared when the client size changed, as when a frame change alone resizes it,
    // so that WM_WINDOWPOSCHANGED reports the change.
    if (d->client.Size() != oldClient) wp.flags &= ~static_cast<UINT>(SWP_NOSIZE);
    if (!(wp.flags & SWP_NOREDRAW)) InvalidateWindowRect(d, nullptr, true);
  }
  if (d->peer) d->peer->SetWindowRect(d->rect);
  if (wp.flags & SWP_SHOWWINDOW) ::ShowWindow(hWnd, (wp.flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (wp.flags & SWP_HIDEWINDOW) ::ShowWindow(hWnd, SW_HIDE);
  if (!Data(hWnd)) return FALSE;
  ::SendMessage(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

// Only the style, the extended style and the id are kept; any other index gives 0.
LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex) {
  WindowData* d = Data(hWnd);
  if (!d) return 0;
  if (nIndex == GWL_STYLE) return static_cast<LONG_PTR>(d->style);
  if (nIndex == GWL_EXSTYLE) return static_cast<LONG_PTR>(d->exStyle);
  if (nIndex == GWL_ID) return static_cast<LONG_PTR>(d->id);
  return 0;
}

LONG GetWindowLong(HWND hWnd, int nIndex) { return static_cast<LONG>(GetWindowLongPtr(hWnd, nIndex)); }

// A lock whose window was destroyed is forgotten first. Unlocking fails when nothing is locked.
// Otherwise the formerly locked window is invalidated whole, frame and children included. Locking
// fails while another window is locked, and for a dead handle.
BOOL LockWindowUpdate(HWND hWndLock) {
  auto& s = Ui();
  if (s.locked && !Data(s.locked)) s.locked = nullptr;  // destroyed while locked
  if (!hWndLock) {
    const HWND was = std::exchange(s.locked, nullptr);
    if (!was) return FALSE;
    // Whatever changed meanwhile shows now.
    if (CWnd* wnd = CWnd::FromHandle(was))
      wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
  }
  // One window at a time, as in Windows.
  if (s.locked || !Data(hWndLock)) return FALSE;
  s.locked = hWndLock;
  return TRUE;
}

// Class names compare case-insensitively, and registering a name twice fails with 0. The stored
// copy points its name at its own CString, so the caller's buffer need not outlive the call, and
// drops the menu name. The answer is the name's atom, shared with RegisterWindowMessage, and can
// be 0 once atom ids run out.
ATOM RegisterClass(const WNDCLASS* lpWndClass) {
  if (!lpWndClass || !lpWndClass->lpszClassName) return 0;
  std::wstring key(lpWndClass->lpszClassName);
  for (auto& ch : key) ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
  auto& classes = Ui().classes;
  if (classes.count(key)) return 0;
  auto rc = std::make_unique<RegisteredClass>();
  rc->wc = *lpWndClass;
  rc->name = lpWndClass->lpszClassName;
  rc->wc.lpszClassName = rc->name.GetString();
  rc->wc.lpszMenuName = nullptr;
  classes.emplace(key, std::move(rc));
  return static_cast<ATOM>(Atom(lpWndClass->lpszClassName));
}

// The instance is ignored, since classes are looked up by name alone.
BOOL GetClassInfo(HINSTANCE, LPCTSTR lpClassName, WNDCLASS* lpWndClass) {
  RegisteredClass* rc = FindClass(lpClassName);
  if (!rc) return FALSE;
  if (lpWndClass) *lpWndClass = rc->wc;
  return TRUE;
}

// A name that is already registered counts as success.
BOOL AfxRegisterClass(WNDCLASS* lpWndClass) {
  if (!lpWndClass) return FALSE;
  if (GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, nullptr)) return TRUE;
  return RegisterClass(lpWndClass) != 0;
}

// One class for each combination of style, cursor, brush and icon. The name is built from their
// values in hex, so the same arguments find the same class again. The pointer returned is the
// class record's own string, not the local name.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  CString name;
  name.Format(L"TsrWnd:%x:%llx:%llx:%llx", nClassStyle,
              static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hCursor)),
              static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hbrBackground)),
              static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hIcon)));
  if (RegisteredClass* rc = FindClass(name)) return rc->name.GetString();
  WNDCLASS wc{};
  wc.style = nClassStyle;
  wc.hCursor = hCursor;
  wc.hbrBackground = hbrBackground;
  wc.hIcon = hIcon;
  wc.lpszClassName = name.GetString();
  RegisterClass(&wc);
  RegisteredClass* rc = FindClass(name);
  return rc ? rc->name.GetString() : nullptr;
}

// A null font sends a null handle, and bRedraw goes as lParam.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)));
}

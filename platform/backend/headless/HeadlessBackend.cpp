// The headless window system: no display, a clock that tests move, key and
// pointer state that tests set, and an in-process clipboard.
#include <cairo.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/backend/headless/Headless.h"
#include "platform/base/LargePages.h"
#include "platform/backend/headless/HeadlessModal.h"
#include "platform/ui/WindowSystem.h"

namespace tsr {
namespace {

// Every window operation is a no-op; nothing is shown anywhere.
class HeadlessPeer : public WindowPeer {
public:
  void SetWindowRect(const RECT&) override {}
  void Show(bool) override {}
  void InvalidateRect(const RECT&) override {}
  void Present(const RECT&) override {}
  void ScrollBarsChanged() override {}
  void TextChanged() override {}
  void CaretChanged() override {}
  void Focus() override {}
  void CaptureMouse(bool) override {}
};

// interval is in milliseconds and due is an absolute time on the headless clock.
struct Timer {
  UINT interval;
  std::uint64_t due;
  std::uint64_t order;  // timers due together fire in the order they were set
};

class HeadlessBackend : public UiBackend {
public:
  std::unique_ptr<WindowPeer> CreatePeer(HWND) override { return std::make_unique<HeadlessPeer>(); }
  void WakeUp() override {}
  int RunMessageLoop() override {
    // Nothing arrives from outside: the loop ends when the program has
    // nothing left to do or asked to quit.
    int code = 0;
    while (!QuitRequested(&code)) {
      RunIdle();
      if (!HasPostedMessages()) break;
    }
    QuitRequested(&code);
    return code;
  }
  std::uint64_t Now() override { return now; }
  void StartTimer(HWND hwnd, UINT_PTR id, UINT elapse) override {
    // Setting a timer again with the same window and id replaces it; its due time counts from the
    // current clock.
    timers[{hwnd, id}] = Timer{elapse, now + elapse, nextOrder++};
  }
  void StopTimer(HWND hwnd, UINT_PTR id) override { timers.erase({hwnd, id}); }
  SHORT GetKeyState(int vk) override {
    // Keys outside 0–255 read as neither down nor toggled.
    if (vk < 0 || vk > 255) return 0;
    // The high bit means the key is down and the low bit means it is toggled, as Windows
    // GetKeyState reports them.
    return static_cast<SHORT>((down[vk] ? 0x8000 : 0) | (toggled[vk] ? 1 : 0));
  }
  SHORT GetAsyncKeyState(int vk) override {
    if (vk < 0 || vk > 255) return 0;
    // The async state carries no toggle bit.
    return static_cast<SHORT>(down[vk] ? 0x8000 : 0);
  }
  POINT GetCursorPos() override { return cursorPos; }
  void SetCursorPos(POINT pt) override { cursorPos = pt; }
  void SetCursor(LPCWSTR id) override { cursor = id; }
  bool ClipboardPublish(const std::vector<ClipFormat>& formats) override {
    std::vector<ClipFormat> copy;
    copy.reserve(formats.size());
    // Each publish copies every format's data and replaces the whole clipboard, so earlier formats
    // are gone.
    for (const auto& f : formats) copy.push_back({f.id, f.name, tsr::CopyOnLargePages(f.data)});
    clipboard = std::move(copy);
    return true;
  }
  std::optional<std::vector<BYTE>> ClipboardGet(UINT id, const CString&) override {
    for (const auto& f : clipboard)
      if (f.id == id) return f.data;
    return std::nullopt;
  }
  bool ClipboardHas(UINT id, const CString&) override {
    return std::any_of(clipboard.begin(), clipboard.end(), [&](const ClipFormat& f) { return f.id == id; });
  }
  DragResult DoDragDrop(std::shared_ptr<const TransferData> data, DWORD allowed) override;
  void DropTargetRegistered(HWND, bool) override {}
  int MessageBox(const MessageBoxRequest& r) override { return headless::AnswerMessageBox(r); }
  UINT TrackPopupMenu(const PopupMenuRequest& r) override { return headless::AnswerPopupMenu(r); }
  void WatchFd(int fd, std::function<void()> onReadable) override { watched[fd] = std::move(onReadable); }
  void UnwatchFd(int fd) override { watched.erase(fd); }
  void RunModalDialog(HWND hDlg, const std::function<bool()>& ended) override { headless::RunModalDialog(hDlg, ended); }
  std::optional<FileDialogAnswer> FileDialog(const FileDialogRequest& r) override {
    return headless::AnswerFileDialog(r);
  }
  std::optional<PrintTarget> PrintDialog(const PrintDialogRequest& r) override {
    return headless::AnswerPrintDialog(r);
  }
  bool PrintPages(const PrintTarget& target, const PrintedPages& pages, const CString& title) override {
    return headless::PrintPages(target, pages, title);
  }
  void ShowPrintPreview(HWND owner, std::shared_ptr<const PrintedPages> pages, const CString& title,
                        std::function<void()> print) override {
    headless::ShowPrintPreview(owner, std::move(pages), title, std::move(print));
  }
  void Beep(UINT) override { ++beeps; }
  SIZE ScreenSize() override { return SIZE{1920, 1080}; }
  // With no screens set, the base class supplies the answer.
  std::vector<MonitorArea> Monitors() override { return monitors.empty() ? UiBackend::Monitors() : monitors; }

  std::uint64_t now = 1000;
  std::uint64_t nextOrder = 0;
  // Timers are keyed by window and id, so each pair has at most one timer.
  std::map<std::pair<HWND, UINT_PTR>, Timer> timers;
  // Both arrays are indexed by virtual-key code.
  bool down[256]{};
  bool toggled[256]{};
  POINT cursorPos{0, 0};
  LPCWSTR cursor = nullptr;
  std::vector<ClipFormat> clipboard;
  int beeps = 0;
  std::vector<MonitorArea> monitors;  // empty: one screen of ScreenSize()
  std::map<int, std::function<void()>> watched;
};

HeadlessBackend& Headless() {
  // The backend is never deleted, so it stays usable while statics are being destroyed.
  static auto* backend = new HeadlessBackend;
  return *backend;
}

std::function<void(headless::Drag&)>& NextDrag() {
  static std::function<void(headless::Drag&)> handler;
  return handler;
}

DragResult HeadlessBackend::DoDragDrop(std::shared_ptr<const TransferData> data, DWORD allowed) {
  // The handler is taken out and the slot is cleared before the call. This makes it one-shot, and
  // a handler that calls OnNextDrag arms the next drag. The explicit clear is needed because a
  // moved-from std::function is left in an unspecified state.
  auto handler = std::move(NextDrag());
  NextDrag() = nullptr;
  if (!handler) return DragResult{};
  headless::Drag drag(std::move(data), allowed);
  handler(drag);
  // If the handler neither dropped nor cancelled, the drag is cancelled here, so the target gets
  // its leave.
  if (!drag.Dropped()) {
    drag.Cancel();
    return DragResult{};
  }
  // The button is up once the drop is over.
  headless::SetKeyDown(VK_LBUTTON, false);
  return DragResult{drag.Effect(), DRAGDROP_S_DROP};
}

}  // namespace

UiBackend& GetBackend() { return Headless(); }

namespace headless {

std::uint64_t Now() { return Headless().now; }

// Each round picks the timer due earliest at or before the target, breaking ties by order. It sets
// the clock to that time, reschedules the timer one interval on and delivers it. Example: from
// 1000 with A (100 ms) and B (250 ms) both set at 1000, AdvanceClock(300) fires A at 1100, A at
// 1200, B at 1250 and A at 1300.
void AdvanceClock(UINT ms) {
  auto& b = Headless();
  const std::uint64_t target = b.now + ms;
  for (;;) {
    auto next = b.timers.end();
    for (auto it = b.timers.begin(); it != b.timers.end(); ++it) {
      if (it->second.due > target) continue;
      if (next == b.timers.end() || it->second.due < next->second.due ||
          (it->second.due == next->second.due && it->second.order < next->second.order))
        next = it;
    }
    if (next == b.timers.end()) break;
    const auto key = next->first;
    b.now = next->second.due;
    // A timer behind by several intervals fires once for each of them, and its new order puts it
    // after the others due at the same time.
    next->second.due += next->second.interval;
    next->second.order = b.nextOrder++;
    DeliverTimer(key.first, key.second);
  }
  // The clock always ends exactly on the target, even when no timer fired.
  b.now = target;
  PumpMessages();
}

int Pump() { return PumpMessages(); }

int Idle() { return RunIdle(); }

// The poll set is rebuilt every round because callbacks may change which descriptors are watched.
// A zero timeout means poll never blocks. Hang-up and error count as readable, so a callback gets
// to see the end of its stream.
int PollWatched() {
  int calls = 0;
  // Each readable descriptor is served until it has nothing more (a callback
  // may stop watching, or watch another, as it goes).
  for (bool again = true; again;) {
    again = false;
    std::vector<pollfd> fds;
    for (const auto& [fd, fn] : Headless().watched) fds.push_back(pollfd{fd, POLLIN, 0});
    if (fds.empty() || ::poll(fds.data(), fds.size(), 0) <= 0) break;
    for (const pollfd& p : fds) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      auto it = Headless().watched.find(p.fd);
      // A descriptor unwatched by an earlier callback in this round is skipped.
      if (it == Headless().watched.end()) continue;
      // The callback is copied so that it survives if it erases its own entry while running.
      auto fn = it->second;
      fn();
      ++calls;
      again = true;
    }
    PumpMessages();
  }
  return calls;
}

// The toggle flips only when the key goes from up to down, as Caps Lock does; a repeated down
// without an up leaves it alone.
void SetKeyDown(int vk, bool isDown) {
  if (vk < 0 || vk > 255) return;
  auto& b = Headless();
  if (isDown && !b.down[vk]) b.toggled[vk] = !b.toggled[vk];
  b.down[vk] = isDown;
}

void SetKeyToggled(int vk, bool on) {
  if (vk >= 0 && vk <= 255) Headless().toggled[vk] = on;
}

void ReleaseAllKeys() {
  for (bool& d : Headless().down) d = false;
}

// lParam carries a repeat count of 1, bit 30 when the key was already down and bit 29 when Alt is
// held; with Alt held the message becomes WM_SYSKEYDOWN.
void KeyDown(int vk, wchar_t ch) {
  const bool repeat = vk >= 0 && vk <= 255 && Headless().down[vk];
  SetKeyDown(vk, true);
  const bool alt = Headless().down[VK_MENU];
  const LPARAM lp = static_cast<LPARAM>(1 | (repeat ? (1u << 30) : 0u) | (alt ? (1u << 29) : 0u));
  DeliverKey(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), lp, ch);
}

void KeyUp(int vk) {
  SetKeyDown(vk, false);
  // Releasing Alt itself counts as a system key-up, because its down state was cleared on the line
  // above.
  const bool alt = Headless().down[VK_MENU] || vk == VK_MENU;
  // Bits 30 and 31 are set: the key was down and is now going up.
  DeliverKey(alt ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk), static_cast<LPARAM>(1u | (3u << 30)));
}

void PressKey(int vk, bool shift, bool control) {
  if (shift) KeyDown(VK_SHIFT);
  if (control) KeyDown(VK_CONTROL);
  wchar_t ch = 0;
  if (!control) {
    // Letters are lowercase unless Shift is held; digits get a character only without Shift; other
    // keys get none.
    if (vk >= 'A' && vk <= 'Z') ch = static_cast<wchar_t>(shift ? vk : vk + 32);
    else if (vk >= '0' && vk <= '9' && !shift) ch = static_cast<wchar_t>(vk);
    else if (vk == VK_SPACE) ch = L' ';
    else if (vk == VK_RETURN) ch = L'\r';
    else if (vk == VK_TAB) ch = L'\t';
    else if (vk == VK_BACK) ch = L'\b';
    else if (vk == VK_ESCAPE) ch = 0x1B;
  } else if (vk >= 'A' && vk <= 'Z') {
    ch = static_cast<wchar_t>(vk - 'A' + 1);  // Ctrl+letter gives the control character
  }
  // Modifiers go down first and are released in reverse order after the key.
  KeyDown(vk, ch);
  KeyUp(vk);
  if (control) KeyUp(VK_CONTROL);
  if (shift) KeyUp(VK_SHIFT);
}

void Type(const wchar_t* text) {
  // Only WM_CHAR messages with lParam 1 are sent; no key state changes, and a null text does
  // nothing.
  for (; text && *text; ++text) DeliverKey(WM_CHAR, static_cast<WPARAM>(*text), 1);
}

// The pointer moves to the screen point and the button state is updated, so GetKeyState sees the
// press; a double-click counts as a press.
void Mouse(HWND hWnd, UINT message, POINT clientPt, WPARAM keyFlags) {
  POINT screen = clientPt;
  ::ClientToScreen(hWnd, &screen);
  Headless().cursorPos = screen;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: SetKeyDown(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: SetKeyDown(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: SetKeyDown(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: SetKeyDown(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: SetKeyDown(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: SetKeyDown(VK_MBUTTON, false); break;
    default: break;
  }
  DeliverMouse(hWnd, message, screen, keyFlags);
}

void Wheel(HWND hWnd, POINT clientPt, short delta, WPARAM keyFlags) {
  POINT screen = clientPt;
  ::ClientToScreen(hWnd, &screen);
  Headless().cursorPos = screen;
  // The key flags go in the low word and the wheel delta in the high word, as WM_MOUSEWHEEL lays
  // out wParam.
  DeliverMouse(hWnd, WM_MOUSEWHEEL, screen, MAKEWPARAM(static_cast<WORD>(keyFlags), static_cast<WORD>(delta)));
}

LPCWSTR Cursor() { return Headless().cursor; }

void ClearClipboard() { Headless().clipboard.clear(); }

std::vector<UINT> ClipboardFormats() {
  std::vector<UINT> ids;
  for (const auto& f : Headless().clipboard) ids.push_back(f.id);
  return ids;
}

std::string OutputDir() {
  const char* dir = std::getenv("TSR_TEST_OUTPUT");
  // An unset or empty variable gives the current folder.
  return (dir && *dir) ? dir : ".";
}

std::string SaveWindowPng(HWND hWnd, const std::string& name) {
  cairo_surface_t* s = WindowSurface(hWnd);
  if (!s) return {};
  // Pending drawing is flushed to the surface before it is written; a missing surface or a failed
  // write gives an empty path.
  cairo_surface_flush(s);
  const std::string path = OutputDir() + "/" + name + ".png";
  return cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS ? path : std::string();
}

int BeepCount() { return Headless().beeps; }

void SetMonitors(std::vector<MonitorArea> screens) { Headless().monitors = std::move(screens); }

// m_data is declared before m_session, so it copies the pointer before data is moved into the
// session.
Drag::Drag(std::shared_ptr<const TransferData> data, DWORD allowed)
    : m_data(data), m_allowed(allowed), m_session(std::move(data), allowed) {}

namespace {
// Converting also moves the pointer to the point, as a real drag would.
POINT ToScreen(HWND hWnd, POINT clientPt) {
  ::ClientToScreen(hWnd, &clientPt);
  Headless().cursorPos = clientPt;
  return clientPt;
}
}  // namespace

DWORD Drag::Over(HWND hWnd, POINT clientPt, DWORD keyState) {
  // Once dropped, moving over a window does nothing.
  if (m_dropped) return DROPEFFECT_NONE;
  return m_session.Over(hWnd, ToScreen(hWnd, clientPt), keyState);
}

DWORD Drag::Drop(HWND hWnd, POINT clientPt, DWORD keyState) {
  // A second Drop returns the first effect without dropping again.
  if (m_dropped) return m_effect;
  m_effect = m_session.Drop(hWnd, ToScreen(hWnd, clientPt), keyState);
  m_dropped = true;
  return m_effect;
}

void Drag::Cancel() {
  if (!m_dropped) m_session.Leave();
}

void OnNextDrag(std::function<void(Drag&)> handler) { NextDrag() = std::move(handler); }

DWORD DropFromOutside(const TransferData& data, HWND hWnd, POINT clientPt, DWORD keyState, DWORD allowed) {
  // The data is copied into a new shared object. The left button is held while moving over the
  // window, and the drop uses the caller's key state, in which the button is released.
  Drag drag(std::make_shared<TransferData>(data), allowed);
  drag.Over(hWnd, clientPt, keyState | MK_LBUTTON);
  return drag.Drop(hWnd, clientPt, keyState);
}

}  // namespace headless
}  // namespace tsr

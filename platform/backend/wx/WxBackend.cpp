// The wx window system: starting the toolkit, its event loop as the message
// loop, real timers, the pointer and cursors, and the caret's blinking.
#include "platform/backend/wx/WxInternal.h"

#include <cairo.h>
#include <glib-unix.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/backend/wx/WxBackend.h"
#include "platform/ui/MessageCount.h"
#include "platform/ui/WindowData.h"

namespace tsr::wxb {
namespace {

bool g_started = false;
bool g_pumpScheduled = false;
wxGUIEventLoop* g_messageLoop = nullptr;
LONG g_idleCount = 0;  // idle calls since the last message

class App : public wxApp {
public:
  // The program reads its own command line; the toolkit only takes its options.
  bool OnInit() override {
    Bind(wxEVT_IDLE, &App::OnIdleTime, this);
    return true;
  }

  // What a person does counts as a message that was handled: the idle count
  // starts again once its handler has returned, so the first idle call after
  // a click or a key, even one whose handler ran a modal loop, is call 0.
  void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override {
    wxApp::CallEventHandler(handler, functor, event);
    if (event.IsCommandEvent() || event.GetEventCategory() == wxEVT_CATEGORY_USER_INPUT) g_idleCount = 0;
  }

private:
  // The application's idle work runs once the toolkit has nothing to do;
  // it asks for more while it wants it, up to a bound that keeps a handler
  // that always wants more from spinning.
  void OnIdleTime(wxIdleEvent& e) {
    e.Skip();
    // Also what the toolkit placed or showed by itself, with no window of
    // the program's placed after it (a ribbon page, a new tab group).
    LayOutMisplacedWindows();
    if (HasPostedMessages()) {
      SchedulePump();
      return;
    }
    // Input and timers are pumped as they arrive, outside Pump: the idle
    // work (the bars' and titles' updates) must follow them too.
    static unsigned long s_delivered = 0;
    if (DeliveredMessageCount() != s_delivered) {
      s_delivered = DeliveredMessageCount();
      g_idleCount = 0;
    }
    if (g_idleCount < 64 && IdleStep(g_idleCount++)) e.RequestMore();
  }
};

void PrintAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  // The toolkit's own report is a modal dialog, which would stall a
  // program with nobody at the screen.
  std::fprintf(stderr, "wx: %s:%d %s: %s %s\n", static_cast<const char*>(file.utf8_str()), line,
               static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
               static_cast<const char*>(msg.utf8_str()));
}

void Pump() {
  g_pumpScheduled = false;
  if (PumpMessages() > 0) g_idleCount = 0;
  CheckModalLoops();
  if (g_messageLoop && QuitRequested()) g_messageLoop->Exit(0);
}

// ---- timers --------------------------------------------------------------------------
class WindowTimer : public wxTimer {
public:
  WindowTimer(HWND hwnd, UINT_PTR id) : m_hwnd(hwnd), m_id(id) {}
  void Notify() override { DeliverTimer(m_hwnd, m_id); }

private:
  HWND m_hwnd;
  UINT_PTR m_id;
};

// ---- the caret -------------------------------------------------------------------------
struct CaretShown {
  HWND owner = nullptr;
  CRect rect;  // window coordinates
  bool phaseOn = true;
  int onScreen = -1;  // as CaretOnScreen() tells it
};

CaretShown& Caret() {
  static CaretShown c;
  return c;
}

void RefreshCaretArea(HWND owner, const CRect& r) {
  WxPeer* p = PeerOf(owner);
  if (p && p->GetCanvas() && !r.IsRectEmpty()) {
    p->GetCanvas()->RefreshRect(wxRect(r.left, r.top, r.Width(), r.Height()), false);
    Caret().onScreen = -1;
  }
}

class BlinkTimer : public wxTimer {
public:
  void Notify() override {
    auto& c = Caret();
    c.phaseOn = !c.phaseOn;
    RefreshCaretArea(c.owner, c.rect);
  }
};

BlinkTimer& Blink() {
  static auto* t = new BlinkTimer;  // lives as long as the toolkit
  return *t;
}

wxStockCursor StockCursor(LPCWSTR id) {
  switch (reinterpret_cast<UINT_PTR>(id)) {
    case 32513: return wxCURSOR_IBEAM;
    case 32514: return wxCURSOR_WAIT;
    case 32515: return wxCURSOR_CROSS;
    case 32642: return wxCURSOR_SIZENWSE;
    case 32643: return wxCURSOR_SIZENESW;
    case 32644: return wxCURSOR_SIZEWE;
    case 32645: return wxCURSOR_SIZENS;
    case 32646: return wxCURSOR_SIZING;
    case 32648: return wxCURSOR_NO_ENTRY;
    case 32649: return wxCURSOR_HAND;
    case 32650: return wxCURSOR_ARROWWAIT;
    default: return wxCURSOR_ARROW;
  }
}

// ---- the backend ---------------------------------------------------------------------------
class WxBackend : public UiBackend {
public:
  std::unique_ptr<WindowPeer> CreatePeer(HWND hwnd) override {
    if (auto kit = CreateKitPeer(hwnd)) return kit;
    if (auto control = CreateControlPeer(hwnd)) return control;
    return std::make_unique<WxPeer>(hwnd);
  }
  void WakeUp() override {
    SchedulePump();
    // A dialog that ended stops its modal loop before the toolkit handles
    // anything else: its owner takes input again before a key typed next
    // reaches it. Left to the pump, which runs only once the toolkit has
    // nothing else to do, a key the display had already sent went to the
    // owner while it still took no input, and was lost.
    CheckModalLoops();
  }
  int RunMessageLoop() override { return wx::RunMessageLoop(); }
  std::uint64_t Now() override {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count());
  }
  void StartTimer(HWND hwnd, UINT_PTR id, UINT elapse) override {
    StopTimer(hwnd, id);
    auto t = std::make_unique<WindowTimer>(hwnd, id);
    t->Start(static_cast<int>(elapse));
    m_timers[{hwnd, id}] = std::move(t);
  }
  void StopTimer(HWND hwnd, UINT_PTR id) override {
    auto it = m_timers.find({hwnd, id});
    if (it == m_timers.end()) return;
    it->second->Stop();
    // KillTimer may come from the timer's own WM_TIMER: delete it afterwards.
    wxTimer* t = it->second.release();
    m_timers.erase(it);
    wxTheApp->CallAfter([t] { delete t; });
  }
  SHORT GetKeyState(int vk) override { return KeyState(vk); }
  SHORT GetAsyncKeyState(int vk) override { return AsyncKeyState(vk); }
  POINT GetCursorPos() override {
    const wxPoint p = wxGetMousePosition();
    return POINT{p.x, p.y};
  }
  void SetCursorPos(POINT pt) override {
    for (HWND top : TopLevelWindows()) {
      WxPeer* p = PeerOf(top);
      if (!p || !p->GetCanvas() || !p->GetCanvas()->IsShownOnScreen()) continue;
      const wxPoint o = p->GetCanvas()->GetScreenPosition();
      p->GetCanvas()->WarpPointer(pt.x - o.x, pt.y - o.y);
      return;
    }
  }
  void SetCursor(LPCWSTR id) override {
    if (Canvas* c = g_hover.get()) c->SetCursor(wxCursor(StockCursor(id)));
  }
  bool ClipboardPublish(const std::vector<ClipFormat>& formats) override { return wxb::ClipboardPublish(formats); }
  std::optional<std::vector<BYTE>> ClipboardGet(UINT id, const CString& name) override {
    return wxb::ClipboardGet(id, name);
  }
  bool ClipboardHas(UINT id, const CString& name) override { return wxb::ClipboardHas(id, name); }
  void ClipboardClosed() override { wxb::ClipboardClosed(); }
  DragResult DoDragDrop(std::shared_ptr<const TransferData> data, DWORD allowed) override {
    return RunDrag(std::move(data), allowed);
  }
  void DropTargetRegistered(HWND hwnd, bool registered) override { SetDropTarget(hwnd, registered); }
  int MessageBox(const MessageBoxRequest& r) override { return ShowMessageBox(r); }
  UINT TrackPopupMenu(const PopupMenuRequest& r) override { return TrackPopup(r); }
  void WatchFd(int fd, std::function<void()> onReadable) override {
    UnwatchFd(fd);
    auto* fn = new std::function<void()>(std::move(onReadable));
    // The toolkit's loop is GLib's: a descriptor source runs inside it.
    const guint id = g_unix_fd_add_full(
        G_PRIORITY_DEFAULT, fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
        [](gint, GIOCondition, gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          SchedulePump();
          return G_SOURCE_CONTINUE;
        },
        fn, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    m_watched[fd] = id;
  }
  void UnwatchFd(int fd) override {
    auto it = m_watched.find(fd);
    if (it == m_watched.end()) return;
    g_source_remove(it->second);
    m_watched.erase(it);
  }
  void RunModalDialog(HWND hDlg, const std::function<bool()>& ended) override { wxb::RunModalDialog(hDlg, ended); }
  std::optional<FileDialogAnswer> FileDialog(const FileDialogRequest& r) override { return ShowFileDialog(r); }
  std::optional<PrintTarget> PrintDialog(const PrintDialogRequest& r) override { return ShowPrintDialog(r); }
  bool PrintPages(const PrintTarget& target, const PrintedPages& pages, const CString& title) override {
    return wxb::PrintPages(target, pages, title);
  }
  void ShowPrintPreview(HWND owner, std::shared_ptr<const PrintedPages> pages, const CString& title,
                        std::function<void()> print) override {
    wxb::ShowPrintPreview(owner, std::move(pages), title, std::move(print));
  }
  void Beep(UINT) override { wxBell(); }
  SIZE ScreenSize() override {
    const wxSize s = wxGetDisplaySize();
    return SIZE{s.x, s.y};
  }
  std::vector<MonitorArea> Monitors() override {
    std::vector<MonitorArea> screens = ListMonitors();
    return screens.empty() ? UiBackend::Monitors() : screens;
  }

private:
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
  std::map<std::pair<HWND, UINT_PTR>, std::unique_ptr<WindowTimer>> m_timers;
  std::map<int, guint> m_watched;
};

}  // namespace

void SchedulePump() {
  if (g_pumpScheduled || !wxTheApp) return;
  g_pumpScheduled = true;
  wxTheApp->CallAfter([] { Pump(); });
}

void DeleteLater(wxWindow* w) {
  if (!w || !wxTheApp) return;
  // A child of a window deleted in the meantime went with it.
  wxWeakRef<wxWindow> ref(w);
  wxTheApp->CallAfter([ref] {
    if (wxWindow* win = ref.get()) delete win;
  });
}

void CaretMoved() {
  auto& c = Caret();
  RefreshCaretArea(c.owner, c.rect);
  const CaretInfo info = GetCaret();
  c.owner = info.owner;
  c.rect.SetRectEmpty();
  c.onScreen = -1;
  if (info.owner) {
    const CPoint o = ClientRectInWindow(info.owner).TopLeft();
    c.rect = CRect(CPoint(info.pos.x + o.x, info.pos.y + o.y), CSize(info.width, info.height));
  }
  // A caret that moves is shown at once, as Windows restarts its blink.
  c.phaseOn = true;
  if (info.owner && info.hideCount == 0) Blink().Start(static_cast<int>(GetCaretBlinkTime()));
  else Blink().Stop();
  RefreshCaretArea(c.owner, c.rect);
}

void DrawCaret(HWND hwnd, void* cairoContext, const wxRegion& update) {
  auto& c = Caret();
  if (c.owner != hwnd) return;
  const CaretInfo info = GetCaret();
  const CRect area = c.rect & ClientRectInWindow(hwnd);
  if (area.IsRectEmpty()) return;
  const bool draw = info.owner == hwnd && info.hideCount == 0 && c.phaseOn;
  if (update.Contains(wxRect(area.left, area.top, area.Width(), area.Height())) == wxInRegion)
    c.onScreen = draw ? 1 : 0;
  if (!draw) return;
  auto* cr = static_cast<cairo_t*>(cairoContext);
  cairo_save(cr);
  // Inverted pixels, as Windows draws a solid caret.
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, area.left, area.top, area.Width(), area.Height());
  cairo_fill(cr);
  cairo_restore(cr);
}

int CaretOnScreen() { return Caret().onScreen; }

}  // namespace tsr::wxb

namespace tsr {

UiBackend& GetBackend() {
  static wxb::WxBackend backend;
  static const bool started = [] {
    if (wx::Started()) return true;
    static char name[] = "tessarine";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    if (wx::Start(argc, argv)) return true;
    std::fputs("tessarine: no display to show windows on\n", stderr);
    std::exit(1);
  }();
  (void)started;
  return backend;
}

namespace wx {

bool Started() { return wxb::g_started; }

bool Start(int& argc, char** argv) {
  if (wxb::g_started) return true;
  wxSetAssertHandler(&wxb::PrintAssert);
  wxApp::SetInstance(new wxb::App);
  // Nothing here draws with OpenGL, yet opening the display would load a GL
  // driver to pick visuals for it: on a machine without a graphics card
  // that is a software renderer, a large part of a start's time. The
  // toolkit reads the switch once, while it starts; programs started from
  // here later must not inherit it.
  const bool bGlSwitchOurs = std::getenv("GDK_GL") == nullptr && ::setenv("GDK_GL", "disable", 0) == 0;
  const bool bEntered = wxEntryStart(argc, argv);
  if (bGlSwitchOurs) ::unsetenv("GDK_GL");
  if (!bEntered) return false;
  if (!wxTheApp->CallOnInit()) return false;
  wxTheApp->SetExitOnFrameDelete(false);
  wxb::g_started = true;
  return true;
}

int RunMessageLoop() {
  GetBackend();
  int code = 0;
  if (QuitRequested(&code)) return code;
  wxGUIEventLoop loop;
  wxGUIEventLoop* outer = wxb::g_messageLoop;
  wxb::g_messageLoop = &loop;
  wxb::SchedulePump();
  loop.Run();
  wxb::g_messageLoop = outer;
  QuitRequested(&code);
  return code;
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  GetBackend();
  wxb::SchedulePump();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  wxGUIEventLoop loop;
  wxTimer poll;
  bool result = false;
  poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    result = done();
    if (result || std::chrono::steady_clock::now() >= deadline) loop.Exit(0);
  });
  poll.Start(5);
  loop.Run();
  poll.Stop();
  return result || done();
}

int CaretOnScreen() { return wxb::CaretOnScreen(); }

void SyncWithDisplay() {
  if (Started()) wxb::SyncWithDisplay();
}

int NativeTopLevelWindows() { return Started() ? static_cast<int>(wxTopLevelWindows.GetCount()) : 0; }

}  // namespace wx
}  // namespace tsr

// The few things the window system needs of the toolkit's GTK port that the
// toolkit itself does not offer. GTK is already in the process (the toolkit
// runs on it), so its functions are looked up there instead of being linked,
// which keeps its development files out of the build.
#include "platform/backend/wx/WxInternal.h"

#include <dlfcn.h>

#include <algorithm>
#include <vector>

namespace tsr::wxb {
namespace {

struct GtkRect {
  int x, y, width, height;
};

struct Gtk {
  void (*checkResize)(void* container) = nullptr;
  void (*getAllocation)(void* widget, GtkRect* rect) = nullptr;
  int (*getMapped)(void* widget) = nullptr;
  void* (*getWindow)(void* widget) = nullptr;
  unsigned long (*windowXid)(void* gdkWindow) = nullptr;
  void* (*defaultDisplay)() = nullptr;
  void (*syncDisplay)(void* display) = nullptr;
  void* (*cssProviderNew)() = nullptr;
  int (*cssLoad)(void* provider, const char* data, long length, void** error) = nullptr;
  void* (*defaultScreen)() = nullptr;
  void (*addProviderForScreen)(void* screen, void* provider, unsigned priority) = nullptr;
  void* (*styleContext)(void* widget) = nullptr;
  void (*addClass)(void* context, const char* name) = nullptr;
  void (*setCanFocus)(void* widget, int canFocus) = nullptr;
  void (*setGravity)(void* window, int gravity) = nullptr;
  void (*moveWindow)(void* window, int x, int y) = nullptr;
  void* (*internAtom)(const char* name, int onlyIfExists) = nullptr;
  int (*supportsHint)(void* screen, void* atom) = nullptr;
  void* (*getParent)(void* widget) = nullptr;
  void (*queueAllocate)(void* widget) = nullptr;
  void (*sizeAllocate)(void* widget, GtkRect* rect) = nullptr;

  Gtk() {
    Find(checkResize, "gtk_container_check_resize");
    Find(getAllocation, "gtk_widget_get_allocation");
    Find(getMapped, "gtk_widget_get_mapped");
    Find(getWindow, "gtk_widget_get_window");
    Find(windowXid, "gdk_x11_window_get_xid");
    Find(defaultDisplay, "gdk_display_get_default");
    Find(syncDisplay, "gdk_display_sync");
    Find(cssProviderNew, "gtk_css_provider_new");
    Find(cssLoad, "gtk_css_provider_load_from_data");
    Find(defaultScreen, "gdk_screen_get_default");
    Find(addProviderForScreen, "gtk_style_context_add_provider_for_screen");
    Find(styleContext, "gtk_widget_get_style_context");
    Find(addClass, "gtk_style_context_add_class");
    Find(setCanFocus, "gtk_widget_set_can_focus");
    Find(setGravity, "gtk_window_set_gravity");
    Find(moveWindow, "gtk_window_move");
    Find(internAtom, "gdk_atom_intern");
    Find(supportsHint, "gdk_x11_screen_supports_net_wm_hint");
    Find(getParent, "gtk_widget_get_parent");
    Find(queueAllocate, "gtk_widget_queue_allocate");
    Find(sizeAllocate, "gtk_widget_size_allocate");
  }

  template <typename F>
  static void Find(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  }
};

const Gtk& G() {
  static const Gtk gtk;
  return gtk;
}

// A window that laying out its parent did not put where it was placed, and
// where: laying the parent out again for it would not either.
struct Unmendable {
  wxWeakRef<wxWindow> window;
  wxRect placed, laidOut;
};
std::vector<Unmendable> g_unmendable;

// Whether a shown window the toolkit keeps in its parent's client area is
// mapped somewhere other than where it was placed.
bool Misplaced(wxWindow* w) {
  wxWindow* parent = w->GetParent();
  if (!parent || !parent->m_wxwindow || G().getParent(w->m_widget) != parent->m_wxwindow) return false;
  // The toolkit allocates no window an empty size.
  const wxRect placed = w->GetRect();
  if (placed.IsEmpty()) return false;
  const std::optional<wxRect> laidOut = LaidOutRect(w);
  if (!laidOut || *laidOut == placed) return false;
  return std::none_of(g_unmendable.begin(), g_unmendable.end(), [&](const Unmendable& u) {
    return u.window.get() == w && u.placed == placed && u.laidOut == *laidOut;
  });
}

std::vector<wxWindow*> MisplacedChildren(wxWindow* parent) {
  std::vector<wxWindow*> misplaced;
  for (wxWindow* c : parent->GetChildren())
    if (!c->IsTopLevel() && c->IsShown() && Misplaced(c)) misplaced.push_back(c);
  return misplaced;
}

// The parents of misplaced windows, each before those inside it.
void FindMisplaced(wxWindow* w, std::vector<wxWeakRef<wxWindow>>& parents) {
  bool found = false;
  for (wxWindow* c : w->GetChildren()) {
    if (c->IsTopLevel() || !c->IsShown()) continue;
    if (!found && Misplaced(c)) {
      parents.emplace_back(w);
      found = true;
    }
    FindMisplaced(c, parents);
  }
}

}  // namespace

void LayOutMisplacedWindows() {
  const Gtk& g = G();
  if (!g.getParent || !g.queueAllocate || !g.sizeAllocate || !g.getAllocation || !g.getMapped) return;
  // A window laid out here tells the program of its size, which may place
  // windows again: any of those still misplaced wait for the next walk, at
  // the latest when the program is next idle.
  static bool s_walking = false;
  if (s_walking) return;
  s_walking = true;
  std::vector<wxWeakRef<wxWindow>> parents;
  for (wxWindow* top : wxTopLevelWindows)
    if (top->IsShown() && !top->IsBeingDeleted() && top->GetHandle()) FindMisplaced(top, parents);
  for (const wxWeakRef<wxWindow>& ref : parents) {
    wxWindow* parent = ref.get();
    // Laying out an outer window may have put this one's children right.
    if (!parent || !parent->IsShown() || parent->IsBeingDeleted()) continue;
    if (MisplacedChildren(parent).empty()) continue;
    GtkRect r{};
    g.getAllocation(parent->m_wxwindow, &r);
    // Laid out where it is, and everything it holds with it, not only
    // where its own size changed.
    g.queueAllocate(parent->m_wxwindow);
    g.sizeAllocate(parent->m_wxwindow, &r);
    // Those it could not place are not tried again while nothing changes,
    // which would lay the parent out on every turn of the loop.
    std::erase_if(g_unmendable, [](const Unmendable& u) { return !u.window; });
    for (wxWindow* c : MisplacedChildren(parent)) g_unmendable.push_back({c, c->GetRect(), *LaidOutRect(c)});
  }
  s_walking = false;
}

void ApplyPendingLayout() {
  if (!G().checkResize) return;
  for (wxWindow* top : wxTopLevelWindows) {
    // A hidden window is laid out when it is shown.
    if (top->IsShown() && !top->IsBeingDeleted() && top->GetHandle()) G().checkResize(top->GetHandle());
  }
  LayOutMisplacedWindows();
}

std::optional<wxRect> LaidOutRect(wxWindow* w) {
  if (!w || !w->GetHandle() || !G().getAllocation || !G().getMapped) return std::nullopt;
  if (!G().getMapped(w->GetHandle())) return std::nullopt;
  GtkRect r{};
  G().getAllocation(w->GetHandle(), &r);
  return wxRect(r.x, r.y, r.width, r.height);
}

void KeepFocusOnClick(wxWindow* w) {
  // Not taking the focus on a click alone is not enough: the link button
  // still took the keyboard when it was pressed.
  if (w && w->GetHandle() && G().setCanFocus) G().setCanFocus(w->GetHandle(), 0);
}

unsigned long NativeWindowId(wxWindow* topLevel) {
  if (!topLevel || !topLevel->GetHandle() || !G().getWindow || !G().windowXid) return 0;
  void* window = G().getWindow(topLevel->GetHandle());
  return window ? G().windowXid(window) : 0;
}

void SyncWithDisplay() {
  if (!G().defaultDisplay || !G().syncDisplay) return;
  if (void* display = G().defaultDisplay()) G().syncDisplay(display);
}

void PlaceByClientArea(wxTopLevelWindow* frame) {
  // The static gravity: the position given is the client area's, wherever
  // the desktop puts its decorations around it.
  constexpr int kStaticGravity = 10;
  if (frame && frame->GetHandle() && G().setGravity) G().setGravity(frame->GetHandle(), kStaticGravity);
}

void MoveClientArea(wxTopLevelWindow* frame, int x, int y) {
  if (!frame || !frame->GetHandle()) return;
  // The toolkit's own move skips a position it believes the frame has, and
  // it believes in the frame's corner, not the client area's.
  if (G().moveWindow && G().setGravity) G().moveWindow(frame->GetHandle(), x, y);
  else frame->Move(x, y);
}

bool DesktopHasState(const char* name) {
  const Gtk& g = G();
  if (!g.internAtom || !g.supportsHint || !g.defaultScreen) return false;
  void* screen = g.defaultScreen();
  return screen && g.supportsHint(screen, g.internAtom(name, 0)) != 0;
}

void UseCompactControlStyle(wxWindow* dialog) {
  const Gtk& g = G();
  if (!dialog || !dialog->GetHandle() || !g.styleContext || !g.addClass) return;
  static const bool styled = [&g] {
    if (!g.cssProviderNew || !g.cssLoad || !g.defaultScreen || !g.addProviderForScreen) return false;
    // The desktop's theme gives its controls room that a layout in dialog
    // units does not have: inside the program's dialogs they take only
    // what their text needs.
    static const char css[] =
        ".tsr-dialog button, .tsr-dialog entry, .tsr-dialog combobox, .tsr-dialog spinbutton,"
        " .tsr-dialog checkbutton, .tsr-dialog radiobutton"
        " { min-height: 0; min-width: 0; padding-top: 0; padding-bottom: 0; }"
        ".tsr-dialog button { padding-left: 4px; padding-right: 4px; }"
        ".tsr-dialog entry { padding-left: 3px; padding-right: 3px; }"
        ".tsr-dialog check, .tsr-dialog radio { min-width: 12px; min-height: 12px; }";
    void* provider = g.cssProviderNew();
    void* screen = g.defaultScreen();
    if (!provider || !screen || !g.cssLoad(provider, css, -1, nullptr)) return false;
    g.addProviderForScreen(screen, provider, 600);  // the application's priority
    return true;
  }();
  if (styled) g.addClass(g.styleContext(dialog->GetHandle()), "tsr-dialog");
}

}  // namespace tsr::wxb

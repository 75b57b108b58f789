// Requests to the display that xdotool cannot make. Xlib's names stay in
// this file: its macros would clash with the window system's own.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <string>
#include <vector>

namespace gui {

bool AskToClose(const std::string& window) {
  Window w = 0;
  try {
    w = std::stoul(window);
  } catch (...) {
    return false;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, w, False, NoEventMask, &e);
  XCloseDisplay(display);
  return sent != 0;
}

bool KeysForCharacters(const std::vector<unsigned>& codePoints) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  int first = 0, last = 0, perKey = 0;
  XDisplayKeycodes(display, &first, &last);
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perKey);
  if (!map) {
    XCloseDisplay(display);
    return false;
  }
  size_t next = 0;
  for (int code = first; code <= last && next < codePoints.size(); ++code) {
    bool unused = true;
    for (int i = 0; i < perKey; ++i) unused = unused && map[(code - first) * perKey + i] == NoSymbol;
    if (!unused) continue;
    // The character with and without Shift, as Unicode keysyms.
    std::vector<KeySym> syms(static_cast<size_t>(perKey), NoSymbol);
    syms[0] = 0x1000000 | codePoints[next];
    if (perKey > 1) syms[1] = syms[0];
    XChangeKeyboardMapping(display, code, perKey, syms.data(), 1);
    ++next;
  }
  XFree(map);
  XSync(display, False);
  XCloseDisplay(display);
  return next == codePoints.size();
}

bool WindowManagerRuns() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  // The check window named by a manager that just ended is gone: asking it
  // must answer "none", not end the test through Xlib's default handler.
  const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  // A compliant manager names its check window on the root window and on
  // that window itself; the root's alone may be left from one that ended.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  auto checkWindowOf = [&](Window w) -> Window {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(display, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
      found = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return found;
  };
  const Window child = checkWindowOf(DefaultRootWindow(display));
  const bool runs = child != 0 && checkWindowOf(child) == child;
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return runs;
}

namespace {

Window WindowId(const std::string& window) {
  try {
    return std::stoul(window);
  } catch (...) {
    return 0;
  }
}

// The 32-bit items of a window's property; empty when it has none.
std::vector<long> PropertyItems(Display* display, Window w, const char* name, Atom type) {
  std::vector<long> items;
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, w, XInternAtom(display, name, False), 0, 64, False, type, &actual, &format, &count,
                         &after, &data) == Success &&
      data && actual == type && format == 32)
    items.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  if (data) XFree(data);
  return items;
}

}  // namespace

bool WindowPlaceOnRoot(const std::string& window, int& x, int& y, int& width, int& height) {
  const Window w = WindowId(window);
  Display* display = w ? XOpenDisplay(nullptr) : nullptr;
  if (!display) return false;
  // Where the window itself lies on the root window: a window manager's
  // frame around it moves it, and a report relative to the frame does not
  // tell where the user sees it.
  const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XWindowAttributes attributes{};
  Window child = 0;
  const bool found = XGetWindowAttributes(display, w, &attributes) &&
                     XTranslateCoordinates(display, w, attributes.root, 0, 0, &x, &y, &child);
  width = attributes.width;
  height = attributes.height;
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return found;
}

std::vector<std::string> DesktopStates(const std::string& window) {
  std::vector<std::string> names;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return names;
  for (long atom : PropertyItems(display, WindowId(window), "_NET_WM_STATE", XA_ATOM)) {
    char* name = XGetAtomName(display, static_cast<Atom>(atom));
    if (name) names.emplace_back(name);
    if (name) XFree(name);
  }
  XCloseDisplay(display);
  return names;
}

std::vector<long> FrameExtents(const std::string& window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  std::vector<long> extents = PropertyItems(display, WindowId(window), "_NET_FRAME_EXTENTS", XA_CARDINAL);
  XCloseDisplay(display);
  return extents;
}

bool AskDesktopState(const std::string& window, bool add, const std::vector<std::string>& states) {
  const Window w = WindowId(window);
  Display* display = w ? XOpenDisplay(nullptr) : nullptr;
  if (!display) return false;
  // As a pager or the title bar's button asks: a message to the root window.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = add ? 1 : 0;
  for (size_t i = 0; i < states.size() && i < 2; ++i)
    e.xclient.data.l[i + 1] = static_cast<long>(XInternAtom(display, states[i].c_str(), False));
  e.xclient.data.l[3] = 2;  // from a user's tool
  const Status sent =
      XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(display, False);
  XCloseDisplay(display);
  return sent != 0;
}

namespace {

// A file manager's side of the desktop's drag and drop protocol: a drop
// offered to one window at one point, the list of files read from us when
// the window takes it. Each step waits for the window's answer.
class FileDragSource {
public:
  FileDragSource(Display* display, Window target, const std::string& uriList)
      : m_display(display), m_target(target), m_list(uriList) {
    m_source = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    m_selection = Intern("XdndSelection");
    m_type = Intern("text/uri-list");
    XSetSelectionOwner(display, m_selection, m_source, CurrentTime);
  }
  ~FileDragSource() { XDestroyWindow(m_display, m_source); }

  std::string Drop(int x, int y, int timeoutMs) {
    if (PropertyItems(m_display, m_target, "XdndAware", XA_ATOM).empty()) return "the window takes no drops";
    Send("XdndEnter", {static_cast<long>(m_source), 5L << 24, static_cast<long>(m_type), 0, 0});
    Send("XdndPosition", {static_cast<long>(m_source), 0, (static_cast<long>(x) << 16) | y, CurrentTime,
                          static_cast<long>(Intern("XdndActionCopy"))});
    XEvent status{};
    if (!WaitFor("XdndStatus", status, timeoutMs)) return "no answer to the drag over the window";
    if (!(status.xclient.data.l[1] & 1)) {
      Send("XdndLeave", {static_cast<long>(m_source), 0, 0, 0, 0});
      return "the window refuses the files";
    }
    Send("XdndDrop", {static_cast<long>(m_source), 0, CurrentTime, 0, 0});
    XEvent finished{};
    if (!WaitFor("XdndFinished", finished, timeoutMs)) return "the drop never finished";
    return (finished.xclient.data.l[1] & 1) ? std::string() : "the window did not take the files";
  }

private:
  Atom Intern(const char* name) const { return XInternAtom(m_display, name, False); }

  void Send(const char* message, const std::vector<long>& data) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = m_target;
    e.xclient.message_type = Intern(message);
    e.xclient.format = 32;
    for (size_t i = 0; i < data.size() && i < 5; ++i) e.xclient.data.l[i] = data[i];
    XSendEvent(m_display, m_target, False, NoEventMask, &e);
    XFlush(m_display);
  }

  // Hands the list to whoever asks for it meanwhile.
  void Answer(const XSelectionRequestEvent& request) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    if (request.selection == m_selection && request.target == m_type) {
      const Atom property = request.property != None ? request.property : request.target;
      XChangeProperty(m_display, request.requestor, property, m_type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(m_list.data()), static_cast<int>(m_list.size()));
      reply.xselection.property = property;
    }
    XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
    XFlush(m_display);
  }

  bool WaitFor(const char* message, XEvent& found, int timeoutMs) {
    const Atom wanted = Intern(message);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      while (XPending(m_display)) {
        XEvent e{};
        XNextEvent(m_display, &e);
        if (e.type == SelectionRequest) Answer(e.xselectionrequest);
        if (e.type == ClientMessage && e.xclient.message_type == wanted) {
          found = e;
          return true;
        }
      }
      pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
      ::poll(&fd, 1, 100);
    }
    return false;
  }

  Display* m_display;
  Window m_target;
  std::string m_list;
  Window m_source = 0;
  Atom m_selection = 0;
  Atom m_type = 0;
};

}  // namespace

std::string DropFiles(const std::string& window, int x, int y, const std::string& uriList, int timeoutMs) {
  const Window w = WindowId(window);
  Display* display = w ? XOpenDisplay(nullptr) : nullptr;
  if (!display) return "no display or window";
  std::string result;
  {
    FileDragSource source(display, w, uriList);
    result = source.Drop(x, y, timeoutMs);
  }
  XCloseDisplay(display);
  return result;
}

}  // namespace gui

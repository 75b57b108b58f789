// Requests to the display that xdotool cannot make. Xlib's names stay in
// this file: its macros would clash with the window system's own.
#include <X11/Xlib.h>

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

}  // namespace gui

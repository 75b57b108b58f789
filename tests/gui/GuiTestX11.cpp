// Requests to the display that xdotool cannot make. Xlib's names stay in
// this file: its macros would clash with the window system's own.
#include <X11/Xlib.h>

#include <string>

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

}  // namespace gui

// Helpers of the GUI tests: outside programs run while the event loop keeps
// going (the program may have to answer them), waiting for conditions, the
// X window of a top-level window, and screenshots.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Ui.h"

namespace gui {

struct RunResult {
  int exitCode = -1;  // -1: did not start or did not end in time
  std::string out;
};

// Runs a program with an argument vector, keeping the event loop running
// until it ends or timeoutMs pass.
RunResult Run(const std::vector<std::string>& argv, int timeoutMs = 10000);

// Asks probe() until it answers true, letting events run in between;
// false when timeoutMs passed first.
bool Eventually(const std::function<bool()>& probe, int timeoutMs = 5000);

// The X window id of the top-level window with this exact title, 0 if none
// shows up in time.
std::string XWindowOf(const CString& title);

// A picture of the whole screen; null on failure. The caller destroys it.
cairo_surface_t* ScreenShot();

// Where pictures for a person go ($TSR_TEST_OUTPUT, else the current folder).
std::string OutputDir();

// 0x00RRGGBB at a pixel of an image surface.
unsigned Pixel(cairo_surface_t* s, int x, int y);

// Writes the part of the screen shot inside rect to a PNG file.
bool SaveCrop(cairo_surface_t* screen, const CRect& rect, const std::string& path);

}  // namespace gui

// Helpers of the GUI tests. Every test process runs on a virtual display of
// its own, started before the first window. Tests act from outside, as a
// person would (xdotool, xclip, a screenshot), and before each next act they
// wait for a state they can observe, never for a fixed time: the machine may
// be busy with other work at any moment.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Ui.h"

namespace gui {

// How long a wait for a state may go on before the test fails. A passing
// test goes on as soon as its state holds; this only ends a test whose state
// never comes, and is wide because a loaded machine can be slow.
constexpr int kPatienceMs = 20000;

struct RunResult {
  int exitCode = -1;  // -1: did not start or did not end in time
  std::string out;
};

// Runs a program with an argument vector and input on its standard input,
// keeping the event loop running until it ends (the program may have to
// answer it, as a clipboard reader needs).
RunResult Run(const std::vector<std::string>& argv, const std::string& input = {}, int timeoutMs = kPatienceMs);

// Runs a program while the event loop stands still, so that it meets the
// program exactly as it is now: input lands behind a change the program has
// just made, and nothing repaints under a screenshot. Only for programs that
// need no answer from this one.
RunResult RunHeld(const std::vector<std::string>& argv, int timeoutMs = kPatienceMs);

// Asks probe() until it answers true, letting events run in between; false
// when timeoutMs passed first.
bool Eventually(const std::function<bool()>& probe, int timeoutMs = kPatienceMs);

// One thing done to the program from outside, and the state that shows the
// program has taken it.
struct Step {
  std::vector<std::string> argv;  // the program that acts; none when empty
  std::function<bool()> until;    // none: the acting program's end is enough
  std::string what;               // names the step in a failure message
};

// Does the steps in order: a step's program runs to its end and its state
// holds before the next step starts. States are asked from whatever event
// loop runs at the time (a drag's or a modal dialog's too), so one step may
// start a loop of the program's that a later step ends. Answers an empty
// string when every step was done, else which one was not and why.
std::string Perform(const std::vector<Step>& steps, int timeoutMs = kPatienceMs);

// Moves the pointer to a screen point; done once the display has it there.
Step PointerTo(CPoint screen);

// Gives the keyboard to a top-level window; done once the window whose keys
// they are holds the display's focus.
Step FocusTo(HWND topLevel, HWND keysGoTo);

// Waits until the window is on the display as the program last drew it: its
// top-level window mapped by the display server at its window rectangle, the
// window and its children laid out where they were placed, no paint pending.
// Answers an empty string then, else what was still pending in the end.
std::string WaitShown(HWND hwnd);

// The X window id of a top-level window as xdotool takes it; empty while it
// has none.
std::string XWindowOf(HWND topLevel);

// A picture of the whole screen as the display shows it now, taken while the
// program stands still; null on failure. The caller destroys it.
cairo_surface_t* ScreenShot();

// Where pictures for a person go ($TSR_TEST_OUTPUT, else the current folder).
std::string OutputDir();

// 0x00RRGGBB at a pixel of an image surface.
unsigned Pixel(cairo_surface_t* s, int x, int y);

// Writes the part of the screen shot inside rect to a PNG file.
bool SaveCrop(cairo_surface_t* screen, const CRect& rect, const std::string& path);

}  // namespace gui

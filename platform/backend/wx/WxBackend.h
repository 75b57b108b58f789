// The wx window system: what a program or a GUI test that links it calls
// besides the window API itself. Includes no toolkit header, so callers stay
// free of the toolkit.
#pragma once

#include <functional>
#include <string>

namespace tsr::wx {

// Starts the toolkit with the program's arguments (it takes out those it
// knows). False when there is no display to show windows on. The window
// system starts it with an empty command line if nobody did.
bool Start(int& argc, char** argv);
bool Started();

// Runs the message loop until PostQuitMessage; the answer is its exit code.
int RunMessageLoop();

// Runs the event loop until done() answers true or timeoutMs have passed;
// the answer is done()'s last answer. done() is asked often, so keep it cheap.
bool RunUntil(const std::function<bool()>& done, int timeoutMs);

// Hands the clipboard's content to the desktop's clipboard keeper, if there is
// one, so that it outlives the program.
void FlushClipboard();

}  // namespace tsr::wx

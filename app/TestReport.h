// The window system's part of the test report, which the program adds to
// the lines the application writes itself.
#pragma once

#include <string>

// Lines about what is on the screen now, each ending with a line feed.
std::string WindowSystemTestReport();

// Programs started without waiting whose failure the user should still hear
// of. The desktop's opener is the case in point: it starts at once and only
// then finds that there is no program for a file, and says so with its exit
// code a moment later.
#pragma once

#include <functional>

#include "platform/base/Launch.h"

namespace tsr {

// Starts the program (request.wait must be false) and listens for its end
// from the message loop for the watch time. When it ends within that time
// with a code other than 0, onFailed runs on the interface thread with the
// code. A program still running then is left alone, its end unheard: an
// opener may stay until the program it started closes.
LaunchResult LaunchWatched(LaunchRequest request, std::function<void(int exitCode)> onFailed);

// The watch time in milliseconds (15 seconds: a desktop that looks for a
// program for a file decides well within it). Tests shorten it. Answers the
// time it replaces.
unsigned SetLaunchWatchTime(unsigned ms);

// Started programs whose end is still listened for.
int WatchedLaunchCount();

}  // namespace tsr

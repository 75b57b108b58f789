// Waiting, on the headless window system, for what the program hears of the
// ends of the programs it started (platform/ui/LaunchWatch.h).
#pragma once

#include <unistd.h>

#include <chrono>

#include "platform/backend/headless/Headless.h"
#include "platform/ui/LaunchWatch.h"

namespace tsr::test {

// Serves the message loop's watches until no started program is listened
// for any more; false when that did not come within the time.
inline bool HearWatchedLaunches(int timeoutMs = 60000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    tsr::headless::PollWatched();
    if (tsr::WatchedLaunchCount() == 0) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    ::usleep(1000);
  }
}

}  // namespace tsr::test

// Stands in for real program starts while it lives: every launch is recorded
// and answered with `answer`, so tests see what would have run.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/Launch.h"

namespace tsr::test {

class LaunchRecorder {
public:
  LaunchRecorder() {
    m_previous = SetLaunchHook([this](const LaunchRequest& r) {
      requests.push_back(r);
      if (answer.status == LaunchResult::Started && r.heard) r.heard(exitCode);
      return answer;
    });
  }
  ~LaunchRecorder() { SetLaunchHook(std::move(m_previous)); }
  LaunchRecorder(const LaunchRecorder&) = delete;
  LaunchRecorder& operator=(const LaunchRecorder&) = delete;

  std::vector<LaunchRequest> requests;
  LaunchResult answer{LaunchResult::Started, -1, 0, 4242, {}};
  // How a start that listens for its end is heard to end: with this code
  // at once, or by default not at all, as a program that runs on.
  std::optional<int> exitCode;

private:
  LaunchHook m_previous;
};

}  // namespace tsr::test

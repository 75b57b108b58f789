// Stands in for real program starts while it lives: every launch is recorded
// and answered with `answer`, so tests see what would have run.
#pragma once

#include <vector>

#include "platform/base/Launch.h"

namespace tsr::test {

class LaunchRecorder {
public:
  LaunchRecorder() {
    m_previous = SetLaunchHook([this](const LaunchRequest& r) {
      requests.push_back(r);
      return answer;
    });
  }
  ~LaunchRecorder() { SetLaunchHook(std::move(m_previous)); }
  LaunchRecorder(const LaunchRecorder&) = delete;
  LaunchRecorder& operator=(const LaunchRecorder&) = delete;

  std::vector<LaunchRequest> requests;
  LaunchResult answer{LaunchResult::Started, -1, 0, 4242, {}};

private:
  LaunchHook m_previous;
};

}  // namespace tsr::test

/*
 * Starts a program through Launch with a callback that runs on the launcher's thread, stores the
 * exit code under a mutex and increments an eventfd. The interface loop watches that descriptor.
 * When it becomes readable, the loop reads the stored code, stops watching and calls onFailed for
 * a non-zero code. A shared Heard keeps the descriptor and the code alive for both sides, and
 * g_watched counts the watches still open.
 */
#include "platform/ui/LaunchWatch.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/ui/Backend.h"

namespace tsr {
namespace {

unsigned g_watchMs = 15000;
int g_watched = 0;

// What the launcher's thread heard, handed to the interface thread: the
// descriptor turns readable once it is there.
struct Heard {
  int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  std::mutex mutex;
  std::optional<int> exitCode;
  ~Heard() {
    if (fd >= 0) ::close(fd);
  }
  Heard() = default;
  Heard(const Heard&) = delete;
  Heard& operator=(const Heard&) = delete;
};

}  // namespace

LaunchResult LaunchWatched(LaunchRequest request, std::function<void(int exitCode)> onFailed) {
  auto heard = std::make_shared<Heard>();
  // When no eventfd is available, or when the caller waits anyway, a plain Launch runs with no
  // watch.
  if (heard->fd < 0 || request.wait) return Launch(request);
  request.listenMs = g_watchMs;
  request.heard = [heard](std::optional<int> exitCode) {
    {
      std::lock_guard<std::mutex> lock(heard->mutex);
      heard->exitCode = exitCode;
    }
    const uint64_t one = 1;
    (void)!::write(heard->fd, &one, sizeof one);
  };
  const LaunchResult result = Launch(request);
  // A watch is registered only when the status is Started.
  if (result.status != LaunchResult::Started) return result;
  ++g_watched;
  GetBackend().WatchFd(heard->fd, [heard, onFailed = std::move(onFailed)] {
    uint64_t count = 0;
    (void)!::read(heard->fd, &count, sizeof count);
    std::optional<int> exitCode;
    {
      std::lock_guard<std::mutex> lock(heard->mutex);
      exitCode = heard->exitCode;
    }
    // Kept here: stopping the watch lets go of this function.
    const auto keep = heard;
    const std::function<void(int)> failed = onFailed;
    GetBackend().UnwatchFd(keep->fd);
    --g_watched;
    // Nothing is called when no exit code was stored or when the code is 0.
    if (exitCode && *exitCode != 0 && failed) failed(*exitCode);
  });
  return result;
}

unsigned SetLaunchWatchTime(unsigned ms) {
  const unsigned old = g_watchMs;
  g_watchMs = ms;
  return old;
}

int WatchedLaunchCount() { return g_watched; }

}  // namespace tsr

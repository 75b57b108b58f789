// Idle time and the message loop, on whichever backend is linked.
#include "platform/ui/WindowSystem.h"

namespace tsr {
namespace {

BOOL (*g_idleHook)(LONG) = nullptr;

}  // namespace

void SetIdleHook(BOOL (*hook)(LONG lCount)) { g_idleHook = hook; }

int RunIdle() {
  PumpMessages();
  int calls = 0;
  // A bound keeps a hook that always wants more from hanging the caller.
  for (LONG count = 0; g_idleHook && calls < 256; ++count) {
    ++calls;
    if (!g_idleHook(count)) break;
    if (HasPostedMessages()) {
      PumpMessages();
      count = -1;
    }
  }
  return calls;
}

BOOL IdleStep(LONG lCount) { return g_idleHook ? g_idleHook(lCount) : FALSE; }

int RunMessageLoop() { return GetBackend().RunMessageLoop(); }

}  // namespace tsr

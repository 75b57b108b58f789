#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/framework/CodeSigning.h"
#include "platform/framework/CodeSigningTool.h"
#include "platform/ui/Backend.h"

namespace tsr {

struct BackgroundSigning::State {
  std::shared_ptr<signing::Cancellation> cancellation = std::make_shared<signing::Cancellation>();
  std::function<DWORD()> sign;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  DWORD result = 0;
  CString message;
  CString detail;
  // Readable once done, and at the time limit: the interface thread's loop
  // hears of either through them.
  int doneFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  int limitFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);

  State() {
    // The steady clock is the monotonic one, so the deadline serves both.
    const auto since = cancellation->Deadline().time_since_epoch();
    itimerspec at{};
    at.it_value.tv_sec = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    at.it_value.tv_nsec =
        (std::chrono::duration_cast<std::chrono::nanoseconds>(since) % std::chrono::seconds(1)).count();
    if (limitFd >= 0) ::timerfd_settime(limitFd, TFD_TIMER_ABSTIME, &at, nullptr);
  }
  ~State() {
    if (doneFd >= 0) ::close(doneFd);
    if (limitFd >= 0) ::close(limitFd);
  }

  void Run() {
    signing::SetCurrentCancellation(cancellation);
    const DWORD answer = sign();
    const CString said = GetLastSigningMessage();
    const CString toolSaid = GetLastSigningDetail();
    signing::SetCurrentCancellation(nullptr);
    sign = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex);
      result = answer;
      message = said;
      detail = toolSaid;
      done = true;
    }
    ended.notify_all();
    const uint64_t one = 1;
    if (doneFd >= 0) (void)!::write(doneFd, &one, sizeof one);
  }

  // Whether the signing has ended for its caller: done, or stopped.
  bool Ended() {
    std::lock_guard<std::mutex> lock(mutex);
    return done || cancellation->IsStopped();
  }
};

BackgroundSigning::BackgroundSigning(std::function<DWORD()> sign) : m_state(std::make_shared<State>()) {
  m_state->sign = std::move(sign);
  try {
    m_thread = std::thread([state = m_state] { state->Run(); });
  } catch (const std::system_error&) {
    // No thread to be had: the signing runs here, as it always could.
    m_state->Run();
  }
}

BackgroundSigning::~BackgroundSigning() {
  Unwatch();
  if (!IsDone()) Cancel();
  if (!m_thread.joinable()) return;
  bool done = false;
  {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    done = m_state->done;
  }
  // A stopped signing changes nothing any more, whatever its thread still
  // waits for; the thread keeps the state it needs.
  const auto& cancellation = *m_state->cancellation;
  if (!done && cancellation.IsStopped() && !cancellation.IsRunningTool()) m_thread.detach();
  else m_thread.join();
}

void BackgroundSigning::Unwatch() {
  if (!m_onDone) return;
  m_onDone = nullptr;
  GetBackend().UnwatchFd(m_state->doneFd);
  GetBackend().UnwatchFd(m_state->limitFd);
}

void BackgroundSigning::OnDone(std::function<void()> fn) {
  Unwatch();
  if (!fn || m_state->doneFd < 0) return;
  m_onDone = std::move(fn);
  auto fire = [this] {
    // Kept here: stopping the watch lets go of the function.
    const std::function<void()> call = m_onDone;
    Unwatch();
    if (call) call();
  };
  GetBackend().WatchFd(m_state->doneFd, [this, fire] {
    uint64_t count = 0;
    (void)!::read(m_state->doneFd, &count, sizeof count);
    fire();
  });
  if (m_state->limitFd < 0) return;
  GetBackend().WatchFd(m_state->limitFd, [this, fire] {
    uint64_t count = 0;
    (void)!::read(m_state->limitFd, &count, sizeof count);
    // A signed copy already taking the file's place ends by itself.
    GetBackend().UnwatchFd(m_state->limitFd);
    if (m_state->cancellation->Expire()) fire();
  });
}

bool BackgroundSigning::Cancel() {
  const bool stopped = m_state->cancellation->Cancel();
  if (stopped) m_state->ended.notify_all();
  return stopped;
}

bool BackgroundSigning::IsDone() const { return m_state->Ended(); }

DWORD BackgroundSigning::Wait(CString* pMessage, CString* pDetail) {
  State& state = *m_state;
  std::unique_lock<std::mutex> lock(state.mutex);
  for (;;) {
    const signing::Cancellation::State now = state.cancellation->Current();
    // A stop is the answer even when the thread ended meanwhile: whatever
    // it answered, it changed nothing.
    const bool stopped = now == signing::Cancellation::Cancelled || now == signing::Cancellation::TimedOut;
    // A tool ended by the stop takes a moment to go; what else holds the
    // signing may never end.
    if (stopped && !state.done && state.cancellation->IsRunningTool()) {
      state.ended.wait(lock);
      continue;
    }
    if (stopped) {
      const bool cancelled = now == signing::Cancellation::Cancelled;
      const CString message =
          cancelled ? CString(L"Signing was cancelled.") : signing::TimedOutMessage(state.cancellation->WaitingFor());
      if (pMessage) *pMessage = message;
      if (pDetail) pDetail->Empty();
      return cancelled ? ERROR_CANCELLED : ERROR_TIMEOUT;
    }
    if (state.done) break;
    if (now == signing::Cancellation::Replacing) state.ended.wait(lock);
    else if (state.ended.wait_until(lock, state.cancellation->Deadline()) == std::cv_status::timeout)
      state.cancellation->Expire();
  }
  lock.unlock();
  if (m_thread.joinable()) m_thread.join();
  if (pMessage) *pMessage = state.message;
  if (pDetail) *pDetail = state.detail;
  return state.result;
}

}  // namespace tsr

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "platform/framework/CodeSigning.h"
#include "platform/framework/CodeSigningTool.h"
#include "platform/ui/Backend.h"

namespace tsr {

struct BackgroundSigning::State {
  std::shared_ptr<signing::Cancellation> cancellation = std::make_shared<signing::Cancellation>();
  std::function<DWORD()> sign;
  std::atomic<bool> done{false};
  DWORD result = 0;
  CString message;
  // Readable once done: the interface thread's loop hears of the end
  // through it.
  int doneFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  ~State() {
    if (doneFd >= 0) ::close(doneFd);
  }

  void Run() {
    signing::SetCurrentCancellation(cancellation);
    result = sign();
    message = GetLastSigningMessage();
    signing::SetCurrentCancellation(nullptr);
    sign = nullptr;
    done.store(true);
    const uint64_t one = 1;
    if (doneFd >= 0) (void)!::write(doneFd, &one, sizeof one);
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
  if (!IsDone()) Cancel();
  Wait();
  if (m_watching) GetBackend().UnwatchFd(m_state->doneFd);
}

void BackgroundSigning::OnDone(std::function<void()> fn) {
  if (m_state->doneFd < 0) return;
  if (m_watching) GetBackend().UnwatchFd(m_state->doneFd);
  m_watching = false;
  if (!fn) return;
  m_watching = true;
  GetBackend().WatchFd(m_state->doneFd, [this, fn = std::move(fn)] {
    uint64_t count = 0;
    (void)!::read(m_state->doneFd, &count, sizeof count);
    if (!m_watching) return;
    m_watching = false;
    // Kept here: stopping the watch lets go of this function.
    const std::function<void()> call = fn;
    GetBackend().UnwatchFd(m_state->doneFd);
    call();
  });
}

void BackgroundSigning::Cancel() { m_state->cancellation->Cancel(); }

bool BackgroundSigning::IsDone() const { return m_state->done.load(); }

DWORD BackgroundSigning::Wait(CString* pMessage) {
  if (m_thread.joinable()) m_thread.join();
  if (pMessage) *pMessage = m_state->message;
  return m_state->result;
}

}  // namespace tsr

#include "platform/framework/CodeSigningTool.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/base/FileName.h"
#include "platform/base/InstanceLock.h"
#include "platform/base/Launch.h"
#include "platform/base/OwnedFd.h"
#include "platform/framework/CodeSigning.h"

extern char** environ;

namespace tsr::signing {
namespace {

std::atomic<DWORD> g_timeLimit{60000};
thread_local std::shared_ptr<Cancellation> t_cancellation;

// What a run keeps of the tool's output; the rest is read and dropped so
// that the tool never blocks on a full pipe.
constexpr size_t kMaxOutput = 1 << 20;

// ---- what a signal ending the program removes or ends --------------------------------------
// Plain memory that a signal handler may read: a slot is filled while
// marked busy and only then marked ready.
constexpr int kSlots = 16;
enum SlotState { kFree, kBusy, kReady };
struct LeftoverSlot {
  std::atomic<int> state{kFree};
  bool folder = false;
  char path[PATH_MAX] = {};
};
LeftoverSlot g_leftovers[kSlots];
// Process groups of tools under way.
std::atomic<pid_t> g_toolGroups[kSlots];

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction g_formerActions[std::size(kEndingSignals)];

void OnEndingSignal(int sig, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  for (auto& group : g_toolGroups)
    if (const pid_t pid = group.load(); pid > 0) ::kill(-pid, SIGKILL);
  for (bool folders : {false, true}) {
    for (LeftoverSlot& slot : g_leftovers) {
      if (slot.state.load(std::memory_order_acquire) != kReady || slot.folder != folders) continue;
      if (folders) ::rmdir(slot.path);
      else ::unlink(slot.path);
    }
  }
  // Then whatever the program did with the signal before.
  size_t i = 0;
  while (i < std::size(kEndingSignals) && kEndingSignals[i] != sig) ++i;
  if (i < std::size(kEndingSignals)) {
    const struct sigaction& former = g_formerActions[i];
    if ((former.sa_flags & SA_SIGINFO) != 0 && former.sa_sigaction != nullptr) {
      former.sa_sigaction(sig, info, context);
    } else if (former.sa_handler == SIG_DFL) {
      // Delivered again once this handler returns, now with its default end.
      ::sigaction(sig, &former, nullptr);
      ::raise(sig);
    } else if (former.sa_handler != SIG_IGN) {
      former.sa_handler(sig);
    }
  }
  errno = savedErrno;
}

void InstallSignalCleanup() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      struct sigaction action {};
      action.sa_sigaction = OnEndingSignal;
      action.sa_flags = SA_SIGINFO | SA_RESTART;
      sigemptyset(&action.sa_mask);
      ::sigaction(kEndingSignals[i], &action, &g_formerActions[i]);
    }
  });
}

// Marks a tool's process group for the signal handler; unmarked before the
// tool is reaped, so that a number used again is never killed.
class ToolGroup {
public:
  explicit ToolGroup(pid_t pid) {
    for (auto& group : g_toolGroups) {
      pid_t none = 0;
      if (group.compare_exchange_strong(none, pid)) {
        m_group = &group;
        return;
      }
    }
  }
  ~ToolGroup() { Release(); }
  void Release() {
    if (m_group) m_group->store(0);
    m_group = nullptr;
  }

private:
  std::atomic<pid_t>* m_group = nullptr;
};

// ---- starting the tool ----------------------------------------------------------------------
using Fd = tsr::OwnedFd;

// The descriptor moved above the few the child arranges, so that none of
// them is overwritten by another's dup2.
bool MoveHigh(Fd& f) {
  if (f.fd < 0) return false;
  if (f.fd >= 10) return true;
  const int high = ::fcntl(f.fd, F_DUPFD_CLOEXEC, 10);
  if (high < 0) return false;
  f.Close();
  f.fd = high;
  return true;
}

// The key in memory that no file system shows; it goes when the last
// descriptor of it (the tool's) closes.
int KeyInMemory(const std::string& key) {
  const int fd = ::memfd_create("tsr-signing-key", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  size_t done = 0;
  while (done < key.size()) {
    const ssize_t n = ::write(fd, key.data() + done, key.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = errno;
      ::close(fd);
      errno = err;
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  // Nothing may change it behind the tool's back.
  ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
  return fd;
}

void CloseFrom(int low, int high, int maxFd) {
  if (low > high) return;
  if (::syscall(SYS_close_range, static_cast<unsigned>(low), static_cast<unsigned>(high), 0u) == 0) return;
  for (int fd = low; fd <= std::min(high, maxFd); ++fd) ::close(fd);
}

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void BecomeTool(pid_t parent, int inFd, int outFd, int keyFd, int errFd, int maxFd, const char* path,
                             char* const* argv) {
  // The tool ends with the program, however the program ends.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
  ::setpgid(0, 0);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) ::sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (::dup2(inFd, STDIN_FILENO) < 0 || ::dup2(outFd, STDOUT_FILENO) < 0 || ::dup2(outFd, STDERR_FILENO) < 0 ||
      ::dup2(keyFd, kKeyFd) < 0) {
    const int err = errno;
    (void)!::write(errFd, &err, sizeof err);
    ::_exit(127);
  }
  // Nothing else of the program's reaches the tool; the error pipe closes
  // itself on exec.
  CloseFrom(kKeyFd + 1, errFd - 1, maxFd);
  CloseFrom(errFd + 1, INT_MAX, maxFd);
  ::execve(path, argv, environ);
  const int err = errno;
  (void)!::write(errFd, &err, sizeof err);
  ::_exit(127);
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

using Clock = std::chrono::steady_clock;

void ReadAvailable(Fd& out, std::string& output) {
  char buf[8192];
  for (;;) {
    const ssize_t got = ::read(out.fd, buf, sizeof buf);
    if (got > 0) {
      output.append(buf, std::min(static_cast<size_t>(got), kMaxOutput - std::min(kMaxOutput, output.size())));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) out.Close();
    return;
  }
}

}  // namespace

Cancellation::Cancellation()
    : m_deadline(Clock::now() + std::chrono::milliseconds(g_timeLimit.load())),
      m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Cancellation::~Cancellation() {
  if (m_fd >= 0) ::close(m_fd);
}

bool Cancellation::Stop(State why) {
  State running = Running;
  if (m_state.compare_exchange_strong(running, why)) {
    const uint64_t one = 1;
    if (m_fd >= 0) (void)!::write(m_fd, &one, sizeof one);
    return true;
  }
  return running == Cancelled || running == TimedOut;
}

bool Cancellation::BeginReplacing() {
  State running = Running;
  return m_state.compare_exchange_strong(running, Replacing);
}

void Cancellation::SetWaitingFor(const CString& what) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_waitingFor = what;
}

CString Cancellation::WaitingFor() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_waitingFor;
}

std::shared_ptr<Cancellation> CurrentCancellation() { return t_cancellation; }
void SetCurrentCancellation(std::shared_ptr<Cancellation> cancellation) { t_cancellation = std::move(cancellation); }

DWORD TimeLimit() { return g_timeLimit.load(); }

void WaitingFor(const CString& what) {
  if (t_cancellation) t_cancellation->SetWaitingFor(what);
}

ToolResult RunTool(const ToolRun& run) {
  ToolResult result;
  const std::shared_ptr<Cancellation> cancellation = t_cancellation;
  auto stopped = [&] {
    return cancellation->Current() == Cancellation::TimedOut ? ToolResult::TimedOut : ToolResult::Cancelled;
  };
  if (cancellation && cancellation->IsStopped()) {
    result.status = stopped();
    return result;
  }
  auto fail = [&](ToolResult::Status status, int err) {
    result.status = status;
    result.error = err;
    return result;
  };
  if (run.argv.empty()) return fail(ToolResult::NotFound, ENOENT);
  const std::string path =
      run.argv[0].find('/') != std::string::npos ? run.argv[0] : tsr::FindProgramOnPath(run.argv[0]);
  if (path.empty()) return fail(ToolResult::NotFound, ENOENT);
  InstallSignalCleanup();

  std::vector<std::string> args = run.argv;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  Fd key(KeyInMemory(run.key));
  if (key.fd < 0) return fail(ToolResult::Failed, errno);
  int out[2], err[2], in[2] = {-1, -1};
  if (::pipe2(out, O_CLOEXEC) != 0) return fail(ToolResult::Failed, errno);
  Fd outRead(out[0]), outWrite(out[1]);
  if (::pipe2(err, O_CLOEXEC) != 0) return fail(ToolResult::Failed, errno);
  Fd errRead(err[0]), errWrite(err[1]);
  Fd inParent, inChild;
  if (!run.password.empty()) {
    // A socket rather than a pipe: a tool that stops reading early ends the
    // feeding with an error, not with a signal to this program.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) return fail(ToolResult::Failed, errno);
    inParent.fd = in[0];
    inChild.fd = in[1];
  } else {
    inChild.fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  if (!MoveHigh(inChild) || !MoveHigh(outWrite) || !MoveHigh(key) || !MoveHigh(errWrite))
    return fail(ToolResult::Failed, errno ? errno : EMFILE);
  rlimit files{};
  const int maxFd = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                        ? static_cast<int>(std::min<rlim_t>(files.rlim_cur, 65536))
                        : 65536;

  // From the start to the reaping of the tool a stop is answered at once.
  struct RunningTool {
    Cancellation* c;
    explicit RunningTool(Cancellation* cancellation) : c(cancellation) {
      if (c) c->SetRunningTool(true);
    }
    ~RunningTool() {
      if (c) c->SetRunningTool(false);
    }
  } runningTool(cancellation.get());
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return fail(ToolResult::Failed, errno);
  if (pid == 0) BecomeTool(parent, inChild.fd, outWrite.fd, key.fd, errWrite.fd, maxFd, path.c_str(), argv.data());

  ToolGroup group(pid);
  ::setpgid(pid, pid);
  // The tool holds the only descriptors of its ends and of the key now.
  inChild.Close();
  outWrite.Close();
  key.Close();
  errWrite.Close();
  int execError = 0;
  ssize_t got;
  while ((got = ::read(errRead.fd, &execError, sizeof execError)) < 0 && errno == EINTR) {
  }
  errRead.Close();
  if (got > 0) {
    group.Release();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return fail(
        execError == ENOENT || execError == EACCES || execError == ENOEXEC ? ToolResult::NotFound : ToolResult::Failed,
        execError);
  }

  ::fcntl(outRead.fd, F_SETFL, O_NONBLOCK);
  size_t written = 0;
  if (inParent.fd >= 0) ::fcntl(inParent.fd, F_SETFL, O_NONBLOCK);
  // Where the kernel offers it, the tool's end is watched itself, so that a
  // tool that closed its output early still has its time limit.
  Fd exitFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  // A signing's limit counts from its first step, not from the tool's start.
  const Clock::time_point deadline =
      cancellation ? cancellation->Deadline() : Clock::now() + std::chrono::milliseconds(g_timeLimit.load());
  bool exited = false;
  ToolResult::Status stop = ToolResult::Exited;
  while (!exited) {
    if (cancellation && cancellation->IsStopped()) {
      stop = stopped();
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      if (cancellation) cancellation->Expire();
      stop = ToolResult::TimedOut;
      break;
    }
    if (outRead.fd < 0 && exitFd.fd < 0) {
      // No way to watch the end but waiting for it.
      exited = true;
      break;
    }
    pollfd fds[4];
    nfds_t n = 0;
    if (outRead.fd >= 0) fds[n++] = pollfd{outRead.fd, POLLIN, 0};
    if (inParent.fd >= 0) fds[n++] = pollfd{inParent.fd, POLLOUT, 0};
    if (cancellation && cancellation->Fd() >= 0) fds[n++] = pollfd{cancellation->Fd(), POLLIN, 0};
    if (exitFd.fd >= 0) fds[n++] = pollfd{exitFd.fd, POLLIN, 0};
    if (::poll(fds, n, static_cast<int>(std::min<long long>(left, INT_MAX))) < 0) {
      if (errno == EINTR) continue;
      result.error = errno;
      stop = ToolResult::Failed;
      break;
    }
    for (nfds_t i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == outRead.fd) {
        ReadAvailable(outRead, result.output);
      } else if (fds[i].fd == inParent.fd) {
        const ssize_t put =
            ::send(inParent.fd, run.password.data() + written, run.password.size() - written, MSG_NOSIGNAL);
        if (put > 0) written += static_cast<size_t>(put);
        if ((put < 0 && errno != EAGAIN && errno != EINTR) || written == run.password.size()) {
          // The tool sees the end of its input.
          ::shutdown(inParent.fd, SHUT_WR);
          inParent.Close();
        }
      } else if (fds[i].fd == exitFd.fd) {
        exited = true;
      }
    }
    if (exitFd.fd < 0 && outRead.fd < 0) exited = true;
  }
  if (stop != ToolResult::Exited) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
  }
  group.Release();
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (outRead.fd >= 0) ReadAvailable(outRead, result.output);
  result.status = stop;
  result.exitCode = ExitCodeOf(status);
  return result;
}

// ---- leftovers ------------------------------------------------------------------------------

ScopedLeftover::ScopedLeftover(const std::string& path, bool folder) : m_path(path), m_folder(folder) {
  InstallSignalCleanup();
  if (path.size() >= PATH_MAX) return;
  for (int i = 0; i < kSlots; ++i) {
    int free = kFree;
    if (!g_leftovers[i].state.compare_exchange_strong(free, kBusy)) continue;
    std::memcpy(g_leftovers[i].path, path.c_str(), path.size() + 1);
    g_leftovers[i].folder = folder;
    g_leftovers[i].state.store(kReady, std::memory_order_release);
    m_slot = i;
    return;
  }
}

ScopedLeftover::~ScopedLeftover() { Remove(); }

void ScopedLeftover::Remove() {
  if (!m_path.empty()) {
    if (m_folder) {
      std::error_code ec;
      std::filesystem::remove_all(m_path, ec);
    } else {
      ::unlink(m_path.c_str());
    }
  }
  Release();
}

void ScopedLeftover::Release() {
  if (m_slot >= 0) g_leftovers[m_slot].state.store(kFree, std::memory_order_release);
  m_slot = -1;
  m_path.clear();
}

namespace {

constexpr char kOutputPrefix[] = "tsr-sign-";

// Folders of signing runs whose program no longer runs: a signal that could
// not be caught, or a crash, ended them.
void RemoveOrphanedOutput(const std::string& base) {
  DIR* dir = ::opendir(base.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> orphans;
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.rfind(kOutputPrefix, 0) != 0) continue;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + std::strlen(kOutputPrefix), &end, 10);
    if (pid <= 0 || end == nullptr || *end != '-' || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) orphans.push_back(base + "/" + name);
  }
  ::closedir(dir);
  for (const std::string& orphan : orphans) {
    std::error_code ec;
    std::filesystem::remove_all(orphan, ec);
  }
}

}  // namespace

OutputFolder::OutputFolder() {
  const std::string base = FileNameToBytes(InstanceLock::PrivateFolder());
  if (base.empty()) {
    m_error = EACCES;
    return;
  }
  RemoveOrphanedOutput(base);
  std::string pattern = base + "/" + kOutputPrefix + std::to_string(::getpid()) + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    m_error = errno;
    return;
  }
  m_path = pattern;
  m_folder = std::make_unique<ScopedLeftover>(m_path, true);
}

OutputFolder::~OutputFolder() {
  m_files.clear();
  m_folder.reset();
}

std::string OutputFolder::File(const std::string& name) {
  const std::string file = m_path + "/" + name;
  m_files.push_back(std::make_unique<ScopedLeftover>(file, false));
  return file;
}

}  // namespace tsr::signing

DWORD tsr::SetSigningTimeLimit(DWORD dwMilliseconds) { return signing::g_timeLimit.exchange(dwMilliseconds); }

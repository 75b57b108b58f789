#include "platform/base/Launch.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cwctype>
#include <mutex>
#include <thread>

#include "platform/base/FileName.h"
#include "platform/base/OwnedFd.h"

extern char** environ;

namespace tsr {
namespace {

// What a waiting run keeps of the child's output; the rest is read and dropped
// so that the child never blocks on a full pipe.
constexpr size_t kMaxOutput = 1 << 20;

std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}

LaunchHook& Hook() {
  static LaunchHook hook;
  return hook;
}

using Fd = tsr::OwnedFd;

class SpawnActions {
public:
  SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &m_actions; }

private:
  posix_spawn_file_actions_t m_actions;
};

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// True once the child has ended (not reaped yet), false when the time ran
// out first. Without pidfds there is no waiting with a limit, and so no
// early end to hear of.
bool EndsWithin(pid_t pid, unsigned ms) {
  Fd exitFd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  if (exitFd.fd < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd p{exitFd.fd, POLLIN, 0};
    const int rc = poll(&p, 1, static_cast<int>(std::max<long long>(left, 0)));
    if (rc > 0) return true;
    if (rc == 0 || errno != EINTR) return false;
  }
}

void ReapWhenDone(pid_t pid, std::function<void(std::optional<int>)> heard, unsigned listenMs) {
  // Only this thread waits for this one child, so no other caller's child is
  // ever taken from it.
  std::thread([pid, heard = std::move(heard), listenMs]() mutable {
    if (heard && !EndsWithin(pid, listenMs)) {
      heard(std::nullopt);
      heard = nullptr;
    }
    int status = 0;
    pid_t reaped = 0;
    while ((reaped = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (heard) heard(reaped == pid ? std::optional<int>(ExitCodeOf(status)) : std::nullopt);
  }).detach();
}

// Feeds the input and collects the output until the child closes its end,
// so that neither side waits on the other.
void Exchange(int inFd, const std::string& input, int outFd, std::string& output) {
  size_t written = 0;
  auto doneFeeding = [&] {
    // The child sees the end of its input.
    shutdown(inFd, SHUT_WR);
    inFd = -1;
  };
  if (inFd >= 0) {
    fcntl(inFd, F_SETFL, O_NONBLOCK);
    if (input.empty()) doneFeeding();
  }
  while (outFd >= 0 || inFd >= 0) {
    pollfd fds[2];
    nfds_t n = 0;
    if (outFd >= 0) fds[n++] = pollfd{outFd, POLLIN, 0};
    if (inFd >= 0) fds[n++] = pollfd{inFd, POLLOUT, 0};
    if (poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (nfds_t i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == outFd) {
        char buf[8192];
        const ssize_t got = read(outFd, buf, sizeof buf);
        if (got > 0) {
          output.append(buf, std::min(static_cast<size_t>(got), kMaxOutput - std::min(kMaxOutput, output.size())));
        } else if (got == 0 || errno != EINTR) {
          outFd = -1;
        }
      } else if (fds[i].fd == inFd) {
        // A socket rather than a pipe: a child that stops reading early ends
        // the feeding with an error, not with a signal to this program.
        const ssize_t put = send(inFd, input.data() + written, input.size() - written, MSG_NOSIGNAL);
        if (put > 0) written += static_cast<size_t>(put);
        if ((put < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) doneFeeding();
      }
    }
  }
}

LaunchResult Spawn(const LaunchRequest& request) {
  LaunchResult result;
  if (request.argv.empty() || request.argv[0].IsEmpty()) {
    result.status = LaunchResult::NotFound;
    result.error = ENOENT;
    return result;
  }
  std::vector<std::string> args;
  for (const CString& a : request.argv) args.push_back(FileNameToBytes(a));
  std::string program = args[0];
  if (program.find('/') == std::string::npos) program = FindProgramOnPath(program);
  if (program.empty()) {
    result.status = LaunchResult::NotFound;
    result.error = ENOENT;
    return result;
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const std::string folder = FileNameToBytes(request.folder);
  if (!folder.empty()) {
    // Checked first: a missing folder and a missing program both fail the
    // spawn with ENOENT, and the caller must be told which.
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      result.status = LaunchResult::BadFolder;
      result.error = errno ? errno : ENOTDIR;
      return result;
    }
  }

  SpawnActions actions;
  Fd inParent, inChild, outParent, outChild;
  if (request.wait) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
      result.error = errno;
      return result;
    }
    outParent.fd = out[0];
    outChild.fd = out[1];
    posix_spawn_file_actions_adddup2(actions.get(), outChild.fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.get(), outChild.fd, STDERR_FILENO);
  }
  if (request.wait && request.input) {
    int in[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) {
      result.error = errno;
      return result;
    }
    inParent.fd = in[0];
    inChild.fd = in[1];
    posix_spawn_file_actions_adddup2(actions.get(), inChild.fd, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  // Nothing of ours beyond the three standard streams reaches the child,
  // whether or not whoever opened it asked for close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str());

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with the default signal handling, whatever ours is.
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attr, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), actions.get(), &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  inChild.Close();
  outChild.Close();
  if (rc != 0) {
    result.error = rc;
    result.status = (rc == ENOENT || rc == EACCES || rc == ENOEXEC || rc == ENOTDIR) ? LaunchResult::NotFound
                                                                                     : LaunchResult::Failed;
    return result;
  }
  result.pid = pid;
  if (!request.wait) {
    ReapWhenDone(pid, request.heard, request.listenMs);
    result.status = LaunchResult::Started;
    return result;
  }
  Exchange(inParent.fd, request.input ? *request.input : std::string(), outParent.fd, result.output);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.error = errno;
      return result;
    }
  }
  result.status = LaunchResult::Exited;
  result.exitCode = ExitCodeOf(status);
  return result;
}

bool IsRunnableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A program as Spawn finds it: a path with a slash as it stands, a bare name
// on PATH.
bool IsProgram(const CString& file, const CString& folder) {
  std::string name = FileNameToBytes(file);
  if (name.empty()) return false;
  if (name.find('/') == std::string::npos) return !FindProgramOnPath(name).empty();
  if (name[0] != '/' && !folder.IsEmpty()) name = FileNameToBytes(folder) + "/" + name;
  return IsRunnableFile(name);
}

HINSTANCE ShellAnswer(const LaunchResult& r) {
  INT_PTR code = 33;
  switch (r.status) {
    case LaunchResult::Started:
    case LaunchResult::Exited: code = 42; break;
    case LaunchResult::NotFound: code = SE_ERR_FNF; break;
    case LaunchResult::BadFolder: code = SE_ERR_PNF; break;
    case LaunchResult::Failed: code = r.error == ENOMEM ? SE_ERR_OOM : SE_ERR_ACCESSDENIED; break;
  }
  return reinterpret_cast<HINSTANCE>(code);
}

}  // namespace

std::string FindProgramOnPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return std::string();
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    start = end + 1;
    if (dir.empty() || dir[0] != '/') continue;
    const std::string candidate = dir + "/" + name;
    if (IsRunnableFile(candidate)) return candidate;
  }
  return std::string();
}

LaunchResult Launch(const LaunchRequest& request) {
  LaunchHook hook;
  {
    std::lock_guard<std::mutex> lock(HookMutex());
    hook = Hook();
  }
  return hook ? hook(request) : Spawn(request);
}

LaunchHook SetLaunchHook(LaunchHook hook) {
  std::lock_guard<std::mutex> lock(HookMutex());
  LaunchHook old = std::move(Hook());
  Hook() = std::move(hook);
  return old;
}

LaunchRequest ShellOpenRequest(const CString& target, const CString& folder) {
  CString arg = target;
  // The handler would take a leading '-' for one of its options; a relative
  // path is the same file with "./" in front.
  if (arg.GetAt(0) == L'-') arg = L"./" + arg;
  LaunchRequest request;
  request.argv = {CString(L"xdg-open"), arg};
  request.folder = folder;
  return request;
}

LaunchResult ShellOpen(const CString& target, const CString& folder) {
  return Launch(ShellOpenRequest(target, folder));
}

CString ShellOpenProblem(int exitCode) {
  // The opener's own codes: 2 for a file that is not there, 3 when it knows
  // no program for it.
  switch (exitCode) {
    case 2: return L"it does not exist";
    case 3: return L"the desktop has no program to open it";
    default: {
      CString problem;
      problem.Format(L"the desktop could not open it (xdg-open ended with code %d)", exitCode);
      return problem;
    }
  }
}

std::vector<CString> SplitCommandLine(const CString& commandLine) {
  std::vector<CString> args;
  const std::wstring& s = commandLine.str();
  size_t i = 0;
  const size_t n = s.size();
  for (;;) {
    while (i < n && (s[i] == L' ' || s[i] == L'\t')) ++i;
    if (i >= n) break;
    std::wstring arg;
    bool quoted = false;
    while (i < n && (quoted || (s[i] != L' ' && s[i] != L'\t'))) {
      if (s[i] == L'\\') {
        size_t slashes = 0;
        while (i < n && s[i] == L'\\') ++slashes, ++i;
        if (i < n && s[i] == L'"') {
          arg.append(slashes / 2, L'\\');
          if (slashes % 2) {
            arg += L'"';
            ++i;
          }
        } else {
          arg.append(slashes, L'\\');
        }
      } else if (s[i] == L'"') {
        // Two quotes inside a quoted part stand for one quote.
        if (quoted && i + 1 < n && s[i + 1] == L'"') {
          arg += L'"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += s[i++];
      }
    }
    args.emplace_back(std::move(arg));
  }
  return args;
}

}  // namespace tsr

HINSTANCE ShellExecuteW(HWND, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory, int) {
  using namespace tsr;
  const CString verb(lpOperation);
  if (!verb.IsEmpty() && verb.CompareNoCase(L"open") != 0 && verb.CompareNoCase(L"explore") != 0)
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_NOASSOC));
  const CString file(lpFile);
  const CString folder(lpDirectory);
  if (file.IsEmpty()) return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_FNF));
  const CString params(lpParameters);
  if (!params.IsEmpty() || IsProgram(file, folder)) {
    LaunchRequest request;
    request.argv.push_back(file);
    for (CString& a : SplitCommandLine(params)) request.argv.push_back(std::move(a));
    request.folder = folder;
    return ShellAnswer(Launch(request));
  }
  return ShellAnswer(ShellOpen(file, folder));
}

#include "platform/base/InstanceLock.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/base/FileName.h"

namespace tsr {
namespace {

// The wire format: "TSRH", the number of texts, then each text as its byte
// count and its bytes (UTF-8, but for the bytes of a file name that is not
// UTF-8, which go as they are); counts are 32-bit little-endian. The first
// text is the sender's folder, the rest its arguments. The running instance
// answers a whole hand-over with kReceipt; it acts on it once kConfirm
// follows as the sender's last byte, and drops it when the sender ends
// without.
constexpr char kMagic[4] = {'T', 'S', 'R', 'H'};
constexpr uint32_t kMaxTexts = 4096;

void PutCount(std::string& out, uint32_t n) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
}

bool GetCount(const std::string& in, size_t& pos, uint32_t* n) {
  if (pos + 4 > in.size()) return false;
  *n = 0;
  for (int i = 0; i < 4; ++i) *n |= static_cast<uint32_t>(static_cast<unsigned char>(in[pos + i])) << (8 * i);
  pos += 4;
  return true;
}

// A folder that is this user's alone: ours, 0700, and not a link.
bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// XDG_CACHE_HOME, else ~/.cache.
std::string UserCacheFolder() {
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') return cache;
  const char* home = std::getenv("HOME");
  if (!home || *home != '/') {
    const passwd* pw = ::getpwuid(::geteuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  return home ? std::string(home) + "/.cache" : std::string();
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || !*name) return "localhost";
  return name;
}

// Makes the folder and the ones above it that are missing, each for this
// user alone.
bool MakePrivateFolders(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

// Milliseconds left until the deadline, at least 0.
int MsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

// Waits until the socket is ready for events or the deadline has passed.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, MsLeft(deadline));
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

bool SendAll(int fd, const std::string& bytes, std::chrono::steady_clock::time_point deadline) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) done += static_cast<size_t>(n);
    else if (n < 0 && errno == EINTR) continue;
    else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool ReceiveOne(int fd, char* out, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const ssize_t n = ::recv(fd, out, 1, 0);
    if (n == 1) return true;
    if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) return false;
    if (errno != EINTR && !WaitFor(fd, POLLIN, deadline)) return false;
  }
}

bool FillAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size());
  return true;
}

}  // namespace

std::string InstanceLock::Encode(const HandOver& handOver) {
  std::string out(kMagic, 4);
  PutCount(out, static_cast<uint32_t>(handOver.args.size() + 1));
  auto put = [&out](const CString& text) {
    const std::string bytes = FileNameToBytes(text);
    PutCount(out, static_cast<uint32_t>(bytes.size()));
    out += bytes;
  };
  put(handOver.folder);
  for (const CString& arg : handOver.args) put(arg);
  return out;
}

int InstanceLock::Decode(const std::string& in, HandOver* out, size_t* used) {
  if (in.size() < 4) return std::memcmp(in.data(), kMagic, in.size()) == 0 ? 0 : -1;
  if (std::memcmp(in.data(), kMagic, 4) != 0) return -1;
  size_t pos = 4;
  uint32_t count = 0;
  if (!GetCount(in, pos, &count)) return 0;
  if (count == 0 || count > kMaxTexts) return -1;
  HandOver h;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t len = 0;
    if (!GetCount(in, pos, &len)) return 0;
    if (len > kMaxBytes) return -1;
    if (pos + len > in.size()) return 0;
    const CString text = FileNameFromBytes(std::string_view(in).substr(pos, len));
    pos += len;
    if (i == 0) h.folder = text;
    else h.args.push_back(text);
  }
  if (used) *used = pos;
  else if (pos != in.size()) return -1;
  *out = std::move(h);
  return 1;
}

CString InstanceLock::PrivateFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/' && IsPrivateFolder(runtime))
    return FileNameFromBytes(runtime);
  const std::string user = std::to_string(::geteuid());
  // Made for this user alone; one that someone else made first (or a link,
  // or one others may enter) is never used.
  const std::string shared = "/tmp/tessarine-" + user;
  if ((::mkdir(shared.c_str(), 0700) == 0 || errno == EEXIST) && IsPrivateFolder(shared))
    return FileNameFromBytes(shared);
  // A folder in the user's own cache cannot be taken by anyone else. Its
  // name tells machines apart, for a home folder that several share: a
  // lock there must not stand for an instance on another machine.
  const std::string own = UserCacheFolder() + "/tessarine-" + HostName();
  if (MakePrivateFolders(own) && IsPrivateFolder(own)) return FileNameFromBytes(own);
  return CString();
}

InstanceLock::InstanceLock(LPCTSTR lpszName) {
  const CString folder = PrivateFolder();
  if (folder.IsEmpty()) return;
  const std::string base = FileNameToBytes(folder) + "/" + FileNameToBytes(lpszName);
  m_lockPath = base + ".lock";
  m_socketPath = base + ".sock";
  if (!TakeOverPassedLock()) Elect();
}

InstanceLock::~InstanceLock() {
  if (m_lockFd >= 0) ::close(m_lockFd);
}

bool InstanceLock::TakeOverPassedLock() {
  const char* text = std::getenv(TSR_INSTANCE_LOCK_FD_VAR);
  if (!text) return false;
  char* end = nullptr;
  errno = 0;
  const long fd = std::strtol(text, &end, 10);
  const bool number = errno == 0 && end != text && *end == '\0' && fd > STDERR_FILENO && fd < INT_MAX;
  // Whatever it named, nothing started later is to see it.
  ::unsetenv(TSR_INSTANCE_LOCK_FD_VAR);
  if (!number) return false;
  // Only the very lock file of this name counts, and only while this process
  // holds it: flock on the description that holds the lock succeeds again,
  // on any other it fails while the lock is held.
  struct stat held {
  }, named{};
  if (::fstat(static_cast<int>(fd), &held) != 0 || ::lstat(m_lockPath.c_str(), &named) != 0 ||
      held.st_dev != named.st_dev || held.st_ino != named.st_ino || !S_ISREG(held.st_mode))
    return false;
  if (::flock(static_cast<int>(fd), LOCK_EX | LOCK_NB) != 0) return false;
  // From here on it goes with this process only: a console or script started
  // later must not keep the lock alive after the editor has ended.
  ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  m_lockFd = static_cast<int>(fd);
  return true;
}

bool InstanceLock::PassOnAcrossExec() {
  if (m_lockFd < 0) return false;
  if (::fcntl(m_lockFd, F_SETFD, 0) != 0) return false;
  return ::setenv(TSR_INSTANCE_LOCK_FD_VAR, std::to_string(m_lockFd).c_str(), 1) == 0;
}

bool InstanceLock::Elect() {
  if (m_lockFd >= 0) return true;
  if (m_lockPath.empty()) return false;
  const int fd = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    m_lockUnusable = true;
    return false;
  }
  // The lock goes with the process, however it ends: the next start takes over.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Held by another start, or a file system that takes no locks.
    m_lockUnusable = errno != EWOULDBLOCK && errno != EINTR;
    ::close(fd);
    return false;
  }
  m_lockUnusable = false;
  m_lockFd = fd;
  return true;
}

bool InstanceLock::Send(const HandOver& handOver, int waitMs) const {
  if (m_socketPath.empty()) return false;
  std::string out = Encode(handOver);
  if (out.size() > kMaxBytes) return false;
  const bool confirmAtOnce = waitMs <= 0;
  if (confirmAtOnce) out += kConfirm;
  // A running instance that takes nothing must not hang this start.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(confirmAtOnce ? 5000 : waitMs);
  sockaddr_un addr{};
  if (!FillAddress(m_socketPath, &addr)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  // A running instance whose queue of starts is full counts as one that
  // does not listen: the caller tries again.
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && SendAll(fd, out, deadline);
  if (ok && !confirmAtOnce) {
    char answer = 0;
    ok = ReceiveOne(fd, &answer, deadline) && answer == kReceipt;
    // Sent now, the confirmation is read by the running instance, which has
    // just answered and has read all else: the hand-over is its own. Not
    // sent, the hand-over is dropped when this end closes.
    ok = ok && ::send(fd, &kConfirm, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
  }
  ::close(fd);
  return ok;
}

}  // namespace tsr

#include "platform/base/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace tsr {
namespace {

// The wire format: "TSRH", the number of texts, then each text as its byte
// count and its UTF-8 bytes; counts are 32-bit little-endian. The first text
// is the sender's folder, the rest its arguments.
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
    const std::string bytes = text.ToUtf8();
    PutCount(out, static_cast<uint32_t>(bytes.size()));
    out += bytes;
  };
  put(handOver.folder);
  for (const CString& arg : handOver.args) put(arg);
  return out;
}

int InstanceLock::Decode(const std::string& in, HandOver* out) {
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
    const CString text = CString::FromUtf8(std::string_view(in).substr(pos, len));
    pos += len;
    if (i == 0) h.folder = text;
    else h.args.push_back(text);
  }
  if (pos != in.size()) return -1;
  *out = std::move(h);
  return 1;
}

CString InstanceLock::PrivateFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/' && IsPrivateFolder(runtime))
    return CString::FromUtf8(runtime);
  const std::string folder = "/tmp/tessarine-" + std::to_string(::geteuid());
  // Made for this user alone; one that someone else made (or a link) is refused.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return CString();
  return IsPrivateFolder(folder) ? CString::FromUtf8(folder) : CString();
}

InstanceLock::InstanceLock(LPCTSTR lpszName) {
  const CString folder = PrivateFolder();
  if (folder.IsEmpty()) return;
  const std::string base = folder.ToUtf8() + "/" + CString(lpszName).ToUtf8();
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
  if (fd < 0) return false;
  // The lock goes with the process, however it ends: the next start takes over.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  m_lockFd = fd;
  return true;
}

bool InstanceLock::Send(const HandOver& handOver, bool awaitReceipt) const {
  if (m_socketPath.empty()) return false;
  const std::string out = Encode(handOver);
  if (out.size() > kMaxBytes) return false;
  sockaddr_un addr{};
  if (!FillAddress(m_socketPath, &addr)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A running instance that takes nothing must not hang this start.
  timeval timeout{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  for (size_t done = 0; ok && done < out.size();) {
    const ssize_t n = ::send(fd, out.data() + done, out.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  if (ok && awaitReceipt) {
    // The end of what was sent tells the running instance the hand-over is whole.
    ok = ::shutdown(fd, SHUT_WR) == 0;
    char answer = 0;
    ssize_t n = -1;
    while (ok && (n = ::recv(fd, &answer, 1, 0)) < 0 && errno == EINTR) {
    }
    ok = ok && n == 1 && answer == kReceipt;
  }
  ::close(fd);
  return ok;
}

}  // namespace tsr

#include "platform/framework/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ui/Backend.h"

namespace tsr {
namespace {

// The wire format: "TSRH", the number of texts, then each text as its byte
// count and its UTF-8 bytes; counts are 32-bit little-endian. The first text
// is the sender's folder, the rest its arguments.
constexpr char kMagic[4] = {'T', 'S', 'R', 'H'};
constexpr uint32_t kMaxTexts = 4096;
// The running instance's answer to a whole hand-over.
constexpr char kReceipt = 'K';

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

// 1: a whole, valid hand-over; 0: more bytes needed; -1: not a hand-over.
int Decode(const std::string& in, HandOver* out) {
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
    if (len > SingleInstance::kMaxBytes) return -1;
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

struct SingleInstance::Connection {
  int fd = -1;
  std::string bytes;
};

CString SingleInstance::PrivateFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/' && IsPrivateFolder(runtime))
    return CString::FromUtf8(runtime);
  const std::string folder = "/tmp/tessarine-" + std::to_string(::geteuid());
  // Made for this user alone; one that someone else made (or a link) is refused.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return CString();
  return IsPrivateFolder(folder) ? CString::FromUtf8(folder) : CString();
}

SingleInstance::SingleInstance(LPCTSTR lpszName) : m_name(lpszName) {
  const CString folder = PrivateFolder();
  if (folder.IsEmpty()) return;
  const std::string base = folder.ToUtf8() + "/" + m_name.ToUtf8();
  m_lockPath = base + ".lock";
  m_socketPath = base + ".sock";
  Elect();
}

bool SingleInstance::Elect() {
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

SingleInstance::~SingleInstance() {
  while (!m_connections.empty()) Drop(m_connections.front()->fd);
  if (m_listenFd >= 0) {
    GetBackend().UnwatchFd(m_listenFd);
    ::close(m_listenFd);
    ::unlink(m_socketPath.c_str());
  }
  if (m_lockFd >= 0) ::close(m_lockFd);
}

bool SingleInstance::Listen(std::function<void(const HandOver&)> onHandOver) {
  if (!IsFirst() || m_listenFd >= 0) return false;
  sockaddr_un addr{};
  if (!FillAddress(m_socketPath, &addr)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Whatever a start before this one left is stale: this one holds the lock.
  ::unlink(m_socketPath.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return false;
  }
  m_listenFd = fd;
  m_onHandOver = std::move(onHandOver);
  GetBackend().WatchFd(fd, [this] { Accept(); });
  return true;
}

void SingleInstance::Accept() {
  for (;;) {
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // Only this user's own starts may hand anything over.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::geteuid()) {
      ::close(fd);
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    m_connections.push_back(std::move(c));
    GetBackend().WatchFd(fd, [this, fd] { Read(fd); });
  }
}

void SingleInstance::Read(int fd) {
  Connection* c = nullptr;
  for (auto& each : m_connections)
    if (each->fd == fd) c = each.get();
  if (!c) return;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest comes later
    if (n <= 0) break;
    c->bytes.append(buf, static_cast<size_t>(n));
    if (c->bytes.size() > kMaxBytes) break;
  }
  // The sender has finished (or sent too much): take a whole hand-over, drop the rest.
  HandOver h;
  const bool whole = c->bytes.size() <= kMaxBytes && Decode(c->bytes, &h) == 1;
  // The receipt lets the sender end knowing nothing is lost; a sender that
  // no longer waits for it does not matter.
  if (whole) (void)::send(fd, &kReceipt, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  Drop(fd);
  if (whole && m_onHandOver) m_onHandOver(h);
}

void SingleInstance::Drop(int fd) {
  GetBackend().UnwatchFd(fd);
  ::close(fd);
  for (auto it = m_connections.begin(); it != m_connections.end(); ++it)
    if ((*it)->fd == fd) {
      m_connections.erase(it);
      break;
    }
}

bool SingleInstance::Send(const HandOver& handOver, bool awaitReceipt) const {
  if (m_socketPath.empty()) return false;
  std::string out(kMagic, 4);
  PutCount(out, static_cast<uint32_t>(handOver.args.size() + 1));
  auto put = [&out](const CString& text) {
    const std::string bytes = text.ToUtf8();
    PutCount(out, static_cast<uint32_t>(bytes.size()));
    out += bytes;
  };
  put(handOver.folder);
  for (const CString& arg : handOver.args) put(arg);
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

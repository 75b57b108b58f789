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
  // Answered with a receipt; waits for the sender's confirmation.
  bool receipted = false;
  HandOver handOver;
};

SingleInstance::SingleInstance(LPCTSTR lpszName) : m_lock(lpszName) {}

SingleInstance::~SingleInstance() {
  while (!m_connections.empty()) Drop(m_connections.front()->fd);
  if (m_listenFd >= 0) {
    GetBackend().UnwatchFd(m_listenFd);
    ::close(m_listenFd);
    ::unlink(m_lock.SocketPath().c_str());
  }
}

bool SingleInstance::Listen(std::function<void(const HandOver&)> onHandOver) {
  if (!IsFirst() || m_listenFd >= 0) return false;
  sockaddr_un addr{};
  if (!FillAddress(m_lock.SocketPath(), &addr)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Whatever a start before this one left is stale: this one holds the lock.
  ::unlink(m_lock.SocketPath().c_str());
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
  bool ended = false;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;  // the rest comes later
    if (n <= 0) {
      ended = true;
      break;
    }
    c->bytes.append(buf, static_cast<size_t>(n));
    // A hand-over and its confirmation at the most.
    if (c->bytes.size() > kMaxBytes + 1) {
      Drop(fd);
      return;
    }
  }
  if (!c->receipted) {
    size_t used = 0;
    const int decoded = InstanceLock::Decode(c->bytes, &c->handOver, &used);
    if (decoded < 0 || (decoded == 0 && ended) || used > kMaxBytes) {
      Drop(fd);
      return;
    }
    if (decoded == 0) return;
    c->bytes.erase(0, used);
    c->receipted = true;
    // A sender that no longer waits for the receipt will not confirm either.
    (void)::send(fd, &InstanceLock::kReceipt, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  if (c->bytes.empty() && !ended) return;
  // The sender has confirmed, or it has ended without: a start that stopped
  // waiting has told its user that nothing was opened.
  const bool confirmed = c->bytes.size() == 1 && c->bytes[0] == InstanceLock::kConfirm;
  const HandOver h = std::move(c->handOver);
  Drop(fd);
  if (confirmed && m_onHandOver) m_onHandOver(h);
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

}  // namespace tsr

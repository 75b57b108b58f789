// One running instance per user: the first start holds a lock in a folder
// only this user can enter and listens on a socket beside it; a later start
// hands its arguments and its working folder over that socket and ends.
// The running instance takes hand-overs only from the same user, and only
// as many bytes as a command line can have.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/InstanceLock.h"

namespace tsr {

class SingleInstance {
public:
  // name tells the lock and the socket of this program from other programs'.
  explicit SingleInstance(LPCTSTR lpszName);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // This start holds the lock: it is the running instance.
  bool IsFirst() const { return m_lock.IsFirst(); }
  // Whether starts can meet at all (see InstanceLock::CanMeet).
  bool CanMeet() const { return m_lock.CanMeet(); }
  // The running instance listens; every hand-over its sender confirmed
  // reaches onHandOver from the message loop, once. FALSE when it cannot
  // listen.
  bool Listen(std::function<void(const HandOver&)> onHandOver);
  // A later start sends to the running instance (see InstanceLock::Send).
  // FALSE when nobody listens (yet): the running instance is still starting,
  // or gone; or when it gave no receipt within waitMs, and then it never
  // acts on the hand-over.
  bool Send(const HandOver& handOver, int waitMs = 0) const { return m_lock.Send(handOver, waitMs); }
  // Tries for the lock again, as a later start does whose running instance
  // does not listen: when that one has ended meanwhile, this one is first.
  bool Elect() { return m_lock.Elect(); }

  // The private folder (see InstanceLock::PrivateFolder).
  static CString PrivateFolder() { return InstanceLock::PrivateFolder(); }

  // A hand-over larger than this is refused whole.
  static constexpr size_t kMaxBytes = InstanceLock::kMaxBytes;

private:
  struct Connection;
  void Accept();
  void Read(int fd);
  void Drop(int fd);

  InstanceLock m_lock;
  int m_listenFd = -1;
  std::function<void(const HandOver&)> m_onHandOver;
  std::vector<std::unique_ptr<Connection>> m_connections;
};

}  // namespace tsr

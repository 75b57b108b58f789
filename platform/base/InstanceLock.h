// The part of one running instance per user that every start needs, with no
// window system: the lock in a folder only this user can enter that elects
// the running instance, the wire format of a hand-over, and the sending of a
// later start's hand-over to the socket the running instance listens on
// beside the lock (the listening is SingleInstance's, platform/framework).
// A start may pass the lock it holds on to the program it becomes by exec.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Base.h"

namespace tsr {

// What a later start hands over: where it was started and its arguments
// (without the program's own name).
struct HandOver {
  CString folder;
  std::vector<CString> args;
};

// The environment variable that names the descriptor of a lock passed on
// across exec.
#define TSR_INSTANCE_LOCK_FD_VAR "TSR_INSTANCE_LOCK_FD"

class InstanceLock {
public:
  // name tells the lock and the socket of this program from other programs'.
  // A lock of that name passed on across exec is taken over (and the
  // variable that named it removed, so no child inherits it).
  explicit InstanceLock(LPCTSTR lpszName);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // This start holds the lock: it is the running instance.
  bool IsFirst() const { return m_lockFd >= 0; }
  // Whether starts can meet at the lock at all. Without a private folder,
  // or with a lock file that cannot be made or locked, no other instance can
  // be told of either, and this start runs by itself.
  bool CanMeet() const { return !m_lockPath.empty() && !m_lockUnusable; }
  // Tries for the lock again, as a later start does whose running instance
  // does not listen: when that one has ended meanwhile, this one is first.
  bool Elect();
  // Sends to the running instance, which acts on a hand-over only once this
  // start has confirmed it, and this start confirms only after the running
  // instance's receipt: a start that stopped waiting leaves nothing behind
  // that could still be opened later, and each hand-over is acted on once.
  // Waits up to waitMs for the receipt; FALSE when nobody listens (yet) or
  // no receipt came in time. With waitMs 0 the confirmation goes with the
  // hand-over at once, for a listener in this very thread.
  bool Send(const HandOver& handOver, int waitMs = 0) const;
  // The held lock stays open across exec and the environment names it for
  // the program this process becomes. FALSE when no lock is held.
  bool PassOnAcrossExec();

  const std::string& SocketPath() const { return m_socketPath; }

  // The private folder: $XDG_RUNTIME_DIR when it is this user's own, else a
  // folder under /tmp made for this user alone, else one in the user's cache
  // folder. A folder that is not the user's own with mode 0700 is never used.
  // Empty when none can be had.
  static CString PrivateFolder();

  // A hand-over larger than this is refused whole.
  static constexpr size_t kMaxBytes = 256 * 1024;
  // The running instance's answer to a whole hand-over.
  static constexpr char kReceipt = 'K';
  // The sender's answer to the receipt: the hand-over is the running
  // instance's now. It is the last byte the sender sends.
  static constexpr char kConfirm = 'C';
  // The bytes of a hand-over on the wire.
  static std::string Encode(const HandOver& handOver);
  // 1: a whole, valid hand-over; 0: more bytes needed; -1: not a hand-over.
  // Without used the bytes must be the hand-over alone; with it they may go
  // on after it, and *used tells where it ends.
  static int Decode(const std::string& bytes, HandOver* out, size_t* used = nullptr);

private:
  bool TakeOverPassedLock();

  std::string m_lockPath;
  std::string m_socketPath;
  int m_lockFd = -1;
  bool m_lockUnusable = false;
};

}  // namespace tsr

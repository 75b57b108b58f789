// The single-instance hand-over: any bytes a later start (or anything else of
// this user's) writes to the running instance's socket. What is taken as a
// hand-over, sent on again by a later start, arrives as the same folder and
// arguments; anything else is dropped and the instance goes on listening.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/backend/headless/Headless.h"
#include "platform/framework/SingleInstance.h"

namespace {

struct Listener {
  std::vector<tsr::HandOver> received;
  std::unique_ptr<tsr::SingleInstance> first;
  std::string socketPath;

  Listener() {
    const std::string folder = tsr::fuzz::TempFolder() + "/runtime";
    ::mkdir(folder.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    first = std::make_unique<tsr::SingleInstance>(L"fuzz");
    FUZZ_CHECK(first->IsFirst() && first->Listen([this](const tsr::HandOver& h) { received.push_back(h); }),
               "the first instance cannot listen");
    socketPath = folder + "/fuzz.sock";
  }
};

Listener& TheListener() {
  static Listener listener;
  return listener;
}

void SendRaw(const std::string& path, const std::string& bytes) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  FUZZ_CHECK(fd >= 0, "no socket");
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  FUZZ_CHECK(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0, "the instance does not listen");
  // The listener reads while the bytes go: a write may wait for it.
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) done += static_cast<size_t>(n);
    else if (tsr::headless::PollWatched() == 0) break;
  }
  ::close(fd);
  tsr::headless::PollWatched();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Listener& l = TheListener();
  l.received.clear();
  SendRaw(l.socketPath, std::string(reinterpret_cast<const char*>(data), size));
  FUZZ_CHECK(l.received.size() <= 1, "one connection gave several hand-overs");
  if (l.received.empty()) return 0;

  const tsr::HandOver first = l.received.front();
  l.received.clear();
  tsr::SingleInstance later(L"fuzz");
  FUZZ_CHECK(!later.IsFirst(), "a later start took the lock");
  FUZZ_CHECK(later.Send(first), "a hand-over taken once cannot be sent on");
  tsr::headless::PollWatched();
  FUZZ_CHECK(l.received.size() == 1, "a hand-over sent on did not arrive");
  FUZZ_CHECK(l.received.front().folder == first.folder, "the folder changed on the way");
  FUZZ_CHECK(l.received.front().args == first.args, "the arguments changed on the way");
  return 0;
}

// The program users start. A later start hands its folder and arguments to
// the running instance and ends before any window system's libraries load,
// which is most of a start's time; otherwise this process becomes the editor
// beside it, keeping the lock it may have won, so no other start can slip in
// between.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/InstanceName.h"
#include "platform/base/FileName.h"
#include "platform/base/InstanceLock.h"

namespace {

// The folder of this program's own file; empty when it cannot be told.
std::string OwnFolder() {
  std::string buf(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return std::string();
  buf.resize(static_cast<size_t>(n));
  return buf.substr(0, buf.rfind('/'));
}

// The front's share of a later start's waiting for the running instance.
int FrontWaitMs() {
  int ms = TSR_FRONT_HANDOVER_WAIT_MS;
  if (const char* text = std::getenv(TSR_TEST_HANDOVER_PATIENCE_VAR); text && *text)
    ms = std::clamp(std::atoi(text), 1, TSR_FRONT_HANDOVER_WAIT_MS);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  tsr::HandOver tail;
  std::string folder(4096, '\0');
  if (::getcwd(folder.data(), folder.size())) tail.folder = tsr::FileNameFromBytes(folder.c_str());
  for (int i = 1; i < argc; ++i) tail.args.push_back(tsr::FileNameFromBytes(argv[i]));

  const std::string editor = OwnFolder() + "/" TSR_EDITOR_PROGRAM;
  {
    tsr::InstanceLock lock(TSR_INSTANCE_MARKER TSR_INSTANCE_SUFFIX);
    if (!lock.IsFirst()) {
      if (lock.Send(tail, FrontWaitMs())) return 0;
      // The running instance does not listen yet (or is ending): the editor
      // waits for it, tells when it never comes, or runs itself.
    } else {
      // Should this fail, the lock closes with the exec and the editor tries
      // for it anew.
      (void)lock.PassOnAcrossExec();
    }
    // A switch of the user's own is left as it is.
    (void)::setenv(TSR_EDITOR_HEAP_SWITCH_NAME, TSR_EDITOR_HEAP_SWITCH, 0);
    ::execv(editor.c_str(), argv);
    const int error = errno;
    std::fprintf(stderr, TSR_FRONT_PROGRAM ": the editor %s cannot be started: %s\n", editor.c_str(),
                 std::strerror(error));
  }
  return 1;
}

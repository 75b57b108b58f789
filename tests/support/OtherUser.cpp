#include "tests/support/OtherUser.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace tsr::test {

bool CanBecomeOtherUser() { return ::geteuid() == 0; }

int RunInChild(const std::function<int()>& fn) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int code = 125;
    try {
      code = fn();
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool BecomeUser(const User& user) {
  // Groups first: once the user id is given up, they can no longer be set.
  // setresuid with all three ids drops every capability the superuser had.
  return ::setgroups(user.groups.size(), user.groups.data()) == 0 && ::setresgid(user.gid, user.gid, user.gid) == 0 &&
         ::setresuid(user.uid, user.uid, user.uid) == 0;
}

int RunAsUser(const User& user, const std::function<int()>& fn) {
  return RunInChild([&] { return BecomeUser(user) ? fn() : 126; });
}

}  // namespace tsr::test

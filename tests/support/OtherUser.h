// Runs part of a test in a child process as another user. The tests run as
// the superuser, whom file permissions and ownership do not stop; what an
// ordinary user meets (a file of someone else's, a folder it may not write,
// a bit it may not set) shows only in a process that has given that up.
#pragma once

#include <sys/types.h>

#include <functional>
#include <vector>

namespace tsr::test {

// The system's user and group without privileges, and ids that no account
// has, for files that belong to someone else.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
constexpr uid_t kOtherUser = 54322;
constexpr gid_t kSharedGroup = 54321;

struct User {
  uid_t uid = kNobody;
  gid_t gid = kNoGroup;
  std::vector<gid_t> groups;  // supplementary groups
};

// Whether this process may become another user (it runs as the superuser).
bool CanBecomeOtherUser();

// Runs fn in a forked child and returns its result (0 to 125), or -1 when
// the child did not end by returning. The child ends with _exit: nothing of
// the test's process (its exit handlers, the leak check) runs in it.
int RunInChild(const std::function<int()>& fn);

// Gives this process the user's ids and groups for good, with no
// capabilities left; false when it could not.
bool BecomeUser(const User& user);

// RunInChild of fn as the user; 126 when the child could not become it.
int RunAsUser(const User& user, const std::function<int()>& fn);

}  // namespace tsr::test

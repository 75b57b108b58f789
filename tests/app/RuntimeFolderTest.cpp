// A start without XDG_RUNTIME_DIR meets the other starts in a folder of the
// user's alone. A folder under /tmp that is not the user's own with mode 0700
// (another account made it first, it is open to others, it is a link) is
// never used: the start falls back to one in the user's cache folder, which
// no one else can take, and where no folder can be had it runs by itself
// instead of reporting an instance that is not there. Each case runs as an
// ordinary user in a child process with a /tmp of its own, so that what
// another account makes there reaches no other test.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/InstanceName.h"
#include "app/TessarineApp.h"
#include "platform/base/InstanceLock.h"
#include "tests/support/OtherUser.h"

namespace fs = std::filesystem;

namespace {

using tsr::test::kNobody;
using tsr::test::kNoGroup;
using tsr::test::kOtherUser;

enum Result { kOk, kNoMount, kWrongFolder, kNotPrivate, kNotRunning, kNotMet, kTouched };

const char* Explain(int result) {
  switch (result) {
    case kWrongFolder: return "the private folder is not the one expected";
    case kNotPrivate: return "the folder used is not the user's own with mode 0700";
    case kNotRunning: return "the start did not go on as the running instance";
    case kNotMet: return "a second start does not find the first at the lock";
    case kTouched: return "something was made in the folder that is not the user's";
    default: return "";
  }
}

bool IsPrivate(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == kNobody && (st.st_mode & 0777) == 0700;
}

TEST(RuntimeFolderTest, AFolderThatIsNotTheUsersOwnIsNeverUsedAndTheStartGoesOn) {
  if (!tsr::test::CanBecomeOtherUser()) GTEST_SKIP() << "only the superuser can act as another account";
  const std::string shared = "/tmp/tessarine-" + std::to_string(kNobody);
  const std::string home = "/tmp/home";
  char host[256] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  const std::string cache = home + "/.cache/tessarine-" + host;
  struct Case {
    const char* what;
    std::function<void()> prepare;  // as the superuser, on the child's /tmp
    bool homeWritable;
    std::string expected;  // the folder used; empty: none
  };
  auto folder = [](const std::string& path, uid_t owner, mode_t mode) {
    ::mkdir(path.c_str(), mode);
    (void)::chown(path.c_str(), owner, owner == kNobody ? kNoGroup : owner);
    ::chmod(path.c_str(), mode);
  };
  const Case cases[] = {
      {"nothing there yet", [] {}, true, shared},
      {"made by another account first", [&] { folder(shared, kOtherUser, 0755); }, true, cache},
      {"the user's own, but open to others", [&] { folder(shared, kNobody, 0777); }, true, cache},
      {"a link to a folder of the user's",
       [&] {
         folder("/tmp/elsewhere", kNobody, 0700);
         (void)::symlink("/tmp/elsewhere", shared.c_str());
       },
       true, cache},
      {"taken, and no home folder to make one in", [&] { folder(shared, kOtherUser, 0755); }, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int result = tsr::test::RunInChild([&]() -> int {
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tsr-test", "/tmp", "tmpfs", 0, "mode=1777") != 0)
        return kNoMount;
      folder(home, c.homeWritable ? kNobody : 0, 0755);
      c.prepare();
      ::unsetenv("XDG_RUNTIME_DIR");
      ::unsetenv("XDG_CACHE_HOME");
      ::setenv("HOME", home.c_str(), 1);
      // Were the start to wait for an instance, it would not wait long.
      ::setenv(TSR_TEST_HANDOVER_PATIENCE_VAR, "1000", 1);
      if (!tsr::test::BecomeUser(tsr::test::User{})) return kNoMount;

      const std::string used = tsr::InstanceLock::PrivateFolder().ToUtf8();
      if (used != c.expected) return kWrongFolder;
      if (!used.empty() && !IsPrivate(used)) return kNotPrivate;
      CSingleInstanceGuard guard(TSR_INSTANCE_MARKER, SW_SHOW, tsr::HandOver{L"/", {}});
      if (guard.GetOutcome() != CSingleInstanceGuard::Running) return kNotRunning;
      if (!used.empty() && tsr::InstanceLock(TSR_INSTANCE_MARKER TSR_INSTANCE_SUFFIX).IsFirst()) return kNotMet;
      if (c.expected != shared) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fs::path(shared), ec)) return e.path().empty() ? kOk : kTouched;
      }
      return kOk;
    });
    if (result == kNoMount) GTEST_SKIP() << "no /tmp of the test's own could be mounted";
    EXPECT_EQ(result, kOk) << Explain(result);
  }
}

}  // namespace

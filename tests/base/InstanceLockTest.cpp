// The instance lock passed on across exec: the program users start wins the
// lock and becomes the editor, which takes the lock over only when the
// variable names that very lock, held, and never lets a child inherit it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/base/InstanceLock.h"
#include "tests/support/TempFolder.h"

namespace {

class InstanceLockTest : public ::testing::Test {
protected:
  void SetUp() override {
    ::chmod(temp.Path().c_str(), 0700);
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) oldRuntime = old;
    ::setenv("XDG_RUNTIME_DIR", temp.Path().c_str(), 1);
    ::unsetenv(TSR_INSTANCE_LOCK_FD_VAR);
  }
  void TearDown() override {
    ::unsetenv(TSR_INSTANCE_LOCK_FD_VAR);
    if (oldRuntime) ::setenv("XDG_RUNTIME_DIR", oldRuntime->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
  }
  std::string LockPath() const { return (temp.Path() / "editor.lock").string(); }
  static bool ClosesOnExec(int fd) { return (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

  tsr::test::TempFolder temp{"tsr-instance-lock"};
  std::optional<std::string> oldRuntime;
};

TEST_F(InstanceLockTest, AHeldLockIsPassedOnAndTakenOverOnceWithoutReachingChildren) {
  int passed = -1;
  {
    tsr::InstanceLock front(L"editor");
    ASSERT_TRUE(front.IsFirst());
    ASSERT_TRUE(front.PassOnAcrossExec());
    const char* named = std::getenv(TSR_INSTANCE_LOCK_FD_VAR);
    ASSERT_NE(named, nullptr);
    passed = std::atoi(named);
    EXPECT_FALSE(ClosesOnExec(passed)) << "the lock survives the exec";
    // What exec keeps: the descriptor, still holding the lock, taken over by
    // the editor's own lock object in its place.
    passed = ::dup(passed);
    ::setenv(TSR_INSTANCE_LOCK_FD_VAR, std::to_string(passed).c_str(), 1);
  }
  // The front's own object is gone; the duplicate still holds the lock.
  tsr::InstanceLock editor(L"editor");
  EXPECT_TRUE(editor.IsFirst());
  EXPECT_EQ(std::getenv(TSR_INSTANCE_LOCK_FD_VAR), nullptr) << "no child inherits the name";
  EXPECT_TRUE(ClosesOnExec(passed)) << "no console or script inherits the lock";
  tsr::InstanceLock later(L"editor");
  EXPECT_FALSE(later.IsFirst());

  tsr::InstanceLock none(L"nothing held");
  ASSERT_TRUE(none.IsFirst());
  tsr::InstanceLock second(L"nothing held");
  EXPECT_FALSE(second.PassOnAcrossExec()) << "only a held lock is passed on";
  EXPECT_EQ(std::getenv(TSR_INSTANCE_LOCK_FD_VAR), nullptr);
}

TEST_F(InstanceLockTest, AVariableNamingAnythingButTheHeldLockIsDroppedAndTheLockDecidesAsEver) {
  tsr::InstanceLock running(L"editor");
  ASSERT_TRUE(running.IsFirst());
  const int other = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Another description of the very lock file: the running one holds it.
  const int sameFile = ::open(LockPath().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_GE(sameFile, 0);
  const std::string values[] = {
      "", "abc", "7x", "2", "-1", "99999999999", "1048575", std::to_string(other), std::to_string(sameFile)};
  for (const std::string& value : values) {
    ::setenv(TSR_INSTANCE_LOCK_FD_VAR, value.c_str(), 1);
    tsr::InstanceLock start(L"editor");
    EXPECT_FALSE(start.IsFirst()) << value;
    EXPECT_EQ(std::getenv(TSR_INSTANCE_LOCK_FD_VAR), nullptr) << value;
  }
  EXPECT_NE(::fcntl(other, F_GETFD), -1) << "what it named is left open";
  ::close(other);
  ::close(sameFile);
}

}  // namespace

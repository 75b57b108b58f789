// Programs started without waiting whose early failure is heard of: a
// stand-in opener first on PATH ends as each case asks, and what the message
// loop hears of it is checked.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/base/Launch.h"
#include "platform/ui/LaunchWatch.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WatchedLaunches.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class LaunchWatchTest : public ::testing::Test {
protected:
  // The opener first on PATH runs this shell script.
  void Opener(const std::string& body) {
    WriteFile(bin / "xdg-open", "#!/bin/sh\n" + body);
    ::chmod((bin / "xdg-open").c_str(), 0755);
  }
  tsr::LaunchResult Open(const CString& target) {
    return tsr::LaunchWatched(tsr::ShellOpenRequest(target), [this](int code) { failures.push_back(code); });
  }

  tsr::test::TempFolder temp{"tsr-launch-watch"};
  fs::path bin = temp.Path() / "bin";
  tsr::test::ScopedEnv path{"PATH", bin.string() + ":" + std::getenv("PATH")};
  std::vector<int> failures;
};

TEST_F(LaunchWatchTest, AnOpenerThatEndsWithAnErrorIsHeardOfAndOneThatSucceedsIsNot) {
  struct Case {
    const char* what;
    const char* script;
    std::optional<int> failure;
  } cases[] = {
      {"no program for it", "exit 3\n", 3},
      {"opened", "exit 0\n", std::nullopt},
      {"a file that is not there", "exit 2\n", 2},
      {"ended by a signal", "kill -TERM $$\n", 128 + SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    failures.clear();
    Opener(c.script);
    const tsr::LaunchResult started = Open(L"/tmp/page.html");
    ASSERT_EQ(started.status, tsr::LaunchResult::Started);
    EXPECT_EQ(tsr::WatchedLaunchCount(), 1) << "the start itself does not wait";
    ASSERT_TRUE(tsr::test::HearWatchedLaunches());
    EXPECT_EQ(failures, c.failure ? std::vector<int>{*c.failure} : std::vector<int>{});
  }
  EXPECT_EQ(tsr::ShellOpenProblem(3), CString(L"the desktop has no program to open it"));
  EXPECT_EQ(tsr::ShellOpenProblem(4), CString(L"the desktop could not open it (xdg-open ended with code 4)"));

  // No opener at all: the start says so itself, and nothing is listened for.
  fs::remove(bin / "xdg-open");
  tsr::test::ScopedEnv bare{"PATH", bin.string()};
  EXPECT_EQ(Open(L"/tmp/page.html").status, tsr::LaunchResult::NotFound);
  EXPECT_EQ(tsr::WatchedLaunchCount(), 0);
}

TEST_F(LaunchWatchTest, AnOpenerStillRunningAfterTheWatchTimeIsLeftAloneAndItsEndUnheard) {
  const unsigned saved = tsr::SetLaunchWatchTime(100);
  // It stays until the test lets it go, and then fails.
  const fs::path go = temp.Path() / "go";
  Opener("while [ ! -e '" + go.string() + "' ]; do sleep 0.01; done\nexit 3\n");
  const tsr::LaunchResult started = Open(L"https://example.com/");
  ASSERT_EQ(started.status, tsr::LaunchResult::Started);
  ASSERT_TRUE(tsr::test::HearWatchedLaunches()) << "the watch ends while the opener runs";
  EXPECT_EQ(::kill(started.pid, 0), 0) << "the opener runs on";
  EXPECT_TRUE(failures.empty());

  WriteFile(go, "");
  // Gone once it has been reaped.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!(::kill(started.pid, 0) != 0 && errno == ESRCH) && std::chrono::steady_clock::now() < deadline)
    ::usleep(1000);
  EXPECT_NE(::kill(started.pid, 0), 0) << "the opener was reaped";
  tsr::headless::PollWatched();
  EXPECT_TRUE(failures.empty()) << "its late end is not heard of";
  tsr::SetLaunchWatchTime(saved);
}

}  // namespace

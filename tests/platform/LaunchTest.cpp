// Starting programs: argument vectors that no shell ever reads, results that
// tell what happened, children that are reaped and see none of our files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/base/Base.h"
#include "platform/base/Launch.h"
#include "tests/support/LaunchRecorder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {

using tsr::Launch;
using tsr::LaunchRequest;
using tsr::LaunchResult;

// Every run made through here waits, so the result carries a final status, exit code and output.
// Input defaults to none and the folder to an empty CString; both are handed to Launch unchanged.
LaunchResult RunAndWait(std::vector<CString> argv, std::optional<std::string> input = std::nullopt,
                        CString folder = CString()) {
  LaunchRequest r;
  r.argv = std::move(argv);
  r.wait = true;
  r.input = std::move(input);
  r.folder = std::move(folder);
  return Launch(r);
}

// Names that a shell would split, expand, run or take for an option.
const wchar_t* const kAwkwardNames[] = {
    L"two words.txt", L"it's \"quoted\".txt", L"$(touch pwned).txt", L"a;b && c|d", L"-leading dash",
    L"*.txt",         L"back\\slash",         L"tab\there",          L"grüße ✓",
};

// While rec lives, the requests ShellOpen makes land in rec.requests for inspection. Each awkward
// name must arrive as exactly one argument after xdg-open. The folder must pass through verbatim
// and the start must not wait.
TEST(LaunchTest, ShellOpenHandsTheTargetOverAsOneArgument) {
  tsr::test::LaunchRecorder rec;
  for (const wchar_t* name : kAwkwardNames) {
    SCOPED_TRACE(CString(name).ToUtf8());
    // Cleared per name so that the size check counts only the request made for this name.
    rec.requests.clear();
    EXPECT_TRUE(tsr::ShellOpen(name, L"/tmp/some folder").Succeeded());
    ASSERT_EQ(rec.requests.size(), 1u);
    const LaunchRequest& r = rec.requests[0];
    ASSERT_EQ(r.argv.size(), 2u);
    EXPECT_EQ(r.argv[0], CString(L"xdg-open"));
    // A leading dash would be read as an option of the handler.
    const CString expected = name[0] == L'-' ? CString(L"./") + name : CString(name);
    EXPECT_EQ(r.argv[1], expected);
    EXPECT_EQ(r.folder, CString(L"/tmp/some folder"));
    EXPECT_FALSE(r.wait);
  }
}

// printf reuses its format for every further argument, so each name comes back as one line. A name
// split, expanded or run by a shell would add, lose or change lines in the output.
TEST(LaunchTest, ArgumentsReachTheProgramAsTheyStand) {
  std::vector<CString> argv{L"printf", L"%s\\n"};
  std::string expected;
  for (const wchar_t* name : kAwkwardNames) {
    argv.emplace_back(name);
    expected += CString(name).ToUtf8() + "\n";
  }
  const LaunchResult r = RunAndWait(argv);
  ASSERT_EQ(r.status, LaunchResult::Exited) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, expected);
}

// A program that ends reports Exited with its code. A start that cannot happen reports NotFound
// with exit code -1, whether or not the caller waits. /etc/hostname exists but is no program, and
// a non-waiting start still hears of that. Only a non-waiting start that got going reports
// Started, with exit code -1, and counts as a success.
TEST(LaunchTest, OutcomesOfRealStarts) {
  struct Case {
    const wchar_t* program;
    bool wait;
    LaunchResult::Status status;
    int exitCode;
    bool succeeded;
  };
  const Case cases[] = {
      {L"/bin/true", true, LaunchResult::Exited, 0, true},
      {L"/bin/false", true, LaunchResult::Exited, 1, false},
      {L"true", true, LaunchResult::Exited, 0, true},  // found on PATH
      {L"/no/such/program", true, LaunchResult::NotFound, -1, false},
      {L"tsr-no-such-program", true, LaunchResult::NotFound, -1, false},
      {L"/no/such/program", false, LaunchResult::NotFound, -1, false},
      {L"/etc/hostname", false, LaunchResult::NotFound, -1, false},  // not a program
      {L"/bin/true", false, LaunchResult::Started, -1, true},
  };
  for (const Case& c : cases) {
    // The trace marks waiting runs because the same program appears once with waiting and once
    // without.
    SCOPED_TRACE(CString(c.program).ToUtf8() + (c.wait ? " (waiting)" : ""));
    LaunchRequest req;
    req.argv = {c.program};
    req.wait = c.wait;
    const LaunchResult r = Launch(req);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.Succeeded(), c.succeeded);
  }
}

TEST(LaunchTest, WaitingRunGetsItsInputAndTheExitCodeOfAKill) {
  // cat copies its input to its output, so the output must equal the text fed in.
  const LaunchResult cat = RunAndWait({L"cat"}, std::string("line one\nline two\n"));
  EXPECT_EQ(cat.exitCode, 0);
  EXPECT_EQ(cat.output, "line one\nline two\n");

  // Larger than any pipe or socket buffer, both ways at once.
  std::string big(3 << 20, 'x');
  // 3 << 20 is 3145728 bytes fed in, and cat sends every byte back. Only 1 << 20 = 1048576 bytes
  // are kept. The run can only end if the input is fed while the output is drained.
  const LaunchResult large = RunAndWait({L"cat"}, big);
  EXPECT_EQ(large.exitCode, 0);
  EXPECT_EQ(large.output.size(), size_t{1} << 20) << "output is kept up to its limit";

  // A child that never reads its input still ends, and so does the feeding.
  const LaunchResult deaf = RunAndWait({L"true"}, big);
  // The unread input must not turn into an error status; the run still counts as Exited with the
  // child's own code.
  EXPECT_EQ(deaf.status, LaunchResult::Exited);
  EXPECT_EQ(deaf.exitCode, 0);

  // The shell ends by its own SIGTERM. A death by signal is reported as 128 plus the signal
  // number, which is 143 for SIGTERM on Linux.
  const LaunchResult killed = RunAndWait({L"sh", L"-c", L"kill -TERM $$"});
  EXPECT_EQ(killed.exitCode, 128 + SIGTERM);
}

TEST(LaunchTest, ChildRunsInTheFolderAskedFor) {
  // The folder name holds a space, so it must reach the child as it stands.
  tsr::test::TempFolder dir("tsr launch folder");
  const LaunchResult r = RunAndWait({L"pwd"}, std::nullopt, CString::FromUtf8(dir.Path().string()));
  EXPECT_EQ(r.output, dir.Path().string() + "\n");

  // A folder that does not exist must give BadFolder, not NotFound, although pwd itself is there.
  const LaunchResult missing = RunAndWait({L"pwd"}, std::nullopt, L"/no/such/folder");
  EXPECT_EQ(missing.status, LaunchResult::BadFolder) << "not mistaken for a missing program";
}

TEST(LaunchTest, ChildSeesNoneOfOurFilesButTheStandardOnes) {
  // Opened without close-on-exec, as careless code anywhere in the program might.
  const int fd = open("/etc/hostname", O_RDONLY);
  // Descriptors 0 to 2 are the standard ones, so a new one at 3 or above is one the child must not
  // inherit.
  ASSERT_GE(fd, 3);
  const CString link = CString::FromUtf8("/proc/self/fd/" + std::to_string(fd));
  // The child reads /proc/self/fd/N in its own process. readlink can only succeed, printing the
  // path, if descriptor N was carried into the child.
  const LaunchResult r = RunAndWait({L"readlink", link});
  // The descriptor is closed only after the run, so it is open in this process during the whole
  // start.
  close(fd);
  EXPECT_EQ(r.status, LaunchResult::Exited);
  EXPECT_NE(r.exitCode, 0) << "the child could see " << r.output;
}

// A hundred starts are made without waiting, and the test itself never reaps them. Only Launch's
// own reaping can leave no children behind.
TEST(LaunchTest, ChildrenLeftToRunAreReaped) {
  for (int i = 0; i < 100; ++i) {
    LaunchRequest r;
    r.argv = {L"/bin/true"};
    ASSERT_EQ(Launch(r).status, LaunchResult::Started);
  }
  // Looks without reaping: ECHILD once no child is left, running or dead.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool allGone = false;
  while (!allGone && std::chrono::steady_clock::now() < deadline) {
    siginfo_t info{};
    // WNOWAIT leaves any dead child unreaped, so the check never does the reaping itself. ECHILD
    // means no child is left at all.
    allGone = waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
    if (!allGone) std::this_thread::yield();
  }
  EXPECT_TRUE(allGone) << "children stayed behind as zombies";
}

// Worked cases: a\\\"b has three backslashes before a quote, where one pair gives one backslash
// and the odd one makes the quote literal, giving a\"b. In "dir\\", two backslashes before the
// closing quote give one, and the quote still closes. A doubled quote inside quotes gives one
// literal quote. Shell syntax has no meaning here.
TEST(LaunchTest, CommandLineTailsSplitByTheWindowsRules) {
  struct Case {
    const wchar_t* line;
    std::vector<CString> args;
  };
  const Case cases[] = {
      {L"", {}},
      {L"  a  b\tc ", {L"a", L"b", L"c"}},
      {L"\"two words\" x", {L"two words", L"x"}},
      {L"a\"b c\"d", {L"ab cd"}},
      {L"\"\"", {L""}},
      {L"\"say \"\"hi\"\"\"", {L"say \"hi\""}},
      {L"C:\\dir\\file", {L"C:\\dir\\file"}},
      {L"\\\"quote", {L"\"quote"}},
      {L"\"dir\\\\\" next", {L"dir\\", L"next"}},
      {L"a\\\\\\\"b", {L"a\\\"b"}},
      {L"$(rm -rf) ; x", {L"$(rm", L"-rf)", L";", L"x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.line).ToUtf8());
    EXPECT_EQ(tsr::SplitCommandLine(c.line), c.args);
  }
}

TEST(LaunchTest, ShellExecuteRunsProgramsAndOpensEverythingElse) {
  tsr::test::LaunchRecorder rec;
  struct Case {
    const wchar_t* verb;
    const wchar_t* file;
    const wchar_t* params;
    const wchar_t* dir;
    std::vector<CString> argv;  // empty: nothing started
    INT_PTR answer;             // above 32: success
  };
  // A success answers 42. A name found on PATH, or an absolute program, is run with params split
  // by the Windows rules, so 'two' keeps its single quotes. Anything else is handed to xdg-open. A
  // verb other than open, matched regardless of case, gets SE_ERR_NOASSOC. An empty file gets
  // SE_ERR_FNF, and nothing is started in either case.
  const Case cases[] = {
      {nullptr, L"http://example.org/a b", nullptr, nullptr, {L"xdg-open", L"http://example.org/a b"}, 42},
      {L"open", L"/home/u/report.ps1", nullptr, L"/home/u", {L"xdg-open", L"/home/u/report.ps1"}, 42},
      {nullptr, L"sh", L"-c \"echo one\" 'two'", L"/tmp", {L"sh", L"-c", L"echo one", L"'two'"}, 42},
      {L"Open", L"/bin/true", nullptr, nullptr, {L"/bin/true"}, 42},
      {L"print", L"/home/u/report.ps1", nullptr, nullptr, {}, SE_ERR_NOASSOC},
      {nullptr, L"", nullptr, nullptr, {}, SE_ERR_FNF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.file).ToUtf8());
    rec.requests.clear();
    // The final 1 is the show command, which these cases do not vary.
    const auto answer = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, c.verb, c.file, c.params, c.dir, 1));
    EXPECT_EQ(answer, c.answer);
    if (c.argv.empty()) {
      EXPECT_TRUE(rec.requests.empty());
      continue;
    }
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0].argv, c.argv);
    EXPECT_EQ(rec.requests[0].folder, CString(c.dir));
  }
  // rec.answer is the result the recorder hands back for the next start. A NotFound result from a
  // real program start must come back from ShellExecuteW as SE_ERR_FNF.
  rec.answer = LaunchResult{LaunchResult::NotFound, -1, ENOENT, 0, {}};
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, L"sh", L"-x", nullptr, 1)), SE_ERR_FNF);
}

// PATH entries that are not absolute name the folder the editor happens to
// run in (an empty one means it too): a program lying there is never taken
// for the one asked for, neither by a start nor by the question whether a
// name is a program.
TEST(LaunchTest, OnlyAbsolutePathEntriesAreSearched) {
  tsr::test::TempFolder dir("tsr-launch-path");
  const std::filesystem::path here = dir.Path() / "here", ran = dir.Path() / "ran";
  std::filesystem::create_directories(here / "bin");
  // The same marker-writing script is planted both in here and in here/bin, the folders that the
  // relative PATH entries below name once the process runs in here.
  for (const auto& p : {here / "tsr-planted", here / "bin" / "tsr-planted"}) {
    std::ofstream(p) << "#!/bin/sh\ntouch '" << ran.string() << "'\n";
    std::filesystem::permissions(p, std::filesystem::perms::owner_all);
  }
  const std::string path = std::getenv("PATH");
  struct Case {
    std::string path;
    CString folder;
  } cases[] = {
      {":" + path, CString()},
      {path + "::bin", CString()},
      {"bin:" + path, CString()},
      {".:" + path, CString()},
      {":" + path, CString::FromUtf8(here.string())},
  };
  // The current folder is saved as a descriptor, so fchdir can restore it after the chdir below.
  // O_CLOEXEC keeps this descriptor out of the children.
  const int oldFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::chdir(here.c_str()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE("PATH=" + c.path + " folder=" + c.folder.ToUtf8());
    tsr::test::ScopedEnv env("PATH", c.path);
    // An empty answer means the name was not resolved to either planted copy.
    EXPECT_EQ(tsr::FindProgramOnPath("tsr-planted"), "");
    const LaunchResult r = RunAndWait({L"tsr-planted"}, std::nullopt, c.folder);
    EXPECT_EQ(r.status, LaunchResult::NotFound);
    EXPECT_EQ(RunAndWait({L"true"}, std::nullopt, c.folder).status, LaunchResult::Exited) << "absolute ones still are";
    // Not a program on PATH, so a file to open for the desktop.
    tsr::test::LaunchRecorder rec;
    // Since the planted name is no program on PATH, ShellExecuteW must treat it as a document and
    // hand it to xdg-open.
    ShellExecuteW(nullptr, nullptr, L"tsr-planted", nullptr, c.folder, 1);
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0].argv[0], CString(L"xdg-open"));
  }
  EXPECT_EQ(::fchdir(oldFolder), 0);
  ::close(oldFolder);
  // The marker file exists only if one of the planted scripts ever ran.
  EXPECT_FALSE(std::filesystem::exists(ran)) << "a program from the current folder ran";
}

}  // namespace

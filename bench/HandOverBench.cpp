// A later start of the program handing one file over to the running
// instance: from the second process's start until it has ended and the
// running instance has the file. This process stands in for the running
// instance (the same lock and socket), so no display is needed; the goal is
// a median under 100 ms for the program users start. The same hand-over by
// the editor started directly shows what loading the window system first
// would cost.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/framework/SingleInstance.h"

namespace fs = std::filesystem;

namespace {

void HandOver(benchmark::State& state, const char* name) {
  const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / name;
  if (!fs::exists(program)) {
    state.SkipWithError("the program was not built beside the benchmark");
    return;
  }
  char pattern[] = "/tmp/tsr-handover-XXXXXX";
  const char* dir = ::mkdtemp(pattern);
  if (!dir) {
    state.SkipWithError("no temporary folder");
    return;
  }
  ::setenv("XDG_RUNTIME_DIR", dir, 1);
  int received = 0;
  int expected = 0;
  {
    tsr::SingleInstance running(L"WENDLEMAR_2.0.17__WENDLEMAR__");
    const std::vector<CString> args{L"script.ps1"};
    if (!running.IsFirst() || !running.Listen([&](const tsr::HandOver& h) { received += h.args == args ? 1 : 0; })) {
      state.SkipWithError("cannot stand in for the running instance");
      return;
    }
    std::string arg0 = program.string();
    std::string arg1 = "script.ps1";
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::execv(argv[0], argv);
        ::_exit(127);
      }
      ++expected;
      // A hand-over is complete once the later start has ended and the
      // running instance has the file: its confirmation may arrive a moment
      // after the start ended. One that never comes ends the benchmark.
      const auto giveUp = start + std::chrono::seconds(10);
      int status = 0;
      bool ended = false;
      while (!(ended && received == expected) && std::chrono::steady_clock::now() < giveUp) {
        if (!ended && ::waitpid(pid, &status, WNOHANG) == pid) ended = true;
        tsr::headless::PollWatched();
      }
      const auto end = std::chrono::steady_clock::now();
      if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        state.SkipWithError("the later start did not end");
        break;
      }
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError("the later start did not end with 0");
        break;
      }
      if (received != expected) {
        state.SkipWithError("the running instance never received the hand-over");
        break;
      }
      state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
  }
  state.counters["handed_over"] = received;
  fs::remove_all(dir);
}
void BM_HandOverToRunningInstance(benchmark::State& state) { HandOver(state, "tessarine"); }
void BM_HandOverByTheEditorItself(benchmark::State& state) { HandOver(state, "tessarine-app"); }

BENCHMARK(BM_HandOverToRunningInstance)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_HandOverByTheEditorItself)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

}  // namespace

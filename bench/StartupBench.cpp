// The program's first start with a file named on its command line, from the
// start of the process to the file's text on the display as painted (goal:
// under 1 s): c_like.c, and a minified script of 5 MB in one line. The program runs on a virtual display of the
// benchmark's own and tells through its test report when the text is shown.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchCorpus.h"

#ifndef TSR_WITH_DISPLAY_SCRIPT
#define TSR_WITH_DISPLAY_SCRIPT "scripts/with-display.sh"
#endif

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A virtual display kept while the object lives: the variables a program
// needs to use it, or none when it did not start.
class VirtualDisplay {
public:
  VirtualDisplay() {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    char* args[] = {const_cast<char*>(TSR_WITH_DISPLAY_SCRIPT), const_cast<char*>("--serve"), nullptr};
    const int rc = ::posix_spawn(&m_keeper, TSR_WITH_DISPLAY_SCRIPT, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    m_hold = in[1];
    if (rc != 0) {
      m_keeper = 0;
      ::close(out[0]);
      return;
    }
    FILE* lines = ::fdopen(out[0], "r");
    char* line = nullptr;
    size_t cap = 0;
    for (ssize_t n; (n = ::getline(&line, &cap, lines)) > 1;) m_env.emplace_back(line, static_cast<size_t>(n - 1));
    std::free(line);
    std::fclose(lines);
  }
  ~VirtualDisplay() {
    if (m_hold >= 0) ::close(m_hold);
    if (m_keeper) ::waitpid(m_keeper, nullptr, 0);
  }
  // NAME=VALUE entries; an empty value removes the variable.
  const std::vector<std::string>& Env() const { return m_env; }

private:
  pid_t m_keeper = 0;
  int m_hold = -1;
  std::vector<std::string> m_env;
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The report names the file in the title and its text as on the display.
bool Painted(const std::string& report, const std::string& path) {
  if (report.find("title: Wendlemar - " + path + "\n") == std::string::npos) return false;
  const size_t edit = report.find("\nedit: ");
  if (edit == std::string::npos) return false;
  const size_t end = report.find('\n', edit + 1);
  const std::string line = report.substr(edit + 1, end == std::string::npos ? std::string::npos : end - edit - 1);
  return line.size() > 6 && line.compare(line.size() - 6, 6, " shown") == 0;
}

// Starts the program with the file for each iteration and times it from the
// start of the process to the file's text on the display as painted.
void TimeStartToFirstPaint(benchmark::State& state, const std::string& file) {
  const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "tessarine";
  if (!fs::exists(program)) {
    state.SkipWithError("the program was not built beside the benchmark");
    return;
  }
  VirtualDisplay display;
  if (display.Env().empty()) {
    state.SkipWithError("no virtual display");
    return;
  }
  char pattern[] = "/tmp/tsr-startup-XXXXXX";
  const char* dir = ::mkdtemp(pattern);
  if (!dir) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path root = dir;
  for (const char* sub : {"runtime", "config", "home"}) fs::create_directories(root / sub);
  ::chmod((root / "runtime").c_str(), 0700);
  const fs::path report = root / "report.txt";

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced =
        name == "XDG_RUNTIME_DIR" || name == "XDG_CONFIG_HOME" || name == "HOME" || name == "TSR_TEST_REPORT";
    for (const std::string& d : display.Env()) replaced = replaced || d.substr(0, d.find('=')) == name;
    if (!replaced) env.push_back(entry);
  }
  for (const std::string& d : display.Env())
    if (d.find('=') + 1 < d.size()) env.push_back(d);
  env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
  env.push_back("XDG_CONFIG_HOME=" + (root / "config").string());
  env.push_back("HOME=" + (root / "home").string());
  env.push_back("TSR_TEST_REPORT=" + report.string());
  std::vector<char*> cenv;
  for (std::string& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  std::string arg0 = program.string();
  std::string arg1 = file;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};

  for (auto _ : state) {
    fs::remove(report);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execve(argv[0], argv, cenv.data());
      ::_exit(127);
    }
    bool painted = false;
    bool ended = false;
    while (!painted && !ended) {
      ::usleep(500);
      painted = Painted(ReadText(report), file);
      ended = !painted && ::waitpid(pid, nullptr, WNOHANG) == pid;
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) break;
    }
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (!painted) {
      state.SkipWithError("the program did not show the file");
      break;
    }
  }
  fs::remove_all(root);
}

void BM_StartToFirstPaintOfCLike(benchmark::State& state) {
  const std::string file = tsr::bench::CorpusPath("c_like.c");
  if (file.empty()) {
    state.SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)");
    return;
  }
  TimeStartToFirstPaint(state, file);
}
BENCHMARK(BM_StartToFirstPaintOfCLike)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// A minified script of 5 MB in one line, with a line feed after it (goal:
// under 1 s as well).
void BM_StartToFirstPaintOfAFiveMegabyteLine(benchmark::State& state) {
  char pattern[] = "/tmp/tsr-longline-XXXXXX";
  const char* dir = ::mkdtemp(pattern);
  if (!dir) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path file = fs::path(dir) / "minified.js";
  std::ofstream(file, std::ios::binary) << tsr::bench::MinifiedScript(5 * 1000 * 1000) << "\n";
  TimeStartToFirstPaint(state, file.string());
  fs::remove_all(dir);
}
BENCHMARK(BM_StartToFirstPaintOfAFiveMegabyteLine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace

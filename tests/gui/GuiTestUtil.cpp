#include "tests/gui/GuiTestUtil.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "platform/backend/wx/WxBackend.h"

extern char** environ;

namespace gui {
namespace {

using Clock = std::chrono::steady_clock;

// A program started with pipes on its standard input and output.
class Child {
public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    Kill();
    CloseInput();
    if (m_out >= 0) close(m_out);
  }

  bool Start(const std::vector<std::string>& argv, std::string input) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
      close(in[0]);
      close(in[1]);
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The tests ignore SIGPIPE (a program may end without reading its
    // input); the programs they start keep the usual one.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t deflt;
    sigemptyset(&deflt);
    sigaddset(&deflt, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &deflt);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int rc = posix_spawnp(&m_pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    m_in = in[1];
    m_out = out[0];
    if (rc != 0) {
      m_pid = 0;
      return false;
    }
    fcntl(m_in, F_SETFL, O_NONBLOCK);
    fcntl(m_out, F_SETFL, O_NONBLOCK);
    m_input = std::move(input);
    Feed();
    return true;
  }

  // Feeds its input, reads its output and notes its end; true once it ended.
  bool Poll() {
    Feed();
    char buf[4096];
    for (ssize_t n; m_out >= 0 && (n = read(m_out, buf, sizeof buf)) > 0;) m_text.append(buf, static_cast<size_t>(n));
    // A program that leaves a child behind holding the pipe (xclip does)
    // has still ended.
    if (m_pid && !m_ended && waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
      m_ended = true;
      for (ssize_t n; (n = read(m_out, buf, sizeof buf)) > 0;) m_text.append(buf, static_cast<size_t>(n));
    }
    return m_ended;
  }

  // Waits for output or the end, at most a moment.
  void Await() const {
    if (m_ended || m_out < 0) return;
    pollfd p{m_out, POLLIN, 0};
    poll(&p, 1, 5);
  }

  void Kill() {
    if (!m_pid || m_ended) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &m_status, 0);
    m_ended = true;
    m_killed = true;
  }

  bool Running() const { return m_pid && !m_ended; }

  RunResult Result() const {
    RunResult r;
    r.out = m_text;
    if (m_ended && !m_killed && WIFEXITED(m_status)) r.exitCode = WEXITSTATUS(m_status);
    return r;
  }

private:
  void Feed() {
    while (m_in >= 0 && m_written < m_input.size()) {
      const ssize_t n = write(m_in, m_input.data() + m_written, m_input.size() - m_written);
      if (n <= 0) {
        if (n < 0 && errno == EAGAIN) return;
        break;  // it stopped reading
      }
      m_written += static_cast<size_t>(n);
    }
    CloseInput();
  }

  void CloseInput() {
    if (m_in >= 0) close(m_in);
    m_in = -1;
  }

  pid_t m_pid = 0;
  int m_in = -1, m_out = -1;
  std::string m_input;
  size_t m_written = 0;
  std::string m_text;
  bool m_ended = false, m_killed = false;
  int m_status = 0;
};

std::string Describe(const std::vector<std::string>& argv) {
  std::string s;
  for (const auto& a : argv) s += (s.empty() ? "" : " ") + a;
  return s;
}

// Every GUI test process gets a virtual display of its own before the
// toolkit starts, so that test processes side by side never share a pointer,
// a keyboard focus or a clipboard. The display's keeper ends it when this
// process ends, however it ends, since that closes the keeper's input.
class OwnDisplay : public ::testing::Environment {
public:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string script = TSR_WITH_DISPLAY_SCRIPT;
    char* args[] = {const_cast<char*>(script.c_str()), const_cast<char*>("--serve"), nullptr};
    const int rc = posix_spawn(&m_keeper, script.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    m_hold = in[1];
    ASSERT_EQ(rc, 0) << "cannot start " << script;
    // NAME=VALUE lines up to an empty one; the keeper ends early if the
    // display does not start.
    FILE* env = fdopen(out[0], "r");
    char* line = nullptr;
    size_t cap = 0;
    bool display = false;
    for (ssize_t n; (n = getline(&line, &cap, env)) > 1;) {
      std::string entry(line, static_cast<size_t>(n - 1));
      const size_t eq = entry.find('=');
      if (eq == std::string::npos) continue;
      const std::string name = entry.substr(0, eq), value = entry.substr(eq + 1);
      if (value.empty()) unsetenv(name.c_str());
      else setenv(name.c_str(), value.c_str(), 1);
      display = display || name == "DISPLAY";
    }
    free(line);
    fclose(env);
    ASSERT_TRUE(display) << "no virtual display to run on";
  }

  void TearDown() override {
    if (m_hold >= 0) close(m_hold);
    m_hold = -1;
    if (m_keeper) waitpid(m_keeper, nullptr, 0);
    m_keeper = 0;
  }

private:
  pid_t m_keeper = 0;
  int m_hold = -1;  // the keeper's input: open as long as the display is needed
};

[[maybe_unused]] ::testing::Environment* const g_display = ::testing::AddGlobalTestEnvironment(new OwnDisplay);

}  // namespace

RunResult Run(const std::vector<std::string>& argv, const std::string& input, int timeoutMs) {
  Child child;
  if (!child.Start(argv, input)) return {};
  if (!tsr::wx::RunUntil([&] { return child.Poll(); }, timeoutMs)) child.Kill();
  return child.Result();
}

RunResult RunHeld(const std::vector<std::string>& argv, int timeoutMs) {
  Child child;
  if (!child.Start(argv, {})) return {};
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!child.Poll()) {
    if (Clock::now() >= deadline) {
      child.Kill();
      break;
    }
    child.Await();
  }
  return child.Result();
}

bool Eventually(const std::function<bool()>& probe, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (probe()) return true;
    if (Clock::now() >= deadline) return false;
    // Let the program and the display move on before asking again.
    tsr::wx::RunUntil([] { return false; }, 20);
  }
}

std::string Perform(const std::vector<Step>& steps, int timeoutMs) {
  size_t at = 0;
  std::unique_ptr<Child> acting;  // the program of the step at hand, once started
  bool started = false;
  std::string failed;
  bool busy = false;
  auto advance = [&] {
    // A step's program can make the program start a loop of its own, in
    // which this is asked again.
    if (busy) return false;
    busy = true;
    while (at < steps.size() && failed.empty()) {
      const Step& step = steps[at];
      if (!started) {
        started = true;
        acting.reset();
        if (!step.argv.empty()) {
          acting = std::make_unique<Child>();
          if (!acting->Start(step.argv, {})) failed = "cannot start " + Describe(step.argv);
        }
        continue;
      }
      if (acting && !acting->Poll()) break;
      if (acting && acting->Result().exitCode != 0) {
        failed = Describe(step.argv) + " failed";
        break;
      }
      if (step.until && !step.until()) break;
      ++at;
      started = false;
    }
    busy = false;
    return at == steps.size() || !failed.empty();
  };
  tsr::wx::RunUntil(advance, timeoutMs);
  if (at == steps.size()) return {};
  const std::string which = "step " + std::to_string(at + 1) + " (" + steps[at].what + "): ";
  if (!failed.empty()) return which + failed;
  if (acting && acting->Running()) return which + Describe(steps[at].argv) + " did not end";
  return which + "its state never came";
}

Step PointerTo(CPoint screen) {
  return Step{{"xdotool", "mousemove", std::to_string(screen.x), std::to_string(screen.y)},
              [screen] {
                POINT p{};
                return ::GetCursorPos(&p) && CPoint(p) == screen;
              },
              "pointer to " + std::to_string(screen.x) + "," + std::to_string(screen.y)};
}

Step FocusTo(HWND topLevel, HWND keysGoTo) {
  return Step{{"xdotool", "windowfocus", XWindowOf(topLevel)},
              [keysGoTo] { return tsr::wx::HasNativeFocus(keysGoTo); },
              "keyboard to the window"};
}

std::string XWindowOf(HWND topLevel) {
  const unsigned long id = tsr::wx::NativeWindowId(topLevel);
  return id ? std::to_string(id) : std::string();
}

namespace {

// What the display server says of a top-level window, empty when it shows
// it mapped at its window rectangle.
std::string ServerPending(HWND top) {
  const std::string id = XWindowOf(top);
  if (id.empty()) return "the window has no X window yet";
  const RunResult r = Run({"xwininfo", "-id", id});
  if (r.exitCode != 0) return "xwininfo cannot see the window";
  CRect rect;
  ::GetWindowRect(top, &rect);
  std::istringstream in(r.out);
  int x = -1, y = -1, w = -1, h = -1;
  bool viewable = false;
  for (std::string line; std::getline(in, line);) {
    auto number = [&](const char* key, int& v) {
      if (const auto p = line.find(key); p != std::string::npos) v = std::atoi(line.c_str() + p + std::strlen(key));
    };
    number("Absolute upper-left X:", x);
    number("Absolute upper-left Y:", y);
    number("Width:", w);
    number("Height:", h);
    if (line.find("Map State: IsViewable") != std::string::npos) viewable = true;
  }
  if (!viewable) return "the display has not mapped the window";
  if (CRect(CPoint(x, y), CSize(w, h)) != rect)
    return "the display has the window at " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) +
           "x" + std::to_string(h) + ", not at its window rectangle";
  return {};
}

}  // namespace

std::string WaitShown(HWND hwnd) {
  HWND top = hwnd;
  while ((::GetWindowLong(top, GWL_STYLE) & WS_CHILD) && ::GetParent(top)) top = ::GetParent(top);
  std::string pending;
  Eventually([&] {
    pending = tsr::wx::PendingOnScreen(hwnd);
    if (pending.empty()) pending = ServerPending(top);
    return pending.empty();
  });
  return pending;
}

std::string OutputDir() {
  const char* dir = std::getenv("TSR_TEST_OUTPUT");
  return dir && *dir ? dir : ".";
}

cairo_surface_t* ScreenShot() {
  tsr::wx::SyncWithDisplay();
  const RunResult r = RunHeld({"import", "-silent", "-window", "root", "png24:-"});
  if (r.exitCode != 0 || r.out.empty()) return nullptr;
  struct Reader {
    const std::string& data;
    size_t at = 0;
  } reader{r.out};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* to, unsigned int length) {
        auto* rd = static_cast<Reader*>(closure);
        if (rd->data.size() - rd->at < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(to, rd->data.data() + rd->at, length);
        rd->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

unsigned Pixel(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  const unsigned char* row =
      cairo_image_surface_get_data(s) + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
}

bool SaveCrop(cairo_surface_t* screen, const CRect& rect, const std::string& path) {
  cairo_surface_t* crop = cairo_image_surface_create(CAIRO_FORMAT_RGB24, rect.Width(), rect.Height());
  cairo_t* cr = cairo_create(crop);
  cairo_set_source_surface(cr, screen, -rect.left, -rect.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(crop, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(crop);
  return ok;
}

}  // namespace gui

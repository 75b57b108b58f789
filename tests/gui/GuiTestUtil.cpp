/*
 * Test helpers for GUI tests on an X display: they run small tools on pipes, step through scripted
 * input while the toolkit's loop keeps running, check that windows are really mapped, take and
 * read screenshots, and start the program under test in a temporary world of its own folders,
 * environment and registry settings. Child wraps one spawned process; Run and Perform drive it
 * through tsr::wx::RunUntil, so this process's windows keep handling events while a tool runs, and
 * RunHeld drives it without that loop. OwnDisplay is registered as a global test environment, so a
 * virtual display exists and its variables are set before the first test. ProgramWorld learns what
 * the program shows by reading its report file, and most helpers poll with Eventually until a
 * state comes or a timeout passes.
 */
#include "tests/gui/GuiTestUtil.h"

#include <algorithm>
#include <map>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "editctrl/TsrEditCtrl.h"
#include "platform/backend/wx/WxBackend.h"
#include "platform/base/Registry.h"

// The current environment, handed unchanged to every posix_spawn and posix_spawnp call here.
extern char** environ;

namespace gui {
namespace {

using Clock = std::chrono::steady_clock;

// A program started with pipes on its standard input and output.
class Child {
public:
  // Not copyable: the object owns a pid and two pipe descriptors.
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // A process still running is killed with SIGKILL and reaped before both pipe ends are closed.
  ~Child() {
    Kill();
    CloseInput();
    if (m_out >= 0) close(m_out);
  }

  // Spawns argv[0], looked up on PATH, with stdin and stdout on new pipes; false when a pipe or
  // the spawn fails. The pipes are O_CLOEXEC so the program inherits only the dup2'd copies, which
  // do not carry the flag.
  bool Start(const std::vector<std::string>& argv, std::string input) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    // The first pipe is closed again so a failure leaks nothing.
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
    // The pointers borrow argv's strings, which outlive the spawn call.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int rc = posix_spawnp(&m_pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // The parent keeps only its own ends; left open, out[1] would keep a writer on the output pipe
    // for as long as this object lives.
    close(in[0]);
    close(out[1]);
    m_in = in[1];
    m_out = out[0];
    // m_pid back at 0 makes Kill do nothing and Poll read without reaping; the pipe ends are
    // already stored, so the destructor closes them.
    if (rc != 0) {
      m_pid = 0;
      return false;
    }
    // Nonblocking, so neither Feed nor Poll ever stalls the test's loop: a full input pipe gives
    // EAGAIN, and an empty output pipe ends the read loop.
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
    // Reads until read returns 0 or -1; with the pipe nonblocking, -1 with EAGAIN just means
    // nothing is there yet.
    for (ssize_t n; m_out >= 0 && (n = read(m_out, buf, sizeof buf)) > 0;) m_text.append(buf, static_cast<size_t>(n));
    // A program that leaves a child behind holding the pipe (xclip does)
    // has still ended.
    if (m_pid && !m_ended && waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
      m_ended = true;
      // One last drain after the end, since output written just before the exit may still sit in
      // the pipe.
      for (ssize_t n; (n = read(m_out, buf, sizeof buf)) > 0;) m_text.append(buf, static_cast<size_t>(n));
    }
    return m_ended;
  }

  // Waits for output or the end, at most a moment.
  void Await() const {
    // Waits at most 5 ms for output; it returns at once after the end or when there is no output
    // pipe.
    if (m_ended || m_out < 0) return;
    pollfd p{m_out, POLLIN, 0};
    poll(&p, 1, 5);
  }

  // Blocks until the killed process is reaped; m_killed makes Result report no exit code.
  void Kill() {
    if (!m_pid || m_ended) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &m_status, 0);
    m_ended = true;
    m_killed = true;
  }

  bool Running() const { return m_pid && !m_ended; }

  // An exit code is given only for a process that ended by itself through a normal exit; a kill or
  // a signal leaves exitCode at its default.
  RunResult Result() const {
    RunResult r;
    r.out = m_text;
    if (m_ended && !m_killed && WIFEXITED(m_status)) r.exitCode = WEXITSTATUS(m_status);
    return r;
  }

private:
  // Writes what is left of m_input; if the pipe takes only part, m_written records how far it got
  // and the next call starts there. EAGAIN leaves the input open for later; once everything is
  // written, or write fails another way (EPIPE, with SIGPIPE ignored), the input is closed so the
  // program sees end of file. Empty input closes it at once.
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

  // 0 means no process was started.
  pid_t m_pid = 0;
  // -1 marks a closed or never opened pipe end.
  int m_in = -1, m_out = -1;
  std::string m_input;
  // How many bytes of m_input the program has taken so far.
  size_t m_written = 0;
  std::string m_text;
  // m_killed tells a kill from a normal end.
  bool m_ended = false, m_killed = false;
  int m_status = 0;
};

// Joins the arguments with single spaces for messages, e.g. {"xdotool", "key", "x"} gives "xdotool
// key x".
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
  // SIGPIPE is ignored for the whole test process; Child restores the default for the programs it
  // starts.
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The keeper script's path comes from a compile-time macro; posix_spawn takes it as given,
    // without a PATH search.
    const std::string script = TSR_WITH_DISPLAY_SCRIPT;
    char* args[] = {const_cast<char*>(script.c_str()), const_cast<char*>("--serve"), nullptr};
    const int rc = posix_spawn(&m_keeper, script.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    // m_hold stays open for the life of the display; closing it is what tells the keeper to end.
    m_hold = in[1];
    ASSERT_EQ(rc, 0) << "cannot start " << script;
    // NAME=VALUE lines up to an empty one; the keeper ends early if the
    // display does not start.
    FILE* env = fdopen(out[0], "r");
    char* line = nullptr;
    size_t cap = 0;
    bool display = false;
    // Stops at the empty line (getline returns 1 for a lone newline) or at end of file; n - 1
    // drops the newline from a NAME=VALUE line.
    for (ssize_t n; (n = getline(&line, &cap, env)) > 1;) {
      std::string entry(line, static_cast<size_t>(n - 1));
      const size_t eq = entry.find('=');
      if (eq == std::string::npos) continue;
      const std::string name = entry.substr(0, eq), value = entry.substr(eq + 1);
      // An empty value removes the variable, so the keeper can clear inherited ones.
      if (value.empty()) unsetenv(name.c_str());
      else setenv(name.c_str(), value.c_str(), 1);
      // Success requires that one of the lines set DISPLAY.
      display = display || name == "DISPLAY";
    }
    free(line);
    fclose(env);
    ASSERT_TRUE(display) << "no virtual display to run on";
  }

  // Closing the keeper's input ends the display; the wait then reaps the keeper.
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

// Registered during static initialization, so gtest sets up the display before any test runs.
[[maybe_unused]] ::testing::Environment* const g_display = ::testing::AddGlobalTestEnvironment(new OwnDisplay);

}  // namespace

// Runs a tool to its end while the toolkit's loop runs; on timeout it is killed, and the result
// then carries the output read so far but no exit code. A tool that cannot start gives a default
// RunResult.
RunResult Run(const std::vector<std::string>& argv, const std::string& input, int timeoutMs) {
  Child child;
  if (!child.Start(argv, input)) return {};
  if (!tsr::wx::RunUntil([&] { return child.Poll(); }, timeoutMs)) child.Kill();
  return child.Result();
}

// Like Run, but without the toolkit's loop: between polls it only waits up to 5 ms on the output
// pipe.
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

// The probe is always asked at least once, even with a zero timeout; between tries the loop runs
// for 20 ms.
bool Eventually(const std::function<bool()>& probe, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (probe()) return true;
    if (Clock::now() >= deadline) return false;
    // Let the program and the display move on before asking again.
    tsr::wx::RunUntil([] { return false; }, 20);
  }
}

// Runs the steps in order: each starts its program if argv is not empty, waits for it to end with
// exit code 0, then waits until step.until returns true (an empty until passes), and only then
// moves to the next. RunUntil calls advance repeatedly; each call goes as far as it can without
// blocking and returns true once all steps are done or one has failed.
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
        // The previous step's Child, which has already ended, is dropped here.
        acting.reset();
        if (!step.argv.empty()) {
          acting = std::make_unique<Child>();
          if (!acting->Start(step.argv, {})) failed = "cannot start " + Describe(step.argv);
        }
        // Goes straight to polling the program just started, within the same call.
        continue;
      }
      // Still running: the loop runs and a later call polls again.
      if (acting && !acting->Poll()) break;
      if (acting && acting->Result().exitCode != 0) {
        failed = Describe(step.argv) + " failed";
        break;
      }
      // A step without a program is done as soon as its until passes.
      if (step.until && !step.until()) break;
      ++at;
      started = false;
    }
    busy = false;
    return at == steps.size() || !failed.empty();
  };
  tsr::wx::RunUntil(advance, timeoutMs);
  // The message counts steps from 1: a stop at index 1 reads "step 2 (what): ...".
  if (at == steps.size()) return {};
  const std::string which = "step " + std::to_string(at + 1) + " (" + steps[at].what + "): ";
  if (!failed.empty()) return which + failed;
  // A program still running means the timeout came while it ran; the Child is destroyed on return,
  // which kills it.
  if (acting && acting->Running()) return which + Describe(steps[at].argv) + " did not end";
  return which + "its state never came";
}

// Moves the pointer with xdotool; the step is done only when the cursor position read back equals
// the point exactly.
Step PointerTo(CPoint screen) {
  return Step{{"xdotool", "mousemove", std::to_string(screen.x), std::to_string(screen.y)},
              [screen] {
                POINT p{};
                return ::GetCursorPos(&p) && CPoint(p) == screen;
              },
              "pointer to " + std::to_string(screen.x) + "," + std::to_string(screen.y)};
}

// Focuses the top-level's X window; done when the toolkit reports native focus on keysGoTo, which
// may be a child of it.
Step FocusTo(HWND topLevel, HWND keysGoTo) {
  return Step{{"xdotool", "windowfocus", XWindowOf(topLevel)},
              [keysGoTo] { return tsr::wx::HasNativeFocus(keysGoTo); },
              "keyboard to the window"};
}

// The X window id in decimal, or empty when the backend reports 0.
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
  // xwininfo prints one field per line; each key is searched anywhere in a line and atoi reads the
  // number that follows it.
  const RunResult r = Run({"xwininfo", "-id", id});
  if (r.exitCode != 0) return "xwininfo cannot see the window";
  CRect rect;
  ::GetWindowRect(top, &rect);
  std::istringstream in(r.out);
  // Fields not found stay -1, so the rectangle comparison below fails.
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
  // The map state is checked first; only then must position and size match GetWindowRect exactly.
  if (!viewable) return "the display has not mapped the window";
  if (CRect(CPoint(x, y), CSize(w, h)) != rect)
    return "the display has the window at " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) +
           "x" + std::to_string(h) + ", not at its window rectangle";
  return {};
}

}  // namespace

// Walks up from a child while it has WS_CHILD and a parent, to reach the top-level window that
// xwininfo can see.
std::string WaitShown(HWND hwnd) {
  HWND top = hwnd;
  while ((::GetWindowLong(top, GWL_STYLE) & WS_CHILD) && ::GetParent(top)) top = ::GetParent(top);
  std::string pending;
  // Waits until both the toolkit side and the server report nothing pending; the last reason is
  // returned, empty on success.
  Eventually([&] {
    pending = tsr::wx::PendingOnScreen(hwnd);
    if (pending.empty()) pending = ServerPending(top);
    return pending.empty();
  });
  return pending;
}

// TSR_TEST_OUTPUT when set and not empty, otherwise the current folder.
std::string OutputDir() {
  const char* dir = std::getenv("TSR_TEST_OUTPUT");
  return dir && *dir ? dir : ".";
}

// Syncing first lets the drawing asked for so far reach the server before import reads the root
// window as PNG on its stdout. The caller owns the surface and destroys it with
// cairo_surface_destroy; nullptr on any failure.
cairo_surface_t* ScreenShot() {
  tsr::wx::SyncWithDisplay();
  const RunResult r = RunHeld({"import", "-silent", "-window", "root", "png24:-"});
  if (r.exitCode != 0 || r.out.empty()) return nullptr;
  // cairo asks for exact byte counts; a request past the end is a read error, which leaves the
  // surface in an error state.
  struct Reader {
    const std::string& data;
    size_t at = 0;
  } reader{r.out};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* to, unsigned int length) {
        auto* rd = static_cast<Reader*>(closure);
        // Written as a subtraction so it cannot overflow; at never passes the size.
        if (rd->data.size() - rd->at < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(to, rd->data.data() + rd->at, length);
        rd->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  // On failure cairo gives an error surface instead of nullptr, and it still has to be destroyed.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

// Flushes before reading raw data; the row starts at y times the stride, x indexes 32-bit pixels,
// and the mask drops the top byte, leaving 0xRRGGBB. Callers keep x and y inside the surface;
// nothing is checked here.
unsigned Pixel(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  const unsigned char* row =
      cairo_image_surface_get_data(s) + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
}

// Splits 0xRRGGBB into a COLORREF, e.g. 0x102030 gives RGB(0x10, 0x20, 0x30).
COLORREF ScreenColor(cairo_surface_t* s, int x, int y) {
  const unsigned v = Pixel(s, x, y);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// No clipping here, so rect must lie inside the surface.
int CountColor(cairo_surface_t* s, const CRect& rect, COLORREF clr) {
  int n = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x)
      if (ScreenColor(s, x, y) == clr) ++n;
  return n;
}

// Clipped to the surface. The map iterates in ascending order and only a strictly larger count
// replaces the winner, so a tie goes to the smaller COLORREF; an empty area gives 0.
COLORREF MostCommonColor(cairo_surface_t* s, const CRect& rect) {
  std::map<COLORREF, int> counts;
  const int width = cairo_image_surface_get_width(s), height = cairo_image_surface_get_height(s);
  for (int y = std::max<int>(rect.top, 0); y < std::min<int>(rect.bottom, height); ++y)
    for (int x = std::max<int>(rect.left, 0); x < std::min<int>(rect.right, width); ++x) ++counts[ScreenColor(s, x, y)];
  COLORREF most = 0;
  int n = 0;
  for (const auto& [clr, count] : counts)
    if (count > n) {
      most = clr;
      n = count;
    }
  return most;
}

// Paints the screen shifted by -left, -top into a new surface of the rectangle's size, so the
// rectangle's corner lands at 0,0; true when the PNG was written.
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

// ---- the real program --------------------------------------------------------------------------

namespace fs = std::filesystem;

// Creates the parent folders first; failed writes are not reported.
void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Four whitespace-separated integers, left top right bottom; any parse failure gives an empty
// rectangle, e.g. "1 2 3".
CRect ParseRect(const std::string& text) {
  std::istringstream in(text);
  int l = 0, t = 0, r = 0, b = 0;
  if (!(in >> l >> t >> r >> b)) return CRect();
  return CRect(l, t, r, b);
}

// An empty rectangle gives false without clicking.
bool ClickAt(const CRect& rect) { return !rect.IsRectEmpty() && ClickAt(rect.CenterPoint()); }

// --sync waits until the pointer has arrived before button 1 is clicked.
bool ClickAt(CPoint screen) {
  return Run({"xdotool", "mousemove", "--sync", std::to_string(screen.x), std::to_string(screen.y)}).exitCode == 0 &&
         Run({"xdotool", "click", "1"}).exitCode == 0;
}

// Fingerprints the area as a string of pixel values and succeeds once it comes back to an earlier,
// different picture: A, B, then A again gives true, while a repeat of the latest picture is
// ignored.
bool WaitForBlink(const CRect& area, int patienceMs) {
  const auto picture = [&] {
    std::string seen;
    cairo_surface_t* now = ScreenShot();
    if (!now) return seen;
    const int right = std::min<int>(area.right, cairo_image_surface_get_width(now));
    const int bottom = std::min<int>(area.bottom, cairo_image_surface_get_height(now));
    for (int y = std::max<int>(area.top, 0); y < bottom; ++y)
      for (int x = std::max<int>(area.left, 0); x < right; ++x) seen += std::to_string(Pixel(now, x, y)) + ",";
    cairo_surface_destroy(now);
    return seen;
  };
  // The history starts with the first picture.
  std::vector<std::string> seen{picture()};
  return Eventually(
      [&] {
        const std::string now = picture();
        if (now == seen.back()) return false;
        if (std::find(seen.begin(), seen.end(), now) != seen.end()) return true;
        seen.push_back(now);
        return false;
      },
      patienceMs);
}

// Empty on success, otherwise a short reason. pointSize is in tenths of a point, as
// CreatePointFont takes it; WM_SETFONT passes only the handle, so font must outlive the control's
// use of it.
std::string MakeEditWindow(CWnd& frame, CTsrEditCtrl& edit, CFont& font, const wchar_t* title, const CRect& place,
                           int pointSize) {
  if (!frame.CreateEx(0, nullptr, title, WS_OVERLAPPEDWINDOW, place, nullptr, 0)) return "no window";
  CRect rectClient;
  frame.GetClientRect(&rectClient);
  if (!edit.Create(WS_CHILD | WS_VISIBLE, rectClient, &frame, 1)) return "no control";
  if (!font.CreatePointFont(pointSize, L"DejaVu Sans Mono")) return "no font";
  edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), FALSE);
  return std::string();
}

// In GuiTestX11.cpp, away from the window system's names.
bool WindowPlaceOnRoot(const std::string& window, int& x, int& y, int& width, int& height);

// An empty rectangle when the window's place cannot be read.
CRect WindowPlace(const std::string& window) {
  int x = 0, y = 0, w = 0, h = 0;
  return WindowPlaceOnRoot(window, x, y, w, h) ? CRect(x, y, x + w, y + h) : CRect();
}

// Saves the whole screen under OutputDir with the given name.
bool SaveScreen(const std::string& name) {
  cairo_surface_t* screen = ScreenShot();
  if (!screen) return false;
  const bool saved = cairo_surface_write_to_png(screen, (OutputDir() + "/" + name).c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(screen);
  return saved;
}

// Refuses to start a second manager; otherwise spawns openbox with stdin and stdout on /dev/null
// and waits until it announces itself or exits. A failure leaves a reason in m_error.
WindowManager::WindowManager() {
  if (WindowManagerRuns()) {
    m_error = "another window manager already runs on this display";
    return;
  }
  // Its own settings and none of the user's: the manager's defaults are what
  // a new account has.
  char* argv[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    m_pid = 0;
    m_error = std::string("the window manager did not start: ") + std::strerror(rc);
    return;
  }
  const bool announced = Eventually([&] {
    // An early exit ends the wait too; m_pid at 0 then marks the manager as gone, for the error
    // below and the destructor.
    if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
      m_pid = 0;
      return true;
    }
    return WindowManagerRuns();
  });
  if (!announced || m_pid == 0) m_error = "the window manager did not announce itself on the display";
}

// Only a manager that is still ours is stopped, with SIGTERM, and then reaped.
WindowManager::~WindowManager() {
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGTERM);
  ::waitpid(m_pid, nullptr, 0);
}

// The runtime folder is made 0700, as the XDG base directory rules ask of a runtime directory.
ProgramWorld::ProgramWorld(const char* prefix) : temp(prefix) {
  for (const char* dir : {"runtime", "config", "home", "bin"}) fs::create_directories(temp.Path() / dir);
  ::chmod((temp.Path() / "runtime").c_str(), 0700);
  // The toolkit stops blinking a text field's caret some seconds after the
  // last key; on a loaded machine that can come before a test looks for the
  // blink that tells it the dialog's timers have run.
  WriteFile(temp.Path() / "config" / "gtk-3.0" / "settings.ini", "[Settings]\ngtk-cursor-blink-timeout=86400\n");
  // The world's bin folder comes first on the program's PATH, so this xdg-open is found first; it
  // only appends each argument as a line to xdg-open.log.
  AddProgram("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + (temp.Path() / "xdg-open.log").string() + "\"\n");
}

// Programs still running are killed and reaped; the WNOHANG call reaps those that have already
// ended.
ProgramWorld::~ProgramWorld() {
  for (pid_t pid : m_started) {
    if (::waitpid(pid, nullptr, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
}

// The script goes into the world's bin folder and is made executable.
void ProgramWorld::AddProgram(const std::string& name, const std::string& script) {
  WriteFile(temp.Path() / "bin" / name, script);
  ::chmod((temp.Path() / "bin" / name).c_str(), 0755);
}

// The environment is the inherited one without the names set here or in extraEnv, then the world's
// values, then extraEnv. An extraEnv entry without '=', such as "FOO", still takes FOO out of the
// inherited part but adds nothing, so it only removes the variable.
pid_t ProgramWorld::Start(const fs::path& folder, const std::vector<std::string>& args,
                          const std::vector<std::string>& extraEnv, unsigned long fileSizeLimit) {
  // The program's binary is looked up beside the running test executable.
  const fs::path file = fs::read_symlink("/proc/self/exe").parent_path() / program;
  // An inherited variable of a name set here would come first and win.
  std::vector<std::string> own{"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "HOME", "PATH", "TSR_TEST_REPORT"};
  for (const std::string& entry : extraEnv) own.push_back(entry.substr(0, entry.find('=')));
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (std::find(own.begin(), own.end(), entry.substr(0, entry.find('='))) == own.end()) env.push_back(entry);
  }
  const char* path = std::getenv("PATH");
  env.push_back("XDG_RUNTIME_DIR=" + (temp.Path() / "runtime").string());
  env.push_back("XDG_CONFIG_HOME=" + (temp.Path() / "config").string());
  env.push_back("HOME=" + (temp.Path() / "home").string());
  // The world's bin folder comes first, before the inherited PATH or /usr/bin:/bin.
  env.push_back("PATH=" + (temp.Path() / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"));
  env.push_back("TSR_TEST_REPORT=" + Report().string());
  for (const std::string& entry : extraEnv)
    if (entry.find('=') != std::string::npos) env.push_back(entry);
  std::vector<std::string> argv{file.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  // Everything is built before the fork, so the child only calls chdir, open, dup2, the limit
  // calls and execve.
  std::vector<char*> cargv, cenv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (std::string& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  const std::string dir = folder.string();
  const std::string errors = errorFile.string();
  const pid_t pid = ::fork();
  // The child's own failures have distinct exit codes: 124 for stderr, 125 for the size limit, 126
  // for chdir and 127 for execve; ExitCode reports them.
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    if (!errors.empty()) {
      // Appended, so several starts can share one error file.
      const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) ::_exit(124);
    }
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
    // program.
    if (fileSizeLimit > 0) {
      rlimit limit{};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = fileSizeLimit;
      ::signal(SIGXFSZ, SIG_IGN);
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
    }
    ::execve(cargv[0], cargv.data(), cenv.data());
    ::_exit(127);
  }
  // Recorded so the destructor can end the program.
  m_started.push_back(pid);
  return pid;
}

// Opens the file in its own folder by its bare name, then waits in order for the report's header
// (the path line and the title line), a visible window and the text shown; empty on success, else
// the reason. pid and window are set on the way.
std::string ProgramWorld::OpenOne(const fs::path& file, const std::string& text, pid_t& pid, std::string& window,
                                  const std::vector<std::string>& extraEnv) {
  WriteFile(file, text);
  pid = Start(file.parent_path(), {file.filename().string()}, extraEnv);
  if (!Shows(file.string() + "\ntitle: Wendlemar - " + file.string() + "\n"))
    return "the file is not shown: " + ReadFile(Report());
  if (!Eventually([&] { return !(window = VisibleWindowOf(pid)).empty(); }, kProgramPatienceMs)) return "no window";
  if (!Eventually([&] { return Edit().shown; }, kProgramPatienceMs))
    return "the text is not shown: " + ReportLine("edit: ");
  return std::string();
}

// -1 when the process does not end in time; a signal N gives 128 + N, e.g. SIGKILL, 9, gives 137.
int ProgramWorld::ExitCode(pid_t pid, int timeoutMs) {
  int status = 0;
  const bool ended = Eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs);
  if (!ended) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The report up to and including the first "title: " line; empty until that line is complete.
std::string ProgramWorld::Shown() const {
  const std::string report = ReadFile(Report());
  const size_t title = report.find("title: ");
  const size_t end = title == std::string::npos ? std::string::npos : report.find('\n', title);
  return end == std::string::npos ? std::string() : report.substr(0, end + 1);
}

// Exact equality, so any extra or missing header line keeps it false.
bool ProgramWorld::Shows(const std::string& expected, int timeoutMs) const {
  return Eventually([&] { return Shown() == expected; }, timeoutMs);
}

// The rest of the first line that starts with prefix; an absent line and an empty value both give
// an empty string.
std::string ProgramWorld::ReportLine(const std::string& prefix) const {
  std::istringstream in(ReadFile(Report()));
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  return std::string();
}

// Reads groups of one character, four integers, one character, e.g. "(1 2 3 4) (5 6 7 8)" gives
// two rectangles; parsing stops at the first group that does not fit.
std::vector<CRect> ProgramWorld::ReportRects(const std::string& prefix) const {
  std::vector<CRect> rects;
  std::istringstream in(ReportLine(prefix));
  char open = 0, close = 0;
  CRect r;
  while (in >> open >> r.left >> r.top >> r.right >> r.bottom >> close) rects.push_back(r);
  return rects;
}

bool ProgramWorld::ReportLineIs(const std::string& prefix, const std::function<bool(const std::string&)>& probe,
                                int timeoutMs) const {
  return Eventually([&] { return probe(ReportLine(prefix)); }, timeoutMs);
}

// One id per non-empty line of xdotool's output; empty when there is none or the search fails.
std::vector<std::string> ProgramWorld::VisibleWindowsOf(pid_t pid) const {
  const RunResult r = Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)});
  std::vector<std::string> ids;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) ids.push_back(line);
  return ids;
}

std::string ProgramWorld::VisibleWindowOf(pid_t pid) const {
  const std::vector<std::string> ids = VisibleWindowsOf(pid);
  return ids.empty() ? std::string() : ids.front();
}

// The line reads left top right bottom, then three label-value pairs whose labels are skipped,
// then the state word; any parse failure gives a default EditReport.
ProgramWorld::EditReport ProgramWorld::Edit() const {
  EditReport edit;
  std::istringstream in(ReportLine("edit: "));
  int l = 0, t = 0, r = 0, b = 0;
  std::string word, state;
  if (!(in >> l >> t >> r >> b >> word >> edit.textLeft >> word >> edit.lineHeight >> word >> edit.hiddenRows >> state))
    return EditReport();
  edit.rect = CRect(l, t, r, b);
  edit.shown = state == "shown";
  return edit;
}

// Waits for the text to be shown before saving the screen.
bool ProgramWorld::Screenshot(const std::string& name) const {
  return Eventually([&] { return Edit().shown; }, kProgramPatienceMs) && SaveScreen(name);
}

// Focuses the window with --sync before sending keys; --clearmodifiers keeps modifiers held at
// that moment from changing them.
bool ProgramWorld::Keys(const std::string& window, const std::vector<std::string>& keys) {
  if (Run({"xdotool", "windowfocus", "--sync", window}).exitCode != 0) return false;
  std::vector<std::string> argv{"xdotool", "key", "--clearmodifiers"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  return Run(argv).exitCode == 0;
}

// Clicks the control's center and presses ctrl+Home first, so the text goes in at the very start,
// typed 20 ms apart.
bool ProgramWorld::TypeAtStart(const std::string& window, const std::string& text) const {
  if (!ClickAt(Edit().rect) || !Keys(window, {"ctrl+Home"})) return false;
  return Run({"xdotool", "type", "--delay", "20", text}).exitCode == 0;
}

// The first visible window of the process other than its main one; empty when there is none.
std::string ProgramWorld::OtherWindow(pid_t pid, const std::string& mainWindow) const {
  for (const std::string& w : VisibleWindowsOf(pid))
    if (w != mainWindow) return w;
  return std::string();
}

// Waits for the report's message line and a second window, saves a screenshot, sends the keys,
// then waits until both the line and the box are gone; returns the message text, or a reason when
// a stage fails.
std::string ProgramWorld::AnswerMessage(pid_t pid, const std::string& mainWindow, const std::vector<std::string>& keys,
                                        const std::string& shot) const {
  std::string text, box;
  if (!Eventually([&] { return !(text = ReportLine("message: ")).empty(); }, kProgramPatienceMs)) return "no message";
  if (!Eventually([&] { return !(box = OtherWindow(pid, mainWindow)).empty(); }, kProgramPatienceMs))
    return "no message box";
  SaveScreen(shot);
  if (!Keys(box, keys)) return "the box takes no keys";
  if (!Eventually([&] { return ReportLine("message: ").empty() && OtherWindow(pid, mainWindow).empty(); },
                  kProgramPatienceMs))
    return "the box stays";
  return text;
}

namespace {

// A value in the program's registry branch of the world's settings folder.
void WriteValue(const fs::path& config, const wchar_t* section, const wchar_t* name, DWORD type, const void* data,
                DWORD size) {
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // XDG_CONFIG_HOME is set first, in this test process, and stays set, so the key is created under
  // the world's settings folder.
  tsr::SetRegistryOwner(L"Brennick", L"Wendlemar");
  HKEY key = nullptr;
  const CString path = CString(L"Software\\Brennick\\Wendlemar\\") + section;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  RegCloseKey(key);
}

}  // namespace

// Reads only REG_SZ values; anything else, or a key or value that is absent, gives an empty
// string.
CString ProgramWorld::ReadSetting(const wchar_t* section, const wchar_t* name) {
  ::setenv("XDG_CONFIG_HOME", (temp.Path() / "config").c_str(), 1);
  tsr::SetRegistryOwner(L"Brennick", L"Wendlemar");
  HKEY key = nullptr;
  const CString path = CString(L"Software\\Brennick\\Wendlemar\\") + section;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
  wchar_t buf[4096] = L"";
  DWORD type = 0;
  // The size leaves out one character of the zeroed buffer, so a read string always stays
  // terminated.
  DWORD size = sizeof buf - sizeof(wchar_t);
  const bool read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return read && type == REG_SZ ? CString(buf) : CString();
}

void ProgramWorld::WriteSetting(const wchar_t* section, const wchar_t* name, unsigned long value) {
  // Only the low 32 bits of value are stored.
  const DWORD dw = static_cast<DWORD>(value);
  WriteValue(temp.Path() / "config", section, name, REG_DWORD, &dw, sizeof dw);
}

// Left 10, top 10, right 1270 and bottom 710: a stored window of 1260 by 700.
void ProgramWorld::StoreWidePlacement() {
  const std::pair<const wchar_t*, DWORD> stored[] = {{L"Left", 10}, {L"Top", 10}, {L"Right", 1270}, {L"Bottom", 710}};
  for (const auto& [name, value] : stored) WriteSetting(L"Settings\\WindowPlacement", name, value);
}

void ProgramWorld::WriteSetting(const wchar_t* section, const wchar_t* name, const CString& value) {
  // The size is in bytes and includes the terminator, e.g. "abc" takes 4 * sizeof(wchar_t).
  WriteValue(temp.Path() / "config", section, name, REG_SZ, static_cast<LPCWSTR>(value),
             static_cast<DWORD>((value.GetLength() + 1) * sizeof(wchar_t)));
}

}  // namespace gui

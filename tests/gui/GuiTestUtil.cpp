#include "tests/gui/GuiTestUtil.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>

#include "platform/backend/wx/WxBackend.h"

extern char** environ;

namespace gui {

RunResult Run(const std::vector<std::string>& argv, int timeoutMs) {
  RunResult result;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return result;
  }
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  bool ended = false;
  int status = 0;
  auto poll = [&] {
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) result.out.append(buf, static_cast<size_t>(n));
    if (!ended && waitpid(pid, &status, WNOHANG) == pid) ended = true;
    // A program that leaves a child behind holding the pipe (xclip does)
    // has still ended.
    return ended;
  };
  tsr::wx::RunUntil(poll, timeoutMs);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else {
    poll();
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  close(out[0]);
  return result;
}

bool Eventually(const std::function<bool()>& probe, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (probe()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Let the program and the display move on before asking again.
    tsr::wx::RunUntil([] { return false; }, 50);
  }
}

std::string XWindowOf(const CString& title) {
  std::string id;
  Eventually([&] {
    const RunResult r = Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title.ToUtf8() + "$"});
    id = r.out.substr(0, r.out.find('\n'));
    return r.exitCode == 0 && !id.empty();
  });
  return id;
}

std::string OutputDir() {
  const char* dir = std::getenv("TSR_TEST_OUTPUT");
  return dir && *dir ? dir : ".";
}

cairo_surface_t* ScreenShot() {
  const std::string path = OutputDir() + "/gui-screen.png";
  if (Run({"import", "-silent", "-window", "root", "png24:" + path}).exitCode != 0) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  std::remove(path.c_str());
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

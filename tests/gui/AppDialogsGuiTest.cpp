// The program's dialogs in the real program on a virtual display: Options
// from the backstage, its grid's rows walked with the arrow keys, a
// language's extensions changed, a file mask added to its list with Enter
// ending the item's edit, all taken by OK, a file of the new extension
// opening coloured; the about box with its version line and its link run
// through a recording xdg-open; Ctrl+G showing the go-to-line dialog with 1
// in its field, closed by its Close button, by Enter after a number (the
// caret goes there) and by Escape (nothing moves). Where things are and what
// they show is read from the program's test report; screenshots are kept.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/Registry.h"
#include "tests/gui/GuiTestUtil.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class AppDialogsGuiTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* dir : {"runtime", "config", "home", "bin"}) fs::create_directories(temp.Path() / dir);
    ::chmod((temp.Path() / "runtime").c_str(), 0700);
    WriteFile(temp.Path() / "bin" / "xdg-open",
              "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + (temp.Path() / "xdg-open.log").string() + "\"\n");
    ::chmod((temp.Path() / "bin" / "xdg-open").c_str(), 0755);
  }

  void TearDown() override {
    for (pid_t pid : started) {
      if (::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
  }

  static std::string Program() { return (fs::read_symlink("/proc/self/exe").parent_path() / "tessarine").string(); }

  pid_t Start(const fs::path& folder, const std::vector<std::string>& args) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (name != "XDG_RUNTIME_DIR" && name != "XDG_CONFIG_HOME" && name != "HOME" && name != "PATH" &&
          name != "TSR_TEST_REPORT")
        env.push_back(entry);
    }
    const char* path = std::getenv("PATH");
    env.push_back("XDG_RUNTIME_DIR=" + (temp.Path() / "runtime").string());
    env.push_back("XDG_CONFIG_HOME=" + (temp.Path() / "config").string());
    env.push_back("HOME=" + (temp.Path() / "home").string());
    env.push_back("PATH=" + (temp.Path() / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"));
    env.push_back("TSR_TEST_REPORT=" + Report().string());
    std::vector<std::string> argv{Program()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv, cenv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    for (std::string& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    const std::string dir = folder.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      ::execve(cargv[0], cargv.data(), cenv.data());
      ::_exit(127);
    }
    started.push_back(pid);
    return pid;
  }

  int ExitCode(pid_t pid) {
    int status = 0;
    if (!gui::Eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 120000)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  fs::path Report() const { return temp.Path() / "report.txt"; }

  // The rest of the report's line that starts with prefix; empty for none.
  std::string ReportLine(const std::string& prefix) const {
    std::istringstream in(ReadFile(Report()));
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return std::string();
  }
  bool ReportHas(const std::string& line) const {
    return ("\n" + ReadFile(Report())).find("\n" + line + "\n") != std::string::npos;
  }
  bool WaitFor(const std::function<bool()>& state) { return gui::Eventually(state, 120000); }

  // Clicks the middle of a rectangle the report gives as "left top right bottom ...",
  // or left of it by -dx when dx is negative.
  static bool ClickAt(const std::string& rect, int dx = 0) {
    std::istringstream in(rect);
    int l = 0, t = 0, r = 0, b = 0;
    if (!(in >> l >> t >> r >> b)) return false;
    const std::string x = std::to_string(dx < 0 ? l + dx : (l + r) / 2), y = std::to_string((t + b) / 2);
    return gui::Run({"xdotool", "mousemove", "--sync", x, y}).exitCode == 0 &&
           gui::Run({"xdotool", "click", "1"}).exitCode == 0;
  }
  static bool Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> argv{"xdotool", "key", "--clearmodifiers"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    return gui::Run(argv).exitCode == 0;
  }
  // Brings the program's top-level window of that title to the keyboard.
  static bool FocusWindowNamed(const std::string& title) {
    return gui::Run(
               {"xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + title + "$", "windowfocus", "--sync"})
               .exitCode == 0;
  }

  void SaveScreen(const std::string& name) {
    cairo_surface_t* screen = gui::ScreenShot();
    ASSERT_NE(screen, nullptr);
    cairo_surface_write_to_png(screen, (gui::OutputDir() + "/" + name).c_str());
    cairo_surface_destroy(screen);
  }

  // A string in the program's registry branch.
  std::wstring StoredSetting(const wchar_t* section, const wchar_t* name) {
    ::setenv("XDG_CONFIG_HOME", (temp.Path() / "config").c_str(), 1);
    tsr::SetRegistryOwner(L"Brennick", L"Wendlemar");
    HKEY key = nullptr;
    const CString path = CString(L"Software\\Brennick\\Wendlemar\\") + section;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return L"<absent>";
    wchar_t data[512] = L"";
    DWORD size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    const LSTATUS err = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return err == ERROR_SUCCESS && type == REG_SZ ? std::wstring(data) : L"<absent>";
  }

  tsr::test::TempFolder temp{"tsr-appdlg"};
  std::vector<pid_t> started;
};

TEST_F(AppDialogsGuiTest, OptionsGoToLineAndTheAboutBoxInTheRunningProgram) {
  const fs::path folder = temp.Path() / "files";
  std::string lines;
  for (int i = 1; i <= 60; ++i) lines += "$line" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  WriteFile(folder / "lines.ps1", lines);
  WriteFile(folder / "module.psd1", "function Get-Thing {\n  param($Name)\n  Write-Output \"x\"\n}\n");

  const pid_t pid = Start(folder, {"lines.ps1"});
  ASSERT_TRUE(WaitFor([&] { return ReportLine("title: ") == "Wendlemar - " + (folder / "lines.ps1").string(); }))
      << ReadFile(Report());

  // ---- Options from the backstage -------------------------------------------------------------
  ASSERT_TRUE(WaitFor([&] { return !ReportLine("page 0: ").empty(); })) << ReadFile(Report());
  ASSERT_TRUE(ClickAt(ReportLine("page 0: ")));
  ASSERT_TRUE(WaitFor([&] { return !ReportLine("element 32848: ").empty(); })) << "the backstage shows Options";
  ASSERT_TRUE(ClickAt(ReportLine("element 32848: ")));
  ASSERT_TRUE(WaitFor([&] {
    return ReportHas("dialog: Settings") && !ReportLine("row 2: PowerShell=ps1,psm1 at ").empty();
  })) << ReadFile(Report());
  ASSERT_EQ(gui::Run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Settings$"}).exitCode, 0);
  SaveScreen("app-settings-dialog.png");

  // The grid shows its first rows above its description. A click on
  // VBScript's name selects its row, and the arrow keys walk down to
  // PowerShell, which the grid scrolls into view; its value is edited to take
  // .psd1 files as well.
  const std::string first = ReportLine("row 0: VBScript=vbs at ");
  ASSERT_FALSE(first.empty()) << ReadFile(Report());
  ASSERT_TRUE(FocusWindowNamed("Settings"));
  ASSERT_TRUE(ClickAt(first, -20));
  ASSERT_TRUE(WaitFor([&] { return ReportHas("row selected: VBScript"); })) << ReadFile(Report());
  ASSERT_TRUE(Keys({"Down"}));
  ASSERT_TRUE(WaitFor([&] { return ReportHas("row selected: JScript"); })) << ReadFile(Report());
  ASSERT_TRUE(Keys({"Down"}));
  ASSERT_TRUE(WaitFor([&] { return ReportHas("row selected: PowerShell"); })) << ReadFile(Report());
  const std::string value = ReportLine("row 2: PowerShell=ps1,psm1 at ");
  ASSERT_FALSE(value.empty()) << ReadFile(Report());
  ASSERT_TRUE(ClickAt(value));
  ASSERT_TRUE(WaitFor([&] { return ReportHas("row editor: ps1,psm1"); }))
      << "the value's editor opens: " << ReadFile(Report());
  ASSERT_TRUE(Keys({"End"}));
  ASSERT_EQ(gui::Run({"xdotool", "type", "--delay", "20", ",psd1"}).exitCode, 0);
  ASSERT_TRUE(WaitFor([&] { return ReportHas("row editor: ps1,psm1,psd1"); })) << ReadFile(Report());
  ASSERT_TRUE(Keys({"Return"}));
  ASSERT_TRUE(WaitFor([&] { return ReportLine("row 2: PowerShell=").rfind("ps1,psm1,psd1 ", 0) == 0; }))
      << ReadFile(Report());
  // A new mask typed into the list: Enter ends its edit, not the dialog.
  ASSERT_TRUE(ClickAt(ReportLine("list 1050: new ")));
  ASSERT_TRUE(WaitFor([&] { return ReportHas("list editor: "); })) << ReadFile(Report());
  ASSERT_EQ(gui::Run({"xdotool", "type", "--delay", "20", "*.psd1"}).exitCode, 0);
  ASSERT_TRUE(WaitFor([&] { return ReportHas("list editor: *.psd1"); })) << ReadFile(Report());
  ASSERT_TRUE(Keys({"Return"}));
  ASSERT_TRUE(WaitFor([&] {
    return ReportLine("list editor: ").empty() && EndsWith(ReportLine("list 1050: "), " | *.psd1");
  })) << ReadFile(Report());
  EXPECT_TRUE(ReportHas("dialog: Settings")) << ReadFile(Report());
  SaveScreen("app-settings-dialog-edited.png");
  ASSERT_TRUE(ClickAt(ReportLine("control 1: ")));
  ASSERT_TRUE(WaitFor([&] { return ReportLine("dialog: ").empty(); })) << "OK closes the dialog";
  EXPECT_EQ(StoredSetting(L"Languages", L"PowerShell"), L"ps1,psm1,psd1");
  EXPECT_EQ(StoredSetting(L"Languages", L"VBScript"), L"vbs") << "the rows not touched are written as shown";
  EXPECT_EQ(StoredSetting(L"Extensions", L"Mask10"), L"*.psd1") << "after the nine masks there were";

  // A later start hands over a .psd1 file: it opens in the language now named for it.
  const pid_t later = Start(folder, {"module.psd1"});
  EXPECT_EQ(ExitCode(later), 0);
  ASSERT_TRUE(WaitFor([&] {
    return ReportLine("title: ") == "Wendlemar - " + (folder / "module.psd1").string() && ReportHas("language: 3");
  })) << ReadFile(Report());
  SaveScreen("app-psd1-coloured.png");

  // ---- the about box ----------------------------------------------------------------------------
  ASSERT_TRUE(ClickAt(ReportLine("page 0: ")));
  ASSERT_TRUE(WaitFor([&] { return !ReportLine("element 57664: ").empty(); })) << ReadFile(Report());
  ASSERT_TRUE(ClickAt(ReportLine("element 57664: ")));
  ASSERT_TRUE(WaitFor([&] { return ReportHas("dialog: About Wendlemar"); })) << ReadFile(Report());
  EXPECT_NE(ReportLine("control 1052: ").find("| Wendlemar Version: 2.0.17 (64 bit)"), std::string::npos)
      << ReadFile(Report());
  ASSERT_EQ(gui::Run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^About Wendlemar$"}).exitCode, 0);
  SaveScreen("app-about-box.png");
  ASSERT_TRUE(ClickAt(ReportLine("control 1041: ")));
  EXPECT_TRUE(WaitFor([&] {
    return ReadFile(temp.Path() / "xdg-open.log") == "https://www.brennick.example/wendlemar/\n";
  })) << ReadFile(temp.Path() / "xdg-open.log");
  ASSERT_TRUE(ClickAt(ReportLine("control 1: ")));
  EXPECT_TRUE(WaitFor([&] { return ReportLine("dialog: ").empty(); })) << "OK closes the about box";

  // ---- Go to line ------------------------------------------------------------------------------
  const pid_t again = Start(folder, {"lines.ps1"});
  EXPECT_EQ(ExitCode(again), 0);
  ASSERT_TRUE(WaitFor([&] { return ReportLine("title: ") == "Wendlemar - " + (folder / "lines.ps1").string(); }));
  ASSERT_TRUE(FocusWindowNamed("Wendlemar - " + (folder / "lines.ps1").string()));
  ASSERT_TRUE(Keys({"ctrl+g"}));
  ASSERT_TRUE(WaitFor([&] { return ReportHas("dialog: Go To") && EndsWith(ReportLine("control 1018: "), "| 1"); }))
      << ReadFile(Report());
  ASSERT_TRUE(FocusWindowNamed("Go To"));
  SaveScreen("app-goto-dialog.png");
  ASSERT_TRUE(ClickAt(ReportLine("control 2: ")));
  ASSERT_TRUE(WaitFor([&] { return ReportLine("dialog: ").empty(); })) << "Close closes it";

  // Typed into, Enter takes the number: the caret goes to line 30.
  ASSERT_TRUE(Keys({"ctrl+g"}));
  ASSERT_TRUE(WaitFor([&] { return ReportHas("dialog: Go To") && EndsWith(ReportLine("control 1018: "), "| 1"); }))
      << ReadFile(Report());
  ASSERT_TRUE(FocusWindowNamed("Go To"));
  ASSERT_EQ(gui::Run({"xdotool", "type", "--delay", "20", "30"}).exitCode, 0);
  ASSERT_TRUE(WaitFor([&] { return EndsWith(ReportLine("control 1018: "), "| 30"); })) << ReadFile(Report());
  ASSERT_TRUE(Keys({"Return"}));
  ASSERT_TRUE(WaitFor([&] {
    return ReportLine("dialog: ").empty() && ReportLine("status: ").find("[Ln   30, Col    1]") != std::string::npos;
  })) << ReadFile(Report());
  SaveScreen("app-goto-line-30.png");

  // Escape closes it and nothing moves.
  ASSERT_TRUE(Keys({"ctrl+g"}));
  ASSERT_TRUE(WaitFor([&] { return ReportHas("dialog: Go To"); })) << ReadFile(Report());
  ASSERT_TRUE(FocusWindowNamed("Go To"));
  ASSERT_EQ(gui::Run({"xdotool", "type", "--delay", "20", "5"}).exitCode, 0);
  ASSERT_TRUE(WaitFor([&] { return EndsWith(ReportLine("control 1018: "), "| 5"); })) << ReadFile(Report());
  ASSERT_TRUE(Keys({"Escape"}));
  ASSERT_TRUE(WaitFor([&] { return ReportLine("dialog: ").empty(); })) << "Escape closes it: " << ReadFile(Report());
  EXPECT_NE(ReportLine("status: ").find("[Ln   30, Col    1]"), std::string::npos) << ReadFile(Report());
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "the program runs on";
}

}  // namespace

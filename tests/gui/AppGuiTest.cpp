// The real program on a virtual display: its first start, the hand-over of a
// later start's files, ten starts at once, a start-up that fails, and the
// monthly page. Each test gives the program private runtime, settings and
// home folders, and a recording xdg-open first on PATH. What the tabs and
// the title show is read from the program's test report.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cairo.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/base/Registry.h"
#include "tests/gui/GuiTestUtil.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using gui::ReadFile;
using gui::WriteFile;

// Starts of the program in this test's private world.
class AppGuiTest : public ::testing::Test, protected gui::ProgramWorld {
protected:
  AppGuiTest() : gui::ProgramWorld("tsr-appgui") {}

  // Clicks the middle of a rectangle the report gives as "left top right bottom".
  static bool ClickAt(const std::string& rect) { return gui::ClickAt(gui::ParseRect(rect)); }

  std::string Geometry(const std::string& window) {
    const gui::RunResult r = gui::Run({"xdotool", "getwindowgeometry", "--shell", window});
    std::string size;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("X=", 0) == 0 || line.rfind("Y=", 0) == 0 || line.rfind("WIDTH=", 0) == 0 ||
          line.rfind("HEIGHT=", 0) == 0)
        size += line + " ";
    return size;
  }

  void SaveScreen(const std::string& name) { ASSERT_TRUE(gui::SaveScreen(name)); }
};

TEST_F(AppGuiTest, AStartWithoutFileShowsTheEmptyFrameAndLaterStartsHandTheirFilesOver) {
  const fs::path first = temp.Path() / "first";
  const fs::path other = temp.Path() / "other folder";
  WriteFile(first / "with blank.ps1", "Write-Host 1\n");
  WriteFile(other / "kept.txt", "keep me\n");
  WriteFile(other / "two.sql", "select 1\n");
  WriteFile(other / "three.py", "print(3)\n");

  const pid_t running = Start(first, {});
  ASSERT_TRUE(Shows("title: Wendlemar\n")) << ReadFile(Report());
  ASSERT_TRUE(gui::Eventually([&] { return !VisibleWindowOf(running).empty(); }));
  const gui::RunResult name = gui::Run({"xdotool", "getwindowname", VisibleWindowOf(running)});
  EXPECT_EQ(name.out, "Wendlemar\n");
  SaveScreen("app-empty-frame.png");
  // The program the user started, not the editor's file it became.
  EXPECT_EQ(ReadSetting(L"Settings", L"LastLaunched").ToUtf8(),
            (fs::read_symlink("/proc/self/exe").parent_path() / "tessarine").string());

  struct Case {
    const char* what;
    fs::path folder;
    std::vector<std::string> args;
    std::vector<fs::path> opened;  // added to what is open; the last is active
  };
  const Case cases[] = {
      {"no argument", other, {}, {}},
      {"a path with a blank", other, {(first / "with blank.ps1").string()}, {first / "with blank.ps1"}},
      {"a missing relative name from another folder", other, {"new one.ps1"}, {other / "new one.ps1"}},
      {"an existing file", other, {"kept.txt"}, {other / "kept.txt"}},
      {"two paths", other, {"two.sql", "three.py"}, {other / "two.sql", other / "three.py"}},
  };
  std::string open;
  std::string active;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pid_t later = Start(c.folder, c.args);
    EXPECT_EQ(ExitCode(later), 0);
    for (const fs::path& p : c.opened) {
      open += p.string() + "\n";
      active = " - " + p.string();
    }
    EXPECT_TRUE(Shows(open + "title: Wendlemar" + active + "\n")) << ReadFile(Report());
  }
  EXPECT_EQ(ReadFile(other / "new one.ps1"), "") << "made empty where the later start was";
  EXPECT_EQ(ReadFile(other / "kept.txt"), "keep me\n") << "not truncated";
  EXPECT_EQ(::waitpid(running, nullptr, WNOHANG), 0) << "the first instance runs on";
}

// Several files named on a first start open, every one in the order given,
// as the same names handed to the running instance do; the last is active.
TEST_F(AppGuiTest, AFirstStartWithSeveralFilesOpensThemAllInOrderAsAHandOverDoes) {
  gui::WindowManager wm;
  ASSERT_EQ(wm.Error(), "");
  const fs::path first = temp.Path() / "first";
  const fs::path other = temp.Path() / "other";
  for (const char* name : {"a.ps1", "b.ps1", "c.ps1"}) {
    WriteFile(first / name, std::string("# ") + name + "\n");
    WriteFile(other / name, std::string("# other ") + name + "\n");
  }
  const std::string a = (first / "a.ps1").string(), b = (first / "b.ps1").string(), c = (first / "c.ps1").string();

  const pid_t running = Start(first, {"c.ps1", "a.ps1", "b.ps1"});
  EXPECT_TRUE(Shows(c + "\n" + a + "\n" + b + "\ntitle: Wendlemar - " + b + "\n")) << ReadFile(Report());
  EXPECT_TRUE(ReportLineIs("tabs: ", [](const std::string& t) { return t == "[c.ps1] [a.ps1] [b.ps1]"; }))
      << ReportLine("tabs: ");
  EXPECT_TRUE(Screenshot("app-first-start-three-files.png"));

  EXPECT_EQ(ExitCode(Start(other, {"b.ps1", "c.ps1", "a.ps1"})), 0);
  const std::string handed =
      (other / "b.ps1").string() + "\n" + (other / "c.ps1").string() + "\n" + (other / "a.ps1").string() + "\n";
  EXPECT_TRUE(
      Shows(c + "\n" + a + "\n" + b + "\n" + handed + "title: Wendlemar - " + (other / "a.ps1").string() + "\n"))
      << ReadFile(Report());
  EXPECT_TRUE(Screenshot("app-three-files-handed-over.png"));
  EXPECT_EQ(::waitpid(running, nullptr, WNOHANG), 0) << "the first instance runs on";
}

// A name made on a system with another character set is the file's bytes:
// it opens that file on a first start and through a hand-over, nothing is
// made under another name, and the title and tab show a replacement glyph
// for the byte that is not UTF-8.
TEST_F(AppGuiTest, ANameThatIsNotUtf8OpensOnAFirstStartAndThroughTheHandOver) {
  const fs::path folder = temp.Path() / "names";
  const std::string first = "caf\xE9.ps1", second = "na\xEFve.txt";
  WriteFile(folder / first, "# first\n");
  WriteFile(folder / second, "second\n");
  const std::string shownFolder = folder.string() + "/";

  const pid_t running = Start(folder, {first});
  EXPECT_TRUE(Shows((folder / first).string() + "\ntitle: Wendlemar - " + shownFolder + "caf\xEF\xBF\xBD.ps1\n"))
      << ReadFile(Report());
  EXPECT_TRUE(ReportLineIs("tabs: ", [](const std::string& t) { return t == "[caf\xEF\xBF\xBD.ps1]"; }))
      << ReportLine("tabs: ");
  std::string window;
  ASSERT_TRUE(gui::Eventually([&] { return !(window = VisibleWindowOf(running)).empty(); }));
  EXPECT_EQ(gui::Run({"xdotool", "getwindowname", window}).out, "Wendlemar - " + shownFolder + "caf\xEF\xBF\xBD.ps1\n")
      << "the desktop shows the title too";
  EXPECT_TRUE(Screenshot("app-name-not-utf8-first-start.png"));

  EXPECT_EQ(ExitCode(Start(folder, {second})), 0);
  EXPECT_TRUE(Shows((folder / first).string() + "\n" + (folder / second).string() + "\ntitle: Wendlemar - " +
                    shownFolder + "na\xEF\xBF\xBDve.txt\n"))
      << ReadFile(Report());
  EXPECT_TRUE(Screenshot("app-name-not-utf8-handed-over.png"));
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{first, second})) << "no file made under another name";
}

TEST_F(AppGuiTest, SwitchesHandedOverOpenNothingWhileADashAndNamesAfterTwoDashesAreFiles) {
  const fs::path folder = temp.Path() / "switches";
  fs::create_directories(folder);
  const pid_t running = Start(folder, {});
  ASSERT_TRUE(Shows("title: Wendlemar\n")) << ReadFile(Report());

  // A switch alone only brings the running instance forward.
  EXPECT_EQ(ExitCode(Start(folder, {"--help"})), 0);
  const pid_t later = Start(folder, {"-nologo", "-", "--", "--version"});
  EXPECT_EQ(ExitCode(later), 0);
  // The earlier hand-over was taken before this one is shown.
  EXPECT_TRUE(Shows((folder / "-").string() + "\n" + (folder / "--version").string() + "\ntitle: Wendlemar - " +
                    (folder / "--version").string() + "\n"))
      << ReadFile(Report());
  for (const char* name : {"--help", "-nologo"}) EXPECT_FALSE(fs::exists(folder / name)) << name;
  ASSERT_TRUE(gui::Eventually([&] { return !VisibleWindowOf(running).empty(); }));
  SaveScreen("app-switches-handed-over.png");
}

TEST_F(AppGuiTest, TenStartsAtOnceLeaveOneInstanceWithEveryFileAndAKilledOneLeavesNoTrace) {
  const fs::path folder = temp.Path() / "ten";
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i) {
    const std::string name = "f" + std::to_string(i) + ".ps1";
    WriteFile(folder / name, "# " + name + "\n");
    expected.push_back((folder / name).string());
  }
  std::vector<pid_t> pids;
  for (int i = 0; i < 10; ++i) pids.push_back(Start(folder, {"f" + std::to_string(i) + ".ps1"}));

  // Nine hand over and end; one stays with every file.
  auto paths = [&] {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(Report()));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("title: ", 0) == 0) break;
      else lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  EXPECT_TRUE(gui::Eventually([&] { return paths() == expected; }, 180000)) << ReadFile(Report());
  pid_t survivor = 0;
  int ended = 0;
  for (pid_t pid : pids) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ++ended;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
      survivor = pid;
    }
  }
  // A start may still be on its way out after its hand-over.
  for (pid_t pid : pids)
    if (pid != survivor && ended < 9 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
      EXPECT_EQ(ExitCode(pid), 0);
      ++ended;
    }
  ASSERT_EQ(ended, 9);
  ASSERT_NE(survivor, 0);

  ::kill(survivor, SIGKILL);
  EXPECT_EQ(ExitCode(survivor), 128 + SIGKILL);
  const pid_t next = Start(folder, {"f3.ps1"});
  EXPECT_TRUE(Shows((folder / "f3.ps1").string() + "\ntitle: Wendlemar - " + (folder / "f3.ps1").string() + "\n"))
      << "the next start is the first: " << ReadFile(Report());
  EXPECT_TRUE(gui::Eventually([&] { return !VisibleWindowOf(next).empty(); }));
}

// A running instance held up (stopped) takes a later start's connection but
// answers nothing; the later start says so and ends, and once the running
// instance goes on, what that start named is never opened. The later start
// is given two seconds instead of half a minute.
TEST_F(AppGuiTest, AStartThatGaveUpOnAStoppedInstanceNeverHasItsFileOpened) {
  const fs::path folder = temp.Path() / "held";
  fs::create_directories(folder);
  const pid_t running = Start(folder, {});
  ASSERT_TRUE(Shows("title: Wendlemar\n")) << ReadFile(Report());
  ASSERT_TRUE(gui::Eventually([&] { return !VisibleWindowOf(running).empty(); }));

  ASSERT_EQ(::kill(running, SIGSTOP), 0);
  const pid_t late = Start(folder, {"late.txt"}, {"TSR_TEST_HANDOVER_PATIENCE_MS=2000"});
  std::string box;
  const bool told = gui::Eventually([&] { return !(box = VisibleWindowOf(late)).empty(); }, gui::kProgramPatienceMs);
  if (told) SaveScreen("app-only-one-instance.png");
  // The running instance goes on whatever happened.
  ASSERT_EQ(::kill(running, SIGCONT), 0);
  ASSERT_TRUE(told) << "the later start says it gave up";
  const gui::RunResult name = gui::Run({"xdotool", "getwindowname", box});
  EXPECT_EQ(name.out, "Error\n");
  ASSERT_EQ(gui::Run({"xdotool", "windowfocus", "--sync", box}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "key", "--window", box, "Return"}).exitCode, 0);
  EXPECT_EQ(ExitCode(late), 1);

  // A start after it is handed over as ever; the one that gave up opened
  // nothing before it, nor made its file.
  EXPECT_EQ(ExitCode(Start(folder, {"next.txt"})), 0);
  EXPECT_TRUE(Shows((folder / "next.txt").string() + "\ntitle: Wendlemar - " + (folder / "next.txt").string() + "\n"))
      << ReadFile(Report());
  EXPECT_FALSE(fs::exists(folder / "late.txt"));
}

TEST_F(AppGuiTest, AFirstStartNamingAnUnopenableFileIsToldAndEndsWithAFailure) {
  const pid_t pid = Start(temp.Path(), {(temp.Path() / "no such folder" / "x.ps1").string()});
  std::string box;
  // A first start on a busy machine takes as long as the other tests allow it.
  ASSERT_TRUE(gui::Eventually([&] { return !(box = VisibleWindowOf(pid)).empty(); }, gui::kProgramPatienceMs))
      << "the message shows";
  SaveScreen("app-unopenable-file.png");
  ASSERT_EQ(gui::Run({"xdotool", "windowfocus", "--sync", box}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "key", "--window", box, "Return"}).exitCode, 0);
  EXPECT_EQ(ExitCode(pid), 1);
}

TEST_F(AppGuiTest, TheMonthlyPageOpensOnceWhenItsMonthHasComeAndIsPutOff) {
  // A month long past stands in the settings.
  WriteSetting(L"Settings", L"NM", 1);
  WriteSetting(L"Settings", L"NY", 2000);

  const pid_t pid = Start(temp.Path(), {});
  EXPECT_TRUE(gui::Eventually(
      [&] { return ReadFile(temp.Path() / "xdg-open.log") == "https://www.brennick.example/wendlemar/\n"; },
      gui::kProgramPatienceMs))
      << ReadFile(temp.Path() / "xdg-open.log");
  ASSERT_TRUE(Shows("title: Wendlemar\n"));
  ::kill(pid, SIGKILL);
  ExitCode(pid);
  // The next start finds the page put off by a month and opens nothing.
  std::remove(Report().c_str());
  const pid_t again = Start(temp.Path(), {});
  ASSERT_TRUE(Shows("title: Wendlemar\n"));
  EXPECT_EQ(ReadFile(temp.Path() / "xdg-open.log"), "https://www.brennick.example/wendlemar/\n") << "once";
  ::kill(again, SIGKILL);
}

TEST_F(AppGuiTest, TheFrameShowsItsPanesOpensTheOpenDialogGoesFullScreenAndStartsConsoles) {
  const fs::path log = temp.Path() / "terminal.log";
  WriteFile(temp.Path() / "bin" / "x-terminal-emulator",
            "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> \"" + log.string() + "\"\n");
  WriteFile(temp.Path() / "bin" / "pwsh", "#!/bin/sh\n");
  for (const char* name : {"x-terminal-emulator", "pwsh"}) ::chmod((temp.Path() / "bin" / name).c_str(), 0755);

  // The window comes back where the last run left it.
  StoreWidePlacement();

  const pid_t pid = Start(temp.Path(), {});
  ASSERT_TRUE(Shows("title: Wendlemar\n"));
  std::string window;
  ASSERT_TRUE(gui::Eventually([&] { return !(window = VisibleWindowOf(pid)).empty(); }));
  EXPECT_TRUE(gui::Eventually([&] { return Geometry(window) == "X=10 Y=10 WIDTH=1260 HEIGHT=700 "; }))
      << Geometry(window);
  // The five panes; the position pane is empty without a document.
  EXPECT_TRUE(gui::Eventually([&] { return ReportLine("status: ").rfind("[Ready] [] [", 0) == 0; }))
      << ReportLine("status: ");
  const std::string panes = ReportLine("status: ");
  EXPECT_EQ(std::count(panes.begin(), panes.end(), '['), 5) << panes;
  ASSERT_TRUE(gui::Eventually([&] { return !ReportLine("element 32853: ").empty(); }));
  SaveScreen("app-frame-ribbon-and-panes.png");

  // Ctrl+O shows the open dialog; Escape closes it.
  ASSERT_EQ(gui::Run({"xdotool", "windowfocus", "--sync", window}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "key", "--clearmodifiers", "ctrl+o"}).exitCode, 0);
  ASSERT_TRUE(gui::Eventually([&] { return VisibleWindowsOf(pid).size() > 1; })) << "the open dialog shows";
  SaveScreen("app-open-dialog.png");
  ASSERT_EQ(gui::Run({"xdotool", "key", "Escape"}).exitCode, 0);
  ASSERT_TRUE(gui::Eventually([&] { return VisibleWindowsOf(pid).size() == 1; })) << "the open dialog closes";

  // The consoles start in the documents folder without a document.
  ASSERT_TRUE(ClickAt(ReportLine("element 32853: ")));
  const std::string docs = (temp.Path() / "home").string() + "\n";
  EXPECT_TRUE(gui::Eventually([&] { return ReadFile(log) == docs; })) << ReadFile(log);
  ASSERT_TRUE(ClickAt(ReportLine("element 32852: ")));
  EXPECT_TRUE(gui::Eventually([&] { return ReadFile(log) == docs + docs + "-e\npwsh\n"; })) << ReadFile(log);

  // Full screen covers the screen; its button brings the window back.
  const std::string before = Geometry(window);
  ASSERT_TRUE(ClickAt(ReportLine("element 32902: ")));
  EXPECT_TRUE(gui::Eventually([&] { return Geometry(window) == "X=0 Y=0 WIDTH=1280 HEIGHT=800 "; }))
      << Geometry(window);
  ASSERT_TRUE(gui::Eventually([&] { return !ReportLine("full screen button: ").empty(); })) << "the button shows";
  SaveScreen("app-full-screen.png");
  ASSERT_TRUE(ClickAt(ReportLine("full screen button: ")));
  EXPECT_TRUE(gui::Eventually([&] { return Geometry(window) == before; })) << Geometry(window) << " / " << before;
  EXPECT_TRUE(gui::Eventually([&] { return ReportLine("full screen button: ").empty(); })) << "the button goes";
}

TEST_F(AppGuiTest, InACppDocumentADotAndTheCompletionKeyOpenNoList) {
  const fs::path file = temp.Path() / "main.cpp";
  WriteFile(file, "int main() {\n  return 0;\n}\n");
  const pid_t pid = Start(temp.Path(), {file.string()});
  ASSERT_TRUE(gui::Eventually([&] { return Shown().rfind(file.string() + "\n", 0) == 0; }, gui::kProgramPatienceMs))
      << ReadFile(Report());
  std::string window;
  ASSERT_TRUE(gui::Eventually([&] { return !(window = VisibleWindowOf(pid)).empty(); }, gui::kProgramPatienceMs));
  ASSERT_TRUE(gui::Eventually([&] { return Edit().shown; }, gui::kProgramPatienceMs)) << "the text is on the display";
  ASSERT_EQ(gui::Run({"xdotool", "windowfocus", "--sync", window}).exitCode, 0);
  // A trigger character, the completion key, a letter and a save: the file
  // shows that every key before the save has been taken, in order.
  ASSERT_EQ(gui::Run({"xdotool", "type", "--delay", "60", "this."}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "key", "--clearmodifiers", "ctrl+alt+t"}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "type", "x"}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "key", "--clearmodifiers", "ctrl+s"}).exitCode, 0);
  EXPECT_TRUE(gui::Eventually([&] { return ReadFile(file).find("this.xint main") != std::string::npos; },
                              gui::kProgramPatienceMs))
      << ReadFile(file);
  EXPECT_EQ(VisibleWindowsOf(pid).size(), 1u) << "no list opened over the document";
  SaveScreen("app-cpp-no-completion-list.png");
}

TEST_F(AppGuiTest, TheTabMenusNewVerticalTabGroupShowsTwoOpenFilesSideBySide) {
  const fs::path folder = temp.Path() / "two";
  WriteFile(folder / "a.ps1", "Write-Host 'a'\n");
  WriteFile(folder / "b.sql", "select 'b'\n");
  const pid_t running = Start(folder, {});
  ASSERT_TRUE(Shows("title: Wendlemar\n")) << ReadFile(Report());
  const pid_t later = Start(folder, {"a.ps1", "b.sql"});
  EXPECT_EQ(ExitCode(later), 0);
  ASSERT_TRUE(Shows((folder / "a.ps1").string() + "\n" + (folder / "b.sql").string() + "\ntitle: Wendlemar - " +
                    (folder / "b.sql").string() + "\n"))
      << ReadFile(Report());
  ASSERT_TRUE(gui::Eventually([&] { return ReportRects("tab rows: ").size() == 1; })) << ReadFile(Report());
  ASSERT_EQ(VisibleWindowsOf(running).size(), 1u);

  // A right click on the first tab offers the tab menu, without the moves
  // that one group does not allow; its "New Vertical Tab Group" is chosen
  // by its access key.
  const CRect row = ReportRects("tab rows: ")[0];
  const std::string x = std::to_string(row.left + 30), y = std::to_string(row.CenterPoint().y);
  ASSERT_EQ(gui::Run({"xdotool", "mousemove", "--sync", x, y}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "click", "3"}).exitCode, 0);
  ASSERT_TRUE(gui::Eventually([&] { return VisibleWindowsOf(running).size() > 1; }, gui::kProgramPatienceMs))
      << "the tab menu shows";
  SaveScreen("app-tab-context-menu.png");
  ASSERT_EQ(gui::Run({"xdotool", "key", "v"}).exitCode, 0);
  ASSERT_TRUE(gui::Eventually([&] { return ReportRects("tab rows: ").size() == 2; }, gui::kProgramPatienceMs))
      << ReadFile(Report());
  const std::vector<CRect> rows = ReportRects("tab rows: ");
  EXPECT_EQ(rows[0].top, rows[1].top) << "side by side";
  EXPECT_EQ(rows[0].right, rows[1].left);
  EXPECT_EQ(rows[0].left, row.left);
  EXPECT_EQ(rows[1].right, row.right);
  EXPECT_GT(rows[0].Width(), row.Width() / 3);
  EXPECT_GT(rows[1].Width(), row.Width() / 3);
  EXPECT_EQ(::waitpid(running, nullptr, WNOHANG), 0);
  ASSERT_TRUE(gui::Eventually([&] { return VisibleWindowsOf(running).size() == 1; })) << "the menu is gone";
  SaveScreen("app-vertical-tab-group.png");
  // The document that moved into the new group, the one clicked, keeps the
  // keyboard.
  ASSERT_TRUE(Keys(VisibleWindowOf(running), {"x"}));
  EXPECT_TRUE(ReportLineIs("tabs: ", [](const std::string& t) { return t == "[b.sql] [a.ps1 *]"; }))
      << ReportLine("tabs: ");
}

TEST_F(AppGuiTest, AClickOnAnOnlineLinkLeavesTheKeyboardWithTheDocument) {
  StoreWidePlacement();
  pid_t pid = 0;
  std::string window;
  ASSERT_EQ(OpenOne(temp.Path() / "typed.ps1", "end\n", pid, window), "");
  ASSERT_TRUE(gui::Eventually([&] { return !ReportLine("element 1090: ").empty(); }, gui::kProgramPatienceMs))
      << ReadFile(Report());
  // The keyboard is with the document before the click.
  ASSERT_TRUE(Keys(window, {"y"}));
  ASSERT_TRUE(ReportLineIs("text end: ", [](const std::string& t) { return t == "yend"; })) << ReportLine("text end: ");
  ASSERT_TRUE(ClickAt(ReportLine("element 1090: ")));
  ASSERT_TRUE(
      gui::Eventually([&] { return ReadFile(temp.Path() / "xdg-open.log") == "https://www.brennick.example/\n"; },
                      gui::kProgramPatienceMs))
      << "the link opens: " << ReadFile(temp.Path() / "xdg-open.log");
  ASSERT_TRUE(Keys(window, {"x"}));
  EXPECT_TRUE(ReportLineIs("text end: ", [](const std::string& t) { return t == "yxend"; }))
      << ReportLine("text end: ");
  EXPECT_TRUE(Screenshot("app-online-link-keeps-keyboard.png"));
}

TEST_F(AppGuiTest, AMovedAndResizedWindowComesBackInPlaceAfterANormalExit) {
  StoreWidePlacement();
  const pid_t first = Start(temp.Path(), {});
  ASSERT_TRUE(Shows("title: Wendlemar\n"));
  std::string window;
  ASSERT_TRUE(gui::Eventually([&] { return !(window = VisibleWindowOf(first)).empty(); }));
  ASSERT_TRUE(gui::Eventually([&] { return Geometry(window) == "X=10 Y=10 WIDTH=1260 HEIGHT=700 "; }))
      << Geometry(window);
  ASSERT_EQ(gui::Run({"xdotool", "windowmove", "--sync", window, "60", "40"}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "windowsize", "--sync", window, "1000", "640"}).exitCode, 0);
  const std::string placed = "X=60 Y=40 WIDTH=1000 HEIGHT=640 ";
  ASSERT_TRUE(gui::Eventually([&] { return Geometry(window) == placed; })) << Geometry(window);

  ASSERT_TRUE(gui::AskToClose(window));
  EXPECT_EQ(ExitCode(first), 0) << "a normal exit";
  EXPECT_FALSE(fs::exists(temp.Path() / "runtime" / "WENDLEMAR_2.0.17__WENDLEMAR__.sock")) << "no socket left";

  // The next start is the first, and its window stands where the last one was left.
  std::remove(Report().c_str());
  const pid_t next = Start(temp.Path(), {});
  ASSERT_TRUE(Shows("title: Wendlemar\n"));
  ASSERT_TRUE(gui::Eventually([&] { return !(window = VisibleWindowOf(next)).empty(); }));
  EXPECT_TRUE(gui::Eventually([&] { return Geometry(window) == placed; })) << Geometry(window);
  SaveScreen("app-window-placement-kept.png");
}

// The editor's own program, started directly, is a running instance like any
// other, and hands the consoles it starts no share of its lock.
TEST_F(AppGuiTest, TheEditorStartedDirectlyRunsAndTakesHandOversWhileItsConsolesHoldNoLock) {
  const fs::path fds = temp.Path() / "terminal-fds.log";
  AddProgram("x-terminal-emulator", "#!/bin/sh\nfor f in /proc/$$/fd/*; do readlink \"$f\"; done > \"" + fds.string() +
                                        ".part\"\nmv \"" + fds.string() + ".part\" \"" + fds.string() + "\"\n");
  StoreWidePlacement();
  WriteFile(temp.Path() / "w" / "x.ps1", "x\n");

  // Through the program users start: its lock is the editor's now.
  const pid_t viaFront = Start(temp.Path(), {});
  ASSERT_TRUE(Shows("title: Wendlemar\n"));
  ASSERT_TRUE(gui::Eventually([&] { return !ReportLine("element 32853: ").empty(); }));
  ASSERT_TRUE(gui::Eventually([&] { return !VisibleWindowOf(viaFront).empty(); }));
  ASSERT_TRUE(ClickAt(ReportLine("element 32853: ")));
  ASSERT_TRUE(gui::Eventually([&] { return fs::exists(fds); }, gui::kProgramPatienceMs));
  const std::string opened = ReadFile(fds);
  EXPECT_EQ(opened.find(".lock"), std::string::npos) << opened;
  EXPECT_EQ(opened.find(".sock"), std::string::npos) << opened;
  ::kill(viaFront, SIGKILL);
  EXPECT_EQ(ExitCode(viaFront), 128 + SIGKILL);

  std::remove(Report().c_str());
  program = "tessarine-app";
  const pid_t editor = Start(temp.Path(), {});
  ASSERT_TRUE(Shows("title: Wendlemar\n"));
  program = "tessarine";
  const pid_t later = Start(temp.Path() / "w", {"x.ps1"});
  EXPECT_EQ(ExitCode(later), 0);
  EXPECT_TRUE(Shows((temp.Path() / "w" / "x.ps1").string() + "\ntitle: Wendlemar - " +
                    (temp.Path() / "w" / "x.ps1").string() + "\n"))
      << ReadFile(Report());
  EXPECT_EQ(::waitpid(editor, nullptr, WNOHANG), 0);
}

}  // namespace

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
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Registry.h"
#include "tests/gui/GuiTestUtil.h"

namespace fs = std::filesystem;

namespace {

using gui::ReadFile;
using gui::WriteFile;

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

class AppDialogsGuiTest : public ::testing::Test, protected gui::ProgramWorld {
protected:
  AppDialogsGuiTest() : gui::ProgramWorld("tsr-appdlg") {}

  bool ReportHas(const std::string& line) const {
    return ("\n" + ReadFile(Report())).find("\n" + line + "\n") != std::string::npos;
  }
  bool WaitFor(const std::function<bool()>& state) { return gui::Eventually(state, gui::kProgramPatienceMs); }

  // Clicks the middle of a rectangle the report gives as "left top right bottom ...",
  // or left of it by -dx when dx is negative.
  static bool ClickAt(const std::string& rect, int dx = 0) {
    const CRect r = gui::ParseRect(rect);
    if (dx >= 0 || r.IsRectEmpty()) return gui::ClickAt(r);
    return gui::ClickAt(CPoint(r.left + dx, r.CenterPoint().y));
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

  // A point in the text part of a combo box the report places, clear of
  // its arrow.
  static CPoint TextOf(const std::string& rect) {
    const CRect r = gui::ParseRect(rect);
    return CPoint(r.left + 8, r.CenterPoint().y);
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
  EXPECT_TRUE(gui::SaveScreen("app-settings-dialog.png"));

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
  EXPECT_TRUE(gui::SaveScreen("app-settings-dialog-edited.png"));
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
  EXPECT_TRUE(gui::SaveScreen("app-psd1-coloured.png"));

  // ---- the about box ----------------------------------------------------------------------------
  ASSERT_TRUE(ClickAt(ReportLine("page 0: ")));
  ASSERT_TRUE(WaitFor([&] { return !ReportLine("element 57664: ").empty(); })) << ReadFile(Report());
  ASSERT_TRUE(ClickAt(ReportLine("element 57664: ")));
  ASSERT_TRUE(WaitFor([&] { return ReportHas("dialog: About Wendlemar"); })) << ReadFile(Report());
  EXPECT_NE(ReportLine("control 1052: ").find("| Wendlemar Version: 2.0.17 (64 bit)"), std::string::npos)
      << ReadFile(Report());
  ASSERT_EQ(gui::Run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^About Wendlemar$"}).exitCode, 0);
  EXPECT_TRUE(gui::SaveScreen("app-about-box.png"));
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
  EXPECT_TRUE(gui::SaveScreen("app-goto-dialog.png"));
  ASSERT_TRUE(ClickAt(ReportLine("control 2: ")));
  ASSERT_TRUE(WaitFor([&] { return ReportLine("dialog: ").empty(); })) << "Close closes it";

  // Typed into, Enter takes the number: the caret goes to line 30, and what
  // Ctrl+A selected before is no longer selected, so a key typed there
  // replaces nothing.
  ASSERT_TRUE(Keys({"ctrl+a"}));
  const std::string all = std::to_string(lines.size());
  ASSERT_TRUE(WaitFor([&] {
    const std::string selected = ReportLine("selection: ");
    return selected == "0 " + all || selected == all + " 0";
  })) << ReadFile(Report());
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
  EXPECT_EQ(ReportLine("selection: "), "-1 -1") << ReadFile(Report());
  EXPECT_TRUE(gui::SaveScreen("app-goto-line-30.png"));
  ASSERT_EQ(gui::Run({"xdotool", "type", "--delay", "20", "Q"}).exitCode, 0);
  ASSERT_TRUE(WaitFor([&] { return ReportLine("status: ").find("[Ln   30, Col    2]") != std::string::npos; }))
      << ReadFile(Report());
  EXPECT_EQ(ReportLine("text end: "), "$line60 = 60") << "the rest of the text is there";
  ASSERT_TRUE(Keys({"ctrl+z"}));
  ASSERT_TRUE(WaitFor([&] { return ReportLine("status: ").find("[Ln   30, Col    1]") != std::string::npos; }))
      << ReadFile(Report());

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

// Options as a person meets it: every control shows whole (the size box
// closed is as high as its text, the grid shows its rows above its
// description area), and a size typed over the one shown is the size stored,
// while a size no font can have is refused with a message and kept in the
// field.
TEST_F(AppDialogsGuiTest, OptionsShowsEveryControlWholeAndStoresTheTypedFontSize) {
  const fs::path folder = temp.Path() / "files";
  WriteFile(folder / "a.ps1", "$a = 1\n");
  const pid_t pid = Start(folder, {"a.ps1"});
  ASSERT_TRUE(WaitFor([&] { return ReportLine("title: ") == "Wendlemar - " + (folder / "a.ps1").string(); }))
      << ReadFile(Report());
  auto openOptions = [&] {
    ASSERT_TRUE(WaitFor([&] { return !ReportLine("page 0: ").empty(); })) << ReadFile(Report());
    ASSERT_TRUE(ClickAt(ReportLine("page 0: ")));
    ASSERT_TRUE(WaitFor([&] { return !ReportLine("element 32848: ").empty(); })) << "the backstage shows Options";
    ASSERT_TRUE(ClickAt(ReportLine("element 32848: ")));
    ASSERT_TRUE(WaitFor([&] { return ReportHas("dialog: Settings") && !ReportLine("rows shown: ").empty(); }))
        << ReadFile(Report());
    ASSERT_EQ(gui::Run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Settings$"}).exitCode, 0);
  };
  openOptions();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(gui::SaveScreen("app-settings-laid-out.png"));

  // The closed size box lies above the taskbar check box, and no control
  // covers another.
  const int ids[] = {1048, 1049, 1053, 1052, 1107, 1108, 1045, 1109, 1110, 1, 2};
  std::vector<CRect> places;
  for (int id : ids) {
    places.push_back(gui::ParseRect(ReportLine("control " + std::to_string(id) + ": ")));
    EXPECT_FALSE(places.back().IsRectEmpty()) << "control " << id << " shows: " << ReadFile(Report());
  }
  for (size_t i = 0; i < places.size(); ++i)
    for (size_t j = i + 1; j < places.size(); ++j) {
      CRect common;
      EXPECT_FALSE(common.IntersectRect(&places[i], &places[j]))
          << "control " << ids[i] << " covers control " << ids[j] << ": " << ReadFile(Report());
    }
  // All eight languages show at once above the description area.
  EXPECT_EQ(ReportLine("rows shown: "), "8") << ReadFile(Report());

  // End, Backspace twice and "12" over the "10" shown: the field reads 12.
  ASSERT_TRUE(FocusWindowNamed("Settings"));
  ASSERT_TRUE(gui::ClickAt(TextOf(ReportLine("control 1049: "))));
  ASSERT_TRUE(Keys({"End", "BackSpace", "BackSpace"}));
  ASSERT_TRUE(WaitFor([&] { return EndsWith(ReportLine("control 1049: "), "| "); })) << ReadFile(Report());
  ASSERT_EQ(gui::Run({"xdotool", "type", "--delay", "20", "12"}).exitCode, 0);
  ASSERT_TRUE(WaitFor([&] { return EndsWith(ReportLine("control 1049: "), "| 12"); })) << ReadFile(Report());
  EXPECT_TRUE(gui::SaveScreen("app-settings-size-typed.png"));
  ASSERT_TRUE(ClickAt(ReportLine("control 1: ")));
  ASSERT_TRUE(WaitFor([&] { return ReportLine("dialog: ").empty(); })) << "OK closes the dialog";
  EXPECT_EQ(StoredSetting(L"Font", L"Size"), L"12");

  // A size no font can have: a message, and the dialog keeps what was typed.
  openOptions();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FocusWindowNamed("Settings"));
  ASSERT_TRUE(gui::ClickAt(TextOf(ReportLine("control 1049: "))));
  ASSERT_TRUE(Keys({"End", "BackSpace", "BackSpace"}));
  ASSERT_EQ(gui::Run({"xdotool", "type", "--delay", "20", "100000"}).exitCode, 0);
  ASSERT_TRUE(WaitFor([&] { return EndsWith(ReportLine("control 1049: "), "| 100000"); })) << ReadFile(Report());
  ASSERT_TRUE(ClickAt(ReportLine("control 1: ")));
  ASSERT_TRUE(WaitFor([&] { return !ReportLine("message: ").empty(); })) << ReadFile(Report());
  EXPECT_EQ(ReportLine("message: "), "The font size must be a whole number of points from 1 to 1638.");
  // The box over the dialog bears the application's title.
  ASSERT_TRUE(FocusWindowNamed("Wendlemar"));
  EXPECT_TRUE(gui::SaveScreen("app-settings-size-refused.png"));
  ASSERT_TRUE(Keys({"Return"}));
  ASSERT_TRUE(WaitFor([&] { return ReportLine("message: ").empty() && ReportHas("dialog: Settings"); }))
      << ReadFile(Report());
  EXPECT_TRUE(EndsWith(ReportLine("control 1049: "), "| 100000")) << ReadFile(Report());
  ASSERT_TRUE(ClickAt(ReportLine("control 2: ")));
  ASSERT_TRUE(WaitFor([&] { return ReportLine("dialog: ").empty(); })) << "Cancel closes the dialog";
  EXPECT_EQ(StoredSetting(L"Font", L"Size"), L"12");
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "the program runs on";
}

// A font name typed into Options chooses the font of that name, letter by
// letter the first whose name starts with what was typed (the list's own
// search took each letter for the start of a new name and chose a font of
// dingbats), and OK stores it; a name no font has is refused with a message.
TEST_F(AppDialogsGuiTest, ATypedFontNameChoosesThatFontAndANameNoFontHasIsRefused) {
  const fs::path folder = temp.Path() / "files";
  WriteFile(folder / "a.ps1", "$a = 1\n");
  const pid_t pid = Start(folder, {"a.ps1"});
  ASSERT_TRUE(WaitFor([&] { return ReportLine("title: ") == "Wendlemar - " + (folder / "a.ps1").string(); }))
      << ReadFile(Report());
  // Opens Options, clicks into the font's field, whose list opens, and types
  // the name there as one quick run of keys.
  auto typeFont = [&](const std::string& name) {
    ASSERT_TRUE(WaitFor([&] { return !ReportLine("page 0: ").empty(); })) << ReadFile(Report());
    ASSERT_TRUE(ClickAt(ReportLine("page 0: ")));
    ASSERT_TRUE(WaitFor([&] { return !ReportLine("element 32848: ").empty(); })) << "the backstage shows Options";
    ASSERT_TRUE(ClickAt(ReportLine("element 32848: ")));
    ASSERT_TRUE(WaitFor([&] { return ReportHas("dialog: Settings") && !ReportLine("control 1048: ").empty(); }))
        << ReadFile(Report());
    ASSERT_TRUE(FocusWindowNamed("Settings"));
    ASSERT_TRUE(ClickAt(ReportLine("control 1048: ")));
    ASSERT_TRUE(WaitFor([&] { return ReportHas("list open: 1048"); })) << ReadFile(Report());
    ASSERT_EQ(gui::Run({"xdotool", "type", "--delay", "0", name}).exitCode, 0);
  };

  typeFont("DejaVu Sans Mono");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor([&] { return EndsWith(ReportLine("control 1048: "), "| DejaVu Sans Mono"); }))
      << ReadFile(Report());
  EXPECT_TRUE(gui::SaveScreen("app-settings-font-typed.png"));
  // Enter takes the name from the open list; OK stores it.
  ASSERT_TRUE(Keys({"Return"}));
  ASSERT_TRUE(WaitFor([&] { return !ReportHas("list open: 1048"); })) << ReadFile(Report());
  EXPECT_TRUE(EndsWith(ReportLine("control 1048: "), "| DejaVu Sans Mono")) << ReadFile(Report());
  ASSERT_TRUE(ClickAt(ReportLine("control 1: ")));
  ASSERT_TRUE(WaitFor([&] { return ReportLine("dialog: ").empty(); })) << "OK closes the dialog";
  EXPECT_EQ(StoredSetting(L"Font", L"Name"), L"DejaVu Sans Mono");

  // One letter past every name: the field holds what was typed, and OK
  // says there is no such font and leaves the stored one alone.
  typeFont("DejaVu Sans Monx");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor([&] { return EndsWith(ReportLine("control 1048: "), "| DejaVu Sans Monx"); }))
      << ReadFile(Report());
  ASSERT_TRUE(Keys({"Escape"}));
  ASSERT_TRUE(WaitFor([&] { return !ReportHas("list open: 1048"); })) << ReadFile(Report());
  ASSERT_TRUE(ClickAt(ReportLine("control 1: ")));
  ASSERT_TRUE(WaitFor([&] { return !ReportLine("message: ").empty(); })) << ReadFile(Report());
  EXPECT_EQ(ReportLine("message: "), "There is no font named \"DejaVu Sans Monx\" on this system.");
  ASSERT_TRUE(FocusWindowNamed("Wendlemar"));
  EXPECT_TRUE(gui::SaveScreen("app-settings-font-refused.png"));
  ASSERT_TRUE(Keys({"Return"}));
  ASSERT_TRUE(WaitFor([&] { return ReportLine("message: ").empty() && ReportHas("dialog: Settings"); }))
      << ReadFile(Report());
  ASSERT_TRUE(ClickAt(ReportLine("control 2: ")));
  ASSERT_TRUE(WaitFor([&] { return ReportLine("dialog: ").empty(); })) << "Cancel closes the dialog";
  EXPECT_EQ(StoredSetting(L"Font", L"Name"), L"DejaVu Sans Mono");
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "the program runs on";
}

// Every dialog of the program opens and closes without a critical or a
// warning from the toolkit in the program's output: Options printed two, for
// a description box laid out at a width below zero before the grid knew its
// size.
TEST_F(AppDialogsGuiTest, EveryDialogOpensWithoutAWarningFromTheToolkit) {
  const fs::path folder = temp.Path() / "files";
  WriteFile(folder / "a.ps1", "$a = 1\n$b = 2\n");
  errorFile = temp.Path() / "errors.txt";
  const pid_t pid = Start(folder, {"a.ps1"});
  ASSERT_TRUE(WaitFor([&] { return ReportLine("title: ") == "Wendlemar - " + (folder / "a.ps1").string(); }))
      << ReadFile(Report());
  std::string window;
  ASSERT_TRUE(WaitFor([&] { return !(window = VisibleWindowOf(pid)).empty(); }));
  auto clickElement = [&](int page, int id) {
    const std::string pageLine = "page " + std::to_string(page) + ": ";
    const std::string element = "element " + std::to_string(id) + ": ";
    return WaitFor([&] { return !ReportLine(pageLine).empty(); }) && ClickAt(ReportLine(pageLine)) &&
           WaitFor([&] { return !ReportLine(element).empty(); }) && ClickAt(ReportLine(element));
  };
  auto keys = [&](const std::vector<std::string>& k) { return ProgramWorld::Keys(window, k); };
  struct Opening {
    const char* name;
    std::function<bool()> open;
  };
  // The keyboard opens some after a dialog the ribbon opened: it must be
  // back in the document by then.
  const Opening openings[] = {
      {"options", [&] { return clickElement(0, 32848); }}, {"save-as", [&] { return clickElement(0, 57604); }},
      {"about", [&] { return clickElement(0, 57664); }},   {"window-manager", [&] { return clickElement(1, 32825); }},
      {"go-to", [&] { return keys({"ctrl+g"}); }},         {"find", [&] { return keys({"ctrl+f"}); }},
      {"replace", [&] { return keys({"ctrl+h"}); }},       {"open", [&] { return keys({"ctrl+o"}); }},
      {"print", [&] { return keys({"ctrl+p"}); }},
  };
  for (const Opening& o : openings) {
    SCOPED_TRACE(o.name);
    ASSERT_TRUE(o.open());
    std::string dialog;
    ASSERT_TRUE(WaitFor([&] { return !(dialog = OtherWindow(pid, window)).empty(); })) << "it shows";
    EXPECT_TRUE(gui::SaveScreen(std::string("app-dialog-") + o.name + ".png"));
    ASSERT_TRUE(ProgramWorld::Keys(dialog, {"Escape"}));
    ASSERT_TRUE(WaitFor([&] { return OtherWindow(pid, window).empty(); })) << "Escape closes it";
  }
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "the program runs on";
  // The test's display has no desktop bus, which a real desktop has: the
  // settings store and the printers' services say so, and that is no fault
  // of the program's.
  std::istringstream errors(ReadFile(errorFile));
  for (std::string line; std::getline(errors, line);) {
    const bool toolkit = line.find("CRITICAL **") != std::string::npos || line.find("WARNING **") != std::string::npos;
    const bool noBus = line.find("dconf-WARNING") != std::string::npos || line.find("D-Bus") != std::string::npos;
    EXPECT_FALSE(toolkit && !noBus) << line;
  }
}

}  // namespace

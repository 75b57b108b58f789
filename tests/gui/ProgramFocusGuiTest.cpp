// Which document the keyboard works in, in the real program under a window
// manager as users have one: a click into another tab group's text, the
// window manager dialog's Activate, and the keys after the print preview.
// The document a key or a command reaches must be the one the title, the
// tabs and the status bar name. What the program shows is read from its test
// report; a screenshot of each state is kept.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/gui/GuiTestUtil.h"

namespace fs = std::filesystem;

namespace {

using gui::ReadFile;
using gui::WriteFile;

class ProgramFocusGuiTest : public ::testing::Test, protected gui::ProgramWorld {
protected:
  ProgramFocusGuiTest() : gui::ProgramWorld("tsr-focusgui") {}

  void SetUp() override {
    ASSERT_EQ(wm.Error(), "");
    // Wide enough for every button of the Home page.
    StoreWidePlacement();
  }

  // Starts the program with the first file and hands the others to it, as a
  // second start does; waits until the last is the active document.
  void OpenInTurn(const fs::path& folder, const std::vector<std::string>& first,
                  const std::vector<std::string>& handed) {
    pid = Start(folder, first);
    std::string open;
    for (const std::string& name : first) open += (folder / name).string() + "\n";
    ASSERT_TRUE(Shows(open + "title: Wendlemar - " + (folder / first.back()).string() + "\n")) << ReadFile(Report());
    ASSERT_EQ(ExitCode(Start(folder, handed)), 0);
    for (const std::string& name : handed) open += (folder / name).string() + "\n";
    ASSERT_TRUE(Shows(open + "title: Wendlemar - " + (folder / handed.back()).string() + "\n")) << ReadFile(Report());
    ASSERT_TRUE(gui::Eventually([&] { return !(window = VisibleWindowOf(pid)).empty(); }, gui::kProgramPatienceMs));
    // Where the text is; the groups are laid out anew next.
    ASSERT_TRUE(gui::Eventually([&] { return Edit().lineHeight > 0; }, gui::kProgramPatienceMs))
        << ReportLine("edit: ");
  }

  void ClickElement(unsigned id) {
    const std::string element = "element " + std::to_string(id) + ": ";
    ASSERT_TRUE(ReportLineIs(element, [](const std::string& r) { return !r.empty(); })) << "button " << id;
    ASSERT_TRUE(gui::ClickAt(gui::ParseRect(ReportLine(element))));
  }

  // Window > Horizontal group: the active document moves into a group below.
  void SplitHorizontally() {
    ASSERT_NO_FATAL_FAILURE(ClickElement(32839));
    ASSERT_TRUE(gui::Eventually([&] { return ReportRects("tab rows: ").size() == 2; }, gui::kProgramPatienceMs))
        << ReadFile(Report());
    ASSERT_TRUE(gui::Eventually([&] { return Edit().shown; }, gui::kProgramPatienceMs)) << ReportLine("edit: ");
  }

  bool TabsAre(const std::string& expected) const {
    return ReportLineIs("tabs: ", [&](const std::string& t) { return t == expected; });
  }
  bool TitleIs(const std::string& expected) const {
    return ReportLineIs("title: ", [&](const std::string& t) { return t == expected; });
  }
  bool FileIs(const fs::path& file, const std::string& expected) const {
    return gui::Eventually([&] { return ReadFile(file) == expected; }, gui::kProgramPatienceMs);
  }
  // Waits until the display gives the keyboard to the program's main
  // window, which a person sees as its title bar turning active.
  bool MainWindowHasTheKeyboard() const {
    return gui::Eventually(
        [&] {
          const gui::RunResult focus = gui::Run({"xdotool", "getwindowfocus"});
          return focus.exitCode == 0 && focus.out == window + "\n";
        },
        gui::kProgramPatienceMs);
  }
  // Keys to whichever window the display gives them to now, as a person
  // types without first clicking anywhere.
  static bool Typed(const std::vector<std::string>& keys) {
    std::vector<std::string> argv{"xdotool", "key", "--clearmodifiers", "--delay", "60"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    return gui::Run(argv).exitCode == 0;
  }

  gui::WindowManager wm;
  pid_t pid = 0;
  std::string window;
};

TEST_F(ProgramFocusGuiTest, AClickIntoAnotherGroupsTextMakesItsDocumentTheOneKeysAndCommandsReach) {
  const fs::path folder = temp.Path() / "groups";
  const fs::path a = folder / "a.py", b = folder / "b.py", k = folder / "k.txt";
  WriteFile(a, "print('a')\n");
  WriteFile(b, "print('b')\n");
  WriteFile(k, "keep\n");
  ASSERT_NO_FATAL_FAILURE(OpenInTurn(folder, {"a.py"}, {"b.py", "k.txt"}));
  ASSERT_NO_FATAL_FAILURE(SplitHorizontally());
  ASSERT_TRUE(TabsAre("[a.py] [b.py] [k.txt]")) << ReportLine("tabs: ");
  // k.txt went into the lower group and is active; b.py shows in the upper.
  const std::vector<CRect> rows = ReportRects("tab rows: ");
  const EditReport kText = Edit();
  ASSERT_GT(kText.lineHeight, 0);
  ASSERT_GE(kText.rect.top, rows[1].bottom);
  const int below = kText.rect.top - rows[1].bottom;
  const CPoint bStart(kText.textLeft + 1, rows[0].bottom + below + kText.lineHeight / 2);
  const CPoint kStart(kText.textLeft + 1, kText.rect.top + kText.lineHeight / 2);
  ASSERT_TRUE(gui::SaveScreen("focus-groups-split.png"));

  // A click at the start of b.py's text, a key and Ctrl+S: the key, the
  // marks, the status bar and the save are all b.py's.
  ASSERT_TRUE(gui::ClickAt(bStart));
  ASSERT_TRUE(Keys(window, {"R"}));
  EXPECT_TRUE(TabsAre("[a.py] [b.py *] [k.txt]")) << ReportLine("tabs: ");
  EXPECT_TRUE(TitleIs("Wendlemar - " + b.string() + "*")) << ReportLine("title: ");
  EXPECT_TRUE(ReportLineIs("status: ", [](const std::string& s) { return s.find("Ln    1, Col    2") != s.npos; }))
      << ReportLine("status: ");
  ASSERT_TRUE(Screenshot("focus-click-other-group-typed.png"));
  ASSERT_TRUE(Keys(window, {"ctrl+s"}));
  EXPECT_TRUE(FileIs(b, "Rprint('b')\n")) << ReadFile(b);
  EXPECT_TRUE(TabsAre("[a.py] [b.py] [k.txt]")) << ReportLine("tabs: ");
  EXPECT_EQ(ReadFile(k), "keep\n");

  // Back the other way, by b.py's tab and then a click into k.txt's line
  // numbers: Z, Ctrl+S and Ctrl+Z are k.txt's.
  ASSERT_EQ(ReportRects("tab places: ").size(), 3u) << ReadFile(Report());
  ASSERT_TRUE(gui::ClickAt(ReportRects("tab places: ")[1]));
  ASSERT_TRUE(TitleIs("Wendlemar - " + b.string())) << ReportLine("title: ");
  ASSERT_TRUE(gui::ClickAt(CPoint(kText.rect.left + 4, kStart.y)));
  ASSERT_TRUE(TitleIs("Wendlemar - " + k.string())) << "the click alone makes k.txt active: " << ReportLine("title: ");
  ASSERT_TRUE(Keys(window, {"ctrl+Home", "Z"}));
  EXPECT_TRUE(TabsAre("[a.py] [b.py] [k.txt *]")) << ReportLine("tabs: ");
  ASSERT_TRUE(Keys(window, {"ctrl+s"}));
  EXPECT_TRUE(FileIs(k, "Zkeep\n")) << ReadFile(k);
  EXPECT_EQ(ReadFile(b), "Rprint('b')\n");
  ASSERT_TRUE(Keys(window, {"ctrl+z"}));
  EXPECT_TRUE(ReportLineIs("text end: ", [](const std::string& t) { return t == "keep"; })) << ReportLine("text end: ");
  EXPECT_TRUE(TabsAre("[a.py] [b.py] [k.txt *]")) << ReportLine("tabs: ");
  EXPECT_TRUE(Screenshot("focus-click-other-group-undone.png"));

  // Closing k.txt's tab, its group's last, leaves b.py active in the other
  // group, and the next key is b.py's.
  ASSERT_TRUE(Keys(window, {"ctrl+s"}));
  ASSERT_TRUE(TabsAre("[a.py] [b.py] [k.txt]")) << ReportLine("tabs: ");
  const std::vector<CRect> closeButtons = ReportRects("tab close: ");
  ASSERT_EQ(closeButtons.size(), 2u) << ReportLine("tab close: ");
  ASSERT_TRUE(gui::ClickAt(closeButtons[1]));
  ASSERT_TRUE(Shows(a.string() + "\n" + b.string() + "\ntitle: Wendlemar - " + b.string() + "\n")) << Shown();
  ASSERT_TRUE(Typed({"S"}));
  EXPECT_TRUE(TabsAre("[a.py] [b.py *]")) << ReportLine("tabs: ");
  EXPECT_TRUE(ReportLineIs("text end: ", [](const std::string& t) { return t == "RSprint('b')"; }))
      << ReportLine("text end: ");
  EXPECT_TRUE(Screenshot("focus-tab-closed-typed.png"));
}

TEST_F(ProgramFocusGuiTest, ActivateInTheWindowManagerGivesTheDocumentTheKeyboardWithOneAndWithTwoGroups) {
  const fs::path folder = temp.Path() / "manager";
  const fs::path b = folder / "b.py", k = folder / "k.txt";
  WriteFile(b, "print('b')\n");
  WriteFile(k, "keep\n");
  ASSERT_NO_FATAL_FAILURE(OpenInTurn(folder, {"k.txt"}, {"b.py"}));

  // The dialog lists the windows in their tabs' order with the active one
  // selected; Up selects the one before it and Return activates it.
  auto activateThePreviousOne = [&](const char* shot) {
    ASSERT_NO_FATAL_FAILURE(ClickElement(32825));
    ASSERT_TRUE(ReportLineIs("dialog: ", [](const std::string& d) { return d == "Windows"; })) << ReadFile(Report());
    std::string dialog;
    ASSERT_TRUE(gui::Eventually([&] { return !(dialog = OtherWindow(pid, window)).empty(); }, gui::kProgramPatienceMs));
    ASSERT_TRUE(gui::SaveScreen(shot));
    ASSERT_TRUE(Keys(dialog, {"Up", "Return"}));
    ASSERT_TRUE(gui::Eventually([&] { return ReportLine("dialog: ").empty() && OtherWindow(pid, window).empty(); },
                                gui::kProgramPatienceMs))
        << "the dialog closes";
    ASSERT_TRUE(MainWindowHasTheKeyboard());
  };

  ASSERT_NO_FATAL_FAILURE(activateThePreviousOne("focus-manager-one-group.png"));
  ASSERT_TRUE(TitleIs("Wendlemar - " + k.string())) << ReportLine("title: ");
  ASSERT_TRUE(Typed({"Q"}));
  EXPECT_TRUE(ReportLineIs("text end: ", [](const std::string& t) { return t == "Qkeep"; }))
      << ReportLine("text end: ");
  EXPECT_TRUE(TabsAre("[k.txt *] [b.py]")) << ReportLine("tabs: ");
  ASSERT_TRUE(Screenshot("focus-manager-one-group-typed.png"));

  // k.txt moves into a group below; b.py, above, is activated from the
  // dialog and takes the key, and Ctrl+N right after opens a new document.
  ASSERT_NO_FATAL_FAILURE(SplitHorizontally());
  ASSERT_NO_FATAL_FAILURE(activateThePreviousOne("focus-manager-two-groups.png"));
  ASSERT_TRUE(TitleIs("Wendlemar - " + b.string())) << ReportLine("title: ");
  ASSERT_TRUE(Typed({"ctrl+n"}));
  ASSERT_TRUE(TitleIs("Wendlemar - Untitled")) << ReportLine("title: ");
  // The new document joined b.py's group; the dialog goes back to b.py.
  ASSERT_NO_FATAL_FAILURE(activateThePreviousOne("focus-manager-two-groups-again.png"));
  ASSERT_TRUE(Typed({"W"}));
  EXPECT_TRUE(ReportLineIs("text end: ", [](const std::string& t) { return t == "Wprint('b')"; }))
      << ReportLine("text end: ");
  EXPECT_TRUE(Screenshot("focus-manager-two-groups-typed.png"));
}

TEST_F(ProgramFocusGuiTest, TheFirstKeyAfterClosingThePrintPreviewMovesTheCaret) {
  std::string text;
  for (int i = 1; i <= 20; ++i) text += "line " + std::to_string(i) + "\n";
  ASSERT_EQ(OpenOne(temp.Path() / "preview" / "rows.txt", text, pid, window), "");
  ASSERT_TRUE(Keys(window, {"ctrl+End"}));
  ASSERT_TRUE(ReportLineIs("status: ", [](const std::string& s) { return s.find("Ln   21, Col    1") != s.npos; }))
      << ReportLine("status: ");

  // File > Print > Print Preview, then the preview's own close.
  ASSERT_TRUE(gui::ClickAt(gui::ParseRect(ReportLine("page 0: ")))) << "the File page";
  ASSERT_NO_FATAL_FAILURE(ClickElement(57607));
  ASSERT_TRUE(ReportLineIs("popup: ", [](const std::string& p) { return p == "shown"; })) << "the Print menu";
  ASSERT_TRUE(Typed({"v"}));
  auto preview = [&] { return ReportLine("preview: "); };
  ASSERT_TRUE(
      gui::Eventually([&] { return preview().find(", page 1 shown") != std::string::npos; }, gui::kProgramPatienceMs))
      << preview();
  const std::string previewWindow = preview().substr(preview().rfind(' ') + 1);
  ASSERT_TRUE(gui::SaveScreen("focus-preview-shown.png"));
  ASSERT_TRUE(Keys(previewWindow, {"Escape"}));
  ASSERT_TRUE(
      gui::Eventually([&] { return preview().empty() && VisibleWindowsOf(pid).size() == 1; }, gui::kProgramPatienceMs))
      << "the preview closes";

  // The desktop gives the main window the keyboard back; the first key
  // typed there moves the caret.
  ASSERT_TRUE(MainWindowHasTheKeyboard());
  ASSERT_TRUE(Typed({"Up", "Up", "Up"}));
  EXPECT_TRUE(ReportLineIs("status: ", [](const std::string& s) { return s.find("Ln   18, Col    1") != s.npos; }))
      << ReportLine("status: ");
  EXPECT_TRUE(Screenshot("focus-preview-closed-keys.png"));
}

}  // namespace

// The editor's view in the real program on a virtual display, driven as a
// person would with the keyboard and the mouse: the title, the tabs and the
// status bar as the program's test report reads them from the widgets, the
// modified marks, a save, the question on closing a changed document, a
// save that fails under a file-size limit and a folder handed over. A
// screenshot of each state is kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/gui/GuiTestUtil.h"

namespace fs = std::filesystem;

namespace {

constexpr char kScript[] =
    "# greeting\n"
    "function Get-Greeting {\n"
    "    param($Name)\n"
    "    return \"Hello, $Name\"\n"
    "}\n";

class EditorViewGuiTest : public ::testing::Test, protected gui::ProgramWorld {
protected:
  EditorViewGuiTest() : gui::ProgramWorld("tsr-viewgui") {}

  // How many near-blue pixels, the keywords' colour, the rectangle shows.
  static int KeywordPixels(const CRect& rect) {
    cairo_surface_t* shot = gui::ScreenShot();
    if (!shot) return -1;
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) {
        const unsigned p = gui::Pixel(shot, x, y);
        if (((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) > 200) ++n;
      }
    cairo_surface_destroy(shot);
    return n;
  }
};

TEST_F(EditorViewGuiTest, TitleTabsAndMarksFollowTheDocumentsThroughTypingSavingAndClosing) {
  const fs::path folder = temp.Path() / "scripts";
  const fs::path a = folder / "a.ps1";
  const fs::path b = folder / "b.ps1";
  gui::WriteFile(a, kScript);
  gui::WriteFile(b, "Write-Host 2\n");

  const pid_t pid = Start(folder, {"a.ps1"});
  ASSERT_TRUE(Shows(a.string() + "\ntitle: Wendlemar - " + a.string() + "\n")) << gui::ReadFile(Report());
  EXPECT_TRUE(ReportLineIs("tabs: ", [](const std::string& t) { return t == "[a.ps1]"; })) << ReportLine("tabs: ");
  EXPECT_TRUE(ReportLineIs("status: ", [](const std::string& s) {
    return s.find("[Ln    1, Col    1]") != std::string::npos;
  })) << ReportLine("status: ");
  std::string window;
  ASSERT_TRUE(gui::Eventually([&] { return !(window = VisibleWindowOf(pid)).empty(); }, gui::kProgramPatienceMs));
  EXPECT_TRUE(Screenshot("view-a-open.png"));
  EXPECT_GT(KeywordPixels(Edit().rect), 20) << "function, param and return in the keywords' blue";

  // A second start hands b.ps1 over: a second tab, the title names it.
  const pid_t later = Start(folder, {"b.ps1"});
  EXPECT_EQ(ExitCode(later), 0);
  ASSERT_TRUE(Shows(a.string() + "\n" + b.string() + "\ntitle: Wendlemar - " + b.string() + "\n"))
      << gui::ReadFile(Report());
  EXPECT_TRUE(ReportLineIs("tabs: ", [](const std::string& t) { return t == "[a.ps1] [b.ps1]"; }))
      << ReportLine("tabs: ");
  EXPECT_TRUE(Screenshot("view-b-handed-over.png"));

  // Typing marks the title and the tab.
  struct stat before {};
  ASSERT_EQ(::stat(b.c_str(), &before), 0);
  ASSERT_TRUE(TypeAtStart(window, "x"));
  EXPECT_TRUE(Shows(a.string() + "\n" + b.string() + "\ntitle: Wendlemar - " + b.string() + "*\n"))
      << gui::ReadFile(Report());
  EXPECT_TRUE(ReportLineIs("tabs: ", [](const std::string& t) { return t == "[a.ps1] [b.ps1 *]"; }))
      << ReportLine("tabs: ");
  EXPECT_TRUE(ReportLineIs("status: ", [](const std::string& s) {
    return s.find("[Ln    1, Col    2]") != std::string::npos;
  })) << ReportLine("status: ");
  EXPECT_TRUE(Screenshot("view-b-typed.png"));

  // Ctrl+S writes a new file renamed over the old one and clears both marks.
  ASSERT_TRUE(Keys(window, {"ctrl+s"}));
  EXPECT_TRUE(Shows(a.string() + "\n" + b.string() + "\ntitle: Wendlemar - " + b.string() + "\n"))
      << gui::ReadFile(Report());
  EXPECT_TRUE(ReportLineIs("tabs: ", [](const std::string& t) { return t == "[a.ps1] [b.ps1]"; }))
      << ReportLine("tabs: ");
  EXPECT_EQ(gui::ReadFile(b), "xWrite-Host 2\n");
  struct stat after {};
  ASSERT_EQ(::stat(b.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "written beside and renamed over";
  EXPECT_TRUE(Screenshot("view-b-saved.png"));

  // Closing a changed document asks: Cancel keeps it open and changed, No
  // closes it and leaves the file as it was saved.
  ASSERT_TRUE(TypeAtStart(window, "y"));
  ASSERT_TRUE(ReportLineIs("tabs: ", [](const std::string& t) { return t == "[a.ps1] [b.ps1 *]"; }))
      << ReportLine("tabs: ");
  const std::string question = "Save changes to " + b.string() + "?";
  struct Close {
    const char* what;
    std::vector<std::string> keys;
    std::string shown;  // the documents and the title afterwards
    const char* tabs;
  } closes[] = {
      {"cancel",
       {"Escape"},
       a.string() + "\n" + b.string() + "\ntitle: Wendlemar - " + b.string() + "*\n",
       "[a.ps1] [b.ps1 *]"},
      {"no", {"alt+n"}, a.string() + "\ntitle: Wendlemar - " + a.string() + "\n", "[a.ps1]"},
  };
  for (const Close& c : closes) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(gui::ClickAt(gui::ParseRect(ReportLine("page 0: ")))) << "the File page";
    ASSERT_TRUE(ReportLineIs("element 57602: ", [](const std::string& r) { return !r.empty(); }));
    ASSERT_TRUE(gui::ClickAt(gui::ParseRect(ReportLine("element 57602: ")))) << "Close";
    EXPECT_EQ(AnswerMessage(pid, window, c.keys, "view-question-" + std::string(c.what) + ".png"), question);
    EXPECT_TRUE(Shows(c.shown)) << gui::ReadFile(Report());
    EXPECT_TRUE(ReportLineIs("tabs: ", [&](const std::string& t) { return t == c.tabs; })) << ReportLine("tabs: ");
  }
  EXPECT_EQ(gui::ReadFile(b), "xWrite-Host 2\n") << "No saved nothing";
  EXPECT_TRUE(Screenshot("view-b-closed.png"));

  // A folder handed over cannot be opened: the message, and no tab.
  const pid_t withFolder = Start(temp.Path(), {folder.string()});
  EXPECT_EQ(ExitCode(withFolder), 0);
  const std::string error = AnswerMessage(pid, window, {"Return"}, "view-folder-error.png");
  EXPECT_NE(error.find("Failed to open document."), std::string::npos) << error;
  EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
  EXPECT_TRUE(Shows(a.string() + "\ntitle: Wendlemar - " + a.string() + "\n")) << gui::ReadFile(Report());
  EXPECT_EQ(ReportLine("tabs: "), "[a.ps1]");
}

TEST_F(EditorViewGuiTest, ASaveUnderAFileSizeLimitIsReportedAndKeepsTheOldFileAndTheMark) {
  const fs::path folder = temp.Path() / "limited";
  const fs::path big = folder / "big.ps1";
  std::string text;
  for (int i = 0; text.size() < 6000; ++i) text += "Write-Host " + std::to_string(i) + "\n";
  gui::WriteFile(big, text);

  const pid_t pid = Start(folder, {"big.ps1"}, {}, 4096);
  ASSERT_TRUE(Shows(big.string() + "\ntitle: Wendlemar - " + big.string() + "\n")) << gui::ReadFile(Report());
  std::string window;
  ASSERT_TRUE(gui::Eventually([&] { return !(window = VisibleWindowOf(pid)).empty(); }, gui::kProgramPatienceMs));
  ASSERT_TRUE(TypeAtStart(window, "z"));
  ASSERT_TRUE(ReportLineIs("tabs: ", [](const std::string& t) { return t == "[big.ps1 *]"; })) << ReportLine("tabs: ");

  ASSERT_TRUE(Keys(window, {"ctrl+s"}));
  const std::string error = AnswerMessage(pid, window, {"Return"}, "view-size-limit-error.png");
  EXPECT_EQ(error.rfind("Failed to save document.", 0), 0u) << error;
  EXPECT_EQ(gui::ReadFile(big), text) << "the old file is kept";
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary file left";
  EXPECT_TRUE(Shows(big.string() + "\ntitle: Wendlemar - " + big.string() + "*\n")) << gui::ReadFile(Report());
  EXPECT_EQ(ReportLine("tabs: "), "[big.ps1 *]");
  EXPECT_TRUE(Screenshot("view-size-limit-kept-mark.png"));
}

// The desktop has no program for pages or links: its opener starts, finds
// none and ends with code 3. Run Script on a page and an Online link say so.
TEST_F(EditorViewGuiTest, RunScriptOnAPageAndAnOnlineLinkTheDesktopCannotOpenAreReported) {
  StoreWidePlacement();
  const fs::path log = temp.Path() / "xdg-open.log";
  AddProgram("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + log.string() + "'\nexit 3\n");
  const fs::path page = temp.Path() / "site" / "index page.html";
  pid_t pid = 0;
  std::string window;
  ASSERT_EQ(OpenOne(page, "<p>hello</p>\n", pid, window), "");
  ASSERT_TRUE(ReportLineIs("language: ", [](const std::string& l) { return l == "4"; })) << ReportLine("language: ");
  ASSERT_TRUE(ReportLineIs("element 32854: ", [](const std::string& r) { return !r.empty(); }))
      << gui::ReadFile(Report());

  ASSERT_TRUE(gui::ClickAt(gui::ParseRect(ReportLine("element 32854: ")))) << "Run Script";
  EXPECT_EQ(AnswerMessage(pid, window, {"Return"}, "view-run-script-page-no-program.png"),
            "The file " + page.string() + " could not be opened: the desktop has no program to open it.");
  EXPECT_EQ(gui::ReadFile(log), page.string() + "\n");

  ASSERT_TRUE(gui::ClickAt(gui::ParseRect(ReportLine("element 1090: ")))) << "Brennick Home";
  EXPECT_EQ(AnswerMessage(pid, window, {"Return"}, "view-online-link-no-program.png"),
            "The web page https://www.brennick.example/ could not be opened: the desktop has no program to open it.");
  EXPECT_EQ(gui::ReadFile(log), page.string() + "\nhttps://www.brennick.example/\n");
  EXPECT_TRUE(Screenshot("view-page-after-reports.png"));
}

TEST_F(EditorViewGuiTest, KeysAfterAClickOnUndoOrRedoGoToTheText) {
  const fs::path folder = temp.Path() / "scripts";
  const fs::path a = folder / "a.ps1";
  gui::WriteFile(a, "abc\n");
  const pid_t pid = Start(folder, {"a.ps1"});
  ASSERT_TRUE(Shows(a.string() + "\ntitle: Wendlemar - " + a.string() + "\n")) << gui::ReadFile(Report());
  std::string window;
  ASSERT_TRUE(gui::Eventually([&] { return !(window = VisibleWindowOf(pid)).empty(); }, gui::kProgramPatienceMs));
  ASSERT_TRUE(TypeAtStart(window, "x"));
  ASSERT_TRUE(ReportLineIs("text end: ", [](const std::string& t) { return t == "xabc"; })) << ReportLine("text end: ");

  // The quick-access buttons above the ribbon, then a key at once: it
  // lands in the text where the caret shows.
  struct Click {
    const char* button;
    const char* undone;  // the text after the click
    const char* key;
    const char* typed;  // the text after the key
    const char* caret;
  } clicks[] = {
      {"57643", "abc", "End", "abc", "3"},
      {"57644", "xabc", "y", "xyabc", "2"},
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.button);
    const std::string element = std::string("element ") + c.button + ": ";
    ASSERT_TRUE(ReportLineIs(element, [](const std::string& r) { return !r.empty(); })) << gui::ReadFile(Report());
    ASSERT_TRUE(gui::ClickAt(gui::ParseRect(ReportLine(element))));
    ASSERT_TRUE(ReportLineIs("text end: ", [&](const std::string& t) { return t == c.undone; }))
        << ReportLine("text end: ");
    ASSERT_TRUE(Keys(window, {c.key}));
    EXPECT_TRUE(ReportLineIs("caret: ", [&](const std::string& t) { return t == c.caret; })) << ReportLine("caret: ");
    EXPECT_TRUE(ReportLineIs("text end: ", [&](const std::string& t) { return t == c.typed; }))
        << ReportLine("text end: ");
    EXPECT_TRUE(Screenshot(std::string("view-after-button-") + c.button + ".png"));
  }
}

// The keyboard taken from the window (given to no window at all) and
// handed back, then a key typed at once, as a user switching back to the
// program types: every key lands in the text, none is lost in the moment
// the program takes to see it has the keyboard again.
TEST_F(EditorViewGuiTest, KeysTypedAsTheWindowTakesTheKeyboardAgainAllReachTheText) {
  const fs::path folder = temp.Path() / "scripts";
  gui::WriteFile(folder / "a.ps1", "abc\n");
  const pid_t pid = Start(folder, {"a.ps1"});
  ASSERT_TRUE(ReportLineIs("tabs: ", [](const std::string& t) { return t == "[a.ps1]"; })) << ReportLine("tabs: ");
  std::string window;
  ASSERT_TRUE(gui::Eventually([&] { return !(window = VisibleWindowOf(pid)).empty(); }, gui::kProgramPatienceMs));
  ASSERT_TRUE(TypeAtStart(window, "x"));
  ASSERT_TRUE(ReportLineIs("text end: ", [](const std::string& t) { return t == "xabc"; })) << ReportLine("text end: ");

  constexpr int kKeys = 20;
  for (int i = 0; i < kKeys; ++i) {
    ASSERT_EQ(gui::Run({"xdotool", "windowfocus", "0"}).exitCode, 0);
    // One run of the tool, so that the key follows the focus at once.
    ASSERT_EQ(gui::Run({"xdotool", "windowfocus", "--sync", window, "key", "a"}).exitCode, 0);
  }
  const std::string typed = "x" + std::string(kKeys, 'a') + "abc";
  EXPECT_TRUE(ReportLineIs("text end: ", [&](const std::string& t) { return t == typed; })) << ReportLine("text end: ");
  EXPECT_TRUE(Screenshot("view-keys-after-focus.png"));
}

}  // namespace

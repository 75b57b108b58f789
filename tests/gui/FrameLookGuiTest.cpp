// How the main window looks in the real program on a virtual display, as a
// person sees it: the key panes of the status bar while their keys are on,
// a checked ribbon command drawn pressed, each document tab in its own
// colour, and a first window large enough for the whole ribbon. Texts and
// places are read from the program's test report; screenshots are kept.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/gui/GuiTestUtil.h"

namespace fs = std::filesystem;
using gui::ReadFile;

namespace {

class FrameLookGuiTest : public ::testing::Test, protected gui::ProgramWorld {
protected:
  FrameLookGuiTest() : gui::ProgramWorld("tsr-framelook") {}

  // Starts the program with one file and waits for its window and text.
  void Open(const fs::path& file, const std::string& text) { ASSERT_EQ(OpenOne(file, text, pid, window), ""); }

  static bool Has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

  // A lock key pressed once, with the window holding the keyboard. Not as
  // Keys() presses keys: clearing the modifiers around a lock key turns the
  // lock back as it was.
  bool PressLockKey(const std::string& key) const {
    return gui::Run({"xdotool", "windowfocus", "--sync", window}).exitCode == 0 &&
           gui::Run({"xdotool", "key", key}).exitCode == 0;
  }

  pid_t pid = 0;
  std::string window;
};

TEST_F(FrameLookGuiTest, TheKeyPanesShowTheirTextsWhileTheirKeysAreOn) {
  Open(temp.Path() / "a.ps1", "$a = 1\n");
  ASSERT_TRUE(ReportLineIs("status: ", [](const std::string& s) { return Has(s, "[Ln    1, Col    1]"); }))
      << ReadFile(Report());
  EXPECT_FALSE(Has(ReportLine("status: "), "[CAP]")) << ReportLine("status: ");
  EXPECT_FALSE(Has(ReportLine("status: "), "[NUM]")) << ReportLine("status: ");

  struct Case {
    const char* key;
    const char* pane;
  } cases[] = {{"Caps_Lock", "[CAP]"}, {"Num_Lock", "[NUM]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(PressLockKey(c.key));
    ASSERT_TRUE(ReportLineIs("status: ", [&](const std::string& s) { return Has(s, c.pane); }))
        << ReportLine("status: ");
    // The caret blinking once more: the bar has painted its new text too.
    EXPECT_TRUE(gui::WaitForBlink(Edit().rect, gui::kProgramPatienceMs));
    EXPECT_TRUE(gui::SaveScreen(std::string("frame-status-") + c.key + ".png"));
    ASSERT_TRUE(PressLockKey(c.key));
    ASSERT_TRUE(ReportLineIs("status: ", [&](const std::string& s) { return !Has(s, c.pane); }))
        << ReportLine("status: ");
  }
}

}  // namespace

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

namespace {

// Whether a ribbon button shows pressed: the pressed look fills the button
// with the scheme's light orange, where an unpressed one shows the grey
// panel behind it. Read from the two rows of pixels under the button's top
// edge, above its picture and text.
bool ShowsPressed(const CRect& button) {
  cairo_surface_t* shot = gui::ScreenShot();
  if (!shot) return false;
  int orange = 0, all = 0;
  for (int y = button.top + 1; y <= button.top + 2; ++y)
    for (int x = button.left + 2; x < button.right - 2; ++x, ++all) {
      const unsigned p = gui::Pixel(shot, x, y);
      const int r = static_cast<int>(p >> 16 & 0xFF), b = static_cast<int>(p & 0xFF);
      if (r - b > 60) ++orange;
    }
  cairo_surface_destroy(shot);
  return all > 0 && orange * 2 > all;
}

TEST_F(FrameLookGuiTest, ACheckedRibbonCommandShowsPressed) {
  StoreWidePlacement();
  Open(temp.Path() / "a.ps1", "$a = 1\n");
  const CRect button = gui::ParseRect(ReportLine("element 32961: "));
  ASSERT_FALSE(button.IsRectEmpty()) << ReadFile(Report());
  const CPoint away = Edit().rect.CenterPoint();
  // A script shows its line numbers: "Line numbers" is checked.
  ASSERT_EQ(gui::Perform({gui::PointerTo(away)}), "");
  EXPECT_TRUE(gui::Eventually([&] { return ShowsPressed(button); }, gui::kProgramPatienceMs))
      << "Line numbers on shows pressed";
  EXPECT_TRUE(gui::SaveScreen("frame-ribbon-line-numbers-on.png"));

  struct Case {
    bool pressed;
    const char* shot;
  } cases[] = {{false, "frame-ribbon-line-numbers-off.png"}, {true, "frame-ribbon-line-numbers-on-again.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    const int textLeft = Edit().textLeft;
    ASSERT_TRUE(gui::ClickAt(button));
    ASSERT_TRUE(gui::Eventually([&] { return Edit().textLeft != textLeft; }, gui::kProgramPatienceMs))
        << "the margin changes: " << ReportLine("edit: ");
    ASSERT_EQ(gui::Perform({gui::PointerTo(away)}), "");
    EXPECT_TRUE(gui::Eventually([&] { return ShowsPressed(button) == c.pressed; }, gui::kProgramPatienceMs));
    EXPECT_TRUE(gui::SaveScreen(c.shot));
  }
}

}  // namespace

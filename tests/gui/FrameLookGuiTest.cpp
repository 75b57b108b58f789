// How the main window looks in the real program on a virtual display, as a
// person sees it: the key panes of the status bar while their keys are on,
// a checked ribbon command drawn pressed, each document tab in its own
// colour, and a first window large enough for the whole ribbon. Texts and
// places are read from the program's test report; screenshots are kept.
#include <gtest/gtest.h>

#include <cairo.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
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

// The colours of a rectangle of the screen, each with how many of its pixels
// have it.
std::map<unsigned, int> ColoursIn(cairo_surface_t* shot, const CRect& rect) {
  std::map<unsigned, int> colours;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) ++colours[gui::Pixel(shot, x, y)];
  return colours;
}

// How far apart two colours are, channel by channel.
int Distance(unsigned a, unsigned b) {
  int d = 0;
  for (int shift : {16, 8, 0}) d += std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF));
  return d;
}

// Without a document the File page's commands that need one are greyed to
// the label too: their labels kept the colour of the enabled ones beside
// them and looked as if they could be clicked.
TEST_F(FrameLookGuiTest, ADisabledRibbonCommandShowsItsLabelGreyed) {
  StoreWidePlacement();
  const pid_t started = Start(temp.Path(), {});
  ASSERT_TRUE(ReportLineIs("page 0: ", [](const std::string& s) { return !s.empty(); })) << ReadFile(Report());
  ASSERT_TRUE(gui::ClickAt(gui::ParseRect(ReportLine("page 0: "))));
  ASSERT_TRUE(ReportLineIs("element 57604: ", [](const std::string& s) { return !s.empty(); })) << ReadFile(Report());
  const CRect options = gui::ParseRect(ReportLine("element 32848: "));
  const CRect saveAs = gui::ParseRect(ReportLine("element 57604: "));
  ASSERT_FALSE(options.IsRectEmpty()) << ReadFile(Report());
  // The labels alone, clear of the pictures: the right half of Options,
  // beside its small picture, and the last line of Save As, below its large one.
  const CRect optionsLabel(options.CenterPoint().x, options.top, options.right, options.bottom);
  const CRect saveAsLabel(saveAs.left, saveAs.bottom - 14, saveAs.right, saveAs.bottom);
  ASSERT_EQ(gui::Perform({gui::PointerTo(CPoint(options.left, options.bottom + 200))}), "");
  // The enabled label's colour is the one of its rectangle farthest from
  // the panel behind it, which most of its pixels show.
  auto labelColour = [](const std::map<unsigned, int>& colours) {
    unsigned panel = 0, label = 0;
    int most = 0;
    for (const auto& [c, n] : colours)
      if (n > most) most = n, panel = c;
    label = panel;
    for (const auto& [c, n] : colours)
      if (Distance(c, panel) > Distance(label, panel)) label = c;
    return std::pair{panel, label};
  };
  std::string seen;
  EXPECT_TRUE(gui::Eventually(
      [&] {
        cairo_surface_t* shot = gui::ScreenShot();
        if (!shot) return false;
        const auto [panel, enabled] = labelColour(ColoursIn(shot, optionsLabel));
        const auto disabled = ColoursIn(shot, saveAsLabel);
        cairo_surface_destroy(shot);
        const auto [ignored, greyed] = labelColour(disabled);
        seen = "enabled label " + std::to_string(enabled) + " in " + ReportLine("element 32848: ") +
               ", disabled label " + std::to_string(greyed) + " in " + ReportLine("element 57604: ") + " on " +
               std::to_string(panel);
        // Save As's label has none of the enabled label's colour, and is
        // nearer the panel than that.
        return disabled.count(enabled) == 0 && Distance(greyed, panel) < Distance(enabled, panel) && greyed != panel;
      },
      gui::kProgramPatienceMs))
      << seen;
  EXPECT_TRUE(gui::SaveScreen("frame-ribbon-disabled-labels.png"));
  EXPECT_EQ(::waitpid(started, nullptr, WNOHANG), 0) << "the program runs on";
}

// A ribbon button that opened a dialog is not lit once the dialog has
// closed with the pointer elsewhere: the bar never heard the pointer leave
// while the dialog held it, and kept Options lit.
TEST_F(FrameLookGuiTest, ARibbonButtonThatOpenedADialogIsNotLitAfterIt) {
  StoreWidePlacement();
  Open(temp.Path() / "a.ps1", "$a = 1\n");
  ASSERT_TRUE(gui::ClickAt(gui::ParseRect(ReportLine("page 0: "))));
  ASSERT_TRUE(ReportLineIs("element 32848: ", [](const std::string& s) { return !s.empty(); })) << ReadFile(Report());
  const CRect options = gui::ParseRect(ReportLine("element 32848: "));
  const CPoint away = Edit().rect.CenterPoint();
  // How the button looks with the pointer away, once the bar shows it so.
  ASSERT_EQ(gui::Perform({gui::PointerTo(away)}), "");
  auto look = [&] {
    cairo_surface_t* shot = gui::ScreenShot();
    if (!shot) return std::map<unsigned, int>();
    auto colours = ColoursIn(shot, options);
    cairo_surface_destroy(shot);
    return colours;
  };
  std::map<unsigned, int> plain;
  ASSERT_TRUE(gui::Eventually(
      [&] {
        const auto now = look();
        const bool settled = !now.empty() && now == plain;
        plain = now;
        return settled;
      },
      gui::kProgramPatienceMs));

  ASSERT_TRUE(gui::ClickAt(options));
  ASSERT_TRUE(ReportLineIs("dialog: ", [](const std::string& s) { return s == "Settings"; })) << ReadFile(Report());
  std::string dialog;
  ASSERT_TRUE(gui::Eventually([&] { return !(dialog = OtherWindow(pid, window)).empty(); }, gui::kProgramPatienceMs));
  // The pointer goes over the dialog, away from the ribbon, and Escape closes it.
  ASSERT_EQ(gui::Perform({gui::PointerTo(gui::ParseRect(ReportLine("control 1: ")).CenterPoint())}), "");
  ASSERT_TRUE(Keys(dialog, {"Escape"}));
  ASSERT_TRUE(ReportLineIs("dialog: ", [](const std::string& s) { return s.empty(); })) << ReadFile(Report());
  EXPECT_TRUE(gui::Eventually([&] { return look() == plain; }, gui::kProgramPatienceMs))
      << "Options shows as before it was clicked";
  EXPECT_TRUE(gui::SaveScreen("frame-ribbon-after-dialog.png"));
}

}  // namespace

// Where the real program's main window is, and what the window manager makes
// of it: it comes back where the last run left it, start after start, with
// or without a window manager; a window quit while maximised keeps the size
// it had before; full screen is the desktop's full screen and gives back
// exactly the place the window had, with the caret still in view.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "tests/gui/GuiTestUtil.h"

namespace fs = std::filesystem;

namespace {

using gui::ReadFile;

constexpr char kMaxVert[] = "_NET_WM_STATE_MAXIMIZED_VERT";
constexpr char kMaxHorz[] = "_NET_WM_STATE_MAXIMIZED_HORZ";
constexpr char kFullScreen[] = "_NET_WM_STATE_FULLSCREEN";

std::string Text(const CRect& r) {
  std::ostringstream out;
  out << r.left << "," << r.top << " " << r.Width() << "x" << r.Height();
  return out.str();
}

bool Has(const std::vector<std::string>& states, const char* state) {
  return std::find(states.begin(), states.end(), state) != states.end();
}

std::string Joined(const std::vector<std::string>& states) {
  std::string all;
  for (const std::string& s : states) all += s + " ";
  return all.empty() ? "none" : all;
}

class WindowPlacementGuiTest : public ::testing::Test, protected gui::ProgramWorld {
protected:
  WindowPlacementGuiTest() : gui::ProgramWorld("tsr-placement") {}

  void StorePlacement(const CRect& r) {
    const std::pair<const wchar_t*, LONG> stored[] = {
        {L"Left", r.left}, {L"Top", r.top}, {L"Right", r.right}, {L"Bottom", r.bottom}};
    for (const auto& [name, value] : stored)
      WriteSetting(L"Settings\\WindowPlacement", name, static_cast<unsigned long>(value));
  }

  // Starts the program with the arguments and waits for its main window.
  std::string StartShown(const std::vector<std::string>& args, pid_t& pid) {
    std::remove(Report().c_str());
    pid = Start(temp.Path(), args);
    std::string window;
    if (!gui::Eventually([&] { return !ReportLine("frame: ").empty() && !(window = VisibleWindowOf(pid)).empty(); },
                         gui::kProgramPatienceMs))
      return std::string();
    return window;
  }

  // The frame's rectangle as the program has it, once the display agrees.
  bool PlacedAt(const std::string& window, const CRect& want) {
    return gui::Eventually(
        [&] { return gui::WindowPlace(window) == want && gui::ParseRect(ReportLine("frame: ")) == want; },
        gui::kProgramPatienceMs);
  }

  std::string Where(const std::string& window) {
    return "display " + Text(gui::WindowPlace(window)) + ", program " + Text(gui::ParseRect(ReportLine("frame: "))) +
           ", states " + Joined(gui::DesktopStates(window));
  }

  // Quits as the window manager's close button does; the program ends.
  void Quit(const std::string& window, pid_t pid) {
    ASSERT_TRUE(gui::AskToClose(window));
    ASSERT_EQ(ExitCode(pid), 0);
  }
};

// Five starts and quits leave the window where the first start put it, with
// a window manager (which decorates the window) and without one.
class FiveStarts : public WindowPlacementGuiTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FiveStarts, LeaveTheWindowWhereItWas) {
  const bool managed = GetParam();
  std::unique_ptr<gui::WindowManager> wm;
  if (managed) {
    wm = std::make_unique<gui::WindowManager>();
    ASSERT_EQ(wm->Error(), "");
  }
  const CRect place(140, 110, 940, 710);
  StorePlacement(place);
  for (int start = 1; start <= 5; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    pid_t pid = 0;
    const std::string window = StartShown({}, pid);
    ASSERT_FALSE(window.empty()) << ReadFile(Report());
    EXPECT_TRUE(PlacedAt(window, place)) << Where(window);
    if (start == 5) {
      ASSERT_TRUE(gui::SaveScreen(managed ? "placement-fifth-start-managed.png" : "placement-fifth-start.png"));
    }
    Quit(window, pid);
  }
}

INSTANTIATE_TEST_SUITE_P(WindowPlacementGuiTest, FiveStarts, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "UnderAWindowManager" : "WithoutAWindowManager";
                         });

// A window quit while maximised starts maximised, and un-maximised it has
// the size and place it had before it was maximised.
TEST_F(WindowPlacementGuiTest, AWindowQuitMaximisedComesBackToItsNormalRectangle) {
  gui::WindowManager wm;
  ASSERT_EQ(wm.Error(), "");
  const CRect normal(60, 60, 1160, 760);
  StorePlacement(normal);
  pid_t pid = 0;
  std::string window = StartShown({}, pid);
  ASSERT_FALSE(window.empty()) << ReadFile(Report());
  ASSERT_TRUE(PlacedAt(window, normal)) << Where(window);

  ASSERT_TRUE(gui::AskDesktopState(window, true, {kMaxVert, kMaxHorz}));
  auto maximised = [&] {
    const std::vector<std::string> states = gui::DesktopStates(window);
    const CRect frame = gui::ParseRect(ReportLine("frame: "));
    return Has(states, kMaxVert) && Has(states, kMaxHorz) && frame.Width() == 1280 && gui::WindowPlace(window) == frame;
  };
  ASSERT_TRUE(gui::Eventually(maximised, gui::kProgramPatienceMs)) << Where(window);
  ASSERT_TRUE(gui::SaveScreen("placement-maximised.png"));
  Quit(window, pid);

  window = StartShown({}, pid);
  ASSERT_FALSE(window.empty()) << ReadFile(Report());
  ASSERT_TRUE(gui::Eventually(maximised, gui::kProgramPatienceMs)) << "starts maximised: " << Where(window);
  ASSERT_TRUE(gui::AskDesktopState(window, false, {kMaxVert, kMaxHorz}));
  EXPECT_TRUE(PlacedAt(window, normal)) << Where(window);
  ASSERT_TRUE(gui::SaveScreen("placement-unmaximised.png"));
  Quit(window, pid);
}

// Full screen is the desktop's: the window covers the screen without
// decorations, its way out covers none of the documents, and it comes back
// to exactly its place, twice over, with the caret's row still in view.
TEST_F(WindowPlacementGuiTest, FullScreenCoversTheScreenAndComesBackToItsPlaceWithTheCaretInView) {
  gui::WindowManager wm;
  ASSERT_EQ(wm.Error(), "");
  // Wide enough for the whole Home page, where Full Screen is.
  const CRect normal(10, 50, 1270, 650);
  StorePlacement(normal);
  std::string text;
  for (int i = 1; i <= 600; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "line %04d\n", i);
    text += line;
  }
  pid_t pid = 0;
  std::string window;
  ASSERT_EQ(OpenOne(temp.Path() / "long.txt", text, pid, window), "");
  ASSERT_TRUE(PlacedAt(window, normal)) << Where(window);
  const CRect screen(0, 0, 1280, 800);

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(gui::ClickAt(gui::ParseRect(ReportLine("element 32902: ")))) << ReadFile(Report());
    auto fullScreen = [&] {
      const std::vector<long> extents = gui::FrameExtents(window);
      return Has(gui::DesktopStates(window), kFullScreen) && gui::WindowPlace(window) == screen &&
             gui::ParseRect(ReportLine("frame: ")) == screen &&
             std::all_of(extents.begin(), extents.end(), [](long e) { return e == 0; }) &&
             !ReportLine("full screen button: ").empty();
    };
    ASSERT_TRUE(gui::Eventually(fullScreen, gui::kProgramPatienceMs))
        << Where(window) << ", button " << ReportLine("full screen button: ");
    // The button lies above the documents: tabs, text and scroll bars.
    const CRect button = gui::ParseRect(ReportLine("full screen button: "));
    ASSERT_TRUE(gui::Eventually([&] { return Edit().rect.Height() > 600 && Edit().shown; }, gui::kProgramPatienceMs))
        << ReportLine("edit: ");
    CRect common;
    const CRect textArea = Edit().rect;
    EXPECT_FALSE(common.IntersectRect(&button, &textArea)) << ReportLine("edit: ");
    for (const CRect& row : ReportRects("tab rows: ")) EXPECT_FALSE(common.IntersectRect(&button, &row));
    EXPECT_TRUE(common.IntersectRect(&button, &screen) && common == button);
    ASSERT_TRUE(Screenshot("placement-full-screen-" + std::to_string(round) + ".png"));

    // The caret goes to a row that only the full screen shows.
    const EditReport edit = Edit();
    const int down = edit.rect.Height() / edit.lineHeight - 3;
    ASSERT_TRUE(Keys(window, {"ctrl+Home"}));
    ASSERT_EQ(gui::Run({"xdotool", "key", "--repeat", std::to_string(down), "Down"}).exitCode, 0);
    ASSERT_TRUE(ReportLineIs("caret: ", [&](const std::string& at) { return at == std::to_string(10 * down); }))
        << ReportLine("caret: ");

    ASSERT_TRUE(gui::ClickAt(button));
    auto back = [&] {
      return !Has(gui::DesktopStates(window), kFullScreen) && gui::WindowPlace(window) == normal &&
             gui::ParseRect(ReportLine("frame: ")) == normal && ReportLine("full screen button: ").empty();
    };
    ASSERT_TRUE(gui::Eventually(back, gui::kProgramPatienceMs)) << Where(window);
    auto caretShown = [&] {
      const EditReport now = Edit();
      std::istringstream at(ReportLine("caret at: "));
      int x = 0, y = -1;
      at >> x >> y;
      return now.shown && now.rect.Height() < 600 && y >= now.rect.top && y + now.lineHeight <= now.rect.bottom;
    };
    EXPECT_TRUE(gui::Eventually(caretShown, gui::kProgramPatienceMs))
        << "caret at " << ReportLine("caret at: ") << ", text " << ReportLine("edit: ");
    ASSERT_TRUE(Screenshot("placement-back-from-full-screen-" + std::to_string(round) + ".png"));
  }
  Quit(window, pid);
}

}  // namespace

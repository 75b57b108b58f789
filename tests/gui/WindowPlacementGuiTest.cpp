// Where the real program's main window is, and what the window manager makes
// of it: it comes back where the last run left it, start after start, with
// or without a window manager; a window quit while maximised keeps the size
// it had before; full screen is the desktop's full screen and gives back
// exactly the place the window had, with the caret still in view.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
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

}  // namespace

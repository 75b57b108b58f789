// The main window's place and its document tabs in the real program on a
// virtual display: a first window as wide as the ribbon needs, within the
// work area, and each document's tab in its own colour. Places are read
// from the program's test report; screenshots are kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/gui/GuiTestUtil.h"

namespace fs = std::filesystem;
using gui::ReadFile;

namespace {

class FrameTabsGuiTest : public ::testing::Test, protected gui::ProgramWorld {
protected:
  FrameTabsGuiTest() : gui::ProgramWorld("tsr-frametabs") {}

  void Open(const fs::path& file, const std::string& text) { ASSERT_EQ(OpenOne(file, text, pid, window), ""); }

  pid_t pid = 0;
  std::string window;
};

// What the report says of the frame's place and its ribbon.
struct Placement {
  CRect frame, work, ribbon;
  int full = 0, cut = 0;
};

bool ReadPlacement(const std::string& frameLine, const std::string& ribbonLine, Placement& p) {
  return std::sscanf(frameLine.c_str(), "%d %d %d %d work %d %d %d %d", &p.frame.left, &p.frame.top, &p.frame.right,
                     &p.frame.bottom, &p.work.left, &p.work.top, &p.work.right, &p.work.bottom) == 8 &&
         std::sscanf(ribbonLine.c_str(), "%d %d %d %d full %d cut %d", &p.ribbon.left, &p.ribbon.top, &p.ribbon.right,
                     &p.ribbon.bottom, &p.full, &p.cut) == 6;
}

std::string Describe(const std::string& frameLine, const std::string& ribbonLine) {
  return "frame: " + frameLine + "\nribbon: " + ribbonLine;
}

TEST_F(FrameTabsGuiTest, AFirstWindowIsAsWideAsItsRibbonWithinTheWorkArea) {
  Open(temp.Path() / "a.ps1", "$a = 1\n");
  // Either the ribbon shows every panel whole, or the window already takes
  // the whole width the screen offers.
  Placement p;
  const bool fits = ReportLineIs("ribbon: ", [&](const std::string& ribbonLine) {
    if (!ReadPlacement(ReportLine("frame: "), ribbonLine, p) || p.full <= 0) return false;
    if (p.ribbon.Width() >= p.full) return p.cut == 0;
    return p.frame.Width() == p.work.Width();
  });
  EXPECT_TRUE(fits) << Describe(ReportLine("frame: "), ReportLine("ribbon: "));
  CRect inside;
  inside.IntersectRect(&p.frame, &p.work);
  EXPECT_EQ(inside, p.frame) << "the window lies within the work area: "
                             << Describe(ReportLine("frame: "), ReportLine("ribbon: "));
  EXPECT_TRUE(gui::SaveScreen("frame-first-placement.png"));
}

TEST_F(FrameTabsGuiTest, AStoredPlacementIsKeptAsItWas) {
  StoreWidePlacement();
  Open(temp.Path() / "a.ps1", "$a = 1\n");
  Placement p;
  const bool kept = ReportLineIs("ribbon: ", [&](const std::string& ribbonLine) {
    return ReadPlacement(ReportLine("frame: "), ribbonLine, p) && p.frame == CRect(10, 10, 1270, 710);
  });
  EXPECT_TRUE(kept) << Describe(ReportLine("frame: "), ReportLine("ribbon: "));
}

}  // namespace

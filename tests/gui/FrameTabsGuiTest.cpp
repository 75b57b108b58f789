// The main window's place and its document tabs in the real program on a
// virtual display: a first window as wide as the ribbon needs, within the
// work area, each document's tab in its own colour, the active tab's close
// button and the document-list button. Places are read from the program's
// test report; screenshots are kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/TsrMDIFrameWnd.h"
#include "tests/gui/GuiTestUtil.h"

namespace fs = std::filesystem;
using gui::ReadFile;

namespace {

class FrameTabsGuiTest : public ::testing::Test, protected gui::ProgramWorld {
protected:
  FrameTabsGuiTest() : gui::ProgramWorld("tsr-frametabs") {}

  void Open(const fs::path& file, const std::string& text) { ASSERT_EQ(OpenOne(file, text, pid, window), ""); }

  // Starts the program and hands it three scripts of a folder, the last one
  // active; waits until their three tabs are drawn.
  void OpenThree() {
    const fs::path folder = temp.Path() / "three";
    std::string shown;
    for (const char* name : {"a.ps1", "b.sql", "c.py"}) {
      gui::WriteFile(folder / name, "1\n");
      shown += (folder / name).string() + "\n";
    }
    // A first start opens one file; a later one hands all of its files over.
    pid = Start(folder, {});
    ASSERT_TRUE(Shows("title: Wendlemar\n")) << ReadFile(Report());
    ASSERT_EQ(ExitCode(Start(folder, {"a.ps1", "b.sql", "c.py"})), 0);
    ASSERT_TRUE(Shows(shown + "title: Wendlemar - " + (folder / "c.py").string() + "\n")) << ReadFile(Report());
    ASSERT_TRUE(gui::Eventually([&] { return !(window = VisibleWindowOf(pid)).empty(); }, gui::kProgramPatienceMs));
    ASSERT_TRUE(gui::Eventually([&] { return ReportRects("tab places: ").size() == 3; }, gui::kProgramPatienceMs))
        << ReadFile(Report());
  }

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

std::string Hex(COLORREF clr) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", GetRValue(clr), GetGValue(clr), GetBValue(clr));
  return text;
}

// Each document's tab is filled with the automatic colour of its place in
// the row, as a person sees it on the screen.
TEST_F(FrameTabsGuiTest, EachDocumentsTabShowsInTheAutomaticColourOfItsPlace) {
  OpenThree();
  std::string seen;
  const bool coloured = gui::Eventually(
      [&] {
        const std::vector<CRect> tabs = ReportRects("tab places: ");
        cairo_surface_t* shot = gui::ScreenShot();
        if (!shot || tabs.size() != 3) {
          if (shot) cairo_surface_destroy(shot);
          return false;
        }
        bool all = true;
        seen.clear();
        for (int i = 0; i < 3; ++i) {
          const COLORREF clr = gui::MostCommonColor(shot, tabs[static_cast<size_t>(i)]);
          seen += " " + Hex(clr) + " (want " + Hex(CTsrMDIClientArea::GetAutoTabColor(i)) + ")";
          all = all && clr == CTsrMDIClientArea::GetAutoTabColor(i);
        }
        if (all) {
          const std::vector<CRect> rows = ReportRects("tab rows: ");
          if (!rows.empty()) gui::SaveCrop(shot, rows[0], gui::OutputDir() + "/frame-tab-colours-row.png");
        }
        cairo_surface_destroy(shot);
        return all;
      },
      gui::kProgramPatienceMs);
  EXPECT_TRUE(gui::SaveScreen("frame-tab-colours.png"));
  EXPECT_TRUE(coloured) << "tabs' colours:" << seen << "\n" << ReportLine("tab places: ");
}

// The active tab, and only it, has a close button, which closes its
// document; the button at the end of the row lists the documents, and one
// chosen there becomes the active one.
TEST_F(FrameTabsGuiTest, TheActiveTabsCloseButtonClosesItAndTheListButtonChoosesADocument) {
  OpenThree();
  const fs::path folder = temp.Path() / "three";
  ASSERT_TRUE(gui::Eventually([&] { return ReportRects("tab close: ").size() == 1; }, gui::kProgramPatienceMs))
      << ReadFile(Report());
  std::vector<CRect> tabs = ReportRects("tab places: ");
  CRect close = ReportRects("tab close: ")[0];
  EXPECT_TRUE(tabs[2].PtInRect(close.CenterPoint())) << "on c.py's tab: " << ReportLine("tab close: ");
  ASSERT_TRUE(gui::ClickAt(close));
  ASSERT_TRUE(Shows((folder / "a.ps1").string() + "\n" + (folder / "b.sql").string() + "\ntitle: Wendlemar - " +
                    (folder / "b.sql").string() + "\n"))
      << ReadFile(Report());
  // The button moves to the tab now active.
  ASSERT_TRUE(gui::Eventually(
      [&] {
        tabs = ReportRects("tab places: ");
        const std::vector<CRect> buttons = ReportRects("tab close: ");
        return tabs.size() == 2 && buttons.size() == 1 && tabs[1].PtInRect(buttons[0].CenterPoint());
      },
      gui::kProgramPatienceMs))
      << ReportLine("tab places: ") << " / " << ReportLine("tab close: ");

  const std::vector<CRect> list = ReportRects("tab list: ");
  ASSERT_EQ(list.size(), 1u) << ReadFile(Report());
  ASSERT_TRUE(gui::ClickAt(list[0]));
  ASSERT_TRUE(ReportLineIs("popup: ", [](const std::string& p) { return p == "shown"; })) << ReadFile(Report());
  ASSERT_TRUE(gui::Eventually([&] { return VisibleWindowsOf(pid).size() > 1; }, gui::kProgramPatienceMs))
      << "the list is on the screen";
  EXPECT_TRUE(gui::SaveScreen("frame-tab-document-list.png"));
  // The first entry is a.ps1.
  ASSERT_EQ(gui::Run({"xdotool", "key", "Down", "Return"}).exitCode, 0);
  EXPECT_TRUE(Shows((folder / "a.ps1").string() + "\n" + (folder / "b.sql").string() + "\ntitle: Wendlemar - " +
                    (folder / "a.ps1").string() + "\n"))
      << ReadFile(Report());
}

}  // namespace

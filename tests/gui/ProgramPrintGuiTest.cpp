// Printing to a file from the real program on a virtual display, through
// the desktop's own print dialog, as a person does it: Ctrl+P, the "Print to
// File" printer, a file name in the desktop's file chooser, Print. The
// desktop's dialogs are not the program's windows, so what they show is
// told from the screen; screenshots of them are kept.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/gui/GuiTestUtil.h"

namespace fs = std::filesystem;

namespace {

using Shot = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Shot TakeShot() { return Shot(gui::ScreenShot(), &cairo_surface_destroy); }

using gui::WindowPlace;

// The pixels of a screen rectangle that the test wants.
int Count(cairo_surface_t* shot, const CRect& rect, const std::function<bool(unsigned)>& wanted) {
  if (!shot) return 0;
  CRect inside;
  inside.IntersectRect(rect, CRect(0, 0, cairo_image_surface_get_width(shot), cairo_image_surface_get_height(shot)));
  int n = 0;
  for (int y = inside.top; y < inside.bottom; ++y)
    for (int x = inside.left; x < inside.right; ++x)
      if (wanted(gui::Pixel(shot, x, y))) ++n;
  return n;
}

// The desktop theme's selection blue, and text.
bool Selected(unsigned p) {
  const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return r < 0x70 && g > 0x60 && g < 0xB0 && b > 0xC0;
}
bool Ink(unsigned p) { return ((p >> 16) & 0xFF) < 0x70 && ((p >> 8) & 0xFF) < 0x70 && (p & 0xFF) < 0x70; }

class ProgramPrintGuiTest : public ::testing::Test, protected gui::ProgramWorld {
protected:
  ProgramPrintGuiTest() : gui::ProgramWorld("tsr-printgui") {}

  // Starts the program in the file's folder with the file, and waits for its
  // window and text.
  void Open(const fs::path& file, const std::string& text) { ASSERT_EQ(OpenOne(file, text, pid, window), ""); }

  // A window of the program that is none of these; empty for none.
  std::string NewWindow(const std::vector<std::string>& known) const {
    for (const std::string& w : VisibleWindowsOf(pid))
      if (std::find(known.begin(), known.end(), w) == known.end()) return w;
    return std::string();
  }

  // Waits until the screen shows what probe wants.
  static bool ScreenShows(const std::function<bool(cairo_surface_t*)>& probe) {
    return gui::Eventually(
        [&] {
          const Shot now = TakeShot();
          return now && probe(now.get());
        },
        gui::kProgramPatienceMs);
  }

  static bool Click(CPoint at) { return gui::ClickAt(CRect(at, at + CPoint(1, 1))); }

  pid_t pid = 0;
  std::string window;
};

TEST_F(ProgramPrintGuiTest, CtrlPToTheDialogsPrintToFileWritesEveryRowToTheChosenPdf) {
  std::vector<std::string> rows;
  std::string script;
  for (int i = 0; i < 100; ++i) {
    rows.push_back(i < 30 ? "function Get-Item" + std::to_string(i) + " { return " + std::to_string(i) + " }"
                          : "$value" + std::to_string(i) + " = Get-Item" + std::to_string(i % 30));
    script += rows.back() + "\n";
  }
  const fs::path folder = temp.Path() / "print";
  // Two folders whose names begin alike, for the file chooser's completions.
  fs::create_directories(folder / "print-a");
  fs::create_directories(folder / "print-b");
  Open(folder / "hundred.ps1", script);
  ASSERT_TRUE(Keys(window, {"ctrl+p"}));
  std::string dialog;
  ASSERT_TRUE(gui::Eventually([&] { return !(dialog = NewWindow({window})).empty(); }, gui::kProgramPatienceMs))
      << "the print dialog";
  // The dialog's places, as the desktop's theme lays it out: the first row
  // of its printer list, the file button that choosing the file printer
  // shows below the list, and the Print button in its bottom right corner.
  const CRect place = WindowPlace(dialog);
  ASSERT_FALSE(place.IsRectEmpty());
  const CPoint corner = place.TopLeft();
  const CRect printerRow(corner + CPoint(46, 78), corner + CPoint(120, 95));
  const CRect fileLabel(corner + CPoint(10, 286), corner + CPoint(40, 304));
  const CRect fileButton(corner + CPoint(52, 280), corner + CPoint(213, 311));
  const CPoint print(place.right - 59, place.bottom - 30);

  // The printers arrive from the desktop's print system in their own time:
  // the file printer is clicked once its name is on the screen.
  ASSERT_TRUE(ScreenShows([&](cairo_surface_t* s) { return Count(s, printerRow, Ink) > 20; }))
      << "the file printer in the list";
  ASSERT_TRUE(Click(printerRow.CenterPoint()));
  ASSERT_TRUE(ScreenShows([&](cairo_surface_t* s) {
    return Count(s, printerRow, Selected) > printerRow.Width() * printerRow.Height() / 2 &&
           Count(s, fileLabel, Ink) > 10;
  })) << "the file printer chosen, its file button shown";
  const Shot beforeChoice = TakeShot();
  ASSERT_TRUE(beforeChoice);

  // The file chooser opens in the program's folder with its name field
  // ready, the name before the extension selected: keys go in only then.
  ASSERT_TRUE(Click(fileButton.CenterPoint()));
  std::string chooser;
  ASSERT_TRUE(gui::Eventually(
      [&] {
        return !(chooser = NewWindow({window, dialog})).empty();
      },
      gui::kProgramPatienceMs))
      << "the file chooser";
  ASSERT_TRUE(ScreenShows([&](cairo_surface_t* s) {
    const CRect chooserPlace = WindowPlace(chooser);
    const CRect nameField(chooserPlace.TopLeft(), CPoint(chooserPlace.right, chooserPlace.top + 60));
    return !chooserPlace.IsRectEmpty() && Count(s, nameField, Selected) > 50;
  })) << "the chooser's name field, its name selected";
  ASSERT_TRUE(gui::SaveScreen("program-print-file-chooser.png"));
  // The chooser takes a name relative to its folder. It drops a Return
  // that comes before it has read the folder for its completions, which it
  // starts on the first key typed: "./print" matches two folders, so its
  // pop-up of completions shows the folder is read; the whole name matches
  // nothing, and the pop-up, which would take the Return, goes away.
  const fs::path target = folder / "printed.pdf";
  const auto windows = [&] { return VisibleWindowsOf(pid).size(); };
  const size_t shown = windows();
  ASSERT_EQ(gui::Run({"xdotool", "windowfocus", "--sync", chooser}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "key", "--clearmodifiers", "ctrl+a"}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "type", "--delay", "20", "./print"}).exitCode, 0);
  ASSERT_TRUE(gui::Eventually([&] { return windows() > shown; }, gui::kProgramPatienceMs)) << "the completions";
  ASSERT_EQ(gui::Run({"xdotool", "type", "--delay", "20", "ed.pdf"}).exitCode, 0);
  ASSERT_TRUE(gui::Eventually([&] { return windows() == shown; }, gui::kProgramPatienceMs)) << "no completion";
  // It also drops a Return that comes soon after the name changed, before
  // its own timers have run; the caret's blinking is one of them.
  const CRect chooserPlace = WindowPlace(chooser);
  ASSERT_TRUE(gui::WaitForBlink(CRect(chooserPlace.left, std::max<int>(chooserPlace.top, 0), chooserPlace.right,
                                      std::max<int>(chooserPlace.top, 0) + 60),
                                gui::kProgramPatienceMs))
      << "the caret blinks";
  ASSERT_EQ(gui::Run({"xdotool", "key", "--clearmodifiers", "Return"}).exitCode, 0);
  ASSERT_TRUE(gui::Eventually(
      [&] {
        return NewWindow({window, dialog}).empty();
      },
      gui::kProgramPatienceMs))
      << "the chooser closes";
  // The file button names the file now.
  ASSERT_TRUE(ScreenShows([&](cairo_surface_t* s) {
    for (int y = fileButton.top; y < fileButton.bottom; ++y)
      for (int x = fileButton.left; x < fileButton.right; ++x)
        if (gui::Pixel(s, x, y) != gui::Pixel(beforeChoice.get(), x, y)) return true;
    return false;
  })) << "the file button shows the new name";
  ASSERT_TRUE(gui::SaveScreen("program-print-to-file-dialog.png"));
  EXPECT_FALSE(fs::exists(target));

  ASSERT_TRUE(Click(print));
  ASSERT_TRUE(
      gui::Eventually([&] { return fs::exists(target) && NewWindow({window}).empty(); }, gui::kProgramPatienceMs))
      << "the file is written and the dialog gone";
  EXPECT_TRUE(ReportLine("message: ").empty()) << ReportLine("message: ");

  // Every row of the script, in order, over the pages.
  const gui::RunResult text = gui::Run({"pdftotext", target.string(), "-"});
  ASSERT_EQ(text.exitCode, 0);
  size_t at = 0;
  for (const std::string& row : rows) {
    const size_t found = text.out.find(row, at);
    ASSERT_NE(found, std::string::npos) << "row \"" << row << "\" after offset " << at << " of:\n" << text.out;
    at = found + row.size();
  }
  EXPECT_GE(std::count(text.out.begin(), text.out.end(), '\f'), 2) << "more than one page";

  // A cancelled dialog prints nothing and says nothing.
  const auto written = fs::last_write_time(target);
  ASSERT_TRUE(Keys(window, {"ctrl+p"}));
  ASSERT_TRUE(gui::Eventually([&] { return !(dialog = NewWindow({window})).empty(); }, gui::kProgramPatienceMs))
      << "the print dialog again";
  ASSERT_TRUE(ScreenShows([&](cairo_surface_t* s) {
    return Count(s, printerRow, Selected) > printerRow.Width() * printerRow.Height() / 2;
  })) << "the file printer chosen from the last print";
  ASSERT_TRUE(Keys(dialog, {"Escape"}));
  ASSERT_TRUE(gui::Eventually([&] { return NewWindow({window}).empty(); }, gui::kProgramPatienceMs))
      << "the dialog goes";
  EXPECT_TRUE(ReportLine("message: ").empty()) << ReportLine("message: ");
  EXPECT_EQ(fs::last_write_time(target), written);
  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"hundred.ps1", "printed.pdf"})) << "nothing else written";
}

}  // namespace

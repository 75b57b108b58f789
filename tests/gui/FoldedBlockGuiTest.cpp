// Folded blocks in the real program on a virtual display, used as a person
// uses them: a function folded by a click in the outline margin, a word
// inside it found with the find dialog and typed over, and a double click on
// the folded block's box after a click has selected it. What the program
// shows is read from its test report (hidden rows, caret, selection, first
// row shown, the status bar's position); a screenshot of each state is kept.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/gui/GuiTestUtil.h"

namespace fs = std::filesystem;

namespace {

// The function Get-OldLogs takes lines 10 to 17; LastWriteTime is on line 14.
constexpr char kLogs[] =
    "# Log clean-up\n"
    "param($Days = 30)\n"
    "\n"
    "$root = \"/var/log/app\"\n"
    "$limit = (Get-Date).AddDays(-$Days)\n"
    "\n"
    "Write-Host \"Cleaning $root\"\n"
    "\n"
    "# Old files\n"
    "function Get-OldLogs {\n"
    "    param($Path)\n"
    "    Get-ChildItem $Path -Recurse |\n"
    "        Where-Object {\n"
    "            $_.LastWriteTime -lt $limit\n"
    "        }\n"
    "    # done\n"
    "}\n"
    "\n"
    "function Remove-OldLogs {\n"
    "    param($Files)\n"
    "    foreach ($f in $Files) {\n"
    "        Remove-Item $f.FullName\n"
    "    }\n"
    "    Write-Host \"Removed $($Files.Count) files older than $limit days\"\n"
    "}\n"
    "\n"
    "Remove-OldLogs (Get-OldLogs $root)\n";

class FoldedBlockGuiTest : public ::testing::Test, protected gui::ProgramWorld {
protected:
  FoldedBlockGuiTest() : gui::ProgramWorld("tsr-foldgui") {}

  bool WaitFor(const std::function<bool()>& state) { return gui::Eventually(state, gui::kProgramPatienceMs); }

  // Opens logs.ps1 and folds the function of line 10 with a click on its
  // box in the outline margin, the last 20 pixels before the text.
  void OpenAndFold() {
    file = temp.Path() / "scripts" / "logs.ps1";
    ASSERT_EQ(OpenOne(file, kLogs, pid, window), "");
    const EditReport edit = Edit();
    ASSERT_GT(edit.lineHeight, 0);
    ASSERT_EQ(edit.hiddenRows, 0);
    ASSERT_EQ(ReportLine("first row: "), "0");
    rowTop = edit.rect.top + 9 * edit.lineHeight;
    ASSERT_TRUE(gui::ClickAt(CPoint(edit.textLeft - 10, rowTop + edit.lineHeight / 2)));
    ASSERT_TRUE(WaitFor([&] { return Edit().hiddenRows == 7 && Edit().shown; })) << ReportLine("edit: ");
  }

  std::string Selection(size_t from, size_t to) const { return std::to_string(from) + " " + std::to_string(to); }

  fs::path file;
  pid_t pid = 0;
  std::string window;
  int rowTop = 0;  // of line 10 on the screen
};

TEST_F(FoldedBlockGuiTest, AFindInsideAFoldedFunctionOpensItAndWhatIsTypedOverTheMatchShows) {
  OpenAndFold();
  EXPECT_TRUE(Screenshot("folded-find-1-folded.png"));
  const std::string text = kLogs;
  const size_t match = text.find("LastWriteTime");

  // From the text's start, Ctrl+F, the word typed into the dialog, Enter.
  ASSERT_TRUE(Keys(window, {"ctrl+Home"}));
  ASSERT_TRUE(WaitFor([&] { return ReportLine("caret: ") == "0"; })) << ReportLine("caret: ");
  ASSERT_TRUE(Keys(window, {"ctrl+f"}));
  std::string dialog;
  ASSERT_TRUE(WaitFor([&] { return !(dialog = OtherWindow(pid, window)).empty(); })) << "the find dialog shows";
  ASSERT_TRUE(Keys(dialog, {"ctrl+a"}));
  ASSERT_EQ(gui::Run({"xdotool", "type", "--delay", "20", "LastWriteTime"}).exitCode, 0);
  ASSERT_TRUE(Keys(dialog, {"Return"}));
  EXPECT_TRUE(WaitFor([&] { return ReportLine("selection: ") == Selection(match, match + 13); }))
      << ReportLine("selection: ");
  EXPECT_TRUE(WaitFor([&] { return Edit().hiddenRows == 0; })) << "the function opened: " << ReportLine("edit: ");
  EXPECT_TRUE(Screenshot("folded-find-2-found.png"));

  // Escape closes the dialog; a letter replaces the match where it shows.
  ASSERT_TRUE(Keys(dialog, {"Escape"}));
  ASSERT_TRUE(WaitFor([&] { return OtherWindow(pid, window).empty(); })) << "the dialog closed";
  ASSERT_TRUE(Keys(window, {"Z"}));
  ASSERT_TRUE(WaitFor([&] { return ReportLine("caret: ") == std::to_string(match + 1); })) << ReportLine("caret: ");
  EXPECT_TRUE(ReportLineIs("status: ", [](const std::string& s) {
    return s.find("[Ln   14, Col   17]") != std::string::npos;
  })) << ReportLine("status: ");
  const EditReport edit = Edit();
  EXPECT_EQ(edit.hiddenRows, 0);
  // Line 14 lies between the first row shown and the last whole one.
  const int first = std::stoi(ReportLine("first row: "));
  EXPECT_LE(first, 13);
  EXPECT_LT(13, first + edit.rect.Height() / edit.lineHeight - 1) << "first row " << first;
  EXPECT_TRUE(Screenshot("folded-find-3-typed.png"));

  // Saved, the file holds the letter in the match's place and nothing else changed.
  ASSERT_TRUE(Keys(window, {"ctrl+s"}));
  ASSERT_TRUE(WaitFor([&] { return ReportLine("title: ") == "Wendlemar - " + file.string(); }))
      << ReportLine("title: ");
  std::string expected = text;
  expected.replace(match, 13, "Z");
  EXPECT_EQ(gui::ReadFile(file), expected);
}

TEST_F(FoldedBlockGuiTest, ADoubleClickOnAFoldedBoxOpensItAlsoWhenAClickHasSelectedIt) {
  OpenAndFold();
  const EditReport edit = Edit();
  // The box is the last thing drawn on the folded row: its right edge is the
  // first pixel from the right of the row that is not the background.
  cairo_surface_t* shot = gui::ScreenShot();
  ASSERT_NE(shot, nullptr);
  const int y = rowTop + edit.lineHeight / 2;
  const unsigned back = gui::Pixel(shot, edit.rect.right - 3, y);
  int boxRight = edit.rect.right - 3;
  while (boxRight > edit.textLeft && gui::Pixel(shot, boxRight, y) == back) --boxRight;
  cairo_surface_destroy(shot);
  ASSERT_GT(boxRight, edit.textLeft + 20) << "the box after the function's name";

  // A click on the box selects the whole block, which stays folded. The
  // language's block starts at the blank before the brace.
  const size_t blockStart = std::string(kLogs).find(" {\n    param($Path)");
  const size_t blockEnd = std::string(kLogs).find("}\n\nfunction Remove");
  ASSERT_TRUE(gui::ClickAt(CPoint(boxRight - 4, y)));
  ASSERT_TRUE(WaitFor([&] { return ReportLine("selection: ") == Selection(blockStart, blockEnd + 1); }))
      << ReportLine("selection: ");
  EXPECT_EQ(Edit().hiddenRows, 7);
  EXPECT_TRUE(Screenshot("folded-box-1-selected.png"));

  // A double click a little further left (so that it is not taken with the
  // click before as one) opens the block.
  ASSERT_EQ(gui::Perform({gui::PointerTo(CPoint(boxRight - 12, y)),
                          {{"xdotool", "click", "--repeat", "2", "--delay", "60", "1"},
                           [&] { return Edit().hiddenRows == 0; },
                           "a double click on the box opens the block"}},
                         gui::kProgramPatienceMs),
            "")
      << ReportLine("edit: ") << " selection " << ReportLine("selection: ");
  EXPECT_TRUE(Screenshot("folded-box-2-opened.png"));
}

}  // namespace

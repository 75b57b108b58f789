// File names that are not UTF-8 (made on a system with another character
// set) reaching the real program through the desktop: chosen in its Open and
// Save As dialogs, and dropped on its window by another program, each names
// the file whose bytes it holds. The desktop's dialogs are not the
// program's windows, so what they show is told from the screen; screenshots
// of them are kept.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "tests/gui/GuiTestUtil.h"

namespace fs = std::filesystem;

namespace {

using gui::ReadFile;
using gui::WriteFile;

using Shot = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Dark pixels, as the desktop theme draws text.
bool Ink(unsigned p) { return ((p >> 16) & 0xFF) < 0x70 && ((p >> 8) & 0xFF) < 0x70 && (p & 0xFF) < 0x70; }
// The light background the desktop theme lists files on.
bool Paper(unsigned p) { return ((p >> 16) & 0xFF) > 0xF0 && ((p >> 8) & 0xFF) > 0xF0 && (p & 0xFF) > 0xF0; }
// The desktop theme's selection blue.
bool Selected(unsigned p) {
  const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return r < 0x70 && g > 0x60 && g < 0xB0 && b > 0xC0;
}

int Count(cairo_surface_t* shot, const CRect& rect, const std::function<bool(unsigned)>& wanted) {
  CRect inside;
  inside.IntersectRect(rect, CRect(0, 0, cairo_image_surface_get_width(shot), cairo_image_surface_get_height(shot)));
  int n = 0;
  for (int y = inside.top; y < inside.bottom; ++y)
    for (int x = inside.left; x < inside.right; ++x)
      if (wanted(gui::Pixel(shot, x, y))) ++n;
  return n;
}

// A row of the dialog's file list that names a file: dark text on the
// list's background, or light text on the selection (the screen is black
// where no window is yet).
bool Listed(cairo_surface_t* shot, const CRect& row) {
  const int half = row.Width() * row.Height() / 2;
  return (Count(shot, row, Paper) > half && Count(shot, row, Ink) > 20) ||
         (Count(shot, row, Selected) > half && Count(shot, row, Paper) > 20);
}

// Waits until the screen shows what probe wants.
bool ScreenShows(const std::function<bool(cairo_surface_t*)>& probe) {
  return gui::Eventually(
      [&] {
        const Shot now(gui::ScreenShot(), &cairo_surface_destroy);
        return now && probe(now.get());
      },
      gui::kProgramPatienceMs);
}

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// A file's address as file managers give it: every byte but letters,
// digits, "-._~" and the slashes escaped.
std::string FileUri(const fs::path& path) {
  std::string uri = "file://";
  for (const unsigned char c : path.string()) {
    if (std::isalnum(c) || std::strchr("-._~/", c)) {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri;
}

class ProgramFileNamesGuiTest : public ::testing::Test, protected gui::ProgramWorld {
protected:
  ProgramFileNamesGuiTest() : gui::ProgramWorld("tsr-namesgui") {}

  // Waits for a window of the program besides its main one: the dialog.
  std::string Dialog() const {
    std::string dialog;
    gui::Eventually([&] { return !(dialog = OtherWindow(pid, window)).empty(); }, gui::kProgramPatienceMs);
    return dialog;
  }

  // Clicks a command of the File page, as a person chooses File > Open.
  bool FileCommand(int id) const {
    const std::string element = "element " + std::to_string(id) + ": ";
    return ReportLineIs("page 0: ", [](const std::string& s) { return !s.empty(); }) &&
           gui::ClickAt(gui::ParseRect(ReportLine("page 0: "))) &&
           ReportLineIs(element, [](const std::string& s) { return !s.empty(); }) &&
           gui::ClickAt(gui::ParseRect(ReportLine(element)));
  }

  pid_t pid = 0;
  std::string window;
};

// A folder and a file whose names hold the byte 0xE9, which is no UTF-8.
// The file is listed under the script filter it matches, and opens when it
// is chosen.
TEST_F(ProgramFileNamesGuiTest, TheOpenDialogListsAndOpensAScriptWhoseNameIsNotUtf8) {
  const fs::path folder = temp.Path() / "d\xE9j\xE0";
  const std::string shownFolder = temp.Path().string() + "/d\xEF\xBF\xBDj\xEF\xBF\xBD/";
  const std::string name = "caf\xE9.ps1";
  WriteFile(folder / name, "# caf\n");
  WriteFile(folder / "other.dat", "not a script\n");  // the filter hides it
  pid = Start(folder, {});
  ASSERT_TRUE(Shows("title: Wendlemar\n")) << ReadFile(Report());
  ASSERT_TRUE(gui::Eventually([&] { return !(window = VisibleWindowOf(pid)).empty(); }));

  // The dialog opens in the program's folder and lists the script alone, in
  // its first row: keys go to the list once the row shows. Rows are told by
  // their size and time columns at the right, clear of the places beside
  // the list.
  ASSERT_TRUE(FileCommand(57601)) << ReadFile(Report());
  const std::string open = Dialog();
  ASSERT_FALSE(open.empty()) << "the open dialog";
  const CRect place = gui::WindowPlace(open);
  const CRect firstRow(place.right - 190, place.top + 72, place.right - 10, place.top + 94);
  const CRect secondRow(firstRow.left, firstRow.bottom + 1, firstRow.right, firstRow.bottom + 22);
  ASSERT_TRUE(ScreenShows([&](cairo_surface_t* s) { return Listed(s, firstRow); })) << "the script listed";
  ASSERT_TRUE(Keys(open, {"Down"}));
  ASSERT_TRUE(ScreenShows([&](cairo_surface_t* s) {
    return Count(s, firstRow, Selected) > firstRow.Width() * firstRow.Height() / 2 && !Listed(s, secondRow);
  })) << "the script chosen, nothing else listed";
  ASSERT_TRUE(gui::SaveScreen("program-names-open-dialog.png"));
  ASSERT_TRUE(Keys(open, {"Return"}));
  EXPECT_TRUE(Shows((folder / name).string() + "\ntitle: Wendlemar - " + shownFolder + "caf\xEF\xBF\xBD.ps1\n"))
      << ReadFile(Report());
  EXPECT_TRUE(Screenshot("program-names-opened.png"));
  EXPECT_EQ(NamesIn(folder), (std::set<std::string>{name, "other.dat"})) << "nothing made under another name";
}

// Save As proposes the document's folder, whose name holds the byte 0xE9: a
// name typed there is written in it, and nothing anywhere else.
TEST_F(ProgramFileNamesGuiTest, SaveAsInAFolderWhoseNameIsNotUtf8WritesTheNameTypedThere) {
  const fs::path folder = temp.Path() / "d\xE9j\xE0";
  const std::string shownFolder = temp.Path().string() + "/d\xEF\xBF\xBDj\xEF\xBF\xBD/";
  WriteFile(folder / "a.ps1", "# a\n");
  pid = Start(folder, {"a.ps1"});
  ASSERT_TRUE(Shows((folder / "a.ps1").string() + "\ntitle: Wendlemar - " + shownFolder + "a.ps1\n"))
      << ReadFile(Report());
  ASSERT_TRUE(gui::Eventually([&] { return !(window = VisibleWindowOf(pid)).empty(); }));

  ASSERT_TRUE(FileCommand(57604)) << ReadFile(Report());
  const std::string saveAs = Dialog();
  ASSERT_FALSE(saveAs.empty()) << "the Save As dialog";
  const CRect place = gui::WindowPlace(saveAs);
  const CRect nameField(place.left, place.top, place.right, place.top + 50);
  const CRect firstRow(place.right - 190, place.top + 126, place.right - 10, place.top + 148);
  ASSERT_TRUE(ScreenShows([&](cairo_surface_t* s) { return Listed(s, firstRow); })) << "the folder listed";
  ASSERT_EQ(gui::Run({"xdotool", "windowfocus", "--sync", saveAs}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "type", "--delay", "20", "copy.ps1"}).exitCode, 0);
  // The chooser drops a Return that comes before its own timers have run
  // after the name changed; the caret's blinking is one of them.
  ASSERT_TRUE(gui::WaitForBlink(nameField, gui::kProgramPatienceMs)) << "the caret blinks";
  ASSERT_TRUE(gui::SaveScreen("program-names-save-as-dialog.png"));
  ASSERT_EQ(gui::Run({"xdotool", "key", "--clearmodifiers", "Return"}).exitCode, 0);
  EXPECT_TRUE(gui::Eventually([&] { return fs::exists(folder / "copy.ps1"); }, gui::kProgramPatienceMs))
      << "the copy in the folder";
  EXPECT_TRUE(Shows((folder / "copy.ps1").string() + "\ntitle: Wendlemar - " + shownFolder + "copy.ps1\n"))
      << ReadFile(Report());
  EXPECT_EQ(ReadFile(folder / "copy.ps1"), "# a\n");
  EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"a.ps1", "copy.ps1"}));
  EXPECT_EQ(NamesIn(temp.Path()).count("copy.ps1"), 0u);
}

// Files another program drops on the window open, a name that is not UTF-8
// too, in the order they came.
TEST_F(ProgramFileNamesGuiTest, FilesDroppedOnTheWindowOpenWhateverTheBytesOfTheirNames) {
  const fs::path folder = temp.Path() / "d\xE9j\xE0";
  const std::string shownFolder = temp.Path().string() + "/d\xEF\xBF\xBDj\xEF\xBF\xBD/";
  const fs::path script = folder / "caf\xE9.ps1", text = folder / "plain name.txt";
  WriteFile(script, "# caf\n");
  WriteFile(text, "plain\n");
  pid = Start(temp.Path(), {});
  ASSERT_TRUE(Shows("title: Wendlemar\n")) << ReadFile(Report());
  ASSERT_TRUE(gui::Eventually([&] { return !(window = VisibleWindowOf(pid)).empty(); }));

  const CPoint middle = gui::WindowPlace(window).CenterPoint();
  ASSERT_EQ(gui::DropFiles(window, middle.x, middle.y, FileUri(script) + "\r\n" + FileUri(text) + "\r\n",
                           gui::kProgramPatienceMs),
            "");
  EXPECT_TRUE(
      Shows(script.string() + "\n" + text.string() + "\ntitle: Wendlemar - " + shownFolder + "plain name.txt\n"))
      << ReadFile(Report());
  EXPECT_TRUE(ReportLineIs("tabs: ", [](const std::string& t) {
    return t == "[caf\xEF\xBF\xBD.ps1] [plain name.txt]";
  })) << ReportLine("tabs: ");
  EXPECT_TRUE(Screenshot("program-names-dropped.png"));
  EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"caf\xE9.ps1", "plain name.txt"}))
      << "nothing made under another name";
}

}  // namespace

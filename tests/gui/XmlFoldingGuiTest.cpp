// A 5 MB XML file in the real program under a window manager, as a person
// reads its outline margin: every row where an element over several lines
// or on one line starts shows a box, at the top, past the first 64 KB, after
// Page Down, the wheel and the scroll bar's thumb, and at the end. The boxes
// are read from the screen's pixels; a screenshot of each place is kept.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "tests/gui/GuiTestUtil.h"

using gui::ReadFile;

namespace {

constexpr int kBooks = 27600;

// What starts on each line of the catalog: a book's seven lines are its
// start tag, author, title, a comment, price, an empty element and its end
// tag, between the declaration and the catalog's tags.
enum class Line { Declaration, Catalog, Book, Author, Title, Comment, Price, Empty, BookEnd, CatalogEnd };

std::string Catalog() {
  std::string file = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<catalog>\n";
  for (int i = 0; i < kBooks; ++i) {
    const std::string n = std::to_string(i);
    file += "  <book id=\"bk" + n + "\" lang=\"en\">\n    <author>Author Number " + n +
            "</author>\n    <title>A Title of Book " + n + "</title>\n    <!-- a comment on book " + n +
            " -->\n    <price>" + std::to_string(i % 100) + ".95</price>\n    <empty/>\n  </book>\n";
  }
  return file + "</catalog>\n";
}

// Line numbers count from 1, as the program shows them.
Line LineAt(int nLine) {
  if (nLine == 1) return Line::Declaration;
  if (nLine == 2) return Line::Catalog;
  if (nLine == 3 + 7 * kBooks) return Line::CatalogEnd;
  return static_cast<Line>(static_cast<int>(Line::Book) + (nLine - 3) % 7);
}

// Every element starts a block: the comment, the end tags and the
// declaration start none.
bool HasBox(Line line) {
  return line != Line::Declaration && line != Line::Comment && line != Line::BookEnd && line != Line::CatalogEnd;
}

class XmlFoldingGuiTest : public ::testing::Test, protected gui::ProgramWorld {
protected:
  XmlFoldingGuiTest() : gui::ProgramWorld("tsr-xmlfoldgui") {}

  int FirstRow() const {
    const std::string row = ReportLine("first row: ");
    return row.empty() ? -1 : std::stoi(row);
  }

  // Waits until the view's first row is another than `before` and the
  // display shows the view as painted.
  bool Scrolled(int before) const {
    return gui::Eventually([&] { return FirstRow() != before && FirstRow() >= 0 && Edit().shown; },
                           gui::kProgramPatienceMs);
  }

  // The rows in view whose outline cell does not show what their line
  // wants, read from a screenshot kept under the name; empty when every
  // row shows it. A box is told by its shape: four corners and a minus of
  // one colour around an inside of the margin's own.
  std::string WrongCells(const std::string& name) const {
    int nFirst = -1;
    cairo_surface_t* screen = nullptr;
    gui::ProgramWorld::EditReport edit;
    // The report and the screen must show the same view.
    const bool bSteady = gui::Eventually(
        [&] {
          nFirst = FirstRow();
          edit = Edit();
          if (nFirst < 0 || !edit.shown) return false;
          if (screen) cairo_surface_destroy(screen);
          screen = gui::ScreenShot();
          return screen && FirstRow() == nFirst && Edit().shown;
        },
        gui::kProgramPatienceMs);
    if (!bSteady) {
      if (screen) cairo_surface_destroy(screen);
      return "the view did not settle: " + ReportLine("edit: ");
    }
    gui::SaveCrop(screen, edit.rect, gui::OutputDir() + "/" + name);
    std::string wrong;
    const int cx = edit.textLeft - 10;
    for (int r = 0; (r + 1) * edit.lineHeight <= edit.rect.Height(); ++r) {
      const int nLine = nFirst + r + 1;
      if (nLine > 3 + 7 * kBooks) break;
      const int cy = edit.rect.top + r * edit.lineHeight + edit.lineHeight / 2;
      auto at = [&](int dx, int dy) { return gui::Pixel(screen, cx + dx, cy + dy); };
      const unsigned line = at(-4, -4);
      const bool bBox = line != at(-8, 0) && at(4, -4) == line && at(-4, 4) == line && at(4, 4) == line &&
                        at(-2, 0) == line && at(2, 0) == line && at(-3, -3) == at(-8, 0);
      if (bBox != HasBox(LineAt(nLine)))
        wrong += " line " + std::to_string(nLine) + (bBox ? " has a box" : " has no box") + ";";
    }
    cairo_surface_destroy(screen);
    return wrong;
  }

  pid_t pid = 0;
  std::string window;
};

TEST_F(XmlFoldingGuiTest, EveryElementOfAFiveMegabyteFileShowsItsBoxWhereverTheViewIs) {
  gui::WindowManager wm;
  ASSERT_EQ(wm.Error(), "");
  ASSERT_EQ(OpenOne(temp.Path() / "catalog.xml", Catalog(), pid, window), "");
  ASSERT_EQ(Edit().hiddenRows, 0);
  EXPECT_EQ(WrongCells("xml-fold-top.png"), "");

  // Line 2500 lies past the first 65,536 characters (line 2420).
  ASSERT_TRUE(Keys(window, {"ctrl+g"}));
  ASSERT_TRUE(gui::Eventually([&] { return ReportLine("dialog: ") == "Go To"; }, gui::kProgramPatienceMs))
      << ReadFile(Report());
  ASSERT_EQ(
      gui::Run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Go To$", "windowfocus", "--sync"}).exitCode,
      0);
  ASSERT_EQ(gui::Run({"xdotool", "type", "--delay", "20", "2500"}).exitCode, 0);
  ASSERT_TRUE(
      gui::Eventually([&] { return ReportLine("control 1018: ").ends_with("| 2500"); }, gui::kProgramPatienceMs))
      << ReadFile(Report());
  ASSERT_EQ(gui::Run({"xdotool", "key", "Return"}).exitCode, 0);
  ASSERT_TRUE(gui::Eventually(
      [&] { return ReportLine("dialog: ").empty() && ReportLine("status: ").find("[Ln 2500,") != std::string::npos; },
      gui::kProgramPatienceMs))
      << ReadFile(Report());
  const int nAtLine = FirstRow();
  ASSERT_GT(nAtLine, 2420);
  EXPECT_EQ(WrongCells("xml-fold-line-2500.png"), "");

  // A click in the text gives it the keyboard back without scrolling.
  ASSERT_TRUE(gui::ClickAt(Edit().rect));
  ASSERT_TRUE(Keys(window, {"Next"}));
  ASSERT_TRUE(Scrolled(nAtLine));
  EXPECT_EQ(WrongCells("xml-fold-page-down.png"), "");

  const int nPaged = FirstRow();
  ASSERT_EQ(gui::Run({"xdotool", "click", "--repeat", "3", "5"}).exitCode, 0);
  ASSERT_TRUE(Scrolled(nPaged));
  EXPECT_EQ(WrongCells("xml-fold-wheel.png"), "");

  // The thumb, pressed in the bar beside the text and dragged down a little,
  // takes the view thousands of rows on.
  const CRect text = Edit().rect;
  const int nWheeled = FirstRow();
  const CPoint thumb(text.right + 8, text.top + 20);
  ASSERT_EQ(gui::Perform({gui::PointerTo(thumb)}), "");
  ASSERT_EQ(gui::Run({"xdotool", "mousedown", "1"}).exitCode, 0);
  ASSERT_EQ(gui::Perform({gui::PointerTo(thumb + CPoint(0, 12))}), "");
  ASSERT_EQ(gui::Run({"xdotool", "mouseup", "1"}).exitCode, 0);
  ASSERT_TRUE(Scrolled(nWheeled));
  EXPECT_GT(FirstRow(), nWheeled + 1000);
  EXPECT_EQ(WrongCells("xml-fold-thumb.png"), "");

  const int nDragged = FirstRow();
  ASSERT_TRUE(Keys(window, {"ctrl+End"}));
  ASSERT_TRUE(Scrolled(nDragged));
  EXPECT_EQ(WrongCells("xml-fold-end.png"), "");
}

}  // namespace

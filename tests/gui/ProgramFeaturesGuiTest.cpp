// Features of the edit control reached in the real program on a virtual
// display, as a person reaches them: the outline box folded and opened by
// clicks, Export to HTML from the File page, the print preview from the
// File page's Print menu, and copy and paste through the desktop's
// clipboard. What the program shows is read from its test report; a
// screenshot of each state is kept.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/LanguageManager.h"
#include "editctrl/TsrEditCtrl.h"
#include "platform/base/Resources.h"
#include "tests/gui/GuiTestUtil.h"

namespace fs = std::filesystem;

namespace {

constexpr char kScript[] =
    "# greeting\n"
    "function Get-Greeting {\n"
    "    param($Name)\n"
    "    return \"Hello, $Name & <you>\"\n"
    "}\n"
    "Get-Greeting -Name World\n";

class ProgramFeaturesGuiTest : public ::testing::Test, protected gui::ProgramWorld {
protected:
  ProgramFeaturesGuiTest() : gui::ProgramWorld("tsr-featuresgui") {}

  // Starts the program with one file and waits for its window and text.
  void Open(const fs::path& file, const std::string& text, const std::vector<std::string>& extraEnv = {}) {
    ASSERT_EQ(OpenOne(file, text, pid, window, extraEnv), "");
  }

  // Opens the File page and clicks a command's button there.
  void ClickOnFilePage(unsigned id) {
    const std::string element = "element " + std::to_string(id) + ": ";
    ASSERT_TRUE(gui::ClickAt(gui::ParseRect(ReportLine("page 0: ")))) << "the File page";
    ASSERT_TRUE(ReportLineIs(element, [](const std::string& r) { return !r.empty(); })) << "the button shows";
    ASSERT_TRUE(gui::ClickAt(gui::ParseRect(ReportLine(element))));
  }

  pid_t pid = 0;
  std::string window;
};

using gui::WindowPlace;

// 0x00RRGGBB of a screen point.
unsigned At(cairo_surface_t* shot, CPoint pt) { return gui::Pixel(shot, pt.x, pt.y); }

TEST_F(ProgramFeaturesGuiTest, AFunctionsOutlineBoxFoldsAndOpensByClicks) {
  Open(temp.Path() / "outline.ps1", kScript);
  // The function's row is the second; its box sits in the middle of the
  // outline margin, the last 20 pixels before the text.
  const EditReport edit = Edit();
  ASSERT_GT(edit.lineHeight, 0);
  ASSERT_EQ(edit.hiddenRows, 0);
  const CPoint box(edit.textLeft - 10, edit.rect.top + edit.lineHeight + edit.lineHeight / 2);
  // Minus or plus, told from the box's middle column above its centre: the
  // plus's upright stroke is drawn there, the minus leaves it blank.
  auto sign = [&](const char* shot) {
    cairo_surface_t* screen = gui::ScreenShot();
    if (!screen) return std::string("no screenshot");
    gui::SaveCrop(screen, edit.rect, gui::OutputDir() + "/program-outline-" + shot + ".png");
    const unsigned stroke = At(screen, box + CPoint(-2, 0));
    const unsigned inside = At(screen, box + CPoint(-3, -3));
    const unsigned upright = At(screen, box + CPoint(0, -2));
    cairo_surface_destroy(screen);
    if (stroke == inside) return std::string("no minus stroke");
    return std::string(upright == stroke ? "plus" : upright == inside ? "minus" : "neither");
  };
  EXPECT_EQ(sign("open"), "minus");

  // A click folds the block: the three rows inside it go, the box shows a plus.
  struct Click {
    int hidden;
    const char* sign;
  };
  for (const Click& c : {Click{3, "plus"}, Click{0, "minus"}}) {
    SCOPED_TRACE(c.sign);
    ASSERT_TRUE(gui::ClickAt(CRect(box, box + CPoint(1, 1))));
    ASSERT_TRUE(gui::Eventually(
        [&] {
          const EditReport now = Edit();
          return now.hiddenRows == c.hidden && now.shown;
        },
        gui::kProgramPatienceMs))
        << ReportLine("edit: ");
    EXPECT_EQ(sign(c.hidden ? "folded" : "opened"), c.sign);
  }
}

// The colour of each character of an exported file: "#rrggbb" per
// character, from the font tags around it; entities and line breaks read as
// the characters they stand for.
struct Colored {
  std::string text;
  std::vector<std::string> colors;
};

Colored ReadExport(const std::string& html) {
  Colored out;
  std::string color = "none";
  for (size_t i = 0; i < html.size();) {
    if (html.compare(i, 13, "<font color=\"") == 0) {
      color = html.substr(i + 13, 7);
      i = html.find('>', i) + 1;
    } else if (html.compare(i, 7, "</font>") == 0) {
      color = "none";
      i += 7;
    } else if (html.compare(i, 6, "<BR>\r\n") == 0) {
      out.text += '\n';
      out.colors.push_back(color);
      i += 6;
    } else if (html[i] == '&') {
      const size_t end = html.find(';', i);
      const std::string name = html.substr(i + 1, end - i - 1);
      char ch = '?';
      if (name == "nbsp") ch = ' ';
      else if (name == "lt") ch = '<';
      else if (name == "gt") ch = '>';
      else if (name == "amp") ch = '&';
      else if (name[0] == '#') ch = static_cast<char>(std::atoi(name.c_str() + 1));
      out.text += ch;
      out.colors.push_back(color);
      i = end + 1;
    } else {
      out.text += html[i++];
      out.colors.push_back(color);
    }
  }
  return out;
}

TEST_F(ProgramFeaturesGuiTest, ExportToHtmlFromTheFilePageWritesTheTextInItsColours) {
  const fs::path folder = temp.Path() / "export";
  Open(folder / "greeting.ps1", kScript);
  // Made before the dialog reads the folder: news of them coming while it
  // takes the name also makes it drop the Return.
  fs::create_directories(folder / "colour-a");
  fs::create_directories(folder / "colour-b");
  cairo_surface_t* before = gui::ScreenShot();
  ASSERT_NE(before, nullptr);
  ClickOnFilePage(32849);
  std::string dialog;
  ASSERT_TRUE(gui::Eventually([&] { return !(dialog = OtherWindow(pid, window)).empty(); }, gui::kProgramPatienceMs))
      << "the save dialog";
  // The desktop's dialog builds itself in its own time: it takes keys once
  // it is on the display.
  CRect place;
  const CRect screen(0, 0, cairo_image_surface_get_width(before), cairo_image_surface_get_height(before));
  EXPECT_TRUE(gui::Eventually(
      [&] {
        place = WindowPlace(dialog);
        // It may reach past the screen's top: its corner as far as it shows.
        const CPoint corner(std::max<int>(place.left, 0) + 4, std::max<int>(place.top, 0) + 4);
        if (place.IsRectEmpty() || !screen.PtInRect(corner)) return false;
        cairo_surface_t* now = gui::ScreenShot();
        const bool drawn = now && gui::Pixel(now, corner.x, corner.y) != gui::Pixel(before, corner.x, corner.y);
        if (now) cairo_surface_destroy(now);
        return drawn;
      },
      gui::kProgramPatienceMs))
      << "the dialog shows at " << place.left << " " << place.top << " " << place.right << " " << place.bottom;
  cairo_surface_destroy(before);
  ASSERT_TRUE(gui::SaveScreen("program-export-dialog.png"));
  // The dialog opens in the folder the program started in, and takes a
  // name relative to it. It drops a Return that comes before it has read
  // the folder for its completions, which it starts on the first key typed:
  // "./colour" matches two folders, so its pop-up of completions shows that
  // the folder is read; the rest of the name matches nothing, and the pop-up,
  // which would take the Return for itself, goes away.
  const fs::path target = folder / "colours.htm";
  // The pop-up is the new window just under the name field at the dialog's
  // top; another one (a tip, say) shows nothing of the completions.
  const std::vector<std::string> earlier = VisibleWindowsOf(pid);
  const auto shown = [&](const std::string& w) {
    const std::vector<std::string> now = VisibleWindowsOf(pid);
    return std::find(now.begin(), now.end(), w) != now.end();
  };
  const auto completions = [&] {
    for (const std::string& w : VisibleWindowsOf(pid)) {
      if (std::find(earlier.begin(), earlier.end(), w) != earlier.end()) continue;
      const CRect r = WindowPlace(w);
      if (!r.IsRectEmpty() && r.left >= place.left && r.top > place.top && r.top < place.top + 120) return w;
    }
    return std::string();
  };
  std::string popup;
  ASSERT_EQ(gui::Run({"xdotool", "windowfocus", "--sync", dialog}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "key", "--clearmodifiers", "ctrl+a"}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "type", "--delay", "20", "./colour"}).exitCode, 0);
  ASSERT_TRUE(gui::Eventually([&] { return !(popup = completions()).empty(); }, gui::kProgramPatienceMs))
      << "the completions";
  ASSERT_EQ(gui::Run({"xdotool", "type", "--delay", "20", "s.htm"}).exitCode, 0);
  ASSERT_TRUE(gui::Eventually([&] { return !shown(popup); }, gui::kProgramPatienceMs)) << "no completion";
  // The dialog also drops a Return that comes soon after the name changed,
  // before its own timers have run; the caret's blinking is one of them.
  ASSERT_TRUE(
      gui::WaitForBlink(CRect(place.left, std::max<int>(place.top, 0), place.right, std::max<int>(place.top, 0) + 40),
                        gui::kProgramPatienceMs))
      << "the caret blinks";
  ASSERT_EQ(gui::Run({"xdotool", "key", "--clearmodifiers", "Return"}).exitCode, 0);
  ASSERT_TRUE(
      gui::Eventually([&] { return fs::exists(target) && OtherWindow(pid, window).empty(); }, gui::kProgramPatienceMs))
      << "the file is written and the dialog gone";
  EXPECT_TRUE(ReportLine("message: ").empty()) << ReportLine("message: ");

  const std::string html = gui::ReadFile(target);
  const Colored read = ReadExport(html);
  // The text comes back whole, the tab-free rows as they are.
  EXPECT_EQ(read.text, kScript) << html;
  // The colours are those of an edit control with the same language.
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, L"export", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
  CTsrEditCtrl edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &frame, 1));
  CLanguageManager languages;
  languages.LoadLanguages();
  CString strResource;
  ASSERT_TRUE(languages.m_mapExtensions.Lookup(L"ps1", strResource));
  ASSERT_TRUE(edit.LoadXMLSettingsFromBuffer(tsr::LoadUtf16Resource(strResource, RT_RCDATA)));
  edit.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(CString::FromUtf8(kScript).GetString()));
  CString strExpected;
  edit.ExportToHtml(strExpected);
  frame.DestroyWindow();
  const Colored expected = ReadExport([&] {
    std::string s = strExpected.ToUtf8();
    for (size_t at = 0; (at = s.find('\n', at)) != std::string::npos; at += 2) s.insert(at, 1, '\r');
    return s;
  }());
  EXPECT_EQ(read.colors, expected.colors);
  // Keywords stand out from the plain text.
  const size_t keyword = read.text.find("function");
  const size_t plain = read.text.find("Get-Greeting -Name");
  ASSERT_NE(keyword, std::string::npos);
  EXPECT_NE(read.colors[keyword], read.colors[plain]);
  EXPECT_EQ(read.colors[keyword], "#0000ff");
}

// Every button of the ribbon shows a picture: the Home page's, the File
// page's, the quick-access ones and About beside the tabs, as the test
// report counts them from the widgets; screenshots of both pages.
TEST_F(ProgramFeaturesGuiTest, EveryRibbonButtonShowsAPictureOnTheHomeAndFilePages) {
  Open(temp.Path() / "pictures" / "pictures.ps1", kScript);
  std::string pictures;
  EXPECT_TRUE(ReportLineIs("ribbon pictures: ", [&](const std::string& p) {
    pictures = p;
    return p.find(" shown, missing: none") != std::string::npos;
  })) << pictures;
  // 11 on the File page, 24 on Home, 5 quick-access buttons and About.
  EXPECT_GE(std::atoi(pictures.c_str()), 41) << pictures;
  EXPECT_TRUE(gui::SaveScreen("program-ribbon-home.png"));
  ASSERT_TRUE(gui::ClickAt(gui::ParseRect(ReportLine("page 0: ")))) << "the File page";
  ASSERT_TRUE(ReportLineIs("element 57602: ", [](const std::string& r) { return !r.empty(); }))
      << "the File page shows";
  EXPECT_TRUE(gui::SaveScreen("program-ribbon-file.png"));
}

TEST_F(ProgramFeaturesGuiTest, ThePrintPreviewFromTheFilePageShowsPageOneInColourAndStepsToTheLast) {
  std::string script;
  for (int i = 0; i < 100; ++i)
    script += i < 30 ? "function Get-Item" + std::to_string(i) + " { return " + std::to_string(i) + " }\n"
                     : "$value" + std::to_string(i) + " = Get-Item" + std::to_string(i % 30) + "\n";
  Open(temp.Path() / "print" / "hundred.ps1", script);
  ClickOnFilePage(57607);
  // The Print page's menu: Print, Quick Print, Print Preview.
  ASSERT_TRUE(ReportLineIs("popup: ", [](const std::string& p) { return p == "shown"; })) << "the Print menu";
  ASSERT_TRUE(gui::SaveScreen("program-print-menu.png"));
  ASSERT_EQ(gui::Run({"xdotool", "key", "--clearmodifiers", "v"}).exitCode, 0);
  auto preview = [&] { return ReportLine("preview: "); };
  ASSERT_TRUE(
      gui::Eventually([&] { return preview().find(", page 1 shown") != std::string::npos; }, gui::kProgramPatienceMs))
      << preview();
  const int pages = std::atoi(preview().c_str());
  EXPECT_GE(pages, 2) << preview();
  const std::string previewWindow = preview().substr(preview().rfind(' ') + 1);

  // Keywords in blue inside the preview's window, not the editor's behind it.
  const CRect previewPlace = WindowPlace(previewWindow);
  auto bluePixels = [&](const char* name) {
    cairo_surface_t* screen = gui::ScreenShot();
    if (!screen) return -1;
    const int w = cairo_image_surface_get_width(screen), h = cairo_image_surface_get_height(screen);
    gui::SaveCrop(screen, CRect(0, 0, w, h), gui::OutputDir() + "/program-preview-" + name + ".png");
    CRect inside;
    inside.IntersectRect(previewPlace, CRect(0, 0, w, h));
    int n = 0;
    for (int y = inside.top; y < inside.bottom; ++y)
      for (int x = inside.left; x < inside.right; ++x) {
        const unsigned p = gui::Pixel(screen, x, y);
        if (((p >> 16) & 0xFF) < 90 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) > 180) ++n;
      }
    cairo_surface_destroy(screen);
    return n;
  };
  EXPECT_GT(bluePixels("first"), 20) << "the keywords of page 1 in blue";

  // A click on the page gives it the keyboard; its own key steps on.
  ASSERT_EQ(gui::Run({"xdotool", "windowfocus", "--sync", previewWindow}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "mousemove", "--window", previewWindow, "360", "400", "click", "1"}).exitCode, 0);
  for (int page = 2; page <= pages; ++page) {
    const std::string shown = ", page " + std::to_string(page) + " shown";
    ASSERT_EQ(gui::Perform({{{"xdotool", "key", "ctrl+Next"},
                             [&] { return preview().find(shown) != std::string::npos; },
                             "page " + std::to_string(page)}}),
              "")
        << preview();
  }
  EXPECT_TRUE(gui::SaveScreen("program-preview-last.png"));
}

TEST_F(ProgramFeaturesGuiTest, ClicksOnTheRibbonsPagesAndButtonsLeaveTheKeyboardWithTheDocument) {
  const fs::path file = temp.Path() / "keys" / "keys.ps1";
  Open(file, "alpha\n");
  ASSERT_TRUE(gui::ClickAt(Edit().rect));
  ASSERT_TRUE(Keys(window, {"ctrl+End", "1"}));
  auto typed = [&](const std::string& expected) {
    return ReportLineIs("text end: ", [&](const std::string& t) { return t == expected; });
  };
  ASSERT_TRUE(typed("1")) << ReportLine("text end: ");
  struct Click {
    std::string place;  // a report line naming a rectangle
    std::string shows;  // a report line that is there once the click was taken
    std::string key;
    std::string text;  // the last line then
  };
  const Click clicks[] = {
      {"page 0: ", "element 32849: ", "2", "12"},   // the File page, with Export on it
      {"page 1: ", "element 32902: ", "3", "123"},  // back to Home, with Full Screen
      {"element 57603: ", "tabs: ", "4", "1234"},   // Save on the quick-access row
  };
  for (const Click& c : clicks) {
    ASSERT_TRUE(gui::ClickAt(gui::ParseRect(ReportLine(c.place)))) << c.place << ReportLine(c.place);
    ASSERT_TRUE(ReportLineIs(c.shows, [&](const std::string& r) { return !r.empty() && r != "[keys.ps1 *]"; }))
        << c.place << " then " << c.shows << ReportLine(c.shows);
    ASSERT_TRUE(Keys(window, {c.key}));
    EXPECT_TRUE(typed(c.text)) << "after a click on " << c.place << ReportLine("text end: ");
  }
  EXPECT_TRUE(Screenshot("program-keys-after-ribbon-clicks.png"));
  // Read without a mark, so saved as it was read.
  EXPECT_EQ(gui::ReadFile(file), "alpha\n123");
}

// A right click in the marker margin puts the caret on the clicked row and
// offers the breakpoint menu.
TEST_F(ProgramFeaturesGuiTest, ARightClickInTheMarginOffersTheBreakpointMenuForTheClickedRow) {
  Open(temp.Path() / "menus.ps1", kScript);
  const EditReport edit = Edit();
  ASSERT_GT(edit.lineHeight, 0);
  // The fourth row, in the marker margin at the window's left edge.
  const CPoint at(edit.rect.left + 8, edit.rect.top + edit.lineHeight * 3 + edit.lineHeight / 2);
  ASSERT_EQ(gui::Run({"xdotool", "mousemove", "--sync", std::to_string(at.x), std::to_string(at.y)}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "click", "3"}).exitCode, 0);
  ASSERT_TRUE(ReportLineIs("popup: ", [](const std::string& p) { return p == "shown"; })) << "the breakpoint menu";
  EXPECT_TRUE(ReportLineIs("status: ", [](const std::string& s) {
    return s.find("Ln    4, Col    1") != std::string::npos;
  })) << ReportLine("status: ");
  ASSERT_TRUE(gui::SaveScreen("program-breakpoint-menu.png"));
  ASSERT_EQ(gui::Run({"xdotool", "key", "Escape"}).exitCode, 0);
  EXPECT_TRUE(ReportLineIs("popup: ", [](const std::string& p) { return p.empty(); })) << "the menu is gone";
}

TEST_F(ProgramFeaturesGuiTest, CopyReachesTheDesktopsClipboardWithLineFeedsAndItsTextPastesIn) {
  const fs::path file = temp.Path() / "clip" / "clip.ps1";
  // The mark makes the file UTF-8: without one it would be read as ANSI.
  Open(file,
       "\xEF\xBB\xBF"
       "alpha\nbeta \xC3\xA9\n");
  ASSERT_TRUE(gui::ClickAt(Edit().rect));
  ASSERT_TRUE(Keys(window, {"ctrl+a", "ctrl+c"}));
  std::string copied;
  EXPECT_TRUE(gui::Eventually(
      [&] {
        copied = gui::Run({"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"}).out;
        return copied == "alpha\nbeta \xC3\xA9\n";
      },
      gui::kProgramPatienceMs))
      << copied;
  // The rich text too: a command pasted into a terminal or a text into
  // another editor carries no carriage return and no terminating zero.
  const std::string rtf = gui::Run({"xclip", "-o", "-selection", "clipboard", "-t", "text/rtf"}).out;
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;
  EXPECT_EQ(rtf.find_first_of(std::string("\r\0", 2)), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("alpha\\line\nbeta \\u233?\\line\n"), std::string::npos) << rtf;

  // Text another program put there pastes in at the end, its CR LF as one
  // line feed; a save shows what the document holds.
  ASSERT_EQ(gui::Run({"xclip", "-i", "-selection", "clipboard"}, "from xclip\r\n\xE2\x9C\x93").exitCode, 0);
  ASSERT_TRUE(Keys(window, {"ctrl+End", "ctrl+v"}));
  ASSERT_TRUE(ReportLineIs("tabs: ", [](const std::string& t) { return t == "[clip.ps1 *]"; })) << ReportLine("tabs: ");
  EXPECT_TRUE(Screenshot("program-clipboard-pasted.png"));
  ASSERT_TRUE(Keys(window, {"ctrl+s"}));
  ASSERT_TRUE(ReportLineIs("tabs: ", [](const std::string& t) { return t == "[clip.ps1]"; })) << ReportLine("tabs: ");
  EXPECT_EQ(gui::ReadFile(file),
            "\xEF\xBB\xBF"
            "alpha\nbeta \xC3\xA9\nfrom xclip\n\xE2\x9C\x93");
}

// Started with no locale at all (LANG, LC_ALL and LC_CTYPE unset, as in
// containers and services), the program still takes typed accents, CJK and
// emoji, and a search ignoring case finds an accented letter by its capital.
TEST_F(ProgramFeaturesGuiTest, WithoutALocaleTypedAccentsCjkAndEmojiArriveAndFindIgnoresTheirCase) {
  ASSERT_TRUE(gui::KeysForCharacters({0xE9, 0x4E2D, 0x1F600, 0xC9}));
  Open(temp.Path() / "typed" / "typed.txt", "Z", {"LANG", "LC_ALL", "LC_CTYPE"});
  // xdotool reads its text in the locale it is given.
  auto type = [](const std::string& text) {
    return gui::Run({"env", "LC_ALL=C.UTF-8", "xdotool", "type", text}).exitCode == 0;
  };
  ASSERT_TRUE(gui::ClickAt(Edit().rect));
  ASSERT_TRUE(Keys(window, {"ctrl+Home"}));
  std::string typed;
  for (const char* ch : {"\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"}) {
    ASSERT_TRUE(type(ch));
    typed += ch;
    EXPECT_TRUE(ReportLineIs("text end: ", [&](const std::string& t) { return t == typed + "Z"; }))
        << ReportLine("text end: ");
  }
  EXPECT_TRUE(ReportLineIs("caret: ", [](const std::string& c) { return c == "3"; })) << ReportLine("caret: ");

  // From the caret on only "Z" follows: the search wraps to the small
  // letter at the start and selects it, the caret after it.
  ASSERT_TRUE(Keys(window, {"ctrl+f"}));
  std::string dialog;
  ASSERT_TRUE(gui::Eventually([&] { return !(dialog = OtherWindow(pid, window)).empty(); }, gui::kProgramPatienceMs))
      << "the Find dialog";
  ASSERT_TRUE(Keys(dialog, {"ctrl+a"}));
  ASSERT_TRUE(type("\xC3\x89"));
  ASSERT_TRUE(Keys(dialog, {"Return"}));
  EXPECT_TRUE(ReportLineIs("caret: ", [](const std::string& c) { return c == "1"; })) << ReportLine("caret: ");
  EXPECT_TRUE(gui::SaveScreen("program-found-without-locale.png"));
  ASSERT_TRUE(Keys(dialog, {"Escape"}));
  EXPECT_TRUE(gui::Eventually([&] { return OtherWindow(pid, window).empty(); }, gui::kProgramPatienceMs))
      << "the dialog is gone";
  EXPECT_TRUE(Screenshot("program-typed-without-locale.png"));
}

TEST_F(ProgramFeaturesGuiTest, ARightClickOnTheTextOffersItsMenuWhosePasteTakesTheDesktopsText) {
  const fs::path file = temp.Path() / "menu" / "menu.ps1";
  Open(file, "abc\n");
  ASSERT_EQ(gui::Run({"xclip", "-i", "-selection", "clipboard"}, "zz").exitCode, 0);

  // Right before the first character: the caret goes there and the menu
  // shows; Paste is chosen by its access key.
  const EditReport edit = Edit();
  const std::string x = std::to_string(edit.textLeft + 2), y = std::to_string(edit.rect.top + edit.lineHeight / 2);
  ASSERT_EQ(gui::Run({"xdotool", "mousemove", "--sync", x, y}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "click", "3"}).exitCode, 0);
  ASSERT_TRUE(ReportLineIs("popup: ", [](const std::string& p) { return p == "shown"; })) << "the text's menu";
  ASSERT_TRUE(gui::Eventually([&] { return VisibleWindowsOf(pid).size() > 1; }, gui::kProgramPatienceMs))
      << "the menu is on the display";
  gui::SaveScreen("program-text-menu.png");
  ASSERT_EQ(gui::Run({"xdotool", "key", "p"}).exitCode, 0);
  EXPECT_TRUE(ReportLineIs("text end: ", [](const std::string& t) { return t == "zzabc"; }))
      << ReportLine("text end: ");
  EXPECT_TRUE(ReportLineIs("popup: ", [](const std::string& p) { return p.empty(); })) << "the menu is gone";
  EXPECT_TRUE(Screenshot("program-text-menu-pasted.png"));
}

TEST_F(ProgramFeaturesGuiTest, AFiveThousandCharacterLineIsOneRowThatScrollsToItsEndWithTheCaretInView) {
  const fs::path file = temp.Path() / "long" / "long.ps1";
  const std::string line = "$data = \"" + std::string(4990, 'A') + "\"";
  const std::string text = line + "\nWrite-Host $data.Length\n";
  Open(file, text);
  EXPECT_TRUE(ReportLineIs("tabs: ", [](const std::string& t) { return t == "[long.ps1]"; })) << ReportLine("tabs: ");

  // End on the first row goes to the end of the whole line, and the view
  // follows it there.
  ASSERT_TRUE(gui::ClickAt(Edit().rect));
  ASSERT_TRUE(Keys(window, {"ctrl+Home", "End"}));
  ASSERT_TRUE(ReportLineIs("caret: ", [&](const std::string& c) { return c == std::to_string(line.size()); }))
      << ReportLine("caret: ");
  EXPECT_TRUE(ReportLineIs("status: ", [](const std::string& s) {
    return s.find("[Ln    1, Col 5001]") != std::string::npos;
  })) << ReportLine("status: ");
  const EditReport edit = Edit();
  ASSERT_GT(edit.lineHeight, 0);
  int x = -1, y = -1;
  ASSERT_TRUE(ReportLineIs("caret at: ",
                           [&](const std::string& at) {
                             return std::sscanf(at.c_str(), "%d %d", &x, &y) == 2 && x >= edit.textLeft &&
                                    x < edit.rect.right && y >= edit.rect.top && y < edit.rect.top + edit.lineHeight;
                           }))
      << "the caret in the first row of the text: " << ReportLine("caret at: ") << " " << ReportLine("edit: ");
  // It blinks there, on the display.
  EXPECT_TRUE(gui::WaitForBlink(CRect(x - 2, y, x + 4, y + edit.lineHeight), gui::kProgramPatienceMs))
      << "the caret shows at " << x << "," << y;
  // The line ends left of the caret: right of it the row is empty.
  cairo_surface_t* shot = gui::ScreenShot();
  ASSERT_NE(shot, nullptr);
  const CRect rectAfter(x + 4, y, edit.rect.right - 20, y + edit.lineHeight - 1);
  const COLORREF clrBack = gui::ScreenColor(shot, rectAfter.right - 1, rectAfter.top + 1);
  EXPECT_EQ(gui::CountColor(shot, rectAfter, clrBack), rectAfter.Width() * rectAfter.Height())
      << "nothing of the line right of its end";
  const CRect rectBefore(x - 40, y, x - 2, y + edit.lineHeight - 1);
  EXPECT_LT(gui::CountColor(shot, rectBefore, clrBack), rectBefore.Width() * rectBefore.Height())
      << "the line's last characters show left of the caret";
  cairo_surface_destroy(shot);
  EXPECT_TRUE(Screenshot("program-long-line-end.png"));

  // Saved without an edit, the file is what it was.
  const fs::file_time_type written = fs::last_write_time(file);
  ASSERT_TRUE(Keys(window, {"ctrl+s"}));
  ASSERT_TRUE(gui::Eventually([&] { return fs::last_write_time(file) != written; }, gui::kProgramPatienceMs))
      << "the file is saved";
  EXPECT_TRUE(gui::Eventually([&] { return gui::ReadFile(file) == text; }, gui::kProgramPatienceMs))
      << gui::ReadFile(file).size() << " bytes";
}

}  // namespace

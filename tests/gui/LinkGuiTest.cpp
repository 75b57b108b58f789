// Links and tooltips on a real display. An edit control with tooltips
// switched on shows a collapsed block's text and a link's hint in a tip
// window under the pointer, and none once they are off. The real program
// draws a link of a PowerShell file blue and underlined, opens it with Ctrl
// and a click through the xdg-open first on PATH, only moves the caret on a
// plain click, shows no tip, and tells the user when the desktop has no
// program for the link.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "editctrl/TsrEditCtrl.h"
#include "platform/backend/wx/WxBackend.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/WindowSystem.h"
#include "tests/gui/GuiTestUtil.h"

namespace fs = std::filesystem;

namespace {

using gui::ScreenColor;

using gui::ReadFile;

// ---- tips in a window of this process ---------------------------------------------------------

// The program leaves tooltips off; this control has them on.
class CTipEditCtrl : public CTsrEditCtrl {
public:
  CTipEditCtrl() { m_bToolTipsOn = TRUE; }
  void SwitchToolTips(BOOL bOn) { m_bToolTipsOn = bOn; }
};

TEST(GuiLinkTips, ATipShowsACollapsedBlocksTextAndALinksHintUnderThePointer) {
  CWnd frame;
  CTipEditCtrl edit;
  CFont font;
  ASSERT_EQ(gui::MakeEditWindow(frame, edit, font, L"tips", CRect(40, 40, 640, 440)), "");
  edit.EnableHyperlinks(TRUE);
  edit.SetHyperlinkColor(TRUE, RGB(0, 0, 255));
  const CString strText =
      L"see http://example.com/a_b.\n"
      L"function Get-Greeting {\n"
      L"\n"
      L"    param($Name)\n"
      L"    \"Hello, $Name\"\n"
      L"}\n"
      L"Get-Greeting -Name World\n";
  edit.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strText.GetString()));
  edit.EnableOutlining(TRUE);
  const int nOpen = strText.Find(L'{');
  const int nClose = strText.Find(L'}');
  CTsrOutlineNode* pBlock = edit.AddOutlineBlock(nOpen + 1, nClose - 1, 0, TRUE, L"...");
  ASSERT_NE(pBlock, nullptr);
  frame.ShowWindow(SW_SHOW);
  ASSERT_EQ(gui::WaitShown(frame.m_hWnd), "");
  CToolTipCtrl* pTip = edit.GetToolTipCtrl();
  ASSERT_NE(pTip, nullptr);

  struct Case {
    const char* name;
    CPoint client;
    CString text;
  };
  CPoint ptLink;
  ASSERT_TRUE(edit.OffsetToPoint(8, ptLink));
  const CPoint ptBox(pBlock->m_rectBox.CenterPoint().x, pBlock->m_rectBox.top + edit.GetLineHeight() / 2);
  // The block's text without its leading blank lines.
  CString strBlock;
  ASSERT_TRUE(edit.GetCollapsedTextAtPoint(ptBox, strBlock, TRUE));
  ASSERT_EQ(strBlock.Left(17), L"    param($Name)\n");
  const Case cases[] = {
      {"block", ptBox, strBlock},
      {"link", ptLink + CPoint(2, edit.GetLineHeight() / 2), L"http://example.com/a_b\nCTRL + click to follow link"},
  };
  CRect rectFrame;
  frame.GetWindowRect(&rectFrame);
  const CPoint ptOutside(rectFrame.right + 40, rectFrame.bottom + 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPoint screen = c.client;
    edit.ClientToScreen(&screen);
    CString shown;
    // The pointer jumps onto the spot from outside the window, as a quick
    // hand does: the tip starts from where it came in.
    ASSERT_EQ(gui::Perform({gui::PointerTo(ptOutside),
                            gui::PointerTo(screen),
                            {{},
                             [&] {
                               pTip->GetWindowText(shown);
                               return pTip->IsWindowVisible() && shown == c.text;
                             },
                             "the tip shows"}}),
              "")
        << shown.ToUtf8();
    ASSERT_EQ(gui::WaitShown(pTip->GetSafeHwnd()), "");
    tsr::wx::SyncWithDisplay();
    cairo_surface_t* shot = gui::ScreenShot();
    ASSERT_NE(shot, nullptr);
    CRect rectTip;
    pTip->GetWindowRect(&rectTip);
    CRect rectBoth;
    rectBoth.UnionRect(&rectTip, &rectFrame);
    const std::string path = gui::OutputDir() + "/gui-tip-" + c.name + ".png";
    gui::SaveCrop(shot, rectBoth, path);
    std::printf("screenshot of the tip over the %s: %s\n", c.name, path.c_str());

    // Below the pointer, framed, one line of the tip per line of the text.
    EXPECT_GT(rectTip.top, screen.y);
    EXPECT_EQ(ScreenColor(shot, rectTip.left, rectTip.top), ::GetSysColor(COLOR_INFOTEXT));
    EXPECT_EQ(ScreenColor(shot, rectTip.left + 2, rectTip.top + 2), ::GetSysColor(COLOR_INFOBK));
    TEXTMETRIC tm{};
    int nIndent = 0;  // the width of the text's leading blanks
    {
      CClientDC dc(pTip);
      CGdiObject* pOld = dc.SelectStockObject(DEFAULT_GUI_FONT);
      dc.GetTextMetrics(&tm);
      nIndent = dc.GetTextExtent(c.text.Left(c.text.GetLength() - CString(c.text).TrimLeft(L' ').GetLength())).cx;
      dc.SelectObject(pOld);
    }
    EXPECT_GE(rectTip.Height(), (c.text.Find(L'\n') >= 0 ? 2 : 1) * tm.tmHeight) << "a line feed starts a line";
    // The block's lines keep their indentation: no ink in front of it.
    int nInkLeft = rectTip.right;
    for (int y = rectTip.top + 1; y < rectTip.bottom - 1; ++y)
      for (int x = rectTip.left + 1; x < nInkLeft; ++x)
        if (ScreenColor(shot, x, y) != ::GetSysColor(COLOR_INFOBK)) nInkLeft = x;
    EXPECT_GT(nInkLeft - rectTip.left, nIndent);
    EXPECT_EQ(pTip->GetMaxTipWidth(), 32767);
    cairo_surface_destroy(shot);
  }

  // Switched off, as in the program: a rest on the link comes to the point
  // of showing a tip and shows none.
  // Ctrl+T's HideToolTip closes the link's tip; the wait for the next one
  // starts while the pointer rests on the link.
  edit.HideToolTip();
  EXPECT_FALSE(pTip->IsWindowVisible());
  edit.SwitchToolTips(FALSE);
  CPoint ptWord;
  ASSERT_TRUE(edit.OffsetToPoint(1, ptWord));
  ptWord += CPoint(2, edit.GetLineHeight() / 2);
  edit.ClientToScreen(&ptWord);
  CPoint ptOnLink = ptLink + CPoint(4, edit.GetLineHeight() / 2);
  edit.ClientToScreen(&ptOnLink);
  const UINT nAsked = pTip->GetShowCount();
  ASSERT_EQ(gui::Perform({gui::PointerTo(ptWord),
                          gui::PointerTo(ptOnLink),
                          {{}, [&] { return pTip->GetShowCount() > nAsked; }, "the tooltip came to show"}}),
            "");
  EXPECT_FALSE(pTip->IsWindowVisible());

  // Ctrl held while the pointer jumps onto the link from outside: the hand
  // shows as it comes in. The word first, so that no link is hot before.
  ASSERT_EQ(gui::Perform({gui::PointerTo(ptWord),
                          {{}, [] { return tsr::CurrentCursor() == IDC_IBEAM; }, "the text's cursor"},
                          gui::PointerTo(ptOutside),
                          {{"xdotool", "keydown", "ctrl"}, {}, "Ctrl down"},
                          gui::PointerTo(ptOnLink),
                          {{}, [] { return tsr::CurrentCursor() == IDC_HAND; }, "the hand"},
                          {{"xdotool", "keyup", "ctrl"}, {}, "Ctrl up"}}),
            "");
  frame.DestroyWindow();
}

// ---- the program ----------------------------------------------------------------------------------

class LinkAppGuiTest : public ::testing::Test, protected gui::ProgramWorld {
protected:
  LinkAppGuiTest() : gui::ProgramWorld("tsr-linkgui") {}

  // The program with the file, started in the file's folder.
  pid_t Start(const fs::path& file) { return ProgramWorld::Start(file.parent_path(), {file.string()}); }
  std::string Opened() const { return ReadFile(temp.Path() / "xdg-open.log"); }
};

TEST_F(LinkAppGuiTest, ALinkIsBlueAndUnderlinedAndOpensWithCtrlAndAClick) {
  const fs::path file = temp.Path() / "doc" / "links.ps1";
  gui::WriteFile(file, "see http://example.com/a_b.\n");
  const pid_t pid = Start(file);
  // Where the program drew the link: "left top right bottom" on the screen.
  CRect rectLink;
  ASSERT_TRUE(gui::Eventually(
      [&] {
        std::istringstream in(ReportLine("link: http://example.com/a_b "));
        return static_cast<bool>(in >> rectLink.left >> rectLink.top >> rectLink.right >> rectLink.bottom);
      },
      120000))
      << ReadFile(Report());
  const int nCell = rectLink.Width() / 22;
  ASSERT_GT(nCell, 2);
  const COLORREF kBlue = RGB(0, 0, 255);

  // The link's cells: blue glyphs and a blue underline across them; the
  // period after it keeps the text colour.
  struct Look {
    bool underline = false;
    bool blueInk = false;
    bool periodInk = false;
    bool periodBlue = false;
  };
  auto look = [&](bool save) {
    Look l;
    cairo_surface_t* shot = gui::ScreenShot();
    if (shot == nullptr) return l;
    const COLORREF back = ScreenColor(shot, rectLink.right + 2 * nCell, rectLink.top + 1);
    for (int y = rectLink.top; y < rectLink.bottom; ++y) {
      int blue = 0;
      for (int x = rectLink.left; x < rectLink.right; ++x) blue += ScreenColor(shot, x, y) == kBlue;
      if (blue >= rectLink.Width() * 9 / 10) l.underline = true;
      else if (blue > 0) l.blueInk = true;
      // The link's last glyph may reach a pixel into the period's cell.
      for (int x = rectLink.right + 1; x < rectLink.right + nCell; ++x) {
        const COLORREF c = ScreenColor(shot, x, y);
        l.periodInk |= c != back;
        l.periodBlue |= c == kBlue;
      }
    }
    if (save) {
      const std::string path = gui::OutputDir() + "/gui-link-program.png";
      gui::SaveCrop(shot, CRect(rectLink.left - 200, rectLink.top - 120, rectLink.right + 200, rectLink.bottom + 120),
                    path);
      std::printf("screenshot of the link in the program: %s\n", path.c_str());
    }
    cairo_surface_destroy(shot);
    return l;
  };
  ASSERT_TRUE(gui::Eventually([&] { return look(false).underline; })) << "the link is drawn";
  const Look seen = look(true);
  EXPECT_TRUE(seen.underline);
  EXPECT_TRUE(seen.blueInk);
  EXPECT_TRUE(seen.periodInk) << "the period is drawn";
  EXPECT_FALSE(seen.periodBlue) << "but not as part of the link";

  const CPoint ptLink(rectLink.left + 6 * nCell + nCell / 4, rectLink.CenterPoint().y);
  ASSERT_EQ(gui::Perform({gui::PointerTo(ptLink)}), "");

  // Ctrl and a click: the opener gets the link as its one argument.
  ASSERT_EQ(gui::Perform({{{"xdotool", "keydown", "ctrl"}, {}, "Ctrl down"},
                          {{"xdotool", "click", "1"}, [&] { return !Opened().empty(); }, "the link opens"},
                          {{"xdotool", "keyup", "ctrl"}, {}, "Ctrl up"}}),
            "")
      << ReadFile(Report());
  EXPECT_EQ(Opened(), "http://example.com/a_b\n");
  EXPECT_EQ(ReportLine("caret: "), "0") << "the caret stayed";

  // A plain click on the second letter of "see" only places the caret
  // before it; the status pane follows.
  const CPoint ptWord(rectLink.left - 3 * nCell + nCell / 4, rectLink.CenterPoint().y);
  ASSERT_EQ(gui::Perform({gui::PointerTo(ptWord),
                          {{"xdotool", "click", "1"},
                           [&] {
                             return ReportLine("caret: ") == "1" &&
                                    ReportLine("status: ").find("[Ln    1, Col    2]") != std::string::npos;
                           },
                           "a click places the caret"}},
                         gui::kProgramPatienceMs),
            "")
      << ReadFile(Report());
  EXPECT_TRUE(gui::SaveScreen("gui-link-program-click.png"));
  EXPECT_EQ(Opened(), "http://example.com/a_b\n") << "nothing more opened";

  EXPECT_NE(ReportLine("tip: asked ").find("shown no"), std::string::npos);

  // A desktop with no program for the link: its opener ends with code 3,
  // and the user is told.
  AddProgram("xdg-open",
             "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + (temp.Path() / "xdg-open.log").string() + "'\nexit 3\n");
  ASSERT_EQ(gui::Perform({gui::PointerTo(ptLink),
                          {{"xdotool", "keydown", "ctrl"}, {}, "Ctrl down"},
                          {{"xdotool", "click", "1"},
                           [&] { return Opened() == "http://example.com/a_b\nhttp://example.com/a_b\n"; },
                           "the link opens again"},
                          {{"xdotool", "keyup", "ctrl"}, {}, "Ctrl up"}}),
            "")
      << ReadFile(Report());
  std::string window;
  ASSERT_TRUE(gui::Eventually([&] { return !(window = VisibleWindowOf(pid)).empty(); }, gui::kProgramPatienceMs));
  EXPECT_EQ(AnswerMessage(pid, window, {"Return"}, "gui-link-program-no-opener.png"),
            "The link http://example.com/a_b could not be opened: the desktop has no program to open it.");
}

}  // namespace

// The outline margin on a real display: a PowerShell function found by the
// language's outline parser shows a box with a minus beside its first row;
// a click on it folds the block: the box shows a plus, the block's rows
// give way to its box in the text, and the rows below move up; a second
// click opens it again.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <string>

#include "app/LanguageManager.h"
#include "editctrl/TsrEditCtrl.h"
#include "platform/backend/wx/WxBackend.h"
#include "platform/base/Resources.h"
#include "platform/kit/VisualManager.h"
#include "tests/gui/GuiTestUtil.h"

namespace {

constexpr wchar_t kScript[] =
    L"# greeting\n"
    L"function Get-Greeting {\n"
    L"    param($Name)\n"
    L"    \"Hello, $Name\"\n"
    L"}\n"
    L"Get-Greeting -Name World\n";

COLORREF ScreenColor(cairo_surface_t* shot, CPoint pt) { return gui::ScreenColor(shot, pt.x, pt.y); }

TEST(GuiOutlineMargin, AFunctionShowsItsBoxAndFoldsToAPlusWithTheRowsBelowMovedUp) {
  CWnd frame;
  CTsrEditCtrl edit;
  CFont font;
  ASSERT_EQ(gui::MakeEditWindow(frame, edit, font, L"outline", CRect(40, 40, 640, 440)), "");
  edit.SetLineNumbersMargin(TRUE, 30);
  edit.SetOutlineMargin(TRUE, 20);

  CLanguageManager languages;
  languages.LoadLanguages();
  CString strResource;
  ASSERT_TRUE(languages.m_mapExtensions.Lookup(L"ps1", strResource));
  ASSERT_TRUE(edit.LoadXMLSettingsFromBuffer(tsr::LoadUtf16Resource(strResource, RT_RCDATA)));
  edit.SetOutlineOnTheFly(TRUE);
  edit.EnableOutlining(TRUE);
  edit.SetAutoOutlining(TRUE);
  edit.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kScript));
  edit.UpdateOutliningRange(-1, -1);
  const int nAfter = CString(kScript).Find(L"Get-Greeting -Name");
  ASSERT_EQ(edit.OffsetToRow(nAfter, TRUE, TRUE), 5);
  frame.ShowWindow(SW_SHOW);
  ASSERT_EQ(gui::WaitShown(frame.m_hWnd), "");

  // The cell of the function's row: the box's corners, the minus and the
  // place the plus would add.
  const int nLineHeight = edit.GetLineHeight();
  const CRect rectText = edit.GetTextRect();
  CPoint ptCentre((rectText.left - 20 + rectText.left) / 2, (2 * nLineHeight + nLineHeight) / 2);
  edit.ClientToScreen(&ptCentre);
  const COLORREF clrLine = CTsrVisualManager::GetInstance()->GetEditOutlineColor(&edit);
  const COLORREF clrBack = edit.GetEditBackColor();
  auto look = [&](const char* name) {
    tsr::wx::SyncWithDisplay();
    cairo_surface_t* shot = gui::ScreenShot();
    if (shot == nullptr) return std::string("no screenshot");
    CRect rectFrame;
    frame.GetWindowRect(&rectFrame);
    const std::string path = gui::OutputDir() + "/gui-outline-" + name + ".png";
    gui::SaveCrop(shot, rectFrame, path);
    std::printf("screenshot of the %s block: %s\n", name, path.c_str());
    std::string cell;
    const bool bBox = ScreenColor(shot, ptCentre + CPoint(-4, -4)) == clrLine &&
                      ScreenColor(shot, ptCentre + CPoint(4, 4)) == clrLine &&
                      ScreenColor(shot, ptCentre + CPoint(-3, -3)) == clrBack;
    const bool bMinus =
        ScreenColor(shot, ptCentre + CPoint(-2, 0)) == clrLine && ScreenColor(shot, ptCentre + CPoint(2, 0)) == clrLine;
    const bool bVertical =
        ScreenColor(shot, ptCentre + CPoint(0, -2)) == clrLine && ScreenColor(shot, ptCentre + CPoint(0, 2)) == clrLine;
    // The end tick of the block's last row, three rows further down.
    const bool bTick = ScreenColor(shot, ptCentre + CPoint(2, 3 * nLineHeight)) == clrLine;
    cairo_surface_destroy(shot);
    if (!bBox) return std::string("no box");
    return std::string(bMinus && bVertical ? "plus"
                       : bMinus            ? "minus"
                                           : "box without a sign") +
           (bTick ? ", end tick below" : "");
  };

  EXPECT_EQ(look("open"), "minus, end tick below");

  // A click on the box folds the block, a second one opens it again; each
  // is done once the rows have moved and the window is painted.
  auto settled = [&](int nRow) {
    return edit.OffsetToRow(nAfter, TRUE, TRUE) == nRow && tsr::wx::PendingOnScreen(frame.m_hWnd).empty();
  };
  ASSERT_EQ(gui::Perform({gui::PointerTo(ptCentre),
                          {{"xdotool", "click", "1"}, [&] { return settled(2); }, "a click on the box folds"}}),
            "");
  EXPECT_EQ(look("folded"), "plus");

  // A click on the text comes between: a second press on the box this soon
  // after the first would make a double click, which is not the margin's.
  CPoint ptText(rectText.left + 4, nLineHeight / 2);
  edit.ClientToScreen(&ptText);
  ASSERT_EQ(gui::Perform({gui::PointerTo(ptText),
                          {{"xdotool", "click", "1"}, nullptr, "a click on the text"},
                          gui::PointerTo(ptCentre),
                          {{"xdotool", "click", "1"}, [&] { return settled(5); }, "a second click opens"}}),
            "");
  EXPECT_EQ(look("unfolded"), "minus, end tick below");
  frame.DestroyWindow();
}

}  // namespace

// The editor's own control on a real display: a markup text shows its tag
// delimiters blue and the inside of its tags red, and a breakpoint shows its
// round glyph in the marker margin and its dark red line.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <string>

#include "app/CustomEditCtrl.h"
#include "tests/gui/GuiTestUtil.h"

namespace {

using gui::CountColor;
using gui::ScreenColor;

// Reddish pixels: red well above green and blue.
int CountReddish(cairo_surface_t* shot, const CRect& rect) {
  int n = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) {
      const COLORREF c = ScreenColor(shot, x, y);
      if (GetRValue(c) >= GetGValue(c) + 60 && GetRValue(c) >= GetBValue(c) + 60) ++n;
    }
  return n;
}

// The screen rectangle of the characters [nFrom, nTo) of one row.
CRect TextRect(CCustomEditCtrl& edit, int nFrom, int nTo) {
  CPoint ptStart;
  CPoint ptEnd;
  edit.OffsetToPoint(nFrom, ptStart);
  edit.OffsetToPoint(nTo, ptEnd);
  CRect rect(ptStart.x, ptStart.y, ptEnd.x, ptStart.y + edit.GetLineHeight());
  edit.ClientToScreen(&rect);
  return rect;
}

TEST(GuiCustomEditCtrl, MarkupColoursAndABreakpointShowOnScreen) {
  CWnd frame;
  CCustomEditCtrl edit;
  CFont font;
  ASSERT_EQ(gui::MakeEditWindow(frame, edit, font, L"custom edit", CRect(40, 40, 640, 340), 140), "");

  const wchar_t* pszText = L"<root>\nplain words\n<item name=\"x\">text</item>\n</root>\n";
  edit.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszText));
  edit.m_bMarkupColoring = TRUE;
  ASSERT_TRUE(edit.ToggleBreakpoint(1));
  frame.ShowWindow(SW_SHOW);
  ASSERT_EQ(gui::WaitShown(frame.m_hWnd), "");

  cairo_surface_t* shot = gui::ScreenShot();
  ASSERT_NE(shot, nullptr);
  const CString strText = edit.GetText();
  const int nItem = strText.Find(L"<item");
  const int nRoot = strText.Find(L"<root>");

  EXPECT_GT(CountColor(shot, TextRect(edit, nItem, nItem + 1), RGB(0, 0, 255)), 3) << "'<' is blue";
  EXPECT_GT(CountColor(shot, TextRect(edit, nRoot + 1, nRoot + 5), RGB(255, 0, 0)), 10) << "the tag name is red";

  // The breakpoint's row: its line colour behind the text, its glyph in the margin.
  const int nRow1 = strText.Find(L"plain");
  CRect rectRow = TextRect(edit, nRow1, nRow1 + 11);
  EXPECT_GT(CountColor(shot, rectRow, RGB(127, 0, 0)), rectRow.Width() * rectRow.Height() / 3)
      << "the breakpoint's line colour";
  CRect rectMargin(0, rectRow.top, rectRow.left, rectRow.bottom);
  CPoint ptOrigin(0, 0);
  edit.ClientToScreen(&ptOrigin);
  rectMargin.left = ptOrigin.x;
  rectMargin.right = ptOrigin.x + 16;
  EXPECT_GT(CountReddish(shot, rectMargin), 20) << "the breakpoint glyph";

  CRect rectFrame;
  frame.GetWindowRect(&rectFrame);
  const std::string path = gui::OutputDir() + "/custom-edit-markup-breakpoint.png";
  EXPECT_TRUE(gui::SaveCrop(shot, rectFrame, path));
  std::printf("screenshot: %s\n", path.c_str());
  cairo_surface_destroy(shot);
  frame.DestroyWindow();
}

}  // namespace

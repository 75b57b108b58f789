// The completion list on a real display, over a PowerShell script in the
// editor's own control with completion switched on: typed keys open it under
// the caret, sorted; the word typed on selects a name; Tab puts it in.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <string>

#include "app/CustomEditCtrl.h"
#include "app/Resource.h"
#include "outline/TsrIntelliSenseData.h"
#include "outline/TsrIntelliSenseLB.h"
#include "outline/TsrIntelliSenseWnd.h"
#include "platform/backend/wx/WxBackend.h"
#include "tests/gui/GuiTestUtil.h"

namespace {

class CGuiListEdit : public CCustomEditCtrl {
public:
  CTsrIntelliSenseWnd* OpenList() const { return m_pIntelliSenseWnd; }
  CListBox* OpenListBox() const { return m_pIntelliSenseWnd ? m_pIntelliSenseWnd->GetListBox() : nullptr; }
};

using gui::CountColor;
using gui::ScreenColor;

// Dark pixels: the ink of black text on a light ground.
int CountInk(cairo_surface_t* shot, const CRect& rect) {
  int n = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) {
      const COLORREF c = ScreenColor(shot, x, y);
      if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100) ++n;
    }
  return n;
}

CString ItemName(CListBox* pList, int i) {
  return reinterpret_cast<CTsrIntelliSenseData*>(pList->GetItemData(i))->m_strItemName;
}

// The screen rectangle of an item's text, right of its image.
CRect ItemTextOnScreen(CListBox* pList, int i) {
  CRect rect;
  pList->GetItemRect(i, &rect);
  rect.left += 16 + CTsrBaseIntelliSenseLB::m_nImageTextGap + 1;
  rect.DeflateRect(0, 1);
  pList->ClientToScreen(&rect);
  return rect;
}

void SaveShot(cairo_surface_t* shot, const CRect& rect, const std::string& name) {
  const std::string path = gui::OutputDir() + "/" + name + ".png";
  EXPECT_TRUE(gui::SaveCrop(shot, rect, path));
  std::printf("screenshot: %s\n", path.c_str());
}

TEST(GuiIntelliSense, ArrowOpensTheSortedListUnderTheCaretAndTabInsertsTheChosenName) {
  CWnd frame;
  CGuiListEdit edit;
  CFont font;
  ASSERT_EQ(gui::MakeEditWindow(frame, edit, font, L"completion", CRect(40, 40, 700, 480)), "");
  // No PowerShell definition: it makes '-' part of a word and '.' the only
  // trigger, and the sample tables know only prefixes such as "this->".
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadBitmap(IDB_INTELLISENSE));
  BITMAP bm{};
  bitmap.GetBitmap(&bm);
  CImageList images;
  ASSERT_TRUE(images.Create(16, bm.bmHeight, ILC_MASK | ILC_COLOR32, 0, 0));
  images.Add(&bitmap, RGB(255, 255, 255));
  edit.SetIntelliSenseImageList(&images);
  edit.SetIntelliSenseEnabled(TRUE);

  const wchar_t* pszScript =
      L"# Lists the services that run.\n"
      L"function Show-Running {\n"
      L"    param([string]$Name = \"*\")\n"
      L"    Get-Service -Name $Name | Where-Object { $_.Status -eq 'Running' }\n"
      L"}\n"
      L"\n"
      L"Show-Running \"W*\"\n"
      L"    ";
  edit.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszScript));
  edit.SetCurOffset(edit.GetTextLength());
  frame.ShowWindow(SW_SHOW);
  edit.SetFocus();
  ASSERT_EQ(gui::WaitShown(frame.m_hWnd), "");
  ASSERT_EQ(gui::Perform({gui::FocusTo(frame.m_hWnd, edit.m_hWnd)}), "");

  // ---- "this->" opens the list under the caret ----
  ASSERT_EQ(gui::Perform({{{"xdotool", "type", "--delay", "60", "this->"},
                           [&] { return edit.OpenList() != nullptr && edit.GetText().Right(6) == L"this->"; },
                           "typing this->"}}),
            "")
      << edit.GetText().Right(12).ToUtf8();
  CTsrIntelliSenseWnd* pList = edit.OpenList();
  ASSERT_EQ(gui::WaitShown(pList->m_hWnd), "");
  CListBox* pBox = edit.OpenListBox();
  ASSERT_EQ(pBox->GetCount(), 9);
  const wchar_t* const sorted[] = {L"CMyClass", L"DoMain",   L"EnableTrace", L"GetAppName", L"m_argc",
                                   L"m_argv",   L"m_bTrace", L"m_lf",        L"OnDestroy"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(ItemName(pBox, i), CString(sorted[i])) << "item " << i;
  EXPECT_TRUE(gui::Eventually([&] { return tsr::wx::HasNativeFocus(pBox->m_hWnd); }))
      << "the keyboard goes to the list";

  CPoint ptCaret;
  edit.OffsetToPoint(edit.GetCurOffset(), ptCaret);
  edit.ClientToScreen(&ptCaret);
  CRect rectList;
  pList->GetWindowRect(&rectList);
  EXPECT_EQ(rectList.top, ptCaret.y + edit.GetLineHeight()) << "just under the caret's row";
  EXPECT_LT(rectList.left, ptCaret.x);
  EXPECT_GT(rectList.right, ptCaret.x);

  cairo_surface_t* shot = gui::ScreenShot();
  ASSERT_NE(shot, nullptr);
  // Every item shows its name, on the list's own ground.
  for (int i = 0; i < 9; ++i) EXPECT_GT(CountInk(shot, ItemTextOnScreen(pBox, i)), 10) << "item " << i;
  EXPECT_EQ(CountColor(shot, ItemTextOnScreen(pBox, 4), CTsrBaseIntelliSenseLB::m_clrSelBack), 0);
  CRect rectFrame;
  frame.GetWindowRect(&rectFrame);
  CRect rectShot;
  rectShot.UnionRect(&rectFrame, &rectList);
  SaveShot(shot, rectShot, "intellisense-list-open");
  cairo_surface_destroy(shot);

  // ---- "m_" selects m_argc ----
  ASSERT_EQ(gui::Perform({{{"xdotool", "type", "--delay", "60", "m_"},
                           [&] {
                             // "m" alone selects m_argc too: the underscore must be in.
                             return edit.GetText().Right(8) == L"this->m_" && edit.OpenListBox() == pBox &&
                                    pBox->GetCurSel() == 4;
                           },
                           "typing m_"}}),
            "")
      << edit.GetText().Right(8).ToUtf8();
  ASSERT_EQ(gui::WaitShown(pList->m_hWnd), "");
  shot = gui::ScreenShot();
  ASSERT_NE(shot, nullptr);
  const CRect rectSel = ItemTextOnScreen(pBox, 4);
  EXPECT_GT(CountColor(shot, rectSel, CTsrBaseIntelliSenseLB::m_clrSelBack), rectSel.Width() * rectSel.Height() / 3)
      << "m_argc is highlighted";
  EXPECT_EQ(CountColor(shot, ItemTextOnScreen(pBox, 5), CTsrBaseIntelliSenseLB::m_clrSelBack), 0);
  SaveShot(shot, rectShot, "intellisense-list-m_argc");
  cairo_surface_destroy(shot);

  // ---- Tab puts the name in and closes the list ----
  const HWND hList = pList->m_hWnd;
  ASSERT_EQ(gui::Perform(
                {{{"xdotool", "key", "Tab"}, [&] { return edit.OpenList() == nullptr && !::IsWindow(hList); }, "Tab"}}),
            "");
  EXPECT_EQ(edit.GetText().Right(12), CString(L"this->m_argc"));
  EXPECT_EQ(edit.GetCurOffset(), edit.GetTextLength());
  EXPECT_TRUE(gui::Eventually([&] { return tsr::wx::HasNativeFocus(edit.m_hWnd); })) << "the keyboard is back";
  frame.DestroyWindow();
}

}  // namespace

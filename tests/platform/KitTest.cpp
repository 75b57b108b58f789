// The kit's visual manager, global values and toolbar lookup.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/Headless.h"
#include "platform/kit/GlobalData.h"
#include "platform/kit/ToolBar.h"
#include "platform/kit/VisualManager.h"
#include "tests/platform/PixelSupport.h"

namespace {

// The default manager and the 2010 style are global, and tests change them; TearDown restores both
// so a later test does not inherit the changes.
class VisualManagerTest : public ::testing::Test {
protected:
  void TearDown() override {
    CTsrVisualManager::SetDefaultManager(nullptr);
    CTsrVisualManager2010::SetStyle(CTsrVisualManager2010::Style2010Blue);
  }
};

TEST_F(VisualManagerTest, EditColoursOfEveryManager) {
  // Both manager classes are expected to give the same edit colours.
  for (const CRuntimeClass* rtc : {RUNTIME_CLASS(CTsrVisualManager), RUNTIME_CLASS(CTsrVisualManager2010)}) {
    SCOPED_TRACE(rtc->m_lpszClassName);
    CTsrVisualManager::SetDefaultManager(rtc);
    CTsrVisualManager* vm = CTsrVisualManager::GetInstance();
    ASSERT_TRUE(vm->IsKindOf(rtc));
    LOGBRUSH lb{};
    vm->GetEditBackBrush(nullptr).GetLogBrush(&lb);
    EXPECT_EQ(lb.lbColor, ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(vm->GetEditTextColor(nullptr), ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(vm->GetEditMarkerMarginColor(nullptr), static_cast<COLORREF>(-1));
    EXPECT_EQ(vm->GetEditLineNumberMarginColor(nullptr), static_cast<COLORREF>(-1));
    EXPECT_EQ(vm->GetEditLineNumberTextColor(nullptr), static_cast<COLORREF>(-1));
    EXPECT_EQ(vm->GetEditOutlineColor(nullptr), RGB(128, 128, 128));
  }
}

TEST_F(VisualManagerTest, SelectionIsLighterWithoutTheFocus) {
  CTsrVisualManager* vm = CTsrVisualManager::GetInstance();
  // The expected values are derived from this highlight colour, so the test stops if the backend
  // reports a different one.
  ASSERT_EQ(::GetSysColor(COLOR_HIGHLIGHT), RGB(0, 120, 215)) << "the expected values below start from this";
  EXPECT_EQ(vm->GetEditSelectionBackColor(nullptr, TRUE), RGB(0, 120, 215));
  EXPECT_EQ(vm->GetEditSelectionTextColor(nullptr, TRUE), RGB(255, 255, 255));
  // Hue 0.574, lightness 0.422 and saturation 1.0; lightness times 1.1 is
  // 0.464 and saturation stays at its cap of 1.
  EXPECT_EQ(vm->GetEditSelectionBackColor(nullptr, FALSE), RGB(0, 132, 236));
  EXPECT_EQ(vm->GetEditSelectionTextColor(nullptr, FALSE), RGB(255, 255, 255)) << "110 % of white is capped";
  // Where the screen shows 256 colours or fewer both look alike.
  CTsrGlobalData& g = TsrGetGlobalData();
  // Setting the depth directly puts the manager on its low-colour path; UpdateSysColors then
  // re-reads the real depth so later tests are unaffected.
  g.m_nBitsPerPixel = 8;
  EXPECT_EQ(vm->GetEditSelectionBackColor(nullptr, FALSE), RGB(0, 120, 215));
  g.UpdateSysColors();
  EXPECT_GT(g.m_nBitsPerPixel, 8);
}

TEST_F(VisualManagerTest, ControlBorderIsOnePixelInTheManagersColour) {
  CWnd top;
  // The control is 60 x 40 pixels, so its corners are (0, 0) and (59, 39).
  ASSERT_TRUE(top.CreateEx(0, nullptr, L"top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CWnd ctrl;
  ASSERT_TRUE(ctrl.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 50), &top, 1));
  // Handles pending messages so the windows exist on screen before their pixels are read.
  tsr::headless::Pump();
  struct Case {
    const CRuntimeClass* rtc;
    int style;
    COLORREF border;
  };
  const Case cases[] = {
      {RUNTIME_CLASS(CTsrVisualManager), 0, ::GetSysColor(COLOR_BTNSHADOW)},
      {RUNTIME_CLASS(CTsrVisualManager2010), CTsrVisualManager2010::Style2010Black, RGB(99, 99, 99)},
      {RUNTIME_CLASS(CTsrVisualManager2010), CTsrVisualManager2010::Style2010Blue, RGB(132, 157, 189)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtc->m_lpszClassName);
    // The style is set even for the base manager; style 0 must also be accepted.
    ASSERT_TRUE(CTsrVisualManager2010::SetStyle(c.style));
    CTsrVisualManager::SetDefaultManager(c.rtc);
    tsr::headless::Pump();
    // Called with no DC and an empty rectangle; the border is then read back from the control's
    // own pixels.
    CTsrVisualManager::GetInstance()->OnDrawControlBorder(nullptr, CRect(), &ctrl, FALSE);
    for (CPoint p : {CPoint(0, 0), CPoint(59, 0), CPoint(0, 39), CPoint(59, 39), CPoint(30, 0), CPoint(0, 20)})
      EXPECT_EQ(tsr::test::WindowPixel(ctrl, p.x, p.y), c.border) << p.x << "," << p.y;
    // (1, 1) lies just inside the border, so a wider border would fail here.
    EXPECT_NE(tsr::test::WindowPixel(ctrl, 1, 1), c.border) << "one pixel wide";
  }
  // Style 7 is rejected.
  EXPECT_FALSE(CTsrVisualManager2010::SetStyle(7));
}

TEST(GlobalDataTest, ColoursFollowTheSystemAndTheMenuFontExists) {
  CTsrGlobalData& g = TsrGetGlobalData();
  // Zeroing the colour first shows that UpdateSysColors actually refreshed it.
  g.clrHilite = 0;
  g.UpdateSysColors();
  EXPECT_EQ(g.clrHilite, ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(g.clrTextHilite, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
  EXPECT_EQ(g.clrWindow, ::GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(g.clrWindowText, ::GetSysColor(COLOR_WINDOWTEXT));
  ASSERT_NE(g.fontRegular.GetSafeHandle(), nullptr);
  LOGFONT lf{};
  EXPECT_GT(g.fontRegular.GetLogFont(&lf), 0);
  // TsrCleanUp frees the font, and UpdateFonts builds it again.
  TsrCleanUp();
  EXPECT_EQ(g.fontRegular.GetSafeHandle(), nullptr);
  g.UpdateFonts();
  EXPECT_NE(g.fontRegular.GetSafeHandle(), nullptr);
}

TEST(ToolBarTest, ButtonsOfACommandAreFoundOnEveryToolbar) {
  CObList found;
  EXPECT_EQ(CTsrToolBar::GetCommandButtons(32948, found), 0) << "no toolbar, no button";
  auto first = std::make_unique<CTsrToolBar>();
  auto second = std::make_unique<CTsrToolBar>();
  {
    // A width of 0 gives the default width, while the 200 below is kept as given.
    auto* combo = new CTsrToolbarComboBoxButton(32948, -1, CBS_DROPDOWN, 0);
    combo->AddItem(L"first item");
    first->InsertButton(new CTsrToolbarButton(57636, 3));
    first->InsertButton(combo);
    second->InsertButton(new CTsrToolbarComboBoxButton(32948, -1, CBS_DROPDOWN, 200));
    EXPECT_EQ(CTsrToolBar::GetCommandButtons(32948, found), 2);
    ASSERT_EQ(found.GetCount(), 2);
    auto* a = DYNAMIC_DOWNCAST(CTsrToolbarComboBoxButton, found.GetHead());
    auto* b = DYNAMIC_DOWNCAST(CTsrToolbarComboBoxButton, found.GetTail());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a, combo) << "toolbars in the order they were made";
    EXPECT_EQ(a->GetWidth(), CTsrToolbarComboBoxButton::kDefaultWidth);
    EXPECT_EQ(b->GetWidth(), 200);
    EXPECT_EQ(a->GetCount(), 1);
    EXPECT_TRUE(a->SelectItem(0));
    EXPECT_EQ(CString(a->GetItem()), CString(L"first item"));
    // With one item, index 1 fails and the selection stays at 0.
    EXPECT_FALSE(a->SelectItem(1));
    EXPECT_EQ(a->GetCurSel(), 0);
    // Destroying the first toolbar here leaves only the second one to be searched.
    first.reset();
  }
  // Emptied so that the list holds only what the next search finds.
  found.RemoveAll();
  EXPECT_EQ(CTsrToolBar::GetCommandButtons(32948, found), 1) << "a toolbar that is gone is not searched";
}

}  // namespace

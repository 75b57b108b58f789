// The output pane's list view and its frame, and the toolbar's find box:
// its focus flag and the find history the edit controls take from it.
#include <gtest/gtest.h>

#include "app/CustomEditCtrl.h"
#include "app/FindComboButton.h"
#include "app/OutputBar.h"
#include "app/Resource.h"
#include "platform/backend/headless/Headless.h"
#include "platform/kit/PopupMenu.h"
#include "tests/support/PaintProbe.h"

namespace {

class OutputBarTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(parent.CreateParent(CRect(0, 0, 400, 300))); }
  void TearDown() override {
    // The window is destroyed only if SetUp managed to create it.
    if (parent.GetSafeHwnd()) parent.DestroyWindow();
    // The find history and the focus flag are globals, so they are reset here to keep one test's
    // values out of the next.
    g_lstFindHistory.RemoveAll();
    g_bFindComboFocused = FALSE;
  }
  CTestParentWnd parent;
};

TEST_F(OutputBarTest, TheListFillsThePaneInsideAFrameOfButtonShadow) {
  COutputBar pane;
  // A pane of 200 by 100 pixels at (10, 10); the list must sit one pixel in from every edge, at
  // (1, 1, 199, 99).
  ASSERT_TRUE(pane.Create(L"Output", &parent, CRect(10, 10, 210, 110), FALSE, 101));
  CListCtrl& list = pane.GetList();
  ASSERT_TRUE(::IsWindow(list.GetSafeHwnd()));
  EXPECT_EQ(list.GetDlgCtrlID(), 1);
  // Every bit of the mask must be set; other style bits may differ.
  EXPECT_EQ(list.GetStyle() & 0x50300100u, 0x50300100u);
  CRect rc;
  list.GetWindowRect(&rc);
  pane.ScreenToClient(&rc);
  EXPECT_EQ(rc, CRect(1, 1, 199, 99));

  PaintNow(&pane);
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  // The four corners and two edge midpoints of the one-pixel frame must all be the button shadow
  // colour.
  for (CPoint p : {CPoint(0, 0), CPoint(199, 0), CPoint(0, 99), CPoint(199, 99), CPoint(100, 0), CPoint(0, 50)})
    EXPECT_EQ(ClientPixel(&pane, p.x, p.y), shadow) << p.x << "," << p.y;

  // Resized, the list follows.
  pane.MoveWindow(10, 10, 120, 60);
  list.GetWindowRect(&rc);
  pane.ScreenToClient(&rc);
  EXPECT_EQ(rc, CRect(1, 1, 119, 59));
}

TEST_F(OutputBarTest, TheFindBoxIsMadeByNameWithItsCommandAndKeepsTheFocusFlag) {
  // Made by class name through the runtime class, so this also checks that the class is registered
  // for creation by name.
  CObject* obj = CRuntimeClass::CreateObject("CFindComboButton");
  ASSERT_NE(obj, nullptr);
  auto* combo = dynamic_cast<CFindComboButton*>(obj);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->m_nID, static_cast<UINT>(ID_FIND_TEXT));
  EXPECT_EQ(combo->m_iImage, TsrGetCommandImage(ID_EDIT_FIND, FALSE));
  EXPECT_EQ(combo->GetComboStyle(), static_cast<DWORD>(CBS_DROPDOWN));
  EXPECT_EQ(combo->GetWidth(), 150);
  CString tip;
  ASSERT_TRUE(tip.LoadString(ID_FIND_TEXT));
  EXPECT_EQ(tip, CString(L"Find the text\nFind"));

  struct Case {
    int code;
    BOOL handled;
    BOOL focused;
  } cases[] = {{CBN_SETFOCUS, TRUE, TRUE},
               {CBN_SELCHANGE, FALSE, TRUE},
               {CBN_KILLFOCUS, TRUE, FALSE},
               {CBN_EDITCHANGE, FALSE, FALSE}};
  // The focus flag carries over from case to case: selection change keeps the TRUE left by set
  // focus, and edit change keeps the FALSE left by kill focus. Reordering the cases changes what
  // is expected.
  for (const Case& c : cases) {
    EXPECT_EQ(combo->NotifyCommand(c.code), c.handled) << c.code;
    EXPECT_EQ(g_bFindComboFocused, c.focused) << c.code;
  }
  // The object came from CreateObject and is deleted here.
  delete obj;
}

TEST_F(OutputBarTest, ANewEditControlTakesItsFindHistoryFromTheFindBox) {
  // The history is cleared first, so the two entries counted below can only have come from the
  // find box.
  g_lstFindHistory.RemoveAll();
  CTsrToolBar bar;
  auto* combo = new CFindComboButton;
  combo->AddItem(L"alpha");
  combo->AddItem(L"beta");
  bar.InsertButton(combo);

  CCustomEditCtrl edit;
  // Creating the edit control fills the global history from the combo, in the combo's order, and
  // leaves the combo's selection at its first item.
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 1002));
  ASSERT_EQ(g_lstFindHistory.GetCount(), 2);
  EXPECT_EQ(g_lstFindHistory.GetHead(), CString(L"alpha"));
  EXPECT_EQ(g_lstFindHistory.GetTail(), CString(L"beta"));
  EXPECT_EQ(combo->GetCurSel(), 0);
  edit.DestroyWindow();
}

}  // namespace

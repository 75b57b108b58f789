// A toolbar in the frame: its place under the ribbon, a click on a button
// running its command, and a menu button's arrow opening and closing its
// drop-down.
#include "platform/kit/PopupMenu.h"
#include "tests/kit/KitFixture.h"

namespace kittest {
namespace {

// A pop-up with a bar of its own, so that it stays open as a window.
class CBarPopup : public CTsrPopupMenu {
public:
  CTsrPopupMenuBar* GetMenuBar() override { return &bar; }
  CTsrPopupMenuBar bar;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    if (CMiniFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (!bar.Create(this, CTsrPopupMenuBar::kStyle, 1)) return -1;
    RecalcLayout();
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBarPopup, CTsrPopupMenu)
ON_WM_CREATE()
END_MESSAGE_MAP()

class CArrowButton : public CTsrToolbarMenuButton {
public:
  CArrowButton() : CTsrToolbarMenuButton(ID_EDIT_COPY, nullptr, -1, L"Copy") {}
  void OnChangeParentWnd(CWnd* pWndParent) override {
    CTsrToolbarMenuButton::OnChangeParentWnd(pWndParent);
    m_bDrawDownArrow = TRUE;
  }
  CTsrPopupMenu* CreatePopupMenu() override { return IsDisabled() ? nullptr : new CBarPopup; }
  BOOL IsEmptyMenuAllowed() const override { return TRUE; }
};

using ToolBarTest = KitTest;

TEST_F(ToolBarTest, AButtonRunsItsCommandAndAnArrowOpensAndClosesItsDropDown) {
  NewDoc();
  CTsrToolBar bar;
  bar.InsertButton(new CTsrToolbarButton(ID_EDIT_PASTE, -1, L"Paste"));
  auto* arrowed = new CArrowButton;
  bar.InsertButton(arrowed);
  ASSERT_TRUE(bar.Create(main));
  EXPECT_EQ(arrowed->GetParentWnd(), &bar);

  // The bar lies across the frame right under the ribbon.
  CRect ribbon, mine;
  main->ribbon.GetWindowRect(&ribbon);
  bar.GetWindowRect(&mine);
  EXPECT_EQ(mine.top, ribbon.bottom);
  EXPECT_GT(mine.Height(), 0);

  const CRect paste = bar.GetButtonRect(0);
  const CRect copy = bar.GetButtonRect(1);
  const CRect arrow = bar.GetDropDownRect(1);
  EXPECT_TRUE(bar.GetDropDownRect(0).IsRectEmpty());
  EXPECT_LE(paste.right, copy.left);
  EXPECT_EQ(arrow.right, copy.right);
  EXPECT_GT(arrow.left, copy.left);

  auto click = [&](CPoint pt) {
    tsr::headless::Mouse(bar.m_hWnd, WM_LBUTTONDOWN, pt, MK_LBUTTON);
    tsr::headless::Mouse(bar.m_hWnd, WM_LBUTTONUP, pt);
    tsr::headless::Pump();
  };
  click(paste.CenterPoint());
  click(CPoint(copy.left + 3, copy.CenterPoint().y));
  EXPECT_EQ(Log(), (std::vector<std::string>{"view paste", "view copy"}));
  EXPECT_EQ(arrowed->GetPopupMenu(), nullptr);

  click(arrow.CenterPoint());
  ASSERT_NE(arrowed->GetPopupMenu(), nullptr);
  CRect popup;
  arrowed->GetPopupMenu()->GetWindowRect(&popup);
  CPoint below(copy.left, copy.bottom);
  bar.ClientToScreen(&below);
  EXPECT_EQ(popup.TopLeft(), below) << "the drop-down opens under its button";
  click(arrow.CenterPoint());
  EXPECT_EQ(arrowed->GetPopupMenu(), nullptr) << "a second click closes it";

  arrowed->SetDisabled(TRUE);
  click(arrow.CenterPoint());
  click(CPoint(copy.left + 3, copy.CenterPoint().y));
  EXPECT_EQ(arrowed->GetPopupMenu(), nullptr);
  EXPECT_EQ(Log().size(), 2u) << "a disabled button does nothing";
}

}  // namespace
}  // namespace kittest

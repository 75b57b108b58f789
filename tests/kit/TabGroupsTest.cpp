// Document windows as tabs in tab groups: new groups beside or below, moves
// between groups by command and from the tabs' context menus, what a group
// shows, closing a tab, the document list, and the tabs' automatic colours.
#include <algorithm>
#include <set>

#include "tests/kit/KitFixture.h"

namespace kittest {
namespace {

class TabGroupsTest : public KitTest {
protected:
  // Documents a, b, c (c active) in one group.
  void ThreeDocs() {
    for (CKitDoc** d : {&a, &b, &c}) {
      *d = NewDoc();
      ASSERT_NE(*d, nullptr);
    }
  }
  std::vector<HWND> Group(int g) const { return Tabs().GetGroupTabs(g); }
  CKitDoc* a = nullptr;
  CKitDoc* b = nullptr;
  CKitDoc* c = nullptr;
};

TEST_F(TabGroupsTest, DocumentsOpenAsTabsOfOneGroupAndTheTitleNamesTheActiveOne) {
  ThreeDocs();
  ASSERT_EQ(Tabs().GetGroupCount(), 1);
  EXPECT_EQ(Group(0), (std::vector<HWND>{ChildOf(a), ChildOf(b), ChildOf(c)}));
  EXPECT_EQ(Tabs().GetGroupActiveTab(0), ChildOf(c));
  EXPECT_TRUE(::IsWindowVisible(ChildOf(c)));
  EXPECT_FALSE(::IsWindowVisible(ChildOf(a)));
  // The document windows asked to be maximised, yet they count as tabs, so
  // the main title names the document.
  BOOL maximized = TRUE;
  EXPECT_EQ(main->MDIGetActive(&maximized)->GetSafeHwnd(), ChildOf(c));
  EXPECT_FALSE(maximized);
  EXPECT_FALSE(::IsZoomed(ChildOf(c)));
  tsr::headless::Idle();
  EXPECT_EQ(MainTitle(), L"Wendlemar - " + c->GetTitle());
  EXPECT_EQ(CTsrMDIClientArea::GetTabText(ChildOf(c)), c->GetTitle());
}

TEST_F(TabGroupsTest, ANewVerticalGroupShowsTwoDocumentsSideBySide) {
  ThreeDocs();
  main->SendMessage(WM_COMMAND, kNewVertGroup);
  ASSERT_EQ(Tabs().GetGroupCount(), 2);
  EXPECT_TRUE(Tabs().IsVerticalSplit());
  EXPECT_EQ(Group(0), (std::vector<HWND>{ChildOf(a), ChildOf(b)}));
  EXPECT_EQ(Group(1), (std::vector<HWND>{ChildOf(c)}));
  EXPECT_EQ(main->MDIGetActive()->GetSafeHwnd(), ChildOf(c));
  // The group left behind shows its neighbour tab; both show at once.
  EXPECT_TRUE(::IsWindowVisible(ChildOf(b)));
  EXPECT_TRUE(::IsWindowVisible(ChildOf(c)));
  CRect rb, rc, client;
  ::GetWindowRect(ChildOf(b), &rb);
  ::GetWindowRect(ChildOf(c), &rc);
  CWnd::FromHandle(main->m_hWndMDIClient)->GetClientRect(&client);
  EXPECT_EQ(rb.right, rc.left);
  EXPECT_EQ(rb.top, rc.top);
  EXPECT_EQ(rb.Width() + rc.Width(), client.Width());
  EXPECT_EQ(rc.Height(), client.Height() - Tabs().GetTabRowHeight());
}

TEST_F(TabGroupsTest, ANewHorizontalGroupGoesBelowAndGroupsKeepOneDirection) {
  ThreeDocs();
  ASSERT_TRUE(main->CreateNewTabGroup(FALSE));
  EXPECT_FALSE(Tabs().IsVerticalSplit());
  CRect r0 = Tabs().GetGroupRect(0), r1 = Tabs().GetGroupRect(1);
  EXPECT_EQ(r0.bottom, r1.top);
  EXPECT_EQ(r0.left, r1.left);
  main->MDIActivate(CWnd::FromHandle(ChildOf(a)));
  EXPECT_FALSE(main->CreateNewTabGroup(TRUE)) << "groups one above the other get no group beside them";
  EXPECT_TRUE(main->CreateNewTabGroup(FALSE));
  EXPECT_EQ(Tabs().GetGroupCount(), 3);
  EXPECT_EQ(Group(1), (std::vector<HWND>{ChildOf(a)}));
}

TEST_F(TabGroupsTest, MovingToAdjacentGroupsAndEmptiedGroupsGoing) {
  ThreeDocs();
  main->SendMessage(WM_COMMAND, kNewVertGroup);  // [a b] [c]
  main->SendMessage(WM_COMMAND, kMovePrev);      // [a b c]
  EXPECT_EQ(Tabs().GetGroupCount(), 1);
  EXPECT_EQ(Group(0), (std::vector<HWND>{ChildOf(a), ChildOf(b), ChildOf(c)}));
  EXPECT_EQ(Tabs().GetGroupActiveTab(0), ChildOf(c));
  EXPECT_FALSE(main->MoveToAdjacentTabGroup(TRUE)) << "no next group";

  main->SendMessage(WM_COMMAND, kNewVertGroup);  // [a b] [c]
  main->MDIActivate(CWnd::FromHandle(ChildOf(a)));
  main->SendMessage(WM_COMMAND, kMoveNext);  // [b] [c a]
  EXPECT_EQ(Group(0), (std::vector<HWND>{ChildOf(b)}));
  EXPECT_EQ(Group(1), (std::vector<HWND>{ChildOf(c), ChildOf(a)}));
  EXPECT_EQ(Tabs().GetGroupActiveTab(1), ChildOf(a));
  EXPECT_FALSE(::IsWindowVisible(ChildOf(c)));
  main->MDIActivate(CWnd::FromHandle(ChildOf(b)));
  main->SendMessage(WM_COMMAND, kMoveNext);  // [c a b]
  EXPECT_EQ(Tabs().GetGroupCount(), 1);
  EXPECT_EQ(main->MDIGetActive()->GetSafeHwnd(), ChildOf(b));
}

TEST_F(TabGroupsTest, TheAllowedItemsFollowTheGroups) {
  struct Case {
    const char* where;
    DWORD allowed;
  };
  ThreeDocs();
  std::vector<Case> seen;
  seen.push_back({"one group of three", Tabs().GetAllowedItems()});
  main->CreateNewTabGroup(TRUE);  // [a b] [c]
  seen.push_back({"the only tab of the second group", Tabs().GetAllowedItems()});
  main->MDIActivate(CWnd::FromHandle(ChildOf(a)));
  seen.push_back({"the first of two groups, two tabs", Tabs().GetAllowedItems()});
  const std::vector<DWORD> expected = {
      TSR_MDI_CREATE_VERT_GROUP | TSR_MDI_CREATE_HORZ_GROUP,
      TSR_MDI_CAN_MOVE_PREV,
      TSR_MDI_CREATE_VERT_GROUP | TSR_MDI_CAN_MOVE_NEXT,
  };
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].allowed, expected[i]) << seen[i].where;

  CKitDoc* only = a;
  b->OnCloseDocument();
  c->OnCloseDocument();
  ASSERT_EQ(Tabs().GetGroupCount(), 1);
  EXPECT_EQ(Tabs().GetGroupActiveTab(0), ChildOf(only));
  EXPECT_EQ(Tabs().GetAllowedItems(), 0u) << "a single tab can neither split nor move";
}

TEST_F(TabGroupsTest, TheTabMenusOfferWhatIsAllowedAndRunTheChosenCommand) {
  ThreeDocs();
  std::vector<UINT> offered;
  auto record = [&offered](UINT answer) {
    return [&offered, answer](const tsr::headless::PopupMenuShown& m) {
      offered.clear();
      for (const tsr::MenuEntry& e : m.items) offered.push_back(e.separator ? 0 : e.id);
      return answer;
    };
  };
  // A right click on a tab of the only group: no moves.
  tsr::headless::OnNextPopupMenu(record(kNewVertGroup));
  Tabs().RightClickTab(ChildOf(b), CPoint(50, 60));
  tsr::headless::Pump();
  EXPECT_EQ(offered, (std::vector<UINT>{ID_FILE_SAVE, ID_FILE_CLOSE, 0, kNewHorzGroup, kNewVertGroup}));
  ASSERT_EQ(Tabs().GetGroupCount(), 2);
  EXPECT_EQ(Group(1), (std::vector<HWND>{ChildOf(b)}));

  // Dropped after a drag: the drop menu, which offers to move back.
  tsr::headless::OnNextPopupMenu(record(kMovePrev));
  Tabs().DropTab(ChildOf(b), CPoint(70, 60));
  tsr::headless::Pump();
  EXPECT_EQ(offered, (std::vector<UINT>{kMovePrev, 0, kMdiCancel}));
  EXPECT_EQ(Tabs().GetGroupCount(), 1);
  EXPECT_EQ(tsr::headless::PopupMenuLog().back().pt, CPoint(70, 60));
}

TEST_F(TabGroupsTest, ClosingATabShowsItsNeighbourInTheSameGroup) {
  ThreeDocs();
  main->CreateNewTabGroup(TRUE);  // [a b] [c]
  main->MDIActivate(CWnd::FromHandle(ChildOf(a)));
  Tabs().CloseTab(ChildOf(a));
  EXPECT_EQ(Group(0), (std::vector<HWND>{ChildOf(b)}));
  EXPECT_EQ(main->MDIGetActive()->GetSafeHwnd(), ChildOf(b));
  EXPECT_TRUE(::IsWindowVisible(ChildOf(b)));
  Tabs().CloseTab(ChildOf(b));
  EXPECT_EQ(Tabs().GetGroupCount(), 1);
  EXPECT_EQ(main->MDIGetActive()->GetSafeHwnd(), ChildOf(c));
}

TEST_F(TabGroupsTest, TheKeyboardReachingADocumentsViewMakesItTheActiveDocument) {
  ThreeDocs();
  ASSERT_TRUE(main->CreateNewTabGroup(FALSE));  // [a b] [c], c active; a is hidden behind b
  // A window inside a view, as the text control of the program's views is.
  CWnd inside;
  ASSERT_TRUE(inside.Create(nullptr, L"inside", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), ViewOf(a), 1));
  struct Case {
    CKitDoc* doc;
    CWnd* takes;
  };
  for (const Case& k : {Case{b, ViewOf(b)}, Case{c, ViewOf(c)}, Case{a, &inside}}) {
    SCOPED_TRACE(CString(k.doc->GetTitle()).ToUtf8());
    k.takes->SetFocus();
    EXPECT_EQ(main->MDIGetActive()->GetSafeHwnd(), ChildOf(k.doc));
    EXPECT_TRUE(::IsWindowVisible(ChildOf(k.doc)));
    EXPECT_EQ(::GetFocus(), k.takes->GetSafeHwnd()) << "the window that took the keyboard keeps it";
    tsr::headless::Idle();
    EXPECT_EQ(MainTitle(), L"Wendlemar - " + k.doc->GetTitle());
  }
  EXPECT_EQ(Group(0), (std::vector<HWND>{ChildOf(a), ChildOf(b)}));
  EXPECT_EQ(Group(1), (std::vector<HWND>{ChildOf(c)}));
}

TEST_F(TabGroupsTest, CtrlTabAndCtrlF6GoAlongTheTabsAndCtrlF4ClosesTheActiveOne) {
  ThreeDocs();
  main->CreateNewTabGroup(TRUE);  // [a b] [c], c active
  ASSERT_EQ(::GetFocus(), ViewOf(c)->GetSafeHwnd());
  CKitDoc* const docs[] = {a, b, c};
  struct Step {
    int vk;
    bool shift;
    int expected;  // index into docs
  };
  const Step steps[] = {
      {VK_TAB, false, 0},                                        // from the last tab round to the first
      {VK_F6, false, 1},  {VK_TAB, false, 2},                    // into the next group
      {VK_TAB, true, 1},  {VK_F6, true, 0},   {VK_F6, true, 2},  // from the first tab back to the last
  };
  for (const Step& s : steps) {
    tsr::headless::PressKey(s.vk, s.shift, true);
    tsr::headless::Pump();
    CKitDoc* expected = docs[s.expected];
    EXPECT_EQ(main->MDIGetActive()->GetSafeHwnd(), ChildOf(expected)) << s.vk << " shift " << s.shift;
    // The keyboard goes with it, so the next key reaches the new document.
    EXPECT_EQ(::GetFocus(), ViewOf(expected)->GetSafeHwnd()) << s.vk << " shift " << s.shift;
  }
  // Without Ctrl the keys are the view's.
  tsr::headless::PressKey(VK_TAB);
  tsr::headless::PressKey(VK_F4);
  tsr::headless::Pump();
  EXPECT_EQ(Tabs().GetGroupTabs(1), (std::vector<HWND>{ChildOf(c)}));
  EXPECT_EQ(main->MDIGetActive()->GetSafeHwnd(), ChildOf(c));

  tsr::headless::PressKey(VK_F4, false, true);
  tsr::headless::Pump();
  EXPECT_EQ(Tabs().GetGroupCount(), 1);
  EXPECT_EQ(Group(0), (std::vector<HWND>{ChildOf(a), ChildOf(b)}));
  ASSERT_NE(main->MDIGetActive(), nullptr);
  EXPECT_EQ(::GetFocus(), main->MDIGetActive()->GetActiveView()->GetSafeHwnd());
}

TEST_F(TabGroupsTest, TheDocumentListActivatesTheChosenDocumentOrOpensTheWindowsDialog) {
  ThreeDocs();
  tsr::headless::OnNextPopupMenu([this](const tsr::headless::PopupMenuShown& m) {
    std::vector<CString> texts;
    for (const tsr::MenuEntry& e : m.items) texts.push_back(e.separator ? CString(L"-") : e.text);
    EXPECT_EQ(texts, (std::vector<CString>{a->GetTitle(), b->GetTitle(), c->GetTitle(), L"-", L"&Windows..."}));
    EXPECT_TRUE(m.items[2].checked);
    return m.items[0].id;
  });
  EXPECT_TRUE(Tabs().ShowDocumentList(CPoint(10, 10)));
  EXPECT_EQ(main->MDIGetActive()->GetSafeHwnd(), ChildOf(a));

  tsr::headless::OnNextPopupMenu(
      [](const tsr::headless::PopupMenuShown&) { return static_cast<UINT>(kWindowManager); });
  EXPECT_TRUE(Tabs().ShowDocumentList(CPoint(10, 10)));
  EXPECT_EQ(Log(), std::vector<std::string>{"main windows dialog"});
}

TEST_F(TabGroupsTest, ATabDraggedWithinItsRowTakesItsNewPlace) {
  ThreeDocs();
  Tabs().MoveTab(ChildOf(c), 0);
  EXPECT_EQ(Group(0), (std::vector<HWND>{ChildOf(c), ChildOf(a), ChildOf(b)}));
  Tabs().MoveTab(ChildOf(c), 99);
  EXPECT_EQ(Group(0), (std::vector<HWND>{ChildOf(a), ChildOf(b), ChildOf(c)}));
}

// The frame asks for automatic colours: the places of a row take soft
// colours, all different until they start over; without the switch the
// rows keep their own colours.
TEST_F(TabGroupsTest, WithAutomaticColoursEachPlaceOfARowHasASoftColourOfItsOwn) {
  const int n = CTsrMDIClientArea::GetAutoTabColorCount();
  ASSERT_GE(n, 3);
  std::set<COLORREF> colours;
  for (int i = 0; i < n; ++i) {
    const COLORREF clr = Tabs().GetTabColor(i);
    EXPECT_GE(std::min({GetRValue(clr), GetGValue(clr), GetBValue(clr)}), 140) << "place " << i << " is light";
    colours.insert(clr);
  }
  EXPECT_EQ(static_cast<int>(colours.size()), n);
  EXPECT_EQ(Tabs().GetTabColor(n), Tabs().GetTabColor(0));
  EXPECT_EQ(Tabs().GetTabColor(n + 2), Tabs().GetTabColor(2));

  CTsrMDITabParams plain = Tabs().GetTabParams();
  plain.m_bAutoColor = FALSE;
  main->EnableMDITabbedGroups(TRUE, plain);
  EXPECT_EQ(Tabs().GetTabColor(0), static_cast<COLORREF>(-1));
}

}  // namespace
}  // namespace kittest

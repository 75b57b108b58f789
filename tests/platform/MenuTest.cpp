// Menus from our resource text, their items and states, pop-up menus shown
// for an owner whose update handlers set the items, and the context-menu
// manager that shows only registered menus.
#include "tests/platform/FrameworkFixture.h"

namespace fwtest {
namespace {

// The items of a menu as "id text" lines, "-" for a separator, nested items
// indented.
std::vector<std::string> Items(HMENU menu, const std::string& indent = "") {
  std::vector<std::string> out;
  CMenu* m = CMenu::FromHandle(menu);
  // Items are walked by position, so separators and pop-ups, which have no command id of their
  // own, are listed too.
  for (int i = 0; i < m->GetMenuItemCount(); ++i) {
    CString text;
    m->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    const UINT state = m->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
    // The separator test comes first, so a separator is never printed as an item with an id.
    if (state & MF_SEPARATOR) {
      out.push_back(indent + "-");
    } else if (state & MF_POPUP) {
      out.push_back(indent + "popup " + text.ToUtf8());
      // A pop-up's own items follow its line, indented two more spaces, in their order.
      for (const std::string& sub : Items(::GetSubMenu(menu, i), indent + "  ")) out.push_back(sub);
    } else {
      std::string line = indent + std::to_string(m->GetMenuItemID(i)) + " " + text.ToUtf8();
      // Suffixes are added in a fixed order, grayed before checked, so expected lines must follow
      // it.
      if (state & MF_GRAYED) line += " grayed";
      if (state & MF_CHECKED) line += " checked";
      out.push_back(line);
    }
  }
  return out;
}

TEST(MenuResourceTest, TheProgramsMenusLoadWithTheirItems) {
  struct Case {
    UINT id;
    std::vector<std::string> items;
  };
  // Each resource holds one pop-up, and the lines list that pop-up's items, as the loop asserts.
  const Case cases[] = {
      {130, {"57635 Cu&t", "57634 &Copy", "57637 &Paste"}},
      {176, {"32928 Insert/Remove Breakpoint", "32796 Remove All Breakpoints"}},
      {132,
       {"57603 &Save", "57602 &Close", "-", "32839 New &Horizontal Tab Group", "32838 New &Vertical Tab Group",
        "32842 Move to Ne&xt Tab Group", "32840 Move to P&revious Tab Group"}},
      {133,
       {"32839 New &Horizontal Tab Group", "32838 New &Vertical Tab Group", "32842 Move to Ne&xt Tab Group",
        "32840 Move to P&revious Tab Group", "-", "32841 &Cancel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(c.id));
    ASSERT_EQ(menu.GetMenuItemCount(), 1) << "one pop-up";
    EXPECT_EQ(Items(menu.GetSubMenu(0)->GetSafeHmenu()), c.items);
  }
  CMenu none;
  // An id with no menu resource makes LoadMenu fail.
  EXPECT_FALSE(none.LoadMenu(999));
}

TEST(MenuResourceTest, MalformedTextIsRefusedWithItsLine) {
  struct Case {
    const char* text;
    const wchar_t* error;
  };
  // Errors name the 1-based line where parsing stopped. Ids must lie between 0 and 65535, so 99999
  // is refused.
  const Case cases[] = {
      {"popup \"File\n", L"line 1: a quoted text does not end"},
      {"popup \"File\"\n    item \"Save\"\n", L"line 2: expected separator, popup \"text\" or item \"text\" id"},
      {"popup \"File\"\n    item \"Save\" 99999\n", L"line 2: the command id must be a number from 0 to 65535"},
      {"popup \"File\"\n    item \"Save\" 1 bold\n", L"line 2: unknown item state \"bold\""},
      {"menu \"File\"\n", L"line 1: expected separator, popup \"text\" or item \"text\" id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CString error;
    EXPECT_EQ(tsr::ParseMenuText(c.text, &error), nullptr);
    EXPECT_EQ(error, CString(c.error));
  }
}

TEST(MenuTest, ItemsNestAndKeepTheirStates) {
  // Indentation nests items under the pop-up above them, and text after # is ignored, as the
  // grayed Out line shows.
  const char* text =
      "popup \"&View\"\n"
      "    item \"&Status bar\" 100 checked\n"
      "    popup \"&Zoom\"\n"
      "        item \"In\" 101\n"
      "        item \"Out\" 102 grayed   # nothing to zoom out of\n"
      "    separator\n"
      "    item \"&Full screen\" 103\n"
      "popup \"&Help\"\n"
      "    item \"&About\" 104\n";
  CString error;
  CMenu bar;
  ASSERT_TRUE(bar.Attach(tsr::ParseMenuText(text, &error))) << error.ToUtf8();
  EXPECT_EQ(Items(bar), (std::vector<std::string>{"popup &View", "  100 &Status bar checked", "  popup &Zoom",
                                                  "    101 In", "    102 Out grayed", "  -", "  103 &Full screen",
                                                  "popup &Help", "  104 &About"}));
  CMenu* view = bar.GetSubMenu(0);
  // Asking twice for the same handle must yield the same CMenu object.
  EXPECT_EQ(bar.GetSubMenu(0), view) << "one object per handle";
  // For a pop-up, the high byte of the state holds its item count: Zoom holds In and Out, so the
  // value shifted right by 8 is 2.
  EXPECT_EQ(view->GetMenuState(1, MF_BYPOSITION) >> 8, 2u) << "a pop-up tells its item count";
  EXPECT_EQ(bar.GetMenuState(102, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED)) << "by command searches sub-menus";
  // EnableMenuItem and CheckMenuItem answer the state before the change. An id found nowhere
  // answers -1.
  EXPECT_EQ(bar.EnableMenuItem(102, MF_BYCOMMAND | MF_ENABLED), static_cast<UINT>(MF_GRAYED)) << "the old state";
  EXPECT_EQ(bar.CheckMenuItem(100, MF_BYCOMMAND | MF_UNCHECKED), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(bar.EnableMenuItem(999, MF_BYCOMMAND), static_cast<UINT>(-1));

  HMENU zoom = ::GetSubMenu(view->GetSafeHmenu(), 1);
  // RemoveMenu only detaches the sub-menu, so the handle is still valid and can be inserted again.
  ASSERT_TRUE(view->RemoveMenu(1, MF_BYPOSITION));
  EXPECT_TRUE(::IsMenu(zoom)) << "a removed sub-menu lives on";
  ASSERT_TRUE(view->InsertMenu(1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(zoom), L"&Zoom"));
  // View sits at position 0 of the bar. Deleting it destroys it and the Zoom sub-menu just put
  // back inside it.
  ASSERT_TRUE(bar.DeleteMenu(0, MF_BYPOSITION));
  EXPECT_FALSE(::IsMenu(zoom)) << "a deleted pop-up goes with its sub-menus";
  EXPECT_EQ(Items(bar), (std::vector<std::string>{"popup &Help", "  104 &About"}));
}

TEST(MenuTest, ItemsComeOutByCommandAsTheTabMenuNeeds) {
  // Bits the kit leaves clear take their items out of menu 133.
  struct Case {
    std::vector<UINT> removed;
    std::vector<std::string> left;
  };
  // The separator and Cancel stay even when all four tab group items are removed. An empty list
  // changes nothing.
  const Case cases[] = {
      {{32842, 32840}, {"32839 New &Horizontal Tab Group", "32838 New &Vertical Tab Group", "-", "32841 &Cancel"}},
      {{32839, 32838, 32842, 32840}, {"-", "32841 &Cancel"}},
      {{},
       {"32839 New &Horizontal Tab Group", "32838 New &Vertical Tab Group", "32842 Move to Ne&xt Tab Group",
        "32840 Move to P&revious Tab Group", "-", "32841 &Cancel"}},
  };
  for (const Case& c : cases) {
    CMenu menu;
    // A fresh copy is loaded per case, so the deletions of one case do not carry into the next.
    ASSERT_TRUE(menu.LoadMenu(133));
    CMenu* popup = menu.GetSubMenu(0);
    for (UINT id : c.removed) EXPECT_TRUE(popup->DeleteMenu(id, MF_BYCOMMAND));
    // Deleting an id the menu does not hold must fail and change nothing.
    EXPECT_FALSE(popup->DeleteMenu(40000, MF_BYCOMMAND));
    EXPECT_EQ(Items(popup->GetSafeHmenu()), c.left);
  }
}

class PopupMenuTest : public FrameworkTest {
protected:
  // A pop-up with the test commands, a sub-menu among them.
  HMENU Popup() {
    // The menu is built from resource text around the test command ids. kCmdNobody and
    // kCmdFromMain sit in the More sub-menu.
    const std::string text =
        "popup \"Test\"\n    item \"All\" " + std::to_string(kCmdAll) + "\n    item \"Doc\" " +
        std::to_string(kCmdFromDoc) + "\n    separator\n    popup \"More\"\n        item \"Nobody\" " +
        std::to_string(kCmdNobody) + "\n        item \"Main\" " + std::to_string(kCmdFromMain) + "\n";
    // m_menu keeps the whole bar, and its first pop-up is what gets shown.
    m_menu.Attach(tsr::ParseMenuText(text, nullptr));
    return ::GetSubMenu(m_menu, 0);
  }
  CMenu m_menu;
};

TEST_F(PopupMenuTest, TheOwnersUpdateHandlersSetTheItemsBeforeTheyShow) {
  NewDoc();
  tsr::headless::PopupMenuShown shown;
  // The hook records what would be shown. Returning 0 dismisses the menu without a pick.
  tsr::headless::OnNextPopupMenu([&](const tsr::headless::PopupMenuShown& m) {
    shown = m;
    return 0u;
  });
  // The window main is the owner, so its command routing sets each item through the update
  // handlers.
  ASSERT_TRUE(::TrackPopupMenu(Popup(), TPM_LEFTALIGN, 40, 50, 0, *main, nullptr));
  EXPECT_EQ(shown.owner, main->GetSafeHwnd());
  EXPECT_EQ(shown.pt.x, 40);
  EXPECT_EQ(shown.pt.y, 50);
  struct Case {
    UINT id;
    bool enabled;
    bool checked;
  };
  const Case cases[] = {
      {kCmdAll, true, true},        // the view's update handler
      {kCmdFromDoc, false, false},  // the document's disables it
      {kCmdNobody, false, false},   // no handler anywhere, in the sub-menu
      {kCmdFromMain, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const tsr::MenuEntry* e = shown.Find(c.id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->enabled, c.enabled);
    EXPECT_EQ(e->checked, c.checked);
  }
  // The four top-level entries are All, Doc, the separator and the More pop-up.
  ASSERT_EQ(shown.items.size(), 4u);
  EXPECT_TRUE(shown.items[2].separator);
  EXPECT_TRUE(shown.items[3].popup);
  EXPECT_TRUE(Log().empty()) << "dismissed: nothing ran";
}

TEST_F(PopupMenuTest, ThePickedCommandGoesToTheOwnerAndADisabledOneCannotBePicked) {
  NewDoc();
  struct Case {
    UINT pick;
    UINT flags;
    UINT answer;  // what TrackPopupMenu answers
    const char* ran;
  };
  const Case cases[] = {
      {kCmdAll, 0, TRUE, "view 40001"},
      {kCmdFromMain, 0, TRUE, "main 40004"},  // from the sub-menu
      {kCmdFromDoc, 0, TRUE, nullptr},        // grayed by its update handler
      {kCmdAll, TPM_RETURNCMD, kCmdAll, nullptr},
      {kCmdFromDoc, TPM_RETURNCMD, 0, nullptr},
      {0, 0, TRUE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pick << " flags " << c.flags);
    Log().clear();
    // The menu attached in the previous pass is destroyed, so Popup can attach a new one.
    m_menu.DestroyMenu();
    tsr::headless::OnNextPopupMenu([&](const tsr::headless::PopupMenuShown&) { return c.pick; });
    // Without TPM_RETURNCMD a pick answers TRUE, and the command is sent to the owner. With it,
    // the id is returned and nothing runs. A grayed item returns 0, and a pick of 0 is a
    // dismissal.
    EXPECT_EQ(static_cast<UINT>(::TrackPopupMenu(Popup(), c.flags, 0, 0, 0, *main, nullptr)), c.answer);
    // Commands go out by message, so pumping lets them run before the log is read.
    tsr::headless::Pump();
    if (c.ran) EXPECT_EQ(Log(), std::vector<std::string>{c.ran});
    else EXPECT_TRUE(Log().empty()) << Log().front();
  }
}

TEST_F(PopupMenuTest, TheContextMenuManagerShowsOnlyRegisteredMenusForTheirOwner) {
  CTextView* view = ViewOf(NewDoc());
  app->InitContextMenuManager();
  CTsrContextMenuManager* manager = app->GetContextMenuManager();
  // A menu is registered by name and resource id.
  ASSERT_TRUE(manager->AddMenu(L"My menu", 130));
  // A name already in use is refused, and so is a resource id that loads nothing.
  EXPECT_FALSE(manager->AddMenu(L"My menu", 176)) << "names are unique";
  ASSERT_TRUE(manager->AddMenu(L"Breakpoints", 176));
  EXPECT_FALSE(manager->AddMenu(L"Missing", 999));
  UINT id = 0;
  // Looking a menu up by name gives the same menu as by its id, and fills in the id.
  EXPECT_EQ(manager->GetMenuByName(L"Breakpoints", &id), manager->GetMenuById(176));
  EXPECT_EQ(id, 176u);

  // Unregistered: nothing shows.
  EXPECT_FALSE(app->ShowPopupMenu(132, CPoint(10, 10), view));
  EXPECT_TRUE(tsr::headless::PopupMenuLog().empty());

  tsr::headless::PopupMenuShown shown;
  tsr::headless::OnNextPopupMenu([&](const tsr::headless::PopupMenuShown& m) {
    shown = m;
    return static_cast<UINT>(ID_EDIT_COPY);
  });
  // The view passed in is the owner, so its handlers decide the states and receive the command
  // picked.
  ASSERT_TRUE(app->ShowPopupMenu(130, CPoint(10, 10), view));
  EXPECT_EQ(shown.owner, view->GetSafeHwnd());
  EXPECT_TRUE(shown.Find(ID_EDIT_COPY)->enabled);
  EXPECT_FALSE(shown.Find(ID_EDIT_CUT)->enabled) << "nobody handles cut in the test view";
  EXPECT_EQ(Log(), std::vector<std::string>{"view copy"});

  // The registered menu itself keeps no state from a showing.
  EXPECT_EQ(::GetMenuState(manager->GetMenuById(130), ID_EDIT_CUT, MF_BYCOMMAND), 0u);
}

}  // namespace
}  // namespace fwtest

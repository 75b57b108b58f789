// The ribbon read from its layout: every element where the layout puts it,
// found by command; its states from the update handlers on idle; clicks,
// menus and the find box sending their commands to the active view.
#include <cairo.h>

#include "platform/kit/RibbonBarPictures.h"
#include "tests/kit/KitFixture.h"

namespace kittest {
namespace {

// Adds nothing to KitTest; it only groups these tests under their own name.
class RibbonTest : public KitTest {};

TEST_F(RibbonTest, TheLayoutGivesEveryElementItsTextsImageAndPanel) {
  struct Case {
    UINT id;
    const wchar_t* text;
    // An empty name still requires a panel, one whose name is empty, while null requires no panel
    // at all.
    const wchar_t* panel;  // null: not in a panel of "Home"
    const wchar_t* tooltip;
    const wchar_t* description;
    int image;
    bool large;
    const wchar_t* keys;
  };
  const Case cases[] = {
      {57637, L"Paste", L"Clipboard", L"", L"", 11, true, L"v"},
      {57632, L"Erase", L"Clipboard", L"", L"", 14, false, L"r"},
      {1080, L"", L"Edit", L"Find combo", L"", -1, false, L"es"},
      {32927, L"Previous Bookmark", L"Navigate", L"", L"", 24, false, L"pb"},
      {32856, L"ASCII", L"View", L"Set ASCII encoding", L"Changes the encoding of the current file to ASCII", -1, false,
       L"A"},
      {32852, L"PowerShell", L"Tools", L"PowerShell console", L"Start a PowerShell console", -1, true, L"po"},
      {32825, L"Window manager", L"Window", L"", L"", 33, false, L"sw"},
      {1094, L"Feedback", L"Online", L"", L"Provide feedback in our free tools forum", -1, false, L"OF"},
      {32849, L"&Export to HTML", L"", L"Export", L"Exports the current file colored in HTML", 3, false, L""},
      {32845, L"Keyboard map", nullptr, L"", L"", -1, false, L"km"},
  };
  for (const Case& c : cases) {
    // Each failure is labelled with the id of its case, and a missing element stops the test
    // before it is dereferenced.
    SCOPED_TRACE(c.id);
    CTsrRibbonBaseElement* e = Element(c.id);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->GetText(), c.text);
    EXPECT_STREQ(e->GetToolTipText(), c.tooltip);
    EXPECT_STREQ(e->GetDescription(), c.description);
    EXPECT_EQ(e->GetImageIndex(FALSE), c.image);
    EXPECT_EQ(e->IsLargeButton() != FALSE, c.large);
    EXPECT_STREQ(e->GetKeys(), c.keys);
    if (!c.panel) {
      EXPECT_EQ(e->GetParentPanel(), nullptr);
    } else {
      ASSERT_NE(e->GetParentPanel(), nullptr) << "no panel";
      EXPECT_STREQ(e->GetParentPanel()->GetName(), c.panel);
    }
  }
  // The link is checked separately because its text comes through CTsrRibbonLinkCtrl.
  EXPECT_STREQ(DYNAMIC_DOWNCAST(CTsrRibbonLinkCtrl, Element(1090))->GetText(), L"Brennick Home");
  EXPECT_EQ(DYNAMIC_DOWNCAST(CTsrRibbonComboBox, Element(kFindCombo))->GetWidth(), 108);
  EXPECT_TRUE(DYNAMIC_DOWNCAST(CTsrRibbonComboBox, Element(kFindCombo))->IsAutoComplete());
}

// Every button of the ribbon (the File page's, the panels', the
// quick-access and the tab row's) names a picture the kit makes at both
// sizes; fields and links show none.
TEST_F(RibbonTest, EveryButtonHasAPictureAtBothSizes) {
  int nButtons = 0;
  for (CTsrRibbonBaseElement* e : main->ribbon.GetAllElements()) {
    // An element with no id, no menu and no text counts as a separator.
    const bool bSeparator = e->GetID() == 0 && !e->HasMenu() && CString(e->GetText()).IsEmpty();
    // Sub-items, edits and links are skipped, so only top-level buttons are counted and checked.
    if (bSeparator || e->GetParentElement() || DYNAMIC_DOWNCAST(CTsrRibbonEdit, e) ||
        DYNAMIC_DOWNCAST(CTsrRibbonLinkCtrl, e))
      continue;
    SCOPED_TRACE(CString(e->GetText()).ToUtf8());
    ++nButtons;
    for (int nSize : {16, 32}) {
      // Each call returns a new surface, which is destroyed once it has been checked.
      cairo_surface_t* s = tsr::RibbonPicture(e->GetIconName(), nSize);
      ASSERT_NE(s, nullptr) << "\"" << CString(e->GetIconName()).ToUtf8() << "\" at " << nSize;
      EXPECT_EQ(cairo_image_surface_get_width(s), nSize);
      EXPECT_EQ(cairo_image_surface_get_height(s), nSize);
      // Something is drawn.
      cairo_surface_flush(s);
      int nOpaque = 0;
      const unsigned char* data = cairo_image_surface_get_data(s);
      for (int y = 0; y < nSize; ++y)
        for (int x = 0; x < nSize; ++x) nOpaque += data[y * cairo_image_surface_get_stride(s) + x * 4 + 3] >= 0x80;
      // A picture needs at least twice its size in such pixels: 32 at 16 and 64 at 32.
      EXPECT_GE(nOpaque, nSize * 2);
      cairo_surface_destroy(s);
    }
  }
  // Sets a lower bound on the number of buttons, so skipping too many elements would also fail.
  EXPECT_GE(nButtons, 38);
  // Names the kit does not know give null rather than an empty picture.
  EXPECT_EQ(tsr::RibbonPicture(L"no-such-icon", 16), nullptr);
  EXPECT_EQ(tsr::RibbonPicture(L"tsr-no-such-picture", 16), nullptr);
}

TEST_F(RibbonTest, TheStructureHoldsTheFileViewTheQuickAccessCommandsAndTheTabButton) {
  CTsrRibbonBar& r = main->ribbon;
  EXPECT_EQ(r.GetMainButtonText(), L"File");
  EXPECT_STREQ(r.GetMainButtonKeys(), L"f");
  ASSERT_EQ(r.GetCategoryCount(), 1);
  std::vector<CString> panels;
  for (int i = 0; i < r.GetCategory(0)->GetPanelCount(); ++i)
    panels.emplace_back(r.GetCategory(0)->GetPanel(i)->GetName());
  EXPECT_EQ(panels,
            (std::vector<CString>{L"Clipboard", L"Edit", L"Navigate", L"View", L"Tools", L"Window", L"Online"}));

  CTsrRibbonCategory* backstage = r.GetBackstageCategory();
  ASSERT_NE(backstage, nullptr);
  auto* view = DYNAMIC_DOWNCAST(CTsrRibbonBackstageViewPanel, backstage->GetPanel(0));
  ASSERT_NE(view, nullptr);
  std::vector<UINT> ids;
  for (int i = 0; i < view->GetCount(); ++i) ids.push_back(view->GetElement(i)->GetID());
  // The 0 at index 7 is not a command; it is the "Recent" page, which AttachRecentView later
  // fills.
  EXPECT_EQ(ids, (std::vector<UINT>{57603, 57604, 32892, 32849, 57600, 57601, 57602, 0, 57607, 32848, 57665}));
  EXPECT_STREQ(view->GetElement(7)->GetText(), L"Recent");

  EXPECT_EQ(r.GetQuickAccessCommands(), (std::vector<UINT>{57600, 57601, 57603, 57643, 57644}));
  ASSERT_EQ(r.GetTabElementCount(), 1);
  EXPECT_EQ(r.GetTabElement(0)->GetID(), ID_APP_ABOUT);
  EXPECT_EQ(r.GetTabElement(0)->GetSubItem(0)->GetID(), 32845u);
  // "Encoding" has no command of its own: it only opens its menu.
  CTsrRibbonBaseElement* encoding = r.GetCategory(0)->GetPanel(3)->GetElement(2);
  EXPECT_STREQ(encoding->GetText(), L"Encoding");
  EXPECT_TRUE(encoding->IsMenuOnly());
  EXPECT_EQ(encoding->GetSubItemCount(), 3);
}

TEST_F(RibbonTest, FindByIdReachesHiddenElementsOnlyWhenAskedTo) {
  struct Case {
    UINT id;
    bool visible;  // found with the visible-only search
    bool any;      // found with the full search
  };
  const Case cases[] = {
      {ID_EDIT_UNDO, false, true}, {ID_EDIT_REDO, false, true}, {kFindCombo, true, true},
      {kEncodingUtf8, true, true}, {57665, true, true},  // in the "File" view
      {32845, true, true},                               // in the tab button's menu
      {12345, false, false},       {0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Each id is searched both ways: the visible-only search (TRUE) and the full search (FALSE).
    EXPECT_EQ(main->ribbon.FindByID(c.id, TRUE) != nullptr, c.visible);
    EXPECT_EQ(main->ribbon.FindByID(c.id, FALSE) != nullptr, c.any);
  }
  // Undo is hidden, which is why only the full search finds it.
  EXPECT_FALSE(main->ribbon.FindByID(ID_EDIT_UNDO, FALSE)->IsVisible());
}

TEST_F(RibbonTest, AWrongLayoutIsRefusedWithItsLineAndTheRibbonStaysAsItWas) {
  struct Case {
    const char* text;
    const wchar_t* error;
  };
  const Case cases[] = {
      {"category \"A\"\n  panel \"P\"\n    button x \"B\"\n", L"line 3: a command id"},
      {"category \"A\"\n  panel \"P\"\n    button 5 \"B\" image\n", L"line 3: image needs a number"},
      {"category \"A\"\n  panel \"P\"\n    button 5 \"B\" shiny\n", L"line 3: unknown attribute \"shiny\""},
      {"category \"A\"\n  panel \"P\"\n    gadget 5 \"B\"\n", L"line 3: unknown element \"gadget\""},
      {"category \"A\"\n  button 5 \"B\"\n", L"line 2: a panel or hidden"},
      {"category A\n", L"line 1: a text in double quotes"},
      {"main \"File\"\nmain \"Again\"\n", L"line 2: a second main button"},
      {"quickaccess 1 two\n", L"line 1: a command id was expected"},
      {"quickaccess 1\n  button 2 \"B\"\n", L"line 2: nothing may be indented"},
      {"ribbon \"X\"\n", L"line 1: unknown entry"},
      {"category \"A\n", L"line 1"},
      {"# only a comment\n", L"empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each layout must be refused, and the error must contain the expected text, found as a
    // substring.
    EXPECT_FALSE(main->ribbon.LoadFromText(c.text));
    EXPECT_NE(main->ribbon.GetLoadError().Find(c.error), -1) << main->ribbon.GetLoadError().ToUtf8();
    // After each refusal the earlier layout stays loaded, so the find combo can still be found.
    EXPECT_NE(Element(kFindCombo), nullptr);
  }
  EXPECT_FALSE(main->ribbon.LoadFromResource(L"NO_SUCH_LAYOUT"));
  // A missing resource is refused too, and it also leaves the single category in place.
  EXPECT_EQ(main->ribbon.GetCategoryCount(), 1);
}

TEST_F(RibbonTest, UpdateHandlersEnableCheckAndRelabelElementsOnIdle) {
  // Idle runs the update handlers, which is the only point where element states change.
  tsr::headless::Idle();
  // Without a document the view's commands have no handler.
  EXPECT_TRUE(Element(ID_EDIT_PASTE)->IsDisabled());
  EXPECT_TRUE(Element(kEncodingUtf8)->IsDisabled());
  // Full screen has a handler on the frame, so it is enabled with or without a document.
  EXPECT_FALSE(Element(kFullScreen)->IsDisabled());  // the frame's own

  CKitDoc* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  tsr::headless::Idle();
  EXPECT_FALSE(Element(ID_EDIT_PASTE)->IsDisabled());
  EXPECT_TRUE(Element(kEncodingUtf8)->IsChecked());
  EXPECT_FALSE(Element(kEncodingAscii)->IsChecked());
  EXPECT_STREQ(Element(kLineNumbers)->GetText(), L"Line numbers");

  // The view's fields change, but the ribbon elements keep their old states until the next Idle.
  ViewOf(doc)->encoding = kEncodingAscii;
  ViewOf(doc)->lineNumbers = TRUE;
  EXPECT_TRUE(Element(kEncodingUtf8)->IsChecked()) << "changed before idle";
  tsr::headless::Idle();
  EXPECT_FALSE(Element(kEncodingUtf8)->IsChecked());
  EXPECT_TRUE(Element(kEncodingAscii)->IsChecked());
  EXPECT_STREQ(Element(kLineNumbers)->GetText(), L"Hide line numbers");

  // Once the last document closes, the view's handlers are gone, so the next Idle disables the
  // element again.
  doc->OnCloseDocument();
  tsr::headless::Idle();
  EXPECT_TRUE(Element(ID_EDIT_PASTE)->IsDisabled());
}

TEST_F(RibbonTest, ClicksSendTheCommandToTheActiveViewUnlessTheElementIsDisabled) {
  tsr::headless::Idle();
  // With no document the element is disabled, so the click runs nothing.
  Element(ID_EDIT_PASTE)->OnClick();
  EXPECT_TRUE(Log().empty());

  NewDoc();
  tsr::headless::Idle();
  Element(ID_EDIT_PASTE)->OnClick();
  Element(ID_EDIT_COPY)->OnClick();
  EXPECT_EQ(Log(), (std::vector<std::string>{"view paste", "view copy"}));

  // A click on a button that only opens a menu runs nothing.
  Log().clear();
  // The parent of the UTF-8 item is the menu-only "Encoding" button.
  Element(kEncodingUtf8)->GetParentElement()->OnClick();
  EXPECT_TRUE(Log().empty());
}

TEST_F(RibbonTest, AMenuButtonShowsItsItemsWithTheirChecksAndRunsTheChosenOne) {
  CKitDoc* doc = NewDoc();
  tsr::headless::Idle();
  CTsrRibbonBaseElement* encoding = Element(kEncodingUtf8)->GetParentElement();
  // The hook plays the user: it checks the three items with their checks and enabled states, then
  // picks ASCII, which goes to the view's encoding handler.
  tsr::headless::OnNextPopupMenu([](const tsr::headless::PopupMenuShown& m) {
    EXPECT_EQ(m.items.size(), 3u);
    const tsr::MenuEntry* utf8 = m.Find(kEncodingUtf8);
    const tsr::MenuEntry* ascii = m.Find(kEncodingAscii);
    EXPECT_TRUE(utf8 && utf8->checked);
    EXPECT_TRUE(ascii && !ascii->checked && ascii->enabled);
    return static_cast<UINT>(kEncodingAscii);
  });
  EXPECT_TRUE(encoding->ShowMenu(CPoint(300, 100)));
  EXPECT_EQ(ViewOf(doc)->encoding, kEncodingAscii);
  ASSERT_EQ(tsr::headless::PopupMenuLog().size(), 1u);
  EXPECT_EQ(tsr::headless::PopupMenuLog()[0].pt, CPoint(300, 100));

  // Dismissed: nothing runs.
  EXPECT_FALSE(encoding->ShowMenu(CPoint(300, 100)));
  EXPECT_EQ(ViewOf(doc)->encoding, kEncodingAscii);
}

TEST_F(RibbonTest, TheFindBoxSendsItsCommandOnEnterAndOnAChosenItemWithItsText) {
  NewDoc();
  tsr::headless::Idle();
  auto* combo = DYNAMIC_DOWNCAST(CTsrRibbonComboBox, Element(kFindCombo));
  ASSERT_NE(combo, nullptr);
  combo->OnEditChanged(L"Get-");
  EXPECT_TRUE(Log().empty()) << "typing sends nothing";
  // Enter sends the text it is given, not the edit text typed before it.
  combo->OnEnter(L"Get-Item");
  combo->AddItem(L"alpha");
  combo->AddItem(L"beta");
  // Item 1 is "beta", so the second entry carries that text and the selection moves to it.
  combo->OnSelectItem(1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"view find Get-Item", "view find beta"}));
  EXPECT_EQ(combo->GetCurSel(), 1);
}

TEST_F(RibbonTest, TheComboKeepsItsSelectionOnTheSameItemWhileItemsComeAndGo) {
  // A combo standing alone, not placed in the ribbon.
  CTsrRibbonComboBox combo(kFindCombo);
  for (const wchar_t* t : {L"one", L"two", L"three"}) combo.AddItem(t);
  ASSERT_TRUE(combo.SelectItemByText(L"two"));
  EXPECT_EQ(combo.GetEditText(), L"two");
  // The list becomes zero, one, two, three, and the selection moves from 1 to 2 so that it stays
  // on "two".
  combo.InsertItem(0, L"zero");
  EXPECT_STREQ(combo.GetItem(combo.GetCurSel()), L"two");
  combo.DeleteItem(0);
  EXPECT_STREQ(combo.GetItem(combo.GetCurSel()), L"two");
  // Deleting the selected item leaves no selection, and the list is now one, three.
  combo.DeleteItem(combo.GetCurSel());
  EXPECT_EQ(combo.GetCurSel(), -1);
  EXPECT_FALSE(combo.SelectItemByText(L"TWO")) << "texts compare exactly";
  EXPECT_FALSE(combo.SelectItem(5));
  EXPECT_EQ(combo.GetItem(7), nullptr);
  // An index past the end appends: one, three, last, so "last" ends up at 2.
  EXPECT_EQ(combo.InsertItem(99, L"last"), 2);
  // Completion returns the first item starting with the prefix, or an empty text when none does.
  EXPECT_EQ(combo.CompleteText(L"th"), L"three");
  EXPECT_EQ(combo.CompleteText(L"x"), L"");
}

TEST_F(RibbonTest, TheFileViewsPagesListTheRecentFilesAndThePrintCommands) {
  auto* view = DYNAMIC_DOWNCAST(CTsrRibbonBackstageViewPanel, main->ribbon.GetBackstageCategory()->GetPanel(0));
  // Element 0 is a command, so it cannot hold the recent-files page; element 7 is the "Recent"
  // page.
  EXPECT_FALSE(view->AttachRecentView(0, 3)) << "position 0 is a command, not a page";
  ASSERT_TRUE(view->AttachRecentView(7, 3));
  ASSERT_TRUE(view->AttachPrintView(8));
  app->AddToRecentFileList(L"/tmp/a.ps1");
  app->AddToRecentFileList(L"/tmp/b.ps1");

  std::vector<UINT> ids;
  std::vector<CString> texts;
  for (const CTsrRibbonBaseElement* e : view->GetElement(7)->GetMenuItems()) {
    ids.push_back(e->GetID());
    texts.emplace_back(e->GetText());
  }
  EXPECT_EQ(ids, (std::vector<UINT>{ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 1}));
  // The most recently added file comes first, numbered &1, and takes the first MRU id.
  EXPECT_EQ(texts, (std::vector<CString>{L"&1 /tmp/b.ps1", L"&2 /tmp/a.ps1"}));
  ids.clear();
  for (const CTsrRibbonBaseElement* e : view->GetElement(8)->GetMenuItems()) ids.push_back(e->GetID());
  EXPECT_EQ(ids, (std::vector<UINT>{ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW}));
}

TEST_F(RibbonTest, TheRibbonTakesTheTopAndTheStatusBarTheBottomOfTheFrame) {
  CRect client, ribbon, status, mdi;
  main->GetClientRect(&client);
  main->ribbon.GetWindowRect(&ribbon);
  main->status.GetWindowRect(&status);
  CWnd::FromHandle(main->m_hWndMDIClient)->GetWindowRect(&mdi);
  main->ScreenToClient(&ribbon);
  main->ScreenToClient(&status);
  main->ScreenToClient(&mdi);
  // In client coordinates the ribbon fills the top for its bar height, the status bar fills the
  // bottom, and the MDI client fills the space between them.
  EXPECT_EQ(ribbon, CRect(0, 0, client.right, main->ribbon.GetBarHeight()));
  EXPECT_EQ(status, CRect(0, client.bottom - main->status.GetBarHeight(), client.right, client.bottom));
  EXPECT_EQ(mdi, CRect(0, ribbon.bottom, client.right, status.top));
  // Changing the height lays the frame out again at once, with no idle or pump, and the MDI
  // client's top follows the ribbon's new bottom.
  main->ribbon.SetBarHeight(90);
  main->ribbon.GetWindowRect(&ribbon);
  CWnd::FromHandle(main->m_hWndMDIClient)->GetWindowRect(&mdi);
  EXPECT_EQ(mdi.top, ribbon.bottom);
  EXPECT_EQ(ribbon.Height(), 90);
}

}  // namespace
}  // namespace kittest

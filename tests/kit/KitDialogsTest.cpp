// The kit's dialogs over the main window (windows, keyboard map, shortcut
// keys) driven as a person would, and the kit's pop-up menus.
#include <filesystem>

#include "platform/framework/Accel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WindowSystem.h"
#include "tests/kit/KitFixture.h"

namespace kittest {
namespace {

// Clicks an item of a list box with the mouse, Ctrl held for a second choice.
void ClickItem(CListBox& list, int index, bool control = false) {
  // A bad index makes the assertion fail and return early, so no click is sent for an item that
  // isn't there.
  CRect r;
  ASSERT_NE(list.GetItemRect(index, &r), LB_ERR);
  // Ctrl is reported in two ways, as the MK_CONTROL flag in wParam and as the headless key state,
  // so the list box sees it held whichever one it checks.
  const WPARAM keys = MK_LBUTTON | (control ? MK_CONTROL : 0);
  if (control) tsr::headless::SetKeyDown(VK_CONTROL, true);
  tsr::headless::Mouse(list.GetSafeHwnd(), WM_LBUTTONDOWN, r.CenterPoint(), keys);
  // The button-up message drops MK_LBUTTON because the button has been released, but keeps
  // MK_CONTROL while Ctrl is still down.
  tsr::headless::Mouse(list.GetSafeHwnd(), WM_LBUTTONUP, r.CenterPoint(), keys & ~static_cast<WPARAM>(MK_LBUTTON));
  // Ctrl is released only after both messages, so later clicks are plain ones.
  if (control) tsr::headless::SetKeyDown(VK_CONTROL, false);
}

// BM_CLICK is sent rather than posted, so the dialog's handler has run by the time Click returns.
void Click(HWND dlg, int id) { ::SendMessage(::GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

bool Enabled(HWND dlg, int id) { return ::IsWindowEnabled(::GetDlgItem(dlg, id)) != FALSE; }
// Reads the control's own WS_VISIBLE style bit, so the result does not depend on whether the
// dialog itself is showing.
bool Visible(HWND dlg, int id) { return (::GetWindowLong(::GetDlgItem(dlg, id), GWL_STYLE) & WS_VISIBLE) != 0; }

// Returns the texts in list order, which lets a test compare the whole list at once.
std::vector<CString> Items(CListBox& list) {
  std::vector<CString> items;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString text;
    list.GetText(i, text);
    items.push_back(text);
  }
  return items;
}

class KitDialogsTest : public KitTest {
protected:
  // Clears any hook a test set that never fired, for example when an assertion stopped it before
  // DoModal, so the hook cannot act in the next test; this happens before the base fixture tears
  // down the application.
  void TearDown() override {
    tsr::headless::OnNextModal(nullptr);
    tsr::headless::OnNextPrintDialog(nullptr);
    KitTest::TearDown();
  }
  // Creates a, b and c in that order, so c, the last one opened, is the active document. Idle then
  // runs the pending updates before the test looks at the tabs or lists.
  void ThreeDocs() {
    a = NewDoc();
    a->SetTitle(L"a.ps1");
    b = NewDoc();
    b->SetTitle(L"b.ps1");
    c = NewDoc();
    c->SetTitle(L"c.ps1");
    tsr::headless::Idle();
  }
  // These stay null unless ThreeDocs has run.
  CKitDoc* a = nullptr;
  CKitDoc* b = nullptr;
  CKitDoc* c = nullptr;
};

// ---- the windows dialog ------------------------------------------------------------------------------
TEST_F(KitDialogsTest, TheWindowsDialogListsTheDocumentsAndActivatesTheChosenOne) {
  ThreeDocs();
  // With FALSE the Help button is hidden; with TRUE, as in the save-and-close test, it is shown.
  CTsrWindowsManagerDlg dlg(main, FALSE);
  std::vector<CString> listed;
  // Each flag starts at the opposite of what the test expects, so the test also fails if the
  // callback never runs.
  bool helpShown = true, activateWithTwo = true;
  // The callback runs while the dialog is up, inside DoModal, so everything in it acts on the live
  // dialog; its last step must end the dialog.
  tsr::headless::OnNextModal([&](tsr::headless::ModalShown& m) {
    listed = Items(dlg.GetWindowList());
    helpShown = Visible(m.dialog, IDHELP);
    // The active document comes selected.
    EXPECT_EQ(dlg.GetWindowList().GetSelCount(), 1);
    // Row 2 is c, the document that ThreeDocs left active.
    EXPECT_GT(dlg.GetWindowList().GetSel(2), 0);
    // Ctrl-clicking a adds it to c's selection, so two rows are selected, which must disable OK.
    ClickItem(dlg.GetWindowList(), 0, true);
    activateWithTwo = Enabled(m.dialog, IDOK);
    // A plain click leaves a as the only selected row, which enables OK again.
    ClickItem(dlg.GetWindowList(), 0);
    Click(m.dialog, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(listed, (std::vector<CString>{L"a.ps1", L"b.ps1", L"c.ps1"}));
  EXPECT_FALSE(helpShown);
  EXPECT_FALSE(activateWithTwo) << "only one window can be activated";
  EXPECT_EQ(main->MDIGetActive()->GetSafeHwnd(), ChildOf(a));
  EXPECT_EQ(::GetFocus(), ViewOf(a)->GetSafeHwnd()) << "the keyboard goes with it, not back to c";
}

TEST_F(KitDialogsTest, TheWindowsDialogActivatesADocumentOfTheOtherGroupWithTheKeyboard) {
  ThreeDocs();
  // Moves the active document c into a new group, so list row 1, b, lies in the group that does
  // not hold the active window.
  ASSERT_TRUE(main->CreateNewTabGroup(FALSE));  // [a b] [c], c active
  CTsrWindowsManagerDlg dlg(main, FALSE);
  tsr::headless::OnNextModal([&](tsr::headless::ModalShown& m) {
    ClickItem(dlg.GetWindowList(), 1);
    Click(m.dialog, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Activation crosses tab groups, and keyboard focus follows it to b's view.
  EXPECT_EQ(main->MDIGetActive()->GetSafeHwnd(), ChildOf(b));
  EXPECT_EQ(::GetFocus(), ViewOf(b)->GetSafeHwnd());
}

TEST_F(KitDialogsTest, TheWindowsDialogSavesAndClosesTheChosenWindows) {
  ThreeDocs();
  // Giving b a path in the temp directory lets Save write it without asking for a name; the FALSE
  // leaves the recent-file list alone.
  const std::filesystem::path saved = temp.Path() / "b.ps1";
  b->SetPathName(CString::FromUtf8(saved.string()), FALSE);
  // b and c are marked as changed while a stays unchanged, so only c triggers a question when it
  // is closed.
  b->SetModifiedFlag(TRUE);
  c->SetModifiedFlag(TRUE);
  CTsrWindowsManagerDlg dlg(main, TRUE);
  std::vector<CString> afterClose;
  bool helpShown = false;
  tsr::headless::OnNextModal([&](tsr::headless::ModalShown& m) {
    helpShown = Visible(m.dialog, IDHELP);
    ClickItem(dlg.GetWindowList(), 1);
    // Save acts on the selected row only, b, and clears its modified flag straight away.
    Click(m.dialog, CTsrWindowsManagerDlg::IDC_SAVE);
    EXPECT_FALSE(b->IsModified());
    // a is unchanged and goes; c asks about its changes, and Cancel keeps it.
    ClickItem(dlg.GetWindowList(), 0);
    ClickItem(dlg.GetWindowList(), 2, true);
    // The answer is set just before Close Windows, so the question about c gets Cancel.
    tsr::headless::OnNextMessageBox([](const tsr::headless::MessageBoxShown&) { return IDCANCEL; });
    // a closes and c stays, so the list is left with b and c.
    Click(m.dialog, CTsrWindowsManagerDlg::IDC_CLOSE_WINDOWS);
    afterClose = Items(dlg.GetWindowList());
    // Cancel ends the dialog, but it does not bring back the window already closed or undo the
    // save.
    Click(m.dialog, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(helpShown);
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(afterClose, (std::vector<CString>{L"b.ps1", L"c.ps1"}));
  // The tab group now holds only b's and c's frames, in that order.
  EXPECT_EQ(Tabs().GetGroupTabs(0), (std::vector<HWND>{ChildOf(b), ChildOf(c)}));
  ASSERT_FALSE(tsr::headless::MessageBoxLog().empty());
  // The last message box named c.ps1, which shows the question was about c.
  EXPECT_NE(tsr::headless::MessageBoxLog().back().text.Find(L"c.ps1"), -1);
}

// ---- the keyboard map --------------------------------------------------------------------------------------
TEST_F(KitDialogsTest, TheKeyboardMapListsEveryCommandWithItsKeysAndPrintsThem) {
  // TRUE shows the Print button; the next test passes FALSE and expects it hidden.
  CTsrKeyMapDlg dlg(main, TRUE);
  std::vector<CString> rows;
  bool printShown = false;
  const std::filesystem::path pdf = temp.Path() / "keys.pdf";
  tsr::headless::OnNextModal([&](tsr::headless::ModalShown& m) {
    rows = Items(dlg.GetList());
    printShown = Visible(m.dialog, CTsrKeyMapDlg::IDC_PRINT);
    // Returning a filled optional stands for confirming the print dialog, and the output goes to
    // the PDF file at 100 dpi.
    tsr::headless::OnNextPrintDialog([&](const tsr::PrintDialogRequest&) {
      tsr::PrintTarget t;
      t.pdfPath = CString::FromUtf8(pdf.string());
      t.dpi = 100;
      return std::optional<tsr::PrintTarget>(t);
    });
    Click(m.dialog, CTsrKeyMapDlg::IDC_PRINT);
    Click(m.dialog, IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_TRUE(printShown);
  // The dialog must show exactly one row for each row BuildKeyMap produces for the main frame.
  const std::vector<tsr::KeyMapRow> expected = tsr::BuildKeyMap(main);
  ASSERT_EQ(rows.size(), expected.size());
  ASSERT_FALSE(rows.empty());
  // Each row is tab-separated with the command name first, so a prefix of "Copy\t" finds the Copy
  // row and not, say, a row whose name only starts with Copy.
  const auto copy = std::find_if(rows.begin(), rows.end(), [](const CString& r) { return r.Left(5) == L"Copy\t"; });
  ASSERT_NE(copy, rows.end());
  // Five characters skip "Copy\t"; the next twenty are "Ctrl+C, Ctrl+Insert" (nineteen characters)
  // plus its closing tab, which shows the keys column holds both keys and ends there.
  EXPECT_EQ(copy->Mid(5, 20), L"Ctrl+C, Ctrl+Insert\t");
  EXPECT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

TEST_F(KitDialogsTest, TheKeyboardMapWithoutPrintingHasNoPrintButton) {
  // The log is emptied first, so the check at the end sees only print dialogs from this test.
  tsr::headless::ClearPrintDialogLog();
  CTsrKeyMapDlg dlg(main, FALSE);
  bool printShown = true;
  tsr::headless::OnNextModal([&](tsr::headless::ModalShown& m) {
    printShown = Visible(m.dialog, CTsrKeyMapDlg::IDC_PRINT);
    // Even pressed by its key, it prints nothing.
    Click(m.dialog, CTsrKeyMapDlg::IDC_PRINT);
  });
  // The return value is not checked here; only the button's visibility and the print log matter.
  dlg.DoModal();
  EXPECT_FALSE(printShown);
  EXPECT_TRUE(tsr::headless::PrintDialogLog().empty());
}

// ---- the shortcut keys --------------------------------------------------------------------------------
class ShortcutKeysTest : public KitDialogsTest {
protected:
  // The command whose keys the dialog shows, chosen in the list.
  static void ChooseCommand(CTsrRibbonKeyboardCustomizeDlg& dlg, UINT cmd) {
    // GetListedCommands gives the ids in the order of the commands list, so a command's position
    // in it is its row in the list box; the assertion fails if the current category does not list
    // the command.
    const auto& cmds = dlg.GetListedCommands();
    const auto it = std::find(cmds.begin(), cmds.end(), cmd);
    ASSERT_NE(it, cmds.end());
    auto* list = static_cast<CListBox*>(dlg.GetDlgItem(CTsrRibbonKeyboardCustomizeDlg::IDC_COMMANDS));
    ClickItem(*list, static_cast<int>(it - cmds.begin()));
  }
  // Returns the keys list, which shows the keys of whichever command is chosen.
  static std::vector<CString> Keys(CTsrRibbonKeyboardCustomizeDlg& dlg) {
    return Items(*static_cast<CListBox*>(dlg.GetDlgItem(CTsrRibbonKeyboardCustomizeDlg::IDC_KEYS)));
  }
  // Sets the new-key field's text as an edit would, so the dialog parses it again, updating the
  // Assign button and the "assigned to" line.
  static void TypeKey(HWND dlg, const CString& text) {
    tsr::ControlTextEdited(::GetDlgItem(dlg, CTsrRibbonKeyboardCustomizeDlg::IDC_NEW_KEY), text);
  }
  // The command a key press runs through the main window's table, 0 for none.
  UINT CommandOf(int vk, bool shift, bool control) {
    Log().clear();
    // The first call, with a null buffer, returns the number of entries; the second call fills the
    // vector sized to that number.
    std::vector<ACCEL> entries(static_cast<size_t>(::CopyAcceleratorTable(main->m_hAccelTable, nullptr, 0)));
    ::CopyAcceleratorTable(main->m_hAccelTable, entries.data(), static_cast<int>(entries.size()));
    // Only an exact modifier match counts, and Alt must be clear. For example, 'C' with control
    // held matches Ctrl+C but not Ctrl+Shift+C. The first match is returned.
    for (const ACCEL& e : entries)
      if (e.key == vk && ((e.fVirt & FSHIFT) != 0) == shift && ((e.fVirt & FCONTROL) != 0) == control &&
          !(e.fVirt & FALT))
        return e.cmd;
    return 0;
  }
};

TEST_F(ShortcutKeysTest, CategoriesListTheirCommandsWithKeysAndDescriptions) {
  CTsrRibbonKeyboardCustomizeDlg dlg(main, &main->ribbon);
  std::vector<CString> categories, copyKeys;
  std::vector<UINT> home;
  tsr::headless::OnNextModal([&](tsr::headless::ModalShown& m) {
    // The categories combo is read in full, then category 2, "Home", is chosen as a user would,
    // which refills the command list.
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(CTsrRibbonKeyboardCustomizeDlg::IDC_CATEGORIES));
    for (int i = 0; i < combo->GetCount(); ++i) {
      CString text;
      combo->GetLBText(i, text);
      categories.push_back(text);
    }
    tsr::ControlItemChosen(combo->GetSafeHwnd(), 2);
    home = dlg.GetListedCommands();
    ChooseCommand(dlg, ID_EDIT_COPY);
    copyKeys = Keys(dlg);
    Click(m.dialog, IDCANCEL);
  });
  dlg.DoModal();
  // The size is asserted first so the three index reads below stay in range.
  ASSERT_GE(categories.size(), 3u);
  EXPECT_EQ(categories[0], L"All Commands");
  EXPECT_EQ(categories[1], L"File");
  EXPECT_EQ(categories[2], L"Home");
  ASSERT_GE(home.size(), 4u);
  EXPECT_EQ((std::vector<UINT>(home.begin(), home.begin() + 4)),
            (std::vector<UINT>{ID_EDIT_PASTE, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_CLEAR}));
  // Copy's keys appear in the order the table gives them, the same pair the keyboard map shows.
  EXPECT_EQ(copyKeys, (std::vector<CString>{L"Ctrl+C", L"Ctrl+Insert"}));
}

TEST_F(ShortcutKeysTest, AssigningRemovingAndResettingKeys) {
  // Kept so the end of the test can check that Reset All brings back this same table handle.
  const HACCEL original = main->m_hAccelTable;
  CTsrRibbonKeyboardCustomizeDlg dlg(main, &main->ribbon);
  std::vector<CString> afterAssign, afterMove, afterRemove, afterReset;
  CString assignedTo;
  bool assignWithBadKey = true;
  tsr::headless::OnNextModal([&](tsr::headless::ModalShown& m) {
    ChooseCommand(dlg, ID_EDIT_CUT);
    // "Ctrl+" has no key after the modifier, so Assign must stay disabled.
    TypeKey(m.dialog, L"Ctrl+");
    assignWithBadKey = Enabled(m.dialog, CTsrRibbonKeyboardCustomizeDlg::IDC_ASSIGN);
    TypeKey(m.dialog, L"Ctrl+Shift+K");
    // A new key is added after the command's existing keys.
    Click(m.dialog, CTsrRibbonKeyboardCustomizeDlg::IDC_ASSIGN);
    afterAssign = Keys(dlg);
    // Ctrl+C belongs to Copy: it moves to Cut.
    TypeKey(m.dialog, L"ctrl+c");
    CWnd::FromHandle(::GetDlgItem(m.dialog, CTsrRibbonKeyboardCustomizeDlg::IDC_ASSIGNED_TO))
        ->GetWindowText(assignedTo);
    // Assigning a key that another command owns moves it, so afterwards Copy keeps only
    // Ctrl+Insert.
    Click(m.dialog, CTsrRibbonKeyboardCustomizeDlg::IDC_ASSIGN);
    afterMove = Keys(dlg);
    // Remove takes the chosen key (the first: Shift+Delete).
    Click(m.dialog, CTsrRibbonKeyboardCustomizeDlg::IDC_REMOVE);
    afterRemove = Keys(dlg);
    Click(m.dialog, IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_FALSE(assignWithBadKey);
  EXPECT_EQ(afterAssign, (std::vector<CString>{L"Shift+Delete", L"Ctrl+X", L"Ctrl+Shift+K"}));
  EXPECT_EQ(assignedTo, L"Currently assigned to: Copy");
  EXPECT_EQ(afterMove, (std::vector<CString>{L"Shift+Delete", L"Ctrl+X", L"Ctrl+Shift+K", L"Ctrl+C"}));
  EXPECT_EQ(afterRemove, (std::vector<CString>{L"Ctrl+X", L"Ctrl+Shift+K", L"Ctrl+C"}));
  // Cancel closed the dialog, yet the changes are already in the main frame's table: each
  // assignment and removal takes effect when it is clicked.
  EXPECT_EQ(CommandOf('K', true, true), static_cast<UINT>(ID_EDIT_CUT));
  EXPECT_EQ(CommandOf('C', false, true), static_cast<UINT>(ID_EDIT_CUT));
  // Shift+Delete, now removed, runs no command at all.
  EXPECT_EQ(CommandOf(VK_DELETE, true, false), 0u);
  EXPECT_EQ(CTsrKeyboardManager::KeysOf(main->m_hAccelTable, ID_EDIT_COPY), (std::vector<CString>{L"Ctrl+Insert"}));

  // Reset All asks first; No keeps the keys.
  CTsrRibbonKeyboardCustomizeDlg again(main, &main->ribbon);
  tsr::headless::OnNextModal([&](tsr::headless::ModalShown& m) {
    // After No the table is unchanged, so Ctrl+Shift+K still runs Cut while the dialog is open.
    tsr::headless::OnNextMessageBox([](const tsr::headless::MessageBoxShown&) { return IDNO; });
    Click(m.dialog, CTsrRibbonKeyboardCustomizeDlg::IDC_RESET_ALL);
    EXPECT_EQ(CommandOf('K', true, true), static_cast<UINT>(ID_EDIT_CUT));
    tsr::headless::OnNextMessageBox([](const tsr::headless::MessageBoxShown&) { return IDYES; });
    Click(m.dialog, CTsrRibbonKeyboardCustomizeDlg::IDC_RESET_ALL);
    // The second dialog is the one showing, so the command is chosen in it.
    ChooseCommand(again, ID_EDIT_CUT);
    afterReset = Keys(again);
    Click(m.dialog, IDCANCEL);
  });
  again.DoModal();
  EXPECT_EQ(afterReset, (std::vector<CString>{L"Shift+Delete", L"Ctrl+X"}));
  // Resetting restores the original table handle, not a copy that was rebuilt.
  EXPECT_EQ(main->m_hAccelTable, original);
}

// ---- pop-up menus ---------------------------------------------------------------------------------------
// A pop-up with a bar of its own, as the undo drop-down makes one.
class CListPopupBar : public CTsrPopupMenuBar {
public:
  // A fixed size, which the test later reads back as the bar's client size; the pop-up's frame is
  // laid out around it.
  CSize CalcSize(BOOL) override { return CSize(160, 115); }
};

class CListPopup : public CTsrPopupMenu {
public:
  // The pop-up hands out its own bar, so the frame lays itself out around this bar.
  CTsrPopupMenuBar* GetMenuBar() override { return &bar; }
  CListPopupBar bar;
  // Counts live instances: the constructor and destructor change it, and a count of 0 shows that a
  // pop-up deleted itself.
  static int alive;
  CListPopup() { ++alive; }
  ~CListPopup() override { --alive; }

protected:
  // Any failing step returns -1, which stops the window being created.
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    if (CMiniFrameWnd::OnCreate(lpcs) == -1) return -1;
    // The bar is created as a child of the pop-up, with the kit's pop-up bar style and id 1.
    if (!bar.Create(this, CTsrPopupMenuBar::kStyle, 1)) return -1;
    // The bar's owner is the pop-up's parent window, not the pop-up.
    bar.SetOwner(GetParentWnd());
    // Registers the pop-up with the top-level frame; after this, the test finds it as the active
    // menu, and a later pop-up for the same frame closes it.
    ActivatePopupMenu(static_cast<CFrameWnd*>(GetParentWnd()->GetTopLevelParent()), this);
    // Lays the frame out around the bar that was just created.
    RecalcLayout();
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
int CListPopup::alive = 0;
BEGIN_MESSAGE_MAP(CListPopup, CTsrPopupMenu)
ON_WM_CREATE()
END_MESSAGE_MAP()

class CListButton : public CTsrToolbarMenuButton {
public:
  // With a null menu the button has no items, so whether it may open depends on
  // IsEmptyMenuAllowed.
  CListButton() : CTsrToolbarMenuButton(ID_EDIT_UNDO, nullptr, -1) {}
  // A new pop-up is made each time one opens; it is never deleted here, because it deletes itself
  // when closed.
  CTsrPopupMenu* CreatePopupMenu() override { return new CListPopup; }
  BOOL IsEmptyMenuAllowed() const override { return emptyAllowed; }
  // Defaults to TRUE so the button with no items can open; the test clears it to check that
  // opening is refused.
  BOOL emptyAllowed = TRUE;
};

TEST_F(KitDialogsTest, APopupWithItsOwnBarStandsAtThePointUntilItCloses) {
  CListButton button;
  // The point is where the pop-up's window gets its top-left corner.
  ASSERT_TRUE(button.OpenPopupMenu(main, CPoint(120, 80)));
  CTsrPopupMenu* popup = button.GetPopupMenu();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetParentButton(), &button);
  EXPECT_EQ(CTsrPopupMenu::GetActiveMenu(), popup);
  EXPECT_TRUE(popup->IsWindowVisible());
  CRect client, window;
  popup->GetMenuBar()->GetClientRect(&client);
  popup->GetWindowRect(&window);
  EXPECT_EQ(client.Size(), CSize(160, 115));
  EXPECT_EQ(window.TopLeft(), CPoint(120, 80));
  // While its pop-up is open the button refuses to open another.
  EXPECT_FALSE(button.OpenPopupMenu(main, CPoint(0, 0))) << "one drop-down at a time";

  // The close is posted, not sent, so nothing happens until Pump runs the queue.
  popup->PostMessage(WM_CLOSE);
  tsr::headless::Pump();
  EXPECT_EQ(CListPopup::alive, 0) << "the pop-up deletes itself";
  // Closing also clears the button's pointer and the frame's active menu.
  EXPECT_EQ(button.GetPopupMenu(), nullptr);
  EXPECT_EQ(CTsrPopupMenu::GetActiveMenu(), nullptr);

  // A second pop-up for the same frame closes the first.
  ASSERT_TRUE(button.OpenPopupMenu(main, CPoint(10, 10)));
  CListButton other;
  ASSERT_TRUE(other.OpenPopupMenu(main, CPoint(30, 10)));
  // Pump runs the messages that close the first pop-up after the second one opens.
  tsr::headless::Pump();
  EXPECT_EQ(button.GetPopupMenu(), nullptr);
  ASSERT_NE(other.GetPopupMenu(), nullptr);
  other.GetPopupMenu()->PostMessage(WM_CLOSE);
  tsr::headless::Pump();
  EXPECT_EQ(CListPopup::alive, 0);

  // Without items, only a button that allows it opens.
  other.emptyAllowed = FALSE;
  // Refused before any pop-up is built, so the instance count stays 0.
  EXPECT_FALSE(other.OpenPopupMenu(main, CPoint(0, 0)));
  EXPECT_EQ(CListPopup::alive, 0);
}

TEST_F(KitDialogsTest, APlainPopupMenuSendsTheChosenCommandToTheFrame) {
  // A document gives an active view, which is where the chosen command ends up.
  NewDoc();
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_EDIT_PASTE, L"&Paste");
  menu.AppendMenu(MF_STRING, ID_EDIT_COPY, L"&Copy");
  // The hook stands in for the user: it checks the point where the menu is shown and picks Paste.
  tsr::headless::OnNextPopupMenu([](const tsr::headless::PopupMenuShown& m) {
    EXPECT_EQ(m.pt, CPoint(40, 50));
    return static_cast<UINT>(ID_EDIT_PASTE);
  });
  auto* popup = new CTsrPopupMenu;
  popup->SetAutoDestroy(FALSE);
  ASSERT_TRUE(popup->Create(main, 40, 50, menu.GetSafeHmenu(), FALSE, TRUE));
  // Pumping delivers the chosen command, which is routed to the view and logged.
  tsr::headless::Pump();
  EXPECT_EQ(Log(), (std::vector<std::string>{"view paste"}));
  EXPECT_TRUE(::IsMenu(menu.GetSafeHmenu())) << "without auto-destroy the caller keeps the menu";

  // With auto-destroy the menu goes with the pop-up.
  HMENU own = ::CreatePopupMenu();
  ::AppendMenuW(own, MF_STRING, ID_EDIT_COPY, L"&Copy");
  auto* second = new CTsrPopupMenu;
  // With the default arguments the pop-up takes the menu, and by the time Create returns the
  // handle is already destroyed.
  ASSERT_TRUE(second->Create(main, 0, 0, own));
  EXPECT_FALSE(::IsMenu(own));
}

TEST(KitCommandImages, ACommandHasTheImageItWasGiven) {
  // An unset command gives -1.
  EXPECT_EQ(TsrGetCommandImage(ID_EDIT_FIND), -1);
  TsrSetCommandImage(ID_EDIT_FIND, 7);
  EXPECT_EQ(TsrGetCommandImage(ID_EDIT_FIND), 7);
  // Even after an image is set, the lookup with TRUE still gives -1.
  EXPECT_EQ(TsrGetCommandImage(ID_EDIT_FIND, TRUE), -1);
  // Setting -1 clears the entry, leaving this global table as it was for any other test.
  TsrSetCommandImage(ID_EDIT_FIND, -1);
  EXPECT_EQ(TsrGetCommandImage(ID_EDIT_FIND), -1);
}

}  // namespace
}  // namespace kittest

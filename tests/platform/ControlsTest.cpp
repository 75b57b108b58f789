// The standard controls' behaviour, which lives in their window classes:
// what a program's messages and a person's clicks and keys do to them, and
// the notifications their parent hears.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowSystem.h"

namespace {

// A parent that records its controls' notifications.
class CNotifyLog : public CWnd {
public:
  // Id and notification code, taken from the low and high words of WM_COMMAND's wParam.
  struct Entry {
    UINT id;
    UINT code;
  };
  std::vector<Entry> commands;
  std::vector<NMUPDOWN> spins;
  std::vector<std::pair<UINT, int>> scrolls;  // code, position
  // Returned as the notification result. A nonzero result makes the spin refuse the step.
  bool refuseSpin = false;

  // Counts notifications with this code from every control on the parent.
  int Count(UINT code) const {
    int n = 0;
    for (const Entry& e : commands) n += e.code == code;
    return n;
  }

protected:
  // Records each WM_COMMAND, whichever control sends it.
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(Entry{LOWORD(wParam), HIWORD(wParam)});
    return TRUE;
  }
  // Each notification is copied as an NMUPDOWN, the structure the spin's step notifications carry.
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    spins.push_back(*reinterpret_cast<NMUPDOWN*>(lParam));
    *pResult = refuseSpin;
    return TRUE;
  }
  // Reached through the message map's WM_VSCROLL entry; the spin is vertical because UDS_HORZ is
  // not set.
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    scrolls.emplace_back(nSBCode, static_cast<int>(nPos));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNotifyLog, CWnd)
ON_WM_VSCROLL()
END_MESSAGE_MAP()

class ControlsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  CNotifyLog parent;
};

// CBS_SORT ignores case, so "Apple" sorts between nothing and "apricot".
TEST_F(ControlsTest, ComboBoxListSortsFindsAndSelects) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN | CBS_SORT, CRect(0, 0, 100, 20), &parent, 10));
  for (LPCWSTR s : {L"pear", L"Apple", L"banana", L"apricot"}) combo.AddString(s);
  std::vector<CString> items;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString s;
    combo.GetLBText(i, s);
    items.push_back(s);
  }
  EXPECT_EQ(items, (std::vector<CString>{L"Apple", L"apricot", L"banana", L"pear"})) << "sorted without case";

  struct Case {
    const char* what;
    int (*call)(CComboBox&);
    int expected;
  };
  // FindString starts after the given index and wraps round: from 0, "ap" finds "apricot" at 1;
  // from 1 it wraps to "Apple" at 0. Index 9 and insert position 7 are past the four items.
  const Case cases[] = {
      {"prefix, any case", [](CComboBox& c) { return c.FindString(-1, L"AP"); }, 0},
      {"search goes on after the start", [](CComboBox& c) { return c.FindString(0, L"ap"); }, 1},
      {"and round the end", [](CComboBox& c) { return c.FindString(1, L"ap"); }, 0},
      {"exact needs the whole text", [](CComboBox& c) { return c.FindStringExact(-1, L"ban"); }, CB_ERR},
      {"exact ignores case", [](CComboBox& c) { return c.FindStringExact(-1, L"BANANA"); }, 2},
      {"out of range selects nothing", [](CComboBox& c) { return c.SetCurSel(9); }, CB_ERR},
      {"length of an item", [](CComboBox& c) { return c.GetLBTextLen(3); }, 4},
      {"no such item", [](CComboBox& c) { return c.GetLBTextLen(4); }, CB_ERR},
      {"inserting past the end", [](CComboBox& c) { return c.InsertString(7, L"x"); }, CB_ERR},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(combo), c.expected) << c.what;

  // The match by prefix "ba" is "banana" at 2.
  EXPECT_EQ(combo.SelectString(-1, L"ba"), 2);
  CString text;
  combo.GetWindowText(text);
  EXPECT_EQ(text, CString(L"banana")) << "selecting shows the item in the edit field";
  combo.SetItemData(3, 77);
  // DeleteString returns the remaining count. Deleting index 0 moves "banana" from 2 to 1 and
  // "pear", with its data 77, from 3 to 2.
  EXPECT_EQ(combo.DeleteString(0), 3);
  EXPECT_EQ(combo.GetCurSel(), 1) << "the selection moves with its item";
  EXPECT_EQ(combo.GetItemData(2), 77u) << "item data moves with its item";
  EXPECT_EQ(combo.DeleteString(1), 2);
  EXPECT_EQ(combo.GetCurSel(), CB_ERR) << "deleting the selected item leaves none";
  EXPECT_EQ(parent.Count(CBN_SELCHANGE), 0) << "the program's own changes are not notified";
}

TEST_F(ControlsTest, ComboBoxUserChoicesAndTypingAreNotified) {
  CComboBox list, edit;
  ASSERT_TRUE(list.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 100, 20), &parent, 11));
  ASSERT_TRUE(edit.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(0, 30, 100, 50), &parent, 12));
  for (LPCWSTR s : {L"6", L"8", L"10", L"12"}) {
    list.AddString(s);
    edit.AddString(s);
  }
  // No CBS_SORT here, so items keep insertion order and index 2 is "10". A simulated user choice
  // does notify.
  tsr::ControlItemChosen(list.m_hWnd, 2);
  CString text;
  list.GetWindowText(text);
  EXPECT_EQ(text, CString(L"10"));
  EXPECT_EQ(parent.Count(CBN_SELCHANGE), 1);
  EXPECT_EQ(list.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"11")), CB_ERR)
      << "a list shows nothing but its items";

  edit.SetFocus();
  EXPECT_EQ(parent.Count(CBN_SETFOCUS), 1);
  // Two characters typed give two edit-change notifications.
  tsr::headless::Type(L"14");
  edit.GetWindowText(text);
  EXPECT_EQ(text, CString(L"14"));
  EXPECT_EQ(parent.Count(CBN_EDITCHANGE), 2);
  EXPECT_EQ(edit.GetCurSel(), CB_ERR) << "typing picks no item";
  // With no item chosen, the down arrow moves to the first item, "6", and counts as a selection
  // change.
  tsr::headless::PressKey(VK_DOWN);
  edit.GetWindowText(text);
  EXPECT_EQ(text, CString(L"6")) << "the arrow key walks the list";
  EXPECT_EQ(parent.Count(CBN_SELCHANGE), 2);

  // Typing over a chosen item drops the choice, by key or as the toolkit
  // tells of it: an item still chosen is shown again in place of the typing.
  struct Case {
    const char* what;
    void (*edit)(HWND);
    const wchar_t* expected;
  };
  const Case cases[] = {
      {"a typed character", [](HWND) { tsr::headless::Type(L"1"); }, L"1"},
      {"Backspace", [](HWND) { tsr::headless::Type(L"\b"); }, L""},
      {"Delete", [](HWND) { tsr::headless::PressKey(VK_DELETE); }, L""},
      {"a text the toolkit's field holds", [](HWND h) { tsr::ControlTextEdited(h, L"12"); }, L"12"},
  };
  for (const Case& c : cases) {
    // Each case first chooses "8" so that the edit starts from a chosen item.
    tsr::ControlItemChosen(edit.m_hWnd, 1);
    ASSERT_EQ(edit.GetCurSel(), 1) << c.what;
    c.edit(edit.m_hWnd);
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(c.expected)) << c.what;
    EXPECT_EQ(edit.GetCurSel(), CB_ERR) << c.what;
  }
}

TEST_F(ControlsTest, EditFieldTypingSelectionLimitAndKinds) {
  struct Case {
    const char* what;
    DWORD style;
    int limit;
    const wchar_t* start;
    int selStart, selEnd;
    const wchar_t* typed;
    const wchar_t* expected;
  };
  // Selection 1 to 4 of "hello" is "ell", so typing "EY" gives "hEYo". A limit of 4 on "abc" takes
  // 'd' and refuses 'e'.
  const Case cases[] = {
      {"typing replaces the selection", 0, 0, L"hello", 1, 4, L"EY", L"hEYo"},
      {"backspace takes the character before", 0, 0, L"abc", 3, 3, L"\b\b", L"a"},
      {"backspace takes a selection", 0, 0, L"abcd", 1, 3, L"\b", L"ad"},
      {"the limit refuses more", 0, 4, L"abc", 3, 3, L"de", L"abcd"},
      {"digits only", ES_NUMBER, 0, L"1", 1, 1, L"2a3", L"123"},
      {"upper case", ES_UPPERCASE, 0, L"", 0, 0, L"MixEd", L"MIXED"},
      {"control characters type nothing", 0, 0, L"x", 1, 1, L"\x01\x1b\r", L"x"},
      {"read-only takes nothing", ES_READONLY, 0, L"keep", 4, 4, L"zz\b", L"keep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CEdit edit;
    // A fresh control for each case, destroyed at the end, so no style or limit carries over to
    // the next case.
    ASSERT_TRUE(edit.Create(WS_VISIBLE | c.style, CRect(0, 0, 100, 20), &parent, 20));
    edit.SetWindowText(c.start);
    if (c.limit) edit.SetLimitText(static_cast<UINT>(c.limit));
    edit.SetSel(c.selStart, c.selEnd);
    edit.SetFocus();
    tsr::headless::Type(c.typed);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(c.expected));
    edit.DestroyWindow();
  }
}

TEST_F(ControlsTest, EditFieldTellsOfEveryChangeAndKeepsItsSelectionInRange) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_PASSWORD, CRect(0, 0, 100, 20), &parent, 21));
  EXPECT_NE(edit.GetPasswordChar(), 0);
  edit.SetWindowText(L"one");
  EXPECT_EQ(parent.Count(EN_CHANGE), 1) << "a single line tells of the program's own change too";
  // An end of -1 means the end of the text, here 3.
  edit.SetSel(0, -1);
  int s = 0, e = 0;
  edit.GetSel(s, e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 3);
  // 9 and 2 are swapped and the 9 is cut to the length, giving 2 to 3.
  edit.SetSel(9, 2);
  edit.GetSel(s, e);
  EXPECT_EQ(s, 2) << "ends come in either order and are kept inside the text";
  EXPECT_EQ(e, 3);
  // Replaces the selected "e" with "!", giving "on!".
  edit.ReplaceSel(L"!");
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, CString(L"on!"));
  EXPECT_EQ(parent.Count(EN_CHANGE), 2);
  tsr::ControlTextEdited(edit.m_hWnd, L"typed on the desktop");
  edit.GetWindowText(text);
  EXPECT_EQ(text, CString(L"typed on the desktop"));
  EXPECT_EQ(parent.Count(EN_CHANGE), 3);
  edit.SetFocus();
  // Home puts the caret at 0, so Delete removes the leading 't'.
  tsr::headless::PressKey(VK_HOME);
  tsr::headless::PressKey(VK_DELETE);
  edit.GetWindowText(text);
  EXPECT_EQ(text, CString(L"yped on the desktop"));
  // Clearing the password character also clears the ES_PASSWORD style.
  edit.SetPasswordChar(0);
  EXPECT_FALSE(edit.GetStyle() & ES_PASSWORD);
}

TEST_F(ControlsTest, ButtonsClickCheckAndRadioGroups) {
  CButton push, check, r1, r2, r3, other;
  ASSERT_TRUE(push.Create(L"Go", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 50, 20), &parent, 30));
  ASSERT_TRUE(check.Create(L"On", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 20, 50, 40), &parent, 31));
  // WS_GROUP starts a group that runs up to the next WS_GROUP control. r1 to r3 form one group and
  // "other" starts the next.
  ASSERT_TRUE(r1.Create(L"A", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(0, 40, 50, 60), &parent, 32));
  ASSERT_TRUE(r2.Create(L"B", WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(0, 60, 50, 80), &parent, 33));
  ASSERT_TRUE(r3.Create(L"C", WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(0, 80, 50, 100), &parent, 34));
  ASSERT_TRUE(other.Create(L"D", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(0, 100, 50, 120), &parent, 35));
  other.SetCheck(BST_CHECKED);
  r1.SetCheck(BST_CHECKED);

  // BM_CLICK is notified like a person's click. The push button gives id 30.
  push.SendMessage(BM_CLICK);
  check.SendMessage(BM_CLICK);
  EXPECT_EQ(check.GetCheck(), BST_CHECKED);
  tsr::headless::Mouse(check, WM_LBUTTONDOWN, CPoint(5, 5), MK_LBUTTON);
  tsr::headless::Mouse(check, WM_LBUTTONUP, CPoint(5, 5));
  EXPECT_EQ(check.GetCheck(), BST_UNCHECKED) << "a click toggles it";
  tsr::headless::Mouse(check, WM_LBUTTONDOWN, CPoint(5, 5), MK_LBUTTON);
  // The button goes down over the check box but is released over the parent, so no BN_CLICKED is
  // sent and the check stays as it was.
  tsr::headless::Mouse(parent, WM_LBUTTONUP, CPoint(300, 200));
  EXPECT_EQ(check.GetCheck(), BST_UNCHECKED) << "released elsewhere it is no click";
  r3.SendMessage(BM_CLICK);
  EXPECT_EQ(r1.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(r3.GetCheck(), BST_CHECKED);
  EXPECT_EQ(other.GetCheck(), BST_CHECKED) << "the next group is left alone";
  std::vector<UINT> clicked;
  for (const auto& c : parent.commands)
    if (c.code == BN_CLICKED) clicked.push_back(c.id);
  // Push, BM_CLICK on the check, the mouse click on the check, and r3.
  EXPECT_EQ(clicked, (std::vector<UINT>{30, 31, 31, 34}));
  push.EnableWindow(FALSE);
  push.SendMessage(BM_CLICK);
  EXPECT_EQ(parent.Count(BN_CLICKED), 4) << "a disabled button takes no click";
}

TEST_F(ControlsTest, SpinButtonStepsItsBuddyWithinTheRange) {
  CEdit buddy;
  CSpinButtonCtrl spin;
  ASSERT_TRUE(buddy.Create(WS_VISIBLE, CRect(10, 10, 110, 30), &parent, 40));
  // UDS_AUTOBUDDY takes the sibling created just before, the edit. UDS_ALIGNRIGHT moves the spin
  // to the buddy's right end at 110 and shrinks the buddy so that it ends where the spin begins.
  ASSERT_TRUE(
      spin.Create(WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, CRect(0, 0, 16, 20), &parent, 41));
  EXPECT_EQ(spin.GetBuddy(), &buddy);
  CRect b, s;
  buddy.GetWindowRect(&b);
  spin.GetWindowRect(&s);
  EXPECT_EQ(s.left, b.right) << "the spin sits at the buddy's right edge";
  EXPECT_EQ(s.right, 110) << "where the buddy ended";
  int lo = 0, hi = 0;
  spin.GetRange32(lo, hi);
  // Until a range is set it runs from 100 down to 0, so a step up moves towards 0.
  EXPECT_EQ(lo, 100) << "the range runs backwards until set";
  EXPECT_EQ(hi, 0);
  tsr::ControlSpun(spin.m_hWnd, +1);
  EXPECT_EQ(spin.GetPos32(), 0) << "up goes towards the upper end, which is 0";

  spin.SetRange32(0, 2000);
  spin.SetPos32(999);
  CString text;
  buddy.GetWindowText(text);
  EXPECT_EQ(text, CString(L"999"));
  tsr::ControlSpun(spin.m_hWnd, +1);
  buddy.GetWindowText(text);
  // UDS_SETBUDDYINT writes the new position into the buddy with a thousands separator: 999 + 1
  // shows as "1,000".
  EXPECT_EQ(text, CString(L"1,000"));
  ASSERT_FALSE(parent.spins.empty());
  // The step notification carries the old position, 999, and the delta, 1. The scroll message
  // after it carries the new position, 1000.
  EXPECT_EQ(parent.spins.back().iPos, 999);
  EXPECT_EQ(parent.spins.back().iDelta, 1);
  ASSERT_FALSE(parent.scrolls.empty());
  EXPECT_EQ(parent.scrolls.front(), (std::pair<UINT, int>{SB_THUMBPOSITION, 1000}));
  parent.refuseSpin = true;
  tsr::ControlSpun(spin.m_hWnd, +1);
  EXPECT_EQ(spin.GetPos32(), 1000) << "the parent may refuse a step";
  parent.refuseSpin = false;

  // The separator is accepted when the buddy's text is read back. Text that is not a number sets
  // the error flag.
  buddy.SetWindowText(L"1,500");
  EXPECT_EQ(spin.GetPos32(), 1500) << "the number typed in the buddy counts";
  buddy.SetWindowText(L"lots");
  BOOL error = FALSE;
  spin.GetPos32(&error);
  EXPECT_TRUE(error);
  // 5000 is cut to the range's upper end, 2000.
  spin.SetPos32(5000);
  EXPECT_EQ(spin.GetPos32(), 2000) << "positions stay in the range";
}

TEST_F(ControlsTest, PictureShowsTheBitmapItIsGiven) {
  CStatic picture;
  // A text of '#' followed by a number names the bitmap resource to load.
  ASSERT_TRUE(picture.Create(L"#173", WS_VISIBLE | SS_BITMAP, CRect(0, 0, 128, 16), &parent));
  const HBITMAP loaded = picture.GetBitmap();
  EXPECT_NE(loaded, nullptr) << "a resource name for its text loads that bitmap";
  CBitmap other;
  ASSERT_TRUE(other.LoadBitmap(173));
  // SetBitmap returns the bitmap it replaces. The backend's model of the control shows the new
  // one.
  EXPECT_EQ(picture.SetBitmap(other), loaded);
  EXPECT_EQ(picture.GetBitmap(), static_cast<HBITMAP>(other));
  EXPECT_EQ(tsr::ControlOf(picture.m_hWnd)->bitmap, static_cast<HBITMAP>(other));
  picture.DestroyWindow();
}

TEST_F(ControlsTest, AnObjectTakesOverAControlWithoutLosingItsState) {
  auto* plain = new CWnd;
  // A plain CWnd made with the combo box window class. It already holds an item before any
  // CComboBox is attached.
  ASSERT_TRUE(plain->CreateEx(0, WC_COMBOBOX, nullptr, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 10, 10),
                              &parent, 50));
  ::SendMessage(plain->m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"kept"));
  CComboBox combo;
  // The handle is still attached to the permanent CWnd, so subclassing fails until Detach releases
  // it.
  EXPECT_FALSE(combo.SubclassWindow(plain->m_hWnd)) << "a lasting object does not give way";
  const HWND h = plain->Detach();
  ASSERT_TRUE(combo.SubclassWindow(h));
  EXPECT_EQ(combo.GetCount(), 1);
  EXPECT_EQ(CWnd::FromHandle(h), &combo);
  // After Detach, deleting the old object leaves the window alive, and combo still answers for it.
  delete plain;
  wchar_t name[32];
  // The return value is the class name's length: "ComboBox" has 8 characters.
  EXPECT_EQ(::GetClassName(h, name, 32), 8);
  EXPECT_EQ(CString(name), CString(L"ComboBox"));
}

}  // namespace

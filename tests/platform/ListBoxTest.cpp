// The list box: owner-drawn and sorted through its own class (the reflected
// requests), plain and with several selected, in a mini frame as the
// completion list has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/framework/FrameWnd.h"
#include "tests/platform/PixelSupport.h"

namespace {

// Items point at these entries. With no LBS_HASSTRINGS, the list keeps only the pointer given to
// AddString.
struct Entry {
  const wchar_t* name;
};

// The entries items point at; a search hands over a text instead.
Entry g_entries[] = {{L"m_argc"}, {L"CMyClass"}, {L"OnDestroy"}, {L"DoMain"}, {L"m_argv"}, {L"EnableTrace"}};

// The check is by address alone. A pointer into g_entries is an item, and any other value is taken
// as a wide text pointer. In an owner-drawn list without strings, the text FindString searches for
// reaches CompareItem that way.
bool IsEntry(ULONG_PTR data) {
  const auto* p = reinterpret_cast<const Entry*>(data);
  return p >= std::begin(g_entries) && p < std::end(g_entries);
}

// Gives the entry's name for an item, or the text itself for a search argument.
LPCWSTR NameOf(ULONG_PTR data) {
  return IsEntry(data) ? reinterpret_cast<const Entry*>(data)->name : reinterpret_cast<LPCWSTR>(data);
}

// Draws, measures, compares and deletes its own items, and logs each request.
class COwnList : public CListBox {
public:
  // One ordinary draw request: item index, state bits, rectangle and the name drawn.
  struct Drawn {
    UINT item;
    UINT state;
    CRect rect;
    CString name;
  };
  std::vector<Drawn> drawn;
  std::vector<UINT> focusDrawn;  // items drawn again for their focus
  std::vector<int> countWhenMeasured;
  std::vector<CString> deleted;
  int doubleClicks = 0;
  bool passDoubleClicksOn = false;

  // Focus-only requests are logged apart in focusDrawn and not painted. Every other request paints
  // the row blue when selected and white otherwise, adding a focus rectangle for the focus item.
  void DrawItem(LPDRAWITEMSTRUCT d) override {
    EXPECT_EQ(d->CtlType, static_cast<UINT>(ODT_LISTBOX));
    EXPECT_EQ(d->hwndItem, m_hWnd);
    if (d->itemAction == ODA_FOCUS) {
      focusDrawn.push_back(d->itemID);
      return;
    }
    drawn.push_back({d->itemID, d->itemState, CRect(d->rcItem), NameOf(d->itemData)});
    CDC* dc = CDC::FromHandle(d->hDC);
    dc->FillSolidRect(&d->rcItem, (d->itemState & ODS_SELECTED) ? RGB(0, 0, 200) : RGB(255, 255, 255));
    if (d->itemState & ODS_FOCUS) dc->DrawFocusRect(&d->rcItem);
  }
  // The log records GetCount at each measuring, which shows whether the item is already counted.
  // Every row gets height 18.
  void MeasureItem(LPMEASUREITEMSTRUCT m) override {
    countWhenMeasured.push_back(GetCount());
    m->itemHeight = 18;
  }
  int CompareItem(LPCOMPAREITEMSTRUCT c) override {
    // Only the sign of lstrcmpW matters, so it is folded into -1, 0 or 1. The comparison runs
    // twice for the same pair.
    return lstrcmpW(NameOf(c->itemData1), NameOf(c->itemData2)) < 0   ? -1
           : lstrcmpW(NameOf(c->itemData1), NameOf(c->itemData2)) > 0 ? 1
                                                                      : 0;
  }
  // Logs the name of each item the list gives back on deletion.
  void DeleteItem(LPDELETEITEMSTRUCT d) override { deleted.push_back(NameOf(d->itemData)); }

protected:
  // With ON_CONTROL_REFLECT_EX, returning TRUE keeps LBN_DBLCLK from the parent, and FALSE lets it
  // go on. passDoubleClicksOn chooses which.
  afx_msg BOOL OnDoubleClick() {
    ++doubleClicks;
    return !passDoubleClicksOn;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnList, CListBox)
ON_CONTROL_REFLECT_EX(LBN_DBLCLK, OnDoubleClick)
END_MESSAGE_MAP()

// Hears the notifications its list leaves to it.
class CHost : public CMiniFrameWnd {
public:
  // The notifications CHost received from control id 1, in order of arrival.
  std::vector<UINT> notes;

protected:
  afx_msg void OnSelChange() { notes.push_back(LBN_SELCHANGE); }
  afx_msg void OnDoubleClick() { notes.push_back(LBN_DBLCLK); }
  afx_msg void OnListFocus() { notes.push_back(LBN_SETFOCUS); }
  afx_msg void OnListFocusLost() { notes.push_back(LBN_KILLFOCUS); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHost, CMiniFrameWnd)
ON_LBN_SELCHANGE(1, OnSelChange)
ON_LBN_DBLCLK(1, OnDoubleClick)
ON_LBN_SETFOCUS(1, OnListFocus)
ON_LBN_KILLFOCUS(1, OnListFocusLost)
END_MESSAGE_MAP()

class ListBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The mini frame is owned by this popup. The list's child id 1 matches the ids in CHost's
    // message map.
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    ASSERT_TRUE(
        frame.Create(nullptr, nullptr, WS_POPUP | MFS_SYNCACTIVE | MFS_4THICKFRAME, CRect(100, 100, 200, 200), &owner));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_SORT | LBS_NOTIFY,
                            CRect(0, 0, 100, 100), &frame, 1));
    // LBS_NOTIFY 0x1, LBS_SORT 0x2 and LBS_OWNERDRAWVARIABLE 0x20 together give 0x23 in the low
    // word.
    EXPECT_EQ(list.GetStyle() & 0xFFFF, 0x0023u) << "the completion list's styles";
  }
  // AddString hands over the entry pointer. LBS_SORT makes the list ask CompareItem for its place,
  // so the index returned is used for SetItemData.
  void Fill() {
    for (Entry& e : g_entries) {
      const int at = list.AddString(reinterpret_cast<LPCTSTR>(&e));
      ASSERT_NE(at, LB_ERR);
      list.SetItemData(at, reinterpret_cast<DWORD_PTR>(&e));
    }
  }
  std::vector<CString> Names() {
    std::vector<CString> out;
    // The names are read back through item data, in list order.
    for (int i = 0; i < list.GetCount(); ++i) out.emplace_back(NameOf(list.GetItemData(i)));
    return out;
  }
  void ShowAndPaint() {
    // The frame is shown without activation, which leaves the list's focus where it was.
    frame.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    list.ShowWindow(SW_SHOW);
    // The logs are cleared before the repaint, so they hold only this painting. RDW_UPDATENOW
    // paints before the call returns.
    list.drawn.clear();
    list.focusDrawn.clear();
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }

  CWnd owner;
  CHost frame;
  COwnList list;
};

TEST_F(ListBoxTest, OwnerSortsMeasuresAndDrawsItsItems) {
  Fill();
  EXPECT_EQ(Names(),
            (std::vector<CString>{L"CMyClass", L"DoMain", L"EnableTrace", L"m_argc", L"m_argv", L"OnDestroy"}));
  // A count of 1 at the first measuring shows each item is measured after it is in the list.
  EXPECT_EQ(list.countWhenMeasured, (std::vector<int>{1, 2, 3, 4, 5, 6})) << "measured once in the list";
  EXPECT_EQ(list.GetItemHeight(2), 18);
  CRect r;
  ASSERT_EQ(list.GetItemRect(2, &r), LB_OKAY);
  // Row 2 of height 18 spans 2 × 18 = 36 to 3 × 18 = 54.
  EXPECT_EQ(r.top, 36);
  EXPECT_EQ(r.bottom, 54);

  list.SetFocus();
  list.SetCurSel(1);
  ShowAndPaint();
  // Rows start at 0, 18, 36, 54, 72 and 90, so in a list 100 high the sixth row is partly visible
  // and still drawn.
  ASSERT_EQ(list.drawn.size(), 6u) << "five rows of 18 in 100 pixels and part of the sixth";
  for (size_t i = 0; i < list.drawn.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.drawn[i].item, i);
    EXPECT_EQ(list.drawn[i].rect.top, static_cast<int>(18 * i));
    EXPECT_EQ(list.drawn[i].name, Names()[i]);
    EXPECT_EQ(list.drawn[i].state, i == 1 ? static_cast<UINT>(ODS_SELECTED | ODS_FOCUS) : 0u);
  }
  EXPECT_EQ(list.focusDrawn, std::vector<UINT>{1}) << "the focus item is drawn once more for its focus";
  EXPECT_EQ(list.GetScrollLimit(SB_VERT) >= 1, true) << "the rest is a scroll away";
}

TEST_F(ListBoxTest, SearchesAndTheFocusItem) {
  Fill();
  // In sorted order m_argv stands at index 4. The search text reaches CompareItem as item data,
  // and NameOf reads it as text.
  EXPECT_EQ(list.FindString(-1, L"m_argv"), 4) << "the owner compares the text searched for";
  EXPECT_EQ(list.FindString(-1, L"nothing"), LB_ERR);
  // Setting -1 clears the selection but answers LB_ERR, and with nothing selected GetCurSel
  // answers LB_ERR too.
  EXPECT_EQ(list.SetCurSel(-1), LB_ERR);
  EXPECT_EQ(list.GetCurSel(), LB_ERR);
  // The caret index makes item 0 the focus item without selecting it.
  EXPECT_EQ(list.SetCaretIndex(0), LB_OKAY);
  list.SetFocus();
  ShowAndPaint();
  ASSERT_FALSE(list.drawn.empty());
  EXPECT_EQ(list.drawn[0].state, static_cast<UINT>(ODS_FOCUS)) << "the focus rectangle without a selection";
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndTellTheParent) {
  Fill();
  list.SetFocus();
  list.SetCurSel(0);
  frame.notes.clear();
  struct Case {
    int vk;
    int expected;
  };
  // Five full rows fit in the 100 pixels, so a page key moves four rows: VK_NEXT goes from 0 to 4
  // and VK_PRIOR back to 0.
  const Case cases[] = {{VK_DOWN, 1}, {VK_DOWN, 2}, {VK_END, 5}, {VK_UP, 4}, {VK_HOME, 0}, {VK_NEXT, 4}, {VK_PRIOR, 0}};
  for (const Case& c : cases) {
    tsr::headless::PressKey(c.vk);
    EXPECT_EQ(list.GetCurSel(), c.expected) << c.vk;
  }
  // Each of the seven presses moved the selection, and each move told the parent once.
  EXPECT_EQ(std::count(frame.notes.begin(), frame.notes.end(), static_cast<UINT>(LBN_SELCHANGE)), 7);
  EXPECT_EQ(list.GetTopIndex(), 0);
  tsr::headless::PressKey(VK_END);
  // Row 5 is only partly visible (90 to 108 in 100 pixels), so selecting it again scrolls it fully
  // into view.
  EXPECT_GT(list.GetTopIndex(), 0) << "the list scrolls to keep the selection in sight";
}

TEST_F(ListBoxTest, ReflectedNotificationsReachTheListFirst) {
  Fill();
  ShowAndPaint();
  frame.notes.clear();
  // The point (10, 20) falls in row 1, which spans 18 to 36.
  tsr::headless::Mouse(list, WM_LBUTTONDOWN, CPoint(10, 20), MK_LBUTTON);
  tsr::headless::Mouse(list, WM_LBUTTONUP, CPoint(10, 20));
  EXPECT_EQ(list.GetCurSel(), 1);
  EXPECT_EQ(CWnd::GetFocus(), &list) << "a click gives the list the focus";
  tsr::headless::Mouse(list, WM_LBUTTONDBLCLK, CPoint(10, 20), MK_LBUTTON);
  EXPECT_EQ(list.doubleClicks, 1);
  EXPECT_EQ(std::count(frame.notes.begin(), frame.notes.end(), static_cast<UINT>(LBN_DBLCLK)), 0)
      << "taken by the list's own class";
  list.passDoubleClicksOn = true;
  tsr::headless::Mouse(list, WM_LBUTTONDBLCLK, CPoint(10, 20), MK_LBUTTON);
  EXPECT_EQ(list.doubleClicks, 2);
  EXPECT_EQ(std::count(frame.notes.begin(), frame.notes.end(), static_cast<UINT>(LBN_DBLCLK)), 1);
  EXPECT_GE(std::count(frame.notes.begin(), frame.notes.end(), static_cast<UINT>(LBN_SETFOCUS)), 1);
  owner.SetFocus();
  // Moving the focus to the owner must end with LBN_KILLFOCUS as the host's last note.
  EXPECT_EQ(frame.notes.back(), static_cast<UINT>(LBN_KILLFOCUS));
}

TEST_F(ListBoxTest, ItemsWithDataGoBackToTheOwnerWhenDeleted) {
  Fill();
  // Deleting one of six leaves 5, which DeleteString answers. The deleted row 0 is CMyClass in
  // sorted order.
  EXPECT_EQ(list.DeleteString(0), 5);
  EXPECT_EQ(list.deleted, std::vector<CString>{L"CMyClass"});
  // Row 0 is now DoMain, and its data is set to 0.
  list.SetItemData(0, 0);  // the owner took this one back itself
  frame.DestroyWindow();
  // 1 + 4 = 5: the row whose data is 0 is not handed to DeleteItem when the list goes.
  EXPECT_EQ(list.deleted.size(), 5u) << "the rest go when the list does";
}

// A plain list: its own strings, sorted without regard to case.
TEST(PlainListBoxTest, StringsSortedSelectedAndDrawn) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, nullptr, L"top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_SORT | LBS_NOTIFY, CRect(10, 10, 210, 110), &top, 2));
  // Without owner drawing, the list keeps its own copies of these strings.
  for (const wchar_t* s : {L"pear", L"Apple", L"banana", L"apricot"}) list.AddString(s);
  std::vector<CString> order;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString s;
    list.GetText(i, s);
    order.push_back(s);
  }
  EXPECT_EQ(order, (std::vector<CString>{L"Apple", L"apricot", L"banana", L"pear"}));
  EXPECT_EQ(list.FindString(-1, L"AP"), 0);
  // The search starts after item 0, so the prefix ap next matches apricot at 1.
  EXPECT_EQ(list.FindString(0, L"ap"), 1) << "starts after the item given";
  EXPECT_EQ(list.FindStringExact(-1, L"BANANA"), 2);
  // The prefix pe selects pear at index 3 and makes it the current selection.
  EXPECT_EQ(list.SelectString(-1, L"pe"), 3);
  EXPECT_EQ(list.GetCurSel(), 3);
  list.SetFocus();
  tsr::headless::Pump();
  // The selected row in the highlight colour, the focus rectangle around it.
  const int h = list.GetItemHeight(0);
  // Each row is h high, so 3 * h + h / 2 is the middle of row 3 and h / 2 that of row 0.
  EXPECT_EQ(tsr::test::WindowPixel(list, 50, 3 * h + h / 2), ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(tsr::test::WindowPixel(list, 50, h / 2), ::GetSysColor(COLOR_WINDOW));
  EXPECT_NE(tsr::test::WindowPixel(list, 0, 3 * h), ::GetSysColor(COLOR_HIGHLIGHT)) << "a dot of the focus rectangle";
  EXPECT_EQ(tsr::test::WindowPixel(list, 1, 3 * h), ::GetSysColor(COLOR_HIGHLIGHT)) << "and a gap";
  tsr::headless::Type(L"b");
  EXPECT_EQ(list.GetCurSel(), 2) << "a typed letter finds the next item starting with it";
}

// The undo list's way: a multiple-selection list chosen by moving the mouse.
TEST(MultipleSelectionListBoxTest, ClicksToggleAndRangesSelect) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, nullptr, L"top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CListBox list;
  ASSERT_TRUE(list.CreateEx(WS_EX_CLIENTEDGE, nullptr, nullptr,
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_MULTIPLESEL | LBS_NOTIFY,
                            CRect(10, 10, 170, 110), &top, 1));
  // Unsorted, the items stay in the order added.
  for (const wchar_t* s : {L"Typing", L"Paste", L"Delete", L"Cut"}) list.AddString(s);
  // In a multiple-selection list GetCurSel answers with the focus item, 0 here. SetCurSel is
  // refused with LB_ERR.
  EXPECT_EQ(list.GetCurSel(), 0) << "a multiple-selection list answers with its focus item";
  EXPECT_EQ(list.SetCurSel(1), LB_ERR);
  EXPECT_EQ(list.SelItemRange(TRUE, 0, 2), LB_OKAY);
  EXPECT_EQ(list.GetSelCount(), 3);
  const int h = list.GetItemHeight(0);
  BOOL outside = TRUE;
  // y = 2h + 1 lies just inside row 2. With four rows the items end at 4h, so 4h + 3 lies below
  // them all.
  EXPECT_EQ(list.ItemFromPoint(CPoint(5, 2 * h + 1), outside), 2u);
  EXPECT_FALSE(outside);
  list.ItemFromPoint(CPoint(5, 4 * h + 3), outside);
  EXPECT_TRUE(outside) << "below the last item";
  // A click toggles the item under it: the third goes, two remain.
  tsr::headless::Mouse(list, WM_LBUTTONDOWN, CPoint(5, 2 * h + 1), MK_LBUTTON);
  tsr::headless::Mouse(list, WM_LBUTTONUP, CPoint(5, 2 * h + 1));
  EXPECT_EQ(list.GetSelCount(), 2);
  EXPECT_FALSE(list.GetSel(2));
  // A click below the last item changes nothing.
  tsr::headless::Mouse(list, WM_LBUTTONDOWN, CPoint(5, 4 * h + 3), MK_LBUTTON);
  EXPECT_EQ(list.GetSelCount(), 2);
  int items[4] = {-1, -1, -1, -1};
  EXPECT_EQ(list.GetSelItems(4, items), 2);
  EXPECT_EQ(items[0], 0);
  EXPECT_EQ(items[1], 1);
  // Index -1 applies the change to every item, so FALSE deselects them all.
  list.SetSel(-1, FALSE);
  EXPECT_EQ(list.GetSelCount(), 0);
}

TEST(MiniFrameTest, ThinFrameAroundAClientAtTheScreenPointGiven) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, CRect(50, 50, 450, 350), nullptr, 0));
  CMiniFrameWnd frame;
  ASSERT_TRUE(
      frame.Create(nullptr, nullptr, WS_POPUP | MFS_SYNCACTIVE | MFS_4THICKFRAME, CRect(300, 320, 400, 420), &owner));
  EXPECT_TRUE(frame.IsKindOf(RUNTIME_CLASS(CFrameWnd)));
  EXPECT_FALSE(frame.GetStyle() & WS_CHILD);
  CRect w, c;
  frame.GetWindowRect(&w);
  frame.GetClientRect(&c);
  EXPECT_EQ(w, CRect(300, 320, 400, 420));
  // b is the width of the border on each side. With SM_CXFRAME of 4, b is 3, the client is 94 by
  // 94 and its origin is at (303, 323).
  const int b = ::GetSystemMetrics(SM_CXFRAME) - 1;
  EXPECT_EQ(c.Width(), 100 - 2 * b) << "so a client w wide needs w + 2 x SM_CXFRAME - 2";
  EXPECT_EQ(c.Height(), 100 - 2 * b);
  CPoint origin(0, 0);
  frame.ClientToScreen(&origin);
  EXPECT_EQ(origin, CPoint(300 + b, 320 + b));
}

// The test expects a single primary monitor at the origin, the size of the screen. Its work area
// must match SPI_GETWORKAREA.
TEST(MonitorTest, WorkAreaOfTheScreenNearestAPoint) {
  MONITORINFO mi{sizeof mi, {}, {}, 0};
  const HMONITOR m = MonitorFromPoint(CPoint(100, 100), MONITOR_DEFAULTTONEAREST);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(GetMonitorInfo(m, &mi));
  EXPECT_EQ(CRect(mi.rcMonitor), CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
  EXPECT_TRUE(mi.dwFlags & MONITORINFOF_PRIMARY);
  CRect work;
  ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work, CRect(mi.rcWork));
  EXPECT_EQ(MonitorFromPoint(CPoint(-5000, 99999), MONITOR_DEFAULTTONULL), nullptr);
  // A point far off screen has no monitor under DEFAULTTONULL, but DEFAULTTONEAREST still maps it
  // to the only one.
  EXPECT_EQ(MonitorFromPoint(CPoint(-5000, 99999), MONITOR_DEFAULTTONEAREST), m);
  EXPECT_FALSE(GetMonitorInfo(nullptr, &mi));
}

}  // namespace

// The completion and symbol lists at the caret of the editor's control, with
// completion switched on and the application's sample tables: what opens,
// how the list follows the typing, what it inserts, when it closes, where it
// is placed, and that no window or item outlives its list.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/CustomEditCtrl.h"
#include "app/Resource.h"
#include "outline/TsrIntelliSenseData.h"
#include "outline/TsrIntelliSenseLB.h"
#include "outline/TsrIntelliSenseWnd.h"
#include "outline/TsrSymImagesLB.h"
#include "platform/backend/headless/Headless.h"
#include "platform/ui/WindowSystem.h"
#include "tests/support/EditCtrlFixture.h"

namespace {

namespace hl = tsr::headless;

// Lifts protected members of the edit control into public view with using-declarations, so the
// tests can read the open list frame, the pop-up flag and the symbol table, and can set the symbol
// image list. It also counts and can refuse insertions.
class CListProbeEdit : public CCustomEditCtrl {
public:
  using CTsrEditCtrl::m_bPopupActive;
  using CTsrEditCtrl::m_lstSymbols;
  using CTsrEditCtrl::m_pIntelliSenseWnd;
  using CTsrEditCtrl::m_pSymbolImageList;

  // Counts every call, and answers FALSE without asking the base when m_bRefuseInsert is set. The
  // count stays 0 in the symbol list test, so symbol insertion does not pass through here.
  BOOL OnInsertIntelliSenseItem(int nIndex, CTsrIntelliSenseData* pItem, CString& strText) override {
    ++m_nInsertAsked;
    return m_bRefuseInsert ? FALSE : CCustomEditCtrl::OnInsertIntelliSenseItem(nIndex, pItem, strText);
  }

  // Read on each call, so a test can switch refusal on while a list is already open.
  BOOL m_bRefuseInsert = FALSE;
  int m_nInsertAsked = 0;
};

// Reads each row's item data back as a CTsrIntelliSenseData pointer, which holds because the lists
// store their item objects as item data. The names come out in the list's own order.
std::vector<std::wstring> ListNames(CListBox* pList) {
  std::vector<std::wstring> names;
  for (int i = 0; i < pList->GetCount(); ++i)
    names.emplace_back(reinterpret_cast<CTsrIntelliSenseData*>(pList->GetItemData(i))->m_strItemName.view());
  return names;
}

// Answers an empty name when nothing is selected, which the step tables use to mean "no
// selection".
std::wstring SelectedName(CListBox* pList) {
  const int nSel = pList->GetCurSel();
  if (nSel == LB_ERR) return L"";
  return std::wstring(reinterpret_cast<CTsrIntelliSenseData*>(pList->GetItemData(nSel))->m_strItemName.view());
}

// Every list and item is made on the heap and belongs to the caller. The test below frees the
// items with DeleteIntelliSenseItems and the list through a unique_ptr.
CObList* NewItems(std::initializer_list<const wchar_t*> names) {
  auto* pList = new CObList;
  for (const wchar_t* name : names) {
    auto* pItem = new CTsrIntelliSenseData;
    pItem->m_strItemName = name;
    pItem->m_nImageListIndex = 0;
    pList->AddTail(pItem);
  }
  return pList;
}

// Windows without a CWnd object are skipped. IsKindOf also counts derived classes, so any kind of
// list frame shows up in the count.
int CountTopLevelsOfClass(const CRuntimeClass* pClass) {
  int n = 0;
  for (HWND h : tsr::TopLevelWindows())
    if (CWnd* w = CWnd::FromHandle(h); w != nullptr && w->IsKindOf(pClass)) ++n;
  return n;
}

// The parent's top-left on the screen. The placement cases rely on the caret's row lying near it,
// so a 200 by 200 work area leaves no room below or to the right.
const CPoint kParentAt(100, 100);

class IntelliSenseListTest : public ::testing::Test {
protected:
  // The monitors are reset here and again in TearDown, so that a work area set by a placement case
  // does not carry over into the next test.
  void SetUp() override {
    hl::SetMonitors({});
    m_pParent = std::make_unique<CTestParentWnd>();
    ASSERT_TRUE(m_pParent->CreateParent(CRect(kParentAt, CSize(640, 480))));
    m_pEdit = std::make_unique<CListProbeEdit>();
    ASSERT_TRUE(m_pEdit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), m_pParent.get(), 1001));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(IDB_INTELLISENSE));
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    // The images are 16 pixels wide, the width that the paint and placement tests add as the image
    // column, and as high as the bitmap. White pixels are masked.
    ASSERT_TRUE(m_images.Create(16, bm.bmHeight, ILC_MASK | ILC_COLOR32, 0, 0));
    m_images.Add(&bitmap, RGB(255, 255, 255));
    m_pEdit->SetIntelliSenseImageList(&m_images);
    m_pEdit->SetIntelliSenseEnabled(TRUE);
    // The keyboard must be on the control, or the typed text would not reach it.
    m_pEdit->SetFocus();
    m_nBeeps = hl::BeepCount();
  }

  // The control goes first, so that it can take an open list along before its parent is destroyed.
  // The pump lets any destruction that was posted run before the frames are counted.
  void TearDown() override {
    m_pEdit.reset();
    // The parent's window may already be gone, so it is destroyed only while its handle is live.
    if (m_pParent && m_pParent->GetSafeHwnd() != nullptr) m_pParent->DestroyWindow();
    m_pParent.reset();
    hl::Pump();
    EXPECT_EQ(CountTopLevelsOfClass(RUNTIME_CLASS(CTsrIntelliSenseWnd)), 0) << "a list frame outlived its test";
    hl::SetMonitors({});
  }

  // Replaces the whole text and puts the caret at its end, so the typing that follows appends.
  void SetText(const wchar_t* pszText) {
    m_pEdit->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszText));
    m_pEdit->SetCurOffset(m_pEdit->GetTextLength());
  }
  CString Text() const { return m_pEdit->GetText(); }

  // Null whenever no list is open, and List() passes that null on instead of dereferencing it.
  CTsrIntelliSenseWnd* Frame() const { return m_pEdit->m_pIntelliSenseWnd; }
  CTsrBaseIntelliSenseLB* List() const { return Frame() != nullptr ? Frame()->GetListBox() : nullptr; }

  // Types the text and answers the list that is open afterwards, or null.
  CTsrBaseIntelliSenseLB* TypeAndOpen(const wchar_t* pszText) {
    // The pump lets posted messages run before the open list is read.
    hl::Type(pszText);
    hl::Pump();
    return List();
  }

  // Takes the handle saved before the close, because the frame object may be gone by then. The
  // pump is needed because a close is a request that runs later, as UndoAndRedoCloseTheList shows.
  void ExpectClosed(HWND hFrame) {
    hl::Pump();
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_EQ(m_pEdit->m_pIntelliSenseWnd, nullptr);
    EXPECT_FALSE(m_pEdit->m_bPopupActive);
    EXPECT_EQ(CWnd::GetFocus(), m_pEdit.get()) << "the keyboard goes back to the control";
  }

  // Turns the caret's offset into screen coordinates, the space that the window rectangles below
  // are measured in.
  CPoint CaretOnScreen() {
    CPoint pt;
    m_pEdit->OffsetToPoint(m_pEdit->GetCurOffset(), pt);
    m_pEdit->ClientToScreen(&pt);
    return pt;
  }

  std::unique_ptr<CTestParentWnd> m_pParent;
  std::unique_ptr<CListProbeEdit> m_pEdit;
  // Owned by the fixture. SetUp hands its address to the control, and SymbolListTest hands it on
  // as the symbol image list.
  CImageList m_images;
  // The beep count taken after SetUp, so that only the beeps of the test itself are compared.
  int m_nBeeps = 0;
};

// ---- opening, sorting and following the typing ------------------------------------------------

TEST_F(IntelliSenseListTest, ArrowOpensTheSortedMembersAndTheWordTypedSelectsOne) {
  // Typing "->" after "this" is what opens the member list here; nothing else is called.
  CTsrBaseIntelliSenseLB* pList = TypeAndOpen(L"this->");
  ASSERT_NE(pList, nullptr);
  EXPECT_TRUE(m_pEdit->m_bPopupActive);
  EXPECT_TRUE(pList->IsKindOf(RUNTIME_CLASS(CTsrIntelliSenseLB)));
  EXPECT_EQ(CWnd::GetFocus(), pList);
  EXPECT_TRUE(Frame()->IsWindowVisible());
  // Names in the user's sort order, whatever the table's order or case.
  EXPECT_EQ(ListNames(pList), (std::vector<std::wstring>{L"CMyClass", L"DoMain", L"EnableTrace", L"GetAppName",
                                                         L"m_argc", L"m_argv", L"m_bTrace", L"m_lf", L"OnDestroy"}));
  // At first nothing is selected, but the caret index stands on the first item.
  EXPECT_EQ(pList->GetCurSel(), LB_ERR);
  EXPECT_EQ(pList->GetCaretIndex(), 0);
  EXPECT_EQ(hl::BeepCount(), m_nBeeps);

  struct Step {
    const wchar_t* typed;
    const wchar_t* selected;  // empty: nothing selected
    int focus;
  };
  // "m" selects m_argc, the fifth sorted name, at index 4. "_" keeps it, because "m_" still fits.
  // "m_L" selects m_lf at 7 although the case differs. "x" fits no name, so the selection clears
  // while the caret index stays at 7.
  const Step steps[] = {
      {L"m", L"m_argc", 4},
      {L"_", L"m_argc", 4},
      {L"L", L"m_lf", 7},
      {L"x", L"", 7},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "typed " << CString(s.typed).ToUtf8());
    hl::Type(s.typed);
    ASSERT_EQ(List(), pList) << "typing a name keeps the list open";
    EXPECT_EQ(SelectedName(pList), s.selected);
    EXPECT_EQ(pList->GetCaretIndex(), s.focus);
  }
  // The text keeps the letters as they were typed; the list only selects.
  EXPECT_EQ(Text(), CString(L"this->m_Lx"));
  // The shared search flag is still FALSE after the case-differing match above.
  EXPECT_FALSE(CTsrIntelliSenseLB::m_bSearchNoCase);
}

TEST_F(IntelliSenseListTest, AWordThatFitsNoNameLeavesTheFocusOnItsLongestKnownBeginning) {
  ASSERT_NE(TypeAndOpen(L"this->"), nullptr);
  // "m_x" fits no name. Its longest beginning that fits, "m_", puts the caret index on m_argc at
  // 4.
  hl::Type(L"m_x");
  CTsrBaseIntelliSenseLB* pList = List();
  ASSERT_NE(pList, nullptr);
  EXPECT_EQ(pList->GetCurSel(), LB_ERR);
  EXPECT_EQ(pList->GetCaretIndex(), 4) << "m_argc, the first name beginning with m_";
  // Backspace and a new letter give "m_q", which again fits only as far as "m_", so the caret
  // index stays put.
  hl::Type(L"\b");
  hl::Type(L"q");
  EXPECT_EQ(pList->GetCaretIndex(), 4);
}

TEST_F(IntelliSenseListTest, ThePaintedListShowsTheSelectionAndTheFocus) {
  ASSERT_NE(TypeAndOpen(L"this->m_a"), nullptr);
  CTsrBaseIntelliSenseLB* pList = List();
  ASSERT_EQ(SelectedName(pList), L"m_argc");
  // Forces a synchronous repaint, so the window surface holds the current drawing before its
  // pixels are read.
  pList->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  hl::Pump();
  CRect rcSel;
  pList->GetItemRect(4, &rcSel);
  cairo_surface_t* s = tsr::WindowSurface(pList->m_hWnd);
  ASSERT_NE(s, nullptr);
  // Cairo needs a flush before its pixel data is read directly.
  cairo_surface_flush(s);
  // Reads one 32-bit pixel, taking 4 bytes per pixel with red in bits 16 to 23, green in 8 to 15
  // and blue in 0 to 7.
  auto pixel = [&](int x, int y) {
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    const std::uint32_t v = *reinterpret_cast<const std::uint32_t*>(row + x * 4);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  };
  // Sampled near the right end of the selected row, past any text, so that only the background
  // colour counts.
  EXPECT_EQ(pixel(rcSel.right - 2, rcSel.top + rcSel.Height() / 2), CTsrBaseIntelliSenseLB::m_clrSelBack);
  // The focus rectangle runs along the item's top edge, right of the image.
  int nDotted = 0;
  // The scan starts after the 16-pixel image column and the gap, so the image cannot count as
  // focus dots.
  for (int x = 16 + CTsrBaseIntelliSenseLB::m_nImageTextGap; x < rcSel.right; ++x)
    if (pixel(x, rcSel.top) != CTsrBaseIntelliSenseLB::m_clrBack) ++nDotted;
  EXPECT_GT(nDotted, 0) << "no focus rectangle on the focused item";
  CRect rcOther;
  pList->GetItemRect(0, &rcOther);
  // Item 0 is neither selected nor focused: its background is plain, and its top row has no dots
  // at all.
  EXPECT_EQ(pixel(rcOther.right - 2, rcOther.top + rcOther.Height() / 2), CTsrBaseIntelliSenseLB::m_clrBack);
  for (int x = 16 + CTsrBaseIntelliSenseLB::m_nImageTextGap; x < rcOther.right; ++x)
    ASSERT_EQ(pixel(x, rcOther.top), CTsrBaseIntelliSenseLB::m_clrBack) << "at x " << x;
  // Saves the painted list as an image for a person to look at; nothing is compared.
  hl::SaveWindowPng(pList->m_hWnd, "intellisense-list-m_a");
}

// ---- inserting ----------------------------------------------------------------------------------------

TEST_F(IntelliSenseListTest, KeysAndDoubleClickReplaceTheTypedPartByTheChosenName) {
  struct Case {
    const wchar_t* typed;
    int vk;  // 0: a double click on item 5
    const wchar_t* text;
  };
  // "M_B" with Tab gives m_bTrace. Space inserts the name and then the space. With nothing
  // selected, Tab takes the first item, CMyClass, even after "m_x" has left the caret index on
  // m_argc. Return with no selection lets the newline through. A double click on item 5 inserts
  // m_argv even when "do" had selected another name.
  const Case cases[] = {
      {L"m_", VK_TAB, L"this->m_argc"},    {L"m_", VK_RETURN, L"this->m_argc"}, {L"M_B", VK_TAB, L"this->m_bTrace"},
      {L"m_", VK_SPACE, L"this->m_argc "}, {L"", VK_TAB, L"this->CMyClass"},    {L"m_x", VK_TAB, L"this->CMyClass"},
      {L"m_x", VK_RETURN, L"this->m_x\n"}, {L"", 0, L"this->m_argv"},           {L"do", 0, L"this->m_argv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "typed " << CString(c.typed).ToUtf8() << " key " << c.vk);
    SetText(L"");
    ASSERT_NE(TypeAndOpen(L"this->"), nullptr);
    hl::Type(c.typed);
    CTsrBaseIntelliSenseLB* pList = List();
    ASSERT_NE(pList, nullptr);
    const HWND hFrame = Frame()->m_hWnd;
    // The mouse path sends down, up, double click and up, the order of a real double click. The
    // last up goes only if the list box still exists, because the double click may already have
    // destroyed it.
    if (c.vk != 0) {
      hl::PressKey(c.vk);
    } else {
      const HWND hList = pList->m_hWnd;
      CRect rc;
      pList->GetItemRect(5, &rc);
      hl::Mouse(hList, WM_LBUTTONDOWN, rc.CenterPoint(), MK_LBUTTON);
      hl::Mouse(hList, WM_LBUTTONUP, rc.CenterPoint());
      hl::Mouse(hList, WM_LBUTTONDBLCLK, rc.CenterPoint(), MK_LBUTTON);
      if (::IsWindow(hList)) hl::Mouse(hList, WM_LBUTTONUP, rc.CenterPoint());
    }
    // A double click takes the frame along, not the list box alone.
    ExpectClosed(hFrame);
    CString strText = Text();
    // Return may write a CR LF pair, so the text is compared in its LF form.
    strText.Replace(L"\r\n", L"\n");
    EXPECT_EQ(strText, CString(c.text));
    // After any insertion the caret stands at the end of the text.
    EXPECT_EQ(m_pEdit->GetCurOffset(), m_pEdit->GetTextLength());
  }
}

TEST_F(IntelliSenseListTest, ARefusedInsertionLeavesTheTypedPartDeletedAndUndoable) {
  // The typed "m_a" selects m_argc before the list is refused.
  ASSERT_NE(TypeAndOpen(L"this->m_a"), nullptr);
  m_pEdit->m_bRefuseInsert = TRUE;
  hl::PressKey(VK_TAB);
  hl::Pump();
  EXPECT_EQ(m_pEdit->m_nInsertAsked, 1);
  // The typed part is removed before the control is asked, so a refusal leaves only the prefix,
  // and the list still closes.
  EXPECT_EQ(Text(), CString(L"this->"));
  EXPECT_EQ(m_pEdit->m_pIntelliSenseWnd, nullptr);
  // One undo brings back "m_a", so the deletion counts as a single undo step.
  ASSERT_TRUE(m_pEdit->Undo(TRUE, TRUE));
  EXPECT_EQ(Text(), CString(L"this->m_a"));
}

// ---- closing -------------------------------------------------------------------------------------------

TEST_F(IntelliSenseListTest, LeavingTheWordEscapeAltDeleteAndFocusLossCloseTheList) {
  struct Case {
    const char* name;
    const wchar_t* typed;
    std::vector<int> keys;  // -1: the focus goes to the control; -2: Alt
    bool closed;
    const wchar_t* text;
  };
  // After "m_", two lefts put the caret at the start of the word, and a third leaves it for the
  // "->", which closes the list. Right at the end of the first row moves to "next" and closes.
  // Backspace closes only once the word is empty. Escape, Delete, Alt and the loss of focus close
  // without changing the text, and the arrow keys up and down stay inside the list.
  const Case cases[] = {
      {"left inside the word", L"m_", {VK_LEFT, VK_LEFT}, false, L"this->m_"},
      {"left out of the word", L"m_", {VK_LEFT, VK_LEFT, VK_LEFT}, true, L"this->m_"},
      {"right out of the row", L"", {VK_RIGHT}, true, L"this->\nnext"},
      {"backspace inside the word", L"m_", {VK_BACK}, false, L"this->m"},
      {"backspace out of the word", L"m", {VK_BACK}, true, L"this->"},
      {"escape", L"m_a", {VK_ESCAPE}, true, L"this->m_a"},
      {"delete", L"m_a", {VK_DELETE}, true, L"this->m_a"},
      {"alt", L"m_a", {-2}, true, L"this->m_a"},
      {"focus lost", L"m_a", {-1}, true, L"this->m_a"},
      {"down and up move in the list", L"m_a", {VK_DOWN, VK_DOWN, VK_UP}, false, L"this->m_a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only cases that expect a second row get one, so that Right has a row end to cross. The caret
    // is set to 0 so that the typing lands before "\nnext".
    const bool bNextRow = std::wstring(c.text).find(L'\n') != std::wstring::npos;
    SetText(bNextRow ? L"\nnext" : L"");
    m_pEdit->SetCurOffset(0);
    ASSERT_NE(TypeAndOpen(L"this->"), nullptr);
    hl::Type(c.typed);
    ASSERT_NE(List(), nullptr);
    const HWND hFrame = Frame()->m_hWnd;
    for (int vk : c.keys) {
      if (vk == -1) {
        m_pEdit->SetFocus();
      } else if (vk == -2) {
        hl::KeyDown(VK_MENU);
        hl::KeyUp(VK_MENU);
      } else {
        hl::PressKey(vk);
      }
    }
    hl::Pump();
    if (c.closed) {
      ExpectClosed(hFrame);
    } else {
      // A list that should still be open must also hold the keyboard. Giving the keyboard back to
      // the control afterwards closes it, as the "focus lost" case shows, so the next case starts
      // with no list.
      EXPECT_TRUE(::IsWindow(hFrame));
      EXPECT_EQ(CWnd::GetFocus(), List());
      m_pEdit->SetFocus();
      hl::Pump();
    }
    CString strText = Text();
    strText.Replace(L"\r\n", L"\n");
    EXPECT_EQ(strText, CString(c.text));
  }
}

TEST_F(IntelliSenseListTest, UndoAndRedoCloseTheList) {
  for (const bool bRedo : {false, true}) {
    SCOPED_TRACE(bRedo ? "redo" : "undo");
    SetText(L"this->");
    hl::Type(L"m");
    // An undo first, so that there is a step for redo to bring back.
    if (bRedo) {
      ASSERT_TRUE(m_pEdit->Undo(TRUE, TRUE));
    }
    // Opened by the command, so that typing does not drop what redo holds.
    ASSERT_TRUE(m_pEdit->InvokeIntelliSense());
    ASSERT_NE(Frame(), nullptr);
    const HWND hFrame = Frame()->m_hWnd;
    // Undo removes the typed "m", while redo puts it back.
    ASSERT_TRUE(bRedo ? m_pEdit->Redo(TRUE, TRUE) : m_pEdit->Undo(TRUE, TRUE));
    EXPECT_TRUE(::IsWindow(hFrame)) << "the close is a request, carried out after the step";
    ExpectClosed(hFrame);
    EXPECT_EQ(Text(), CString(bRedo ? L"this->m" : L"this->"));
  }
}

// ---- size and place ------------------------------------------------------------------------------------

TEST_F(IntelliSenseListTest, TheFrameFitsTheItemsAndStartsTheirTextsUnderTheCaret) {
  struct Case {
    const wchar_t* prefix;
    int items;
    bool scrolls;
  };
  // "this->" has 9 members, within the visible limit. "this->m_lf." has 14, so its list scrolls.
  const Case cases[] = {{L"this->", 9, false}, {L"this->m_lf.", 14, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << CString(c.prefix).ToUtf8());
    // The caret starts on the second row after four spaces, not at the control's left edge.
    SetText(L"int x;\n    ");
    const CPoint ptCaretBefore = CaretOnScreen();
    ASSERT_NE(TypeAndOpen(c.prefix), nullptr);
    CTsrBaseIntelliSenseLB* pList = List();
    ASSERT_EQ(pList->GetCount(), c.items);
    int nFirstTen = 0;
    // The list is as high as its first items up to m_nMaxVisibleItems, so 14 items are only as
    // tall as the first ten.
    for (int i = 0; i < std::min(c.items, CTsrIntelliSenseWnd::m_nMaxVisibleItems); ++i)
      nFirstTen += pList->GetItemHeight(i);
    const int nBar = c.scrolls ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
    CRect rcList;
    pList->GetWindowRect(&rcList);
    EXPECT_EQ(rcList.Height(), nFirstTen);
    // The list's width is the widest item plus a scroll bar's width, and the bar is added only
    // when the list scrolls.
    EXPECT_EQ(rcList.Width(), pList->GetMaxItemSize().cx + nBar);
    EXPECT_EQ(pList->GetListHeight(), nFirstTen);

    // The caret stands after the prefix, on the row of the caret before it.
    const CPoint pt = CaretOnScreen();
    EXPECT_EQ(pt.y, ptCaretBefore.y);
    CRect rcFrame;
    Frame()->GetWindowRect(&rcFrame);
    // How far the frame's left edge lies left of the caret, so that the item texts, which follow
    // the 16-pixel image, begin under the caret.
    const int nShift = 16 + 1 + 2 + 1 + 1;
    EXPECT_EQ(rcFrame.left, pt.x - nShift);
    // The frame starts one line height below the top of the caret's row, that is, right under the
    // row.
    EXPECT_EQ(rcFrame.top, pt.y + m_pEdit->GetLineHeight());
    EXPECT_EQ(rcFrame.Width(), rcList.Width() + 2 * ::GetSystemMetrics(SM_CXFRAME) - 2);
    EXPECT_EQ(rcFrame.Height(), rcList.Height() + 2 * ::GetSystemMetrics(SM_CYFRAME) - 2);
    // The list sits inside the frame, offset by the mini frame's border width on both axes.
    EXPECT_EQ(rcList.TopLeft(), rcFrame.TopLeft() + CSize(CMiniFrameWnd::BorderWidth(), CMiniFrameWnd::BorderWidth()));
    // The frame's top-left corner counts as client area, not as a sizing border.
    EXPECT_EQ(Frame()->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rcFrame.left, rcFrame.top)), HTCLIENT);
    m_pEdit->SetFocus();
    hl::Pump();
  }
}

TEST_F(IntelliSenseListTest, NearTheWorkAreasEdgesTheListGoesAboveTheRowAndLeftOfTheCaret) {
  struct Case {
    const char* name;
    RECT work;  // of the one screen, 1920 by 1080
    bool above;
    bool left;
  };
  // The caret's row lies near the parent's top-left (100, 100) on the screen.
  const Case cases[] = {
      {"room enough", {0, 0, 1920, 1080}, false, false},
      {"bar at the bottom", {0, 0, 1920, 200}, true, false},
      {"bar at the right", {0, 0, 200, 1080}, false, true},
      {"both", {0, 0, 200, 200}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One screen of 1920 by 1080 whose work area is made smaller for each case.
    hl::SetMonitors({tsr::MonitorArea{RECT{0, 0, 1920, 1080}, c.work, true}});
    SetText(L"");
    ASSERT_NE(TypeAndOpen(L"this->"), nullptr);
    const CPoint pt = CaretOnScreen();
    CRect rcFrame;
    Frame()->GetWindowRect(&rcFrame);
    const int nLine = m_pEdit->GetLineHeight();
    // Without room below, the frame's bottom meets the top of the caret's row. Without room to the
    // right, its right edge meets the caret's x.
    if (c.above) {
      EXPECT_EQ(rcFrame.bottom, pt.y) << "the frame ends where the caret's row begins";
    } else {
      EXPECT_EQ(rcFrame.top, pt.y + nLine);
    }
    if (c.left) {
      EXPECT_EQ(rcFrame.right, pt.x);
    } else {
      EXPECT_LT(rcFrame.left, pt.x);
    }
    m_pEdit->SetFocus();
    hl::Pump();
  }
}

// ---- completion off and nothing to show ----------------------------------------------------------

TEST_F(IntelliSenseListTest, WithoutItemsNothingOpensAndOnlyTheCommandBeeps) {
  struct Case {
    const char* name;
    BOOL enabled;
    const wchar_t* before;
    const wchar_t* typed;
  };
  // The last case has a known "->" prefix after m_argv, whose table holds no items.
  const Case cases[] = {
      {"completion off", FALSE, L"", L"this->"},
      {"completion off, a dot", FALSE, L"this->m_lf", L"."},
      {"unknown prefix", TRUE, L"", L"that->"},
      {"a known prefix with an empty table", TRUE, L"this->m_argv-", L">"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_pEdit->SetIntelliSenseEnabled(c.enabled);
    SetText(c.before);
    const int nBeeps = hl::BeepCount();
    // A trigger typed with nothing to show opens nothing and stays silent.
    EXPECT_EQ(TypeAndOpen(c.typed), nullptr);
    EXPECT_EQ(hl::BeepCount(), nBeeps) << "typing a trigger opens nothing, silently";
    // The command fails in the same state, but gives exactly one beep.
    EXPECT_FALSE(m_pEdit->InvokeIntelliSense());
    EXPECT_EQ(hl::BeepCount(), nBeeps + 1) << "the command reports that it has nothing";
    EXPECT_EQ(CountTopLevelsOfClass(RUNTIME_CLASS(CTsrIntelliSenseWnd)), 0);
    EXPECT_FALSE(m_pEdit->m_bPopupActive);
  }
}

TEST_F(IntelliSenseListTest, TheCommandOpensTheListForTheWordAlreadyTyped) {
  // "m_b" is already typed, so the command opens with m_bTrace selected, and Return replaces the
  // typed part with it.
  SetText(L"this->m_b");
  ASSERT_TRUE(m_pEdit->InvokeIntelliSense());
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(SelectedName(List()), L"m_bTrace");
  hl::PressKey(VK_RETURN);
  hl::Pump();
  EXPECT_EQ(Text(), CString(L"this->m_bTrace"));
}

// ---- lifetimes --------------------------------------------------------------------------------------

TEST_F(IntelliSenseListTest, AControlDestroyedUnderAnOpenListTakesTheListAlong) {
  ASSERT_NE(TypeAndOpen(L"this->m_"), nullptr);
  const HWND hFrame = Frame()->m_hWnd;
  const HWND hList = List()->m_hWnd;
  // Destroying the control destroys the frame and its list box at once; both handles are dead
  // before any pump.
  m_pEdit.reset();
  EXPECT_FALSE(::IsWindow(hFrame));
  EXPECT_FALSE(::IsWindow(hList));
  hl::Pump();
}

TEST_F(IntelliSenseListTest, ANewListTakesTheOldOnesPlace) {
  ASSERT_NE(TypeAndOpen(L"this->"), nullptr);
  const HWND hFirst = Frame()->m_hWnd;
  // Invoking again while a list is open closes the first frame and leaves one frame in all.
  ASSERT_TRUE(m_pEdit->InvokeIntelliSense());
  ASSERT_NE(Frame(), nullptr);
  EXPECT_FALSE(::IsWindow(hFirst));
  EXPECT_EQ(CountTopLevelsOfClass(RUNTIME_CLASS(CTsrIntelliSenseWnd)), 1);
  EXPECT_EQ(CWnd::GetFocus(), List());
  // A trigger typed into the open list opens the next list in its place.
  hl::Type(L"m_lf.");
  hl::Pump();
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(List()->GetCount(), 14);
  EXPECT_EQ(CountTopLevelsOfClass(RUNTIME_CLASS(CTsrIntelliSenseWnd)), 1);
  EXPECT_EQ(CWnd::GetFocus(), List());
  const HWND hLast = Frame()->m_hWnd;
  hl::PressKey(VK_ESCAPE);
  ExpectClosed(hLast);
  // Escape closes the list without touching the text that was typed.
  EXPECT_EQ(Text(), CString(L"this->m_lf."));
}

TEST_F(IntelliSenseListTest, CreateRefusesAParentThatIsNoEditControlAndKeepsTheItems) {
  std::unique_ptr<CObList> pItems(NewItems({L"one", L"two"}));
  auto pWnd = std::make_unique<CTsrIntelliSenseWnd>();
  // The parent is the plain parent window, not an edit control, so Create fails and makes no
  // window.
  EXPECT_FALSE(
      pWnd->Create(*pItems, WS_POPUP | WS_VISIBLE, CPoint(10, 10), m_pParent.get(), nullptr, nullptr, nullptr));
  EXPECT_EQ(pWnd->GetSafeHwnd(), nullptr);
  // The items stay in the caller's list after a failure, so the caller still owns them.
  EXPECT_EQ(pItems->GetCount(), 2);
  // A class that is no list box of these lists fails the same way, with no
  // window left behind.
  EXPECT_FALSE(pWnd->Create(*pItems, WS_POPUP | WS_VISIBLE, CPoint(10, 10), m_pEdit.get(), nullptr, nullptr,
                            RUNTIME_CLASS(CImageList)));
  EXPECT_EQ(pWnd->GetSafeHwnd(), nullptr);
  EXPECT_EQ(pItems->GetCount(), 2);
  // The control's list pointer and pop-up flag are left untouched by both failures.
  EXPECT_EQ(m_pEdit->m_pIntelliSenseWnd, nullptr);
  EXPECT_FALSE(m_pEdit->m_bPopupActive);
  // The items were made on the heap by NewItems and are freed here; the unique_ptr frees only the
  // list.
  m_pEdit->DeleteIntelliSenseItems(*pItems);
}

// ---- symbols ---------------------------------------------------------------------------------------------

class SymbolListTest : public IntelliSenseListTest {
protected:
  // Appends a definition to the control's symbol table. An empty sequence means the symbol is
  // found by its character alone.
  void AddSymbol(const wchar_t* name, const wchar_t* sequence, wchar_t ch) {
    TSR_EDIT_SYM_DEF def;
    def.m_strName = name;
    def.m_strSequence = sequence;
    def.m_nImageIndex = 0;
    def.m_chSymbol = ch;
    m_pEdit->m_lstSymbols.AddTail(def);
  }
};

TEST_F(SymbolListTest, LookupFindsACharacterOrASequenceOnlyInsideTheText) {
  AddSymbol(L"arrow", L"->", 0x2192);
  AddSymbol(L"not equal", L"!=", 0x2260);
  AddSymbol(L"alpha", L"", 0x03B1);
  struct Case {
    const wchar_t* text;
    int offset;
    BOOL forward;
    int length;  // of GetSymbolLengthAt; -1: not asked
    const wchar_t* found;
  };
  // In "->x", forward from 0 and backward from 2 both find the arrow with length 1. In "a->",
  // forward from 3 lies past the end and finds nothing. In "a-", a lone "-" is no sequence. The
  // characters themselves are found but give length 0. Empty text finds nothing either way.
  const Case cases[] = {
      {L"->x", 0, TRUE, 1, L"arrow"},
      {L"->x", 2, FALSE, 1, L"arrow"},
      {L"a->", 1, TRUE, 1, L"arrow"},
      {L"a->", 3, FALSE, 1, L"arrow"},
      {L"a->", 3, TRUE, 0, L""},
      {L"a-", 1, TRUE, 0, L""},
      {L"\x2260", 0, TRUE, 0, L"not equal"},
      {L"x!=", 3, FALSE, 1, L"not equal"},
      {L"", 0, TRUE, 0, L""},
      {L"", 0, FALSE, 0, L""},
      {L"\x03B1", 1, FALSE, 0, L"alpha"},
      {L"-", 0, FALSE, 0, L""},
  };
  for (const Case& c : cases) {
    const CString text(c.text);
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << (c.forward ? " forward" : " backward") << " in \""
                                    << text.ToUtf8() << "\"");
    EXPECT_EQ(m_pEdit->GetSymbolLengthAt(text, c.offset, c.forward), c.length);
    // Asked directly, at the same character GetSymbolLengthAt would read.
    int nAt = c.forward ? c.offset : c.offset - 1;
    nAt = std::max(nAt, 0);
    if (nAt >= text.GetLength()) continue;
    TSR_EDIT_SYM_DEF found;
    int nLength = -1;
    const BOOL bFound = m_pEdit->LookupSymbol(text, nAt, text.GetLength(), text[nAt], found, nLength, c.forward);
    EXPECT_EQ(bFound, *c.found != 0);
    if (bFound) {
      EXPECT_EQ(found.m_strName, CString(c.found));
    }
  }
  // A length beyond the text does not lead the search past its end.
  TSR_EDIT_SYM_DEF found;
  int nLength = 0;
  // A length of 40 on a two-character text still finds no match for the lone "-".
  EXPECT_FALSE(m_pEdit->LookupSymbol(CString(L"a-"), 1, 40, L'-', found, nLength, TRUE));
}

TEST_F(SymbolListTest, TheSymbolListFindsByFirstLetterAndInsertsTheCharacter) {
  AddSymbol(L"beta", L"", 0x03B2);
  AddSymbol(L"alpha", L"", 0x03B1);
  AddSymbol(L"bullet", L"", 0x2022);
  // The symbol list gets its images from this pointer, set directly here.
  m_pEdit->m_pSymbolImageList = &m_images;
  SetText(L"x");
  ASSERT_TRUE(m_pEdit->InvokeSymbolList());
  CTsrBaseIntelliSenseLB* pList = List();
  ASSERT_NE(pList, nullptr);
  EXPECT_TRUE(pList->IsKindOf(RUNTIME_CLASS(CTsrSymImagesLB)));
  ASSERT_EQ(pList->GetCount(), 3);
  EXPECT_EQ(pList->GetCurSel(), LB_ERR);
  // Every item comes first as it is added, so the list holds them reversed.
  EXPECT_EQ(ListNames(pList), (std::vector<std::wstring>{L"bullet", L"alpha", L"beta"}));
  struct Step {
    const wchar_t* typed;
    int selected;
  };
  // "b" selects bullet at 0, a second "b" moves to beta at 2, and a third wraps back to 0. "a"
  // selects alpha at 1. Neither "z" nor the upper-case "B" matches a first letter, so the
  // selection stays at 1.
  const Step steps[] = {{L"b", 0}, {L"b", 2}, {L"b", 0}, {L"a", 1}, {L"z", 1}, {L"B", 1}};
  for (const Step& s : steps) {
    hl::Type(s.typed);
    EXPECT_EQ(pList->GetCurSel(), s.selected) << "after " << CString(s.typed).ToUtf8();
  }
  // Set to prove that the symbol list does not ask: the count stays 0 and the insertion still
  // happens.
  m_pEdit->m_bRefuseInsert = TRUE;  // asked by completion only
  const HWND hFrame = Frame()->m_hWnd;
  hl::PressKey(VK_RETURN);
  ExpectClosed(hFrame);
  // Return inserts the character of the selected symbol, alpha, after the existing "x".
  EXPECT_EQ(Text(), CString(L"x\x03B1"));
  EXPECT_EQ(m_pEdit->m_nInsertAsked, 0);

  // Tab without a selection takes the first item.
  ASSERT_TRUE(m_pEdit->InvokeSymbolList());
  ASSERT_EQ(List()->GetCurSel(), LB_ERR);
  // With no selection, Tab inserts the character of the first item, bullet.
  hl::PressKey(VK_TAB);
  hl::Pump();
  EXPECT_EQ(Text(), CString(L"x\x03B1\x2022"));
  EXPECT_EQ(m_pEdit->m_pIntelliSenseWnd, nullptr);
}

TEST_F(SymbolListTest, AnEmptySymbolListReportsAndOpensNothing) {
  const int nBeeps = hl::BeepCount();
  // With an empty symbol table the command fails with one beep and opens no frame.
  EXPECT_FALSE(m_pEdit->InvokeSymbolList());
  EXPECT_EQ(hl::BeepCount(), nBeeps + 1);
  EXPECT_EQ(m_pEdit->m_pIntelliSenseWnd, nullptr);
}

}  // namespace

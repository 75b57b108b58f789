// The undo and redo drop-downs on a toolbar of the running application, on
// the headless window system: the names the active view gives, the run of
// names the pointer chooses with its label, and a click undoing (or redoing)
// that many steps in the view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ChildFrm.h"
#include "app/CustomEditCtrl.h"
#include "app/MainFrm.h"
#include "app/Resource.h"
#include "app/TessarineApp.h"
#include "app/TessarineDoc.h"
#include "app/TessarineView.h"
#include "app/UndoBar.h"
#include "app/UndoButton.h"
#include "app/UndoMenu.h"
#include "platform/backend/headless/Headless.h"
#include "platform/kit/MenuBar.h"
#include "tests/app/AppFixture.h"

namespace {

// A control whose undo can be made to fail at its n-th call, counting the
// calls.
class CFailingEditCtrl : public CCustomEditCtrl {
public:
  // Zero never matches, since the count is at least 1 after its increment, so by default no undo
  // fails.
  int failAt = 0;
  int undoCalls = 0;
  BOOL Undo(BOOL bSetCaret, BOOL bRedraw) override {
    // The call that makes undoCalls equal failAt reports failure without undoing anything.
    if (++undoCalls == failAt) return FALSE;
    return CCustomEditCtrl::Undo(bSetCaret, bRedraw);
  }
};

class CFailingView : public CTessarineView {
  DECLARE_DYNCREATE(CFailingView)
public:
  // Every view made by the test's template gets the failing control, so EditedView can cast to it.
  CTsrEditCtrl* CreateEdit() override { return new CFailingEditCtrl; }
};
IMPLEMENT_DYNCREATE(CFailingView, CTessarineView)

class UndoDropDownTest : public tsr::test::StartedAppFixture {
protected:
  UndoDropDownTest() : StartedAppFixture("tsr-undo") {}

  void SetUp() override {
    StartedAppFixture::SetUp();
    // A fatal failure in the base set-up leaves no application to add to.
    if (HasFatalFailure()) return;
    tmpl = new CMultiDocTemplate(IDR_TESSARINE_TYPE, RUNTIME_CLASS(CTessarineDoc), RUNTIME_CLASS(CChildFrame),
                                 RUNTIME_CLASS(CFailingView));
    app->AddDocTemplate(tmpl);
    // The toolbar belongs to the main frame and carries the two drop-down buttons that every test
    // opens.
    bar = std::make_unique<CTsrToolBar>();
    ASSERT_TRUE(bar->Create(main));
    undo = new CUndoButton(ID_EDIT_UNDO, -1, L"Undo");
    redo = new CUndoButton(ID_EDIT_REDO, -1, L"Redo");
    bar->InsertButton(undo);
    bar->InsertButton(redo);
  }

  void TearDown() override {
    // The bar goes before the application is torn down, while its parent window still exists.
    bar.reset();
    StartedAppFixture::TearDown();
  }

  // A new document whose control has had five edits, each a step of its
  // own; texts[i] is the text after i of them.
  CTessarineView* EditedView() {
    CTessarineView* view = ViewOf(tmpl->OpenDocumentFile(nullptr));
    if (!view) return nullptr;
    edit = static_cast<CFailingEditCtrl*>(view->GetEditCtrl());
    // texts[0] is the text before any edit, so after five edits texts[5] is the current text, and
    // undoing n steps should leave texts[5 - n].
    texts = {edit->GetText()};
    for (const wchar_t* piece : {L"one", L" two", L" three", L" four", L" five"}) {
      edit->InsertText(piece, edit->GetTextLength(), TRUE);
      texts.push_back(edit->GetText());
    }
    return view;
  }

  // Opens a button's drop-down and answers its bar.
  CUndoBar* Open(CUndoButton* button) {
    // Pumping after the open lets the headless system create the drop-down before its bar is asked
    // for.
    if (!button->OpenPopupMenu(nullptr, CPoint(100, 100))) return nullptr;
    tsr::headless::Pump();
    CTsrPopupMenu* popup = button->GetPopupMenu();
    // A drop-down whose bar is not a CUndoBar counts as not opened.
    return popup ? dynamic_cast<CUndoBar*>(popup->GetMenuBar()) : nullptr;
  }

  static CPoint ItemPoint(CListBox& list, int index) {
    CRect rc;
    list.GetItemRect(index, &rc);
    return rc.CenterPoint();
  }
  static std::vector<int> Selected(CListBox& list) {
    std::vector<int> sel;
    for (int i = 0; i < list.GetCount(); ++i)
      if (list.GetSel(i) > 0) sel.push_back(i);
    return sel;
  }
  static std::vector<CString> Names(CListBox& list) {
    std::vector<CString> names(static_cast<size_t>(list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i) list.GetText(i, names[static_cast<size_t>(i)]);
    return names;
  }
  static std::vector<CString> Names(const CStringList& lst) {
    std::vector<CString> names;
    for (POSITION pos = lst.GetHeadPosition(); pos != nullptr;) names.push_back(lst.GetNext(pos));
    return names;
  }
  static void Point(CListBox& list, CPoint pt) { tsr::headless::Mouse(list.m_hWnd, WM_MOUSEMOVE, pt); }
  // A press and a release at the same point, then a pump, so that whatever the click starts has
  // finished before the test checks.
  static void Click(CListBox& list, CPoint pt) {
    tsr::headless::Mouse(list.m_hWnd, WM_LBUTTONDOWN, pt, MK_LBUTTON);
    tsr::headless::Mouse(list.m_hWnd, WM_LBUTTONUP, pt);
    tsr::headless::Pump();
  }

  CMultiDocTemplate* tmpl = nullptr;
  std::unique_ptr<CTsrToolBar> bar;
  CUndoButton* undo = nullptr;
  CUndoButton* redo = nullptr;
  CFailingEditCtrl* edit = nullptr;
  std::vector<CString> texts;
};

TEST_F(UndoDropDownTest, PointingChoosesARunOfNamesFromTheTopAndAClickUndoesThemAsOne) {
  CTessarineView* view = EditedView();
  ASSERT_NE(view, nullptr);
  CStringList expected;
  view->GetUndoActions(expected);
  ASSERT_EQ(expected.GetCount(), 5);

  CUndoBar* undoBar = Open(undo);
  ASSERT_NE(undoBar, nullptr);
  EXPECT_TRUE(undo->m_bDrawDownArrow);
  CListBox& list = undoBar->GetList();
  EXPECT_EQ(Names(list), Names(expected));
  EXPECT_EQ(Names(undo->GetActionNames()), Names(expected));
  EXPECT_TRUE(undoBar->GetLabel().IsEmpty());

  struct Step {
    int item;
    std::vector<int> selected;
    const wchar_t* label;
  } steps[] = {
      {2, {0, 1, 2}, L"Undo 3 Actions"},
      {4, {0, 1, 2, 3, 4}, L"Undo 5 Actions"},
      {0, {0}, L"Undo 1 Actions"},
      {2, {0, 1, 2}, L"Undo 3 Actions"},
  };
  for (const Step& s : steps) {
    Point(list, ItemPoint(list, s.item));
    EXPECT_EQ(Selected(list), s.selected) << s.item;
    EXPECT_EQ(undoBar->GetLabel(), CString(s.label)) << s.item;
  }

  CUndoMenu* popup = DYNAMIC_DOWNCAST(CUndoMenu, undo->GetPopupMenu());
  ASSERT_NE(popup, nullptr);
  // Clicking item 2 undoes three steps at once, from five edits to texts[2], and closes the
  // drop-down.
  Click(list, ItemPoint(list, 2));
  EXPECT_EQ(undo->GetSelectedCount(), 3);
  EXPECT_EQ(edit->GetText(), texts[2]) << "three steps undone";
  EXPECT_EQ(undo->GetPopupMenu(), nullptr) << "the drop-down closed";

  // The redo list counts with the same label, and redoes.
  CStringList redoNames;
  view->GetRedoActions(redoNames);
  CUndoBar* redoBar = Open(redo);
  ASSERT_NE(redoBar, nullptr);
  CListBox& redoList = redoBar->GetList();
  ASSERT_EQ(redoList.GetCount(), 3);
  EXPECT_EQ(Names(redoList), Names(redoNames));
  Point(redoList, ItemPoint(redoList, 1));
  // The redo drop-down uses the same label wording, so pointing at item 1 reads "Undo 2 Actions".
  EXPECT_EQ(redoBar->GetLabel(), CString(L"Undo 2 Actions"));
  Click(redoList, ItemPoint(redoList, 1));
  EXPECT_EQ(redo->GetSelectedCount(), 2);
  // Redoing two of the three undone steps goes from texts[2] to texts[4].
  EXPECT_EQ(edit->GetText(), texts[4]);

  // The undo list has grown by the redone steps.
  undoBar = Open(undo);
  ASSERT_NE(undoBar, nullptr);
  // Two steps were never undone and two were redone, so four names.
  EXPECT_EQ(undoBar->GetList().GetCount(), 4);
  EXPECT_EQ(undo->GetSelectedCount(), 0) << "a new drop-down starts with nothing chosen";
}

TEST_F(UndoDropDownTest, AClickBelowTheLastNameDoesNothingAndThePopupStays) {
  ASSERT_NE(EditedView(), nullptr);
  CUndoBar* undoBar = Open(undo);
  ASSERT_NE(undoBar, nullptr);
  CListBox& list = undoBar->GetList();
  CRect last, client;
  list.GetItemRect(4, &last);
  list.GetClientRect(&client);
  // The point two pixels below the last item must still be inside the list for the click to reach
  // it.
  ASSERT_LT(last.bottom + 2, client.bottom) << "the list needs room below its names";
  const CPoint below(last.CenterPoint().x, last.bottom + 2);
  Point(list, ItemPoint(list, 1));
  Point(list, below);
  // The run chosen by pointing at item 1 stays in place after the pointer moves below the names.
  EXPECT_EQ(undoBar->GetLabel(), CString(L"Undo 2 Actions")) << "pointing below the names changes nothing";
  Click(list, below);
  EXPECT_EQ(edit->GetText(), texts[5]);
  EXPECT_EQ(undo->GetSelectedCount(), 0);
  ASSERT_NE(undo->GetPopupMenu(), nullptr);
  EXPECT_TRUE(undo->GetPopupMenu()->IsWindowVisible());
}

TEST_F(UndoDropDownTest, AStepThatFailsEndsTheRun) {
  ASSERT_NE(EditedView(), nullptr);
  // The second undo call fails, so of a run of four only the first step is undone.
  edit->failAt = 2;
  CUndoBar* undoBar = Open(undo);
  ASSERT_NE(undoBar, nullptr);
  CListBox& list = undoBar->GetList();
  Point(list, ItemPoint(list, 3));
  Click(list, ItemPoint(list, 3));
  EXPECT_EQ(undo->GetSelectedCount(), 4);
  EXPECT_EQ(edit->GetText(), texts[4]) << "the newest undone, the next failed";
  EXPECT_EQ(edit->undoCalls, 2) << "nothing tried after the failure";
}

TEST_F(UndoDropDownTest, WithoutAnEditorViewTheListIsEmpty) {
  // Names from an earlier drop-down do not stay.
  CTessarineView* view = EditedView();
  ASSERT_NE(view, nullptr);
  CUndoBar* undoBar = Open(undo);
  ASSERT_NE(undoBar, nullptr);
  // The first drop-down is closed and the document closed after it, so that no editor view is
  // active at the second open.
  undo->GetPopupMenu()->PostMessage(WM_CLOSE);
  tsr::headless::Pump();
  view->GetDocument()->OnCloseDocument();
  tsr::headless::Pump();

  undoBar = Open(undo);
  ASSERT_NE(undoBar, nullptr) << "an empty list still opens";
  EXPECT_EQ(undoBar->GetList().GetCount(), 0);
  EXPECT_TRUE(undo->GetActionNames().IsEmpty());
}

TEST_F(UndoDropDownTest, ADisabledButtonOrTheKitCustomisingOpensNothing) {
  ASSERT_NE(EditedView(), nullptr);
  undo->SetDisabled(TRUE);
  EXPECT_EQ(undo->CreatePopupMenu(), nullptr);
  EXPECT_FALSE(undo->OpenPopupMenu(nullptr, CPoint(0, 0)));
  undo->SetDisabled(FALSE);
  // Customise mode is a setting of the whole toolbar class, so it is switched off again before the
  // test ends.
  CTsrToolBar::SetCustomizeMode(TRUE);
  EXPECT_EQ(undo->CreatePopupMenu(), nullptr);
  EXPECT_FALSE(undo->OpenPopupMenu(nullptr, CPoint(0, 0)));
  CTsrToolBar::SetCustomizeMode(FALSE);
  EXPECT_EQ(undo->GetPopupMenu(), nullptr);
}

TEST_F(UndoDropDownTest, TheBarLaysOutItsListOverALabelOfOneLine) {
  ASSERT_NE(EditedView(), nullptr);
  CUndoBar* undoBar = Open(undo);
  ASSERT_NE(undoBar, nullptr);
  CRect client;
  undoBar->GetClientRect(&client);
  // Worked example for the layout below: with a tmHeight of 16 the label is (5, 92, 155, 110) and
  // the list (5, 5, 155, 87), leaving 5 pixels between them and 5 around the edges.
  EXPECT_EQ(client.Size(), CSize(160, 115));

  CClientDC dc(undoBar);
  CFont* old = dc.SelectObject(CTsrMenuBar::GetMenuFont());
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(old);
  // The label is one line of the menu font plus 2 pixels.
  const int labelHeight = tm.tmHeight + 2;
  EXPECT_EQ(undoBar->GetLabelRect(), CRect(5, 110 - labelHeight, 155, 110));
  CRect list;
  undoBar->GetList().GetWindowRect(&list);
  undoBar->ScreenToClient(&list);
  EXPECT_EQ(list, CRect(5, 5, 155, 105 - labelHeight));
  // The list shows its scroll bar only while the names need it.
  EXPECT_EQ(undoBar->GetList().GetStyle() & 0x50000109u, 0x50000109u);
  EXPECT_TRUE(undoBar->GetList().GetExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_EQ(undoBar->GetParentButton(), undo);
}

TEST_F(UndoDropDownTest, TheDropDownClassesAreMadeByName) {
  struct Case {
    const char* name;
    const CRuntimeClass* cls;
  } cases[] = {{"CUndoBar", RUNTIME_CLASS(CUndoBar)},
               {"CUndoButton", RUNTIME_CLASS(CUndoButton)},
               {"CUndoMenu", RUNTIME_CLASS(CUndoMenu)}};
  for (const Case& c : cases) {
    // Each class is made from its name alone through the runtime class registry and deleted
    // through its CObject pointer.
    CObject* obj = CRuntimeClass::CreateObject(c.name);
    ASSERT_NE(obj, nullptr) << c.name;
    EXPECT_EQ(obj->GetRuntimeClass(), c.cls) << c.name;
    delete obj;
  }
  // A bar outside an undo drop-down has no button.
  CUndoBar loose;
  EXPECT_EQ(loose.GetParentButton(), nullptr);
}

}  // namespace

// The undo drop-down on a real display: a frame with a toolbar holding an
// undo button over an editor view with five edits. A click on the button's
// arrow opens the list of steps, the pointer on the third name chooses the
// first three and the label counts them, and a click there takes the text
// back to where it was three edits ago.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/ChildFrm.h"
#include "app/Resource.h"
#include "app/TessarineDoc.h"
#include "app/TessarineView.h"
#include "app/UndoBar.h"
#include "app/UndoButton.h"
#include "platform/backend/wx/WxBackend.h"
#include "platform/framework/Framework.h"
#include "platform/kit/Kit.h"
#include "tests/gui/GuiTestUtil.h"

namespace {

class CGuiUndoFrame : public CTsrMDIFrameWnd {
public:
  CTsrToolBar bar;
  CUndoButton* undo = nullptr;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    if (CTsrMDIFrameWnd::OnCreate(cs) == -1) return -1;
    undo = new CUndoButton(ID_EDIT_UNDO, -1, L"Undo");
    bar.InsertButton(undo);
    return bar.Create(this) ? 0 : -1;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGuiUndoFrame, CTsrMDIFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

std::vector<std::string> MoveTo(const CPoint& p) {
  return {"xdotool", "mousemove", "--sync", std::to_string(p.x), std::to_string(p.y)};
}

class GuiUndoDropDown : public ::testing::Test {
protected:
  void SetUp() override {
    frame = new CGuiUndoFrame;
    ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    frame->MoveWindow(40, 30, 640, 420);
    tmpl = new CMultiDocTemplate(IDR_TESSARINE_TYPE, RUNTIME_CLASS(CTessarineDoc), RUNTIME_CLASS(CChildFrame),
                                 RUNTIME_CLASS(CTessarineView));
    app.AddDocTemplate(tmpl);
    CDocument* doc = tmpl->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    auto* view = DYNAMIC_DOWNCAST(CTessarineView, doc->GetNextView(pos));
    ASSERT_NE(view, nullptr);
    edit = view->GetEditCtrl();
    frame->ShowWindow(SW_SHOW);
    ASSERT_EQ(gui::WaitShown(frame->m_hWnd), "");
  }

  // Five edits typed as a person would, each a step of its own (typing,
  // Enter, typing, Tab, typing); texts[i] is the text after i of them.
  // Lower-case letters only: Shift, or a change between word and other
  // characters, would end a typing step.
  std::string TypeFiveEdits() {
    const std::vector<std::pair<std::vector<std::string>, const wchar_t*>> edits{
        {{"xdotool", "type", "--delay", "15", "typedonthefirstlineofthescript"}, L"typedonthefirstlineofthescript"},
        {{"xdotool", "key", "Return"}, L"\n"},
        {{"xdotool", "type", "--delay", "15", "thesecondlinegoeson"}, L"thesecondlinegoeson"},
        {{"xdotool", "key", "Tab"}, L"\t"},
        {{"xdotool", "type", "--delay", "15", "afteratab"}, L"afteratab"},
    };
    texts = {edit->GetText()};
    std::vector<gui::Step> steps{gui::FocusTo(frame->m_hWnd, edit->m_hWnd)};
    for (const auto& [argv, added] : edits) {
      texts.push_back(texts.back() + added);
      const CString want = texts.back();
      steps.push_back({argv, [this, want] { return edit->GetText() == want; }, want.ToUtf8()});
    }
    return gui::Perform(steps);
  }

  void TearDown() override {
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    app.m_pMainWnd = nullptr;
    EXPECT_TRUE(gui::Eventually([] { return tsr::wx::NativeTopLevelWindows() == 0; }));
  }

  CUndoBar* OpenBar() const {
    CTsrPopupMenu* popup = frame->undo->GetPopupMenu();
    return popup && popup->IsWindowVisible() ? dynamic_cast<CUndoBar*>(popup->GetMenuBar()) : nullptr;
  }

  CWinApp app{L"GuiUndoDropDown"};
  CGuiUndoFrame* frame = nullptr;
  CMultiDocTemplate* tmpl = nullptr;
  CTsrEditCtrl* edit = nullptr;
  std::vector<CString> texts;
};

TEST_F(GuiUndoDropDown, PointingAtTheThirdNameChoosesThreeStepsAndAClickUndoesThem) {
  ASSERT_EQ(TypeFiveEdits(), "");
  CRect arrow = frame->bar.GetDropDownRect(0);
  ASSERT_FALSE(arrow.IsRectEmpty()) << "the undo button draws its arrow";
  frame->bar.ClientToScreen(&arrow);
  const CPoint arrowAt = arrow.CenterPoint();
  ASSERT_EQ(gui::Perform({{MoveTo(arrowAt), nullptr, "pointer to the arrow"},
                          {{"xdotool", "click", "1"}, [&] { return OpenBar() != nullptr; }, "open the drop-down"}}),
            "");
  CUndoBar* bar = OpenBar();
  CListBox& list = bar->GetList();
  ASSERT_EQ(list.GetCount(), 5);
  ASSERT_EQ(gui::WaitShown(frame->undo->GetPopupMenu()->m_hWnd), "");

  CRect third;
  list.GetItemRect(2, &third);
  list.ClientToScreen(&third);
  ASSERT_EQ(gui::Perform({{MoveTo(third.CenterPoint()), [&] { return bar->GetLabel() == L"Undo 3 Actions"; },
                           "pointer on the third name"}}),
            "");
  ASSERT_EQ(gui::WaitShown(frame->undo->GetPopupMenu()->m_hWnd), "");
  EXPECT_EQ(list.GetSelCount(), 3);

  tsr::wx::SyncWithDisplay();
  cairo_surface_t* screen = gui::ScreenShot();
  ASSERT_NE(screen, nullptr);
  CRect popupRect, frameRect;
  frame->undo->GetPopupMenu()->GetWindowRect(&popupRect);
  frame->GetWindowRect(&frameRect);
  CRect shown;
  shown.UnionRect(&popupRect, &frameRect);
  gui::SaveCrop(screen, shown, gui::OutputDir() + "/undo-dropdown.png");
  // The three chosen names are highlighted alike, the fourth is not.
  std::vector<unsigned> rows;
  for (int i = 0; i < 4; ++i) {
    CRect item;
    list.GetItemRect(i, &item);
    list.ClientToScreen(&item);
    rows.push_back(gui::Pixel(screen, item.left + 2, item.CenterPoint().y));
  }
  cairo_surface_destroy(screen);
  EXPECT_EQ(rows[0], rows[1]);
  EXPECT_EQ(rows[1], rows[2]);
  EXPECT_NE(rows[2], rows[3]);

  ASSERT_EQ(gui::Perform({{{"xdotool", "click", "1"},
                           [&] { return frame->undo->GetPopupMenu() == nullptr && edit->GetText() == texts[2]; },
                           "click on the third name"}}),
            "");
  EXPECT_EQ(frame->undo->GetSelectedCount(), 3);
  EXPECT_EQ(edit->GetText(), texts[2]);
}

}  // namespace

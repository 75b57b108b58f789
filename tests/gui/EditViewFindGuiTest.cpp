// The edit view's find dialog on a real display: Ctrl+F opens the toolkit's
// dialog offering the word at the caret, a word typed into it and Enter
// select that word in the control, and while the dialog is open the frame
// takes no click and no key; once it is closed the frame takes both again.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "editctrl/TsrEditView.h"
#include "platform/backend/wx/WxBackend.h"
#include "platform/framework/Framework.h"
#include "platform/ui/WindowSystem.h"
#include "tests/gui/GuiTestUtil.h"

namespace {

// Counts the clicks and keys that reach the control.
class CCountingEditCtrl : public CTsrEditCtrl {
public:
  int clicks = 0;
  int keys = 0;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_LBUTTONDOWN) ++clicks;
    if (message == WM_KEYDOWN || message == WM_CHAR) ++keys;
    return CTsrEditCtrl::WindowProc(message, wParam, lParam);
  }
};

class CGuiEditView : public CTsrEditView {
public:
  CCountingEditCtrl* Edit() const { return static_cast<CCountingEditCtrl*>(m_pEdit); }
  CTsrEditCtrl* CreateEdit() override { return new CCountingEditCtrl; }
};

class GuiEditViewFind : public ::testing::Test {
protected:
  void SetUp() override {
    g_strEditLastFindText.Empty();
    g_dwEditFindFlags = FR_DOWN;
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    frame->MoveWindow(40, 40, 560, 360);
    view = new CGuiEditView;
    ASSERT_TRUE(view->Create(nullptr, L"", AFX_WS_DEFAULT_VIEW, CRect(0, 0, 100, 100), frame, AFX_IDW_PANE_FIRST));
    frame->SetActiveView(view);
    frame->RecalcLayout();
    edit = view->Edit();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(font.CreatePointFont(120, L"DejaVu Sans Mono"));
    edit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE);
    edit->SetWindowText(L"alpha beta gamma\ngamma delta");
    edit->SetCurOffset(8);  // inside beta
    frame->ShowWindow(SW_SHOW);
    view->SetFocus();
    ASSERT_EQ(gui::WaitShown(frame->m_hWnd), "");
  }

  void TearDown() override {
    if (::IsWindow(frameHwnd())) frame->DestroyWindow();
    app.m_pMainWnd = nullptr;
    EXPECT_TRUE(gui::Eventually([] { return tsr::wx::NativeTopLevelWindows() == 0; }));
  }

  HWND frameHwnd() const { return frame ? frame->m_hWnd : nullptr; }

  bool Selects(int from, int to) const {
    int a = -1, e = -1;
    edit->GetSel(a, e);
    return a == from && e == to;
  }

  // The keyboard to the find dialog, found by its title on the display.
  gui::Step FocusDialog() {
    return {{"xdotool", "search", "--sync", "--name", "^Find$", "windowfocus", "--sync"}, {}, "keyboard to the dialog"};
  }

  CWinApp app{L"GuiEditViewFind"};
  CFrameWnd* frame = nullptr;
  CGuiEditView* view = nullptr;
  CCountingEditCtrl* edit = nullptr;
  CFont font;
};

TEST_F(GuiEditViewFind, TheDialogFindsTheTypedWordAndHoldsTheFrameUntilItCloses) {
  CRect textRect = edit->GetTextRect();
  edit->ClientToScreen(&textRect);
  // A point on the second row: a click there would move the caret.
  const CPoint onText(textRect.left + 4, textRect.top + edit->GetLineHeight() * 3 / 2);
  std::string shot;
  HWND dialog = nullptr;
  std::string pending = "no dialog";
  auto dialogShown = [&] {
    CTsrEditFindDlg* dlg = view->GetFindDialog();
    pending = dlg ? tsr::wx::PendingOnScreen(dlg->m_hWnd) : "no dialog";
    if (!pending.empty()) return false;
    dialog = dlg->m_hWnd;
    return true;
  };
  const std::string done = gui::Perform({
      gui::FocusTo(frame->m_hWnd, edit->m_hWnd),
      {{"xdotool", "key", "ctrl+f"}, dialogShown, "Ctrl+F opens the dialog"},
  });
  ASSERT_EQ(done, "") << pending;
  const tsr::ControlModel* model = tsr::ControlOf(dialog);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->findWhat, CString(L"beta")) << "the word at the caret is offered";
  EXPECT_FALSE(model->replace);
  EXPECT_FALSE(frame->IsWindowEnabled());

  const std::string found = gui::Perform({
      FocusDialog(),
      {{"xdotool", "key", "ctrl+a"}, {}, "select the offered word"},
      {{"xdotool", "type", "gamma"}, {}, "type a word"},
      {{"xdotool", "key", "Return"},
       [&] {
         if (!Selects(11, 16) || !tsr::wx::PendingOnScreen(frame->m_hWnd).empty()) return false;
         tsr::wx::SyncWithDisplay();
         if (cairo_surface_t* screen = gui::ScreenShot()) {
           CRect rc;
           frame->GetWindowRect(&rc);
           shot = gui::OutputDir() + "/gui-edit-view-find.png";
           gui::SaveCrop(screen, CRect(0, 0, rc.right + 400, rc.bottom + 200), shot);
           cairo_surface_destroy(screen);
         }
         return true;
       },
       "Enter finds the word"},
  });
  ASSERT_EQ(found, "");
  EXPECT_EQ(g_strEditLastFindText, CString(L"gamma"));
  std::printf("screenshot of the found word: %s\n", shot.c_str());

  // A click on the text and a key to the frame, each followed by a search
  // from the dialog: the dialog's events come after them, so once the search
  // is seen, the frame has had its chance to take them.
  const int clicksBefore = edit->clicks;
  const int keysBefore = edit->keys;
  const std::string held = gui::Perform({
      gui::PointerTo(onText),
      {{"xdotool", "click", "1"}, {}, "a click on the text"},
      FocusDialog(),
      {{"xdotool", "key", "Return"}, [&] { return Selects(17, 22); }, "Enter finds the next one"},
      {{"xdotool", "windowfocus", "--sync", gui::XWindowOf(frame->m_hWnd)}, {}, "keyboard to the frame"},
      {{"xdotool", "key", "x"}, {}, "a key to the frame"},
      FocusDialog(),
      {{"xdotool", "key", "Return"}, [&] { return Selects(11, 16); }, "Enter wraps to the first one"},
  });
  ASSERT_EQ(held, "");
  EXPECT_EQ(edit->clicks, clicksBefore) << "the frame took no click";
  EXPECT_EQ(edit->keys, keysBefore) << "the frame took no key";
  EXPECT_EQ(edit->GetText(), CString(L"alpha beta gamma\ngamma delta"));

  // Escape closes the dialog; the frame takes input again, the view the keyboard.
  const std::string closed = gui::Perform({
      {{"xdotool", "key", "Escape"},
       [&] { return view->GetFindDialog() == nullptr && frame->IsWindowEnabled(); },
       "Escape closes the dialog"},
      gui::FocusTo(frame->m_hWnd, edit->m_hWnd),
      {{"xdotool", "click", "1"}, [&] { return edit->clicks == clicksBefore + 1; }, "a click on the text"},
      {{"xdotool", "key", "x"}, [&] { return edit->GetText().Find(L'x') >= 0; }, "a key to the text"},
  });
  ASSERT_EQ(closed, "");
  EXPECT_EQ(CWnd::GetFocus(), edit);
}

// The dialog's texts travel in buffers of 128 characters. A find text typed
// longer than that used to be cut unseen, so the search looked for less than
// the field showed; the field now takes no more than the search uses.
TEST_F(GuiEditViewFind, TheFieldHoldsNoMoreThanTheSearchLooksFor) {
  const CString run(L'a', 150);
  edit->SetWindowText(L"x " + run + L" y");
  edit->SetCurOffset(0);
  HWND dialog = nullptr;
  const std::string done = gui::Perform({
      gui::FocusTo(frame->m_hWnd, edit->m_hWnd),
      {{"xdotool", "key", "ctrl+f"},
       [&] {
         CTsrEditFindDlg* dlg = view->GetFindDialog();
         if (!dlg || !tsr::wx::PendingOnScreen(dlg->m_hWnd).empty()) return false;
         dialog = dlg->m_hWnd;
         return true;
       },
       "Ctrl+F opens the dialog"},
      FocusDialog(),
      {{"xdotool", "key", "ctrl+a"}, {}, "select the offered word"},
      {{"xdotool", "type", run.ToUtf8()}, {}, "type a long find text"},
      {{"xdotool", "key", "Return"},
       [&] { return !Selects(0, 0) && Selects(2, 2 + g_strEditLastFindText.GetLength()); },
       "Enter finds it"},
  });
  ASSERT_EQ(done, "");
  const tsr::ControlModel* model = tsr::ControlOf(dialog);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(g_strEditLastFindText, model->findWhat) << "the search looks for what the field shows";
  EXPECT_EQ(model->findWhat, CString(L'a', 127)) << "the field took as much as the search can use";
}

}  // namespace

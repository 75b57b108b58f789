// Message boxes without a person: one-shot answers, a log of what was shown,
// the owner held still meanwhile; the wait cursor; the framework's window
// lookups.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/Headless.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

namespace {

using tsr::headless::MessageBoxShown;

// Each test starts from an empty box log, a visible top-level frame and a focused child with id 7.
// TearDown drops any one-shot handler a test set but never used, so that it cannot answer a box in
// a later test.
class ModalTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The log persists from one test to the next, and the size checks below count from zero.
    tsr::headless::ClearMessageBoxLog();
    ASSERT_TRUE(
        frame.CreateEx(0, nullptr, L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, L"child", WS_CHILD | WS_VISIBLE, CRect(10, 10, 100, 100), &frame, 7));
    // The focus on the child is the known starting point that OwnerTakesNoInputWhileTheBoxIsUp
    // expects to get back.
    child.SetFocus();
  }
  void TearDown() override { tsr::headless::OnNextMessageBox(nullptr); }

  CWnd frame;
  CWnd child;
};

TEST_F(ModalTest, HandlerAnswersAndEveryBoxIsLogged) {
  struct Case {
    UINT type;
    int handlerAnswer;  // 0: no handler
    int expected;
  };
  // Rows without a handler give the unanswered default for each button set. The MB_DEFBUTTON2 row
  // shows that the default-button flag does not choose this answer: the second button, No, is not
  // returned, IDCANCEL is.
  const Case cases[] = {
      {MB_OK, 0, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, 0, IDCANCEL},
      {MB_YESNO | MB_ICONWARNING, 0, IDNO},
      {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, 0, IDCANCEL},
      {MB_RETRYCANCEL | MB_ICONERROR, 0, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_ICONERROR, 0, IDABORT},
      {MB_YESNO | MB_ICONQUESTION, IDYES, IDYES},
      {MB_OKCANCEL, IDOK, IDOK},
      {MB_ABORTRETRYIGNORE, IDIGNORE, IDIGNORE},
  };
  for (const Case& c : cases) {
    // The type flags are printed with any failure, which tells the rows apart.
    SCOPED_TRACE(c.type);
    // Clearing the log per case makes index 0 this case's box.
    tsr::headless::ClearMessageBoxLog();
    // Only filled when a handler runs, so it is compared only in that case.
    MessageBoxShown seen;
    if (c.handlerAnswer) {
      tsr::headless::OnNextMessageBox([&](const MessageBoxShown& box) {
        seen = box;
        return c.handlerAnswer;
      });
    }
    EXPECT_EQ(child.MessageBox(L"Save the changes?", L"Editor", c.type), c.expected);
    ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u) << "shown boxes are logged, answered or not";
    const MessageBoxShown& logged = tsr::headless::MessageBoxLog()[0];
    EXPECT_EQ(logged.text, CString(L"Save the changes?"));
    EXPECT_EQ(logged.caption, CString(L"Editor"));
    // The masks split the type into its parts: MB_YESNO | MB_ICONWARNING gives MB_YESNO as
    // Buttons() and MB_ICONWARNING as Icon(), and MB_DEFBUTTON2 falls in neither mask.
    EXPECT_EQ(logged.Buttons(), c.type & MB_TYPEMASK);
    EXPECT_EQ(logged.Icon(), c.type & MB_ICONMASK);
    EXPECT_EQ(logged.answer, c.expected);
    EXPECT_EQ(logged.owner, frame.GetSafeHwnd()) << "a child's box belongs to its top-level window";
    if (c.handlerAnswer) {
      EXPECT_EQ(seen.text, logged.text);
    }
  }
}

// The second box finds no handler and gets the unanswered default for MB_YESNO, which is IDNO;
// both boxes are still logged.
TEST_F(ModalTest, HandlerIsUsedOnce) {
  int calls = 0;
  tsr::headless::OnNextMessageBox([&](const MessageBoxShown&) {
    ++calls;
    return IDYES;
  });
  EXPECT_EQ(::MessageBoxW(frame, L"first", L"c", MB_YESNO), IDYES);
  EXPECT_EQ(::MessageBoxW(frame, L"second", L"c", MB_YESNO), IDNO);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(tsr::headless::MessageBoxLog().size(), 2u);
}

// The handler runs while the box is up, so what it reads is the owner's state during the box.
TEST_F(ModalTest, OwnerTakesNoInputWhileTheBoxIsUp) {
  bool enabledDuring = true;
  tsr::headless::OnNextMessageBox([&](const MessageBoxShown& box) {
    // The frame is the owner here, because the box was asked for by its child.
    enabledDuring = frame.IsWindowEnabled();
    EXPECT_TRUE(box.ownerDisabled);
    return IDOK;
  });
  child.MessageBox(L"text");
  EXPECT_FALSE(enabledDuring);
  EXPECT_TRUE(frame.IsWindowEnabled());
  EXPECT_EQ(CWnd::GetFocus(), &child) << "the focus comes back where it was";

  // Unless what was chosen gave it to another window of the owner meanwhile.
  CWnd other;
  ASSERT_TRUE(other.Create(nullptr, L"other", WS_CHILD | WS_VISIBLE, CRect(100, 10, 200, 100), &frame, 8));
  tsr::headless::OnNextMessageBox([&](const MessageBoxShown&) {
    other.SetFocus();
    return IDOK;
  });
  child.MessageBox(L"text");
  EXPECT_EQ(CWnd::GetFocus(), &other);

  // An owner the program had disabled itself stays disabled.
  frame.EnableWindow(FALSE);
  child.MessageBox(L"text");
  EXPECT_FALSE(frame.IsWindowEnabled());
}

TEST_F(ModalTest, CaptionsDefaultToTheApplicationsName) {
  {
    // Without an application the box keeps the system's own caption.
    ::MessageBoxW(nullptr, L"no owner", nullptr, MB_OK);
    // No CWinApp exists yet, so the window's box also falls back to the system caption.
    child.MessageBox(L"no app");
    ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 2u);
    EXPECT_EQ(tsr::headless::MessageBoxLog()[0].caption, CString(L"Error"));
    EXPECT_EQ(tsr::headless::MessageBoxLog()[0].owner, nullptr);
    EXPECT_EQ(tsr::headless::MessageBoxLog()[1].caption, CString(L"Error"));
  }
  tsr::headless::ClearMessageBoxLog();
  // While this application object lives, its name becomes the default caption and its m_pMainWnd
  // is what AfxGetMainWnd returns.
  auto app = std::make_unique<CWinApp>(L"Wendlemar");
  app->m_pMainWnd = &frame;
  EXPECT_EQ(AfxGetMainWnd(), &frame);
  ::SetFocus(nullptr);
  ::SetForegroundWindow(nullptr);
  // The focus and the foreground were cleared just before, so the owner checked below can only
  // come from the main window.
  AfxMessageBox(L"from the application", MB_OK | MB_ICONINFORMATION);
  child.MessageBox(L"from a window");
  child.MessageBox(L"own caption", L"Mine");
  ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 3u);
  const auto& log = tsr::headless::MessageBoxLog();
  EXPECT_EQ(log[0].caption, CString(L"Wendlemar"));
  EXPECT_EQ(log[0].owner, frame.GetSafeHwnd()) << "the main window owns the application's boxes";
  EXPECT_EQ(log[0].Icon(), static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_EQ(log[1].caption, CString(L"Wendlemar"));
  EXPECT_EQ(log[2].caption, CString(L"Mine"));
  // Destroying the application empties the main-window lookup.
  app.reset();
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(ModalTest, WaitCursorShowsUntilTheOutermostEndsAndWinsOverWindows) {
  // This class's cursor is the I-beam. The window is a popup placed outside the frame, so moves
  // over it see only its own cursor.
  LPCTSTR ibeam = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_IBEAM));
  CWnd text;
  ASSERT_TRUE(text.CreateEx(0, ibeam, L"text", WS_POPUP | WS_VISIBLE, CRect(320, 10, 400, 100), nullptr, 0));
  tsr::headless::Mouse(text, WM_MOUSEMOVE, CPoint(5, 5));
  ASSERT_EQ(tsr::headless::Cursor(), IDC_IBEAM);
  {
    // The constructor starts the wait; the destructor at the closing brace ends it.
    CWaitCursor outer;
    EXPECT_EQ(tsr::headless::Cursor(), IDC_WAIT);
    tsr::headless::Mouse(text, WM_MOUSEMOVE, CPoint(6, 6));
    EXPECT_EQ(tsr::headless::Cursor(), IDC_WAIT) << "the window's own cursor waits its turn";
    // This Begin/End pair nests inside the outer wait and does not end it.
    frame.BeginWaitCursor();
    frame.EndWaitCursor();
    EXPECT_EQ(tsr::headless::Cursor(), IDC_WAIT) << "an inner end leaves the outer wait";
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    // SetCursor just replaced the wait cursor with the arrow; Restore brings the wait cursor back
    // while a wait is still open.
    outer.Restore();
    EXPECT_EQ(tsr::headless::Cursor(), IDC_WAIT);
  }
  EXPECT_EQ(tsr::headless::Cursor(), IDC_IBEAM) << "the cursor from before comes back";
  tsr::headless::Mouse(text, WM_MOUSEMOVE, CPoint(7, 7));
  EXPECT_EQ(tsr::headless::Cursor(), IDC_IBEAM);
}

// A view with an empty OnDraw, so that a CView-derived object can be made.
class CTestView : public CView {
public:
  void OnDraw(CDC*) override {}
};

TEST(FrameworkClassesTest, ViewsAndFramesAreKnownByTheirClass) {
  CTestView view;
  CFrameWnd frame;
  CWnd plain;
  EXPECT_TRUE(view.IsKindOf(RUNTIME_CLASS(CView)));
  EXPECT_TRUE(view.IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(plain.IsKindOf(RUNTIME_CLASS(CView)));
  EXPECT_FALSE(frame.IsKindOf(RUNTIME_CLASS(CView)));
  EXPECT_TRUE(frame.IsKindOf(RUNTIME_CLASS(CFrameWnd)));
  // The object is made from its class name alone and is owned by the unique_ptr. DYNAMIC_DOWNCAST
  // yields null unless the object is of kind CFrameWnd, so a non-null result shows that the name
  // made a frame.
  std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CFrameWnd"));
  EXPECT_NE(DYNAMIC_DOWNCAST(CFrameWnd, made.get()), nullptr);
}

}  // namespace

// The edit view in a small application made of the framework's plain
// classes: its control fills it, the edit commands and their enabled states
// follow the control, find and replace go through one modeless dialog that
// holds the main window still, printing goes to the control, and the main
// window's keys reach the commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editctrl/TsrEditView.h"
#include "platform/backend/headless/Headless.h"
#include "platform/framework/Framework.h"
#include "platform/ui/ControlsInternal.h"
#include "platform/ui/FindDialog.h"
#include "platform/ui/WindowSystem.h"

namespace {

// What the views' controls were asked to do, in order.
std::vector<std::string>& Calls() {
  // A static local gives one call log shared by every probe control and by the tests. SetUp clears
  // it, and each test clears it again before the step it checks, so expectations compare the whole
  // sequence.
  static std::vector<std::string> calls;
  return calls;
}

// Converts to UTF-8 so expectations are plain std::string values that gtest can compare and print.
std::string Narrow(const CString& s) { return s.ToUtf8(); }

// The control records the operations the view hands over by name; the rest
// it does itself.
class CProbeEditCtrl : public CTsrEditCtrl {
public:
  // Records the call and then lets the base class really cut, so later checks see the text change:
  // "alpha beta" with 0-5 selected becomes " beta".
  BOOL Cut() override {
    Calls().push_back("Cut");
    return CTsrEditCtrl::Cut();
  }
  BOOL Copy() override {
    Calls().push_back("Copy");
    return CTsrEditCtrl::Copy();
  }
  // Records the offset but pastes nothing and returns TRUE, so no test depends on the clipboard; a
  // paste command from the view arrives here as -1.
  BOOL Paste(int nOffset) override {
    Calls().push_back("Paste " + std::to_string(nOffset));
    return TRUE;
  }
  // Answers from the field instead of the clipboard, so a test can switch the paste command's
  // enabled state by setting m_bCanPaste.
  BOOL CanPaste() override { return m_bCanPaste; }
  BOOL MakeSelection(int nMove) override {
    Calls().push_back("MakeSelection " + std::to_string(nMove));
    return CTsrEditCtrl::MakeSelection(nMove);
  }
  // std::to_string of a BOOL gives "1" for TRUE, so "Undo 11" means both bSetCaret and bRedraw
  // were TRUE.
  BOOL Undo(BOOL bSetCaret, BOOL bRedraw) override {
    Calls().push_back("Undo " + std::to_string(bSetCaret) + std::to_string(bRedraw));
    return CTsrEditCtrl::Undo(bSetCaret, bRedraw);
  }
  BOOL Redo(BOOL bSetCaret, BOOL bRedraw) override {
    Calls().push_back("Redo " + std::to_string(bSetCaret) + std::to_string(bRedraw));
    return CTsrEditCtrl::Redo(bSetCaret, bRedraw);
  }
  // Logs the text and a three-letter flag code, then searches for real, so the selection moves and
  // the result is the control's own.
  BOOL FindText(LPCTSTR lpszFind, BOOL bDown, BOOL bMatchCase, BOOL bWholeWord) override {
    Calls().push_back("FindText " + Narrow(lpszFind) + Flags(bDown, bMatchCase, bWholeWord));
    return CTsrEditCtrl::FindText(lpszFind, bDown, bMatchCase, bWholeWord);
  }
  // Logged as "find>replace" with the flag code, then the base replaces, so the tests can check
  // the resulting text.
  BOOL ReplaceText(LPCTSTR lpszFind, LPCTSTR lpszReplace, BOOL bDown, BOOL bMatchCase, BOOL bWholeWord) override {
    Calls().push_back("ReplaceText " + Narrow(lpszFind) + ">" + Narrow(lpszReplace) +
                      Flags(bDown, bMatchCase, bWholeWord));
    return CTsrEditCtrl::ReplaceText(lpszFind, lpszReplace, bDown, bMatchCase, bWholeWord);
  }
  // Returns the base's count. The view's FindText gives FALSE when this count is zero, as the
  // "cow" case in FindTextHandsTheFlagsToTheControl shows.
  int ReplaceAll(LPCTSTR lpszFind, LPCTSTR lpszReplace, BOOL bDown, BOOL bMatchCase, BOOL bWholeWord) override {
    Calls().push_back("ReplaceAll " + Narrow(lpszFind) + ">" + Narrow(lpszReplace) +
                      Flags(bDown, bMatchCase, bWholeWord));
    return CTsrEditCtrl::ReplaceAll(lpszFind, lpszReplace, bDown, bMatchCase, bWholeWord);
  }
  // Two pages, then the control says the job is done.
  void OnBeginPrinting(CDC*, CPrintInfo*) override { Calls().push_back("OnBeginPrinting"); }
  // Adds " printing" only when the device context reports printing. Clearing m_bContinuePrinting
  // on page 2 makes every job in the printing test exactly two pages long, whether printed,
  // previewed or printed directly.
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    Calls().push_back("OnPrint " + std::to_string(pInfo->m_nCurPage) + (pDC->IsPrinting() ? " printing" : ""));
    if (pInfo->m_nCurPage >= 2) pInfo->m_bContinuePrinting = FALSE;
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { Calls().push_back("OnEndPrinting"); }

  // FALSE by default, so a fresh control leaves paste disabled, and the all-zero state string
  // holds.
  BOOL m_bCanPaste = FALSE;

private:
  // Each position is a letter or '-'; for example, bDown TRUE, bMatchCase FALSE, bWholeWord TRUE
  // gives " D-W".
  static std::string Flags(BOOL bDown, BOOL bMatchCase, BOOL bWholeWord) {
    return std::string(" ") + (bDown ? "D" : "-") + (bMatchCase ? "C" : "-") + (bWholeWord ? "W" : "-");
  }
};

// Whether the next views make a control at all.
bool g_makeNoControl = false;

// The document template creates this view by runtime class. It supplies the probe control, records
// "not found" instead of the base reaction, and exposes the protected flag that disables the main
// window.
class CProbeView : public CTsrEditView {
  DECLARE_DYNCREATE(CProbeView)
public:
  // The cast holds because CreateEdit only ever makes a CProbeEditCtrl. The result is null for a
  // view that has no control.
  CProbeEditCtrl* Edit() const { return static_cast<CProbeEditCtrl*>(m_pEdit); }
  // When g_makeNoControl is set, the view gets no control, which is how the creation-failure test
  // makes Create return FALSE.
  CTsrEditCtrl* CreateEdit() override { return g_makeNoControl ? nullptr : new CProbeEditCtrl; }
  // Replaces the base reaction with a log entry, so the tests can check that a failed search
  // reports its text right after the FindText call.
  void OnTextNotFound(LPCTSTR lpszFind) override { Calls().push_back("not found " + Narrow(lpszFind)); }
  // The application's search again: the message without the dialog's record.
  void SearchAgain() { SendMessage(g_nFindReplaceMsg, 0, 0); }
  using CTsrEditView::m_bDisableMainWnd;
};
// Together with DECLARE_DYNCREATE this makes RUNTIME_CLASS(CProbeView)->CreateObject work for the
// template and for the tests that create bare views.
IMPLEMENT_DYNCREATE(CProbeView, CTsrEditView)

class CProbeDoc : public CDocument {
  DECLARE_DYNCREATE(CProbeDoc)
};
IMPLEMENT_DYNCREATE(CProbeDoc, CDocument)

class CProbeChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CProbeChildFrame)
};
IMPLEMENT_DYNCREATE(CProbeChildFrame, CMDIChildWnd)

// Every command the frame receives, from a key or otherwise.
class CProbeMainFrame : public CMDIFrameWnd {
public:
  // Holds the command ID (the low word of wParam) of every WM_COMMAND in arrival order. The key
  // tests expect exactly one entry per press.
  std::vector<UINT> commands;
  // Records the command and then forwards it, so the command still reaches the active view; a
  // command is logged even when no one handles it.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back(LOWORD(wParam));
    return CMDIFrameWnd::OnCommand(wParam, lParam);
  }
};

// Holds modifiers down for a key press, through the message loop.
void Press(int vk, bool ctrl = false, bool shift = false, bool alt = false) {
  // Modifiers go down before the key and come up after it, in reverse order, so the modifier state
  // is held while the key goes down and up.
  if (ctrl) tsr::headless::KeyDown(VK_CONTROL);
  if (shift) tsr::headless::KeyDown(VK_SHIFT);
  if (alt) tsr::headless::KeyDown(VK_MENU);
  tsr::headless::KeyDown(vk);
  tsr::headless::KeyUp(vk);
  if (alt) tsr::headless::KeyUp(VK_MENU);
  if (shift) tsr::headless::KeyUp(VK_SHIFT);
  if (ctrl) tsr::headless::KeyUp(VK_CONTROL);
}

// Each test gets a fresh application, an MDI main frame and one new document, whose single view
// and control are cached as raw pointers. Only the application is held by the fixture; the windows
// go when the main frame is destroyed.
class EditViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    // These globals outlive a test, so they are reset here: the call log, the no-control switch,
    // the last find and replace texts, and the find flags, which go back to FR_DOWN.
    Calls().clear();
    g_makeNoControl = false;
    g_strEditLastFindText.Empty();
    g_strEditLastReplaceText.Empty();
    g_dwEditFindFlags = FR_DOWN;
    tsr::ResetQuit();
    tsr::headless::ReleaseAllKeys();
    tsr::headless::ClearPrintLogs();
    tsr::headless::ClearPrintDialogLog();
    app = std::make_unique<CWinApp>(L"EditViewTest");
    tmpl = new CMultiDocTemplate(129, RUNTIME_CLASS(CProbeDoc), RUNTIME_CLASS(CProbeChildFrame),
                                 RUNTIME_CLASS(CProbeView));
    app->AddDocTemplate(tmpl);
    main = new CProbeMainFrame;
    // A fatal assertion in SetUp stops the test body from running, so the tests never use a null
    // frame, document, view or control.
    ASSERT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    app->m_pMainWnd = main;
    main->MoveWindow(0, 0, 640, 480);
    main->ShowWindow(SW_SHOW);
    // A null path makes a new untitled document; its first view is the CProbeView the template
    // names.
    doc = tmpl->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    view = static_cast<CProbeView*>(doc->GetNextView(pos));
    ASSERT_NE(view, nullptr);
    edit = view->Edit();
    ASSERT_NE(edit, nullptr);
    // Handles the messages queued during creation before any test looks at sizes or focus.
    tsr::headless::Pump();
  }

  void TearDown() override {
    // Drops any print-dialog callback a test left behind, so a later print dialog acts as
    // cancelled.
    tsr::headless::OnNextPrintDialog(nullptr);
    tsr::headless::ReleaseAllKeys();
    // Destroying the main window takes the child frames, views and controls with it. The pump that
    // follows delivers whatever they posted while closing.
    if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    app.reset();
    tsr::headless::Pump();
    tsr::ResetQuit();
  }

  // Clears both the control's and the document's modified flags after setting the text, so a test
  // starts from an unmodified document.
  void SetText(const wchar_t* text) {
    edit->SetWindowText(text);
    edit->SetModified(FALSE);
    doc->SetModifiedFlag(FALSE);
  }

  BOOL Enabled(UINT id) { return tsr::QueryCommandUI(view, id, TRUE).enabled; }
  // Sent to the main frame rather than the view, so the command takes the same route as a menu
  // choice or a key.
  void Command(UINT id) { main->SendMessage(WM_COMMAND, id, 0); }

  CString Selected() const {
    CString s;
    edit->GetSelectedText(s);
    return s;
  }

  std::unique_ptr<CWinApp> app;
  CMultiDocTemplate* tmpl = nullptr;
  CProbeMainFrame* main = nullptr;
  CDocument* doc = nullptr;
  CProbeView* view = nullptr;
  CProbeEditCtrl* edit = nullptr;
};

// The control is child ID 1 and exactly covers the view's client area, both at creation and after
// a resize.
TEST_F(EditViewTest, TheControlFillsTheViewAndTakesItsFocus) {
  EXPECT_EQ(edit->GetParent(), view);
  EXPECT_EQ(edit->GetDlgCtrlID(), 1);
  EXPECT_TRUE(edit->GetStyle() & WS_VISIBLE);
  CRect rcView, rcEdit;
  view->GetClientRect(&rcView);
  ASSERT_FALSE(rcView.IsRectEmpty());
  edit->GetWindowRect(&rcEdit);
  view->ScreenToClient(&rcEdit);
  EXPECT_EQ(rcEdit, rcView);

  view->SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  view->GetClientRect(&rcView);
  edit->GetWindowRect(&rcEdit);
  view->ScreenToClient(&rcEdit);
  EXPECT_EQ(rcEdit, rcView) << "the control follows the view's size";

  // Focusing the main frame first means the view's own focus handling has to move the focus on to
  // the control.
  main->SetFocus();
  view->SetFocus();
  EXPECT_EQ(CWnd::GetFocus(), edit) << "focusing the view focuses its control";
  EXPECT_EQ(view->SendMessage(WM_ERASEBKGND, 0, 0), TRUE);
}

// The base view is registered by its class name, and its CreateEdit gives a plain CTsrEditCtrl
// even without a window.
TEST_F(EditViewTest, TheViewIsCreatableByNameAndFailsWithoutAControl) {
  const CRuntimeClass* rc = CRuntimeClass::FromName(L"CTsrEditView");
  ASSERT_NE(rc, nullptr);
  std::unique_ptr<CObject> plain(rc->CreateObject());
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->IsKindOf(RUNTIME_CLASS(CTsrEditView)));
  std::unique_ptr<CTsrEditCtrl> made(static_cast<CTsrEditView*>(plain.get())->CreateEdit());
  EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CTsrEditCtrl));

  // A view whose control is not made fails to be created; its window
  // deletes the object as it goes.
  g_makeNoControl = true;
  // Not deleted by the test. Create fails, and no child with ID 7 is left under the main frame.
  auto* failed = static_cast<CProbeView*>(RUNTIME_CLASS(CProbeView)->CreateObject());
  EXPECT_FALSE(failed->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), main, 7));
  EXPECT_EQ(main->GetDlgItem(7), nullptr);
}

TEST_F(EditViewTest, EveryCommandIsHarmlessWithoutAControl) {
  // A view without a window has no control.
  std::unique_ptr<CProbeView> bare(static_cast<CProbeView*>(RUNTIME_CLASS(CProbeView)->CreateObject()));
  const UINT ids[] = {ID_EDIT_CUT,  ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL,
                      ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_FIND,  ID_EDIT_REPLACE};
  for (UINT id : ids) {
    SCOPED_TRACE(id);
    // Every command is still handled by the view, and every update except select all reports
    // handled and disabled; the select-all update is not checked.
    EXPECT_TRUE(bare->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << "the view handles it";
    const tsr::CommandUIState state = tsr::QueryCommandUI(bare.get(), id, TRUE);
    if (id != ID_EDIT_SELECT_ALL) {
      EXPECT_TRUE(state.updateHandled);
      EXPECT_FALSE(state.enabled);
    }
  }
  EXPECT_EQ(bare->GetFindDialog(), nullptr);
  // Without a control, FindText fails, GetFindText leaves its argument as it was, and a find
  // message with no dialog record does nothing.
  EXPECT_FALSE(bare->FindText(L"x", FR_DOWN));
  CString find = L"kept";
  bare->GetFindText(find);
  EXPECT_EQ(Narrow(find), "kept");
  bare->SendMessage(g_nFindReplaceMsg, 0, 0);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(EditViewTest, EditCommandsReachTheControl) {
  SetText(L"alpha beta");
  edit->SetSel(0, 5);
  // The order matters. Copy keeps "alpha" selected; Cut leaves " beta"; Undo restores "alpha
  // beta"; Redo cuts again; Paste only logs; select all selects " beta".
  struct Case {
    UINT id;
    const char* call;
  } cases[] = {
      {ID_EDIT_COPY, "Copy"},    {ID_EDIT_CUT, "Cut"},        {ID_EDIT_UNDO, "Undo 11"},
      {ID_EDIT_REDO, "Redo 11"}, {ID_EDIT_PASTE, "Paste -1"}, {ID_EDIT_SELECT_ALL, "MakeSelection 12"},
  };
  edit->m_bCanPaste = TRUE;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    Calls().clear();
    Command(c.id);
    EXPECT_EQ(Calls(), std::vector<std::string>{c.call});
  }
  EXPECT_EQ(Narrow(edit->GetText()), " beta") << "the cut was undone and done again";
  EXPECT_EQ(Narrow(Selected()), " beta") << "select all";
}

TEST_F(EditViewTest, CommandStatesFollowTheControl) {
  const UINT ids[] = {ID_EDIT_CUT,  ID_EDIT_COPY, ID_EDIT_PASTE,  ID_EDIT_UNDO,
                      ID_EDIT_REDO, ID_EDIT_FIND, ID_EDIT_REPLACE};
  // One character per ID, in the order of ids: '1' when the update handler enables the command.
  auto states = [&] {
    std::string s;
    for (UINT id : ids) s += Enabled(id) ? '1' : '0';
    return s;
  };
  // cut, copy, paste, undo, redo, find, replace
  EXPECT_EQ(states(), "0000000") << "an empty text offers nothing";
  // Typing goes to the focused window; focusing the view hands the focus to its control.
  view->SetFocus();
  tsr::headless::Type(L"x");
  EXPECT_EQ(Narrow(edit->GetText()), "x");
  // "0001011": cut, copy, paste and redo are disabled; undo, find and replace are enabled.
  EXPECT_EQ(states(), "0001011") << "one typed character: undo, find and replace";
  edit->SetSel(0, 1);
  EXPECT_EQ(states(), "1101011") << "a selection can be cut and copied";
  edit->m_bCanPaste = TRUE;
  EXPECT_EQ(states(), "1111011");
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Narrow(edit->GetText()), "");
  // substr(3) keeps undo, redo, find and replace. After undoing the only edit the text is empty,
  // so only redo is enabled.
  EXPECT_EQ(states().substr(3), "0100") << "after the undo: redo, and nothing to find";
}

TEST_F(EditViewTest, ATypedChangeMarksTheDocumentModifiedAtOnce) {
  EXPECT_FALSE(doc->IsModified());
  view->SetFocus();
  tsr::headless::Type(L"a");
  // Checked right after typing with no pump, so the document flag must be set during the keystroke
  // itself.
  EXPECT_TRUE(doc->IsModified());
}

// ---- the text a new dialog offers ---------------------------------------------------------------

TEST_F(EditViewTest, TheDialogOffersTheSelectionOrTheWordAtTheCaret) {
  struct Case {
    const char* what;
    int anchor, end, caret;  // a selection when anchor >= 0, else the caret
    const wchar_t* offered;
  } cases[] = {
      {"one-row selection, its TAB as a space", 6, 15, -1, L"beta gamm"},
      {"selection over two rows", 6, 22, -1, L"previous"},
      {"no selection, caret in a word", -1, -1, 8, L"beta"},
      {"no selection, caret just before a word", -1, -1, 6, L"beta"},
      {"no selection, caret on no word", -1, -1, 25, L"previous"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // "alpha beta\tgamma\ndelta (x) +" puts the tab at 10 and the line feed at 16. Selection 6-15
    // is one row and gives "beta gamm"; 6-22 crosses the line feed and keeps "previous"; caret 25
    // sits between 'x' and ')' and offers nothing.
    SetText(L"alpha beta\tgamma\ndelta (x) +");
    if (c.anchor >= 0) edit->SetSel(c.anchor, c.end);
    else {
      edit->SetSel(-1, -1);
      edit->SetCurOffset(c.caret);
    }
    CString find = L"previous";
    view->GetFindText(find);
    EXPECT_EQ(Narrow(find), Narrow(c.offered));
  }
  SetText(L"alpha");
  // This switch is not reset in SetUp, so it is turned back on straight after use to keep later
  // tests unaffected.
  g_bEditFindTextFromEditor = FALSE;
  CString find = L"previous";
  view->GetFindText(find);
  g_bEditFindTextFromEditor = TRUE;
  EXPECT_EQ(Narrow(find), "previous") << "not taken from the editor when switched off";
}

// ---- FindText ---------------------------------------------------------------------------------

TEST_F(EditViewTest, FindTextHandsTheFlagsToTheControl) {
  struct Case {
    DWORD flags;
    const char* call;
    BOOL result;
  } cases[] = {
      {FR_DOWN, "FindText cat D--", TRUE},
      {0, "FindText cat ---", TRUE},
      {FR_MATCHCASE, "FindText cat -C-", TRUE},
      {FR_DOWN | FR_WHOLEWORD, "FindText cat D-W", TRUE},
      {FR_DOWN | FR_FINDNEXT, "FindText cat D--", TRUE},
      {FR_DOWN | FR_REPLACE, "ReplaceText cat>dog D--", TRUE},  // then finds the next one
      {FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD | FR_REPLACEALL, "ReplaceAll cat>dog DCW", TRUE},
  };
  // FindText takes only the find text, so the replace cases take "dog" from the shared last
  // replace text.
  g_strEditLastReplaceText = L"dog";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Each case starts from the same text, and only the first call is checked, because a replace
    // goes on to find the next match.
    SetText(L"cat catalog cat");
    Calls().clear();
    EXPECT_EQ(view->FindText(L"cat", c.flags), c.result);
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls().front(), c.call);
  }
  // The last case replaces whole words only, so "catalog" keeps its "cat".
  EXPECT_EQ(Narrow(edit->GetText()), "dog catalog dog") << "whole words replaced";

  // Replace all is TRUE only when something was replaced.
  SetText(L"cat");
  Calls().clear();
  // ReplaceAll finds no "cow" and returns zero, so FindText gives FALSE; a plain search for "cow"
  // fails too.
  EXPECT_FALSE(view->FindText(L"cow", FR_DOWN | FR_REPLACEALL));
  EXPECT_EQ(Calls(), std::vector<std::string>{"ReplaceAll cow>dog D--"});
  EXPECT_FALSE(view->FindText(L"cow", FR_DOWN));
}

// ---- the find dialog ------------------------------------------------------------------------

class EditViewFindDialogTest : public EditViewTest {
protected:
  // Returns null when the command opened no dialog.
  CTsrEditFindDlg* Open(UINT id = ID_EDIT_FIND) {
    Command(id);
    return view->GetFindDialog();
  }
  // A button of the dialog, as a person presses it.
  void Press(CTsrEditFindDlg* dlg, DWORD flags, const wchar_t* find, const wchar_t* replace = L"") {
    // Acts as if a button of the dialog were pressed with these flags and texts, which reaches the
    // view as the find message.
    tsr::FindDialogPressed(dlg->m_hWnd, flags, find, replace);
  }
};

TEST_F(EditViewFindDialogTest, OneDialogPerViewHoldsTheMainWindowUntilItCloses) {
  SetText(L"one two one");
  // Offset 5 is inside "two" in "one two one", so a new dialog offers "two".
  edit->SetCurOffset(5);
  CTsrEditFindDlg* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(::IsWindowVisible(dlg->m_hWnd));
  EXPECT_EQ(dlg->m_pEditView, view);
  EXPECT_EQ(Narrow(dlg->GetFindString()), "two") << "the word at the caret";
  EXPECT_EQ(Narrow(g_strEditLastFindText), "two");
  EXPECT_FALSE(main->IsWindowEnabled());
  const tsr::ControlModel* model = tsr::ControlOf(dlg->m_hWnd);
  ASSERT_NE(model, nullptr);
  EXPECT_FALSE(model->replace) << "Ctrl+F: find only";
  // Only the direction, case and whole-word bits are compared, starting from the FR_DOWN that
  // SetUp stores.
  EXPECT_EQ(model->flags & (FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD), static_cast<DWORD>(FR_DOWN));

  // Asking again focuses the open dialog; replace too.
  view->SetFocus();
  // A second request, even a replace request, returns the same dialog and focuses it instead of
  // making another.
  EXPECT_EQ(Open(), dlg);
  EXPECT_EQ(Open(ID_EDIT_REPLACE), dlg);
  EXPECT_EQ(CWnd::GetFocus(), dlg);

  // A key typed into the main window goes nowhere while the dialog is open.
  edit->SetFocus();
  // The main window is disabled, so the typed 'z' never reaches the control.
  tsr::headless::Type(L"z");
  EXPECT_EQ(Narrow(edit->GetText()), "one two one");

  // The close is posted and pumped, so the view clears its pointer, the main window is enabled
  // again and the focus returns to the control.
  dlg->PostMessage(WM_CLOSE);
  tsr::headless::Pump();
  EXPECT_EQ(view->GetFindDialog(), nullptr);
  EXPECT_TRUE(main->IsWindowEnabled());
  EXPECT_EQ(CWnd::GetFocus(), edit) << "the view (and so its control) has the keyboard again";
  tsr::headless::Type(L"z");
  // The 11 characters plus the typed 'z' make 12.
  EXPECT_EQ(edit->GetText().GetLength(), 12);

  // The replace dialog offers the last texts and flags.
  g_strEditLastReplaceText = L"three";
  // Set before opening, so the replace dialog starts with them; the selection 0-3 offers "one" as
  // the find text.
  g_dwEditFindFlags = FR_MATCHCASE;
  edit->SetSel(0, 3);
  dlg = Open(ID_EDIT_REPLACE);
  ASSERT_NE(dlg, nullptr);
  model = tsr::ControlOf(dlg->m_hWnd);
  EXPECT_TRUE(model->replace);
  EXPECT_EQ(Narrow(dlg->GetFindString()), "one");
  EXPECT_EQ(Narrow(dlg->GetReplaceString()), "three");
  EXPECT_EQ(model->flags & (FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD), static_cast<DWORD>(FR_MATCHCASE));
  // Destroying the dialog directly also re-enables the main window at once.
  dlg->DestroyWindow();
  EXPECT_TRUE(main->IsWindowEnabled());
}

TEST_F(EditViewFindDialogTest, ButtonsSearchAndReplaceWithTheDialogsTextsAndFlags) {
  SetText(L"Cat cat cat");
  CTsrEditFindDlg* dlg = Open(ID_EDIT_REPLACE);
  ASSERT_NE(dlg, nullptr);
  Calls().clear();
  // The dialog's texts and flags become the shared last values, FR_FINDNEXT included.
  Press(dlg, FR_FINDNEXT | FR_DOWN | FR_MATCHCASE, L"cat", L"dog");
  EXPECT_EQ(Calls(), std::vector<std::string>{"FindText cat DC-"});
  EXPECT_EQ(Narrow(g_strEditLastFindText), "cat");
  EXPECT_EQ(Narrow(g_strEditLastReplaceText), "dog");
  EXPECT_EQ(g_dwEditFindFlags, static_cast<DWORD>(FR_FINDNEXT | FR_DOWN | FR_MATCHCASE));
  EXPECT_EQ(CWnd::GetFocus(), dlg) << "the dialog keeps the keyboard";

  Calls().clear();
  Press(dlg, FR_REPLACE | FR_DOWN | FR_MATCHCASE, L"cat", L"dog");
  // With match case set, the first find skipped "Cat" and selected "cat" at 4. Replace changes
  // that match and then finds the next one.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"ReplaceText cat>dog DC-", "FindText cat DC-"}));
  EXPECT_EQ(Narrow(edit->GetText()), "Cat dog cat");

  Calls().clear();
  // No FR_DOWN and no match case give "---", so "Cat" is replaced as well as "cat".
  Press(dlg, FR_REPLACEALL, L"cat", L"cow");
  EXPECT_EQ(Calls(), std::vector<std::string>{"ReplaceAll cat>cow ---"});
  EXPECT_EQ(Narrow(edit->GetText()), "cow dog cow");
  EXPECT_EQ(g_dwEditFindFlags, static_cast<DWORD>(FR_REPLACEALL)) << "the flags are kept whole";

  Calls().clear();
  Press(dlg, FR_FINDNEXT | FR_DOWN, L"horse");
  // A failed search from the dialog is followed by the view's not-found call.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"FindText horse D--", "not found horse"}));

  Calls().clear();
  dlg->DestroyWindow();
  EXPECT_TRUE(Calls().empty()) << "closing searches nothing";
}

// A search again sends the find message with no dialog record. It repeats the last text with the
// stored direction and case flags, and never repeats the replace.
TEST_F(EditViewFindDialogTest, ASearchAgainAfterReplaceAllOnlyFinds) {
  SetText(L"a b a b");
  CTsrEditFindDlg* dlg = Open(ID_EDIT_REPLACE);
  ASSERT_NE(dlg, nullptr);
  Press(dlg, FR_REPLACEALL | FR_DOWN, L"a", L"b");
  EXPECT_EQ(Narrow(edit->GetText()), "b b b b");

  // Search again while the dialog is still open, then after it closed.
  Calls().clear();
  view->SearchAgain();
  // "b b b b" has no "a", so the search fails, and the focus stays with the still-open dialog.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"FindText a D--", "not found a"}));
  EXPECT_EQ(CWnd::GetFocus(), dlg);
  dlg->DestroyWindow();

  SetText(L"a b a b");
  Calls().clear();
  view->SearchAgain();
  // With the dialog closed, the search selects the first "a" of the reset text, and the focus
  // stays on the control.
  EXPECT_EQ(Calls(), std::vector<std::string>{"FindText a D--"});
  EXPECT_EQ(Narrow(edit->GetText()), "a b a b") << "nothing replaced";
  EXPECT_EQ(Narrow(Selected()), "a");
  EXPECT_EQ(g_dwEditFindFlags, static_cast<DWORD>(FR_REPLACEALL | FR_DOWN))
      << "the shared flags are as the dialog left them";
  EXPECT_EQ(CWnd::GetFocus(), edit);

  // The same after Replace.
  dlg = Open(ID_EDIT_REPLACE);
  ASSERT_NE(dlg, nullptr);
  // After a Replace, a search again still only finds, and the text stays as the Replace left it.
  Press(dlg, FR_REPLACE | FR_DOWN, L"a", L"c");
  dlg->DestroyWindow();
  const CString before = edit->GetText();
  Calls().clear();
  view->SearchAgain();
  EXPECT_EQ(Calls(), std::vector<std::string>{"FindText a D--"});
  EXPECT_EQ(Narrow(edit->GetText()), Narrow(before));
}

TEST_F(EditViewFindDialogTest, AViewDestroyedUnderItsDialogLeavesTheMainWindowEnabled) {
  SetText(L"word");
  CTsrEditFindDlg* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  const HWND hDlg = dlg->m_hWnd;
  ASSERT_FALSE(main->IsWindowEnabled());
  CFrameWnd* child = view->GetParentFrame();
  // The main window is enabled again during the destruction itself, while the dialog closes later
  // through its message queue.
  child->DestroyWindow();  // the view and its control go with their frame
  EXPECT_TRUE(main->IsWindowEnabled()) << "the main window takes input again";
  EXPECT_TRUE(::IsWindow(hDlg)) << "the dialog closes through its queue";
  tsr::headless::Pump();
  EXPECT_FALSE(::IsWindow(hDlg));
  EXPECT_TRUE(main->IsWindowEnabled());
}

TEST_F(EditViewFindDialogTest, WithoutTheDisablingFlagTheMainWindowStaysEnabled) {
  SetText(L"word");
  // Reachable only through the using-declaration in CProbeView.
  view->m_bDisableMainWnd = FALSE;
  CTsrEditFindDlg* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(main->IsWindowEnabled());
  dlg->DestroyWindow();
  EXPECT_EQ(view->GetFindDialog(), nullptr);
}

// ---- printing ---------------------------------------------------------------------------------

TEST_F(EditViewTest, PrintingAndThePreviewGoThroughTheControl) {
  SetText(L"text");
  // The callback stands for the person in the print dialog. Returning a target prints to that PDF,
  // and a null callback cancels.
  tsr::headless::OnNextPrintDialog([](const tsr::PrintDialogRequest&) -> std::optional<tsr::PrintTarget> {
    tsr::PrintTarget t;
    t.pdfPath = CString::FromUtf8(tsr::headless::OutputDir() + "/edit-view-print.pdf");
    return t;
  });
  Calls().clear();
  Command(ID_FILE_PRINT);
  const std::vector<std::string> job{"OnBeginPrinting", "OnPrint 1 printing", "OnPrint 2 printing", "OnEndPrinting"};
  EXPECT_EQ(Calls(), job) << "the control decides when the pages end";
  ASSERT_EQ(tsr::headless::PrintLog().size(), 1u);
  // Two pages, because the probe control stops after page 2.
  EXPECT_EQ(tsr::headless::PrintLog()[0].pageCount, 2);

  Calls().clear();
  tsr::headless::OnNextPrintDialog(nullptr);
  Command(ID_FILE_PRINT);
  EXPECT_TRUE(Calls().empty()) << "a cancelled print dialog prints nothing";

  Calls().clear();
  Command(ID_FILE_PRINT_PREVIEW);
  EXPECT_EQ(Calls(), job);
  ASSERT_EQ(tsr::headless::PreviewLog().size(), 1u);
  EXPECT_EQ(tsr::headless::PreviewLog()[0].pages->PageCount(), 2);

  // Printing directly goes to the default printer without the dialog.
  tsr::headless::SetDefaultPrinterPdf(CString::FromUtf8(tsr::headless::OutputDir() + "/edit-view-direct.pdf"));
  Calls().clear();
  Command(ID_FILE_PRINT_DIRECT);
  // Cleared before the checks, so a failed expectation cannot leave a default printer set for
  // later tests.
  tsr::headless::SetDefaultPrinterPdf(CString());
  EXPECT_EQ(Calls(), job);
  ASSERT_EQ(tsr::headless::PrintLog().size(), 2u);
  // The dialog log keeps the request even for a direct print, marked as direct.
  EXPECT_TRUE(tsr::headless::PrintDialogLog().back().request.direct);
}

// ---- the main window's keys -------------------------------------------------------------------

TEST_F(EditViewTest, EachKeyOfTheMainTableGivesItsCommand) {
  SetText(L"alpha beta");
  struct Case {
    int vk;
    bool ctrl, shift, alt;
    UINT id;
  } cases[] = {
      {'A', true, false, false, 57642},       {'C', true, false, false, 57634},
      {'G', true, false, false, 32963},       {'N', true, false, false, 57600},
      {'O', true, false, false, 57601},       {'S', true, false, false, 57603},
      {'T', true, false, false, 116},         {'T', true, false, true, 32935},
      {'V', true, false, false, 57637},       {VK_BACK, false, false, true, 57643},
      {VK_DELETE, false, true, false, 57635}, {VK_F2, false, false, false, 32926},
      {VK_F2, true, false, false, 32925},     {VK_F2, false, true, false, 32927},
      {VK_F3, false, false, false, 108},      {VK_F3, true, false, false, 32960},
      {VK_F3, false, true, false, 113},       {VK_F5, false, false, false, 32791},
      {VK_F5, true, false, false, 32790},     {VK_F6, false, false, false, 57680},
      {VK_F6, false, true, false, 57681},     {VK_F7, false, false, false, 32788},
      {VK_F7, true, false, false, 32787},     {VK_F9, false, false, false, 32928},
      {VK_INSERT, true, false, false, 57634}, {VK_INSERT, false, true, false, 57637},
      {'X', true, false, false, 57635},       {'Y', true, false, false, 57644},
      {'Z', true, false, false, 57643},
  };
  // Ctrl+N, Ctrl+O and Ctrl+S reach nobody here: this application has no
  // handlers for them.
  for (const Case& c : cases) {
    // The trace names the key and its modifiers, so a failure shows which combination gave which
    // commands.
    SCOPED_TRACE(testing::Message() << "vk " << c.vk << (c.ctrl ? " ctrl" : "") << (c.shift ? " shift" : "")
                                    << (c.alt ? " alt" : ""));
    // Every press starts with the view focused and an empty command record, so each key must give
    // exactly one command.
    view->SetFocus();
    main->commands.clear();
    Press(c.vk, c.ctrl, c.shift, c.alt);
    EXPECT_EQ(main->commands, std::vector<UINT>{c.id});
  }
}

TEST_F(EditViewTest, TheKeysOfTheViewsCommandsDoThem) {
  SetText(L"alpha beta");
  struct Case {
    int vk;
    bool ctrl, shift, alt;
    const char* call;
  } cases[] = {
      {'A', true, false, false, "MakeSelection 12"}, {'C', true, false, false, "Copy"},
      {VK_INSERT, true, false, false, "Copy"},       {'X', true, false, false, "Cut"},
      {VK_DELETE, false, true, false, "Cut"},        {'Z', true, false, false, "Undo 11"},
      {VK_BACK, false, false, true, "Undo 11"},      {'Y', true, false, false, "Redo 11"},
      {'V', true, false, false, "Paste -1"},         {VK_INSERT, false, true, false, "Paste -1"},
  };
  edit->m_bCanPaste = TRUE;
  // The selection is reset before each key, so cut and copy always have "alpha" to act on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    view->SetFocus();
    edit->SetSel(0, 5);
    Calls().clear();
    Press(c.vk, c.ctrl, c.shift, c.alt);
    EXPECT_EQ(Calls(), std::vector<std::string>{c.call});
  }

  // Ctrl+F and Ctrl+H open the dialog.
  view->SetFocus();
  Press('F', true);
  CTsrEditFindDlg* dlg = view->GetFindDialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_FALSE(tsr::ControlOf(dlg->m_hWnd)->replace);
  dlg->DestroyWindow();
  Press('H', true);
  dlg = view->GetFindDialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(tsr::ControlOf(dlg->m_hWnd)->replace);
  dlg->DestroyWindow();

  // Ctrl+P asks for the printer.
  Press('P', true);
  EXPECT_EQ(tsr::headless::PrintDialogLog().size(), 1u);
}

TEST_F(EditViewTest, KeysWithoutAHandlerOrDisabledDoNothing) {
  SetText(L"alpha beta");
  edit->SetSel(0, 5);
  // The pane commands are disabled, and the keys below must leave the text, the selection, the
  // dialog and the focus exactly as they were.
  EXPECT_FALSE(Enabled(ID_NEXT_PANE));
  EXPECT_FALSE(Enabled(ID_PREV_PANE));
  struct Case {
    int vk;
    bool ctrl, shift;
  } cases[] = {{VK_F5, false, false}, {VK_F5, true, false},  {VK_F7, false, false},
               {VK_F7, true, false},  {VK_F6, false, false}, {VK_F6, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    view->SetFocus();
    Calls().clear();
    Press(c.vk, c.ctrl, c.shift);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Narrow(edit->GetText()), "alpha beta");
    EXPECT_EQ(Narrow(Selected()), "alpha");
    EXPECT_EQ(view->GetFindDialog(), nullptr);
    EXPECT_EQ(CWnd::GetFocus(), edit);
  }
}

}  // namespace

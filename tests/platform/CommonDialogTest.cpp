// The common dialogs without a person: what they ask the one-shot handlers,
// what they make of the answers, and the find dialog's messages to its owner.
#include <gtest/gtest.h>

#include "platform/backend/headless/Headless.h"
#include "platform/framework/CommonDialogs.h"
#include "platform/ui/WindowSystem.h"

namespace {

using tsr::FileDialogAnswer;
using tsr::FileDialogRequest;

// Fixture with a visible top-level frame and a child view that holds the focus. SetUp empties both
// dialog logs, so the log sizes checked later (1 after one Cancel, 3 after three print dialogs)
// count only this test's dialogs.
class CommonDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    tsr::headless::ClearFileDialogLog();
    tsr::headless::ClearPrintDialogLog();
    ASSERT_TRUE(
        frame.CreateEx(0, nullptr, L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
    ASSERT_TRUE(view.Create(nullptr, L"view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &frame, 1));
    view.SetFocus();
  }
  // The one-shot handlers and the default printer path are free functions in the headless backend,
  // not fixture members, so they are reset here after each test.
  void TearDown() override {
    tsr::headless::OnNextFileDialog(nullptr);
    tsr::headless::OnNextPrintDialog(nullptr);
    tsr::headless::SetDefaultPrinterPdf(CString());
  }
  // Dialogs are given the view as parent, but the requests name the frame as owner: the owner is
  // the view's top-level window.
  CWnd frame;
  CWnd view;
};

TEST_F(CommonDialogTest, OpenDialogAsksWithTheFilterAndHandsOutEveryChosenPath) {
  const DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT;
  CFileDialog dlg(TRUE, nullptr, nullptr, flags, L"Script Files (*.vbs,*.ps1)|*.vbs;*.ps1|All Files (*.*)|*.*||",
                  &view);
  // Checked inside the handler because the frame is disabled only while DoModal runs. After it
  // returns, the frame is expected enabled again and the focus back on the view.
  bool ownerHeld = false;
  tsr::headless::OnNextFileDialog([&](const FileDialogRequest& r) -> std::optional<FileDialogAnswer> {
    ownerHeld = !frame.IsWindowEnabled();
    EXPECT_TRUE(r.open);
    EXPECT_EQ(r.owner, frame.m_hWnd);
    EXPECT_EQ(r.filter, CString(L"Script Files (*.vbs,*.ps1)|*.vbs;*.ps1|All Files (*.*)|*.*||"));
    // Only the low 16 bits are compared, so bits the dialog adds above them do not fail the test.
    EXPECT_EQ(r.flags & 0xFFFF, flags);
    // Two chosen paths and filter index 2. The index is read back unchanged from
    // m_ofn.nFilterIndex and counts filter pairs from 1, so 2 is the "All Files" pair.
    return FileDialogAnswer{{L"/home/u/a.ps1", L"/home/u/b c.vbs"}, 2};
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(ownerHeld);
  EXPECT_TRUE(frame.IsWindowEnabled());
  EXPECT_EQ(CWnd::GetFocus(), &view);
  std::vector<CString> paths;
  // The position walk yields every chosen path in order and ends when pos comes back null.
  for (POSITION pos = dlg.GetStartPosition(); pos;) paths.push_back(dlg.GetNextPathName(pos));
  EXPECT_EQ(paths, (std::vector<CString>{L"/home/u/a.ps1", L"/home/u/b c.vbs"}));
  EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
  struct Part {
    const char* what;
    CString value, expected;
  };
  // The single-path accessors describe the first chosen path: "a.ps1" gives extension "ps1"
  // without its dot, title "a" and the folder without a trailing slash.
  const Part parts[] = {
      {"path", dlg.GetPathName(), L"/home/u/a.ps1"}, {"name", dlg.GetFileName(), L"a.ps1"},
      {"extension", dlg.GetFileExt(), L"ps1"},       {"title", dlg.GetFileTitle(), L"a"},
      {"folder", dlg.GetFolderPath(), L"/home/u"},
  };
  for (const Part& p : parts) EXPECT_EQ(p.value, p.expected) << p.what;
}

TEST_F(CommonDialogTest, CancelChoosesNothingAndANameWithoutExtensionGetsTheDefault) {
  // No handler is armed, so DoModal takes that as Cancel and no path is chosen.
  CFileDialog open(TRUE);
  EXPECT_EQ(open.DoModal(), IDCANCEL) << "no answer is Cancel";
  EXPECT_EQ(open.GetStartPosition(), nullptr);
  ASSERT_EQ(tsr::headless::FileDialogLog().size(), 1u) << "and it is logged";

  struct Case {
    const wchar_t* defExt;
    const wchar_t* chosen;
    const wchar_t* expected;
  };
  // The default extension is added only when the last path part has no dot. "/tmp/v1.2/notes"
  // still gets ".txt" because the dot is in a folder name; a null defExt leaves the name alone.
  const Case cases[] = {
      {nullptr, L"/tmp/script", L"/tmp/script"},
      {L"txt", L"/tmp/notes", L"/tmp/notes.txt"},
      {L"txt", L"/tmp/notes.md", L"/tmp/notes.md"},
      {L"txt", L"/tmp/v1.2/notes", L"/tmp/v1.2/notes.txt"},
  };
  for (const Case& c : cases) {
    CFileDialog save(FALSE, c.defExt, L"Untitled *", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST);
    // Capturing c by reference holds because the handler is used up by the DoModal in the same
    // iteration.
    tsr::headless::OnNextFileDialog([&](const FileDialogRequest& r) -> std::optional<FileDialogAnswer> {
      EXPECT_FALSE(r.open);
      EXPECT_EQ(r.fileName, CString(L"Untitled *")) << "the proposed name is offered";
      return FileDialogAnswer{{c.chosen}, 1};
    });
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), CString(c.expected));
  }
}

// A window that hears the find dialog's messages.
class CFindOwner : public CWnd {
public:
  // A snapshot of one notification. Flags and strings are copied when heard, since the next press
  // overwrites the dialog's m_fr.
  struct Heard {
    CFindReplaceDialog* from;
    DWORD flags;
    CString find, replace;
  };
  std::vector<Heard> heard;

protected:
  // GetNotifier turns lParam back into the dialog object that sent the message.
  LRESULT OnFindReplace(WPARAM, LPARAM lParam) {
    CFindReplaceDialog* dlg = CFindReplaceDialog::GetNotifier(lParam);
    heard.push_back(Heard{dlg, dlg->m_fr.Flags, dlg->GetFindString(), dlg->GetReplaceString()});
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

// Registering the same string again returns the same id, which the test checks against the literal
// name.
const UINT g_findMessage = ::RegisterWindowMessage(FINDMSGSTRING);

BEGIN_MESSAGE_MAP(CFindOwner, CWnd)
ON_REGISTERED_MESSAGE(g_findMessage, OnFindReplace)
END_MESSAGE_MAP()

class CCountedFindDialog : public CFindReplaceDialog {
public:
  // The destructor sets *gone so the test can see that the dialog object deleted itself. The flag
  // must outlive the dialog.
  explicit CCountedFindDialog(bool* gone) : m_gone(gone) {}
  ~CCountedFindDialog() override { *m_gone = true; }

private:
  bool* m_gone;
};

TEST_F(CommonDialogTest, FindDialogReportsEachButtonToItsOwnerAndGoesWhenClosed) {
  CFindOwner owner;
  ASSERT_TRUE(owner.Create(nullptr, L"owner", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &frame, 2));
  EXPECT_EQ(g_findMessage, ::RegisterWindowMessage(L"commdlg_FindReplace"));
  bool gone = false;
  auto* dlg = new CCountedFindDialog(&gone);
  // FALSE asks for the find-and-replace kind, which the model's replace flag confirms. The object
  // is created with new and not deleted by the test.
  ASSERT_TRUE(dlg->Create(FALSE, L"old", L"new", FR_DOWN | FR_MATCHCASE, &owner));
  const HWND h = dlg->m_hWnd;
  EXPECT_TRUE(::IsWindowVisible(h));
  // The owner is a child window, so the dialog's parent becomes the frame.
  EXPECT_EQ(::GetParent(h), frame.m_hWnd) << "owned by the owner's top-level window";
  EXPECT_TRUE(frame.IsWindowEnabled()) << "modeless: nothing is held still";
  const tsr::ControlModel* m = tsr::ControlOf(h);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->replace);
  EXPECT_EQ(m->findWhat, CString(L"old"));
  EXPECT_EQ(m->flags & FR_MATCHCASE, static_cast<DWORD>(FR_MATCHCASE));

  struct Press {
    DWORD bits;
    const wchar_t* find;
    const wchar_t* replace;
  };
  const Press presses[] = {
      {FR_FINDNEXT | FR_DOWN | FR_WHOLEWORD, L"alpha", L""},
      {FR_REPLACE | FR_MATCHCASE, L"beta", L"gamma"},
      {FR_REPLACEALL | FR_DOWN, L"delta", L"epsilon"},
  };
  for (const Press& p : presses) tsr::FindDialogPressed(h, p.bits, p.find, p.replace);
  ASSERT_EQ(owner.heard.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(owner.heard[i].from, dlg);
    // Each press produces exactly one notification, in press order, carrying that press's texts.
    EXPECT_EQ(owner.heard[i].flags & 0x7F, presses[i].bits) << "the button's bit with the options, nothing left over";
    EXPECT_EQ(owner.heard[i].find, CString(presses[i].find));
    EXPECT_EQ(owner.heard[i].replace, CString(presses[i].replace));
  }
  // After the presses, m_fr's find text is the last one pressed.
  EXPECT_EQ(CString(dlg->m_fr.lpstrFindWhat), CString(L"delta"));

  ::PostMessage(h, WM_CLOSE, 0, 0);
  // The close was posted, so nothing happens until Pump delivers it.
  tsr::headless::Pump();
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_TRUE(gone) << "the dialog object went with its window";
  ASSERT_EQ(owner.heard.size(), 4u);
  // Closing adds a fourth notification after the three presses.
  EXPECT_TRUE(owner.heard[3].flags & FR_DIALOGTERM) << "the owner heard that it went";
}

TEST_F(CommonDialogTest, FindDialogTextsLongerThanItsBuffersAreCut) {
  CFindOwner owner;
  ASSERT_TRUE(owner.Create(nullptr, L"owner", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &frame, 2));
  auto* dlg = new CFindReplaceDialog;
  // 300 characters offered, 127 kept.
  ASSERT_TRUE(dlg->Create(TRUE, CString(L'x', 300), nullptr, FR_DOWN, &owner));
  EXPECT_EQ(dlg->GetFindString().GetLength(), 127);
  // 500 typed characters are cut to 127 as well. The replacement text is dropped because TRUE made
  // this dialog find-only.
  tsr::FindDialogPressed(dlg->m_hWnd, FR_FINDNEXT, CString(L'y', 500), L"ignored");
  ASSERT_EQ(owner.heard.size(), 1u);
  EXPECT_EQ(owner.heard[0].find, CString(L'y', 127));
  EXPECT_EQ(owner.heard[0].replace, CString()) << "a find-only dialog has no replacement";
  dlg->DestroyWindow();
}

TEST_F(CommonDialogTest, PrintDialogAnswersAndTheChosenPaperStaysForLaterPrints) {
  // TRUE asks for the setup kind, which the request reports as setupOnly. The frame is held
  // disabled while it is open.
  CPrintDialog setup(TRUE, PD_ALLPAGES, &view);
  tsr::headless::OnNextPrintDialog([&](const tsr::PrintDialogRequest& r) -> std::optional<tsr::PrintTarget> {
    EXPECT_TRUE(r.setupOnly);
    EXPECT_FALSE(frame.IsWindowEnabled());
    tsr::PrintTarget letter;
    letter.paperPoints = SIZE{612, 792};
    letter.printerName = L"Office";
    // The answer names a PDF path, but the stored target drops it.
    letter.pdfPath = L"/tmp/not-kept.pdf";
    return letter;
  });
  ASSERT_EQ(setup.DoModal(), IDOK);
  // After OK, the chosen paper and printer stay as the current print target.
  EXPECT_EQ(tsr::CurrentPrintTarget().paperPoints.cx, 612);
  EXPECT_EQ(tsr::CurrentPrintTarget().printerName, CString(L"Office"));
  EXPECT_TRUE(tsr::CurrentPrintTarget().pdfPath.IsEmpty()) << "a file to print to is chosen each time";

  CPrintDialog print(FALSE, PD_ALLPAGES, &view);
  EXPECT_EQ(print.Target().paperPoints.cy, 792) << "a new dialog starts from the paper chosen last";
  tsr::headless::OnNextPrintDialog([&](const tsr::PrintDialogRequest& r) -> std::optional<tsr::PrintTarget> {
    EXPECT_FALSE(r.setupOnly);
    // Starts from the stored target and asks for pages 2 to 3, so PrintRange is true and the
    // bounds come back as 2 and 3.
    tsr::PrintTarget t = tsr::CurrentPrintTarget();
    t.pdfPath = L"/tmp/out.pdf";
    t.allPages = false;
    t.fromPage = 2;
    t.toPage = 3;
    return t;
  });
  ASSERT_EQ(print.DoModal(), IDOK);
  EXPECT_TRUE(print.PrintRange());
  EXPECT_EQ(print.GetFromPage(), 2);
  EXPECT_EQ(print.GetToPage(), 3);
  EXPECT_EQ(print.Target().pdfPath, CString(L"/tmp/out.pdf"));

  CPrintDialog cancelled(FALSE);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  // The setup, print and cancelled dialogs make three logged requests.
  EXPECT_EQ(tsr::headless::PrintDialogLog().size(), 3u);

  CPrintDialog direct(FALSE);
  // GetDefaults shows no dialog. It fails while the default printer path is empty and succeeds
  // once a path is set; its logged request is marked direct.
  EXPECT_FALSE(direct.GetDefaults()) << "no default printer";
  tsr::headless::SetDefaultPrinterPdf(L"/tmp/default.pdf");
  EXPECT_TRUE(direct.GetDefaults());
  EXPECT_EQ(direct.Target().pdfPath, CString(L"/tmp/default.pdf"));
  EXPECT_TRUE(tsr::headless::PrintDialogLog().back().request.direct);
}

}  // namespace

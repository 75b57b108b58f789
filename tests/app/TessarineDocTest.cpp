// The document of one open file, shown in a view holding the editor's own
// control: its title and mark, Save As with its filters, and the safety of
// the files it reads and writes.
#include <gtest/gtest.h>
#include <cerrno>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/CustomEditCtrl.h"
#include "app/TessarineDoc.h"
#include "editctrl/TsrEditView.h"
#include "platform/backend/headless/Headless.h"
#include "platform/framework/Framework.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class CDocTestView : public CTsrEditView {
  DECLARE_DYNCREATE(CDocTestView)
public:
  // Every view of this class builds a CCustomEditCtrl here, which is what lets Edit downcast
  // GetEditCtrl's result.
  CTsrEditCtrl* CreateEdit() override { return new CCustomEditCtrl; }
  CCustomEditCtrl* Edit() const { return static_cast<CCustomEditCtrl*>(GetEditCtrl()); }
};
IMPLEMENT_DYNCREATE(CDocTestView, CTsrEditView)

class CDocTestChild : public CMDIChildWnd {
  // The child and main frames need only dynamic creation, so the template and LoadFrame can build
  // them by runtime class.
  DECLARE_DYNCREATE(CDocTestChild)
};
IMPLEMENT_DYNCREATE(CDocTestChild, CMDIChildWnd)

class CDocTestMain : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CDocTestMain)
};
IMPLEMENT_DYNCREATE(CDocTestMain, CMDIFrameWnd)

// A document whose new file cannot take the old one's place, as when the
// rename fails after everything was written.
class CFailingRenameDoc : public CTessarineDoc {
  DECLARE_DYNCREATE(CFailingRenameDoc)
public:
  // While this is off, the document behaves exactly like CTessarineDoc.
  BOOL m_bFailRelease = FALSE;

protected:
  // Only the non-aborting release, the one that ends a completed write, fails. Aborting calls
  // still pass to the base class so its cleanup runs.
  void ReleaseFile(CFile* pFile, BOOL bAbort) override {
    // Thrown before letting go: the framework then aborts the file itself.
    if (!bAbort && m_bFailRelease) AfxThrowFileException(CFileException::accessDenied, EACCES);
    CTessarineDoc::ReleaseFile(pFile, bAbort);
  }
};
IMPLEMENT_DYNCREATE(CFailingRenameDoc, CTessarineDoc)

class CDocTestApp : public CWinApp {
public:
  CDocTestApp() : CWinApp(L"Wendlemar") {}
  std::vector<CString> prompts;  // names the framework's save dialog proposed
  CString answer;                // its answer; empty cancels
  // This replaces the framework's prompt that ID_FILE_SAVE shows for an untitled document. It
  // records the proposed name and returns FALSE, as a cancel would, when answer is empty. The
  // document's own Save As command shows the headless file dialog instead.
  BOOL DoPromptFileName(CString& fileName, UINT, DWORD, BOOL, CDocTemplate*) override {
    prompts.push_back(fileName);
    if (answer.IsEmpty()) return FALSE;
    fileName = answer;
    return TRUE;
  }
};

CString Str(const fs::path& p) { return CString::FromUtf8(p.string()); }

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // The file is read in binary, so every byte, including any leading marker, is compared exactly.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

class TessarineDocTest : public ::testing::Test {
protected:
  // Clearing both logs means each test sees only its own message boxes and dialogs. The registry
  // folder is redirected before the app is built.
  void SetUp() override {
    tsr::headless::ClearMessageBoxLog();
    tsr::headless::ClearFileDialogLog();
    tsr::SetRegistryFolder(Str(temp.Path() / "config"));
    app = std::make_unique<CDocTestApp>();
    app->SetRegistryKey(L"Brennick");
    // A list of four recent files is loaded, which the Save As test checks afterwards.
    app->LoadStdProfileSettings(4);
    tmpl = new CMultiDocTemplate(129, RUNTIME_CLASS(CTessarineDoc), RUNTIME_CLASS(CDocTestChild),
                                 RUNTIME_CLASS(CDocTestView));
    app->AddDocTemplate(tmpl);
    main = new CDocTestMain;
    // FWS_ADDTOTITLE lets the frame show the document title.
    ASSERT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    app->m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
  }
  // Handlers are cleared so none carries over to the next test. The main window is destroyed
  // before the app, and Pump then drains the messages that leaves.
  void TearDown() override {
    tsr::headless::OnNextMessageBox(nullptr);
    tsr::headless::OnNextFileDialog(nullptr);
    if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    app.reset();
    tsr::headless::Pump();
    tsr::SetRegistryFolder(CString());
  }

  // A null path makes the template create a new, untitled document.
  CTessarineDoc* NewDoc() { return static_cast<CTessarineDoc*>(tmpl->OpenDocumentFile(nullptr)); }
  CTessarineDoc* OpenDoc(const fs::path& p) { return static_cast<CTessarineDoc*>(app->OpenDocumentFile(Str(p))); }
  static CCustomEditCtrl* EditOf(CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    // Every document here has exactly one view, so the first view's control is the document's
    // control.
    return static_cast<CDocTestView*>(doc->GetNextView(pos))->Edit();
  }
  // What the view does before every command: the control's flag to the
  // document, then the mark.
  static void Refresh(CTessarineDoc* doc) {
    doc->SetModifiedFlag(EditOf(doc)->IsModified());
    doc->UpdateModifiedMark();
  }
  static void Type(CTessarineDoc* doc, const wchar_t* text) {
    // Text is inserted at position 0, before any existing content: "new " typed into "old" gives
    // "new old".
    EditOf(doc)->InsertText(text, 0, FALSE);
    Refresh(doc);
  }
  // Walks the first template's documents. The cancelled close is proven by finding the document
  // still listed.
  bool IsOpen(CDocument* doc) const {
    for (POSITION pos = tmpl->GetFirstDocPosition(); pos != nullptr;)
      if (tmpl->GetNextDoc(pos) == doc) return true;
    return false;
  }

  tsr::test::TempFolder temp{"tsr-doc"};
  std::unique_ptr<CDocTestApp> app;
  CDocTestMain* main = nullptr;
  CMultiDocTemplate* tmpl = nullptr;
};

}  // namespace

TEST_F(TessarineDocTest, TheTitleCarriesOneMarkWhileModified) {
  CTessarineDoc* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetTitle(), CString(L"Untitled"));
  Type(doc, L"x");
  // Modification adds one " *" to the title.
  EXPECT_EQ(doc->GetTitle(), CString(L"Untitled *"));
  // Repeated refreshes while modified never add a second mark.
  for (int i = 0; i < 10; ++i) Refresh(doc);
  EXPECT_EQ(doc->GetTitle(), CString(L"Untitled *"));

  // Saving a new document proposes its name without the mark.
  const fs::path target = temp.Path() / "first.ps1";
  app->answer = Str(target);
  main->SendMessage(WM_COMMAND, ID_FILE_SAVE);
  // The proposed name is the title without its mark.
  EXPECT_EQ(app->prompts, std::vector<CString>{L"Untitled"});
  Refresh(doc);
  EXPECT_EQ(doc->GetTitle(), CString(L"first.ps1"));
  // The new file begins with the UTF-8 byte order mark, followed by the text.
  EXPECT_EQ(Read(target), "\xEF\xBB\xBFx");

  // A name with " *" inside keeps its letters when the mark goes.
  const fs::path odd = temp.Path() / "a *b.txt";
  Write(odd, "text");
  CTessarineDoc* oddDoc = OpenDoc(odd);
  ASSERT_NE(oddDoc, nullptr);
  EXPECT_EQ(oddDoc->GetTitle(), CString(L"a *b.txt"));
  Type(oddDoc, L"y");
  EXPECT_EQ(oddDoc->GetTitle(), CString(L"a *b.txt *"));
  // The document already has a path, so this saves without any prompt.
  ASSERT_TRUE(oddDoc->DoFileSave());
  Refresh(oddDoc);
  EXPECT_EQ(oddDoc->GetTitle(), CString(L"a *b.txt"));
  // The file opened without a byte order mark is saved without one.
  EXPECT_EQ(Read(odd), "ytext");
}

TEST_F(TessarineDocTest, SaveAsOffersTheFiltersSavesAsTypedAndCancelChangesNothing) {
  const fs::path original = temp.Path() / "script.ps1";
  Write(original, "old");
  CTessarineDoc* doc = OpenDoc(original);
  ASSERT_NE(doc, nullptr);
  Type(doc, L"new ");

  // The first dialog is cancelled with nullopt. The path, the marked title and the file on disk
  // all stay unchanged.
  tsr::headless::OnNextFileDialog(
      [](const tsr::FileDialogRequest&) -> std::optional<tsr::FileDialogAnswer> { return std::nullopt; });
  doc->OnCmdMsg(ID_FILE_SAVE_AS, CN_COMMAND, nullptr, nullptr);
  ASSERT_EQ(tsr::headless::FileDialogLog().size(), 1u);
  const tsr::FileDialogRequest& request = tsr::headless::FileDialogLog()[0].request;
  EXPECT_FALSE(request.open);
  // There is no default extension, so a name typed without one is saved as it is.
  EXPECT_TRUE(request.defExt.IsEmpty());
  // Each built-in mask becomes "label|patterns|", and the list ends with a second "|".
  EXPECT_EQ(request.filter,
            CString(L"Script Files (*.vbs,*.js,*.ps1,*.psm1,*.py)|*.vbs;*.js;*.ps1;*.psm1;*.py|Text Files "
                    L"(*.txt)|*.txt|HTML Files (*.htm,*.html,*.hta,*.asp)|*.htm;*.html;*.hta;*.asp|All Files "
                    L"(*.*)|*.*||"));
  EXPECT_EQ(doc->GetPathName(), Str(original));
  EXPECT_EQ(doc->GetTitle(), CString(L"script.ps1 *"));
  EXPECT_EQ(Read(original), "old");

  // Stored masks replace the built-in ones.
  app->WriteProfileString(L"Extensions", L"Mask1", L"Only (*.only)");
  const fs::path typed = temp.Path() / "noext";
  tsr::headless::OnNextFileDialog([&](const tsr::FileDialogRequest&) {
    tsr::FileDialogAnswer answer;
    answer.paths.push_back(Str(typed));
    // Index 1 selects the first filter, here the only one, built from the stored mask.
    answer.filterIndex = 1;
    return std::optional<tsr::FileDialogAnswer>(answer);
  });
  doc->OnCmdMsg(ID_FILE_SAVE_AS, CN_COMMAND, nullptr, nullptr);
  Refresh(doc);
  EXPECT_EQ(Read(typed), "new old") << "saved as typed, without an extension, in the file's encoding";
  EXPECT_EQ(doc->GetPathName(), Str(typed));
  EXPECT_EQ(doc->GetTitle(), CString(L"noext"));
  EXPECT_EQ(Read(original), "old");
  // The new path is now the first entry in the recent-file list.
  EXPECT_EQ((*app->GetRecentFileList())[0], Str(typed));
}

TEST_F(TessarineDocTest, AFailedSaveKeepsTheOldFileAndTheDocumentModified) {
  const fs::path folder = temp.Path() / "sub";
  fs::create_directory(folder);
  const fs::path file = folder / "keep.txt";
  Write(file, "old bytes");
  // This mode is set so the check after the save can show that it was kept.
  chmod(file.c_str(), 0640);
  CTessarineDoc* doc = OpenDoc(file);
  ASSERT_NE(doc, nullptr);

  // A save replaces the file by renaming a new one over it: a reader of the
  // old one reads it whole, the mode stays, no temporary file is left.
  std::ifstream reader(file, std::ios::binary);
  Type(doc, L"1 ");
  ASSERT_TRUE(doc->DoFileSave());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "old bytes");
  EXPECT_EQ(Read(file), "1 old bytes");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A single entry in the folder means no temporary file was left beside the saved one.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

  // A file-size limit: writing past it fails with EFBIG instead of ending
  // the process, for root too.
  Type(doc, L"2 ");
  // SIGXFSZ is ignored so that a write past the limit fails with EFBIG and does not end the
  // process. The new content "2 1 old bytes" is 13 bytes, more than the limit of 8.
  rlimit oldLimit{};
  ::getrlimit(RLIMIT_FSIZE, &oldLimit);
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = oldLimit;
  small.rlim_cur = 8;
  ::setrlimit(RLIMIT_FSIZE, &small);
  tsr::headless::ClearMessageBoxLog();
  const BOOL bSavedUnderLimit = doc->DoFileSave();
  ::setrlimit(RLIMIT_FSIZE, &oldLimit);
  ::signal(SIGXFSZ, SIG_DFL);
  EXPECT_FALSE(bSavedUnderLimit);
  EXPECT_EQ(Read(file), "1 old bytes");
  ASSERT_FALSE(tsr::headless::MessageBoxLog().empty());
  // Only the first 24 characters, the opening of the message, are compared.
  EXPECT_EQ(tsr::headless::MessageBoxLog()[0].text.Left(24), CString(L"Failed to save document."));
  Refresh(doc);
  EXPECT_EQ(doc->GetTitle(), CString(L"keep.txt *"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary file left";

  // The folder removed since: the message, the mark and the question on close.
  fs::remove_all(folder);
  tsr::headless::ClearMessageBoxLog();
  EXPECT_FALSE(doc->DoFileSave());
  ASSERT_FALSE(tsr::headless::MessageBoxLog().empty());
  EXPECT_EQ(tsr::headless::MessageBoxLog()[0].text.Left(24), CString(L"Failed to save document."));
  Refresh(doc);
  EXPECT_TRUE(EditOf(doc)->IsModified());
  EXPECT_EQ(doc->GetTitle(), CString(L"keep.txt *"));
  // The next message box answers Cancel, so SaveModified returns FALSE and the document stays
  // open.
  tsr::headless::OnNextMessageBox([](const tsr::headless::MessageBoxShown&) { return IDCANCEL; });
  EXPECT_FALSE(doc->SaveModified()) << "closing asks and Cancel keeps the document";
  EXPECT_TRUE(IsOpen(doc));
}

TEST_F(TessarineDocTest, WhenTheWrittenFileCannotTakeTheOldOnesPlaceTheControlStaysModified) {
  const fs::path file = temp.Path() / "renamed.txt";
  Write(file, "old");
  auto* failing = new CMultiDocTemplate(129, RUNTIME_CLASS(CFailingRenameDoc), RUNTIME_CLASS(CDocTestChild),
                                        RUNTIME_CLASS(CDocTestView));
  app->AddDocTemplate(failing);
  // This document is opened through the failing template, so it is a CFailingRenameDoc.
  auto* doc = static_cast<CFailingRenameDoc*>(failing->OpenDocumentFile(Str(file)));
  ASSERT_NE(doc, nullptr);
  doc->m_bFailRelease = TRUE;
  CCustomEditCtrl* edit = EditOf(doc);
  Type(doc, L"new ");
  tsr::headless::ClearMessageBoxLog();
  EXPECT_FALSE(doc->DoFileSave());
  // Every byte was written, but the old file stays in place because the release failed.
  EXPECT_EQ(Read(file), "old");
  ASSERT_FALSE(tsr::headless::MessageBoxLog().empty());
  Refresh(doc);
  EXPECT_TRUE(edit->IsModified());
  EXPECT_EQ(doc->GetTitle(), CString(L"renamed.txt *"));
  // The file still holds the text from before the typing: undoing it is
  // back at the save point.
  ASSERT_TRUE(edit->Undo());
  EXPECT_FALSE(edit->IsModified());
}

TEST_F(TessarineDocTest, OnlyRegularFilesOpenAndAnEmptyOneOpensEmptyAndUnmodified) {
  const fs::path fifo = temp.Path() / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path folder = temp.Path() / "folder";
  fs::create_directory(folder);
  for (const fs::path& p : {fifo, folder}) {
    SCOPED_TRACE(p.string());
    tsr::headless::ClearMessageBoxLog();
    EXPECT_EQ(OpenDoc(p), nullptr);
    ASSERT_FALSE(tsr::headless::MessageBoxLog().empty());
    EXPECT_EQ(tsr::headless::MessageBoxLog()[0].text.Left(24), CString(L"Failed to open document."));
  }
  // Neither failed open left a document behind.
  EXPECT_EQ(tmpl->GetFirstDocPosition(), nullptr);

  const fs::path empty = temp.Path() / "empty.txt";
  Write(empty, "");
  CTessarineDoc* doc = OpenDoc(empty);
  ASSERT_NE(doc, nullptr);
  Refresh(doc);
  // An empty file opens with no text, unmodified and with no mark in the title.
  EXPECT_EQ(EditOf(doc)->GetTextLength(), 0);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetTitle(), CString(L"empty.txt"));
}

// The label is kept whole. The patterns are taken from after the first "(" to before the last ")",
// with commas turned into semicolons. With no parentheses the pattern part is empty: "Odd (a)
// (*.x)" gives "a) (*.x".
TEST(TessarineDocFilterTest, AMaskBecomesAFilterEntry) {
  struct Case {
    const wchar_t* mask;
    const wchar_t* entry;
  };
  const Case cases[] = {
      {L"Script Files (*.vbs,*.js)", L"Script Files (*.vbs,*.js)|*.vbs;*.js|"},
      {L"All Files (*.*)", L"All Files (*.*)|*.*|"},
      {L"No patterns", L"No patterns||"},
      {L"Odd (a) (*.x)", L"Odd (a) (*.x)|a) (*.x|"},
  };
  for (const Case& c : cases) EXPECT_EQ(CTessarineDoc::MakeFilterEntry(c.mask), CString(c.entry));
}

// The class is found by its name and created through CreateObject, the way a template would create
// it. A fresh document's title is not marked.
TEST(TessarineDocClassTest, TheTemplateMakesTheDocumentByName) {
  const CRuntimeClass* pClass = CRuntimeClass::FromName("CTessarineDoc");
  ASSERT_EQ(pClass, RUNTIME_CLASS(CTessarineDoc));
  std::unique_ptr<CObject> pDoc(pClass->CreateObject());
  ASSERT_NE(pDoc, nullptr);
  EXPECT_TRUE(pDoc->IsKindOf(RUNTIME_CLASS(CDocument)));
  EXPECT_FALSE(static_cast<CTessarineDoc*>(pDoc.get())->IsTitleMarked());
}

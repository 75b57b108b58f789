// Documents: new, open, modify, save and close with the save question; the
// safe save (a failure leaves the old file as it was and the document
// modified), and the save in place where the folder takes no new file; paths
// that are not regular files; a file opened twice.
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>

#include "platform/ui/WindowSystem.h"
#include "tests/platform/FrameworkFixture.h"

namespace fs = std::filesystem;

namespace fwtest {
namespace {

using tsr::test::ReadWholeFile;

// Converts a path to a CString through its UTF-8 form.
CString Str(const fs::path& p) { return CString::FromUtf8(p.string()); }

// The files of a folder, without the test's scratch registry.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename() != "config") names.insert(e.path().filename().string());
  return names;
}

// The log must hold at least one box, since back() on an empty vector is undefined.
const tsr::headless::MessageBoxShown& LastBox() { return tsr::headless::MessageBoxLog().back(); }

class DocumentTest : public FrameworkTest {
protected:
  // A document opened from a file, then changed.
  CTextDoc* OpenModified(const fs::path& path, const CString& text) {
    CTextDoc* doc = OpenDoc(path);
    // A failed open returns null, and this passes it on so callers can ASSERT on it.
    if (!doc) return nullptr;
    doc->text = text;
    // Without the flag, closing would ask nothing, as the first test shows for an unmodified
    // document.
    doc->SetModifiedFlag();
    return doc;
  }
  void AnswerNextBox(int answer) {
    // Answers only the next message box.
    tsr::headless::OnNextMessageBox([answer](const tsr::headless::MessageBoxShown&) { return answer; });
  }
};

TEST_F(DocumentTest, ANewDocumentIsModifiedSavedUnderAChosenNameAndClosed) {
  CTextDoc* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetTitle(), CString(L"Wendlemar1"));
  EXPECT_TRUE(doc->GetPathName().IsEmpty());
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(ViewOf(doc)->initialUpdates, 1);
  doc->text = L"Write-Host 'hi'\n";
  doc->SetModifiedFlag();

  const fs::path target = temp.Path() / "first.ps1";
  // promptAnswer is what the name prompt returns, and prompts records the name each prompt
  // proposed.
  app->promptAnswer = Str(target);
  // A save of an unnamed document goes through the name prompt, with the document's title as the
  // proposal.
  main->SendMessage(WM_COMMAND, ID_FILE_SAVE);
  EXPECT_EQ(app->prompts, std::vector<CString>{L"Wendlemar1"}) << "the title is the proposed name";
  EXPECT_EQ(ReadWholeFile(target), "Write-Host 'hi'\n");
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), Str(target));
  EXPECT_EQ(doc->GetTitle(), CString(L"first.ps1"));
  CString title;
  main->GetWindowText(title);
  EXPECT_EQ(title, CString(L"Wendlemar - first.ps1"));
  EXPECT_EQ((*app->GetRecentFileList())[0], Str(target));

  // Closing an unmodified document asks nothing.
  FrameOf(doc)->SendMessage(WM_CLOSE);
  EXPECT_FALSE(IsOpen(doc));
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty());
  EXPECT_EQ(main->MDIGetActive(), nullptr);
  main->GetWindowText(title);
  EXPECT_EQ(title, CString(L"Wendlemar"));
}

TEST_F(DocumentTest, ClosingAModifiedDocumentAsksWhetherToSave) {
  struct Case {
    int answer;
    bool closed;
    const char* onDisk;
  };
  // Yes writes and then closes; No closes without writing; Cancel keeps the document open with the
  // file untouched.
  const Case cases[] = {
      {IDYES, true, "changed"},
      {IDNO, true, "original"},
      {IDCANCEL, false, "original"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Cleared for each case, so a size of 1 counts only this case's question.
    tsr::headless::ClearMessageBoxLog();
    const fs::path path = File("close.txt", "original");
    CTextDoc* doc = OpenModified(path, L"changed");
    ASSERT_NE(doc, nullptr);
    AnswerNextBox(c.answer);
    FrameOf(doc)->SendMessage(WM_CLOSE);
    ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
    EXPECT_EQ(LastBox().text, L"Save changes to " + Str(path) + L"?");
    EXPECT_EQ(LastBox().caption, CString(L"Wendlemar"));
    EXPECT_EQ(LastBox().Buttons(), static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_EQ(IsOpen(doc), !c.closed);
    EXPECT_EQ(ReadWholeFile(path), c.onDisk);
    if (!c.closed) {
      EXPECT_TRUE(doc->IsModified());
      // Clearing the flag lets this second close go through without a question, so no document
      // stays open into the next case.
      doc->SetModifiedFlag(FALSE);
      FrameOf(doc)->SendMessage(WM_CLOSE);
    }
  }
}

TEST_F(DocumentTest, YesForANewDocumentAsksForANameAndCancellingThatKeepsItOpen) {
  CTextDoc* doc = NewDoc();
  doc->text = L"text";
  doc->SetModifiedFlag();
  AnswerNextBox(IDYES);
  FrameOf(doc)->SendMessage(WM_CLOSE);
  // An unnamed document is asked about by its title.
  EXPECT_EQ(LastBox().text, CString(L"Save changes to Wendlemar1?"));
  // Yes leads to the name prompt, for which no answer has been set yet, and the document stays
  // open and modified.
  EXPECT_TRUE(IsOpen(doc)) << "no name chosen: nothing is lost";
  EXPECT_TRUE(doc->IsModified());

  app->promptAnswer = Str(temp.Path() / "named.txt");
  AnswerNextBox(IDYES);
  FrameOf(doc)->SendMessage(WM_CLOSE);
  EXPECT_FALSE(IsOpen(doc));
  EXPECT_EQ(ReadWholeFile(temp.Path() / "named.txt"), "text");
}

TEST_F(DocumentTest, SavingReplacesTheFileKeepingItsModeAndSavesThroughLinks) {
  const fs::path real = File("real.txt", "old");
  ::chmod(real.c_str(), 0640);
  const fs::path link = temp.Path() / "link.txt";
  // The relative target resolves against the link's own folder, to real.txt.
  fs::create_symlink("real.txt", link);
  CTextDoc* doc = OpenDoc(link);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->text, CString(L"old"));
  doc->text = L"new content";
  doc->SetModifiedFlag();
  main->SendMessage(WM_COMMAND, ID_FILE_SAVE);
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty());
  EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
  EXPECT_EQ(ReadWholeFile(real), "new content");
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Only the two names remain, so no temporary file made during the save is left behind.
  EXPECT_EQ(Names(temp.Path()), (std::set<std::string>{"link.txt", "real.txt"})) << "no file left over";
  EXPECT_EQ(doc->GetPathName(), Str(link));
}

TEST_F(DocumentTest, AFailedSaveIsReportedAndLeavesTheOldFileAndTheDocumentModified) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> breakIt;
    std::function<void()> mendIt;
  };
  // Saved so that mendIt can put the process's file-size limit back after its case.
  rlimit oldLimit{};
  ::getrlimit(RLIMIT_FSIZE, &oldLimit);
  const Case cases[] = {
      {"the folder was removed after opening",
       [](const fs::path& file) {
         // Removing the file and then its folder leaves no place for the save to write anything.
         fs::remove(file);
         fs::remove(file.parent_path());
       },
       [] {}},
      {"a file-size limit",
       [&](const fs::path&) {
         // Writing past the limit then fails with EFBIG instead of killing the process.
         ::signal(SIGXFSZ, SIG_IGN);
         rlimit small = oldLimit;
         // Sixteen bytes hold the 15-byte old content, but the new text of more than 40 bytes
         // cannot be written.
         small.rlim_cur = 16;
         ::setrlimit(RLIMIT_FSIZE, &small);
       },
       [&] {
         ::setrlimit(RLIMIT_FSIZE, &oldLimit);
         ::signal(SIGXFSZ, SIG_DFL);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tsr::headless::ClearMessageBoxLog();
    const fs::path folder = temp.Path() / "docs";
    fs::create_directories(folder);
    const fs::path path = folder / "kept.txt";
    std::ofstream(path, std::ios::binary) << "the old content";
    CTextDoc* doc = OpenModified(path, L"a much longer new content that will not fit");
    ASSERT_NE(doc, nullptr);
    c.breakIt(path);
    const BOOL saved = doc->DoFileSave();
    // mendIt runs before any ASSERT, because a failing ASSERT returns and would otherwise leave
    // the small limit in force.
    c.mendIt();
    EXPECT_FALSE(saved);
    ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
    // 25 characters are the 24 of "Failed to save document." plus its newline.
    EXPECT_EQ(LastBox().text.Left(25), CString(L"Failed to save document.\n"));
    EXPECT_GT(LastBox().text.GetLength(), 25) << "the reason follows";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), Str(path));
    if (fs::exists(folder)) {
      ::chmod(folder.c_str(), 0700);
      EXPECT_EQ(ReadWholeFile(path), "the old content") << "byte for byte";
      EXPECT_EQ(Names(folder), std::set<std::string>{"kept.txt"}) << "no half-written file left";
    }
    // Cleared so that closing asks nothing; the folder is then removed so the next case builds it
    // fresh.
    doc->SetModifiedFlag(FALSE);
    FrameOf(doc)->SendMessage(WM_CLOSE);
    fs::remove_all(folder);
  }
}

// A file the user may write, in a folder where the user may not make files
// (a shared folder, a system folder with a group-writable file): it is saved
// over in place, keeping its owner and mode, and a save that cannot get the
// room it needs (a file-size limit here) leaves the old bytes. The saves run
// in a child process as a user without privileges, since root makes files
// anywhere.
TEST_F(DocumentTest, AWritableFileInAFolderThatTakesNoNewFileIsSavedInPlace) {
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kNoGroup = 65534;
  // Only root changes the file's owner and drops to kNobody in the child. An unprivileged run
  // already cannot make files in a 0555 folder.
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* name;
    std::string content;
    rlim_t limit;  // 0: none
    bool saved;
  };
  const Case cases[] = {
      {"shorter than the old", "new", 0, true},
      {"longer than the old", std::string(5000, 'x'), 0, true},
      {"empty", "", 0, true},
      {"past a file-size limit", std::string(5000, 'y'), 64, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = temp.Path() / "shared";
    fs::create_directories(folder);
    const fs::path path = folder / "kept.txt";
    const std::string old = "the old content of the file";
    std::ofstream(path, std::ios::binary) << old;
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    if (root) {
      ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);
      // The child, once it runs as kNobody, must be able to pass through the temporary folder to
      // reach the file.
      ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
    }
    // 0555 lets nobody add an entry to the folder, so the save has to write over the existing
    // file.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Exit codes: 20 if dropping privileges failed, 10 if the open failed, 11 if Write or Close
      // threw, and 0 once saved. The parent expects 0 or 11.
      if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)) ::_exit(20);
      if (c.limit) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Both the soft and the hard limit are 64. The 5000 new bytes go past them, while the
        // 27-byte old content stays under.
        const rlimit small{c.limit, c.limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
      }
      CFileException error;
      CFile* file = tsr::OpenReplacementFile(Str(path), &error);
      // _exit keeps the forked child from running the copied process's exit handlers or flushing
      // its stdio buffers a second time.
      if (!file) ::_exit(10);
      try {
        file->Write(c.content.data(), static_cast<UINT>(c.content.size()));
        file->Close();
      } catch (CException* e) {
        e->Delete();
        // Abort follows the failed write; the parent then expects the old 27 bytes to be
        // unchanged.
        file->Abort();
        delete file;
        ::_exit(11);
      }
      delete file;
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.saved ? 0 : 11);
    EXPECT_EQ(ReadWholeFile(path), c.saved ? c.content : old) << "byte for byte";
    EXPECT_EQ(Names(folder), std::set<std::string>{"kept.txt"}) << "no other file";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // When run as root, the file must still belong to kNobody, the owner set before the fork.
    if (root) EXPECT_EQ(st.st_uid, kNobody);
    ::chmod(folder.c_str(), 0700);
    fs::remove_all(folder);
  }
}

TEST_F(DocumentTest, APathThatIsNoRegularFileOrCannotBeReadFailsToOpen) {
  const fs::path folder = temp.Path() / "folder.txt";
  fs::create_directory(folder);
  const fs::path fifo = temp.Path() / "pipe.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path corrupt = File("corrupt.txt", "!not what the document reads");
  // The paths are a folder, a FIFO, a device, a missing file, and a file whose content the
  // document refuses. Each must give one failure box, with no document and no child window left.
  const fs::path paths[] = {folder, fifo, "/dev/zero", temp.Path() / "missing.txt", corrupt};
  for (const fs::path& p : paths) {
    SCOPED_TRACE(p.string());
    tsr::headless::ClearMessageBoxLog();
    EXPECT_EQ(OpenDoc(p), nullptr);
    ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
    EXPECT_EQ(LastBox().text.Left(25), CString(L"Failed to open document.\n"));
    EXPECT_EQ(DocCount(), 0);
    EXPECT_EQ(main->MDIGetActive(), nullptr) << "no window is left for it";
  }
}

TEST_F(DocumentTest, AFileThatIsOpenAlreadyIsActivatedNotOpenedAgain) {
  const fs::path path = File("once.txt", "x");
  // The same name with different case, opened at the end as a separate document.
  File("ONCE.txt", "y");
  fs::create_directory(temp.Path() / "sub");
  fs::create_symlink("once.txt", temp.Path() / "alias.txt");
  CTextDoc* doc = OpenDoc(path);
  ASSERT_NE(doc, nullptr);
  CTextDoc* other = NewDoc();
  ASSERT_EQ(main->GetActiveDocument(), other);
  // The same file by its plain path, through a sub/.. step, and through a symlink after a . step.
  // Each must find the document that is already open.
  const fs::path spellings[] = {path, temp.Path() / "sub" / ".." / "once.txt", temp.Path() / "." / "alias.txt"};
  for (const fs::path& p : spellings) {
    SCOPED_TRACE(p.string());
    // Activating the other document first makes the check that OpenDoc activated doc meaningful.
    FrameOf(other)->MDIActivate();
    EXPECT_EQ(OpenDoc(p), doc);
    EXPECT_EQ(DocCount(), 2);
    EXPECT_EQ(main->GetActiveDocument(), doc);
  }
  const fs::path cwd = fs::current_path();
  // The current folder is restored right after the relative open, so later tests see the folder
  // they started with.
  fs::current_path(temp.Path());
  EXPECT_EQ(OpenDoc("once.txt"), doc) << "relative to the current folder";
  fs::current_path(cwd);
  CTextDoc* upper = OpenDoc(temp.Path() / "ONCE.txt");
  EXPECT_NE(upper, doc) << "names differ by case: two files";
  EXPECT_EQ(DocCount(), 3);
}

TEST_F(DocumentTest, ExitAsksForEveryModifiedDocumentAndCancelKeepsEverything) {
  const fs::path a = File("a.txt", "a");
  const fs::path b = File("b.txt", "b");
  CTextDoc* docA = OpenModified(a, L"a2");
  CTextDoc* docB = OpenModified(b, L"b2");
  // Yes for the first document, Cancel for the second.
  tsr::headless::OnNextMessageBox([](const tsr::headless::MessageBoxShown&) {
    tsr::headless::OnNextMessageBox([](const tsr::headless::MessageBoxShown&) { return IDCANCEL; });
    return IDYES;
  });
  main->SendMessage(WM_COMMAND, ID_APP_EXIT);
  EXPECT_EQ(tsr::headless::MessageBoxLog().size(), 2u);
  EXPECT_EQ(ReadWholeFile(a), "a2") << "the first question was answered Yes";
  EXPECT_TRUE(IsOpen(docA));
  EXPECT_TRUE(IsOpen(docB));
  // A Cancel at the second question stops the exit, even though the first document was already
  // saved.
  EXPECT_EQ(app->m_pMainWnd, main) << "Cancel keeps the program running";
  EXPECT_FALSE(tsr::QuitRequested());

  tsr::headless::OnNextMessageBox([](const tsr::headless::MessageBoxShown&) { return IDNO; });
  main->SendMessage(WM_COMMAND, ID_APP_EXIT);
  // Pump runs the pending messages, so the main window's destruction and the quit request
  // complete.
  tsr::headless::Pump();
  EXPECT_EQ(app->m_pMainWnd, nullptr);
  EXPECT_EQ(DocCount(), 0);
  EXPECT_TRUE(tsr::QuitRequested()) << "the main window's going ends the loop";
  EXPECT_EQ(ReadWholeFile(b), "b");
}

}  // namespace
}  // namespace fwtest

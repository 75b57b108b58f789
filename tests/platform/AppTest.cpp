// The application: its command line, what it opens at start, the loop with
// idle time, and the recent-file list in the settings store.
#include <fstream>

#include "platform/framework/WinApp.h"
#include "platform/ui/WindowSystem.h"
#include "tests/platform/FrameworkFixture.h"

namespace fwtest {
namespace {

// The strings are copied into args so that data() yields writable char pointers that stay valid
// during the call.
void SetArgs(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  tsr::SetCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineTest, ArgumentsBecomeAShellCommand) {
  struct Case {
    std::vector<std::string> args;
    int command;
    const wchar_t* file;
  };
  // The first argument is the program name. A leading '/' is a path, not a switch; only the first
  // file among several is taken; and an unknown switch leaves FileNew.
  const Case cases[] = {
      {{"tessarine"}, CCommandLineInfo::FileNew, L""},
      {{"tessarine", "/home/u/a b.ps1"}, CCommandLineInfo::FileOpen, L"/home/u/a b.ps1"},  // '/' starts a path
      {{"tessarine", "-nologo", "x.txt", "y.txt"}, CCommandLineInfo::FileOpen, L"x.txt"},
      {{"tessarine", "-p", "x.txt"}, CCommandLineInfo::FilePrint, L"x.txt"},
      {{"tessarine", "--", "-p"}, CCommandLineInfo::FileOpen, L"-p"},  // after "--" a name is a name
      {{"tessarine", "-"}, CCommandLineInfo::FileOpen, L"-"},
      {{"tessarine", "-unknown"}, CCommandLineInfo::FileNew, L""},
  };
  CWinApp app(L"Test");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "no arguments");
    SetArgs(c.args);
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.m_strFileName, CString(c.file));
  }
  // -pt takes the file, then the printer, driver and port.
  SetArgs({"tessarine", "-pt", "doc.txt", "printer", "driver", "port"});
  CCommandLineInfo info;
  app.ParseCommandLine(info);
  EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FilePrintTo);
  EXPECT_EQ(info.m_strPrinterName, CString(L"printer"));
  EXPECT_EQ(info.m_strPortName, CString(L"port"));
  SetArgs({"/usr/bin/tessarine", "a b.txt", "say \"hi\""});
  // The command line is rebuilt from the arguments: ones with spaces are quoted and inner quotes
  // escaped with backslashes.
  EXPECT_EQ(CString(GetCommandLineW()), CString(L"/usr/bin/tessarine \"a b.txt\" \"say \\\"hi\\\"\""));
  // Reset, so later tests do not see these arguments.
  tsr::SetCommandLine(0, nullptr);
}

TEST(CommandLineTest, FileNamesAmongArgumentsFollowTheRuleOfTheCommandLine) {
  struct Case {
    std::vector<CString> args;
    std::vector<CString> files;
  };
  const Case cases[] = {
      {{}, {}},
      {{L"--help"}, {}},
      {{L"-nologo", L"a.txt", L"-p", L"b.txt"}, {L"a.txt", L"b.txt"}},
      {{L"-"}, {L"-"}},
      {{L"--", L"--help", L"-p", L"--"}, {L"--help", L"-p", L"--"}},
      {{L"-pt", L"doc.txt", L"printer", L"driver", L"port", L"more.txt"}, {L"doc.txt", L"more.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("no arguments") : c.args[0].ToUtf8());
    EXPECT_EQ(tsr::FileArguments(c.args), c.files);
  }
}

class ShellCommandTest : public FrameworkTest {};

TEST_F(ShellCommandTest, AFileIsOpenedNothingMeansNewAndAFailureEndsTheStart) {
  const auto file = File("start.txt", "started");
  CCommandLineInfo open;
  // ParseParam is given the path as a non-flag, last parameter, which sets FileOpen.
  open.ParseParam(CString::FromUtf8(file.string()), FALSE, TRUE);
  EXPECT_TRUE(app->ProcessShellCommand(open));
  ASSERT_EQ(DocCount(), 1);
  EXPECT_EQ(static_cast<CTextDoc*>(main->GetActiveDocument())->text, CString(L"started"));

  CCommandLineInfo none;
  EXPECT_TRUE(app->ProcessShellCommand(none));
  // An empty command line runs the new-file command, which the test app logs as "app new".
  EXPECT_EQ(Log(), std::vector<std::string>{"app new"}) << "the application's own new command, when it has one";

  CCommandLineInfo missing;
  missing.ParseParam(CString::FromUtf8((temp.Path() / "nope" / "x.txt").string()), FALSE, TRUE);
  EXPECT_FALSE(app->ProcessShellCommand(missing));
  // A missing file makes the start fail, and exactly one message box reports it.
  EXPECT_EQ(tsr::headless::MessageBoxLog().size(), 1u) << "the framework reports the failure";
}

TEST_F(ShellCommandTest, IdleTimeRunsUntilTheApplicationIsDoneAndTheLoopEndsWithTheMainWindow) {
  // The test app asks for more idle time until its count reaches idleWanted. OnIdle is called with
  // counts 0, 1 and 2, and the third call ends it.
  app->idleWanted = 2;
  EXPECT_EQ(tsr::headless::Idle(), 3);
  EXPECT_EQ(app->idleCounts, (std::vector<LONG>{0, 1, 2}));

  app->idleWanted = 0;
  main->PostMessage(WM_CLOSE);
  // With WM_CLOSE already posted, Run ends at the close, returns 0 and clears m_pMainWnd.
  EXPECT_EQ(app->Run(), 0) << "the loop ends when the main window goes";
  EXPECT_EQ(app->m_pMainWnd, nullptr);
}

class RecentFileListTest : public FrameworkTest {};

TEST_F(RecentFileListTest, OpenedAndSavedFilesComeFirstOnceAndOutliveTheProgram) {
  std::vector<CString> paths;
  for (int i = 0; i < 10; ++i) paths.push_back(CString::FromUtf8(File("r" + std::to_string(i) + ".txt", "x").string()));
  CRecentFileList* list = app->GetRecentFileList();
  ASSERT_NE(list, nullptr);
  for (const CString& p : paths) list->Add(p);
  // The list holds eight entries, newest first, so the first two paths fall off.
  EXPECT_EQ(list->GetCount(), 8) << "the oldest fall off";
  EXPECT_EQ((*list)[0], paths[9]);
  // The same file, spelled with "./", is matched and moved to the front rather than added twice.
  list->Add(CString::FromUtf8((temp.Path() / "." / "r5.txt").string()));
  EXPECT_EQ((*list)[0], paths[5]) << "the same file moves up instead of twice";
  EXPECT_EQ(list->GetCount(), 8);

  // A document opened from a file is added.
  CTextDoc* doc = OpenDoc(File("opened.txt", "o"));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ((*list)[0], doc->GetPathName());

  app->SaveStdProfileSettings();
  // The newest entry is saved under File1.
  EXPECT_EQ(app->GetProfileString(L"Recent File List", L"File1"), doc->GetPathName());
  // A separate list with the same section and format reads back the same eight entries in order.
  CRecentFileList again(0, L"Recent File List", L"File%d", 8);
  again.ReadList();
  ASSERT_EQ(again.GetCount(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(again[i], (*list)[i]);

  // A recent file that has gone is reported and leaves the list.
  const CString gone = (*list)[1];
  std::filesystem::remove(gone.ToUtf8());
  // The second entry is opened through its menu command. Its file is gone, so one message box
  // appears and the entry is dropped, leaving seven.
  main->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1);
  EXPECT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
  EXPECT_NE((*list)[1], gone);
  EXPECT_EQ(list->GetCount(), 7);
}

}  // namespace
}  // namespace fwtest

// The application started in-process on the headless window system: its
// start-up, the hand-over from a later start, dropped files, the monthly
// page, and the main frame's title, filters, tab menus, Save All, settings,
// and consoles.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>

#include "app/MainFrm.h"
#include "app/Resource.h"
#include "app/TessarineView.h"
#include "app/TessarineApp.h"
#include "platform/backend/headless/Headless.h"
#include "platform/base/FileName.h"
#include "platform/base/Registry.h"
#include "platform/base/ShellPaths.h"
#include "platform/ui/DropFiles.h"
#include "tests/app/AppFixture.h"
#include "tests/support/WatchedLaunches.h"

namespace fs = std::filesystem;

namespace {

using tsr::test::ReadWholeFile;
using tsr::test::ScopedEnv;
using tsr::test::Wide;
using tsr::test::WriteFile;

// Test fixture for the started application's frame, with helpers that read the open documents and
// the frame's title. Every helper goes through `app` or `main`, so it may be called only after
// `Start()` has succeeded, and again after each restart.
class AppFrameTest : public tsr::test::AppFixture {
protected:
  // Passes the scratch folder's name to the base fixture. The base fixture points the settings,
  // home and runtime variables into that folder.
  AppFrameTest() : AppFixture("tsr-appframe") {}

  // Walks the one document template's position list, so the vector holds the documents in the
  // template's own order. The tests compare this order with the order in which files were named,
  // dropped or chosen.
  std::vector<CDocument*> Documents() const {
    std::vector<CDocument*> docs;
    for (POSITION pos = app->m_pDocTemplate->GetFirstDocPosition(); pos;)
      docs.push_back(app->m_pDocTemplate->GetNextDoc(pos));
    return docs;
  }
  // Gives the path of each open document, in the same order as `Documents()`. This is the usual
  // way the tests check what opened and in what sequence.
  std::vector<CString> OpenPaths() const {
    std::vector<CString> paths;
    for (CDocument* doc : Documents()) paths.push_back(doc->GetPathName());
    return paths;
  }
  // Reads the main frame's window text. `main` is set only by a `Start()` that made a frame, so
  // calling this before a successful start would dereference null.
  CString Title() const {
    CString text;
    main->GetWindowText(text);
    return text;
  }
  // Converts the path to the program's wide string before opening. The tests treat a null result
  // as a failed open and guard it with `ASSERT_NE`.
  CDocument* Open(const fs::path& path) { return app->OpenDocumentFile(Wide(path)); }
};

// ---- start-up ---------------------------------------------------------------------------------------

TEST_F(AppFrameTest, AStartWithoutFileShowsTheEmptyFrameAndRegistersTheContextMenus) {
  ASSERT_TRUE(Start());
  // A start with no arguments leaves the document list empty, so the frame shows no Untitled
  // document.
  EXPECT_TRUE(Documents().empty()) << "no Untitled document";
  EXPECT_EQ(Title(), CString(L"Wendlemar"));
  EXPECT_TRUE(main->IsWindowVisible());
  // Each start records the running executable's path under `LastLaunched`, and the stored value
  // must equal it.
  EXPECT_EQ(app->GetProfileString(L"Settings", L"LastLaunched"), CWinApp::GetExecutablePath());
  ASSERT_NE(app->GetContextMenuManager(), nullptr);
  EXPECT_NE(app->GetContextMenuManager()->GetMenuByName(L"My menu"), nullptr);
  EXPECT_NE(app->GetContextMenuManager()->GetMenuById(IDR_BREAKPOINT_MENU), nullptr);
  // The recorder lists every program start. Nothing is stored for the monthly page yet, and the
  // "nothing stored" case of the monthly test shows that such a start opens no page.
  EXPECT_TRUE(launches.requests.empty()) << "the first start opens no page";
  // The status bar's five panes, the position pane empty without a view.
  CTsrStatusBar& status = main->GetStatusBar();
  // Checks the status bar's pane order: the position indicator sits at index 1 and the scroll
  // indicator at index 4.
  EXPECT_EQ(status.CommandToIndex(ID_INDICATOR_POSITION), 1);
  EXPECT_EQ(status.CommandToIndex(ID_INDICATOR_SCRL), 4);
  // Runs the idle pass that fills the panes before pane 1 is read. With no view there is no
  // position to show, so the pane stays empty.
  tsr::headless::Idle();
  EXPECT_EQ(status.GetPaneText(1), CString());
  EXPECT_NE(main->GetFindCombo(), nullptr);
}

TEST_F(AppFrameTest, AFirstStartNamingAnUnopenableFileIsToldAndFails) {
  // The parent folder does not exist, so the file can neither be opened nor made. `Start` then
  // returns false and shows exactly one message box, whose text names the file.
  EXPECT_FALSE(Start({(temp.Path() / "no such folder" / "x.ps1").string()}));
  ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
  EXPECT_NE(tsr::headless::MessageBoxLog()[0].text.Find(L"x.ps1"), -1)
      << tsr::headless::MessageBoxLog()[0].text.ToUtf8();
}

TEST_F(AppFrameTest, AFileNamedOnTheCommandLineOpens) {
  WriteFile(temp.Path() / "a.ps1", "Write-Host 1\n");
  ASSERT_TRUE(Start({(temp.Path() / "a.ps1").string()}));
  // A single named file opens under its full path, exactly as given on the command line.
  EXPECT_EQ(OpenPaths(), std::vector<CString>{Wide(temp.Path() / "a.ps1")});
}

// A first start opens every file it names, in the order given, as a
// hand-over does; one that cannot be opened is told and the others open.
TEST_F(AppFrameTest, AFirstStartOpensEveryFileNamedInTheOrderGiven) {
  // Each file's text is its own name, so every file has distinct content.
  for (const char* name : {"a.ps1", "b.txt", "c.py"}) WriteFile(temp.Path() / name, std::string(name) + "\n");
  const fs::path missing = temp.Path() / "no such folder" / "x.ps1";
  struct Case {
    const char* what;
    // An argument starting with `-` or `/` is passed unchanged. Any other argument is a name taken
    // relative to the scratch folder.
    std::vector<std::string> args;  // names in temp
    // `opened` lists the names expected to open, in the order expected. The last entry must end up
    // as the active document.
    std::vector<std::string> opened;
    // `messages` is the number of message boxes expected for the case.
    size_t messages;
  };
  const Case cases[] = {
      {"three files", {"a.ps1", "b.txt", "c.py"}, {"a.ps1", "b.txt", "c.py"}, 0},
      {"in the order given, after a switch", {"-nologo", "c.py", "a.ps1"}, {"c.py", "a.ps1"}, 0},
      {"one that cannot be opened among them", {"a.ps1", missing.string(), "b.txt"}, {"a.ps1", "b.txt"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // `TearDown` then `SetUp` destroys the previous application and clears the message box log.
    // Each case therefore starts a fresh instance with a fresh log.
    TearDown();
    SetUp();
    std::vector<std::string> args;
    // Worked example: `missing.string()` is absolute, so it begins with `/` and passes through
    // unchanged. `-nologo` passes through as a switch, and `a.ps1` becomes the scratch folder's
    // `a.ps1`.
    for (const std::string& a : c.args) args.push_back(a[0] == '-' || a[0] == '/' ? a : (temp.Path() / a).string());
    ASSERT_TRUE(Start(args));
    std::vector<std::string> expected, opened;
    for (const std::string& name : c.opened) expected.push_back((temp.Path() / name).string());
    for (const CString& path : OpenPaths()) opened.push_back(path.ToUtf8());
    EXPECT_EQ(opened, expected);
    ASSERT_NE(main->MDIGetActive(), nullptr);
    // `expected.back()` is the last name that opened. In the third case that is `b.txt`, because
    // the missing file between the others never opened.
    EXPECT_EQ(main->MDIGetActive()->GetActiveDocument()->GetPathName().ToUtf8(), expected.back())
        << "the last is active";
    // Only the case with an unopenable path expects a message, and it expects exactly one.
    EXPECT_EQ(tsr::headless::MessageBoxLog().size(), c.messages);
  }
  // The missing folder is still absent after every case. The hand-over test below shows that a
  // hand-over, unlike a first start, makes a missing name as an empty file.
  EXPECT_FALSE(fs::exists(missing.parent_path())) << "a first start makes no file";
}

// ---- the hand-over ----------------------------------------------------------------------------------

TEST_F(AppFrameTest, HandOversOpenEveryPathAgainstTheSendersFolder) {
  ASSERT_TRUE(Start());
  const fs::path other = temp.Path() / "other folder";
  WriteFile(other / "kept.txt", "keep me\n");
  WriteFile(temp.Path() / "with blank.ps1", "x\n");
  struct Case {
    const char* what;
    std::vector<CString> args;
    // `opened` lists only what each case adds. The cases run against one application, so
    // `expected` below accumulates across the cases.
    std::vector<fs::path> opened;  // added to what is open
  };
  // Relative names resolve against the sender's folder, `other`. For example, `../three.py`
  // becomes `three.py` in the scratch folder. Switches are dropped, a lone `-` is a name, and
  // after `--` every argument is a name, including `--version`.
  const Case cases[] = {
      {"no argument", {}, {}},
      {"a path with a blank", {Wide(temp.Path() / "with blank.ps1")}, {temp.Path() / "with blank.ps1"}},
      {"a missing relative name", {L"new one.ps1"}, {other / "new one.ps1"}},
      {"an existing file", {L"kept.txt"}, {other / "kept.txt"}},
      {"two paths", {L"two.sql", L"../three.py"}, {other / "two.sql", temp.Path() / "three.py"}},
      {"switches, a dash and names after two dashes",
       {L"--help", L"-nologo", L"-", L"--", L"--version"},
       {other / "-", other / "--version"}},
  };
  // A second instance object under the same name as the running application's. `IsFirst` being
  // false shows that the started application already holds the name, so `Send` hands the arguments
  // over to it.
  tsr::SingleInstance later(L"WENDLEMAR_2.0.17__WENDLEMAR__");
  ASSERT_FALSE(later.IsFirst());
  std::vector<CString> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The frame is minimised before each send so that the restore done by the hand-over can be
    // checked.
    main->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(main->IsIconic());
    // The hand-over carries the sender's folder together with the raw arguments. The receiver does
    // the resolving, not the sender.
    ASSERT_TRUE(later.Send(tsr::HandOver{Wide(other), c.args}));
    // `PollWatched` lets the headless system notice data waiting on the watched socket. `Pump`
    // then delivers the messages that open the files.
    tsr::headless::PollWatched();
    tsr::headless::Pump();
    EXPECT_FALSE(main->IsIconic()) << "the window is restored";
    for (const fs::path& p : c.opened) expected.push_back(Wide(p));
    EXPECT_EQ(OpenPaths(), expected);
  }
  // `new one.ps1` did not exist, so the hand-over created it with no content.
  EXPECT_EQ(ReadWholeFile(other / "new one.ps1"), "") << "made empty";
  // An existing file opens as it is, and its text is kept.
  EXPECT_EQ(ReadWholeFile(other / "kept.txt"), "keep me\n") << "never truncated";
  EXPECT_FALSE(fs::exists(other / "--help")) << "a switch is no file";
  EXPECT_FALSE(fs::exists(other / "-nologo"));
}

TEST_F(AppFrameTest, AHandOverOfAPathThatCannotBeMadeIsReportedAndTheRestStillOpens) {
  ASSERT_TRUE(Start());
  WriteFile(temp.Path() / "b.ps1", "b\n");
  // Calls the hand-over handler directly, without a socket. Its missing folder cannot be made, so
  // one message reports it, and `b.ps1` after it still opens.
  app->OpenCommandLineFiles(tsr::HandOver{Wide(temp.Path()), {L"missing folder/a.ps1", L"b.ps1"}});
  EXPECT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
  EXPECT_EQ(OpenPaths(), std::vector<CString>{Wide(temp.Path() / "b.ps1")});
}

// A name made on a system with another character set: its bytes open the
// very file, on a first start and through a hand-over, and nothing is made
// under a name the user did not give. It shows with a replacement glyph.
TEST_F(AppFrameTest, AFileNameThatIsNotUtf8OpensOnAFirstStartAndThroughTheHandOver) {
  const fs::path folder = temp.Path() / "names";
  // Each name holds a byte that is not valid UTF-8. The names are written to disk as raw bytes
  // through the filesystem path.
  const std::string first = "caf\xE9.ps1", second = "na\xEFve.txt";
  WriteFile(folder / first, "# first\n");
  WriteFile(folder / second, "second\n");
  ASSERT_TRUE(Start({(folder / first).string()}));
  tsr::SingleInstance later(L"WENDLEMAR_2.0.17__WENDLEMAR__");
  // `FileNameFromBytes` turns raw bytes into the program's name type. Both the folder and the
  // relative name travel in that form, and the receiver joins them.
  ASSERT_TRUE(later.Send(tsr::HandOver{tsr::FileNameFromBytes(folder.string()), {tsr::FileNameFromBytes(second)}}));
  tsr::headless::PollWatched();
  tsr::headless::Pump();

  std::vector<std::string> opened, texts;
  for (CDocument* doc : Documents()) {
    // `FileNameToBytes` reverses `FileNameFromBytes`. Comparing its result with `fs::path` strings
    // checks that the exact on-disk bytes were kept.
    opened.push_back(tsr::FileNameToBytes(doc->GetPathName()));
    // Each view's text must be its own file's content. This proves the very file was read, not a
    // lookalike.
    texts.push_back(ViewOf(doc)->GetEditCtrl()->GetText().ToUtf8());
  }
  EXPECT_EQ(opened, (std::vector<std::string>{(folder / first).string(), (folder / second).string()}));
  EXPECT_EQ(texts, (std::vector<std::string>{"# first\n", "second\n"}));
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  // Listing the folder afterwards catches any file that a lossy conversion would have created
  // under a changed name.
  EXPECT_EQ(names, (std::set<std::string>{first, second})) << "no file made under another name";
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty());
  // Rebuilds the title now so it can be read at once.
  main->OnUpdateFrameTitle(TRUE);
  // The folder part is plain, so it shows as given. The stray byte in the name shows as the three
  // UTF-8 bytes of the replacement character, both in the title and on the tab.
  EXPECT_EQ(Title().ToUtf8(), "Wendlemar - " + folder.string() + "/na\xEF\xBF\xBDve.txt");
  EXPECT_EQ(CTsrMDIClientArea::GetTabText(main->MDIGetActive()->GetSafeHwnd()).ToUtf8(), "na\xEF\xBF\xBDve.txt");
}

// The recent list keeps such a name as its bytes, in a settings file that
// stays UTF-8, and opens the file again from it.
TEST_F(AppFrameTest, ARecentFileWhoseNameIsNotUtf8OpensAgain) {
  ASSERT_TRUE(Start());
  const fs::path path = temp.Path() / "caf\xE9.ps1";
  WriteFile(path, "# x\n");
  CDocument* doc = app->OpenDocumentFile(tsr::FileNameFromBytes(path.string()));
  ASSERT_NE(doc, nullptr);
  // Closing the document and then saving the standard profile settings writes the recent list to
  // the settings file.
  doc->OnCloseDocument();
  app->SaveStdProfileSettings();
  const std::string settings = ReadWholeFile(tsr::GetRegistryFile().ToUtf8());
  // The settings text keeps the stray byte as a backslash-x escape rather than as the raw byte.
  EXPECT_NE(settings.find("caf\\xe9.ps1"), std::string::npos) << settings;
  // Converting the settings text to a name and back for display returns it unchanged. This holds
  // only if the text is valid UTF-8, since invalid bytes would come back replaced.
  EXPECT_EQ(tsr::FileNameForDisplay(tsr::FileNameFromBytes(settings)).ToUtf8(), settings) << "the file is UTF-8";

  CRecentFileList* list = app->GetRecentFileList();
  // Re-reads the list from the settings, so the entry checked below comes from the file rather
  // than from memory.
  list->ReadList();
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(tsr::FileNameToBytes((*list)[0]), path.string());
  // The first recent-file command reopens the entry. Its path bytes must match the original, and
  // no message may appear.
  main->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(tsr::FileNameToBytes(Documents()[0]->GetPathName()), path.string());
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty());
}

TEST_F(AppFrameTest, DroppedFilesOpen) {
  ASSERT_TRUE(Start());
  WriteFile(temp.Path() / "one.ps1", "1\n");
  WriteFile(temp.Path() / "two.ps1", "2\n");
  // Drops both names on the frame at a point in its client area. They open in the order they were
  // dropped.
  ASSERT_TRUE(tsr::DropFilesOn(main->GetSafeHwnd(), {Wide(temp.Path() / "one.ps1"), Wide(temp.Path() / "two.ps1")},
                               POINT{100, 100}));
  tsr::headless::Pump();
  EXPECT_EQ(OpenPaths(), (std::vector<CString>{Wide(temp.Path() / "one.ps1"), Wide(temp.Path() / "two.ps1")}));
}

// ---- the monthly page -------------------------------------------------------------------------------

time_t LocalTime(int year, int month, int day) {
  // Builds a local time at noon on the given day. An hour's daylight-saving shift cannot then move
  // the date.
  tm t{};
  t.tm_year = year - 1900;
  // `tm` counts months from 0 and years from 1900. For example, March 2026 becomes `tm_mon` 2 and
  // `tm_year` 126.
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  // A value of -1 lets `mktime` decide whether daylight saving is in effect on that date.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

TEST_F(AppFrameTest, TheMonthlyPageOpensOnceItsMonthHasBegunAndMovesOn) {
  ASSERT_TRUE(Start());
  struct Case {
    const char* what;
    // `NM` and `NY` hold the month and year of the next page. A stored month of 0 in the table
    // means no value is stored.
    int storedMonth, storedYear;  // 0: nothing stored
    time_t now;
    bool opened;
    int month, year;  // stored afterwards
  };
  // Worked cases for "now" in March 2026: a stored April or later opens nothing; a stored March
  // opens the page and stores April. A stored December 2026, with now in December, rolls over to
  // January 2027. A month of 13 or a year before 1900 counts as nothing stored: no page opens and
  // the next month is stored.
  const Case cases[] = {
      {"nothing stored", 0, 0, LocalTime(2026, 3, 15), false, 4, 2026},
      {"a past month", 3, 2026, LocalTime(2026, 3, 15), true, 4, 2026},
      {"the month's first day, after midnight", 3, 2026, LocalTime(2026, 3, 1), true, 4, 2026},
      {"a future month", 5, 2026, LocalTime(2026, 3, 15), false, 5, 2026},
      {"the year ends", 12, 2026, LocalTime(2026, 12, 20), true, 1, 2027},
      {"a month that is none", 13, 2026, LocalTime(2026, 3, 15), false, 4, 2026},
      {"a year before 1900", 3, 1850, LocalTime(2026, 3, 15), false, 4, 2026},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Writing null removes each value, so no case inherits the previous case's stored month.
    app->WriteProfileString(L"Settings", L"NM", nullptr);
    app->WriteProfileString(L"Settings", L"NY", nullptr);
    if (c.storedMonth) {
      app->WriteProfileInt(L"Settings", L"NM", c.storedMonth);
      app->WriteProfileInt(L"Settings", L"NY", c.storedYear);
    }
    launches.requests.clear();
    // `CheckMonthlyPage` takes "now" as a parameter, so the result does not depend on the real
    // date.
    EXPECT_EQ(app->CheckMonthlyPage(c.now), c.opened ? TRUE : FALSE);
    if (c.opened) {
      ASSERT_EQ(launches.requests.size(), 1u);
      // The page opens through the desktop opener with its web address, as exactly one recorded
      // start.
      EXPECT_EQ(launches.requests[0].argv,
                (std::vector<CString>{L"xdg-open", L"https://www.brennick.example/wendlemar/"}));
    } else {
      EXPECT_TRUE(launches.requests.empty());
    }
    EXPECT_EQ(app->GetProfileInt(L"Settings", L"NM", 0), static_cast<UINT>(c.month));
    EXPECT_EQ(app->GetProfileInt(L"Settings", L"NY", 0), static_cast<UINT>(c.year));
  }
}

TEST_F(AppFrameTest, TheOnlineLinksGoToTheDesktopWithTheirAddress) {
  ASSERT_TRUE(Start());
  // Each command is paired with the address that the desktop opener must receive.
  const std::pair<UINT, const wchar_t*> links[] = {
      {IDC_BRENNICKHOME, L"https://www.brennick.example/"},
      {IDC_BRENNICKBLOG, L"https://www.brennick.example/blog/"},
      {IDC_FEEDBACK, L"https://www.brennick.example/forum/"},
  };
  for (const auto& [id, url] : links) {
    launches.requests.clear();
    main->SendMessage(WM_COMMAND, id);
    ASSERT_EQ(launches.requests.size(), 1u) << id;
    EXPECT_EQ(launches.requests[0].argv, (std::vector<CString>{L"xdg-open", url}));
  }
  // Waits until the recorded openers have ended and their exits are handled. Openers that exit
  // normally produce no message.
  ASSERT_TRUE(tsr::test::HearWatchedLaunches());
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty()) << "openers that run on say nothing";

  // An opener that ends with an error: the desktop has no browser.
  launches.exitCode = 3;
  main->SendMessage(WM_COMMAND, IDC_FEEDBACK);
  ASSERT_TRUE(tsr::test::HearWatchedLaunches());
  ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
  EXPECT_EQ(tsr::headless::MessageBoxLog()[0].text,
            CString(L"The web page https://www.brennick.example/forum/ could not be opened: the desktop has no "
                    L"program to open it."));
  // The report uses the error icon.
  EXPECT_EQ(tsr::headless::MessageBoxLog()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
}

// ---- the main frame ---------------------------------------------------------------------------------

TEST_F(AppFrameTest, FilterEntriesOfMasks) {
  // Worked examples: commas inside the parentheses become semicolons. A mask without a closed
  // parenthesis gets an empty pattern. Each `|` becomes a blank in both halves. The pattern runs
  // from the first `(` to the last `)`.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"Batch Files (*.bat,*.cmd)", L"Batch Files (*.bat,*.cmd)|*.bat;*.cmd|"},
      {L"All Files (*.*)", L"All Files (*.*)|*.*|"},
      {L"No parentheses", L"No parentheses||"},
      {L"(", L"(||"},
      {L"Open (*.x", L"Open (*.x||"},
      {L"Bar | in it (*.a|*.b)", L"Bar   in it (*.a *.b)|*.a *.b|"},
      {L"Nested (a (b) c)", L"Nested (a (b) c)|a (b) c|"},
  };
  for (const auto& [mask, entry] : cases) {
    const CString got = CMainFrame::MakeFilterEntry(mask);
    EXPECT_EQ(got, CString(entry)) << CString(mask).ToUtf8();
    // However odd the mask, the entry always holds exactly two bars: one after the label and one
    // after the pattern.
    EXPECT_EQ(std::count(got.GetString(), got.GetString() + got.GetLength(), L'|'), 2) << "one entry, always";
  }
}

TEST_F(AppFrameTest, TheOpenDialogOffersTheStoredMasksElseTheBuiltInOnesAndOpensEveryChosenFile) {
  ASSERT_TRUE(Start());
  WriteFile(temp.Path() / "a.ps1", "a\n");
  WriteFile(temp.Path() / "b.sql", "b\n");
  CString filter;
  // The handler records the filter it was asked to show, checks that the dialog opens files with
  // multiple selection allowed, and chooses two files.
  tsr::headless::OnNextFileDialog([&](const tsr::FileDialogRequest& r) -> std::optional<tsr::FileDialogAnswer> {
    filter = r.filter;
    EXPECT_TRUE(r.open);
    EXPECT_TRUE(r.flags & OFN_ALLOWMULTISELECT);
    return tsr::FileDialogAnswer{{Wide(temp.Path() / "a.ps1"), Wide(temp.Path() / "b.sql")}, 1};
  });
  main->SendMessage(WM_COMMAND, ID_FILE_OPEN);
  // With no masks stored, the built-in masks are used. The whole filter ends with one extra `|`
  // after the last entry.
  EXPECT_EQ(filter, CString(L"Script Files (*.vbs,*.js,*.ps1,*.psm1,*.py)|*.vbs;*.js;*.ps1;*.psm1;*.py|"
                            L"C# Files (*.cs)|*.cs|SQL Files (*.sql)|*.sql|Batch Files (*.bat,*.cmd)|*.bat;*.cmd|"
                            L"Configuration Files (*.reg,*.ini,*.inf)|*.reg;*.ini;*.inf|Text Files (*.txt)|*.txt|"
                            L"HTML Files (*.htm,*.html,*.hta,*.asp)|*.htm;*.html;*.hta;*.asp|XML Files (*.xml)|*.xml|"
                            L"All Files (*.*)|*.*||"));
  // Both chosen files open, in the order they were chosen.
  EXPECT_EQ(OpenPaths(), (std::vector<CString>{Wide(temp.Path() / "a.ps1"), Wide(temp.Path() / "b.sql")}));

  app->WriteSettingString(L"Extensions", L"Mask1", L"Text (*.txt)");
  app->WriteSettingString(L"Extensions", L"Mask2", L"Odd|one");
  // `Mask4` is never read because `Mask3` is missing. Reading the stored masks stops at the first
  // gap.
  app->WriteSettingString(L"Extensions", L"Mask4", L"Never read (*.x)");
  tsr::headless::OnNextFileDialog([&](const tsr::FileDialogRequest& r) -> std::optional<tsr::FileDialogAnswer> {
    filter = r.filter;
    // Returning nothing stands for Cancel in the dialog.
    return std::nullopt;
  });
  main->SendMessage(WM_COMMAND, ID_FILE_OPEN);
  // This is `Text (*.txt)|*.txt|`, then `Odd one||`, where the bar became a blank and there is no
  // pattern, then the closing `|`.
  EXPECT_EQ(filter, CString(L"Text (*.txt)|*.txt|Odd one|||"));
  EXPECT_EQ(Documents().size(), 2u) << "Cancel opens nothing";
}

TEST_F(AppFrameTest, TheTitleNamesTheActiveDocumentByItsPathAndMarksAChange) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(Title(), CString(L"Wendlemar"));
  WriteFile(temp.Path() / "a.ps1", "a\n");
  CDocument* doc = Open(temp.Path() / "a.ps1");
  ASSERT_NE(doc, nullptr);
  main->OnUpdateFrameTitle(TRUE);
  // The title is the program's name, a dash, and the active document's full path.
  EXPECT_EQ(Title(), L"Wendlemar - " + Wide(temp.Path() / "a.ps1"));
  doc->SetModifiedFlag(TRUE);
  main->OnUpdateFrameTitle(TRUE);
  EXPECT_EQ(Title(), L"Wendlemar - " + Wide(temp.Path() / "a.ps1") + L"*");

  // Opening null on the template makes a new, unsaved document.
  CDocument* fresh = app->m_pDocTemplate->OpenDocumentFile(nullptr);
  ASSERT_NE(fresh, nullptr);
  fresh->SetTitle(L"Untitled");
  main->OnUpdateFrameTitle(TRUE);
  EXPECT_EQ(Title(), CString(L"Wendlemar - Untitled"));
  // A changed new document's title carries its own mark.
  fresh->SetTitle(L"Untitled *");
  fresh->SetModifiedFlag(TRUE);
  main->OnUpdateFrameTitle(TRUE);
  // The frame adds its `*` after whatever title the document has, so a title already ending in `*`
  // ends in `**`.
  EXPECT_EQ(Title(), CString(L"Wendlemar - Untitled **"));

  // A path is never cut, however long.
  const fs::path deep = temp.Path() / std::string(200, 'd') / std::string(200, 'e') / std::string(200, 'f') / "x.ps1";
  WriteFile(deep, "x\n");
  ASSERT_NE(Open(deep), nullptr);
  main->OnUpdateFrameTitle(TRUE);
  EXPECT_EQ(Title(), L"Wendlemar - " + Wide(deep));
}

TEST_F(AppFrameTest, TabMenusLackWhatTheKitDoesNotAllow) {
  ASSERT_TRUE(Start());
  // `kAll` allows all four tab-group actions. Each pass below clears one bit from it.
  constexpr DWORD kAll =
      TSR_MDI_CREATE_VERT_GROUP | TSR_MDI_CREATE_HORZ_GROUP | TSR_MDI_CAN_MOVE_PREV | TSR_MDI_CAN_MOVE_NEXT;
  // Each bit is paired with the command it governs. Clearing that bit removes that command from
  // the menu. The `{0, 0}` pair clears nothing.
  const std::pair<DWORD, UINT> bits[] = {
      {0, 0},
      {TSR_MDI_CREATE_HORZ_GROUP, ID_MDI_NEW_HORZ_TAB_GROUP},
      {TSR_MDI_CREATE_VERT_GROUP, ID_MDI_NEW_VERT_GROUP},
      {TSR_MDI_CAN_MOVE_NEXT, ID_MDI_MOVE_TO_NEXT_GROUP},
      {TSR_MDI_CAN_MOVE_PREV, ID_MDI_MOVE_TO_PREV_GROUP},
  };
  // The drop flag selects one of two menu layouts. In each `full` list, a 0 marks a separator.
  for (BOOL drop : {FALSE, TRUE}) {
    const std::vector<UINT> full = drop ? std::vector<UINT>{32839, 32838, 32842, 32840, 0, 32841}
                                        : std::vector<UINT>{57603, 57602, 0, 32839, 32838, 32842, 32840};
    for (const auto& [bit, id] : bits) {
      tsr::headless::ClearPopupMenuLog();
      // The popup shows at the given point, and its items are read back from the headless log.
      EXPECT_TRUE(main->OnShowMDITabContextMenu(CPoint(20, 30), kAll & ~bit, drop));
      ASSERT_EQ(tsr::headless::PopupMenuLog().size(), 1u);
      std::vector<UINT> shown;
      for (const tsr::MenuEntry& e : tsr::headless::PopupMenuLog()[0].items) shown.push_back(e.separator ? 0 : e.id);
      std::vector<UINT> expected = full;
      // Removes the governed command from the full list, leaving the separators where they are.
      if (id) expected.erase(std::find(expected.begin(), expected.end(), id));
      EXPECT_EQ(shown, expected) << "drop " << drop << ", cleared bit " << bit;
      EXPECT_EQ(tsr::headless::PopupMenuLog()[0].pt, CPoint(20, 30));
    }
  }

  // The chosen item reaches the frame.
  WriteFile(temp.Path() / "a.ps1", "a\n");
  WriteFile(temp.Path() / "b.ps1", "b\n");
  ASSERT_NE(Open(temp.Path() / "a.ps1"), nullptr);
  ASSERT_NE(Open(temp.Path() / "b.ps1"), nullptr);
  // The next popup answers with the new-vertical-group command. `Pump` delivers it to the frame.
  tsr::headless::OnNextPopupMenu([](const tsr::headless::PopupMenuShown&) { return UINT{ID_MDI_NEW_VERT_GROUP}; });
  EXPECT_TRUE(main->OnShowMDITabContextMenu(CPoint(5, 5), kAll, FALSE));
  tsr::headless::Pump();
  // Two open tabs split into two vertical groups.
  EXPECT_EQ(main->GetClientArea()->GetGroupCount(), 2);
  EXPECT_TRUE(main->GetClientArea()->IsVerticalSplit());
}

// The ribbon's tab-group commands are greyed where the tab's menu leaves
// them out: Horizontal group beside vertical groups did nothing when clicked.
TEST_F(AppFrameTest, TheRibbonsTabGroupCommandsAreEnabledAsTheTabMenuOffersThem) {
  ASSERT_TRUE(Start());
  // Runs the idle pass so that the ribbon's command states are up to date, then collects the ids
  // that are enabled. An id the ribbon lacks is reported as a failure instead of being
  // dereferenced.
  auto enabled = [&] {
    tsr::headless::Idle();
    std::vector<UINT> on;
    for (UINT id : {ID_MDI_NEW_HORZ_TAB_GROUP, ID_MDI_NEW_VERT_GROUP}) {
      CTsrRibbonBaseElement* e = main->GetRibbonBar().FindByID(id, FALSE);
      if (!e) ADD_FAILURE() << "the ribbon has no command " << id;
      else if (!e->IsDisabled()) on.push_back(id);
    }
    return on;
  };
  EXPECT_EQ(enabled(), std::vector<UINT>{}) << "no document";
  WriteFile(temp.Path() / "a.ps1", "a\n");
  ASSERT_NE(Open(temp.Path() / "a.ps1"), nullptr);
  // A single tab cannot be split into groups.
  EXPECT_EQ(enabled(), std::vector<UINT>{}) << "one tab is not split";
  WriteFile(temp.Path() / "b.ps1", "b\n");
  WriteFile(temp.Path() / "c.ps1", "c\n");
  ASSERT_NE(Open(temp.Path() / "b.ps1"), nullptr);
  ASSERT_NE(Open(temp.Path() / "c.ps1"), nullptr);
  EXPECT_EQ(enabled(), (std::vector<UINT>{ID_MDI_NEW_HORZ_TAB_GROUP, ID_MDI_NEW_VERT_GROUP}));

  // c.ps1 goes into a vertical group of its own; back in the first group,
  // whose two tabs may be split again, but only beside the others.
  main->SendMessage(WM_COMMAND, ID_MDI_NEW_VERT_GROUP);
  ASSERT_EQ(main->GetClientArea()->GetGroupCount(), 2);
  // The active tab, `c.ps1`, is alone in its group, so neither split command is offered.
  EXPECT_EQ(enabled(), std::vector<UINT>{}) << "c.ps1 alone in its group";
  // Opening `a.ps1` again activates its tab in the first group, which has two tabs.
  ASSERT_NE(Open(temp.Path() / "a.ps1"), nullptr);
  EXPECT_EQ(enabled(), std::vector<UINT>{ID_MDI_NEW_VERT_GROUP});
}

// The windows dialog, the keyboard map and the shortcut keys open over the frame.
TEST_F(AppFrameTest, TheKitsDialogsOpenModallyOverTheFrame) {
  ASSERT_TRUE(Start());
  WriteFile(temp.Path() / "a.ps1", "a\n");
  WriteFile(temp.Path() / "b.sql", "b\n");
  ASSERT_NE(Open(temp.Path() / "a.ps1"), nullptr);
  ASSERT_NE(Open(temp.Path() / "b.sql"), nullptr);
  // Reads every row of a list box into a vector.
  auto items = [](CListBox& list) {
    std::vector<CString> texts;
    for (int i = 0; i < list.GetCount(); ++i) {
      CString text;
      list.GetText(i, text);
      texts.push_back(text);
    }
    return texts;
  };
  // A control counts as shown when its style carries `WS_VISIBLE`.
  auto shown = [](HWND hwnd, int id) { return (::GetWindowLong(::GetDlgItem(hwnd, id), GWL_STYLE) & WS_VISIBLE) != 0; };

  std::vector<CString> windows;
  bool helpShown = true, styled = false;
  // The handler runs while the dialog is modal. It reads the dialog's controls, then clicks Cancel
  // to end the modal loop so that `SendMessage` can return.
  tsr::headless::OnNextModal([&](tsr::headless::ModalShown& m) {
    auto* dlg = DYNAMIC_DOWNCAST(CTsrWindowsManagerDlg, CWnd::FromHandle(m.dialog));
    ASSERT_NE(dlg, nullptr);
    windows = items(dlg->GetWindowList());
    helpShown = shown(m.dialog, IDHELP);
    styled = dlg->IsVisualManagerStyle();
    ::SendMessage(::GetDlgItem(m.dialog, IDCANCEL), BM_CLICK, 0, 0);
  });
  main->SendMessage(WM_COMMAND, ID_WINDOW_MANAGER);
  EXPECT_EQ(windows, (std::vector<CString>{L"a.ps1", L"b.sql"}));
  // The Help button is hidden in the windows dialog, and the dialog uses the visual manager's
  // styling.
  EXPECT_FALSE(helpShown);
  EXPECT_TRUE(styled);

  std::vector<CString> keys;
  bool printShown = false;
  tsr::headless::OnNextModal([&](tsr::headless::ModalShown& m) {
    auto* dlg = DYNAMIC_DOWNCAST(CTsrKeyMapDlg, CWnd::FromHandle(m.dialog));
    ASSERT_NE(dlg, nullptr);
    keys = items(dlg->GetList());
    printShown = shown(m.dialog, CTsrKeyMapDlg::IDC_PRINT);
    ::SendMessage(::GetDlgItem(m.dialog, IDCANCEL), BM_CLICK, 0, 0);
  });
  main->SendMessage(WM_COMMAND, ID_HELP_KEYBOARDMAP);
  EXPECT_TRUE(printShown);
  // At least one row of the keyboard map lists `Ctrl+O`.
  EXPECT_NE(std::find_if(keys.begin(), keys.end(), [](const CString& row) { return row.Find(L"Ctrl+O") >= 0; }),
            keys.end())
      << "the frame's keys are listed";

  std::vector<CString> categories;
  tsr::headless::OnNextModal([&](tsr::headless::ModalShown& m) {
    ASSERT_NE(DYNAMIC_DOWNCAST(CTsrRibbonKeyboardCustomizeDlg, CWnd::FromHandle(m.dialog)), nullptr);
    auto* combo = static_cast<CComboBox*>(
        CWnd::FromHandle(::GetDlgItem(m.dialog, CTsrRibbonKeyboardCustomizeDlg::IDC_CATEGORIES)));
    for (int i = 0; i < combo->GetCount(); ++i) {
      CString text;
      combo->GetLBText(i, text);
      categories.push_back(text);
    }
    ::SendMessage(::GetDlgItem(m.dialog, IDCANCEL), BM_CLICK, 0, 0);
  });
  main->SendMessage(WM_COMMAND, ID_VIEW_CUSTOMIZE);
  // The ribbon's `Home` category is among the customise dialog's categories.
  EXPECT_NE(std::find(categories.begin(), categories.end(), CString(L"Home")), categories.end());
  // The three commands each ran one modal dialog. Each dialog was owned by the frame, kept the
  // frame disabled while shown, and ended with Cancel.
  ASSERT_EQ(tsr::headless::ModalLog().size(), 3u);
  for (const tsr::headless::ModalShown& m : tsr::headless::ModalLog()) {
    EXPECT_EQ(m.owner, main->GetSafeHwnd());
    EXPECT_TRUE(m.ownerDisabled);
    EXPECT_EQ(m.result, IDCANCEL);
  }
}

TEST_F(AppFrameTest, SaveAllSavesOnlyModifiedDocumentsAndNeedsOne) {
  ASSERT_TRUE(Start());
  // Save All is greyed while no document is open.
  EXPECT_FALSE(tsr::QueryCommandUI(main, ID_FILE_SAVE_ALL, TRUE).enabled) << "no document";
  // Line ends that a save would change show whether a file was written.
  WriteFile(temp.Path() / "a.ps1", "a\r\nb\r\n");
  WriteFile(temp.Path() / "b.ps1", "c\r\nd\r\n");
  CDocument* a = Open(temp.Path() / "a.ps1");
  CDocument* b = Open(temp.Path() / "b.ps1");
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(tsr::QueryCommandUI(main, ID_FILE_SAVE_ALL, TRUE).enabled);
  // Neither document is modified, so Save All writes nothing. The files keep their CRLF line ends.
  main->SendMessage(WM_COMMAND, ID_FILE_SAVE_ALL);
  EXPECT_EQ(ReadWholeFile(temp.Path() / "a.ps1"), "a\r\nb\r\n");
  EXPECT_EQ(ReadWholeFile(temp.Path() / "b.ps1"), "c\r\nd\r\n");

  // The view keeps the document's flag in step with its control's.
  ViewOf(b)->GetEditCtrl()->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"changed"));
  ViewOf(b)->GetEditCtrl()->SetModified(TRUE);
  // The control's text and flag and the document's flag are all set, so `b` counts as modified.
  b->SetModifiedFlag(TRUE);
  main->SendMessage(WM_COMMAND, ID_FILE_SAVE_ALL);
  // `a` is still untouched. Only the modified `b` is written, and the save clears its modified
  // flag.
  EXPECT_EQ(ReadWholeFile(temp.Path() / "a.ps1"), "a\r\nb\r\n");
  EXPECT_NE(ReadWholeFile(temp.Path() / "b.ps1").find("changed"), std::string::npos);
  EXPECT_FALSE(b->IsModified());
}

TEST_F(AppFrameTest, NewSettingsReachEveryViewOfEveryDocument) {
  ASSERT_TRUE(Start());
  WriteFile(temp.Path() / "a.foo", "select 1\n");
  WriteFile(temp.Path() / "b.foo", "select 2\n");
  std::vector<CTessarineView*> views;
  for (const char* name : {"a.foo", "b.foo"}) {
    CDocument* doc = Open(temp.Path() / name);
    ASSERT_NE(doc, nullptr);
    views.push_back(ViewOf(doc));
    // `.foo` is in no language's extension list yet, so these views start with no language.
    EXPECT_EQ(views.back()->GetLanguageId(), LANGUAGE_NONE) << "no language knows .foo yet";
  }
  app->WriteSettingString(L"Font", L"Name", L"DejaVu Sans Mono");
  app->WriteSettingString(L"Font", L"Size", L"14");
  // Adds `foo` to the SQL extension list.
  app->WriteSettingString(L"Languages", L"SQL", L"sql,foo");
  // `ReapplySettings` pushes the font and language settings to every view of every open document.
  main->ReapplySettings();
  CString sqlResource;
  // Finds the resource that the language manager maps `sql` to. Each view's language must be the
  // one that resource gives, which is SQL.
  ASSERT_TRUE(app->m_LanguageManager.m_mapExtensions.Lookup(L"sql", sqlResource));
  for (CTessarineView* view : views) {
    LOGFONT lf{};
    ASSERT_TRUE(view->GetEditFont().GetLogFont(&lf));
    EXPECT_EQ(CString(lf.lfFaceName), CString(L"DejaVu Sans Mono"));
    EXPECT_EQ(lf.lfHeight, CTessarineView::FontHeight(14, 96));
    EXPECT_EQ(view->GetLanguageId(), app->m_LanguageManager.GetLanguageId(sqlResource));
    EXPECT_EQ(view->GetLanguageId(), LANGUAGE_SQL);
  }
}

TEST_F(AppFrameTest, ConsolesStartInTheActiveDocumentsFolderElseTheDocumentsFolder) {
  ASSERT_TRUE(Start());
  const fs::path bin = temp.Path() / "bin";
  // A fake executable on `PATH`, so the shell's lookup succeeds without running anything real.
  WriteFile(bin / "pwsh", "#!/bin/sh\n");
  ::chmod((bin / "pwsh").c_str(), 0755);
  // `PATH` holds only `bin` for the rest of the test and is restored when `path` goes out of
  // scope.
  ScopedEnv path{"PATH", bin.string()};

  main->SendMessage(WM_COMMAND, ID_TOOLS_COMMAND);
  ASSERT_EQ(launches.requests.size(), 1u);
  // With no document open, the command console starts in the documents folder, as the terminal
  // alone with no arguments.
  EXPECT_EQ(launches.requests[0].argv, std::vector<CString>{L"x-terminal-emulator"});
  EXPECT_EQ(launches.requests[0].folder, tsr::DocumentsFolder()) << "no document";

  WriteFile(temp.Path() / "work" / "a.ps1", "a\n");
  ASSERT_NE(Open(temp.Path() / "work" / "a.ps1"), nullptr);
  main->SendMessage(WM_COMMAND, ID_TOOLS_POWERSHELL);
  ASSERT_EQ(launches.requests.size(), 2u);
  EXPECT_EQ(launches.requests[1].argv, (std::vector<CString>{L"x-terminal-emulator", L"-e", L"pwsh"}));
  // The shell console runs the shell inside the terminal, in the active document's folder.
  EXPECT_EQ(launches.requests[1].folder, Wide(temp.Path() / "work"));

  CDocument* root = app->m_pDocTemplate->OpenDocumentFile(nullptr);
  ASSERT_NE(root, nullptr);
  root->SetPathName(L"/a.ps1", FALSE);
  // For a document in the root folder, the console folder is `/`, not an empty string.
  EXPECT_EQ(main->ConsoleFolder(), CString(L"/"));
  CDocument* unsaved = app->m_pDocTemplate->OpenDocumentFile(nullptr);
  ASSERT_NE(unsaved, nullptr);
  // A new, unsaved document is active. The empty result leaves the console in the current folder.
  EXPECT_EQ(main->ConsoleFolder(), CString()) << "the current folder";
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty());
}

TEST_F(AppFrameTest, AConsoleThatCannotStartIsReported) {
  ASSERT_TRUE(Start());
  // `PATH` names a folder that was never made, so the shell is not found and nothing is launched.
  ScopedEnv path{"PATH", (temp.Path() / "empty").string()};
  main->SendMessage(WM_COMMAND, ID_TOOLS_POWERSHELL);
  EXPECT_TRUE(launches.requests.empty()) << "no terminal for a shell that is not there";
  ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
  EXPECT_NE(tsr::headless::MessageBoxLog()[0].text.Find(L"pwsh"), -1);

  // The recorder answers the next start with "not found" and `ENOENT`. The report then names the
  // terminal program.
  launches.answer = tsr::LaunchResult{tsr::LaunchResult::NotFound, -1, ENOENT, 0, {}};
  main->SendMessage(WM_COMMAND, ID_TOOLS_COMMAND);
  ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 2u);
  EXPECT_NE(tsr::headless::MessageBoxLog()[1].text.Find(L"x-terminal-emulator"), -1);
}

TEST_F(AppFrameTest, FullScreenAndTabGroupCommandsReachTheKit) {
  ASSERT_TRUE(Start());
  WriteFile(temp.Path() / "a.ps1", "a\n");
  WriteFile(temp.Path() / "b.ps1", "b\n");
  ASSERT_NE(Open(temp.Path() / "a.ps1"), nullptr);
  ASSERT_NE(Open(temp.Path() / "b.ps1"), nullptr);
  // Two open tabs split into two vertical groups.
  main->SendMessage(WM_COMMAND, ID_MDI_NEW_VERT_GROUP);
  EXPECT_EQ(main->GetClientArea()->GetGroupCount(), 2);
  EXPECT_TRUE(main->GetClientArea()->IsVerticalSplit());
  // Moving the active tab to the previous group empties the second group, leaving one group.
  main->SendMessage(WM_COMMAND, ID_MDI_MOVE_TO_PREV_GROUP);
  EXPECT_EQ(main->GetClientArea()->GetGroupCount(), 1);
  // The full-screen command toggles: the first press enters full screen and the second leaves it.
  main->SendMessage(WM_COMMAND, ID_VIEW_FULLSCREEN);
  EXPECT_TRUE(main->IsFullScreen());
  main->SendMessage(WM_COMMAND, ID_VIEW_FULLSCREEN);
  EXPECT_FALSE(main->IsFullScreen());
}

}  // namespace

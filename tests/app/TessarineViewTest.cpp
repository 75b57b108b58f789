// The editor's view inside the running application on the headless window
// system: the language a file's name chooses with its switches, the font,
// the position pane, undo step names, the find box and the modified mark.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/CustomEditCtrl.h"
#include "app/MainFrm.h"
#include "app/Resource.h"
#include "app/TessarineApp.h"
#include "app/TessarineView.h"
#include "editctrl/TsrEditMarker.h"
#include "outline/TsrOutlineNode.h"
#include "outline/TsrIntelliSenseWnd.h"
#include "platform/backend/headless/Headless.h"
#include "platform/framework/CommonDialogs.h"
#include "platform/kit/RibbonBar.h"
#include "platform/ui/ControlsInternal.h"
#include "platform/ui/WindowSystem.h"
#include "tests/app/AppFixture.h"
#include "tests/support/PaintProbe.h"
#include "tests/support/WatchedLaunches.h"

namespace fs = std::filesystem;

namespace {

using tsr::test::ScopedEnv;
using tsr::test::Wide;
using tsr::test::WriteFile;

// Gives every test here the started application from the base fixture; the one helper added reads
// the status bar.
class TessarineViewTest : public tsr::test::StartedAppFixture {
protected:
  TessarineViewTest() : StartedAppFixture("tsr-view") {}

  // Looks the position pane up by its command id, not a fixed index, and idles first so the text
  // read reflects the caret the test has just moved.
  CString PositionPane() {
    tsr::headless::Idle();
    CTsrStatusBar& status = main->GetStatusBar();
    return status.GetPaneText(status.CommandToIndex(ID_INDICATOR_POSITION));
  }
};

// Each case opens a file by name and checks the language picked and the editing switches that come
// with it. The extension is matched without regard to case (".PS1"), only the last extension
// counts ("archive.tar.ps1"), and a name that merely is "ps1", even under a folder with a dot,
// picks no language. HTML alone turns both outlining switches off; every case leaves completion
// off and line numbers on.
TEST_F(TessarineViewTest, TheFileNameChoosesTheLanguageAndItsSwitches) {
  struct Case {
    const char* name;
    LANGUAGEID id;
    BOOL outlining;
    BOOL autoOutlining;
  } cases[] = {
      {"script.PS1", LANGUAGE_POWERSHELL, TRUE, TRUE},
      {"archive.tar.ps1", LANGUAGE_POWERSHELL, TRUE, TRUE},
      {"ps1", LANGUAGE_NONE, TRUE, TRUE},
      {"dotted.folder/ps1", LANGUAGE_NONE, TRUE, TRUE},
      {"page.htm", LANGUAGE_HTML, FALSE, FALSE},
      {"data.xml", LANGUAGE_XML, TRUE, TRUE},
      {"main.cpp", LANGUAGE_CPP, TRUE, TRUE},
  };
  // SCOPED_TRACE puts the file name on any failure inside the loop, since all cases share the same
  // assertions.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTessarineView* view = OpenView(temp.Path() / "files" / c.name);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetLanguageId(), c.id);
    CTsrEditCtrl* edit = view->GetEditCtrl();
    EXPECT_EQ(edit->IsOutliningEnabled(), c.outlining);
    EXPECT_EQ(edit->IsAutoOutlining(), c.autoOutlining);
    EXPECT_FALSE(edit->IsIntelliSenseEnabled());
    EXPECT_TRUE(edit->IsLineNumbersShown());
  }

  // A new document has no path and so no language.
  CTessarineView* fresh = ViewOf(app->m_pDocTemplate->OpenDocumentFile(nullptr));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetLanguageId(), LANGUAGE_NONE);
  EXPECT_FALSE(fresh->GetDocument()->IsModified());
}

// The height is the size in points scaled from 72 points per inch to the device's dots per inch,
// made negative so it asks for a character height: 12 × 96 / 72 = 16 gives -16, 12 × 120 / 72 = 20
// gives -20, 9 × 120 / 72 = 15 gives -15, and 10 × 96 / 72 = 13.33 drops its fraction to -13.
TEST_F(TessarineViewTest, TheFontHeightFollowsTheSizeAndTheDevicesResolution) {
  struct Case {
    long points;
    int dpi;
    int height;
  } cases[] = {{12, 96, -16}, {12, 120, -20}, {10, 96, -13}, {9, 120, -15}};
  for (const Case& c : cases) EXPECT_EQ(CTessarineView::FontHeight(c.points, c.dpi), c.height) << c.points;

  // The settings are written before the view is opened, so the font the view builds when it is
  // created already uses them: 12 points at 96 dots per inch gives -16.
  app->WriteSettingString(L"Font", L"Name", L"DejaVu Sans Mono");
  app->WriteSettingString(L"Font", L"Size", L"12");
  CTessarineView* view = OpenView(temp.Path() / "a.ps1");
  ASSERT_NE(view, nullptr);
  LOGFONT lf{};
  ASSERT_TRUE(view->GetEditFont().GetLogFont(&lf));
  EXPECT_EQ(CString(lf.lfFaceName), CString(L"DejaVu Sans Mono"));
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_FALSE(lf.lfItalic);
  // The control paints with the view's font.
  EXPECT_EQ(view->GetEditCtrl()->GetFont()->GetSafeHandle(), view->GetEditFont().GetSafeHandle());
  // The completion images: eight of 16 pixels from bitmap 173.
  EXPECT_EQ(view->GetIntelliSenseImages().GetImageCount(), 8);
}

// Each stored text is applied to the same open view and read back as a height. Only plain digits,
// with blanks around them allowed, count: " 14 " gives 14 × 96 / 72 = 18, while a sign, a decimal
// point, a unit or letters fall back to the default. The accepted range runs from 1 to 1638:
// "1638" gives -2184, and "1639", "0" and "100000" give the default -13. "1" gives 1.33, which
// becomes -1.
TEST_F(TessarineViewTest, AStoredFontSizeNoFontCanHaveReadsAsTheDefault) {
  // At 96 dots per inch the default 10 points are 13 pixels.
  struct Case {
    const wchar_t* stored;
    int height;
  } cases[] = {{L"12", -16},     {L" 14 ", -18}, {L"1", -1},    {L"1638", -2184}, {L"1639", -13},
               {L"100000", -13}, {L"0", -13},    {L"-12", -13}, {L"12pt", -13},   {L"", -13},
               {L"big", -13},    {L"1.5", -13},  {L"+12", -13}};
  // Only the face is stored once; the size changes from case to case, and ApplyFontSettings
  // rebuilds the font from the settings without reopening the view.
  app->WriteSettingString(L"Font", L"Name", L"DejaVu Sans Mono");
  CTessarineView* view = OpenView(temp.Path() / "a.ps1");
  ASSERT_NE(view, nullptr);
  for (const Case& c : cases) {
    app->WriteSettingString(L"Font", L"Size", c.stored);
    view->ApplyFontSettings();
    LOGFONT lf{};
    ASSERT_TRUE(view->GetEditFont().GetLogFont(&lf));
    EXPECT_EQ(lf.lfHeight, c.height) << CString(c.stored).ToUtf8();
  }
}

// In "abc\n\tx\n", offset 5 is just past the tab that starts row 2, and the pane shows column 5.
// The tab therefore spans display columns 1 to 4, so the column counts displayed cells, not
// characters. Rows and columns both start at 1.
TEST_F(TessarineViewTest, ThePositionPaneShowsTheCaretsRowAndDisplayColumn) {
  CTessarineView* view = OpenView(temp.Path() / "a.ps1", "abc\n\tx\n");
  ASSERT_NE(view, nullptr);
  // Activating the view's frame makes it the view whose caret the status bar reports.
  main->MDIActivate(view->GetParentFrame());
  CTsrEditCtrl* edit = view->GetEditCtrl();
  edit->SetCaret(0);
  EXPECT_EQ(PositionPane(), CString(L"Ln    1, Col    1"));
  edit->SetCaret(5);  // after the TAB of row 2
  EXPECT_EQ(PositionPane(), CString(L"Ln    2, Col    5"));
}

// The table checks the name given to each undo type code. A code with no name makes
// GetUndoActionName return false and leaves the output string as it was, shown with 0x300 and
// "kept". After that, one typed key and one ReplaceAll must give two undo steps, listed newest
// first.
TEST_F(TessarineViewTest, UndoStepsAreNamedNewestFirst) {
  CTessarineView* view = OpenView(temp.Path() / "a.ps1", "one two one\n");
  ASSERT_NE(view, nullptr);
  struct Case {
    DWORD type;
    const wchar_t* name;
  } names[] = {{0x0, L"<Cut-in>"},  {0x101, L"Typing"},     {0x2FF, L"Cut"},        {0x400, L"Paste"},
               {0x800, L"Delete"},  {0x1000, L"Backspace"}, {0x2000, L"Drag/drop"}, {0x4000, L"Enter"},
               {0x8000, L"Indent"}, {0x10000, L"Unindent"}, {0x20000, L"Tab"},      {0x40001, L"Replace"}};
  for (const Case& c : names) {
    CString name;
    EXPECT_TRUE(view->GetUndoActionName(c.type, name)) << c.type;
    EXPECT_EQ(name, CString(c.name)) << c.type;
  }
  CString kept = L"kept";
  EXPECT_FALSE(view->GetUndoActionName(0x300, kept));
  EXPECT_EQ(kept, CString(L"kept"));

  // With the caret at 0 the typed "x" goes to the front; ReplaceAll must replace at least once so
  // that it forms its own step.
  CTsrEditCtrl* edit = view->GetEditCtrl();
  edit->SetCaret(0);
  edit->SendMessage(WM_CHAR, L'x');
  ASSERT_GT(edit->ReplaceAll(L"one", L"1", TRUE, TRUE, TRUE), 0);
  CStringList undo;
  view->GetUndoActions(undo);
  ASSERT_EQ(undo.GetCount(), 2);
  EXPECT_EQ(undo.GetHead().ToUtf8(), "Replace");
  EXPECT_EQ(undo.GetTail().ToUtf8(), "Typing");

  view->UndoRedoSteps(ID_EDIT_UNDO, 5);  // more than there are: stops at the first that fails
  // Undoing both steps restores the text as opened. The redo list then starts with the typing,
  // which was undone last and so is redone first.
  EXPECT_EQ(edit->GetText(), CString(L"one two one\n"));
  CStringList redo;
  view->GetRedoActions(redo);
  ASSERT_EQ(redo.GetCount(), 2);
  EXPECT_EQ(redo.GetHead().ToUtf8(), "Typing");
  // Redoing one step brings back only the typed "x"; the replacement stays undone.
  view->UndoRedoSteps(ID_EDIT_REDO, 1);
  EXPECT_EQ(edit->GetText(), CString(L"xone two one\n"));
}

// The message quotes the searched text. A null text is quoted as an empty one rather than skipped,
// so both calls add a box to the headless message box log.
TEST_F(TessarineViewTest, ASearchThatFindsNothingNamesTheText) {
  CTessarineView* view = OpenView(temp.Path() / "a.ps1");
  ASSERT_NE(view, nullptr);
  view->OnTextNotFound(L"zebra");
  view->OnTextNotFound(nullptr);
  const auto& log = tsr::headless::MessageBoxLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].text, CString(L"Cannot find the string \"zebra\""));
  EXPECT_EQ(log[0].Buttons(), static_cast<UINT>(MB_OK));
  EXPECT_EQ(log[1].text, CString(L"Cannot find the string \"\""));
}

// TakeFindComboText copies the box's edit text into the given string and puts that text at the
// front of the list. "alpha" entered a second time moves up instead of being added twice, so three
// texts remain, with the older "kept" last and the newest selected.
TEST_F(TessarineViewTest, TheFindBoxKeepsItsTextsNewestFirstWithoutDuplicates) {
  CTsrRibbonComboBox* combo = main->GetFindCombo();
  ASSERT_NE(combo, nullptr);
  // Starting from an empty list makes the counts below exact.
  combo->RemoveAllItems();
  // Starting with "old" shows that an empty box text overwrites the output string rather than
  // leaving it as it was.
  CString found = L"old";

  // An empty text empties the shared text and leaves the list alone.
  combo->AddItem(L"kept");
  combo->SetEditText(CString());
  CTessarineView::TakeFindComboText(combo, found);
  EXPECT_EQ(found, CString());
  ASSERT_EQ(combo->GetCount(), 1);

  for (const wchar_t* text : {L"alpha", L"beta", L"alpha"}) {
    combo->SetEditText(text);
    CTessarineView::TakeFindComboText(combo, found);
    EXPECT_EQ(found, CString(text));
  }
  ASSERT_EQ(combo->GetCount(), 3);
  EXPECT_EQ(CString(combo->GetItem(0)), CString(L"alpha"));
  EXPECT_EQ(CString(combo->GetItem(1)), CString(L"beta"));
  EXPECT_EQ(CString(combo->GetItem(2)), CString(L"kept"));
  EXPECT_EQ(combo->GetCurSel(), 0);

  // A new view takes the box's first text as the shared find text.
  g_strEditLastFindText.Empty();
  // The shared text was emptied just before, so opening b.ps1 is what sets it from the box's first
  // item.
  ASSERT_NE(OpenView(temp.Path() / "b.ps1"), nullptr);
  EXPECT_EQ(g_strEditLastFindText, CString(L"alpha"));
}

// The test idles after the typed character before asking the document, by which point the
// control's change must have reached it. The frame's title then ends with "*".
TEST_F(TessarineViewTest, TheDocumentFollowsTheControlsModifiedFlag) {
  CTessarineView* view = OpenView(temp.Path() / "a.ps1", "abc\n");
  ASSERT_NE(view, nullptr);
  CDocument* doc = view->GetDocument();
  EXPECT_FALSE(doc->IsModified()) << "showing a file changes nothing";
  view->GetEditCtrl()->InsertChar(L'x', TRUE);
  tsr::headless::Idle();
  EXPECT_TRUE(doc->IsModified());
  // OnUpdateFrameTitle is called directly, so the title is rebuilt now and its last character can
  // be checked.
  main->OnUpdateFrameTitle(TRUE);
  CString title;
  main->GetWindowText(title);
  EXPECT_EQ(title.Right(1), CString(L"*"));
}

// ---- commands ---------------------------------------------------------------------------------------

TEST_F(TessarineViewTest, RunScriptStartsTheFileAsOneArgumentInItsFolder) {
  // Every case's file sits in a folder whose name has a space. A PowerShell script runs through
  // pwsh inside a terminal, and a page goes to xdg-open. A .vbs or .js file starts nothing and
  // shows one message, and a C++ file has the command disabled. The first name holds quotes, a
  // semicolon and a command substitution; all of them must reach the program inside the one path
  // argument, neither split nor interpreted.
  struct Case {
    const char* name;
    std::vector<CString> argv;  // the path stands where PATH is written
    bool enabled;
    bool reported;  // nothing starts and the user is told
  } cases[] = {
      {"a b;$(rm -rf x)\".ps1", {L"x-terminal-emulator", L"-e", L"pwsh", L"-NoExit", L"-File", L"PATH"}, true, false},
      {"page one.htm", {L"xdg-open", L"PATH"}, true, false},
      {"old.vbs", {}, true, true},
      {"old.js", {}, true, true},
      {"main.cpp", {}, false, false},
  };
  // A recording pwsh on PATH, so the check for the shell passes.
  const fs::path bin = temp.Path() / "bin";
  // The stub only has to exist and be executable on PATH so that the check for the shell finds it;
  // the starts themselves are only recorded in launches.requests.
  WriteFile(bin / "pwsh", "#!/bin/sh\n");
  ::chmod((bin / "pwsh").c_str(), 0755);
  // The stub's folder goes first, so it is found before any other pwsh on PATH.
  ScopedEnv path{"PATH", bin.string() + ":" + std::getenv("PATH")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = temp.Path() / "scripts dir" / c.name;
    CTessarineView* view = OpenView(file);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(tsr::QueryCommandUI(view, ID_TOOLS_RUNSCRIPT, TRUE).enabled, c.enabled ? TRUE : FALSE);
    if (!c.enabled) continue;
    // Clearing both logs for each case limits the counts below to this case's own start and
    // messages.
    launches.requests.clear();
    tsr::headless::ClearMessageBoxLog();
    view->SendMessage(WM_COMMAND, ID_TOOLS_RUNSCRIPT);
    EXPECT_EQ(tsr::headless::MessageBoxLog().size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_TRUE(launches.requests.empty());
      continue;
    }
    ASSERT_EQ(launches.requests.size(), 1u);
    std::vector<CString> expected = c.argv;
    for (CString& a : expected)
      if (a == L"PATH") a = Wide(file);
    EXPECT_EQ(launches.requests[0].argv, expected);
    // The program starts in the file's own folder, the one with a space in its name.
    EXPECT_EQ(launches.requests[0].folder, Wide(file.parent_path()));
  }

  // A start that fails is reported.
  CTessarineView* view = OpenView(temp.Path() / "b.ps1");
  ASSERT_NE(view, nullptr);
  // launches.answer is the result the next recorded start returns. A NotFound failure must show
  // one message that names the terminal program.
  launches.answer = tsr::LaunchResult{tsr::LaunchResult::NotFound, -1, ENOENT, 0, {}};
  tsr::headless::ClearMessageBoxLog();
  view->SendMessage(WM_COMMAND, ID_TOOLS_RUNSCRIPT);
  ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
  EXPECT_NE(tsr::headless::MessageBoxLog()[0].text.Find(L"x-terminal-emulator"), -1);
}

// The opener starts at once and only then finds no program for the page:
// its exit code a moment later is what tells. Real starts here, of a
// stand-in opener first on PATH.
TEST_F(TessarineViewTest, RunScriptOnAPageTheDesktopCannotOpenIsReported) {
  // Both the page's folder and its name contain a space; the expected message quotes the full
  // path.
  const fs::path page = temp.Path() / "site" / "index page.html";
  CTessarineView* view = OpenView(page, "<p>hi</p>\n");
  ASSERT_NE(view, nullptr);
  const fs::path bin = temp.Path() / "bin";
  ScopedEnv path{"PATH", bin.string() + ":" + std::getenv("PATH")};
  // SetLaunchHook(nullptr) removes the recording hook, so these starts are real and run the stub
  // xdg-open. The returned hook is kept and put back at the end.
  const tsr::LaunchHook recorder = tsr::SetLaunchHook(nullptr);
  struct Case {
    const char* what;
    int exitCode;
    const wchar_t* reason;  // null: nothing is said
  } cases[] = {
      {"no program for it", 3, L"the desktop has no program to open it"},
      {"opened", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The stub's only work is to exit with the case's code: 3 where the desktop has no program for
    // the page, 0 where it opened.
    WriteFile(bin / "xdg-open", "#!/bin/sh\nexit " + std::to_string(c.exitCode) + "\n");
    ::chmod((bin / "xdg-open").c_str(), 0755);
    tsr::headless::ClearMessageBoxLog();
    view->SendMessage(WM_COMMAND, ID_TOOLS_RUNSCRIPT);
    // Right after the command nothing has been reported, since the exit code is not waited for.
    // The exit code's message is expected only after HearWatchedLaunches returns true.
    EXPECT_TRUE(tsr::headless::MessageBoxLog().empty()) << "nothing waits for the opener";
    ASSERT_TRUE(tsr::test::HearWatchedLaunches());
    if (!c.reason) {
      EXPECT_TRUE(tsr::headless::MessageBoxLog().empty());
      continue;
    }
    ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
    const tsr::headless::MessageBoxShown& box = tsr::headless::MessageBoxLog()[0];
    EXPECT_EQ(box.text, L"The file " + Wide(page) + L" could not be opened: " + c.reason + L".");
    EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONERROR)) << "as every other failure of Run Script";
  }
  tsr::SetLaunchHook(recorder);
}

// A 120-line script prints across several pages, and a first print of all pages to a PDF gives the
// page count the cases use. A range that starts on the last page prints that one page even when
// its end runs past the text. A range that starts after the last page prints nothing, writes no
// PDF and shows one message with the first page asked for and the page count.
TEST_F(TessarineViewTest, APageRangePastTheTextPrintsNoPageAndSaysSo) {
  std::string text;
  for (int i = 1; i <= 120; ++i) text += "Write-Host " + std::to_string(i) + "\n";
  CTessarineView* view = OpenView(temp.Path() / "long.ps1", text);
  ASSERT_NE(view, nullptr);
  const fs::path pdf = temp.Path() / "out.pdf";
  // Answers the next print dialog with a PDF target. A from of 0 means all pages, starting at page
  // 1, and a to of 0 becomes 0xFFFF. Each call first removes the old PDF and clears the logs, so a
  // case sees only its own output.
  auto print = [&](UINT from, UINT to) {
    fs::remove(pdf);
    tsr::headless::ClearPrintLogs();
    tsr::headless::ClearMessageBoxLog();
    tsr::headless::OnNextPrintDialog([&](const tsr::PrintDialogRequest&) -> std::optional<tsr::PrintTarget> {
      tsr::PrintTarget t;
      t.pdfPath = Wide(pdf);
      t.allPages = from == 0;
      t.fromPage = from ? from : 1;
      t.toPage = to ? to : 0xFFFF;
      return t;
    });
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  };
  print(0, 0);
  ASSERT_EQ(tsr::headless::PrintLog().size(), 1u);
  const int pages = tsr::headless::PrintLog()[0].pageCount;
  // At least two pages are needed so that printing the last page differs from printing everything.
  ASSERT_GE(pages, 2);

  struct Case {
    const char* what;
    UINT from, to;
    int printed;  // 0: nothing, and the user is told
  } cases[] = {
      {"the last page", static_cast<UINT>(pages), static_cast<UINT>(pages), 1},
      {"from the last page on past the end", static_cast<UINT>(pages), static_cast<UINT>(pages) + 3, 1},
      {"the page after the last", static_cast<UINT>(pages) + 1, static_cast<UINT>(pages) + 1, 0},
      {"a range far past the end", 5 * static_cast<UINT>(pages), 0xFFFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    print(c.from, c.to);
    if (c.printed > 0) {
      ASSERT_EQ(tsr::headless::PrintLog().size(), 1u);
      EXPECT_EQ(tsr::headless::PrintLog()[0].pageCount, c.printed);
      EXPECT_TRUE(tsr::headless::MessageBoxLog().empty());
      continue;
    }
    EXPECT_TRUE(tsr::headless::PrintLog().empty()) << "no blank page goes to the printer";
    EXPECT_FALSE(fs::exists(pdf));
    ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
    CString expected;
    expected.Format(L"There is nothing to print from page %u on: the document has %d pages.", c.from, pages);
    EXPECT_EQ(tsr::headless::MessageBoxLog()[0].text, expected);
  }
}

// Each check asks the view for a command's enabled or checked state, which must follow the
// control's state at that moment.
TEST_F(TessarineViewTest, CommandStatesFollowTheControl) {
  CTessarineView* view = OpenView(temp.Path() / "a.ps1", "alpha\nbeta\n");
  ASSERT_NE(view, nullptr);
  CTsrEditCtrl* edit = view->GetEditCtrl();
  auto enabled = [&](UINT id) { return tsr::QueryCommandUI(view, id, TRUE).enabled; };
  auto checked = [&](UINT id) { return tsr::QueryCommandUI(view, id, TRUE).check; };

  // Erase needs a selection.
  edit->SetSel(0, 0);
  EXPECT_FALSE(enabled(ID_EDIT_CLEAR));
  edit->SetSel(0, 5);
  EXPECT_TRUE(enabled(ID_EDIT_CLEAR));
  // Erasing offsets 0 to 5 removes "alpha" and leaves "\nbeta\n", so offset 1 below is the "b" of
  // row 1.
  view->SendMessage(WM_COMMAND, ID_EDIT_CLEAR);
  EXPECT_EQ(edit->GetText(), CString(L"\nbeta\n"));

  // Bookmarks: clearing them all needs one.
  EXPECT_FALSE(enabled(ID_EDIT_CLEAR_ALLBOOKMARKS));
  // The bookmark goes on row 1, and Next Bookmark from the caret at 0 moves to that row.
  edit->SetCaret(1);
  view->SendMessage(WM_COMMAND, ID_EDIT_TOGGLEBOOKMARK);
  EXPECT_TRUE(enabled(ID_EDIT_CLEAR_ALLBOOKMARKS));
  edit->SetCaret(0);
  view->SendMessage(WM_COMMAND, ID_EDIT_NEXTBOOKMARK);
  EXPECT_EQ(edit->GetCurRow(), 1);
  view->SendMessage(WM_COMMAND, ID_EDIT_CLEAR_ALLBOOKMARKS);
  EXPECT_FALSE(enabled(ID_EDIT_CLEAR_ALLBOOKMARKS));

  // Line numbers and outlining switch and show their checks.
  EXPECT_EQ(checked(ID_EDIT_LINENUMBERS), 1);
  // Line numbers start checked, since every file opens with them shown.
  view->SendMessage(WM_COMMAND, ID_EDIT_LINENUMBERS);
  EXPECT_EQ(checked(ID_EDIT_LINENUMBERS), 0);
  EXPECT_EQ(checked(ID_OUTLINE_ENABLE), 1);
  EXPECT_EQ(checked(ID_OUTLINE_AUTO), 1);
  EXPECT_TRUE(enabled(ID_OUTLINE_STOP));
  EXPECT_FALSE(enabled(ID_OUTLINE_STOP_HIDING)) << "automatic outlining is on";
  // With automatic outlining off, the command that stops hiding becomes enabled.
  view->SendMessage(WM_COMMAND, ID_OUTLINE_AUTO);
  EXPECT_EQ(checked(ID_OUTLINE_AUTO), 0);
  EXPECT_TRUE(enabled(ID_OUTLINE_STOP_HIDING));
  // With outlining itself off, every command in the list below is disabled, the automatic switch
  // included.
  view->SendMessage(WM_COMMAND, ID_OUTLINE_ENABLE);
  EXPECT_EQ(checked(ID_OUTLINE_ENABLE), 0);
  for (UINT id : {ID_OUTLINE_TOGGLE_BLOCK, ID_OUTLINE_TOGGLE_ALL, ID_OUTLINE_AUTO_START, ID_OUTLINE_AUTO,
                  ID_OUTLINE_STOP_HIDING, ID_OUTLINE_HIDE_SELECTION})
    EXPECT_FALSE(enabled(id)) << id;
}

// The direction lives in the global g_dwEditFindFlags and the text in g_strEditLastFindText, both
// shared by every view: Shift+F3 in one view clears FR_DOWN, and F3 in another sets it again. The
// box's "two" becomes the shared text, and F3 from offset 0 of "one two one" selects 4 to 7.
TEST_F(TessarineViewTest, FindAgainKeepsItsDirectionForEveryViewAndTheFindBoxSearches) {
  CTessarineView* first = OpenView(temp.Path() / "a.ps1", "one two one\n");
  CTessarineView* second = OpenView(temp.Path() / "b.ps1", "two one two\n");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  CTsrRibbonComboBox* combo = main->GetFindCombo();
  ASSERT_NE(combo, nullptr);
  combo->SetEditText(L"two");

  second->SendMessage(WM_COMMAND, ID_EDIT_FIND_PREVIOUS);
  EXPECT_FALSE(g_dwEditFindFlags & FR_DOWN);
  EXPECT_EQ(g_strEditLastFindText, CString(L"two"));
  first->GetEditCtrl()->SetCaret(0);
  first->SendMessage(WM_COMMAND, ID_EDIT_FIND_NEXT);
  EXPECT_TRUE(g_dwEditFindFlags & FR_DOWN);
  // The two ends of a selection can come in either order, so their min and max are compared.
  int anchor = 0, end = 0;
  first->GetEditCtrl()->GetSel(anchor, end);
  EXPECT_EQ(std::min(anchor, end), 4);
  EXPECT_EQ(std::max(anchor, end), 7);

  // The find box with an empty text: nothing found, the message names no text.
  tsr::headless::ClearMessageBoxLog();
  // An empty box still sends a search through IDC_FIND_COMBO. The search empties the shared text
  // and shows the not-found message with an empty quote.
  combo->SetEditText(CString());
  first->SendMessage(WM_COMMAND, IDC_FIND_COMBO);
  EXPECT_EQ(g_strEditLastFindText, CString());
  ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
  EXPECT_EQ(tsr::headless::MessageBoxLog()[0].text, CString(L"Cannot find the string \"\""));

  // Ctrl+F3 finds the word at the caret and leaves the shared text alone.
  tsr::headless::ClearMessageBoxLog();
  // Caret 1 is inside the first "one". Ctrl+F3 searches for that word and selects the next one at
  // offset 8, leaving the shared text empty.
  first->GetEditCtrl()->SetCaret(1);
  first->SendMessage(WM_COMMAND, ID_EDIT_FIND_WORD);
  first->GetEditCtrl()->GetSel(anchor, end);
  EXPECT_EQ(std::min(anchor, end), 8);
  EXPECT_EQ(g_strEditLastFindText, CString());
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty());
}

// Each case empties both shared texts and resets the direction to down, then may first search in
// the find dialog. With the box empty, F3 and Shift+F3 then search for the dialog's text: in "one
// two one two", forward from 0 finds 4 to 7 and backward from 15 finds 12 to 15. With no text
// anywhere they search nothing, show no message, and open the find dialog without its replace
// part.
TEST_F(TessarineViewTest, FindAgainWithAnEmptyFindBoxSearchesForTheFindDialogsTextOrOpensTheDialog) {
  CTessarineView* view = OpenView(temp.Path() / "a.ps1", "one two one two\n");
  ASSERT_NE(view, nullptr);
  CTsrEditCtrl* edit = view->GetEditCtrl();
  CTsrRibbonComboBox* combo = main->GetFindCombo();
  ASSERT_NE(combo, nullptr);
  struct Case {
    const char* name;
    const wchar_t* dialogText;  // searched for in the find dialog first; null: the dialog is not used
    UINT command;
    int caret;
    std::pair<int, int> sel;  // -1: nothing selected
    bool dialogOpens;
  };
  const Case cases[] = {
      {"F3 after the dialog", L"two", ID_EDIT_FIND_NEXT, 0, {4, 7}, false},
      {"Shift+F3 after the dialog", L"two", ID_EDIT_FIND_PREVIOUS, 15, {12, 15}, false},
      {"F3 with nothing searched for yet", nullptr, ID_EDIT_FIND_NEXT, 0, {-1, -1}, true},
      {"Shift+F3 with nothing searched for yet", nullptr, ID_EDIT_FIND_PREVIOUS, 0, {-1, -1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_strEditLastFindText.Empty();
    g_strEditDialogFindText.Empty();
    g_dwEditFindFlags = FR_DOWN;
    if (c.dialogText != nullptr) {
      view->SendMessage(WM_COMMAND, ID_EDIT_FIND);
      CTsrEditFindDlg* dlg = view->GetFindDialog();
      ASSERT_NE(dlg, nullptr);
      // FindDialogPressed acts as if Find Next were pressed in the dialog with the case's text and
      // the direction down.
      tsr::FindDialogPressed(dlg->m_hWnd, FR_FINDNEXT | FR_DOWN, c.dialogText, L"");
      // Destroying the dialog lets each case start with none open, and the view must let go of it
      // once it is gone.
      dlg->DestroyWindow();
      ASSERT_EQ(view->GetFindDialog(), nullptr);
    }
    combo->SetEditText(CString());
    // Clearing any selection left from the previous case means only the command's result is seen.
    edit->SetSel(-1, -1);
    edit->SetCaret(c.caret);
    tsr::headless::ClearMessageBoxLog();
    view->SendMessage(WM_COMMAND, c.command);
    int anchor = -1, end = -1;
    edit->GetSel(anchor, end);
    EXPECT_EQ(std::make_pair(std::min(anchor, end), std::max(anchor, end)), c.sel);
    EXPECT_TRUE(tsr::headless::MessageBoxLog().empty()) << "no search for an empty text";
    CTsrEditFindDlg* dlg = view->GetFindDialog();
    EXPECT_EQ(dlg != nullptr, c.dialogOpens);
    if (dlg != nullptr) {
      const tsr::ControlModel* model = tsr::ControlOf(dlg->m_hWnd);
      ASSERT_NE(model, nullptr);
      EXPECT_FALSE(model->replace) << "find only, as Ctrl+F";
      dlg->DestroyWindow();
    }
  }
}

// A right click in the marker margin moves the caret to the clicked row before the breakpoint menu
// shows. The popup callback reads the row while the menu is up and returns 0, choosing nothing.
// Over the text the edit menu shows instead, and the caret does not move.
TEST_F(TessarineViewTest, ARightClickInTheMarkerMarginMovesTheCaretBeforeTheBreakpointMenu) {
  CTessarineView* view = OpenView(temp.Path() / "a.ps1", "a\nb\nc\nd\n");
  ASSERT_NE(view, nullptr);
  CTsrEditCtrl* edit = view->GetEditCtrl();
  edit->SetCaret(0);
  // The third row's middle, in the margin.
  CPoint rowPoint(CTessarineView::kMarkerMarginWidth, 0);
  edit->SetCaret(4);
  // Offset 4 of "a\nb\nc\nd\n" is the "c" of row 2. Its point gives that row's y, and 2 pixels
  // lower lands inside the row.
  rowPoint = edit->GetCaretPoint();
  edit->SetCaret(0);
  // WM_CONTEXTMENU carries screen coordinates, so the client point at x 5, in the margin, is
  // converted first.
  CPoint screen(5, rowPoint.y + 2);
  view->ClientToScreen(&screen);
  int rowWhenShown = -1;
  tsr::headless::OnNextPopupMenu([&](const tsr::headless::PopupMenuShown&) {
    rowWhenShown = edit->GetCurRow();
    return 0u;
  });
  // The message's wParam is the window that was clicked, here the view itself.
  view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->GetSafeHwnd()), MAKELPARAM(screen.x, screen.y));
  ASSERT_EQ(tsr::headless::PopupMenuLog().size(), 1u);
  EXPECT_NE(tsr::headless::PopupMenuLog()[0].Find(ID_EDIT_TOGGLE_BREAKPOINT), nullptr);
  EXPECT_EQ(rowWhenShown, 2);
  // Its second item has no handler anywhere and shows disabled.
  EXPECT_FALSE(tsr::QueryCommandUI(view, ID_EDIT_REMOVE_ALL_BREAKPOINTS, TRUE).enabled);

  // Over the text: the edit menu, the caret where it was.
  tsr::headless::ClearPopupMenuLog();
  CPoint text(60, rowPoint.y + 2);
  view->ClientToScreen(&text);
  view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->GetSafeHwnd()), MAKELPARAM(text.x, text.y));
  ASSERT_EQ(tsr::headless::PopupMenuLog().size(), 1u);
  EXPECT_NE(tsr::headless::PopupMenuLog()[0].Find(ID_EDIT_CUT), nullptr);
  // The caret stays on row 2, where the click in the margin put it.
  EXPECT_EQ(edit->GetCurRow(), 2);
}

// The ranges of the complete blocks below a node, at every depth.
std::set<std::pair<int, int>> CompleteBlocks(const CTsrOutlineNode& top) {
  // Walks the tree depth first with an explicit stack instead of recursion. The top node itself is
  // never added, only the nodes below it, and incomplete nodes are still visited so that complete
  // ones beneath them are found.
  std::set<std::pair<int, int>> blocks;
  std::vector<const CTsrOutlineNode*> stack{&top};
  while (!stack.empty()) {
    const CTsrOutlineNode* p = stack.back();
    stack.pop_back();
    for (int i = 0; i < p->GetChildCount(); ++i) {
      const CTsrOutlineNode* c = p->GetChild(i);
      // The pair is the node's start and end offsets as stored; the test below compares them with
      // the offset of each element's "<" and of its closing ">".
      if (c->IsComplete()) blocks.emplace(c->m_nStart, c->m_nEnd);
      stack.push_back(c);
    }
  }
  return blocks;
}

// A catalog of 27,600 books of seven lines, about 5 MB, opened as a file
// is: every element over more than one line folds, wherever it lies, also
// after keys typed after the catalog's start tag and at the end.
TEST_F(TessarineViewTest, EveryMultiLineElementOfAFiveMegabyteXmlFileFolds) {
  // The first line is an XML declaration and the catalog opens on the second. Each book adds
  // attributes, a comment and an empty element, so other markup lies between the blocks that must
  // fold.
  std::string file = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<catalog>\n";
  for (int i = 0; i < 27600; ++i) {
    const std::string n = std::to_string(i);
    file += "  <book id=\"bk" + n + "\" lang=\"en\">\n    <author>Author Number " + n +
            "</author>\n    <title>A Title of Book " + n + "</title>\n    <!-- a comment on book " + n +
            " -->\n    <price>" + std::to_string(i % 100) + ".95</price>\n    <empty/>\n  </book>\n";
  }
  file += "</catalog>\n";
  // This keeps the text above 5,000,000 bytes, so the size the test is named for is really
  // reached.
  ASSERT_GT(file.size(), 5u * 1000 * 1000);
  CTessarineView* view = OpenView(temp.Path() / "catalog.xml", file);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetLanguageId(), LANGUAGE_XML);
  CTsrEditCtrl* edit = view->GetEditCtrl();

  // Every <book ...> ... </book> of the text, and the catalog around them.
  auto expectEveryElementFolds = [&](const char* when) {
    SCOPED_TRACE(when);
    // The text is read again on each call, because typing shifts every offset after the typed
    // character.
    const std::wstring text(edit->GetText().view());
    const std::set<std::pair<int, int>> blocks = CompleteBlocks(edit->GetOutlineRoot());
    const size_t catalog = text.find(L"<catalog>");
    const size_t catalogEnd = text.rfind(L"</catalog>");
    ASSERT_NE(catalogEnd, std::wstring::npos);
    // Block ends are inclusive. "</catalog>" has ten characters, so its offset plus 9 is its
    // closing ">", and "</book>" plus 6 works the same way below.
    EXPECT_TRUE(blocks.count({static_cast<int>(catalog), static_cast<int>(catalogEnd) + 9}));
    int nBooks = 0;
    int nMissing = 0;
    std::string firstMissing;
    for (size_t at = text.find(L"<book "); at != std::wstring::npos; at = text.find(L"<book ", at + 1)) {
      const size_t end = text.find(L"</book>", at) + 6;
      ++nBooks;
      if (blocks.count({static_cast<int>(at), static_cast<int>(end)})) continue;
      // Only the first missing book is kept, as a 1-based line, so a failure points at one place
      // however many blocks are missing.
      if (nMissing++ == 0) firstMissing = "line " + std::to_string(edit->OffsetToRow(static_cast<int>(at), FALSE) + 1);
    }
    // Counting the books shows that the search loop itself skipped no element.
    EXPECT_EQ(nBooks, 27600);
    EXPECT_EQ(nMissing, 0) << "the first book without a block starts on " << firstMissing;
  };
  expectEveryElementFolds("opened");

  // "<catalog>" has nine characters, so this offset is just past its ">", where an "o" is typed.
  // An "o" typed at the very end is then erased with Backspace, and the test idles before checking
  // again.
  const int nAfterCatalog = edit->GetText().Find(L"<catalog>") + 9;
  edit->SetCaret(nAfterCatalog, TRUE, TRUE);
  edit->SendMessage(WM_CHAR, L'o');
  edit->SetCaret(edit->GetTextLength(), TRUE, TRUE);
  edit->SendMessage(WM_CHAR, L'o');
  edit->SendMessage(WM_KEYDOWN, VK_BACK);
  tsr::headless::Idle();
  ASSERT_EQ(edit->GetText().Mid(nAfterCatalog, 1), CString(L"o"));
  expectEveryElementFolds("typed into");
}

// HTML gets markup colouring and script elements; a script gets no markup colouring. After a
// breakpoint and a bookmark go on row 0 of each, reapplying the settings keeps HTML's breakpoints,
// removes the script's, and keeps the script's bookmark.
TEST_F(TessarineViewTest, MarkupLanguagesColourTagsAndAReappliedLanguageDropsBreakpointsButKeepsBookmarks) {
  CTessarineView* html = OpenView(temp.Path() / "page.html", "<p>x</p>\n");
  CTessarineView* script = OpenView(temp.Path() / "a.ps1", "a\nb\n");
  ASSERT_NE(html, nullptr);
  ASSERT_NE(script, nullptr);
  EXPECT_TRUE(html->GetCustomEdit()->m_bMarkupColoring);
  EXPECT_TRUE(html->GetCustomEdit()->m_bScriptElements);
  EXPECT_FALSE(script->GetCustomEdit()->m_bMarkupColoring);

  for (CTessarineView* view : {html, script}) {
    view->GetEditCtrl()->SetCaret(0);
    view->SendMessage(WM_COMMAND, ID_EDIT_TOGGLE_BREAKPOINT);
    view->SendMessage(WM_COMMAND, ID_EDIT_TOGGLEBOOKMARK);
    EXPECT_TRUE(view->GetEditCtrl()->HasMarkers(TSR_MARKER_BREAKPOINT));
  }
  main->ReapplySettings();
  EXPECT_TRUE(html->GetEditCtrl()->HasMarkers(TSR_MARKER_BREAKPOINT)) << "HTML keeps its breakpoints";
  EXPECT_FALSE(script->GetEditCtrl()->HasMarkers(TSR_MARKER_BREAKPOINT));
  EXPECT_TRUE(script->GetEditCtrl()->HasMarkers(TSR_MARKER_BOOKMARK));
}

// After the document's path changes from .html to .ps1, reapplying the settings picks PowerShell.
// The markup switches go off and outlining comes back on, just as for a newly opened script.
TEST_F(TessarineViewTest, ALanguageAppliedAgainStartsFromANewControlsSwitches) {
  CTessarineView* view = OpenView(temp.Path() / "page.html", "<p>x</p>\n");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->GetCustomEdit()->m_bMarkupColoring);
  EXPECT_FALSE(view->GetEditCtrl()->IsOutliningEnabled());
  // Saved as a script since, then the settings are applied again.
  view->GetDocument()->SetPathName(Wide(temp.Path() / "page.ps1"), FALSE);
  main->ReapplySettings();
  EXPECT_EQ(view->GetLanguageId(), LANGUAGE_POWERSHELL);
  EXPECT_FALSE(view->GetCustomEdit()->m_bMarkupColoring);
  EXPECT_FALSE(view->GetCustomEdit()->m_bScriptElements);
  EXPECT_TRUE(view->GetEditCtrl()->IsOutliningEnabled());
  EXPECT_TRUE(view->GetEditCtrl()->IsAutoOutlining());
}

// Choosing an encoding marks the document modified even when it is the one already in use, and
// each command then shows a check only while its encoding is the current one. The first checks
// follow whichever of ANSI and UTF-8 the file was read as. UTF-16 big-endian, which none of the
// three commands names, leaves all three unchecked.
TEST_F(TessarineViewTest, ChoosingAnEncodingMarksTheDocumentAndTheCheckFollows) {
  CTessarineView* view = OpenView(temp.Path() / "a.ps1", "abc\n");
  ASSERT_NE(view, nullptr);
  auto checked = [&](UINT id) { return tsr::QueryCommandUI(view, id, TRUE).check; };
  const UINT ids[] = {ID_EDIT_UNICODE, ID_EDIT_UTF8, ID_EDIT_ASCII};
  const TEXTENCODING read = view->GetCustomEdit()->m_nEncoding;
  EXPECT_EQ(checked(ID_EDIT_ASCII), read == ENCODING_ANSI ? 1 : 0);
  EXPECT_EQ(checked(ID_EDIT_UTF8), read == ENCODING_UTF8 ? 1 : 0);
  EXPECT_FALSE(view->GetDocument()->IsModified());
  // The current encoding chosen again is still a change.
  view->SendMessage(WM_COMMAND, read == ENCODING_ANSI ? ID_EDIT_ASCII : ID_EDIT_UTF8);
  tsr::headless::Idle();
  EXPECT_TRUE(view->GetDocument()->IsModified());
  for (UINT chosen : ids) {
    view->SendMessage(WM_COMMAND, chosen);
    for (UINT id : ids) EXPECT_EQ(checked(id), id == chosen ? 1 : 0) << chosen << " " << id;
  }
  // Setting the field directly, without a command, shows that the checks are read from m_nEncoding
  // on each query.
  view->GetCustomEdit()->m_nEncoding = ENCODING_UTF16BE;
  for (UINT id : ids) EXPECT_EQ(checked(id), 0) << id;
}

TEST_F(TessarineViewTest, ExportToHtmlWritesTheWholeFileOrLeavesTheOldOneAndSaysWhy) {
  CTessarineView* view = OpenView(temp.Path() / "a.ps1", "\xEF\xBB\xBF# note <&>\nWrite-Host \"\xC3\xA9\"\n");
  ASSERT_NE(view, nullptr);
  view->GetEditCtrl()->SetSel(0, 3);  // the whole text goes out, not the selection
  CString strHtml;
  // The control's own export gives the expected page. The file must hold that page as UTF-8, with
  // "\r\n" at the end of every line.
  view->GetEditCtrl()->ExportToHtml(strHtml);
  ASSERT_NE(strHtml.Find(L"&lt;&amp;&gt;"), -1);
  ASSERT_NE(strHtml.Find(L"&#233;"), -1);
  std::string expected = strHtml.ToUtf8();
  // Inserts "\r" before each "\n", then moves on by 2 to pass both the inserted "\r" and its "\n",
  // so each newline is handled once. For example, "a\nb" becomes "a\r\nb" and the next search
  // starts at offset 3.
  for (size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; at += 2) expected.insert(at, 1, '\r');

  const fs::path folder = temp.Path() / "out";
  const fs::path target = folder / "a.htm";
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Counts the entries of the output folder, to show that nothing but the target is left there.
  auto files = [&] { return std::distance(fs::directory_iterator(folder), fs::directory_iterator()); };
  auto exportTo = [&](const fs::path& path) {
    tsr::headless::ClearMessageBoxLog();
    // The answer first checks that the dialog saves, offers the HTML filter, and sets both the
    // overwrite-prompt and path-must-exist flags. An empty path answers as Cancel.
    tsr::headless::OnNextFileDialog([&](const tsr::FileDialogRequest& r) -> std::optional<tsr::FileDialogAnswer> {
      EXPECT_FALSE(r.open);
      EXPECT_EQ(r.filter, CString(L"HTML Files (*.htm,*.html)|*.htm;*.html|All Files (*.*)|*.*||"));
      EXPECT_EQ(r.flags & (OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST), DWORD{OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST});
      if (path.empty()) return std::nullopt;
      return tsr::FileDialogAnswer{{Wide(path)}, 1};
    });
    view->SendMessage(WM_COMMAND, ID_FILE_EXPORT);
  };

  WriteFile(target, "old page");
  exportTo({});
  EXPECT_EQ(read(target), "old page") << "Cancel writes nothing";
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty());

  exportTo(target);
  EXPECT_EQ(read(target), expected);
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty());
  EXPECT_EQ(files(), 1);

  // A write that fails halfway leaves the old file and no part of the new.
  WriteFile(target, "old page");
  // RLIMIT_FSIZE limits any file this process writes to 16 bytes, so the export fails part way.
  // SIGXFSZ is ignored so that the write past the limit returns an error instead of ending the
  // test process. Both are put back right after the export, before any assertion can stop the
  // test.
  rlimit oldLimit{};
  ::getrlimit(RLIMIT_FSIZE, &oldLimit);
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = oldLimit;
  small.rlim_cur = 16;
  ::setrlimit(RLIMIT_FSIZE, &small);
  exportTo(target);
  ::setrlimit(RLIMIT_FSIZE, &oldLimit);
  ::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(read(target), "old page");
  EXPECT_EQ(files(), 1) << "no temporary file left";
  // The failure caused by the size limit is reported as a full disk, along with the target path.
  ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
  EXPECT_EQ(tsr::headless::MessageBoxLog()[0].text,
            L"The HTML file could not be written.\nThe disk is full: " + Wide(target) + L".");

  // A folder in the file's place, and a folder that is gone.
  struct Case {
    fs::path path;
    const wchar_t* cause;
  } cases[] = {{folder / "sub", L"An invalid file handle was used"},
               {temp.Path() / "gone" / "a.htm", L"The file could not be located"}};
  // A folder standing where the file should be and a parent folder that does not exist each give
  // their own cause. The checks after the loop show that neither export creates or removes a
  // folder.
  fs::create_directories(folder / "sub");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    exportTo(c.path);
    ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
    EXPECT_EQ(tsr::headless::MessageBoxLog()[0].text,
              CString(L"The HTML file could not be written.\n") + c.cause + L": " + Wide(c.path) + L".");
  }
  EXPECT_TRUE(fs::is_directory(folder / "sub"));
  EXPECT_FALSE(fs::exists(temp.Path() / "gone"));
}

TEST_F(TessarineViewTest, LinksAreFoundAndDrawnBlueAndCtrlTLeavesTheTooltipAlone) {
  CTessarineView* view = OpenView(temp.Path() / "links.ps1", "see http://example.com/a_b.\n");
  ASSERT_NE(view, nullptr);
  CTsrEditCtrl* edit = view->GetEditCtrl();
  PaintNow(edit);
  const auto& links = edit->GetVisibleHyperlinks();
  ASSERT_EQ(links.GetSize(), 1);
  EXPECT_EQ(links[0].m_strLink, L"http://example.com/a_b");
  EXPECT_EQ(links[0].m_nOffset, 4);
  // Blue glyphs and a blue underline in the link's cells, none in the period's.
  CPoint ptStart, ptEnd, ptAfter;
  ASSERT_TRUE(edit->OffsetToPoint(4, ptStart));
  ASSERT_TRUE(edit->OffsetToPoint(26, ptEnd));
  ASSERT_TRUE(edit->OffsetToPoint(27, ptAfter));
  int nBlueRows = 0;
  int nBlueInPeriod = 0;
  // Scans each pixel row of the text line across the link's cells. A row counts when at least nine
  // tenths of its pixels are pure blue, for example 90 of a link 100 pixels wide; at least one
  // such row is expected as the underline.
  for (int y = ptStart.y; y < ptStart.y + edit->GetLineHeight(); ++y) {
    int nBlue = 0;
    for (int x = ptStart.x; x < ptEnd.x; ++x) nBlue += ClientPixel(edit, x, y) == RGB(0, 0, 255);
    nBlueRows += nBlue >= (ptEnd.x - ptStart.x) * 9 / 10;
    // The link's last glyph may reach a pixel into the next cell.
    for (int x = ptEnd.x + 1; x < ptAfter.x; ++x) nBlueInPeriod += ClientPixel(edit, x, y) == RGB(0, 0, 255);
  }
  EXPECT_GE(nBlueRows, 1) << "the underline";
  EXPECT_EQ(nBlueInPeriod, 0);

  // Ctrl+T is the view's, always enabled; with tooltips off it has nothing to do.
  EXPECT_TRUE(tsr::QueryCommandUI(view, ID_EDIT_HIDE_TOOLTIP, TRUE).enabled);
  // The key is pressed with the control focused, so the command must take it before the control
  // can type it. The tooltip control exists but stays hidden.
  edit->SetFocus();
  tsr::headless::PressKey('T', false, true);
  EXPECT_EQ(edit->GetText(), L"see http://example.com/a_b.\n") << "the key typed nothing";
  ASSERT_NE(edit->GetToolTipCtrl(), nullptr);
  EXPECT_FALSE(edit->GetToolTipCtrl()->IsWindowVisible());
}

// A C++ file opens with completion off, so typing "this->" opens no list and the command is
// disabled. Once completion is switched on, the command is enabled and opens one list, and Escape
// closes it without changing the text.
TEST_F(TessarineViewTest, TheCompletionKeyIsEnabledOnlyWithItemsToShow) {
  CTessarineView* view = OpenView(temp.Path() / "main.cpp", "int main() {\n}\n");
  ASSERT_NE(view, nullptr);
  CTsrEditCtrl* edit = view->GetEditCtrl();
  auto enabled = [&] { return tsr::QueryCommandUI(view, ID_EDIT_INTELLISENSE, TRUE).enabled; };
  // Counts completion lists by looking for windows of that class among all top-level windows.
  auto lists = [] {
    int n = 0;
    for (HWND h : tsr::TopLevelWindows())
      if (CWnd* w = CWnd::FromHandle(h); w != nullptr && w->IsKindOf(RUNTIME_CLASS(CTsrIntelliSenseWnd))) ++n;
    return n;
  };
  edit->SetFocus();
  edit->SetCaret(edit->GetTextLength());
  // As the program has it: completion off, so a trigger opens nothing and the
  // key has nothing to offer.
  tsr::headless::Type(L"this->");
  tsr::headless::Idle();
  EXPECT_EQ(lists(), 0);
  EXPECT_FALSE(enabled());
  // Switched on, the same place offers the class's members.
  edit->SetIntelliSenseEnabled(TRUE);
  EXPECT_TRUE(enabled());
  view->SendMessage(WM_COMMAND, ID_EDIT_INTELLISENSE);
  EXPECT_EQ(lists(), 1);
  tsr::headless::PressKey(VK_ESCAPE);
  tsr::headless::Idle();
  EXPECT_EQ(lists(), 0);
  EXPECT_TRUE(edit->GetText().Find(L"this->") >= 0);
}

}  // namespace

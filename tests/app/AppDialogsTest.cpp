// The dialogs in the running application on the headless window system:
// Options re-applies what OK stored to the open views, Go to line moves the
// caret of the view it was asked in, and the about box shows the program's
// version and opens the maker's page.
#include <gtest/gtest.h>

#include "app/AboutDlg.h"
#include "app/CustomEditCtrl.h"
#include "app/MainFrm.h"
#include "app/ModuleVersion.h"
#include "app/Resource.h"
#include "app/SettingsDlg.h"
#include "app/TessarineApp.h"
#include "app/TessarineView.h"
#include "platform/backend/headless/Headless.h"
#include "platform/ui/ControlsInternal.h"
#include "tests/app/AppFixture.h"

namespace fs = std::filesystem;

namespace {

using tsr::headless::ModalShown;

// Each test runs against an application the fixture has already started, using the headless window
// system; `main`, `app`, `temp` and `launches` come from the base fixture.
class AppDialogsTest : public tsr::test::StartedAppFixture {
protected:
  AppDialogsTest() : StartedAppFixture("tsr-app-dialogs") {}

  // `m_bDrawUsingFont` is a static shared by every test in the process, so it is put back to FALSE
  // after the base teardown and later tests start from that value.
  void TearDown() override {
    StartedAppFixture::TearDown();
    CTsrFontComboBox::m_bDrawUsingFont = FALSE;
  }

  // Gives an empty string for a null window, so a missing control makes the comparison fail
  // instead of crashing the test.
  static CString Text(CWnd* wnd) {
    CString s;
    if (wnd) wnd->GetWindowText(s);
    return s;
  }
};

// A `.psd1` file opens with no language at first, because PowerShell's default extensions do not
// include it.
TEST_F(AppDialogsTest, OptionsOKReappliesTheNewExtensionsToOpenViewsAndCancelLeavesThem) {
  CTessarineView* view = OpenView(temp.Path() / "module.psd1", "function f {\n}\n");
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetLanguageId(), LANGUAGE_NONE);

  // Cancel runs first so that the setting is still absent when it is checked; OK then stores it.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    tsr::headless::OnNextModal([&](ModalShown& shown) {
      EXPECT_EQ(shown.caption, CString(L"Settings"));
      EXPECT_EQ(shown.owner, main->m_hWnd);
      auto* dlg = DYNAMIC_DOWNCAST(CSettingsDlg, CWnd::FromHandle(shown.dialog));
      ASSERT_NE(dlg, nullptr);
      // Row 2 must be PowerShell for the edit below to land on the right language; adding `psd1`
      // to its list is what makes the open `module.psd1` view change language.
      ASSERT_EQ(dlg->m_pLanguageRows[2]->GetName(), CString(L"PowerShell"));
      EXPECT_TRUE(dlg->m_wndLanguageGrid.EditValue(dlg->m_pLanguageRows[2], L"ps1,psm1,psd1"));
      dlg->GetDlgItem(ok ? IDOK : IDCANCEL)->SendMessage(BM_CLICK);
    });
    main->SendMessage(WM_COMMAND, ID_VIEW_SETTINGS);
    // The modal log is not cleared between passes, so it holds one entry after Cancel and two
    // after OK.
    ASSERT_EQ(tsr::headless::ModalLog().size(), ok ? 2u : 1u);
    EXPECT_EQ(app->GetSettingString(L"Languages", L"PowerShell", L"<absent>"),
              CString(ok ? L"ps1,psm1,psd1" : L"<absent>"));
    EXPECT_EQ(view->GetLanguageId(), ok ? LANGUAGE_POWERSHELL : LANGUAGE_NONE) << "the open view follows at once";
  }
}

// One Go To session: what is typed, how many refusals come before 30 is typed, and whether the
// caret moves, and to which line.
struct GotoCase {
  const char* name;
  const wchar_t* typed;  // null: the dialog's own 1
  int refusals;          // "Enter an integer." prompts before it closes
  bool moves;
  int line;  // where the caret goes, counted from 1
};

TEST_F(AppDialogsTest, GoToLineMovesTheCaretToTheLinesStartOpeningCollapsedBlocks) {
  std::string text;
  for (int i = 1; i <= 40; ++i) {
    if (i == 11) text += "function f {\n";
    else if (i == 15) text += "}\n";
    else text += "  line " + std::to_string(i) + "\n";
  }
  CTessarineView* view = OpenView(temp.Path() / "script.ps1", text);
  ASSERT_NE(view, nullptr);
  CTsrEditCtrl* edit = view->GetEditCtrl();
  auto lineStart = [&](int line) {
    int offset = 0;
    for (int n = 1; n < line; ++n) offset = static_cast<int>(text.find('\n', offset)) + 1;
    return offset;
  };

  // 99999999999 is too large for an int, so it is refused like letters; 0, 42 and -3 are accepted
  // but leave the caret and the selection as they were.
  const GotoCase cases[] = {
      {"twelve, inside the collapsed block", L"12", 0, true, 12},
      {"the dialog's own 1", nullptr, 0, true, 1},
      {"the last line", L"40", 0, true, 40},
      {"letters, then a number", L"abc", 1, true, 30},
      {"too big for a number, then a number", L"99999999999", 1, true, 30},
      {"zero", L"0", 0, false, 0},
      {"past the end", L"42", 0, false, 0},
      {"below zero", L"-3", 0, false, 0},
  };
  for (const GotoCase& c : cases) {
    SCOPED_TRACE(c.name);
    edit->SetCaret(lineStart(20) + 3);
    if (edit->GetHiddenRowCount() == 0) view->SendMessage(WM_COMMAND, ID_OUTLINE_TOGGLE_ALL);  // folds the function
    ASSERT_GT(edit->GetHiddenRowCount(), 0);
    // Everything selected, as Ctrl+A leaves it: the line gone to is left
    // with nothing selected, or the next key would replace the whole text.
    view->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL);
    const int before = edit->GetCurOffset();
    auto selection = [&] {
      int nAnchor = 0;
      int nEnd = 0;
      edit->GetSel(nAnchor, nEnd);
      return std::make_pair(nAnchor, nEnd);
    };
    const std::pair<int, int> selectedBefore = selection();
    ASSERT_EQ(std::min(selectedBefore.first, selectedBefore.second), 0);
    ASSERT_EQ(std::max(selectedBefore.first, selectedBefore.second), edit->GetTextLength());
    CString shownAtStart;
    std::vector<CString> prompts;
    // The handler runs while the dialog is modal, so everything typed and every check on the
    // dialog happens inside it.
    tsr::headless::OnNextModal([&](ModalShown& shown) {
      EXPECT_EQ(shown.caption, CString(L"Go To"));
      CWnd* field = CWnd::FromHandle(::GetDlgItem(shown.dialog, 1018));
      shownAtStart = Text(field);
      auto enter = [&](const wchar_t* typed) {
        field->SendMessage(EM_SETSEL, 0, -1);
        tsr::headless::PressKey(VK_DELETE);
        tsr::headless::Type(typed);
        tsr::headless::PressKey(VK_RETURN);
      };
      // Each "Enter an integer." box is recorded and dismissed, and the dialog waits for another
      // entry.
      tsr::headless::OnNextMessageBox([&](const tsr::headless::MessageBoxShown& box) {
        prompts.push_back(box.text);
        return IDOK;
      });
      if (c.typed) enter(c.typed);
      else tsr::headless::PressKey(VK_RETURN);
      if (c.refusals) {
        EXPECT_FALSE(tsr::DialogEnded(shown.dialog)) << "the dialog stays for another try";
        enter(L"30");
      }
      EXPECT_TRUE(tsr::DialogEnded(shown.dialog));
    });
    view->SendMessage(WM_COMMAND, ID_EDIT_GOTO_LINE);
    EXPECT_EQ(shownAtStart, CString(L"1")) << "wherever the caret was";
    ASSERT_EQ(static_cast<int>(prompts.size()), c.refusals);
    for (const CString& p : prompts) EXPECT_EQ(p, CString(L"Enter an integer."));
    if (c.moves) {
      EXPECT_EQ(edit->GetCurOffset(), lineStart(c.line));
      EXPECT_EQ(edit->GetCurRow(), c.line - 1);
      // (-1, -1) is how this control reports that nothing is selected.
      EXPECT_EQ(selection(), std::make_pair(-1, -1));
      if (c.line == 12) {
        EXPECT_EQ(edit->GetHiddenRowCount(), 0) << "the block around the line was opened";
      }
    } else {
      EXPECT_EQ(edit->GetCurOffset(), before);
      EXPECT_EQ(selection(), selectedBefore);
    }
  }

  // Cancel leaves the caret.
  edit->SetCaret(lineStart(7));
  // Typing 25 and then pressing Escape must close the dialog without using the number.
  tsr::headless::OnNextModal([&](ModalShown&) {
    tsr::headless::Type(L"25");
    tsr::headless::PressKey(VK_ESCAPE);
  });
  view->SendMessage(WM_COMMAND, ID_EDIT_GOTO_LINE);
  EXPECT_EQ(edit->GetCurOffset(), lineStart(7));
}

TEST_F(AppDialogsTest, TheAboutBoxShowsTheVersionLineAndItsLinkOpensTheMakersPage) {
  CString version, link;
  bool picture = false;
  CRect pictureRect, versionRect;
  tsr::headless::OnNextModal([&](ModalShown& shown) {
    EXPECT_EQ(shown.caption, CString(L"About Wendlemar"));
    auto* dlg = DYNAMIC_DOWNCAST(CAboutDlg, CWnd::FromHandle(shown.dialog));
    ASSERT_NE(dlg, nullptr);
    version = Text(dlg->GetDlgItem(1052));
    link = dlg->m_btnLink.GetURL();
    EXPECT_EQ(Text(&dlg->m_btnLink), link) << "the link shows the address it opens";
    // The picture is the first static control that holds a bitmap.
    for (CWnd* child = dlg->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
      const tsr::ControlModel* m = tsr::ControlOf(child->m_hWnd);
      if (m && m->kind == tsr::ControlKind::Picture && m->bitmap) {
        picture = true;
        child->GetWindowRect(&pictureRect);
      }
    }
    dlg->GetDlgItem(1052)->GetWindowRect(&versionRect);
    // The link is clicked before OK so that its launch request is recorded while the box is still
    // open.
    dlg->m_btnLink.SendMessage(BM_CLICK);
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
  });
  main->SendMessage(WM_COMMAND, ID_APP_ABOUT);
  ASSERT_EQ(tsr::headless::ModalLog().size(), 1u);
  EXPECT_EQ(tsr::headless::ModalLog()[0].result, IDOK);
  EXPECT_EQ(version, CString(L"Wendlemar Version: 2.0.17 (64 bit)"));
  EXPECT_EQ(link, CString(TSR_MONTHLY_PAGE_URL));
  EXPECT_TRUE(picture) << "the banner is shown";
  EXPECT_LE(pictureRect.bottom, versionRect.top) << "the banner stays above the version line";
  // The link click must produce exactly one launch request, passing the page address to xdg-open.
  ASSERT_EQ(launches.requests.size(), 1u);
  EXPECT_EQ(launches.requests[0].argv, (std::vector<CString>{L"xdg-open", TSR_MONTHLY_PAGE_URL}));
}

TEST(ModuleVersionTest, TheProgramsVersionIsReadAndOtherModulesHaveNone) {
  CModuleVersion own;
  ASSERT_TRUE(own.ReadVersionInfo(nullptr));
  EXPECT_EQ(own.GetFileVersionText(), CString(L"2.0.17"));
  EXPECT_EQ(own.m_translation.langID, 0x0409);
  EXPECT_EQ(own.m_translation.charset, 1200);
  EXPECT_NE(own.m_pVersionInfo, nullptr);

  CModuleVersion unknown;
  EXPECT_FALSE(unknown.ReadVersionInfo(L"libnosuchmodule.so"));
  EXPECT_EQ(unknown.m_translation.charset, 1252) << "the code page is preset when reading starts";
  EXPECT_EQ(unknown.dwSignature, 0u);

  struct Case {
    DWORD ms, ls;
    const wchar_t* shown;
  };
  // The text shows the two 16-bit halves of the MS word and the high half of the LS word;
  // 0x00020000 and 0x00110005 give 2, 0, 17, and the low half (5) is not shown.
  const Case cases[] = {{0x00020000, 0x00110005, L"2.0.17"}, {0xFFFF0001, 0x00020003, L"65535.1.2"}};
  for (const Case& c : cases) {
    CModuleVersion v;
    v.dwFileVersionMS = c.ms;
    v.dwFileVersionLS = c.ls;
    EXPECT_EQ(v.GetFileVersionText(), CString(c.shown));
  }
  // The version line wraps whatever text it is given, including the fallback text used when no
  // version could be read.
  EXPECT_EQ(CTessarineApp::MakeAboutVersionLine(L"2.0.17"), CString(L"Wendlemar Version: 2.0.17 (64 bit)"));
  EXPECT_EQ(CTessarineApp::MakeAboutVersionLine(L"Unknown file version"),
            CString(L"Wendlemar Version: Unknown file version (64 bit)"));
}

}  // namespace

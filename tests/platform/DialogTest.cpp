// Dialogs without a person: templates read from our text format, modal
// dialogs answered through the one-shot hook by typing and clicking as a
// person would, data exchange both ways and a refused value keeping the
// dialog open.
#include <gtest/gtest.h>

#include "platform/backend/headless/Headless.h"
#include "platform/framework/DDX.h"
#include "platform/framework/Dialog.h"
#include "platform/ui/WindowSystem.h"

namespace {

using tsr::headless::ModalShown;

// The go-to-line dialog's template (201): a number in an edit field.
class CLineDlg : public CDialog {
public:
  // Passes template 201 and the parent window. The centring test shows that the shown dialog's
  // owner is the parent's top-level frame, not the view that was passed.
  explicit CLineDlg(CWnd* pParent) : CDialog(201, pParent) {}
  // Starts at 1, so a dialog shown without setting it displays "1". Tests set other values first
  // so they can tell what came back from the control.
  int m_nLine = 1;

protected:
  // UpdateData calls this in both directions. DDX_Text converts between the int and the text of
  // control 1018. On the way back, a text that is no integer is refused with a prompt: the focus
  // goes to the field and the member keeps its value, as the refusal test checks.
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 1018, m_nLine);
  }
};

// The settings dialog's template (156): combo, check box and edit texts,
// one control bound to a member object.
class CSettingsLikeDlg : public CDialog {
public:
  // No parent is passed, so the settings test expects the shown dialog to have no owner.
  CSettingsLikeDlg() : CDialog(156) {}
  // DDX_Control binds this member to control 1049. Its m_hWnd is null before DoModal and null
  // again once the dialog is gone, as the settings test checks.
  CComboBox m_sizeCombo;
  // Exchanged with the combo's text. A value equal to a list item selects that item ("12" selects
  // index 3); one that is not in the list ("9") stays as text with no selection.
  CString m_size = L"10";
  int m_taskbar = BST_CHECKED;
  CString m_pfx;
  CString m_password;

protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The items must exist before UpdateData(FALSE). Otherwise the exchange of m_size would find
    // no "12" to select and CurSel would not be 3.
    for (LPCWSTR s : {L"6", L"8", L"10", L"12", L"14", L"16"}) m_sizeCombo.AddString(s);
    // Pushes the members to the controls again, now that the combo's list is filled.
    UpdateData(FALSE);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    // Comes before DDX_CBString on the same id. The test checks that CWnd::FromHandle on the
    // combo's handle returns this member object.
    DDX_Control(pDX, 1049, m_sizeCombo);
    DDX_CBString(pDX, 1049, m_size);
    DDX_Check(pDX, 1053, m_taskbar);
    DDX_Text(pDX, 1108, m_pfx);
    // No edit happens in the settings test, so the value must come back unchanged. The test also
    // checks that the field shows a password character.
    DDX_Text(pDX, 1109, m_password);
  }
};

// Each test gets a visible top-level frame and a child view holding the focus. Dialogs therefore
// have an owner to disable, and a focus to restore when they close.
class DialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Cleared first, so the counts asserted on the logs see only this test's dialogs and message
    // boxes.
    tsr::headless::ClearModalLog();
    tsr::headless::ClearMessageBoxLog();
    ASSERT_TRUE(
        frame.CreateEx(0, nullptr, L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
    ASSERT_TRUE(view.Create(nullptr, L"view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &frame, 1));
    // Starting on the view lets the data-exchange test check that closing a modal dialog gives the
    // focus back here.
    view.SetFocus();
  }
  void TearDown() override {
    // A hook that a test installed but no dialog used would otherwise answer a dialog in the next
    // test. Passing null removes it.
    tsr::headless::OnNextModal(nullptr);
    tsr::headless::OnNextMessageBox(nullptr);
  }

  static CString Text(HWND h) {
    CString s;
    CWnd::FromHandle(h)->GetWindowText(s);
    return s;
  }
  // Types into the window with the focus, key by key.
  static void TypeKeys(const wchar_t* text) {
    for (const wchar_t* p = text; *p; ++p) {
      const wchar_t c = *p;
      // Digits are their own virtual-key codes. Lower-case letters map to the upper-case code by
      // subtracting 32 ('a', 97, becomes 65). Any other character is passed as its own value.
      const int vk = (c >= L'0' && c <= L'9') ? c : (c >= L'a' && c <= L'z' ? c - 32 : c);
      tsr::headless::KeyDown(vk, c);
      tsr::headless::KeyUp(vk);
    }
  }

  CWnd frame;
  CWnd view;
};

TEST_F(DialogTest, TemplateComesFromTheResourceInDialogUnits) {
  tsr::DialogTemplate t;
  CString error;
  // The loaded rect stays in dialog units (186 by 46); it is not converted to pixels.
  ASSERT_TRUE(tsr::LoadDialogTemplate(MAKEINTRESOURCE(201), &t, &error)) << error.ToUtf8();
  EXPECT_EQ(t.caption, CString(L"Go To"));
  EXPECT_EQ(t.fontFace, CString(L"MS Sans Serif"));
  EXPECT_EQ(t.pointSize, 8);
  EXPECT_EQ(t.rect, CRect(0, 0, 186, 46));
  EXPECT_TRUE(t.style & WS_CAPTION);
  // Items come in template order: index 0 is the static label, 1 the edit, and 2 the default Go To
  // button.
  ASSERT_EQ(t.items.size(), 4u);
  EXPECT_EQ(t.items[1].className, CString(L"Edit"));
  EXPECT_EQ(t.items[1].id, 1018u);
  EXPECT_EQ(t.items[1].rect, CRect(7, 19, 114, 33));
  EXPECT_EQ(t.items[2].style & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(t.items[2].text, CString(L"&Go To"));
  EXPECT_EQ(t.items[0].id, static_cast<UINT>(IDC_STATIC));
  // An id with no template fails the load.
  EXPECT_FALSE(tsr::LoadDialogTemplate(MAKEINTRESOURCE(9999), &t, &error));
}

TEST_F(DialogTest, MistakesInATemplateNameTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"", "the template is empty"},
      {"window \"x\" 0 0 10 10\n", "line 1: a template starts with \"dialog\""},
      {"dialog \"x\" 0 0 10\n", "line 1: a position and size are missing"},
      {"dialog \"x\" 0 0 10 10 font \"A\"\n", "line 1: \"font\" takes a face in quotes and a size in points"},
      {"dialog \"x\" 0 0 10 10\n  edit 5 \"\" 1 2 3 4 shiny\n", "line 2: \"shiny\" is no style word"},
      {"dialog \"x\" 0 0 10 10\n  slider 5 \"\" 1 2 3 4\n", "line 2: \"slider\" is no kind of control"},
      {"dialog \"x\" 0 0 10 10\n  edit \"\" 5 1 2 3 4\n", "line 2: the id comes before the text"},
      {"dialog \"x\" 0 0 10 10\n\n  edit 5 \"unended 1 2 3 4\n", "line 3: a quoted text does not end"},
      {"dialog \"x\" 0 0 10 10\nedit 5 \"\" 1 2 3 4\n", "line 2: controls are indented under their dialog"},
      {"dialog \"x\" 0 0 10 10\n  edit 5 \"\" 1 2 -3 4\n", "line 2: \"-3\" is no position or size in dialog units"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    tsr::DialogTemplate t;
    CString error;
    EXPECT_FALSE(tsr::ParseDialogTemplate(c.text, &t, &error));
    EXPECT_EQ(error.ToUtf8(), c.message);
  }
}

TEST_F(DialogTest, ControlsArePlacedByTheFontsUnitsAndTheDialogCentredOnItsOwner) {
  CLineDlg dlg(&view);
  tsr::headless::OnNextModal([&](ModalShown& shown) {
    CWnd* edit = dlg.GetDlgItem(1018);
    ASSERT_NE(edit, nullptr);
    CRect du(7, 19, 114, 33);
    // Converts the template's edit rect through the dialog font's base units. The result must
    // equal the edit's client-relative rect exactly.
    dlg.MapDialogRect(&du);
    CRect placed;
    edit->GetWindowRect(&placed);
    dlg.ScreenToClient(&placed);
    EXPECT_EQ(placed, du) << "the edit field sits where its dialog units say";
    const LONG base = GetDialogBaseUnits();
    EXPECT_GT(LOWORD(base), 0);
    // For the dialog font, a character cell's height exceeds its width.
    EXPECT_GT(HIWORD(base), LOWORD(base));
    CRect client, owner, window;
    dlg.GetClientRect(&client);
    CRect size(0, 0, 186, 46);
    dlg.MapDialogRect(&size);
    // The client area is the template's 186 by 46 mapped in the same way, so the caption and
    // border are added outside it.
    EXPECT_EQ(client.Size(), size.Size());
    frame.GetWindowRect(&owner);
    dlg.GetWindowRect(&window);
    // A tolerance of one pixel absorbs the integer halving when a width or height is odd.
    EXPECT_LE(std::abs(window.CenterPoint().x - owner.CenterPoint().x), 1);
    EXPECT_LE(std::abs(window.CenterPoint().y - owner.CenterPoint().y), 1);
    EXPECT_EQ(shown.caption, CString(L"Go To"));
    EXPECT_EQ(shown.owner, frame.m_hWnd) << "the owner is the top-level window of the view";
    EXPECT_TRUE(shown.ownerDisabled);
    EXPECT_TRUE(dlg.IsWindowVisible());
    // Clicking Cancel inside the hook ends the modal loop with IDCANCEL through the button's own
    // path.
    dlg.GetDlgItem(IDCANCEL)->SendMessage(BM_CLICK);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, TypedNumberReachesTheMemberThroughTheDataExchange) {
  CLineDlg dlg(&view);
  dlg.m_nLine = 1;
  CString shownAtStart;
  bool editFocused = false;
  tsr::headless::OnNextModal([&](ModalShown& shown) {
    const HWND edit = dlg.GetDlgItem(1018)->m_hWnd;
    // Read inside the hook, because once DoModal returns the dialog's window is gone.
    shownAtStart = Text(edit);
    editFocused = ::GetFocus() == edit;
    EXPECT_FALSE(frame.IsWindowEnabled());
    // The first control took the focus with its text selected: typing replaces it.
    TypeKeys(L"42");
    // Enter presses the default OK button, which runs the exchange back. The dialog already counts
    // as ended inside the hook, before DoModal returns.
    tsr::headless::PressKey(VK_RETURN);
    EXPECT_TRUE(tsr::DialogEnded(shown.dialog));
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(shownAtStart, CString(L"1")) << "the member went to the control";
  EXPECT_TRUE(editFocused);
  EXPECT_EQ(dlg.m_nLine, 42) << "the control went to the member";
  EXPECT_EQ(dlg.m_hWnd, nullptr) << "the dialog's window is gone";
  EXPECT_TRUE(frame.IsWindowEnabled());
  // Closing restores the focus that was on the view before DoModal, not the focus on the frame.
  EXPECT_EQ(CWnd::GetFocus(), &view) << "the focus is back where it was";
  ASSERT_EQ(tsr::headless::ModalLog().size(), 1u);
  EXPECT_EQ(tsr::headless::ModalLog()[0].result, IDOK);
}

TEST_F(DialogTest, ANumberThatIsNoneIsRefusedAndTheDialogStaysOpen) {
  CLineDlg dlg(&view);
  dlg.m_nLine = 5;
  struct Step {
    const wchar_t* typed;
    bool accepted;
  };
  // The steps are a letter inside digits, an empty field, a number too large for an int, and
  // digits with spaces around them. Only the last is accepted, as 12, and it ends the dialog.
  const Step steps[] = {{L"4x2", false}, {L"", false}, {L"99999999999", false}, {L" 12 ", true}};
  std::vector<CString> refusals;
  tsr::headless::OnNextModal([&](ModalShown& shown) {
    CWnd* edit = dlg.GetDlgItem(1018);
    for (const Step& step : steps) {
      SCOPED_TRACE(CString(step.typed).ToUtf8());
      // Selecting everything and pressing Delete clears the field, which still holds the refused
      // text selected.
      edit->SendMessage(EM_SETSEL, 0, -1);
      tsr::headless::PressKey(VK_DELETE);
      tsr::headless::Type(step.typed);
      // The hook answers one box only, so it is installed again before each click. The accepted
      // step shows no box, and its unused hook is removed in TearDown.
      tsr::headless::OnNextMessageBox([&](const tsr::headless::MessageBoxShown& box) {
        refusals.push_back(box.text);
        EXPECT_EQ(box.owner, shown.dialog) << "the dialog owns the prompt";
        return IDOK;
      });
      dlg.GetDlgItem(IDOK)->SendMessage(BM_CLICK);
      EXPECT_EQ(tsr::DialogEnded(shown.dialog), step.accepted);
      if (!step.accepted) {
        EXPECT_TRUE(dlg.IsWindowVisible()) << "a refused value keeps the dialog open";
        EXPECT_EQ(CWnd::GetFocus(), edit) << "the refused field takes the focus";
        DWORD start = 0, end = 0;
        edit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        // The whole refused text is selected: "4x2" gives 0 to 3, and the empty step gives 0 to 0.
        EXPECT_EQ(end, static_cast<DWORD>(CString(step.typed).GetLength())) << "with its text selected";
        EXPECT_EQ(dlg.m_nLine, 5) << "the member keeps its value";
      }
    }
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_nLine, 12);
  ASSERT_EQ(refusals.size(), 3u);
  for (const CString& r : refusals) EXPECT_EQ(r, CString(L"Enter an integer."));
}

TEST_F(DialogTest, EscapeTheCloseBoxAndNoAnswerAllCancelWithoutTakingTheValues) {
  enum class How { Escape, CloseBox, CancelButton, Nobody };
  // Nobody returns from the hook without acting, yet DoModal still returns IDCANCEL and the typed
  // 77 never reaches the member.
  for (How how : {How::Escape, How::CloseBox, How::CancelButton, How::Nobody}) {
    SCOPED_TRACE(static_cast<int>(how));
    CLineDlg dlg(&view);
    dlg.m_nLine = 3;
    tsr::headless::OnNextModal([&](ModalShown& shown) {
      TypeKeys(L"77");
      switch (how) {
        case How::Escape: tsr::headless::PressKey(VK_ESCAPE); break;
        case How::CloseBox: ::SendMessage(shown.dialog, WM_CLOSE, 0, 0); break;
        case How::CancelButton: dlg.GetDlgItem(IDCANCEL)->SendMessage(BM_CLICK); break;
        case How::Nobody: break;
      }
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nLine, 3);
    EXPECT_TRUE(frame.IsWindowEnabled());
  }
}

TEST_F(DialogTest, KeysTypedInADialogNeverReachItsOwner) {
  // A window of the owner that would take keys (accelerators) in PreTranslateMessage.
  struct CKeyTaker : public CWnd {
    int seen = 0;
    BOOL PreTranslateMessage(MSG* pMsg) override {
      if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) ++seen;
      // Returns FALSE so that nothing is swallowed; the count alone shows whether dialog keys were
      // routed through the owner.
      return FALSE;
    }
  };
  CKeyTaker owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0));
  CLineDlg dlg(&owner);
  tsr::headless::OnNextModal([&](ModalShown&) {
    TypeKeys(L"8");
    // Tab moves the focus from the edit to OK, so the Return that follows presses the focused OK
    // and the typed 8 is taken.
    tsr::headless::PressKey(VK_TAB);
    tsr::headless::PressKey(VK_RETURN);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(owner.seen, 0);
  EXPECT_EQ(dlg.m_nLine, 8);
}

TEST_F(DialogTest, TabGoesRoundTheControlsThatTakeItAndEnterPressesAFocusedButton) {
  CLineDlg dlg(&view);
  std::vector<int> order;
  auto note = [&] { order.push_back(CWnd::GetFocus()->GetDlgCtrlID()); };
  tsr::headless::OnNextModal([&](ModalShown&) {
    // Records 1018, IDOK and IDCANCEL, then wraps to 1018. The static label at item 0 never takes
    // the focus.
    for (int i = 0; i < 3; ++i) {
      note();
      tsr::headless::PressKey(VK_TAB);
    }
    note();
    // With Cancel disabled, two Tabs from the edit go to OK and back to 1018.
    dlg.GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
    tsr::headless::PressKey(VK_TAB);
    tsr::headless::PressKey(VK_TAB);
    note();
    // Shift+Tab (second argument true) from the edit wraps backwards past the disabled Cancel to
    // OK.
    tsr::headless::PressKey(VK_TAB, true);
    note();
    dlg.GetDlgItem(IDCANCEL)->EnableWindow(TRUE);
    tsr::headless::PressKey(VK_TAB);
    // After Cancel is enabled again, Tab from OK lands on Cancel, so this Enter presses Cancel
    // rather than the default OK.
    tsr::headless::PressKey(VK_RETURN);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL) << "Enter pressed the focused Cancel, not the default button";
  EXPECT_EQ(order, (std::vector<int>{1018, IDOK, IDCANCEL, 1018, 1018, IDOK}))
      << "the label and the disabled button are passed over";
}

TEST_F(DialogTest, SettingsLikeExchangeOfComboCheckAndTexts) {
  CSettingsLikeDlg dlg;
  dlg.m_size = L"12";
  dlg.m_taskbar = BST_CHECKED;
  dlg.m_pfx = L"/home/u/cert.pfx";
  dlg.m_password = L"s3cret";
  tsr::headless::OnNextModal([&](ModalShown& shown) {
    EXPECT_EQ(shown.owner, nullptr) << "no main window: no owner";
    ASSERT_NE(dlg.m_sizeCombo.m_hWnd, nullptr) << "the member is bound to control 1049";
    EXPECT_EQ(CWnd::FromHandle(dlg.m_sizeCombo.m_hWnd), &dlg.m_sizeCombo);
    EXPECT_EQ(dlg.m_sizeCombo.GetCount(), 6);
    // "12" is the fourth of the six items added in OnInitDialog, so its index is 3.
    EXPECT_EQ(dlg.m_sizeCombo.GetCurSel(), 3) << "the value selected its item";
    EXPECT_EQ(dlg.IsDlgButtonChecked(1053), static_cast<UINT>(BST_CHECKED));
    CString text;
    dlg.GetDlgItemText(1108, text);
    EXPECT_EQ(text, dlg.m_pfx);
    const tsr::ControlModel* pw = tsr::ControlOf(dlg.GetDlgItem(1109)->m_hWnd);
    ASSERT_NE(pw, nullptr);
    EXPECT_NE(pw->passwordChar, 0) << "the password field hides what it holds";
    // Control 1051 has no exchange in this dialog; the test only expects it to be hidden.
    EXPECT_FALSE(dlg.GetDlgItem(1051)->IsWindowVisible()) << "the placeholder is hidden";
    // A person picks 16, clears the check box and types a new file.
    tsr::ControlItemChosen(dlg.m_sizeCombo.m_hWnd, 5);
    dlg.GetDlgItem(1053)->SendMessage(BM_CLICK);
    tsr::ControlTextEdited(dlg.GetDlgItem(1108)->m_hWnd, L"/tmp/other.pfx");
    dlg.GetDlgItem(IDOK)->SendMessage(BM_CLICK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_size, CString(L"16"));
  EXPECT_EQ(dlg.m_taskbar, BST_UNCHECKED);
  EXPECT_EQ(dlg.m_pfx, CString(L"/tmp/other.pfx"));
  EXPECT_EQ(dlg.m_password, CString(L"s3cret"));
  EXPECT_EQ(dlg.m_sizeCombo.m_hWnd, nullptr) << "the member lets go of the control with the dialog";
}

TEST_F(DialogTest, ASizeNotInTheListStaysInTheComboText) {
  CSettingsLikeDlg dlg;
  dlg.m_size = L"9";
  CString seen;
  int sel = 0;
  tsr::headless::OnNextModal([&](ModalShown&) {
    dlg.m_sizeCombo.GetWindowText(seen);
    sel = dlg.m_sizeCombo.GetCurSel();
  });
  // The hook takes no action, so the dialog ends unanswered and its result is not checked.
  dlg.DoModal();
  EXPECT_EQ(seen, CString(L"9"));
  // CB_ERR means no item is selected, because "9" matches no entry.
  EXPECT_EQ(sel, CB_ERR);
}

TEST_F(DialogTest, ModelessDialogStaysUpAndDestroyingItEndsIt) {
  tsr::DialogTemplate t;
  ASSERT_TRUE(tsr::LoadDialogTemplate(MAKEINTRESOURCE(201), &t));
  // WS_VISIBLE is added so that the dialog shows on creation; nothing else shows it in this test.
  t.style |= WS_VISIBLE;
  CLineDlg dlg(&view);
  ASSERT_TRUE(dlg.CreateIndirect(t, &view));
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_TRUE(frame.IsWindowEnabled()) << "a modeless dialog holds nobody still";
  EXPECT_EQ(tsr::headless::ModalLog().size(), 0u);
  // Creation ran the exchange, so the edit holds the one-character default "1".
  EXPECT_EQ(dlg.GetDlgItem(1018)->GetWindowTextLength(), 1);
  EXPECT_TRUE(dlg.DestroyWindow());
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

}  // namespace

// A dialog from the program's template on a real display: shown modally, it
// holds its owner still (a click on the owner goes nowhere), and a key typed
// into its edit field reaches the data exchange when Enter closes it. Its
// labels and buttons show their texts whole, in the dialog's font.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/backend/wx/WxBackend.h"
#include "platform/framework/DDX.h"
#include "platform/framework/Dialog.h"
#include "platform/ui/Ui.h"
#include "tests/gui/GuiTestUtil.h"

namespace {

// The go-to-line dialog's template (201): a line number in an edit field.
class CLineDlg : public CDialog {
public:
  CLineDlg(CWnd* pParent, const CString& caption) : CDialog(201, pParent), m_caption(caption) {}
  int m_nLine = 7;
  bool initialised = false;

protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetWindowText(m_caption);  // a caption no other display window has
    initialised = true;
    return TRUE;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 1018, m_nLine);
  }

private:
  CString m_caption;
};

// The owner: counts clicks, and runs what it is given when WM_APP comes, so
// that the modal loop starts from the program's own loop.
class COwner : public CWnd {
public:
  int clicks = 0;
  std::function<void()> run;

protected:
  afx_msg void OnLButtonDown(UINT, CPoint) { ++clicks; }
  afx_msg LRESULT OnRun(WPARAM, LPARAM) {
    if (run) run();
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwner, CWnd)
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_APP, OnRun)
END_MESSAGE_MAP()

CString Text(HWND h) {
  CString s;
  if (h) CWnd::FromHandle(h)->GetWindowText(s);
  return s;
}

TEST(GuiDialog, ModalDialogHoldsItsOwnerAndTypedKeysReachTheDataExchange) {
  CString caption;
  caption.Format(L"Go To tsr-gui-%d", static_cast<int>(getpid()));
  LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  COwner owner;
  ASSERT_TRUE(owner.CreateEx(0, cls, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 700, 560), nullptr, 0));
  ASSERT_EQ(gui::WaitShown(owner.m_hWnd), "");

  CLineDlg dlg(&owner, caption);
  INT_PTR result = 0;
  bool ended = false;
  owner.run = [&] {
    result = dlg.DoModal();
    ended = true;
  };
  auto edit = [&] { return dlg.m_hWnd ? ::GetDlgItem(dlg.m_hWnd, 1018) : nullptr; };
  // A point of the owner well away from where the dialog shows.
  CRect client;
  owner.GetClientRect(&client);
  owner.ClientToScreen(&client);
  const CPoint onOwner(client.right - 30, client.bottom - 30);
  bool ownerDisabled = false;
  CRect dialogRect;
  const std::string shot = gui::OutputDir() + "/gui-dialog-modal.png";

  owner.PostMessage(WM_APP);
  const std::string done = gui::Perform({
      {{},
       [&] {
         if (!dlg.initialised || !tsr::wx::PendingOnScreen(dlg.m_hWnd).empty()) return false;
         ownerDisabled = !owner.IsWindowEnabled();
         dlg.GetWindowRect(&dialogRect);
         return true;
       },
       "the dialog shows"},
      {{"xdotool", "search", "--sync", "--name", "^" + caption.ToUtf8() + "$", "windowfocus", "--sync"},
       [&] { return tsr::wx::HasNativeFocus(edit()); },
       "keyboard to the edit field"},
      {{"xdotool", "key", "End", "BackSpace", "4", "2"},
       [&] {
         if (Text(edit()) != L"42" || !tsr::wx::PendingOnScreen(dlg.m_hWnd).empty()) return false;
         if (cairo_surface_t* screen = gui::ScreenShot()) {
           gui::SaveCrop(screen, dialogRect, shot);
           cairo_surface_destroy(screen);
         }
         return true;
       },
       "typing into the edit field"},
      gui::PointerTo(onOwner),
      {{"xdotool", "click", "1"}, {}, "a click on the owner"},
      {{"xdotool", "key", "Return"}, [&] { return ended; }, "Enter closes the dialog"},
  });
  ASSERT_EQ(done, "");
  EXPECT_TRUE(ownerDisabled);
  EXPECT_FALSE(dialogRect.PtInRect(onOwner)) << "the click was meant for the owner";
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_nLine, 42);
  // The click came before Enter, while the dialog was up: the owner took none.
  EXPECT_EQ(owner.clicks, 0);

  // Once the dialog is gone the owner takes the same click.
  EXPECT_TRUE(owner.IsWindowEnabled());
  ASSERT_EQ(gui::Perform({{{"xdotool", "click", "1"}, [&] { return owner.clicks == 1; }, "a click on the owner"}}), "");
  owner.DestroyWindow();
  EXPECT_TRUE(gui::Eventually([] { return tsr::wx::NativeTopLevelWindows() == 0; }));
}

// The settings dialog (template 156), made hidden over an owner window of its own.
void CreateSettingsDialog(CWnd& owner, CDialog& dlg) {
  LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  ASSERT_TRUE(owner.CreateEx(0, cls, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 900, 800), nullptr, 0));
  ASSERT_TRUE(dlg.Create(156, &owner));
}

// The settings dialog's template (156) has labels as long as their text in
// the dialog's font: a label shown in another, larger font is cut.
TEST(GuiDialog, LabelsAndButtonsShowTheirTextsWholeInTheDialogsFont) {
  CWnd owner;
  CDialog dlg(156, &owner);
  CreateSettingsDialog(owner, dlg);
  if (HasFatalFailure()) return;
  dlg.ShowWindow(SW_SHOW);
  ASSERT_EQ(gui::WaitShown(dlg.m_hWnd), "");
  CRect dialogRect;
  dlg.GetWindowRect(&dialogRect);
  if (cairo_surface_t* screen = gui::ScreenShot()) {
    gui::SaveCrop(screen, dialogRect, gui::OutputDir() + "/gui-dialog-labels.png");
    cairo_surface_destroy(screen);
  }

  int checked = 0;
  for (CWnd* child = dlg.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
    wchar_t cls[16] = L"";
    ::GetClassName(child->m_hWnd, cls, 16);
    const DWORD type = child->GetStyle() & BS_TYPEMASK;
    const bool label = CString(cls).CompareNoCase(WC_STATIC) == 0;
    const bool button = CString(cls).CompareNoCase(WC_BUTTON) == 0 &&
                        (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_AUTOCHECKBOX);
    if (!child->IsWindowVisible() || (!label && !button)) continue;
    CString text;
    child->GetWindowText(text);
    CRect r;
    child->GetClientRect(&r);
    const std::optional<CSize> extent = tsr::wx::NativeTextExtent(child->m_hWnd);
    ASSERT_TRUE(extent) << text.ToUtf8();
    EXPECT_LE(extent->cx, r.Width()) << "\"" << text.ToUtf8() << "\" is cut";
    EXPECT_LE(extent->cy, r.Height()) << "\"" << text.ToUtf8() << "\" is cut";
    ++checked;
  }
  EXPECT_EQ(checked, 11) << "seven labels, a check box and three buttons";
  dlg.DestroyWindow();
  owner.DestroyWindow();
  EXPECT_TRUE(gui::Eventually([] { return tsr::wx::NativeTopLevelWindows() == 0; }));
}

// A click into a field moves the keyboard there at once; the program hears
// of it a moment later and agrees. Agreeing must leave the caret where the
// click put it: asking the toolkit for the keyboard again selected the whole
// field, so what was typed right after the click replaced the field's text.
TEST(GuiDialog, AClickIntoAFieldLeavesItsTextAndTheCaretWhereTheClickPutThem) {
  CWnd owner;
  CDialog dlg(156, &owner);
  CreateSettingsDialog(owner, dlg);
  if (HasFatalFailure()) return;
  CString caption;
  caption.Format(L"Fields tsr-gui-%d", static_cast<int>(getpid()));
  dlg.SetWindowText(caption);
  dlg.SetDlgItemText(1107, L"alpha");
  dlg.SetDlgItemText(1110, L"beta");
  dlg.ShowWindow(SW_SHOW);
  ASSERT_EQ(gui::WaitShown(dlg.m_hWnd), "");
  const HWND first = ::GetDlgItem(dlg.m_hWnd, 1107);
  const HWND second = ::GetDlgItem(dlg.m_hWnd, 1110);
  CRect field;
  ::GetWindowRect(second, &field);
  // Right of the text, inside the field: the caret goes to the text's end.
  const CPoint pastText(field.right - 10, field.CenterPoint().y);

  const std::string done = gui::Perform({
      {{"xdotool", "search", "--sync", "--name", "^" + caption.ToUtf8() + "$", "windowfocus", "--sync"},
       [&] {
         if (::GetFocus() != first) ::SetFocus(first);
         return ::GetFocus() == first && tsr::wx::HasNativeFocus(first);
       },
       "the keyboard in the first field"},
      gui::PointerTo(pastText),
      {{"xdotool", "click", "1"},
       [&] { return ::GetFocus() == second && tsr::wx::HasNativeFocus(second); },
       "a click moves the keyboard to the second field"},
      {{"xdotool", "type", "x"}, [&] { return Text(second) != L"beta"; }, "typing"},
  });
  ASSERT_EQ(done, "");
  EXPECT_EQ(Text(second), L"betax");
  EXPECT_EQ(Text(first), L"alpha");
  dlg.DestroyWindow();
  owner.DestroyWindow();
  EXPECT_TRUE(gui::Eventually([] { return tsr::wx::NativeTopLevelWindows() == 0; }));
}

}  // namespace

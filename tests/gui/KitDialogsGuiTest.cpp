// The kit's dialog controls on a real display, in the settings dialog's
// template: the property list shows its rows on the toolkit's grid and takes
// a typed value; the editable list adds an item through its New button and
// takes the text typed into it; the link opens its address; the font list
// shows the machine's families. A screenshot of the dialog is kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/backend/wx/WxBackend.h"
#include "platform/framework/DDX.h"
#include "platform/framework/Framework.h"
#include "platform/kit/Kit.h"
#include "platform/ui/Dialogs.h"
#include "tests/gui/GuiTestUtil.h"
#include "tests/support/LaunchRecorder.h"

namespace {

class CSettingsLikeDlg : public CTsrDialog {
public:
  CSettingsLikeDlg() : CTsrDialog(156) {}
  CTsrFontComboBox fonts;
  CTsrEditListBox masks;
  CStatic placeholder;
  CTsrPropList grid;
  CTsrURLLinkButton link;

protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, 1048, fonts);
    DDX_Control(pDX, 1050, masks);
    DDX_Control(pDX, 1051, placeholder);
  }
  BOOL OnInitDialog() override {
    CTsrDialog::OnInitDialog();
    CTsrFontComboBox::m_bDrawUsingFont = TRUE;
    fonts.Setup();
    fonts.SelectFont(L"DejaVu Sans Mono");
    masks.SetStandardButtons();
    masks.AddItem(L"*.ps1");
    masks.AddItem(L"*.vbs");
    CRect r;
    placeholder.GetWindowRect(&r);
    ScreenToClient(&r);
    grid.Create(WS_VISIBLE, r, this, 1052);
    grid.EnableHeaderCtrl(TRUE, L"Language", L"Extensions");
    grid.EnableDescriptionArea();
    grid.AddProperty(new CTsrProp(L"VBScript", _variant_t(L"vbs")));
    grid.AddProperty(new CTsrProp(L"PowerShell", _variant_t(L"ps1")));
    // The link stands where the taskbar check box is.
    CRect at;
    GetDlgItem(1053)->GetWindowRect(&at);
    ScreenToClient(&at);
    link.Create(L"www.example.com", WS_CHILD | WS_VISIBLE, CRect(at.left, at.top, at.left + 160, at.bottom), this,
                1041);
    link.SetURL(L"https://www.example.com/");
    GetDlgItem(1053)->ShowWindow(SW_HIDE);
    return TRUE;
  }
};

CRect ScreenRectOf(CWnd* w) {
  CRect r;
  w->GetWindowRect(&r);
  return r;
}

std::vector<std::string> ClickAt(const CPoint& p) {
  return {"xdotool", "mousemove", "--sync", std::to_string(p.x), std::to_string(p.y), "click", "1"};
}

TEST(GuiKitDialogs, TheSettingsControlsShowAndTakeWhatAPersonDoes) {
  tsr::test::LaunchRecorder launches;
  CWinApp app(L"GuiKitDialogs");
  LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, cls, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 900, 700), nullptr, 0));
  CSettingsLikeDlg dlg;
  ASSERT_TRUE(dlg.Create(156, &owner));
  dlg.ShowWindow(SW_SHOW);
  ASSERT_EQ(gui::WaitShown(dlg.m_hWnd), "");
  ASSERT_TRUE(gui::Eventually([&] { return tsr::wx::KitPropRows(dlg.grid.m_hWnd).size() == 2; }));
  using Rows = std::vector<std::pair<CString, CString>>;
  EXPECT_EQ(tsr::wx::KitPropRows(dlg.grid.m_hWnd), (Rows{{L"VBScript", L"vbs"}, {L"PowerShell", L"ps1"}}));
  ASSERT_NE(dlg.fonts.GetSelFont(), nullptr);
  if (cairo_surface_t* screen = gui::ScreenShot()) {
    gui::SaveCrop(screen, ScreenRectOf(&dlg), gui::OutputDir() + "/kit-settings-controls.png");
    cairo_surface_destroy(screen);
  }

  // The grid: a click on PowerShell's value, a new value typed, Enter.
  const std::optional<CRect> value = tsr::wx::KitPropValueScreenRect(dlg.grid.m_hWnd, 1);
  ASSERT_TRUE(value.has_value());
  CTsrProp* powershell = dlg.grid.GetProperty(1);
  // The New button, then a click on the list's first row ends the edit.
  CWnd* view = dlg.masks.GetView();
  CRect newButton = dlg.masks.GetButtonRect(TSR_VSLISTBOX_BTN_NEW);
  view->ClientToScreen(&newButton);
  CRect firstRow = dlg.masks.GetItemRect(0);
  view->ClientToScreen(&firstRow);
  CRect link = ScreenRectOf(&dlg.link);
  const std::string done = gui::Perform({
      {{"xdotool", "windowfocus", "--sync", gui::XWindowOf(dlg.m_hWnd)}, {}, "keyboard to the dialog"},
      {ClickAt(CPoint(value->left + 20, value->CenterPoint().y)),
       [&] { return dlg.grid.GetCurSel() == powershell && tsr::wx::KitPropEditorText(dlg.grid.m_hWnd); },
       "edit the PowerShell row's value"},
      {{"xdotool", "key", "ctrl+a", "BackSpace"},
       [&] { return tsr::wx::KitPropEditorText(dlg.grid.m_hWnd) == CString(); },
       "clear the value"},
      {{"xdotool", "type", "--delay", "20", "ps1,psm1"},
       [&] { return tsr::wx::KitPropEditorText(dlg.grid.m_hWnd) == CString(L"ps1,psm1"); },
       "type a value"},
      {{"xdotool", "key", "Return"},
       [&] { return CString(powershell->GetValue()) == L"ps1,psm1"; },
       "Enter takes the value"},
      {ClickAt(newButton.CenterPoint()),
       [&] { return dlg.masks.GetCount() == 3 && dlg.masks.GetEditCtrl() != nullptr; },
       "New adds an item and opens its edit field"},
      {ClickAt(firstRow.CenterPoint()),
       [&] { return dlg.masks.GetEditCtrl() == nullptr && dlg.masks.GetSelItem() == 0; },
       "a click on the first row ends the edit"},
      // New again: what is typed goes into the new item, and Enter ends the
      // edit, not the dialog.
      {ClickAt(newButton.CenterPoint()),
       [&] { return dlg.masks.GetCount() == 4 && dlg.masks.GetEditCtrl() && dlg.masks.GetSelItem() == 1; },
       "New adds an item after the selected one"},
      {{"xdotool", "type", "--delay", "20", "*.foo"},
       [&] {
         CString text;
         if (CEdit* edit = dlg.masks.GetEditCtrl()) edit->GetWindowText(text);
         return text == L"*.foo";
       },
       "typing into the new item"},
      {{"xdotool", "key", "Return"},
       [&] { return !dlg.masks.GetEditCtrl() && dlg.masks.GetItemText(1) == L"*.foo"; },
       "Enter takes the item's text"},
      {ClickAt(link.CenterPoint()), [&] { return !launches.requests.empty(); }, "click the link"},
  });
  ASSERT_EQ(done, "");
  EXPECT_EQ(dlg.masks.GetCount(), 4);
  EXPECT_TRUE(dlg.IsWindowVisible()) << "Enter in the list's field leaves the dialog open";
  EXPECT_EQ(launches.requests[0].argv, (std::vector<CString>{L"xdg-open", L"https://www.example.com/"}));
  ASSERT_TRUE(gui::Eventually([&] {
    return tsr::wx::KitPropRows(dlg.grid.m_hWnd) == Rows{{L"VBScript", L"vbs"}, {L"PowerShell", L"ps1,psm1"}};
  }));
  dlg.DestroyWindow();
  owner.DestroyWindow();
  CTsrFontComboBox::m_bDrawUsingFont = FALSE;
  EXPECT_TRUE(gui::Eventually([] { return tsr::wx::NativeTopLevelWindows() == 0; }));
}

}  // namespace

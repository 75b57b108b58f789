// The kit's dialog controls in dialogs made from the program's templates:
// the font list, the editable list and the property list of the settings
// dialog, the link of the about box, and the values the property list holds.
#include "platform/framework/DDX.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FontList.h"
#include "platform/ui/WindowData.h"
#include "platform/ui/WindowSystem.h"
#include "tests/kit/KitFixture.h"
#include "tests/support/LaunchRecorder.h"
#include "tests/support/WatchedLaunches.h"

namespace kittest {
namespace {

// The settings dialog's template with the kit's controls bound as the
// program binds them.
class CControlsDlg : public CTsrDialog {
public:
  CControlsDlg() : CTsrDialog(156) {}
  // Bound to template control 1048, which DoDataExchange also exchanges as text with fontName.
  CTsrFontComboBox fonts;
  CTsrEditListBox masks;
  // Only marks where the property list goes; its rectangle is read in OnInitDialog.
  CStatic placeholder;
  CTsrPropList grid;
  CString fontName;
  // Every property the list reported as edited, in order, collected by WindowProc.
  std::vector<CTsrProp*> changed;

protected:
  // DDX_CBString exchanges the combo box's text rather than an index, so fontName can hold a name
  // the list does not contain.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, 1048, fonts);
    DDX_Control(pDX, 1050, masks);
    DDX_Control(pDX, 1051, placeholder);
    DDX_CBString(pDX, 1048, fontName);
  }
  // The property list has no item in the template: it is created at run time over the placeholder,
  // whose rectangle is converted from screen to dialog coordinates, and it gets id 1052.
  BOOL OnInitDialog() override {
    CTsrDialog::OnInitDialog();
    CRect r;
    placeholder.GetWindowRect(&r);
    ScreenToClient(&r);
    grid.Create(WS_VISIBLE, r, this, 1052);
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Only notifications carrying the list's id are recorded, with lParam as the edited property;
    // every message still goes on to the base class.
    if (message == TSR_WM_PROPERTY_CHANGED && wParam == 1052) changed.push_back(reinterpret_cast<CTsrProp*>(lParam));
    return CTsrDialog::WindowProc(message, wParam, lParam);
  }
};

class KitControlsTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    // The draw flag is static and shared by every font list, so it is set here and reset in
    // TearDown.
    CTsrFontComboBox::m_bDrawUsingFont = TRUE;
    // Created modeless from template 156 with the main frame as parent; UpdateData(FALSE) then
    // pushes fontName into the combo box.
    ASSERT_TRUE(dlg.Create(156, main));
    dlg.UpdateData(FALSE);
  }
  void TearDown() override {
    dlg.DestroyWindow();
    CTsrFontComboBox::m_bDrawUsingFont = FALSE;
    KitTest::TearDown();
  }
  // Reads each entry's text from the combo box, in list order.
  std::vector<CString> ComboItems() const {
    std::vector<CString> items;
    for (int i = 0; i < dlg.fonts.GetCount(); ++i) {
      CString text;
      dlg.fonts.GetLBText(i, text);
      items.push_back(text);
    }
    return items;
  }
  CControlsDlg dlg;
};

// ---- the font list ---------------------------------------------------------------------------------------
TEST_F(KitControlsTest, TheFontListHoldsTheInstalledFamiliesDrawnInTheirOwnFaces) {
  // Setup with no arguments fills the list with every installed family, in the same order as
  // ListFontFamilies, which must be sorted without regard to case.
  ASSERT_TRUE(dlg.fonts.Setup());
  std::vector<CString> families;
  for (const tsr::FontFamilyInfo& f : tsr::ListFontFamilies()) families.push_back(f.name);
  EXPECT_EQ(ComboItems(), families);
  EXPECT_NE(std::find(families.begin(), families.end(), CString(L"DejaVu Sans Mono")), families.end());
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end(),
                             [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; }));
  EXPECT_TRUE(tsr::ControlOf(dlg.fonts.GetSafeHwnd())->ownFontItems);

  // Fixed pitch only: the monospaced families.
  ASSERT_TRUE(dlg.fonts.Setup(TRUETYPE_FONTTYPE, DEFAULT_CHARSET, FIXED_PITCH));
  ASSERT_GT(dlg.fonts.GetCount(), 0);
  // Each listed name is matched to its family record, which must be fixed pitch.
  for (const CString& name : ComboItems())
    for (const tsr::FontFamilyInfo& f : tsr::ListFontFamilies())
      if (f.name == name) EXPECT_TRUE(f.fixedPitch) << name.ToUtf8();
  // Every face here is an outline face: without those, nothing.
  ASSERT_TRUE(dlg.fonts.Setup(DEVICE_FONTTYPE | RASTER_FONTTYPE));
  EXPECT_EQ(dlg.fonts.GetCount(), 0);
}

TEST_F(KitControlsTest, SelectingAFontAndAFaceThatIsNotInstalled) {
  ASSERT_TRUE(dlg.fonts.Setup());
  // The lookup ignores case: the lower-case name selects the family, and the selection carries its
  // installed spelling.
  EXPECT_TRUE(dlg.fonts.SelectFont(L"dejavu sans mono"));
  ASSERT_NE(dlg.fonts.GetSelFont(), nullptr);
  EXPECT_EQ(dlg.fonts.GetSelFont()->m_strName, L"DejaVu Sans Mono");
  dlg.UpdateData(TRUE);
  EXPECT_EQ(dlg.fontName, L"DejaVu Sans Mono");

  // Not installed: no selection, and the dialog reads back the name it
  // gave rather than an empty one.
  EXPECT_FALSE(dlg.fonts.SelectFont(L"Courier New"));
  EXPECT_EQ(dlg.fonts.GetCurSel(), CB_ERR);
  EXPECT_EQ(dlg.fonts.GetSelFont(), nullptr);
  // Exchanging both ways shows the name the dialog gave survives the round trip through the combo
  // box even though no item matches it.
  dlg.fontName = L"Courier New";
  dlg.UpdateData(FALSE);
  dlg.UpdateData(TRUE);
  EXPECT_EQ(dlg.fontName, L"Courier New");

  // A person choosing a face from the list.
  tsr::ControlItemChosen(dlg.fonts.GetSafeHwnd(), 0);
  dlg.UpdateData(TRUE);
  EXPECT_EQ(dlg.fontName, ComboItems()[0]);
}

// ---- the editable list ------------------------------------------------------------------------------------
class EditListTest : public KitControlsTest {
protected:
  CTsrEditListBox& List() { return dlg.masks; }
  std::vector<CString> Texts() {
    std::vector<CString> texts;
    for (int i = 0; i < List().GetCount(); ++i) texts.push_back(List().GetItemText(i));
    return texts;
  }
  // Sends a press and a release at one point of the list's view, then pumps messages so the
  // handlers run; passing WM_LBUTTONDBLCLK as the message makes it a double click.
  void ClickView(CPoint pt, UINT message = WM_LBUTTONDOWN) {
    tsr::headless::Mouse(List().GetView()->GetSafeHwnd(), message, pt, MK_LBUTTON);
    tsr::headless::Mouse(List().GetView()->GetSafeHwnd(), WM_LBUTTONUP, pt);
    tsr::headless::Pump();
  }
  // Buttons are clicked through the view at the centre of their rectangle; an empty rectangle
  // means the button is not shown and fails the test.
  void ClickButton(UINT bit) {
    const CRect r = List().GetButtonRect(bit);
    ASSERT_FALSE(r.IsRectEmpty());
    ClickView(r.CenterPoint());
  }
  // Needs an open edit field; the text is put into it as if typed.
  void Type(const CString& text) {
    CEdit* edit = List().GetEditCtrl();
    ASSERT_NE(edit, nullptr);
    tsr::ControlTextEdited(edit->GetSafeHwnd(), text);
  }
};

TEST_F(EditListTest, TheListTakesTheFramesPlaceWithItsCaptionAndButtons) {
  CWnd* view = List().GetView();
  ASSERT_NE(view, nullptr);
  CRect frame, shown;
  List().GetWindowRect(&frame);
  view->GetWindowRect(&shown);
  // The view takes the frame's exact rectangle, and only the view is shown.
  EXPECT_EQ(shown, frame);
  EXPECT_FALSE(List().GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(view->GetStyle() & WS_VISIBLE);
  EXPECT_EQ(List().GetCaption(), L"Extensions:");
  EXPECT_TRUE(List().GetButtonRect(TSR_VSLISTBOX_BTN_NEW).IsRectEmpty()) << "no buttons until asked for";
  // Only the buttons in the mask get rectangles, so up stays empty.
  List().SetStandardButtons(TSR_VSLISTBOX_BTN_NEW | TSR_VSLISTBOX_BTN_DELETE);
  EXPECT_FALSE(List().GetButtonRect(TSR_VSLISTBOX_BTN_NEW).IsRectEmpty());
  EXPECT_TRUE(List().GetButtonRect(TSR_VSLISTBOX_BTN_UP).IsRectEmpty());
  // The dialog's Tab reaches the list where the frame stood.
  EXPECT_EQ(::GetNextDlgTabItem(dlg.GetSafeHwnd(), ::GetDlgItem(dlg.GetSafeHwnd(), 1053), FALSE), view->GetSafeHwnd());
}

TEST_F(EditListTest, NewTypedItemsDeleteAndMoveThroughTheButtonsAndKeys) {
  // With no argument all the standard buttons are shown; up, down and delete are all used below.
  List().SetStandardButtons();
  List().AddItem(L"*.ps1");
  List().AddItem(L"*.vbs");
  List().SelectItem(0);

  // New goes after the selection and is edited at once; Enter keeps the text.
  ClickButton(TSR_VSLISTBOX_BTN_NEW);
  Type(L"*.js");
  tsr::headless::PressKey(VK_RETURN);
  tsr::headless::Pump();
  EXPECT_EQ(List().GetEditCtrl(), nullptr);
  EXPECT_EQ(Texts(), (std::vector<CString>{L"*.ps1", L"*.js", L"*.vbs"}));
  EXPECT_EQ(List().GetSelItem(), 1);

  // Escape leaves an item as it was.
  ClickView(List().GetItemRect(2).CenterPoint(), WM_LBUTTONDBLCLK);
  Type(L"nothing");
  tsr::headless::PressKey(VK_ESCAPE);
  tsr::headless::Pump();
  EXPECT_EQ(List().GetItemText(2), L"*.vbs");
  EXPECT_TRUE(::IsWindow(dlg.GetSafeHwnd())) << "Escape in the field does not cancel the dialog";

  // Leaving the field keeps what was typed.
  ClickView(List().GetItemRect(0).CenterPoint());
  ClickView(List().GetItemRect(0).CenterPoint());
  ASSERT_NE(List().GetEditCtrl(), nullptr) << "a click on the selected item edits it";
  Type(L"*.psm1");
  ::SetFocus(::GetDlgItem(dlg.GetSafeHwnd(), 1053));
  tsr::headless::Pump();
  EXPECT_EQ(List().GetItemText(0), L"*.psm1");

  // From psm1, js, vbs with vbs selected, one up gives psm1, vbs, js; the next moves vbs to the
  // top, and the third, already at the top, changes nothing.
  ClickView(List().GetItemRect(2).CenterPoint());
  ClickButton(TSR_VSLISTBOX_BTN_UP);
  EXPECT_EQ(Texts(), (std::vector<CString>{L"*.psm1", L"*.vbs", L"*.js"}));
  ClickButton(TSR_VSLISTBOX_BTN_UP);
  ClickButton(TSR_VSLISTBOX_BTN_UP);
  EXPECT_EQ(Texts(), (std::vector<CString>{L"*.vbs", L"*.psm1", L"*.js"}));
  EXPECT_EQ(List().GetSelItem(), 0);
  ClickButton(TSR_VSLISTBOX_BTN_DOWN);
  EXPECT_EQ(List().GetSelItem(), 1);

  // Delete takes the selected item; the next one is chosen.
  List().GetView()->SetFocus();
  // From psm1, vbs, js with vbs at 1, deleting leaves psm1, js, and js, now at index 1, is
  // selected.
  tsr::headless::PressKey(VK_DELETE);
  EXPECT_EQ(Texts(), (std::vector<CString>{L"*.psm1", L"*.js"}));
  EXPECT_EQ(List().GetSelItem(), 1);
  // Two more deletes empty the list and the selection becomes -1.
  ClickButton(TSR_VSLISTBOX_BTN_DELETE);
  ClickButton(TSR_VSLISTBOX_BTN_DELETE);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(List().GetSelItem(), -1);
  ClickButton(TSR_VSLISTBOX_BTN_DELETE);  // nothing left to delete
}

TEST_F(EditListTest, ItemsOutsideTheListAreRefused) {
  // The last argument is the position: 3 is out of range in an empty list and gives -1, while 0
  // puts "b" before "a" with item data 7.
  EXPECT_EQ(List().AddItem(L"a", 0, 3), -1);
  EXPECT_EQ(List().AddItem(L"a"), 0);
  EXPECT_EQ(List().AddItem(L"b", 7, 0), 0);
  EXPECT_EQ(List().GetItemData(0), 7u);
  // Only indexes 0 and 1 exist, so every call below is refused or gives empty text.
  EXPECT_FALSE(List().RemoveItem(2));
  EXPECT_FALSE(List().SetItemText(-1, L"x"));
  EXPECT_FALSE(List().SelectItem(5));
  EXPECT_EQ(List().GetItemText(9), L"");
}

// ---- the property list ----------------------------------------------------------------------------------
TEST_F(KitControlsTest, ThePropertyListKeepsItsRowsAndTellsTheDialogOfEdits) {
  CTsrPropList& grid = dlg.grid;
  ASSERT_TRUE(grid.GetSafeHwnd());
  grid.EnableHeaderCtrl(TRUE, L"Language", L"Extensions");
  grid.EnableDescriptionArea();
  const std::pair<LPCTSTR, LPCTSTR> rows[] = {
      {L"VBScript", L"vbs"}, {L"PowerShell", L"ps1"}, {L"C/C++", L"h,hpp,c,cpp"}};
  std::vector<CTsrProp*> props;
  for (const auto& [name, value] : rows) {
    props.push_back(new CTsrProp(name, _variant_t(value)));
    // Each new row's index is the count before it: 0, 1, 2.
    EXPECT_EQ(grid.AddProperty(props.back()), static_cast<int>(props.size()) - 1);
  }
  // A second add of the same row, or of null, gives -1 and leaves the count at 3.
  EXPECT_EQ(grid.AddProperty(props[0]), -1) << "a row is in one list once";
  EXPECT_EQ(grid.AddProperty(nullptr), -1);
  EXPECT_EQ(grid.GetPropertyCount(), 3);
  EXPECT_EQ(grid.GetHeaderText(0), L"Language");
  EXPECT_EQ(grid.GetHeaderText(1), L"Extensions");

  // An accepted edit changes the value, marks only that row modified and sends one notification,
  // which the dialog records.
  EXPECT_TRUE(grid.EditValue(props[1], L"ps1,psm1"));
  EXPECT_EQ(CString(grid.GetProperty(1)->GetValue()), L"ps1,psm1");
  EXPECT_TRUE(props[1]->IsModified());
  EXPECT_FALSE(props[0]->IsModified());
  EXPECT_EQ(dlg.changed, (std::vector<CTsrProp*>{props[1]}));

  // A numeric row takes numbers only; a locked row takes nothing.
  auto* size = new CTsrProp(L"Size", _variant_t(10L));
  grid.AddProperty(size);
  EXPECT_FALSE(grid.EditValue(size, L"ten"));
  EXPECT_TRUE(grid.EditValue(size, L"12"));
  EXPECT_EQ(size->GetValue().ToLong(), 12);
  // A locked row refuses the edit; refused edits send nothing, so only the size edit was added to
  // changed, making 2.
  props[0]->AllowEdit(FALSE);
  EXPECT_FALSE(grid.EditValue(props[0], L"x"));
  EXPECT_EQ(dlg.changed.size(), 2u);

  // A click on a row chooses it.
  CRect client;
  grid.GetClientRect(&client);
  // At y = 1 the press falls on the header, so no row becomes current.
  tsr::headless::Mouse(grid.GetSafeHwnd(), WM_LBUTTONDOWN, CPoint(10, 1), MK_LBUTTON);
  EXPECT_EQ(grid.GetCurSel(), nullptr) << "the header is no row";
  tsr::headless::Mouse(grid.GetSafeHwnd(), WM_LBUTTONUP, CPoint(10, 1));
  grid.SetCurSel(props[2]);
  EXPECT_EQ(grid.GetCurSel(), props[2]);
  // RemoveAll clears the selection as well as the rows.
  grid.RemoveAll();
  EXPECT_EQ(grid.GetCurSel(), nullptr);
  EXPECT_EQ(grid.GetPropertyCount(), 0);
}

TEST(KitVariant, ValuesReadAsText) {
  struct Case {
    _variant_t value;
    LPCTSTR text;
  };
  const Case cases[] = {
      {_variant_t(), L""},       {_variant_t(L"ps1"), L"ps1"},          {_variant_t(42L), L"42"},
      {_variant_t(-7), L"-7"},   {_variant_t(true), L"True"},           {_variant_t(false), L"False"},
      {_variant_t(2.5), L"2.5"}, {_variant_t(CString(L"a,b")), L"a,b"},
  };
  // Each value's text form: empty for an empty variant, True or False for a bool.
  for (const Case& c : cases) EXPECT_EQ(c.value.ToString(), c.text);

  // Spaces around the digits are accepted when text becomes a 32-bit integer.
  _variant_t text(L" 12 ");
  EXPECT_TRUE(text.ChangeType(VT_I4));
  EXPECT_EQ(text.vt, VT_I4);
  EXPECT_EQ(text.ToLong(), 12);
  _variant_t word(L"twelve");
  EXPECT_FALSE(word.ChangeType(VT_I4));
  EXPECT_EQ(word.vt, VT_BSTR) << "a refused change leaves the value";
  // "1.5" is refused as an integer but accepted as a double.
  _variant_t half(L"1.5");
  EXPECT_FALSE(half.ChangeType(VT_I4));
  EXPECT_TRUE(half.ChangeType(VT_R8));
  _variant_t yes(L"true");
  EXPECT_TRUE(yes.ChangeType(VT_BOOL));
  EXPECT_EQ(yes, _variant_t(true));
  EXPECT_EQ(CString(_bstr_t(_variant_t(5L))), L"5");
}

// ---- the link button -----------------------------------------------------------------------------------
class CLinkDlg : public CTsrDialog {
public:
  CLinkDlg() : CTsrDialog(100) {}
  CTsrURLLinkButton link;
  int clicks = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 1041, link); }
  // Counts the button's click notifications, mapped below to control 1041.
  afx_msg void OnLink() { ++clicks; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLinkDlg, CTsrDialog)
ON_BN_CLICKED(1041, OnLink)
END_MESSAGE_MAP()

class LinkButtonTest : public KitTest {};

TEST_F(LinkButtonTest, AClickOpensTheAddressAndTheDialogHearsIt) {
  // Records each launch request, and lets the test set the exit code or the result the launch
  // reports.
  tsr::test::LaunchRecorder launches;
  CLinkDlg dlg;
  ASSERT_TRUE(dlg.Create(100, main));
  dlg.UpdateData(FALSE);
  const HWND button = dlg.link.GetSafeHwnd();
  EXPECT_EQ(tsr::ControlOf(button)->kind, tsr::ControlKind::Link);
  // Without an address of its own the text is the address.
  EXPECT_EQ(dlg.link.GetURL(), L"https://www.brennick.example/wendlemar/");
  // The address given is stored in the control's data.
  dlg.link.SetURL(L"https://www.example.com/");
  EXPECT_EQ(tsr::ControlOf(button)->url, L"https://www.example.com/");
  ::SendMessage(button, BM_CLICK, 0, 0);
  // One click gives one request, to xdg-open with the address, and the dialog still hears the
  // click.
  ASSERT_EQ(launches.requests.size(), 1u);
  EXPECT_EQ(launches.requests[0].argv, (std::vector<CString>{L"xdg-open", L"https://www.example.com/"}));
  EXPECT_EQ(dlg.clicks, 1);

  // A prefix goes before an address without a scheme.
  dlg.link.SetURL(L"someone@example.com");
  dlg.link.SetURLPrefix(L"mailto:");
  EXPECT_EQ(dlg.link.GetURL(), L"mailto:someone@example.com");

  // The opener finds nothing on the desktop to open it with, and ends with
  // that error: the user is told once it has ended.
  tsr::headless::ClearMessageBoxLog();
  // The launch itself starts but ends with exit code 3; the message box only comes once
  // HearWatchedLaunches delivers that end.
  launches.exitCode = 3;
  ::SendMessage(button, BM_CLICK, 0, 0);
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty()) << "not while the click goes on";
  ASSERT_TRUE(tsr::test::HearWatchedLaunches());
  ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
  EXPECT_EQ(tsr::headless::MessageBoxLog()[0].text,
            CString(L"The address could not be opened (the desktop has no program to open it):\n"
                    L"mailto:someone@example.com"));

  // No opener at all: the user is told at once.
  launches.answer = tsr::LaunchResult{tsr::LaunchResult::NotFound, -1, 2, 0, {}};
  ::SendMessage(button, BM_CLICK, 0, 0);
  ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 2u);
  EXPECT_NE(tsr::headless::MessageBoxLog().back().text.Find(L"mailto:someone@example.com"), -1);
  dlg.DestroyWindow();
}

}  // namespace
}  // namespace kittest

/*
 * Implements three kit dialogs on an owner-drawn column list created over a placeholder control.
 * The windows dialog lists the MDI frame's document windows, taken from the tab groups when tabbed
 * or else from the MDI client's children. It activates, saves or closes the selected windows and
 * refills the list after each action. The keyboard-map dialog shows and prints rows from
 * tsr::BuildKeyMap. The shortcut dialog lists ribbon commands by category and shows their keys
 * from the frame's accelerator table. It rebuilds that table on each assign or remove and
 * remembers each frame's first table in OriginalTables, so Reset All can put it back.
 */
#include "platform/kit/KitDialogs.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/framework/CommonDialogs.h"
#include "platform/framework/Document.h"
#include "platform/framework/WinApp.h"
#include "platform/kit/KitWidget.h"
#include "platform/kit/RibbonBar.h"
#include "platform/kit/TsrMDIFrameWnd.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WindowData.h"

#ifndef ID_HELP
#define ID_HELP 0xE146
#endif

namespace {

// "&&" is parked as \x01 so Remove drops only single marks, then restored: "Save &As" gives "Save
// As" and "R&&D" gives "R&D".
CString Plain(LPCTSTR text) {
  CString plain(text);
  plain.Replace(L"&&", L"\x01");
  plain.Remove(L'&');
  plain.Replace(L"\x01", L"&");
  return plain;
}

// The frame a dialog's keys and documents belong to: the top-level frame.
CFrameWnd* MainFrameOf(CWnd* pWnd) {
  CWnd* top = pWnd ? pWnd->GetTopLevelParent() : nullptr;
  // When the top-level window is no frame, the application's main window is tried, and null
  // results if that is no frame either.
  if (auto* frame = dynamic_cast<CFrameWnd*>(top)) return frame;
  return dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
}

std::vector<HWND> DocumentWindows(CTsrMDIFrameWnd* frame) {
  std::vector<HWND> windows;
  if (!frame) return windows;
  CTsrMDIClientArea* client = frame->GetClientArea();
  // Tabbed windows come group by group in tab order; otherwise the MDI client's child list as its
  // window data holds it.
  if (client && client->IsTabbed()) {
    for (int g = 0; g < client->GetGroupCount(); ++g) {
      const std::vector<HWND> tabs = client->GetGroupTabs(g);
      windows.insert(windows.end(), tabs.begin(), tabs.end());
    }
    return windows;
  }
  if (tsr::WindowData* d = tsr::Data(frame->m_hWndMDIClient)) windows = d->children;
  return windows;
}

}  // namespace

// ---- the column list ----------------------------------------------------------------------------
namespace tsr {

BOOL ColumnListBox::CreateOver(CWnd* pDlg, UINT nPlaceholderID, UINT nID, DWORD dwExtraStyle) {
  // The placeholder lends its rectangle, converted to dialog coordinates, and its place in the tab
  // order.
  CWnd* placeholder = pDlg->GetDlgItem(static_cast<int>(nPlaceholderID));
  if (!placeholder) return FALSE;
  CRect rect;
  placeholder->GetWindowRect(&rect);
  pDlg->ScreenToClient(&rect);
  // Fixed owner-drawn rows with strings kept, so MeasureItem is asked once and DrawItem reads each
  // item's text back.
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                      LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | dwExtraStyle;
  if (!Create(style, rect, pDlg, nID)) return FALSE;
  SetFont(pDlg->GetFont(), FALSE);
  // In the tab order where the placeholder stands.
  PlaceAfterInTabOrder(m_hWnd, placeholder->GetSafeHwnd());
  return TRUE;
}

void ColumnListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  CClientDC dc(this);
  CFont* old = dc.SelectObject(GetFont());
  // Row height is the font's "Ag" extent, covering tall and descending letters, plus 4 pixels.
  lpMeasureItemStruct->itemHeight = static_cast<UINT>(dc.GetTextExtent(L"Ag").cy + 4);
  dc.SelectObject(old);
}

void ColumnListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  const CRect row(lpDrawItemStruct->rcItem);
  const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
  dc->FillSolidRect(&row, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // The background is filled before this check, so an item-less focus paint (itemID -1) still
  // clears its row.
  if (static_cast<int>(lpDrawItemStruct->itemID) < 0 || static_cast<int>(lpDrawItemStruct->itemID) >= GetCount())
    return;
  CString text;
  GetText(static_cast<int>(lpDrawItemStruct->itemID), text);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  CFont* old = dc->SelectObject(GetFont());
  int column = 0;
  int start = 0;
  // "<=" lets the text after the last tab count as a final column, even when empty.
  while (start <= text.GetLength()) {
    int tab = text.Find(L'\t', start);
    if (tab < 0) tab = text.GetLength();
    // m_columns holds boundaries in percent of the row width: with {35, 60}, column 0 spans 0–35%,
    // column 1 35–60% and column 2 60–100%. A column beyond those runs from 100 to 100, gets no
    // width and is skipped.
    const int from = column == 0 ? 0 : (column - 1 < static_cast<int>(m_columns.size()) ? m_columns[column - 1] : 100);
    const int to = column < static_cast<int>(m_columns.size()) ? m_columns[column] : 100;
    // Each cell is inset 3 pixels per side: on a 400-pixel row, column 1 spans 143 to 237.
    CRect cell(row.left + row.Width() * from / 100 + 3, row.top, row.left + row.Width() * to / 100 - 3, row.bottom);
    if (cell.Width() > 0)
      dc->DrawText(text.Mid(start, tab - start), &cell,
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    start = tab + 1;
    ++column;
  }
  dc->SelectObject(old);
  if (lpDrawItemStruct->itemState & ODS_FOCUS) dc->DrawFocusRect(&row);
}

}  // namespace tsr

// ---- the windows dialog --------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CTsrWindowsManagerDlg, CTsrDialog)

BEGIN_MESSAGE_MAP(CTsrWindowsManagerDlg, CTsrDialog)
ON_BN_CLICKED(CTsrWindowsManagerDlg::IDC_SAVE, OnSave)
ON_BN_CLICKED(CTsrWindowsManagerDlg::IDC_CLOSE_WINDOWS, OnCloseWindows)
ON_BN_CLICKED(IDHELP, OnHelp)
ON_LBN_SELCHANGE(CTsrWindowsManagerDlg::IDC_WINDOWS_LIST, OnSelChange)
ON_LBN_DBLCLK(CTsrWindowsManagerDlg::IDC_WINDOWS_LIST, OnOK)
END_MESSAGE_MAP()

CTsrWindowsManagerDlg::CTsrWindowsManagerDlg(CTsrMDIFrameWnd* pMDIFrame, BOOL bHelpButton)
    : CTsrDialog(IDD, pMDIFrame), m_pMDIFrame(pMDIFrame), m_bHelpButton(bHelpButton) {}

BOOL CTsrWindowsManagerDlg::OnInitDialog() {
  CTsrDialog::OnInitDialog();
  // Without its list the dialog cannot work, so it closes as cancelled.
  if (!m_wndList.CreateOver(this, 1000, IDC_WINDOWS_LIST, LBS_EXTENDEDSEL)) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  if (CWnd* help = GetDlgItem(IDHELP)) help->ShowWindow(m_bHelpButton ? SW_SHOW : SW_HIDE);
  std::vector<HWND> active;
  if (m_pMDIFrame)
    if (CMDIChildWnd* child = m_pMDIFrame->MDIGetActive()) active.push_back(child->GetSafeHwnd());
  FillList(active);
  m_wndList.SetFocus();
  // FALSE because focus was already given to the list.
  return FALSE;
}

void CTsrWindowsManagerDlg::FillList(const std::vector<HWND>& select) {
  // The scroll position survives the refill, clamped to the new last item.
  const int top = m_wndList.GetTopIndex();
  m_wndList.ResetContent();
  for (HWND h : DocumentWindows(m_pMDIFrame)) {
    const int i = m_wndList.AddString(CTsrMDIClientArea::GetTabText(h));
    m_wndList.SetItemData(i, reinterpret_cast<DWORD_PTR>(h));
    // Windows in select that are no longer listed are simply not selected.
    if (std::find(select.begin(), select.end(), h) != select.end()) m_wndList.SetSel(i, TRUE);
  }
  if (m_wndList.GetCount() > 0) m_wndList.SetTopIndex(std::min(top, m_wndList.GetCount() - 1));
  UpdateButtons();
}

std::vector<HWND> CTsrWindowsManagerDlg::GetListedWindows() const {
  std::vector<HWND> windows;
  for (int i = 0; i < m_wndList.GetCount(); ++i) windows.push_back(reinterpret_cast<HWND>(m_wndList.GetItemData(i)));
  return windows;
}

std::vector<HWND> CTsrWindowsManagerDlg::SelectedWindows() const {
  std::vector<HWND> windows;
  for (int i = 0; i < m_wndList.GetCount(); ++i)
    if (m_wndList.GetSel(i) > 0) windows.push_back(reinterpret_cast<HWND>(m_wndList.GetItemData(i)));
  return windows;
}

void CTsrWindowsManagerDlg::UpdateButtons() {
  const size_t n = SelectedWindows().size();
  // Activating needs exactly one selected window; saving and closing take any number above zero.
  if (CWnd* w = GetDlgItem(IDOK)) w->EnableWindow(n == 1);
  if (CWnd* w = GetDlgItem(IDC_SAVE)) w->EnableWindow(n > 0);
  if (CWnd* w = GetDlgItem(IDC_CLOSE_WINDOWS)) w->EnableWindow(n > 0);
}

void CTsrWindowsManagerDlg::OnSelChange() { UpdateButtons(); }

void CTsrWindowsManagerDlg::OnOK() {
  const std::vector<HWND> chosen = SelectedWindows();
  // The window may have closed since the list was filled, so the handle is checked first.
  if (chosen.size() != 1 || !::IsWindow(chosen[0])) return;
  CTsrMDIClientArea* client = m_pMDIFrame ? m_pMDIFrame->GetClientArea() : nullptr;
  // A tabbed client activates through its tab; otherwise the frame's MDIActivate is used.
  if (client && client->IsTabbed()) client->ClickTab(chosen[0]);
  else if (m_pMDIFrame) m_pMDIFrame->MDIActivate(CWnd::FromHandle(chosen[0]));
  EndDialog(IDOK);
}

void CTsrWindowsManagerDlg::OnSave() {
  const std::vector<HWND> chosen = SelectedWindows();
  for (HWND h : chosen) {
    // Only windows that are frames with an active document get saved.
    auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(h));
    CDocument* doc = frame && ::IsWindow(h) ? frame->GetActiveDocument() : nullptr;
    // A document without a name asks for one; a refusal leaves it as it is.
    if (doc) doc->DoFileSave();
  }
  // The refill reads each tab text again and keeps the saved windows selected.
  FillList(chosen);
}

void CTsrWindowsManagerDlg::OnCloseWindows() {
  const std::vector<HWND> chosen = SelectedWindows();
  std::vector<HWND> kept;
  for (HWND h : chosen) {
    // The document's own close: a modified one asks about its changes first.
    if (::IsWindow(h)) ::SendMessage(h, WM_CLOSE, 0, 0);
    // A window still alive after WM_CLOSE refused to close and stays selected after the refill.
    if (::IsWindow(h)) kept.push_back(h);
  }
  FillList(kept);
}

void CTsrWindowsManagerDlg::OnHelp() {
  // Help goes to the frame as its ID_HELP command, not handled in the dialog.
  if (m_pMDIFrame) m_pMDIFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0);
}

// ---- the keyboard map ----------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CTsrKeyMapDlg, CTsrDialog)

BEGIN_MESSAGE_MAP(CTsrKeyMapDlg, CTsrDialog)
ON_BN_CLICKED(CTsrKeyMapDlg::IDC_PRINT, OnPrint)
END_MESSAGE_MAP()

CTsrKeyMapDlg::CTsrKeyMapDlg(CFrameWnd* pWndParentFrame, BOOL bEnablePrint)
    : CTsrDialog(IDD, pWndParentFrame), m_pFrame(pWndParentFrame), m_bEnablePrint(bEnablePrint), m_wndList({35, 60}) {}

BOOL CTsrKeyMapDlg::OnInitDialog() {
  CTsrDialog::OnInitDialog();
  if (!m_wndList.CreateOver(this, 1000, IDC_KEYMAP_LIST, 0)) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  if (CWnd* print = GetDlgItem(IDC_PRINT)) print->ShowWindow(m_bEnablePrint ? SW_SHOW : SW_HIDE);
  // The map comes from the top-level frame, so a document frame's dialog shows the main frame's
  // keys.
  m_rows = tsr::BuildKeyMap(MainFrameOf(m_pFrame));
  for (const tsr::KeyMapRow& row : m_rows)
    m_wndList.AddString(Plain(row.name) + L"\t" + row.keys + L"\t" + row.description);
  if (!m_rows.empty()) m_wndList.SetCurSel(0);
  m_wndList.SetFocus();
  return FALSE;
}

void CTsrKeyMapDlg::OnPrint() {
  // The button is only hidden when printing is off, so the handler checks the flag itself.
  if (!m_bEnablePrint) return;
  CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                   this);
  if (dlg.DoModal() != IDOK) return;
  const tsr::PrintTarget& target = dlg.Target();
  // Pages are drawn at the chosen paper size and resolution, then handed to the backend; either
  // failure gives the one message.
  tsr::PrintedPages pages(target.paperPoints, target.dpi);
  if (!tsr::PrintKeyMap(m_rows, pages) || !tsr::GetBackend().PrintPages(target, pages, L"Keyboard map"))
    AfxMessageBox(L"The keyboard map could not be printed.", MB_OK | MB_ICONEXCLAMATION);
}

// ---- the ribbon's shortcut keys ---------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CTsrRibbonKeyboardCustomizeDlg, CTsrDialog)

BEGIN_MESSAGE_MAP(CTsrRibbonKeyboardCustomizeDlg, CTsrDialog)
ON_CONTROL(CBN_SELCHANGE, CTsrRibbonKeyboardCustomizeDlg::IDC_CATEGORIES, OnCategory)
ON_LBN_SELCHANGE(CTsrRibbonKeyboardCustomizeDlg::IDC_COMMANDS, OnCommand)
ON_EN_CHANGE(CTsrRibbonKeyboardCustomizeDlg::IDC_NEW_KEY, OnNewKeyChanged)
ON_BN_CLICKED(CTsrRibbonKeyboardCustomizeDlg::IDC_ASSIGN, OnAssign)
ON_BN_CLICKED(CTsrRibbonKeyboardCustomizeDlg::IDC_REMOVE, OnRemove)
ON_BN_CLICKED(CTsrRibbonKeyboardCustomizeDlg::IDC_RESET_ALL, OnResetAll)
END_MESSAGE_MAP()

namespace {

// The table each frame had before its keys were first changed.
std::map<HWND, HACCEL>& OriginalTables() {
  // Keyed by frame handle: a frame gets an entry on its first change here and loses it on Reset
  // All.
  static auto* tables = new std::map<HWND, HACCEL>;
  return *tables;
}

void CollectCommands(const CTsrRibbonBaseElement* e, std::vector<const CTsrRibbonBaseElement*>* out) {
  if (!e) return;
  // Only elements with a command ID and visible text are kept; sub-items are searched either way,
  // so a group's items appear even when the group itself does not.
  if (e->GetID() != 0 && !Plain(e->GetText()).IsEmpty()) out->push_back(e);
  for (int i = 0; i < e->GetSubItemCount(); ++i) CollectCommands(e->GetSubItem(i), out);
}

std::vector<const CTsrRibbonBaseElement*> ElementsOf(const CTsrRibbonCategory* category) {
  std::vector<const CTsrRibbonBaseElement*> all;
  if (!category) return all;
  for (int p = 0; p < category->GetPanelCount(); ++p) {
    const CTsrRibbonPanel* panel = category->GetPanel(p);
    for (int i = 0; panel && i < panel->GetCount(); ++i) CollectCommands(panel->GetElement(i), &all);
  }
  return all;
}

}  // namespace

CTsrRibbonKeyboardCustomizeDlg::CTsrRibbonKeyboardCustomizeDlg(CWnd* pParent, CTsrRibbonBar* pRibbonBar)
    : CTsrDialog(IDD, pParent), m_pParent(pParent), m_pRibbonBar(pRibbonBar), m_wndCommands({100}), m_wndKeys({100}) {}

HACCEL CTsrRibbonKeyboardCustomizeDlg::GetOriginalTable(CFrameWnd* pFrame) {
  if (!pFrame) return nullptr;
  auto it = OriginalTables().find(pFrame->GetSafeHwnd());
  // A frame never changed here still holds its original table in m_hAccelTable.
  return it == OriginalTables().end() ? pFrame->m_hAccelTable : it->second;
}

CFrameWnd* CTsrRibbonKeyboardCustomizeDlg::Frame() const {
  // The ribbon's frame wins; without a live ribbon, the parent's frame or the main window is used.
  if (m_pRibbonBar && m_pRibbonBar->GetSafeHwnd())
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pRibbonBar->GetTopLevelParent())) return frame;
  return MainFrameOf(m_pParent);
}

BOOL CTsrRibbonKeyboardCustomizeDlg::OnInitDialog() {
  CTsrDialog::OnInitDialog();
  if (!m_wndCommands.CreateOver(this, 1010, IDC_COMMANDS, 0) || !m_wndKeys.CreateOver(this, 1011, IDC_KEYS, 0)) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  auto* categories = static_cast<CComboBox*>(GetDlgItem(IDC_CATEGORIES));
  // Index 0 is All Commands, then the backstage entry when the ribbon has one, then each category;
  // FillCommands maps indexes back in this order.
  categories->AddString(L"All Commands");
  if (m_pRibbonBar) {
    if (m_pRibbonBar->GetBackstageCategory()) categories->AddString(Plain(m_pRibbonBar->GetMainButtonText()));
    for (int i = 0; i < m_pRibbonBar->GetCategoryCount(); ++i)
      categories->AddString(Plain(m_pRibbonBar->GetCategory(i)->GetName()));
  }
  categories->SetCurSel(0);
  FillCommands();
  // TRUE lets the dialog give focus to its first control.
  return TRUE;
}

CString CTsrRibbonKeyboardCustomizeDlg::NameOf(UINT nCmd) const {
  if (m_pRibbonBar)
    if (CTsrRibbonBaseElement* e = m_pRibbonBar->FindByID(nCmd, FALSE)) return Plain(e->GetText());
  CString name;
  name.Format(L"Command %u", nCmd);
  return name;
}

void CTsrRibbonKeyboardCustomizeDlg::FillCommands() {
  auto* categories = static_cast<CComboBox*>(GetDlgItem(IDC_CATEGORIES));
  int chosen = categories ? categories->GetCurSel() : 0;
  std::vector<const CTsrRibbonBaseElement*> elements;
  if (m_pRibbonBar) {
    // No selection (-1), or no combo at all, counts as All Commands.
    if (chosen <= 0) {
      for (const CTsrRibbonBaseElement* e : m_pRibbonBar->GetAllElements())
        if (e->GetID() != 0 && !Plain(e->GetText()).IsEmpty()) elements.push_back(e);
    } else {
      // With a backstage, index 1 is the backstage and index 3 becomes category 1; without one,
      // index 3 is category 2.
      if (m_pRibbonBar->GetBackstageCategory()) {
        if (chosen == 1) elements = ElementsOf(m_pRibbonBar->GetBackstageCategory());
        --chosen;
      }
      if (chosen >= 1) elements = ElementsOf(m_pRibbonBar->GetCategory(chosen - 1));
    }
  }
  // Each command once, by the first element that has it; all of them by name.
  std::vector<std::pair<CString, UINT>> rows;
  std::set<UINT> seen;
  for (const CTsrRibbonBaseElement* e : elements)
    if (seen.insert(e->GetID()).second) rows.emplace_back(Plain(e->GetText()), e->GetID());
  // Only the All Commands view is sorted, case-insensitively and keeping ties in order; a category
  // keeps its ribbon order.
  if (categories && categories->GetCurSel() <= 0)
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first.CompareNoCase(b.first) < 0; });
  m_wndCommands.ResetContent();
  m_commands.clear();
  for (const auto& [name, id] : rows) {
    m_wndCommands.AddString(name);
    // m_commands runs index for index with the list, which SelectedCommand relies on.
    m_commands.push_back(id);
  }
  if (!m_commands.empty()) m_wndCommands.SetCurSel(0);
  FillKeys();
}

UINT CTsrRibbonKeyboardCustomizeDlg::SelectedCommand() const {
  const int i = m_wndCommands.GetCurSel();
  // 0 means no command; no listed ID is 0, since both ways of collecting skip ID 0.
  return i >= 0 && i < static_cast<int>(m_commands.size()) ? m_commands[static_cast<size_t>(i)] : 0;
}

std::vector<ACCEL> CTsrRibbonKeyboardCustomizeDlg::Entries() const {
  CFrameWnd* frame = Frame();
  // Read from the frame's current table each time, so every edit sees the one before it.
  HACCEL table = frame ? frame->m_hAccelTable : nullptr;
  const int n = table ? ::CopyAcceleratorTable(table, nullptr, 0) : 0;
  std::vector<ACCEL> entries(static_cast<size_t>(n));
  if (n > 0) ::CopyAcceleratorTable(table, entries.data(), n);
  return entries;
}

void CTsrRibbonKeyboardCustomizeDlg::FillKeys() {
  const UINT cmd = SelectedCommand();
  m_wndKeys.ResetContent();
  m_keysShown.clear();
  for (const ACCEL& a : Entries()) {
    // With no command selected nothing is listed; m_keysShown runs parallel to the key list for
    // OnRemove.
    if (!cmd || a.cmd != cmd) continue;
    m_wndKeys.AddString(tsr::AcceleratorKeyText(a));
    m_keysShown.push_back(a);
  }
  if (!m_keysShown.empty()) m_wndKeys.SetCurSel(0);
  CString description;
  if (cmd && m_pRibbonBar)
    if (CTsrRibbonBaseElement* e = m_pRibbonBar->FindByID(cmd, FALSE)) description = e->GetDescription();
  SetDlgItemText(IDC_DESCRIPTION, description);
  if (CWnd* w = GetDlgItem(IDC_REMOVE)) w->EnableWindow(!m_keysShown.empty());
  // The typed key's current assignment is checked again against the new command.
  OnNewKeyChanged();
}

void CTsrRibbonKeyboardCustomizeDlg::OnCategory() { FillCommands(); }
void CTsrRibbonKeyboardCustomizeDlg::OnCommand() { FillKeys(); }

namespace {
// The key typed into the field, as an entry for the command; false when the
// text names no key.
bool KeyFromText(const CString& text, UINT cmd, ACCEL* out) {
  CString line = text;
  line.Trim();
  // A space would add fields to the "key command" line built below, so such text is refused.
  if (line.IsEmpty() || line.Find(L' ') >= 0) return false;
  CString entry;
  entry.Format(L"%s %u", line.GetString(), cmd);
  std::vector<ACCEL> parsed;
  // "Ctrl+Shift+K" for command 32771 becomes "Ctrl+Shift+K 32771"; anything but exactly one parsed
  // entry is refused.
  if (!tsr::ParseAcceleratorText(entry.ToUtf8(), &parsed, nullptr) || parsed.size() != 1) return false;
  *out = parsed[0];
  return true;
}
bool SameKey(const ACCEL& a, const ACCEL& b) {
  // FNOINVERT is masked out, so keys differing only in that flag count as the same key.
  return a.key == b.key && (a.fVirt & ~FNOINVERT) == (b.fVirt & ~FNOINVERT);
}
}  // namespace

void CTsrRibbonKeyboardCustomizeDlg::OnNewKeyChanged() {
  CString text;
  GetDlgItemText(IDC_NEW_KEY, text);
  const UINT cmd = SelectedCommand();
  ACCEL key{};
  const bool valid = cmd && KeyFromText(text, cmd, &key);
  CString assigned;
  if (valid)
    for (const ACCEL& a : Entries())
      if (SameKey(a, key)) {
        // The first entry with this key in table order names the command, which may be the
        // selected one itself.
        assigned = L"Currently assigned to: " + NameOf(a.cmd);
        break;
      }
  SetDlgItemText(IDC_ASSIGNED_TO, assigned);
  if (CWnd* w = GetDlgItem(IDC_ASSIGN)) w->EnableWindow(valid);
}

void CTsrRibbonKeyboardCustomizeDlg::SetTable(const std::vector<ACCEL>& entries) {
  CFrameWnd* frame = Frame();
  if (!frame) return;
  const HWND h = frame->GetSafeHwnd();
  HACCEL old = frame->m_hAccelTable;
  // The first table is remembered once per frame, before anything replaces it.
  if (!OriginalTables().count(h)) OriginalTables()[h] = old;
  std::vector<ACCEL> copy = entries;
  // CreateAcceleratorTable takes a non-const array, hence the copy; an empty list leaves the frame
  // with no table.
  frame->m_hAccelTable = copy.empty() ? nullptr : ::CreateAcceleratorTable(copy.data(), static_cast<int>(copy.size()));
  // Tables made here go when replaced; the program's own table stays.
  if (old && old != OriginalTables()[h]) ::DestroyAcceleratorTable(old);
}

void CTsrRibbonKeyboardCustomizeDlg::OnAssign() {
  const UINT cmd = SelectedCommand();
  CString text;
  GetDlgItemText(IDC_NEW_KEY, text);
  ACCEL key{};
  if (!cmd || !KeyFromText(text, cmd, &key)) {
    AfxMessageBox(L"Type a key such as Ctrl+Shift+K.", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // A key stands for one command: it leaves the one it had.
  std::vector<ACCEL> entries = Entries();
  // The key leaves every command first, so the new table holds it once, for the selected command.
  entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const ACCEL& a) { return SameKey(a, key); }),
                entries.end());
  entries.push_back(key);
  SetTable(entries);
  SetDlgItemText(IDC_NEW_KEY, L"");
  FillKeys();
}

void CTsrRibbonKeyboardCustomizeDlg::OnRemove() {
  const int i = m_wndKeys.GetCurSel();
  // Key and command must both match, so the same key on another command in the original table
  // stays.
  if (i < 0 || i >= static_cast<int>(m_keysShown.size())) return;
  const ACCEL gone = m_keysShown[static_cast<size_t>(i)];
  std::vector<ACCEL> entries = Entries();
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&](const ACCEL& a) { return SameKey(a, gone) && a.cmd == gone.cmd; }),
                entries.end());
  SetTable(entries);
  FillKeys();
}

void CTsrRibbonKeyboardCustomizeDlg::OnResetAll() {
  if (AfxMessageBox(L"Are you sure you want to reset all the keyboard shortcuts?", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  CFrameWnd* frame = Frame();
  if (!frame) return;
  auto it = OriginalTables().find(frame->GetSafeHwnd());
  if (it != OriginalTables().end()) {
    // Only a table made here is destroyed; the remembered one goes back and its entry is dropped,
    // so a later change remembers it afresh.
    if (frame->m_hAccelTable && frame->m_hAccelTable != it->second) ::DestroyAcceleratorTable(frame->m_hAccelTable);
    frame->m_hAccelTable = it->second;
    OriginalTables().erase(it);
  }
  // A frame never changed here has no entry and keeps its table.
  FillKeys();
}

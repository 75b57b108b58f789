/*
 * Implements the ribbon's model: elements with drop-down sub-items, edit and combo fields, "File"
 * view pages, panels, categories, and the bar window that owns them. Ownership runs downward
 * through unique_ptr vectors (bar, categories, panels, elements, sub-items). Each element holds
 * raw back-pointers that SetParents fills, and every adding method calls it so the bar pointer
 * reaches the whole subtree. What an element shows is reported through Changed to the bar's
 * NotifyView, and its commands go through SendCommand to the top-level frame as WM_COMMAND. On
 * idle the bar walks every element for its command's update state, and LoadFromText builds into a
 * scratch bar and takes its contents only on success.
 */
#include "platform/kit/RibbonBar.h"

#include <algorithm>

#include "platform/base/ResourceText.h"
#include "platform/framework/Menu.h"
#include "platform/framework/RecentFileList.h"
#include "platform/framework/WinApp.h"
#include "platform/kit/RibbonLayout.h"

IMPLEMENT_DYNAMIC(CTsrRibbonBaseElement, CObject)
IMPLEMENT_DYNAMIC(CTsrRibbonButton, CTsrRibbonBaseElement)
IMPLEMENT_DYNAMIC(CTsrRibbonCheckBox, CTsrRibbonButton)
IMPLEMENT_DYNAMIC(CTsrRibbonLinkCtrl, CTsrRibbonButton)
IMPLEMENT_DYNAMIC(CTsrRibbonEdit, CTsrRibbonButton)
IMPLEMENT_DYNAMIC(CTsrRibbonComboBox, CTsrRibbonEdit)
IMPLEMENT_DYNAMIC(CTsrRibbonBackstagePage, CTsrRibbonButton)
IMPLEMENT_DYNAMIC(CTsrRibbonPanel, CObject)
IMPLEMENT_DYNAMIC(CTsrRibbonBackstageViewPanel, CTsrRibbonPanel)
IMPLEMENT_DYNAMIC(CTsrRibbonCategory, CObject)
IMPLEMENT_DYNAMIC(CTsrRibbonBar, CWnd)

namespace {

// The ribbon's height until a backend that shows it says what it needs:
// tabs, a row of large buttons with their labels and the panels' names.
constexpr int kDefaultHeight = 118;

}  // namespace

// ---- elements -----------------------------------------------------------------------------------------
CTsrRibbonBaseElement::CTsrRibbonBaseElement(UINT nID, LPCTSTR lpszText) : m_nID(nID), m_strText(lpszText) {}

void CTsrRibbonBaseElement::SetText(LPCTSTR lpszText) {
  // A null text counts as empty, so setting null on an element whose text is empty sends no change
  // notice.
  if (m_strText == (lpszText ? lpszText : L"")) return;
  m_strText = lpszText;
  Changed();
}

// Unlike SetText, this sends no change notice.
void CTsrRibbonBaseElement::SetImageIndex(int nIndex, BOOL bLargeImage) {
  (bLargeImage ? m_nLargeImageIndex : m_nSmallImageIndex) = nIndex;
}

void CTsrRibbonBaseElement::AddSubItem(CTsrRibbonBaseElement* pSubItem) {
  if (!pSubItem) return;
  // The element takes ownership of the sub-item, which inherits this element's bar, category,
  // panel and visibility. If this element is not in a bar yet, those links are null until the
  // element itself is linked, because SetParents recurses.
  m_arSubItems.emplace_back(pSubItem);
  pSubItem->SetParents(m_pRibbonBar, m_pParentCategory, m_pParentPanel, this, m_bVisible);
}

CTsrRibbonBaseElement* CTsrRibbonBaseElement::GetSubItem(int nIndex) const {
  return nIndex >= 0 && nIndex < GetSubItemCount() ? m_arSubItems[static_cast<size_t>(nIndex)].get() : nullptr;
}

void CTsrRibbonBaseElement::SetParents(CTsrRibbonBar* pBar, CTsrRibbonCategory* pCategory, CTsrRibbonPanel* pPanel,
                                       CTsrRibbonBaseElement* pParentElement, BOOL bVisible) {
  m_pRibbonBar = pBar;
  m_pParentCategory = pCategory;
  m_pParentPanel = pPanel;
  m_pParentElement = pParentElement;
  m_bVisible = bVisible;
  // Recursion gives each sub-item this element as its parent and the same bar, category, panel and
  // visibility, so relinking a top element relinks its whole menu tree.
  for (auto& sub : m_arSubItems) sub->SetParents(pBar, pCategory, pPanel, this, bVisible);
}

void CTsrRibbonBaseElement::Changed() const {
  // An element not yet linked to a bar reports its change nowhere.
  if (m_pRibbonBar) m_pRibbonBar->ElementChanged();
}

BOOL CTsrRibbonBaseElement::SendCommand(UINT nID) const { return m_pRibbonBar && m_pRibbonBar->SendCommand(nID); }

void CTsrRibbonBaseElement::OnClick() {
  // The disabled flag comes from UpdateCmdState; elements without a command id and menu-only ones
  // send nothing.
  if (m_bDisabled || m_bMenuOnly || m_nID == 0) return;
  SendCommand(m_nID);
}

std::vector<const CTsrRibbonBaseElement*> CTsrRibbonBaseElement::GetMenuItems() const {
  std::vector<const CTsrRibbonBaseElement*> items;
  for (const auto& sub : m_arSubItems) items.push_back(sub.get());
  return items;
}

BOOL CTsrRibbonBaseElement::ShowMenu(CPoint ptScreen) {
  if (m_bDisabled || !m_pRibbonBar) return FALSE;
  const auto items = GetMenuItems();
  CMenu menu;
  menu.CreatePopupMenu();
  for (const CTsrRibbonBaseElement* item : items) {
    // An item with id 0 and empty text becomes a separator; every other item becomes a string
    // entry carrying its own id.
    if (item->GetID() == 0 && item->GetText()[0] == 0) menu.AppendMenu(MF_SEPARATOR);
    else menu.AppendMenu(MF_STRING, item->GetID(), item->GetText());
  }
  CFrameWnd* frame = tsr::TopLevelFrameOf(m_pRibbonBar);
  // Without a top-level frame the ribbon bar itself owns the menu.
  CWnd* owner = frame ? static_cast<CWnd*>(frame) : m_pRibbonBar;
  // The owner's update handlers check and enable the items as the menu opens;
  // the command is sent as a click would send it, so a disabled one never runs.
  const UINT chosen = static_cast<UINT>(
      menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD | TPM_LEFTBUTTON, ptScreen.x, ptScreen.y, owner));
  // TPM_RETURNCMD makes TrackPopupMenu return the chosen id instead of posting it; 0 means the
  // menu was dismissed, so an item whose id is 0 also counts as nothing chosen.
  if (chosen == 0) return FALSE;
  SendCommand(chosen);
  return TRUE;
}

BOOL CTsrRibbonBaseElement::UpdateCmdState(CCmdTarget* pTarget) {
  // Elements without a command are never updated and report no change.
  if (m_nID == 0 || !pTarget) return FALSE;
  const tsr::CommandUIState s = tsr::QueryCommandUI(pTarget, m_nID, TRUE);
  BOOL changed = FALSE;
  // Enabling is asked afresh each time: a command that gained a handler
  // (a document opened) is enabled again.
  if (m_bDisabled != !s.enabled) {
    m_bDisabled = !s.enabled;
    changed = TRUE;
  }
  // The check state is taken only when an update handler ran, so a command without a handler keeps
  // its last check; the text is likewise taken only when the handler set one.
  if (s.updateHandled && m_bChecked != (s.check != 0)) {
    m_bChecked = s.check != 0;
    changed = TRUE;
  }
  if (s.textSet && m_strText != s.text) {
    // Assigned directly rather than through SetText, so no notice per element; OnIdleUpdateCmdUI
    // notifies once for the whole pass.
    m_strText = s.text;
    changed = TRUE;
  }
  return changed;
}

CTsrRibbonButton::CTsrRibbonButton(UINT nID, LPCTSTR lpszText, int nSmallImageIndex, int nLargeImageIndex)
    : CTsrRibbonBaseElement(nID, lpszText) {
  // The base constructor takes no image indices, so they are set here.
  m_nSmallImageIndex = nSmallImageIndex;
  m_nLargeImageIndex = nLargeImageIndex;
}

CTsrRibbonLinkCtrl::CTsrRibbonLinkCtrl(UINT nID, LPCTSTR lpszText, LPCTSTR lpszLink)
    : CTsrRibbonButton(nID, lpszText), m_strLink(lpszLink) {}

// ---- edit and combo box ---------------------------------------------------------------------------------
CTsrRibbonEdit::CTsrRibbonEdit(UINT nID, int nWidth, LPCTSTR lpszLabel)
    : CTsrRibbonButton(nID, lpszLabel), m_nWidth(nWidth) {}

void CTsrRibbonEdit::SetEditText(const CString& strText) {
  // An unchanged text sends no notice.
  if (m_strEdit == strText) return;
  m_strEdit = strText;
  Changed();
}

// A keystroke only stores the text: no change notice and no command.
void CTsrRibbonEdit::OnEditChanged(const CString& strText) { m_strEdit = strText; }

void CTsrRibbonEdit::OnEnter(const CString& strText) {
  // The text is kept even when the field is disabled or has no id; the command goes only when it
  // is enabled and has an id.
  m_strEdit = strText;
  if (m_bDisabled || m_nID == 0) return;
  SendCommand(m_nID);
}

CTsrRibbonComboBox::CTsrRibbonComboBox(UINT nID, BOOL bHasEditBox, int nWidth, LPCTSTR lpszLabel)
    : CTsrRibbonEdit(nID, nWidth < 0 ? 108 : nWidth, lpszLabel), m_bHasEditBox(bHasEditBox) {}

INT_PTR CTsrRibbonComboBox::AddItem(LPCTSTR lpszItem, DWORD_PTR dwData) {
  return InsertItem(static_cast<int>(m_items.size()), lpszItem, dwData);
}

INT_PTR CTsrRibbonComboBox::InsertItem(int nIndex, LPCTSTR lpszItem, DWORD_PTR dwData) {
  // A negative index or one past the end appends; with 3 items, inserting at 7 gives index 3.
  const int at = nIndex < 0 || nIndex > static_cast<int>(m_items.size()) ? static_cast<int>(m_items.size()) : nIndex;
  m_items.insert(m_items.begin() + at, Item{CString(lpszItem), dwData});
  // A selection at or after the insertion point moves with its item: selection 2, insert at 1,
  // selection 3. No selection (-1) stays -1 because the position is never negative.
  if (m_nCurSel >= at) ++m_nCurSel;
  Changed();
  return at;
}

BOOL CTsrRibbonComboBox::DeleteItem(int nIndex) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_items.size())) return FALSE;
  m_items.erase(m_items.begin() + nIndex);
  // Deleting the selected item clears the selection but leaves the field's text; a later selection
  // shifts down, 4 becoming 3 after deleting 1.
  if (m_nCurSel == nIndex) m_nCurSel = -1;
  else if (m_nCurSel > nIndex) --m_nCurSel;
  Changed();
  return TRUE;
}

void CTsrRibbonComboBox::RemoveAllItems() {
  m_items.clear();
  // The field's text is left as it was.
  m_nCurSel = -1;
  Changed();
}

LPCTSTR CTsrRibbonComboBox::GetItem(int nIndex) const {
  return nIndex >= 0 && nIndex < static_cast<int>(m_items.size())
             ? m_items[static_cast<size_t>(nIndex)].text.GetString()
             : nullptr;
}

DWORD_PTR CTsrRibbonComboBox::GetItemData(int nIndex) const {
  return nIndex >= 0 && nIndex < static_cast<int>(m_items.size()) ? m_items[static_cast<size_t>(nIndex)].data : 0;
}

int CTsrRibbonComboBox::FindItem(LPCTSTR lpszText) const {
  // The comparison is exact and case-sensitive, and the first of several equal items wins.
  const CString text(lpszText);
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].text == text) return static_cast<int>(i);
  return -1;
}

BOOL CTsrRibbonComboBox::SelectItem(int nIndex) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_items.size())) return FALSE;
  m_nCurSel = nIndex;
  // Selecting replaces whatever was typed in the field with the item's text.
  m_strEdit = m_items[static_cast<size_t>(nIndex)].text;
  Changed();
  return TRUE;
}

// A text not in the list gives -1, so SelectItem returns FALSE and nothing changes.
BOOL CTsrRibbonComboBox::SelectItemByText(LPCTSTR lpszText) { return SelectItem(FindItem(lpszText)); }

void CTsrRibbonComboBox::OnSelectItem(int nIndex) {
  // An out-of-range index does nothing; a valid one is selected even when the box is disabled, but
  // the command goes only when it is enabled and has an id.
  if (!SelectItem(nIndex) || m_bDisabled || m_nID == 0) return;
  SendCommand(m_nID);
}

CString CTsrRibbonComboBox::CompleteText(const CString& strTyped) const {
  // An empty text completes to nothing rather than to the first item. Otherwise the first item in
  // list order that starts with the text, case-sensitively, is returned whole: "Ar" against
  // "Times", "Arial", "Arial Black" gives "Arial".
  if (strTyped.IsEmpty()) return CString();
  for (const Item& item : m_items)
    if (item.text.GetLength() >= strTyped.GetLength() && item.text.Left(strTyped.GetLength()) == strTyped)
      return item.text;
  return CString();
}

// ---- the "File" view --------------------------------------------------------------------------------------
void CTsrRibbonBackstagePage::SetPage(Kind kind, UINT nFlags) {
  m_kind = kind;
  m_nFlags = nFlags;
  Changed();
}

std::vector<const CTsrRibbonBaseElement*> CTsrRibbonBackstagePage::GetMenuItems() const {
  // The built buttons are recreated on every call (m_built is mutable for this), so the pointers
  // returned hold only until the next call.
  m_built.clear();
  auto add = [this](UINT id, const CString& text) { m_built.push_back(std::make_unique<CTsrRibbonButton>(id, text)); };
  if (m_kind == Recent) {
    const CWinApp* app = AfxGetApp();
    const CRecentFileList* list = app ? app->GetRecentFileList() : nullptr;
    // At most 16 recent files, with access keys (i + 1) % 10: the tenth file gets "&0", the
    // eleventh "&1". A missing application or list gives no entries.
    for (int i = 0; list && i < list->GetCount() && i < 16; ++i) {
      CString text;
      text.Format(L"&%d %ls", (i + 1) % 10, (*list)[i].GetString());
      add(ID_FILE_MRU_FILE1 + static_cast<UINT>(i), text);
    }
  } else if (m_kind == Print) {
    add(ID_FILE_PRINT, L"&Print");
    add(ID_FILE_PRINT_DIRECT, L"&Quick Print");
    add(ID_FILE_PRINT_PREVIEW, L"Print Pre&view");
  }
  // Built entries come before the page's own sub-items; a Plain page builds none and shows only
  // its sub-items.
  std::vector<const CTsrRibbonBaseElement*> items;
  for (const auto& b : m_built) items.push_back(b.get());
  for (const auto& sub : m_arSubItems) items.push_back(sub.get());
  return items;
}

CTsrRibbonPanel::CTsrRibbonPanel(LPCTSTR lpszName, int nImage) : m_strName(lpszName), m_nImage(nImage) {}

void CTsrRibbonPanel::Add(CTsrRibbonBaseElement* pElem) {
  if (!pElem) return;
  m_elements.emplace_back(pElem);
  // A panel not yet in a category links its elements to no bar or category; AddPanel relinks them
  // later.
  pElem->SetParents(m_pParent ? m_pParent->GetParentRibbonBar() : nullptr, m_pParent, this, nullptr, TRUE);
}

CTsrRibbonBaseElement* CTsrRibbonPanel::GetElement(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_elements[static_cast<size_t>(nIndex)].get() : nullptr;
}

BOOL CTsrRibbonBackstageViewPanel::AttachRecentView(UINT uiIndex, UINT uiFlags) {
  // Both an index outside the panel (GetElement gives null) and an element that is no page yield
  // null here, so the call returns FALSE and changes nothing.
  auto* page = DYNAMIC_DOWNCAST(CTsrRibbonBackstagePage, GetElement(static_cast<int>(uiIndex)));
  if (!page) return FALSE;
  page->SetPage(CTsrRibbonBackstagePage::Recent, uiFlags);
  return TRUE;
}

BOOL CTsrRibbonBackstageViewPanel::AttachPrintView(UINT uiIndex) {
  auto* page = DYNAMIC_DOWNCAST(CTsrRibbonBackstagePage, GetElement(static_cast<int>(uiIndex)));
  if (!page) return FALSE;
  page->SetPage(CTsrRibbonBackstagePage::Print, 0);
  return TRUE;
}

CTsrRibbonCategory::CTsrRibbonCategory(LPCTSTR lpszName) : m_strName(lpszName) {}

void CTsrRibbonCategory::SetImageStrips(UINT nSmall, UINT nLarge) {
  m_nSmallImages = nSmall;
  m_nLargeImages = nLarge;
}

CTsrRibbonPanel* CTsrRibbonCategory::AddPanel(CTsrRibbonPanel* pPanel) {
  if (!pPanel) return nullptr;
  m_panels.emplace_back(pPanel);
  // Elements already in the panel are relinked to this category's bar, which is still null until
  // AddCategory links the category and relinks them again.
  pPanel->m_pParent = this;
  for (auto& e : pPanel->m_elements) e->SetParents(m_pBar, this, pPanel, nullptr, TRUE);
  return pPanel;
}

CTsrRibbonPanel* CTsrRibbonCategory::GetPanel(int nIndex) const {
  return nIndex >= 0 && nIndex < GetPanelCount() ? m_panels[static_cast<size_t>(nIndex)].get() : nullptr;
}

void CTsrRibbonCategory::AddHidden(CTsrRibbonBaseElement* pElem) {
  if (!pElem) return;
  m_hidden.emplace_back(pElem);
  // Hidden elements have no panel and count as not visible, so FindByID skips them unless
  // bVisibleOnly is FALSE.
  pElem->SetParents(m_pBar, this, nullptr, nullptr, FALSE);
}

CTsrRibbonBaseElement* CTsrRibbonCategory::GetHidden(int nIndex) const {
  return nIndex >= 0 && nIndex < GetHiddenCount() ? m_hidden[static_cast<size_t>(nIndex)].get() : nullptr;
}

// ---- the bar ------------------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CTsrRibbonBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_PAINT()
END_MESSAGE_MAP()

CTsrRibbonBar::CTsrRibbonBar(BOOL bReplaceFrameCaption)
    : m_bReplaceFrameCaption(bReplaceFrameCaption), m_nHeight(kDefaultHeight) {}

CTsrRibbonBar::~CTsrRibbonBar() = default;

BOOL CTsrRibbonBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  if (!pParentWnd) return FALSE;
  const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                          reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_BTNFACE + 1)));
  // WS_CHILD is forced and CBRS_TOP cleared from the window style; the window starts empty and
  // gets its place from OnSizeParent.
  if (!CWnd::Create(cls, L"Ribbon", (dwStyle | WS_CHILD) & ~static_cast<DWORD>(CBRS_TOP), CRect(0, 0, 0, 0), pParentWnd,
                    nID))
    return FALSE;
  // RecalcLayout makes the frame send WM_SIZEPARENT, so the bar takes its height at once.
  if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, pParentWnd)) frame->RecalcLayout();
  return TRUE;
}

BOOL CTsrRibbonBar::LoadFromResource(LPCTSTR lpszXMLResID, LPCTSTR lpszResType, HINSTANCE) {
  bool found = false;
  // A null resource type falls back to the ribbon's own type; a missing resource leaves the bar
  // unchanged with an error text.
  const std::string text = tsr::ResourceBytes(lpszXMLResID, lpszResType ? lpszResType : RT_TSR_RIBBON_XML, &found);
  if (!found) {
    m_strLoadError = L"no such ribbon layout";
    return FALSE;
  }
  return LoadFromText(text);
}

BOOL CTsrRibbonBar::LoadFromText(const std::string& utf8) {
  // Read into a scratch bar first, so a wrong layout leaves this one as it was.
  CTsrRibbonBar scratch;
  CString error;
  if (!RibbonLayoutReader::Read(utf8, scratch, &error)) {
    m_strLoadError = error;
    return FALSE;
  }
  // Only after a successful read are the old contents destroyed and the scratch bar's moved in;
  // the first category becomes active again.
  m_strLoadError.Empty();
  Clear();
  m_strMainButton = scratch.m_strMainButton;
  m_strMainKeys = scratch.m_strMainKeys;
  m_backstage = std::move(scratch.m_backstage);
  m_categories = std::move(scratch.m_categories);
  m_tabElements = std::move(scratch.m_tabElements);
  m_quickAccess = std::move(scratch.m_quickAccess);
  m_nActiveCategory = 0;
  // The elements now belong to this bar.
  auto relink = [this](CTsrRibbonCategory* cat) {
    if (!cat) return;
    cat->m_pBar = this;
    for (auto& panel : cat->m_panels)
      for (auto& e : panel->m_elements) e->SetParents(this, cat, panel.get(), nullptr, TRUE);
    for (auto& e : cat->m_hidden) e->SetParents(this, cat, nullptr, nullptr, FALSE);
  };
  relink(m_backstage.get());
  for (auto& cat : m_categories) relink(cat.get());
  // Tab elements belong to no category or panel, so they are relinked apart.
  for (auto& e : m_tabElements) e->SetParents(this, nullptr, nullptr, nullptr, TRUE);
  NotifyView();
  return TRUE;
}

void CTsrRibbonBar::Clear() {
  // The main button's text and keys and the active index are left; LoadFromText sets them after.
  m_backstage.reset();
  m_categories.clear();
  m_tabElements.clear();
  m_quickAccess.clear();
}

void CTsrRibbonBar::SetScenicLook(BOOL bScenicLook, BOOL) { m_bScenicLook = bScenicLook; }

void CTsrRibbonBar::SetMainButtonText(LPCTSTR lpszText) {
  m_strMainButton = lpszText;
  NotifyView();
}

CTsrRibbonCategory* CTsrRibbonBar::GetCategory(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCategoryCount() ? m_categories[static_cast<size_t>(nIndex)].get() : nullptr;
}

BOOL CTsrRibbonBar::SetActiveCategory(CTsrRibbonCategory* pCategory) {
  // Searches by pointer: a null or foreign category returns FALSE and leaves the selection; the
  // already active one returns TRUE without a notice.
  for (int i = 0; i < GetCategoryCount(); ++i) {
    if (GetCategory(i) != pCategory) continue;
    if (m_nActiveCategory != i) {
      m_nActiveCategory = i;
      NotifyView();
    }
    return TRUE;
  }
  return FALSE;
}

CTsrRibbonCategory* CTsrRibbonBar::AddCategory(CTsrRibbonCategory* pCategory) {
  if (!pCategory) return nullptr;
  m_categories.emplace_back(pCategory);
  // The same relinking LoadFromText does, so the category's elements can reach this bar.
  pCategory->m_pBar = this;
  for (auto& panel : pCategory->m_panels)
    for (auto& e : panel->m_elements) e->SetParents(this, pCategory, panel.get(), nullptr, TRUE);
  for (auto& e : pCategory->m_hidden) e->SetParents(this, pCategory, nullptr, nullptr, FALSE);
  NotifyView();
  return pCategory;
}

void CTsrRibbonBar::SetQuickAccessCommands(const std::vector<UINT>& commands) {
  m_quickAccess = commands;
  NotifyView();
}

CTsrRibbonBaseElement* CTsrRibbonBar::GetTabElement(int nIndex) const {
  return nIndex >= 0 && nIndex < GetTabElementCount() ? m_tabElements[static_cast<size_t>(nIndex)].get() : nullptr;
}

void CTsrRibbonBar::AddToTabs(CTsrRibbonBaseElement* pElement) {
  if (!pElement) return;
  m_tabElements.emplace_back(pElement);
  pElement->SetParents(this, nullptr, nullptr, nullptr, TRUE);
  NotifyView();
}

std::vector<CTsrRibbonBaseElement*> CTsrRibbonBar::GetAllElements() const {
  std::vector<CTsrRibbonBaseElement*> all;
  // An explicit stack gives a depth-first preorder: A with sub-items B and C, where B has D,
  // yields A, B, D, C.
  auto walk = [&all](CTsrRibbonBaseElement* root) {
    std::vector<CTsrRibbonBaseElement*> todo{root};
    while (!todo.empty()) {
      CTsrRibbonBaseElement* e = todo.back();
      todo.pop_back();
      all.push_back(e);
      // Sub-items in their order: pushed last first.
      for (int i = e->GetSubItemCount() - 1; i >= 0; --i) todo.push_back(e->GetSubItem(i));
    }
  };
  auto walkCategory = [&walk](const CTsrRibbonCategory* cat) {
    if (!cat) return;
    for (int p = 0; p < cat->GetPanelCount(); ++p)
      for (int i = 0; i < cat->GetPanel(p)->GetCount(); ++i) walk(cat->GetPanel(p)->GetElement(i));
    for (int i = 0; i < cat->GetHiddenCount(); ++i) walk(cat->GetHidden(i));
  };
  // The order is the "File" view, then the tab elements, then each category, panels before hidden
  // elements; FindByID returns the first match in this order.
  walkCategory(m_backstage.get());
  for (const auto& e : m_tabElements) walk(e.get());
  for (const auto& cat : m_categories) walkCategory(cat.get());
  return all;
}

CTsrRibbonBaseElement* CTsrRibbonBar::FindByID(UINT uiCmdID, BOOL bVisibleOnly) const {
  // Id 0 never matches, so separators and command-less elements are never found.
  if (uiCmdID == 0) return nullptr;
  for (CTsrRibbonBaseElement* e : GetAllElements())
    if (e->GetID() == uiCmdID && (!bVisibleOnly || e->IsVisible())) return e;
  return nullptr;
}

void CTsrRibbonBar::SetBarHeight(int nHeight) {
  // A negative height becomes 0, and an unchanged one skips the frame's relayout.
  nHeight = std::max(nHeight, 0);
  if (nHeight == m_nHeight) return;
  m_nHeight = nHeight;
  if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, GetParent())) frame->RecalcLayout();
}

BOOL CTsrRibbonBar::SendCommand(UINT nID) {
  CFrameWnd* frame = tsr::TopLevelFrameOf(this);
  // Without a frame or with id 0 nothing is sent; SendMessage returns only after the command ran.
  if (!frame || nID == 0) return FALSE;
  // As from a menu: the frame checks the command's update handler first.
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
  return TRUE;
}

LRESULT CTsrRibbonBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  CRect free(layout->rect);
  // The height is capped by the free space: 118 wanted with 80 free gives 80, and the rest of the
  // layout starts 80 pixels lower.
  const int h = std::min(m_nHeight, std::max(free.Height(), 0));
  const CRect mine(free.left, free.top, free.right, free.top + h);
  CRect now;
  GetWindowRect(&now);
  // GetWindowRect gives screen coordinates, so they are turned into the parent's client
  // coordinates before comparing; the window moves only when its place differs.
  GetParent()->ScreenToClient(&now);
  if (now != mine) MoveWindow(&mine);
  layout->rect.top += h;
  return 0;
}

LRESULT CTsrRibbonBar::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  CFrameWnd* frame = tsr::TopLevelFrameOf(this);
  if (!frame) return 0;
  BOOL changed = FALSE;
  // Every element is asked, hidden and menu items included, and the view is notified at most once
  // per idle pass.
  for (CTsrRibbonBaseElement* e : GetAllElements())
    if (e->UpdateCmdState(frame)) changed = TRUE;
  if (changed) NotifyView();
  return 0;
}

void CTsrRibbonBar::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  // The window itself paints only the button-face color over its client area.
  dc.FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
}

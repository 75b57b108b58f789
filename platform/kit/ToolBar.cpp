#include "platform/kit/ToolBar.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CTsrToolbarButton, CObject)
IMPLEMENT_DYNCREATE(CTsrToolbarComboBoxButton, CTsrToolbarButton)
IMPLEMENT_DYNAMIC(CTsrToolBar, CWnd)

namespace {

std::vector<CTsrToolBar*>& AllToolBars() {
  static std::vector<CTsrToolBar*> bars;
  return bars;
}

}  // namespace

CTsrToolbarButton::CTsrToolbarButton(UINT uiID, int iImage, LPCTSTR lpszText)
    : m_nID(uiID), m_iImage(iImage), m_strText(lpszText) {}

CTsrToolbarComboBoxButton::CTsrToolbarComboBoxButton(UINT uiID, int iImage, DWORD dwStyle, int iWidth)
    : CTsrToolbarButton(uiID, iImage), m_dwStyle(dwStyle), m_iWidth(iWidth > 0 ? iWidth : kDefaultWidth) {}

INT_PTR CTsrToolbarComboBoxButton::AddItem(LPCTSTR lpszItem, DWORD_PTR dwData) {
  m_items.push_back(Item{CString(lpszItem), dwData});
  return static_cast<INT_PTR>(m_items.size()) - 1;
}

LPCTSTR CTsrToolbarComboBoxButton::GetItem(int iIndex) const {
  if (iIndex < 0) iIndex = m_nCurSel;
  if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return nullptr;
  return m_items[static_cast<size_t>(iIndex)].text;
}

DWORD_PTR CTsrToolbarComboBoxButton::GetItemData(int iIndex) const {
  if (iIndex < 0) iIndex = m_nCurSel;
  if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return 0;
  return m_items[static_cast<size_t>(iIndex)].data;
}

BOOL CTsrToolbarComboBoxButton::SelectItem(int iIndex, BOOL bNotify) {
  if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return FALSE;
  m_nCurSel = iIndex;
  if (bNotify) NotifyCommand(CBN_SELCHANGE);
  return TRUE;
}

void CTsrToolbarComboBoxButton::RemoveAllItems() {
  m_items.clear();
  m_nCurSel = -1;
}

BOOL CTsrToolbarComboBoxButton::NotifyCommand(int) { return FALSE; }

CTsrToolBar::CTsrToolBar() { AllToolBars().push_back(this); }

CTsrToolBar::~CTsrToolBar() {
  auto& bars = AllToolBars();
  bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
  RemoveAllButtons();
}

int CTsrToolBar::InsertButton(CTsrToolbarButton* pButton, int iInsertAt) {
  if (!pButton) return -1;
  if (iInsertAt < 0 || iInsertAt > GetCount()) iInsertAt = GetCount();
  m_buttons.insert(m_buttons.begin() + iInsertAt, pButton);
  return iInsertAt;
}

CTsrToolbarButton* CTsrToolBar::GetButton(int iIndex) const {
  return iIndex >= 0 && iIndex < GetCount() ? m_buttons[static_cast<size_t>(iIndex)] : nullptr;
}

void CTsrToolBar::RemoveAllButtons() {
  for (CTsrToolbarButton* b : m_buttons) delete b;
  m_buttons.clear();
}

int CTsrToolBar::GetCommandButtons(UINT uiCmd, CObList& listButtons) {
  int found = 0;
  for (CTsrToolBar* bar : AllToolBars())
    for (CTsrToolbarButton* b : bar->m_buttons)
      if (b->m_nID == uiCmd) {
        listButtons.AddTail(b);
        ++found;
      }
  return found;
}

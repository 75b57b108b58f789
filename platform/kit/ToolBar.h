// The kit's toolbars as far as the program looks into them: every toolbar
// keeps its buttons, and the buttons of one command are found across all
// toolbars of the process.
#pragma once

#include <vector>

#include "platform/ui/Ui.h"

class CTsrToolbarButton : public CObject {
  DECLARE_DYNCREATE(CTsrToolbarButton)
public:
  CTsrToolbarButton() = default;
  CTsrToolbarButton(UINT uiID, int iImage, LPCTSTR lpszText = nullptr);
  ~CTsrToolbarButton() override = default;

  UINT m_nID = 0;
  int m_iImage = -1;
  CString m_strText;
};

// A button that is an editable drop-down list.
class CTsrToolbarComboBoxButton : public CTsrToolbarButton {
  DECLARE_DYNCREATE(CTsrToolbarComboBoxButton)
public:
  CTsrToolbarComboBoxButton() = default;
  // A width of 0 is the kit's default width.
  CTsrToolbarComboBoxButton(UINT uiID, int iImage, DWORD dwStyle = CBS_DROPDOWN, int iWidth = 0);

  INT_PTR AddItem(LPCTSTR lpszItem, DWORD_PTR dwData = 0);
  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_items.size()); }
  // The item's text; -1 asks for the selected one. Null when there is none.
  LPCTSTR GetItem(int iIndex = -1) const;
  DWORD_PTR GetItemData(int iIndex = -1) const;
  int GetCurSel() const { return m_nCurSel; }
  // FALSE for an index outside the list (the selection stays).
  BOOL SelectItem(int iIndex, BOOL bNotify = TRUE);
  void RemoveAllItems();
  DWORD GetComboStyle() const { return m_dwStyle; }
  int GetWidth() const { return m_iWidth; }
  // A notification (CBN_) of the button's combo box; TRUE when handled.
  virtual BOOL NotifyCommand(int iNotifyCode);

  static constexpr int kDefaultWidth = 150;

private:
  struct Item {
    CString text;
    DWORD_PTR data = 0;
  };
  std::vector<Item> m_items;
  int m_nCurSel = -1;
  DWORD m_dwStyle = CBS_DROPDOWN;
  int m_iWidth = kDefaultWidth;
};

class CTsrToolBar : public CWnd {
  DECLARE_DYNAMIC(CTsrToolBar)
public:
  CTsrToolBar();
  ~CTsrToolBar() override;

  // The toolbar owns the button from now on; the answer is its index.
  int InsertButton(CTsrToolbarButton* pButton, int iInsertAt = -1);
  int GetCount() const { return static_cast<int>(m_buttons.size()); }
  CTsrToolbarButton* GetButton(int iIndex) const;
  void RemoveAllButtons();

  // Appends the buttons of command uiCmd on every toolbar of the process,
  // toolbars in the order they were made, to the list; the answer is how
  // many were found.
  static int GetCommandButtons(UINT uiCmd, CObList& listButtons);
  // The kit's toolbar customisation, which this program never starts.
  static BOOL IsCustomizeMode() { return FALSE; }

private:
  std::vector<CTsrToolbarButton*> m_buttons;
};

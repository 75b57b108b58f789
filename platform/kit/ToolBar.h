// The kit's toolbars: a row of buttons at the top of a frame, drawn by our
// own code; a click sends a button's command to the frame, or opens its
// drop-down. The buttons of one command are found across all toolbars of
// the process.
#pragma once

#include <vector>

#include "platform/framework/AfxRes.h"
#include "platform/ui/Ui.h"

class CTsrToolbarButton : public CObject {
  DECLARE_DYNCREATE(CTsrToolbarButton)
public:
  CTsrToolbarButton() = default;
  CTsrToolbarButton(UINT uiID, int iImage, LPCTSTR lpszText = nullptr);
  ~CTsrToolbarButton() override = default;

  // The button was put on a bar (or taken off: null).
  virtual void OnChangeParentWnd(CWnd* pWndParent);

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

  // A bar at the top of its frame, as high as a line of the menu font with
  // the buttons' borders.
  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = AFX_IDW_TOOLBAR);

  // The toolbar owns the button from now on; the answer is its index.
  int InsertButton(CTsrToolbarButton* pButton, int iInsertAt = -1);
  int GetCount() const { return static_cast<int>(m_buttons.size()); }
  CTsrToolbarButton* GetButton(int iIndex) const;
  void RemoveAllButtons();
  // Where a button is in the bar's client area (empty without a window).
  CRect GetButtonRect(int iIndex) const;
  // The part of a button that opens its drop-down (empty for none).
  CRect GetDropDownRect(int iIndex) const;

  // Appends the buttons of command uiCmd on every toolbar of the process,
  // toolbars in the order they were made, to the list; the answer is how
  // many were found.
  static int GetCommandButtons(UINT uiCmd, CObList& listButtons);
  // While the kit's toolbar customisation runs, buttons are being arranged,
  // not used. This program never starts it.
  static BOOL IsCustomizeMode() { return s_bCustomizeMode; }
  static void SetCustomizeMode(BOOL bOn) { s_bCustomizeMode = bOn; }

protected:
  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  int ButtonWidth(int iIndex) const;
  DECLARE_MESSAGE_MAP()

private:
  std::vector<CTsrToolbarButton*> m_buttons;
  int m_nHeight = 0;
  static inline BOOL s_bCustomizeMode = FALSE;
};

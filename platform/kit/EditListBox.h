// The kit's editable list: a caption with buttons to add, delete and move
// items, over a list whose items are edited in place. Made in the place of
// a frame of a dialog's template (bound to it) or on its own with Create.
// Drawn by our own code, so that it looks and behaves the same in both
// backends; the in-place editor is an ordinary edit field.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Controls.h"

#define TSR_VSLISTBOX_BTN_NEW 0x0001
#define TSR_VSLISTBOX_BTN_DELETE 0x0002
#define TSR_VSLISTBOX_BTN_UP 0x0004
#define TSR_VSLISTBOX_BTN_DOWN 0x0008

namespace tsr {
class EditListView;
}

class CTsrEditListBox : public CWnd {
  DECLARE_DYNAMIC(CTsrEditListBox)
public:
  CTsrEditListBox();
  ~CTsrEditListBox() override;

  // A list of its own at rect: the caption is the window's text.
  BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The buttons shown over the list (TSR_VSLISTBOX_BTN_ bits).
  BOOL SetStandardButtons(UINT uiBtns = TSR_VSLISTBOX_BTN_NEW | TSR_VSLISTBOX_BTN_DELETE | TSR_VSLISTBOX_BTN_UP |
                                        TSR_VSLISTBOX_BTN_DOWN);
  UINT GetStandardButtons() const { return m_uiButtons; }

  int GetCount() const { return static_cast<int>(m_items.size()); }
  CString GetItemText(int iIndex) const;
  DWORD_PTR GetItemData(int iIndex) const;
  // At iIndex, or at the end for -1; the answer is the item's index, -1 for
  // an index outside the list.
  int AddItem(const CString& strText, DWORD_PTR dwData = 0, int iIndex = -1);
  BOOL RemoveItem(int iIndex);
  void RemoveAllItems();
  BOOL SetItemText(int iIndex, const CString& strText);
  int GetSelItem() const { return m_nSel; }
  BOOL SelectItem(int iIndex);
  CString GetCaption() const;

  // ---- what the buttons and keys do --------------------------------------------------------
  // New: an empty item after the selected one (at the end without one),
  // edited at once.
  void OnNewItem();
  // Delete: the selected item goes; its neighbour is selected.
  void OnDeleteItem();
  void OnMoveUp();
  void OnMoveDown();
  // The selected item's text in an edit field over it; Enter or leaving the
  // field keeps what was typed, Escape the text it had.
  BOOL EditItem(int iIndex);
  void EndEditItem(BOOL bOK);
  // The edit field while an item is edited, else null.
  CEdit* GetEditCtrl() const;

  // The window that shows the list (in wx and headless alike, drawn by us).
  CWnd* GetView() const;
  // Where a button (one TSR_VSLISTBOX_BTN_ bit) and an item's row are in the
  // view's client area; empty when not shown.
  CRect GetButtonRect(UINT uiBtn) const;
  CRect GetItemRect(int iIndex) const;

protected:
  void PreSubclassWindow() override;
  DECLARE_MESSAGE_MAP()

private:
  friend class tsr::EditListView;
  void MakeView();
  void Changed();
  struct Item {
    CString text;
    DWORD_PTR data = 0;
  };
  std::vector<Item> m_items;
  int m_nSel = -1;
  UINT m_uiButtons = 0;
  int m_nEditing = -1;
  std::unique_ptr<tsr::EditListView> m_view;
};

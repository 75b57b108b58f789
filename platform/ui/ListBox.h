// The list box: a column of items, sorted or in the order given, with one or
// several selected, drawn by the list itself or by its owner (the owner-draw
// styles, where the owner also measures, compares and deletes items; a class
// derived from CListBox does that itself through the reflected messages).
// Drawn by our own code, so that the pixels are the same in both backends.
#pragma once

#include <vector>

#include "platform/ui/Wnd.h"

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
public:
  CListBox();
  ~CListBox() override;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // ---- items ------------------------------------------------------------------------------
  int GetCount() const;
  // With LBS_SORT the item goes where the order puts it; the answer is its index.
  int AddString(LPCTSTR lpszItem);
  int InsertString(int nIndex, LPCTSTR lpszItem);
  int DeleteString(UINT nIndex);
  void ResetContent();
  int GetText(int nIndex, LPTSTR lpszBuffer) const;
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const;
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  void* GetItemDataPtr(int nIndex) const;
  int SetItemDataPtr(int nIndex, void* pData);
  // The first item from after nStartAfter (wrapping round) that starts with
  // the text, or equals it; LB_ERR when none does.
  int FindString(int nStartAfter, LPCTSTR lpszItem) const;
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCTSTR lpszItem);

  // ---- selection ------------------------------------------------------------------------
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  int GetSel(int nIndex) const;
  // Multiple-selection lists: one item, or every item for nIndex -1.
  int SetSel(int nIndex, BOOL bSelect = TRUE);
  int GetSelCount() const;
  int GetSelItems(int nMaxItems, LPINT rgIndex) const;
  int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem);
  int GetCaretIndex() const;
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);
  int GetAnchorIndex() const;
  void SetAnchorIndex(int nIndex);

  // ---- layout -----------------------------------------------------------------------------
  int GetTopIndex() const;
  int SetTopIndex(int nIndex);
  int GetItemRect(int nIndex, LPRECT lpRect) const;
  int GetItemHeight(int nIndex) const;
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  // The nearest item to a client point; bOutside tells a point beyond it.
  UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;

  // ---- owner-drawn items (the reflected requests) ---------------------------------------------
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
  // The list box's own handling of its messages, which classes derived from
  // it reach through Default().
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  struct Item {
    CString text;
    DWORD_PTR data = 0;
    int height = 0;
    bool selected = false;
  };

  bool OwnerDraw() const;
  bool HasStrings() const;
  bool Multiple() const;
  bool Extended() const;
  bool Valid(int i) const { return i >= 0 && i < static_cast<int>(m_items.size()); }
  int FixedHeight();
  int HeightOf(int i) const;
  int Compare(DWORD_PTR data, const CString& text, int index, bool searching) const;
  int Insert(int index, LPCTSTR item, bool sorted);
  void Measure(int index);
  void SendDelete(int index);
  int Find(int start, LPCTSTR text, bool exact) const;
  int ItemAt(int y, bool* outside) const;
  int VisibleCount(int from) const;
  void EnsureVisible(int index);
  void UpdateScroll();
  void Notify(UINT code);
  void Paint();
  void SelectOnly(int index);
  void SelectRange(int from, int to);
  void MoveCaret(int index, bool shift, bool control, bool byMouse);
  void OnKey(UINT vk);
  void OnButtonDown(CPoint pt, WPARAM flags, bool doubleClick);
  void OnDrag(CPoint pt);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);

  std::vector<Item> m_items;
  int m_top = 0;
  int m_caret = 0;
  int m_cur = -1;  // the selection of a single-selection list
  int m_anchor = 0;
  mutable int m_fixedHeight = 0;  // 0 until measured
  bool m_wantsBar = false;        // made with WS_VSCROLL: the bar comes and goes with the need
  bool m_tracking = false;
  bool m_changedByMouse = false;
};

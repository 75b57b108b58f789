// The kit's property list: rows of a name and a value a person edits in
// place, under an optional header of two captions and over an optional
// description of the chosen row. The list keeps every row; a backend shows
// it with a widget of its own and hands a person's edits back through
// EditValue, which tells the list's owner.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Variant.h"
#include "platform/kit/KitWidget.h"
#include "platform/ui/Wnd.h"

class CTsrPropList;

class CTsrProp : public CObject {
  DECLARE_DYNAMIC(CTsrProp)
public:
  CTsrProp(const CString& strName, const _variant_t& varValue, LPCTSTR lpszDescr = nullptr, DWORD_PTR dwData = 0);
  ~CTsrProp() override = default;

  const CString& GetName() const { return m_strName; }
  const _variant_t& GetValue() const { return m_varValue; }
  // The value takes the kind the row had; a value that cannot be one
  // (text that is no number, for a numeric row) leaves the row as it was.
  virtual void SetValue(const _variant_t& varValue);
  const _variant_t& GetOriginalValue() const { return m_varOriginal; }
  BOOL IsModified() const { return m_varValue != m_varOriginal; }
  LPCTSTR GetDescription() const { return m_strDescription; }
  DWORD_PTR GetData() const { return m_dwData; }
  void AllowEdit(BOOL bAllow = TRUE) { m_bAllowEdit = bAllow; }
  BOOL IsAllowEdit() const { return m_bAllowEdit; }
  CTsrPropList* GetPropList() const { return m_pWndList; }

private:
  friend class CTsrPropList;
  CString m_strName;
  _variant_t m_varValue;
  _variant_t m_varOriginal;
  CString m_strDescription;
  DWORD_PTR m_dwData;
  BOOL m_bAllowEdit = TRUE;
  CTsrPropList* m_pWndList = nullptr;
};

// Sent to the list's owner after a person changed a row's value:
// wParam the list's id, lParam the CTsrProp.
extern const UINT TSR_WM_PROPERTY_CHANGED;

class CTsrPropList : public CWnd, public tsr::KitWidget {
  DECLARE_DYNAMIC(CTsrPropList)
public:
  CTsrPropList();
  ~CTsrPropList() override;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // The list owns the row from now on; the answer is its index, -1 for a
  // null row or one that is in a list already.
  int AddProperty(CTsrProp* pProp, BOOL bRedraw = TRUE, BOOL bAdjustLayout = TRUE);
  int GetPropertyCount() const { return static_cast<int>(m_props.size()); }
  CTsrProp* GetProperty(int nIndex) const;
  CTsrProp* FindItemByData(DWORD_PTR dwData) const;
  void RemoveAll();

  void EnableHeaderCtrl(BOOL bEnable = TRUE, LPCTSTR lpszLeftColumn = L"Property", LPCTSTR lpszRightColumn = L"Value");
  BOOL IsHeaderCtrl() const { return m_bHeader; }
  const CString& GetHeaderText(int nColumn) const { return nColumn == 0 ? m_strLeft : m_strRight; }
  void EnableDescriptionArea(BOOL bEnable = TRUE);
  BOOL IsDescriptionArea() const { return m_bDescriptionArea; }

  void SetCurSel(CTsrProp* pProp, BOOL bRedraw = TRUE);
  CTsrProp* GetCurSel() const { return m_pSel; }

  // A person typed a new value into the row: it takes it and the owner
  // hears of it. FALSE for a row that takes no edits or refused the text.
  BOOL EditValue(CTsrProp* pProp, const CString& strText);

  // A row's value changed: the list shows it anew.
  void PropertyChanged(CTsrProp* pProp);

  Kind GetKitKind() const override { return Kind::PropList; }

protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

private:
  int RowHeight();
  std::vector<std::unique_ptr<CTsrProp>> m_props;
  CTsrProp* m_pSel = nullptr;
  BOOL m_bHeader = FALSE;
  BOOL m_bDescriptionArea = FALSE;
  CString m_strLeft = L"Property";
  CString m_strRight = L"Value";
};

/*
 * Keeps a list of named properties and draws them itself as a two-column grid. Each property holds
 * a variant value, the value it started with, a description and a data word. The list takes
 * ownership of each property added, and each property points back to its list, so SetValue reports
 * through PropertyChanged. Every change to content, header, description area or selection calls
 * NotifyView for an attached view and repaints the window if it exists. EditValue handles a
 * person's edit: it converts the text, then sends TSR_WM_PROPERTY_CHANGED to the parent.
 */
#include "platform/kit/PropList.h"

#include <algorithm>

#include "platform/framework/WinApp.h"
#include "platform/kit/GlobalData.h"

IMPLEMENT_DYNAMIC(CTsrProp, CObject)
IMPLEMENT_DYNAMIC(CTsrPropList, CWnd)

const UINT TSR_WM_PROPERTY_CHANGED = ::RegisterWindowMessage(L"TSR_WM_PROPERTY_CHANGED");

CTsrProp::CTsrProp(const CString& strName, const _variant_t& varValue, LPCTSTR lpszDescr, DWORD_PTR dwData)
    : m_strName(strName),
      m_varValue(varValue),
      m_varOriginal(varValue),
      m_strDescription(lpszDescr),
      m_dwData(dwData) {}

void CTsrProp::SetValue(const _variant_t& varValue) {
  _variant_t value = varValue;
  // A value of another type is converted to the current one. If that fails, the old value stays
  // and nothing is notified. An empty current value accepts any type.
  if (m_varValue.vt != VT_EMPTY && value.vt != m_varValue.vt && !value.ChangeType(m_varValue.vt)) return;
  m_varValue = value;
  if (m_pWndList) m_pWndList->PropertyChanged(this);
}

BEGIN_MESSAGE_MAP(CTsrPropList, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CTsrPropList::CTsrPropList() = default;
CTsrPropList::~CTsrPropList() = default;

BOOL CTsrPropList::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW)), nullptr, dwStyle | WS_CHILD,
                      rect, pParentWnd, nID);
}

int CTsrPropList::AddProperty(CTsrProp* pProp, BOOL, BOOL) {
  // A null property, or one already in a list (this one included), is refused with -1. Otherwise
  // the result is its index, which is the last.
  if (!pProp || pProp->m_pWndList) return -1;
  pProp->m_pWndList = this;
  m_props.emplace_back(pProp);
  NotifyView();
  if (m_hWnd) Invalidate();
  return GetPropertyCount() - 1;
}

CTsrProp* CTsrPropList::GetProperty(int nIndex) const {
  return nIndex >= 0 && nIndex < GetPropertyCount() ? m_props[static_cast<size_t>(nIndex)].get() : nullptr;
}

CTsrProp* CTsrPropList::FindItemByData(DWORD_PTR dwData) const {
  for (const auto& p : m_props)
    if (p->GetData() == dwData) return p.get();
  return nullptr;
}

void CTsrPropList::RemoveAll() {
  // The selection is cleared first so it never points at a deleted property.
  m_pSel = nullptr;
  m_props.clear();
  NotifyView();
  if (m_hWnd) Invalidate();
}

void CTsrPropList::EnableHeaderCtrl(BOOL bEnable, LPCTSTR lpszLeftColumn, LPCTSTR lpszRightColumn) {
  m_bHeader = bEnable;
  m_strLeft = lpszLeftColumn;
  m_strRight = lpszRightColumn;
  NotifyView();
  if (m_hWnd) Invalidate();
}

void CTsrPropList::EnableDescriptionArea(BOOL bEnable) {
  m_bDescriptionArea = bEnable;
  NotifyView();
  if (m_hWnd) Invalidate();
}

void CTsrPropList::SetCurSel(CTsrProp* pProp, BOOL) {
  // A property from another list is ignored; null clears the selection.
  if (pProp && pProp->m_pWndList != this) return;
  m_pSel = pProp;
  NotifyView();
  if (m_hWnd) Invalidate();
}

BOOL CTsrPropList::EditValue(CTsrProp* pProp, const CString& strText) {
  if (!pProp || pProp->m_pWndList != this || !pProp->IsAllowEdit()) return FALSE;
  _variant_t value(strText);
  // Text that cannot be converted to the property's current type fails with FALSE and leaves the
  // value as it was. An empty value takes the text as it is.
  if (pProp->GetValue().vt != VT_EMPTY && !value.ChangeType(pProp->GetValue().vt)) return FALSE;
  pProp->SetValue(value);
  // SetValue has already repainted through PropertyChanged. The parent is then told synchronously,
  // with the control ID and the property.
  if (CWnd* owner = GetParent())
    owner->SendMessage(TSR_WM_PROPERTY_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(pProp));
  return TRUE;
}

void CTsrPropList::PropertyChanged(CTsrProp*) {
  NotifyView();
  if (m_hWnd) Invalidate();
}

int CTsrPropList::RowHeight() {
  CClientDC dc(this);
  CFont* old = dc.SelectObject(GetFont() ? GetFont() : &TsrGetGlobalData().fontRegular);
  // The height of the window's font, or the kit's regular font when it has none, plus 4 pixels.
  const int h = dc.GetTextExtent(L"Ag").cy + 4;
  dc.SelectObject(old);
  return h;
}

// What shows without a widget of the desktop's: header, rows and the
// description, drawn in the window's own pixels.
void CTsrPropList::OnPaint() {
  CPaintDC dc(this);
  const CTsrGlobalData& g = TsrGetGlobalData();
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, g.clrWindow);
  CFont* old = dc.SelectObject(GetFont() ? GetFont() : &TsrGetGlobalData().fontRegular);
  dc.SetBkMode(TRANSPARENT);
  const int h = RowHeight();
  // Names go on the left half and values on the right; long texts end in an ellipsis.
  const int split = client.Width() / 2;
  int y = 0;
  auto row = [&](const CString& left, const CString& right, COLORREF back, COLORREF text) {
    dc.FillSolidRect(0, y, client.Width(), h, back);
    dc.SetTextColor(text);
    CRect l(3, y, split - 3, y + h), r(split + 3, y, client.right - 3, y + h);
    dc.DrawText(left, &l, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc.DrawText(right, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc.FillSolidRect(split, y, 1, h, g.clrBtnShadow);
    y += h;
    // A 1-pixel line in the face colour along the bottom of each row separates it from the next.
    dc.FillSolidRect(0, y - 1, client.Width(), 1, g.clrBtnFace);
  };
  if (m_bHeader) row(m_strLeft, m_strRight, g.clrBtnFace, g.clrBtnText);
  for (const auto& p : m_props) {
    const bool sel = p.get() == m_pSel;
    row(p->GetName(), p->GetValue().ToString(), sel ? g.clrHilite : g.clrWindow,
        sel ? g.clrTextHilite : g.clrWindowText);
  }
  if (m_bDescriptionArea && m_pSel) {
    // The description is three rows high at the bottom and is painted after the rows, over any
    // that reach that far. With rows 20 high in a 200-pixel window it starts at 140.
    CRect descr(3, client.bottom - 3 * h, client.right - 3, client.bottom);
    dc.FillSolidRect(0, descr.top, client.Width(), descr.Height(), g.clrBtnFace);
    dc.SetTextColor(g.clrBtnText);
    dc.DrawText(m_pSel->GetName() + L"\n" + m_pSel->GetDescription(), &descr, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  }
  dc.SelectObject(old);
}

void CTsrPropList::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  const int h = RowHeight();
  // Rows start at y = 0. With rows 20 high and a header, y = 45 gives 45/20 - 1 = 1, the second
  // property. The header row gives -1, and rows past the end give an index that GetProperty
  // rejects, so the selection stays.
  const int index = point.y / h - (m_bHeader ? 1 : 0);
  if (CTsrProp* p = GetProperty(index)) SetCurSel(p);
}

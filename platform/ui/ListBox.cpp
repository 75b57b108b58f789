/*
 * Implements a list box window inside the program. The public methods send LB_ messages to the
 * window, and Handle answers them from a vector of items (text or owner data, a selected flag and,
 * for variable owner-draw, a height) plus the indices m_cur, m_caret, m_anchor and m_top. Paint,
 * keyboard, mouse and scroll messages reach the same Handle through DefWindowProc, so every change
 * passes through code that keeps those indices in range. Owner-drawn styles pass measuring,
 * drawing, comparing and deleting to the parent through WM_MEASUREITEM, WM_DRAWITEM,
 * WM_COMPAREITEM and WM_DELETEITEM.
 */
#include "platform/ui/ListBox.h"

#include <algorithm>
#include <cstring>

#include "platform/base/TextApi.h"
#include "platform/ui/DC.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {

constexpr int kTextIndent = 2;  // a plain item's text starts this far in

// Prefix test that ignores case; an empty prefix matches every text.
bool StartsWithNoCase(const CString& text, LPCTSTR prefix) {
  const int n = static_cast<int>(std::wcslen(prefix));
  return n <= text.GetLength() && lstrcmpiW(text.Left(n), prefix) == 0;
}

}  // namespace

CListBox::CListBox() = default;
CListBox::~CListBox() = default;

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
  return CWnd::Create(cls, nullptr, dwStyle, rect, pParentWnd, nID);
}

// ---- the public calls, each a message --------------------------------------------------------------
namespace {
// lParam is cast through LPARAM, so pointers and integers share one helper; every wrapper returns
// the window's answer unchanged.
template <class T>
LRESULT Send(const CListBox* lb, UINT message, WPARAM wParam = 0, T lParam = 0) {
  return ::SendMessage(lb->GetSafeHwnd(), message, wParam, (LPARAM)(lParam));
}
}  // namespace

int CListBox::GetCount() const { return static_cast<int>(Send(this, LB_GETCOUNT, 0, 0)); }
int CListBox::AddString(LPCTSTR lpszItem) { return static_cast<int>(Send(this, LB_ADDSTRING, 0, lpszItem)); }
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem) {
  return static_cast<int>(Send(this, LB_INSERTSTRING, static_cast<WPARAM>(nIndex), lpszItem));
}
int CListBox::DeleteString(UINT nIndex) { return static_cast<int>(Send(this, LB_DELETESTRING, nIndex, 0)); }
void CListBox::ResetContent() { Send(this, LB_RESETCONTENT, 0, 0); }
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const {
  return static_cast<int>(Send(this, LB_GETTEXT, static_cast<WPARAM>(nIndex), lpszBuffer));
}
// The buffer has room for the text, a terminator and a DWORD_PTR, because a list without strings
// copies its item data instead of text; the kept length is capped at len.
void CListBox::GetText(int nIndex, CString& rString) const {
  const int len = GetTextLen(nIndex);
  if (len < 0) {
    rString.Empty();
    return;
  }
  std::wstring buf(static_cast<size_t>(len) + sizeof(DWORD_PTR) + 1, L'\0');
  const int n = GetText(nIndex, buf.data());
  rString = CString(buf.data(), std::max(0, std::min(n, len)));
}
int CListBox::GetTextLen(int nIndex) const {
  return static_cast<int>(Send(this, LB_GETTEXTLEN, static_cast<WPARAM>(nIndex), 0));
}
DWORD_PTR CListBox::GetItemData(int nIndex) const {
  return static_cast<DWORD_PTR>(Send(this, LB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return static_cast<int>(Send(this, LB_SETITEMDATA, static_cast<WPARAM>(nIndex), dwItemData));
}
void* CListBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
int CListBox::SetItemDataPtr(int nIndex, void* pData) {
  return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const {
  return static_cast<int>(Send(this, LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), lpszItem));
}
int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
  return static_cast<int>(Send(this, LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), lpszFind));
}
int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem) {
  return static_cast<int>(Send(this, LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), lpszItem));
}
int CListBox::GetCurSel() const { return static_cast<int>(Send(this, LB_GETCURSEL, 0, 0)); }
int CListBox::SetCurSel(int nSelect) {
  return static_cast<int>(Send(this, LB_SETCURSEL, static_cast<WPARAM>(nSelect), 0));
}
int CListBox::GetSel(int nIndex) const {
  return static_cast<int>(Send(this, LB_GETSEL, static_cast<WPARAM>(nIndex), 0));
}
int CListBox::SetSel(int nIndex, BOOL bSelect) {
  // The selection flag goes in wParam and the index in lParam, as Handle's LB_SETSEL expects; an
  // index of -1 there means every item.
  return static_cast<int>(Send(this, LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex));
}
int CListBox::GetSelCount() const { return static_cast<int>(Send(this, LB_GETSELCOUNT, 0, 0)); }
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const {
  return static_cast<int>(Send(this, LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), rgIndex));
}
// Both indices are cut to 16 bits to fit MAKELPARAM, so items past 65535 cannot be addressed
// through this call.
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
  return static_cast<int>(Send(this, LB_SELITEMRANGE, static_cast<WPARAM>(bSelect),
                               MAKELPARAM(static_cast<WORD>(nFirstItem), static_cast<WORD>(nLastItem))));
}
int CListBox::GetCaretIndex() const { return static_cast<int>(Send(this, LB_GETCARETINDEX, 0, 0)); }
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll) {
  return static_cast<int>(Send(this, LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), bScroll));
}
int CListBox::GetAnchorIndex() const { return static_cast<int>(Send(this, LB_GETANCHORINDEX, 0, 0)); }
void CListBox::SetAnchorIndex(int nIndex) { Send(this, LB_SETANCHORINDEX, static_cast<WPARAM>(nIndex), 0); }
int CListBox::GetTopIndex() const { return static_cast<int>(Send(this, LB_GETTOPINDEX, 0, 0)); }
int CListBox::SetTopIndex(int nIndex) {
  return static_cast<int>(Send(this, LB_SETTOPINDEX, static_cast<WPARAM>(nIndex), 0));
}
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const {
  return static_cast<int>(Send(this, LB_GETITEMRECT, static_cast<WPARAM>(nIndex), lpRect));
}
int CListBox::GetItemHeight(int nIndex) const {
  return static_cast<int>(Send(this, LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex), 0));
}
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
  return static_cast<int>(Send(this, LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), cyItemHeight));
}
// The low word is the item; the high word is non-zero when the point lies outside any item.
// Coordinates are also cut to 16 bits.
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
  const auto r =
      static_cast<DWORD>(Send(this, LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))));
  bOutside = HIWORD(r) ? TRUE : FALSE;
  return LOWORD(r);
}

// ---- owner-drawn items ------------------------------------------------------------------------------
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

// Reflected owner-draw messages go to the virtual handlers. WM_COMPAREITEM reports the handler's
// answer as the result, and the others report TRUE.
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    case WM_COMPAREITEM: {
      const int r = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
      if (pResult) *pResult = r;
      return TRUE;
    }
    case WM_DELETEITEM: DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); break;
    default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  }
  if (pResult) *pResult = TRUE;
  return TRUE;
}

// ---- the list's own behaviour ---------------------------------------------------------------------
bool CListBox::OwnerDraw() const { return (GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// Lists that are not owner-drawn always keep text; owner-drawn lists keep it only with
// LBS_HASSTRINGS and otherwise store the string pointer as item data.
bool CListBox::HasStrings() const { return !OwnerDraw() || (GetStyle() & LBS_HASSTRINGS); }
bool CListBox::Multiple() const { return (GetStyle() & LBS_MULTIPLESEL) != 0; }
// LBS_MULTIPLESEL wins when both selection styles are set.
bool CListBox::Extended() const { return !Multiple() && (GetStyle() & LBS_EXTENDEDSEL); }

// Cached after the first call. It starts from the font's tmHeight (16 if the metrics fail) and,
// for LBS_OWNERDRAWFIXED, lets the parent change it through one WM_MEASUREITEM for item 0. The
// result is at least 1; WM_SETFONT clears the cache and LB_SETITEMHEIGHT replaces it.
int CListBox::FixedHeight() {
  if (m_fixedHeight > 0) return m_fixedHeight;
  int height = 16;
  {
    CClientDC dc(this);
    CFont* font = GetFont();
    CGdiObject* old = font ? dc.SelectObject(font) : dc.SelectStockObject(DEFAULT_GUI_FONT);
    TEXTMETRIC tm{};
    if (dc.GetTextMetrics(&tm)) height = tm.tmHeight;
    // The previous font is put back before the DC is released.
    dc.SelectObject(old);
  }
  if (GetStyle() & LBS_OWNERDRAWFIXED) {
    CRect client;
    GetClientRect(&client);
    MEASUREITEMSTRUCT mis{ODT_LISTBOX,
                          static_cast<UINT>(GetDlgCtrlID()),
                          0,
                          static_cast<UINT>(client.Width()),
                          static_cast<UINT>(height),
                          0};
    ::SendMessage(::GetParent(m_hWnd), WM_MEASUREITEM, static_cast<WPARAM>(GetDlgCtrlID()),
                  reinterpret_cast<LPARAM>(&mis));
    height = static_cast<int>(mis.itemHeight);
  }
  m_fixedHeight = std::max(1, height);
  return m_fixedHeight;
}

int CListBox::HeightOf(int i) const {
  // Items of variable owner-draw lists carry their own height; every other item, and any index out
  // of range, takes the fixed height.
  if ((GetStyle() & LBS_OWNERDRAWVARIABLE) && Valid(i)) return std::max(1, m_items[static_cast<size_t>(i)].height);
  return const_cast<CListBox*>(this)->FixedHeight();
}

// Answers below 0, 0 or above 0 for the given text or data against item index. String lists
// compare without case; other lists ask the parent, with the value in itemData1 and itemID1 set to
// -1.
int CListBox::Compare(DWORD_PTR data, const CString& text, int index, bool searching) const {
  const Item& other = m_items[static_cast<size_t>(index)];
  if (HasStrings()) return lstrcmpiW(text, other.text);
  // The owner orders the items; a search hands it the value searched for.
  (void)searching;
  COMPAREITEMSTRUCT cis{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID()), m_hWnd,     static_cast<UINT>(-1),
                        data,        static_cast<UINT>(index),          other.data, 0};
  return static_cast<int>(::SendMessage(::GetParent(m_hWnd), WM_COMPAREITEM, static_cast<WPARAM>(GetDlgCtrlID()),
                                        reinterpret_cast<LPARAM>(&cis)));
}

void CListBox::Measure(int index) {
  if (!(GetStyle() & LBS_OWNERDRAWVARIABLE) || !Valid(index)) return;
  CRect client;
  GetClientRect(&client);
  // A fixed height already cached is offered as the suggestion; otherwise FixedHeight works it
  // out.
  const int base = m_fixedHeight > 0 && !(GetStyle() & LBS_OWNERDRAWFIXED) ? m_fixedHeight : FixedHeight();
  Item& it = m_items[static_cast<size_t>(index)];
  MEASUREITEMSTRUCT mis{ODT_LISTBOX,
                        static_cast<UINT>(GetDlgCtrlID()),
                        static_cast<UINT>(index),
                        static_cast<UINT>(client.Width()),
                        static_cast<UINT>(base),
                        it.data};
  ::SendMessage(::GetParent(m_hWnd), WM_MEASUREITEM, static_cast<WPARAM>(GetDlgCtrlID()),
                reinterpret_cast<LPARAM>(&mis));
  // Valid is checked again because the parent's handler can change the list while it runs.
  if (Valid(index)) m_items[static_cast<size_t>(index)].height = std::max(1, static_cast<int>(mis.itemHeight));
}

// Sorted, the item goes before the first item that compares greater, so equal items keep their
// insertion order: inserting b into a, b, c lands at index 2. Unsorted, -1 appends and an index
// past the end fails with LB_ERR.
int CListBox::Insert(int index, LPCTSTR item, bool sorted) {
  Item it;
  if (HasStrings()) it.text = item ? item : L"";
  else it.data = reinterpret_cast<DWORD_PTR>(item);
  const int count = static_cast<int>(m_items.size());
  if (sorted) {
    index = count;
    for (int i = 0; i < count; ++i)
      if (Compare(it.data, it.text, i, false) < 0) {
        index = i;
        break;
      }
  } else if (index < 0 || index > count) {
    if (index > count) return LB_ERR;
    index = count;
  }
  m_items.insert(m_items.begin() + index, it);
  // Caret and anchor at or after the insertion point move along only when the list already had
  // items, so the first item leaves them at 0.
  auto shift = [&](int& v) {
    if (v >= index && count > 0) ++v;
  };
  // An m_cur of -1 stays -1, since it is never at or after a valid index.
  if (m_cur >= index) ++m_cur;
  shift(m_caret);
  shift(m_anchor);
  // The owner measures the item once it is in the list, so that it can ask
  // the list about it (its count, for one).
  Measure(index);
  UpdateScroll();
  if (!(GetStyle() & LBS_NOREDRAW)) Invalidate();
  return index;
}

// Items whose data is 0 are not reported to the parent.
void CListBox::SendDelete(int index) {
  const Item& it = m_items[static_cast<size_t>(index)];
  if (!it.data) return;
  DELETEITEMSTRUCT dis{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID()), static_cast<UINT>(index), m_hWnd, it.data};
  ::SendMessage(::GetParent(m_hWnd), WM_DELETEITEM, static_cast<WPARAM>(GetDlgCtrlID()),
                reinterpret_cast<LPARAM>(&dis));
}

// Searches in a circle from the item after start, so each item is tried once; a start of -1 or out
// of range begins at 0. With start 2 of 5 items, the order is 3, 4, 0, 1, 2.
int CListBox::Find(int start, LPCTSTR text, bool exact) const {
  const int n = static_cast<int>(m_items.size());
  if (n == 0 || !text) return LB_ERR;
  const int first = (start < 0 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    const int i = (first + k) % n;
    const Item& it = m_items[static_cast<size_t>(i)];
    // Text lists match by prefix, or by whole text when exact, ignoring case; sorted data lists
    // ask the parent; other data lists compare the stored value with the pointer given.
    bool match;
    if (HasStrings()) match = exact ? lstrcmpiW(it.text, text) == 0 : StartsWithNoCase(it.text, text);
    else if (GetStyle() & LBS_SORT) match = Compare(reinterpret_cast<DWORD_PTR>(text), CString(), i, true) == 0;
    else match = it.data == reinterpret_cast<DWORD_PTR>(text);
    if (match) return i;
  }
  return LB_ERR;
}

// Walks the heights down from m_top. A y above the list answers m_top; a y below the last item
// answers the last index with outside set. An empty list answers 0, outside.
int CListBox::ItemAt(int y, bool* outside) const {
  const int n = static_cast<int>(m_items.size());
  *outside = true;
  if (n == 0) return 0;
  if (y < 0) return m_top;
  int top = 0;
  for (int i = m_top; i < n; ++i) {
    const int h = HeightOf(i);
    if (y < top + h) {
      *outside = false;
      return i;
    }
    top += h;
  }
  return n - 1;
}

// Counts items from 'from' that fit wholly in the client height, never fewer than 1: heights of
// 20, 20, 20 in a 50-pixel client give 2.
int CListBox::VisibleCount(int from) const {
  CRect client;
  GetClientRect(&client);
  int count = 0;
  int y = 0;
  for (int i = std::max(0, from); i < static_cast<int>(m_items.size()); ++i) {
    y += HeightOf(i);
    if (y > client.Height()) break;
    ++count;
  }
  return std::max(count, 1);
}

// Scrolls straight up to an item above the top; otherwise it advances m_top one item at a time
// until the item's bottom fits.
void CListBox::EnsureVisible(int index) {
  if (!Valid(index)) return;
  if (index < m_top) {
    m_top = index;
  } else {
    CRect client;
    GetClientRect(&client);
    auto bottomOf = [&] {
      int y = 0;
      for (int i = m_top; i <= index; ++i) y += HeightOf(i);
      return y;
    };
    while (m_top < index && bottomOf() > client.Height()) ++m_top;
  }
  UpdateScroll();
}

void CListBox::UpdateScroll() {
  const int n = static_cast<int>(m_items.size());
  // Items fill the list from the top: no empty space below the last one
  // while earlier items are out of sight.
  CRect client;
  GetClientRect(&client);
  // m_top is clamped first, then pulled back while the item above and everything below it still
  // fit, so a scrolled list never ends in blank space.
  m_top = std::clamp(m_top, 0, std::max(0, n - 1));
  while (m_top > 0) {
    int h = 0;
    for (int i = m_top - 1; i < n; ++i) h += HeightOf(i);
    if (h > client.Height()) break;
    --m_top;
  }
  // A list made without a scroll bar never shows one.
  if (!m_wantsBar) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((GetStyle() & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
  si.nMin = 0;
  // The range is counted in items, not pixels; nPage is the number of whole items that fit from
  // the top.
  si.nMax = n - 1;
  si.nPage = static_cast<UINT>(n ? VisibleCount(m_top) : 0);
  si.nPos = m_top;
  SetScrollInfo(SB_VERT, &si);
}

// Selection change, double-click and cancel notices go out only with LBS_NOTIFY; focus notices
// always go.
void CListBox::Notify(UINT code) {
  const bool needsNotifyStyle = code == LBN_SELCHANGE || code == LBN_DBLCLK || code == LBN_SELCANCEL;
  if (needsNotifyStyle && !(GetStyle() & LBS_NOTIFY)) return;
  ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), static_cast<WORD>(code)),
                reinterpret_cast<LPARAM>(m_hWnd));
}

void CListBox::Paint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CFont* font = GetFont();
  CGdiObject* old = font ? dc.SelectObject(font) : dc.SelectStockObject(DEFAULT_GUI_FONT);
  const bool focused = ::GetFocus() == m_hWnd;
  const bool enabled = IsWindowEnabled() != FALSE;
  const UINT id = static_cast<UINT>(GetDlgCtrlID());
  int y = 0;
  // Drawing stops at the first item that starts below the client area.
  for (int i = m_top; i < static_cast<int>(m_items.size()) && y < client.Height(); ++i) {
    const CRect rc(0, y, client.Width(), y + HeightOf(i));
    y = rc.bottom;
    const Item& it = m_items[static_cast<size_t>(i)];
    // Multiple and extended lists use each item's flag; single-selection lists use m_cur.
    const bool selected = Multiple() || Extended() ? it.selected : i == m_cur;
    if (OwnerDraw()) {
      UINT state = 0;
      if (selected) state |= ODS_SELECTED;
      if (focused && i == m_caret) state |= ODS_FOCUS;
      if (!enabled) state |= ODS_DISABLED;
      DRAWITEMSTRUCT dis{ODT_LISTBOX, id,     static_cast<UINT>(i), ODA_DRAWENTIRE, state, m_hWnd, dc.GetSafeHdc(),
                         rc,          it.data};
      // SaveDC and RestoreDC undo whatever the parent selects into the DC.
      const int saved = dc.SaveDC();
      ::SendMessage(::GetParent(m_hWnd), WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&dis));
      dc.RestoreDC(saved);
      // As the system's list box does, the focus is drawn in a pass of its own.
      if (state & ODS_FOCUS) {
        dis.itemAction = ODA_FOCUS;
        const int again = dc.SaveDC();
        ::SendMessage(::GetParent(m_hWnd), WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&dis));
        dc.RestoreDC(again);
      }
      continue;
    }
    dc.FillSolidRect(&rc, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(!enabled ? COLOR_GRAYTEXT : (selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)));
    CRect text = rc;
    text.left += kTextIndent;
    dc.DrawText(it.text, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (focused && i == m_caret) dc.DrawFocusRect(&rc);
  }
  // Space below the last item is cleared to the window colour.
  if (y < client.Height()) dc.FillSolidRect(0, y, client.Width(), client.Height() - y, ::GetSysColor(COLOR_WINDOW));
  dc.SelectObject(old);
}

// Clears every flag and sets m_cur even for an invalid index, which leaves nothing selected.
void CListBox::SelectOnly(int index) {
  for (Item& it : m_items) it.selected = false;
  if (Valid(index)) m_items[static_cast<size_t>(index)].selected = true;
  m_cur = index;
}

void CListBox::SelectRange(int from, int to) {
  if (from > to) std::swap(from, to);
  for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
    m_items[static_cast<size_t>(i)].selected = i >= from && i <= to;
}

// In extended mode, Shift selects from the anchor to the index, Control moves only the caret, and
// a plain move selects one item and resets the anchor. A change made by the mouse is only
// recorded, so that LBN_SELCHANGE goes out once, at button release.
void CListBox::MoveCaret(int index, bool shift, bool control, bool byMouse) {
  const int n = static_cast<int>(m_items.size());
  if (n == 0) return;
  index = std::clamp(index, 0, n - 1);
  bool changed = false;
  m_caret = index;
  if (Multiple()) {
    // The caret moves alone; Space or a click chooses.
  } else if (Extended()) {
    if (shift) SelectRange(m_anchor, index);
    else if (!control) SelectOnly(index);
    if (!shift) m_anchor = index;
    changed = true;
  } else if (m_cur != index) {
    m_cur = index;
    changed = true;
  }
  EnsureVisible(index);
  Invalidate(FALSE);
  if (!changed) return;
  if (byMouse) m_changedByMouse = true;
  else Notify(LBN_SELCHANGE);
}

void CListBox::OnKey(UINT vk) {
  const int n = static_cast<int>(m_items.size());
  if (n == 0) return;
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  const bool control = ::GetKeyState(VK_CONTROL) < 0;
  // A page step is one less than the visible count, so one item stays in view: with 10 visible, a
  // page moves 9.
  const int page = std::max(1, VisibleCount(m_top) - 1);
  int to;
  switch (vk) {
    case VK_UP: to = m_caret - 1; break;
    case VK_DOWN: to = m_caret + 1; break;
    case VK_PRIOR: to = m_caret - page; break;
    case VK_NEXT: to = m_caret + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    // Space toggles the caret item in multiple mode, or in extended mode with Control, and
    // notifies at once.
    case VK_SPACE:
      if (Multiple() || (Extended() && control)) {
        Item& it = m_items[static_cast<size_t>(m_caret)];
        it.selected = !it.selected;
        Invalidate(FALSE);
        Notify(LBN_SELCHANGE);
      }
      return;
    default: return;
  }
  MoveCaret(to, shift, control, false);
}

void CListBox::OnButtonDown(CPoint pt, WPARAM flags, bool doubleClick) {
  // A parent reacting to the focus change can destroy the window, so the window is checked before
  // going on.
  if (::GetFocus() != m_hWnd) SetFocus();
  if (!::IsWindow(m_hWnd)) return;
  bool outside = false;
  const int i = ItemAt(pt.y, &outside);
  // A click below the last item changes nothing.
  if (m_items.empty() || outside) return;
  if (Multiple()) {
    Item& it = m_items[static_cast<size_t>(i)];
    it.selected = !it.selected;
    m_caret = m_anchor = i;
    m_changedByMouse = true;
    Invalidate(FALSE);
  } else if (Extended()) {
    if (flags & MK_SHIFT) {
      SelectRange(m_anchor, i);
    } else if (flags & MK_CONTROL) {
      m_items[static_cast<size_t>(i)].selected = !m_items[static_cast<size_t>(i)].selected;
      m_anchor = i;
    } else {
      SelectOnly(i);
      m_anchor = i;
    }
    m_caret = i;
    m_changedByMouse = true;
    m_tracking = true;
    SetCapture();
    Invalidate(FALSE);
  } else {
    m_tracking = true;
    SetCapture();
    MoveCaret(i, false, false, true);
  }
  // The double-click notice follows whatever selection the click made.
  if (doubleClick) Notify(LBN_DBLCLK);
}

// Runs only while tracking. Extended lists stretch the range from the anchor, and single lists
// move the selection with the pointer; multiple-selection clicks never start tracking.
void CListBox::OnDrag(CPoint pt) {
  bool outside = false;
  const int i = ItemAt(pt.y, &outside);
  if (m_items.empty()) return;
  if (Extended()) {
    SelectRange(m_anchor, i);
    m_caret = i;
    m_changedByMouse = true;
    EnsureVisible(i);
    Invalidate(FALSE);
  } else {
    MoveCaret(i, false, false, true);
  }
}

// Messages that Handle does not claim go to the base window procedure.
LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  bool handled = true;
  const LRESULT r = Handle(message, wParam, lParam, &handled);
  return handled ? r : CWnd::DefWindowProc(message, wParam, lParam);
}

LRESULT CListBox::Handle(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  const int n = static_cast<int>(m_items.size());
  // Most LB_ messages take their item index from wParam.
  const int i = static_cast<int>(wParam);
  const bool single = !Multiple() && !Extended();
  switch (message) {
    case LB_ADDSTRING: return Insert(-1, reinterpret_cast<LPCTSTR>(lParam), (GetStyle() & LBS_SORT) != 0);
    case LB_INSERTSTRING: return Insert(i, reinterpret_cast<LPCTSTR>(lParam), false);
    case LB_DELETESTRING: {
      if (!Valid(i)) return LB_ERR;
      // Valid is checked again after notifying the parent, which may have changed the list.
      SendDelete(i);
      if (!Valid(i)) return LB_ERR;
      m_items.erase(m_items.begin() + i);
      // Removing the current item leaves no selection; later indices move down by one.
      if (m_cur == i) m_cur = -1;
      else if (m_cur > i) --m_cur;
      // Caret and anchor move down when they were after the removed item or are now past the end,
      // never below 0.
      if (m_caret > i || m_caret >= static_cast<int>(m_items.size())) m_caret = std::max(0, m_caret - 1);
      if (m_anchor > i || m_anchor >= static_cast<int>(m_items.size())) m_anchor = std::max(0, m_anchor - 1);
      UpdateScroll();
      Invalidate();
      return static_cast<LRESULT>(m_items.size());
    }
    case LB_RESETCONTENT:
      // Bounded by both the old count and the current size, in case a parent's WM_DELETEITEM
      // shrinks the list.
      for (int k = 0; k < n && k < static_cast<int>(m_items.size()); ++k) SendDelete(k);
      m_items.clear();
      m_cur = -1;
      m_caret = m_anchor = m_top = 0;
      UpdateScroll();
      Invalidate();
      return 0;
    case LB_GETCOUNT: return n;
    case LB_GETTEXT: {
      if (!Valid(i) || !lParam) return LB_ERR;
      const Item& it = m_items[static_cast<size_t>(i)];
      if (!HasStrings()) {
        // Without strings, the item data is copied as raw bytes and its size is returned.
        std::memcpy(reinterpret_cast<void*>(lParam), &it.data, sizeof it.data);
        return sizeof it.data;
      }
      // Copies the text with its terminator, so the buffer must hold GetTextLen+1 characters.
      std::wmemcpy(reinterpret_cast<LPTSTR>(lParam), it.text.GetString(), static_cast<size_t>(it.text.GetLength()) + 1);
      return it.text.GetLength();
    }
    case LB_GETTEXTLEN:
      if (!Valid(i)) return LB_ERR;
      return HasStrings() ? m_items[static_cast<size_t>(i)].text.GetLength() : static_cast<int>(sizeof(DWORD_PTR));
    case LB_GETITEMDATA: return Valid(i) ? static_cast<LRESULT>(m_items[static_cast<size_t>(i)].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!Valid(i)) return LB_ERR;
      m_items[static_cast<size_t>(i)].data = static_cast<DWORD_PTR>(lParam);
      return LB_OKAY;
    case LB_FINDSTRING: return Find(i, reinterpret_cast<LPCTSTR>(lParam), false);
    case LB_FINDSTRINGEXACT: return Find(i, reinterpret_cast<LPCTSTR>(lParam), true);
    case LB_SELECTSTRING: {
      const int found = Find(i, reinterpret_cast<LPCTSTR>(lParam), false);
      if (found == LB_ERR) return LB_ERR;
      // A single list makes the found item current; other lists select it without clearing the
      // rest.
      if (single) Handle(LB_SETCURSEL, static_cast<WPARAM>(found), 0, handled);
      else Handle(LB_SETSEL, TRUE, found, handled);
      return found;
    }
    case LB_SETCURSEL:
      if (!single) return LB_ERR;
      // An invalid index, -1 included, clears the selection and still answers LB_ERR.
      if (i < 0 || !Valid(i)) {
        m_cur = -1;
        Invalidate(FALSE);
        return LB_ERR;
      }
      m_cur = m_caret = i;
      EnsureVisible(i);
      Invalidate(FALSE);
      return i;
    case LB_GETCURSEL:
      if (single) return m_cur >= 0 ? m_cur : LB_ERR;
      // Multiple and extended lists answer the caret index.
      return n ? m_caret : LB_ERR;
    case LB_GETSEL:
      if (!Valid(i)) return LB_ERR;
      return single ? (i == m_cur ? 1 : 0) : (m_items[static_cast<size_t>(i)].selected ? 1 : 0);
    case LB_SETSEL: {
      if (single) return LB_ERR;
      const int which = static_cast<int>(lParam);
      // An index of -1 sets or clears every item.
      if (which == -1) {
        for (Item& it : m_items) it.selected = wParam != 0;
      } else {
        if (!Valid(which)) return LB_ERR;
        m_items[static_cast<size_t>(which)].selected = wParam != 0;
      }
      Invalidate(FALSE);
      return LB_OKAY;
    }
    case LB_GETSELCOUNT:
      if (single) return LB_ERR;
      return std::count_if(m_items.begin(), m_items.end(), [](const Item& it) { return it.selected; });
    case LB_GETSELITEMS: {
      if (single) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int got = 0;
      // Stops after wParam entries, and writes nothing when the buffer is null.
      for (int k = 0; k < n && got < i && out; ++k)
        if (m_items[static_cast<size_t>(k)].selected) out[got++] = k;
      return got;
    }
    case LB_SELITEMRANGE: {
      if (single) return LB_ERR;
      int first = LOWORD(static_cast<DWORD_PTR>(lParam));
      int last = HIWORD(static_cast<DWORD_PTR>(lParam));
      if (first > last) std::swap(first, last);
      for (int k = first; k <= last && k < n; ++k) m_items[static_cast<size_t>(k)].selected = wParam != 0;
      Invalidate(FALSE);
      return LB_OKAY;
    }
    case LB_SETCARETINDEX:
      if (!Valid(i)) return LB_ERR;
      m_caret = i;
      EnsureVisible(i);
      Invalidate(FALSE);
      return LB_OKAY;
    case LB_GETCARETINDEX: return m_caret;
    case LB_SETANCHORINDEX:
      if (!Valid(i)) return LB_ERR;
      m_anchor = i;
      return LB_OKAY;
    case LB_GETANCHORINDEX: return m_anchor;
    case LB_GETTOPINDEX: return m_top;
    case LB_SETTOPINDEX:
      if (!Valid(i)) return LB_ERR;
      m_top = i;
      UpdateScroll();
      Invalidate(FALSE);
      return LB_OKAY;
    case LB_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      // An empty list still answers a rectangle for item 0.
      if (!r || (!Valid(i) && !(i == 0 && n == 0))) return LB_ERR;
      CRect client;
      GetClientRect(&client);
      int y = 0;
      // Items above m_top get a negative y: with m_top 3 and heights of 20, item 1 sits at y -40.
      if (i >= m_top)
        for (int k = m_top; k < i; ++k) y += HeightOf(k);
      else
        for (int k = i; k < m_top; ++k) y -= HeightOf(k);
      *r = CRect(0, y, client.Width(), y + HeightOf(i));
      return LB_OKAY;
    }
    case LB_GETITEMHEIGHT: return HeightOf(i);
    case LB_SETITEMHEIGHT: {
      const int h = static_cast<int>(LOWORD(static_cast<DWORD_PTR>(lParam)));
      // Heights are limited to 1..255.
      if (h <= 0 || h > 255) return LB_ERR;
      if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
        if (!Valid(i)) return LB_ERR;
        m_items[static_cast<size_t>(i)].height = h;
      } else {
        // This height replaces the cached one until WM_SETFONT clears it, which it does not do for
        // fixed owner-draw lists.
        m_fixedHeight = h;
      }
      UpdateScroll();
      Invalidate();
      return LB_OKAY;
    }
    case LB_ITEMFROMPOINT: {
      bool outside = false;
      const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      const int item = ItemAt(pt.y, &outside);
      CRect client;
      GetClientRect(&client);
      if (pt.x < 0 || pt.x >= client.Width()) outside = true;
      // The low word is the item; the high word is 1 when the point lies outside an item or
      // outside the client width.
      return MAKELONG(static_cast<WORD>(item), static_cast<WORD>(outside ? 1 : 0));
    }
    case WM_NCCREATE:
      // The create style decides whether a scroll bar was asked for; without one, UpdateScroll
      // sets no scroll info.
      if (const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam)) m_wantsBar = (cs->style & WS_VSCROLL) != 0;
      return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_PAINT: Paint(); return 0;
    case WM_ERASEBKGND: {
      CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
      CRect client;
      GetClientRect(&client);
      if (dc) dc->FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
      return TRUE;
    }
    case WM_KEYDOWN: OnKey(static_cast<UINT>(wParam)); return 0;
    case WM_CHAR: {
      const auto ch = static_cast<wchar_t>(wParam);
      // Typing a character jumps to the next item that starts with it, searching after the caret
      // and wrapping around.
      if (!HasStrings() || ch < L' ' || n == 0) return 0;
      const wchar_t prefix[2] = {ch, 0};
      const int found = Find(m_caret, prefix, false);
      if (found != LB_ERR) MoveCaret(found, false, false, false);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnButtonDown(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), wParam, message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      if (m_tracking) OnDrag(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    case WM_LBUTTONUP:
      if (m_tracking) {
        m_tracking = false;
        ReleaseCapture();
      }
      // A selection made with the mouse is announced once, at release.
      if (m_changedByMouse) {
        m_changedByMouse = false;
        Notify(LBN_SELCHANGE);
      }
      return 0;
    // Losing capture any other way ends tracking without a notice.
    case WM_CAPTURECHANGED: m_tracking = false; return 0;
    case WM_SETFOCUS:
      Invalidate(FALSE);
      Notify(LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (m_tracking) {
        m_tracking = false;
        ReleaseCapture();
      }
      Invalidate(FALSE);
      Notify(LBN_KILLFOCUS);
      return 0;
    case WM_VSCROLL: {
      int top = m_top;
      const int page = VisibleCount(m_top);
      switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_THUMBTRACK:
        // The thumb position comes from the 16-bit high word.
        case SB_THUMBPOSITION: top = HIWORD(wParam); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = n - 1; break;
        default: return 0;
      }
      m_top = std::clamp(top, 0, std::max(0, n - 1));
      UpdateScroll();
      Invalidate(FALSE);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // Each notch scrolls three items, and deltas smaller than WHEEL_DELTA are dropped: a delta
      // of 240 scrolls up six.
      const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      m_top = std::clamp(m_top - 3 * notches, 0, std::max(0, n - 1));
      UpdateScroll();
      Invalidate(FALSE);
      return TRUE;
    }
    case WM_SIZE: UpdateScroll(); return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_SETFONT: {
      const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
      // A new font changes the text height, so the cache is cleared, except for fixed owner-draw
      // lists whose height the parent set.
      if (!(GetStyle() & LBS_OWNERDRAWFIXED)) m_fixedHeight = 0;
      UpdateScroll();
      Invalidate();
      return r;
    }
    case WM_DESTROY:
      // Items with data of their own are given back to the owner.
      for (int k = 0; k < static_cast<int>(m_items.size()); ++k) SendDelete(k);
      m_items.clear();
      return CWnd::DefWindowProc(message, wParam, lParam);
    default: *handled = false; return 0;
  }
}

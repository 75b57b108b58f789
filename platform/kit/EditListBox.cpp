/*
 * Keeps the items, selection and edit state in CTsrEditListBox and shows them in an EditListView,
 * a child of the same parent that takes the original window's place and tab position while that
 * window is hidden. The view turns clicks, wheel turns and keys into calls on the owner, which
 * changes its vector and calls Changed to scroll the selection into view and repaint. Editing
 * places an InPlaceEdit over the item's row; Enter, Escape and losing focus come back to the view
 * as a posted kEndEdit, and EndEditItem then takes the field's text and destroys the field.
 */
#include "platform/kit/EditListBox.h"

#include <algorithm>

#include "platform/framework/WinApp.h"
#include "platform/kit/GlobalData.h"
#include "platform/kit/KitWidget.h"
#include "platform/ui/WindowData.h"

IMPLEMENT_DYNAMIC(CTsrEditListBox, CWnd)

BEGIN_MESSAGE_MAP(CTsrEditListBox, CWnd)
END_MESSAGE_MAP()

namespace tsr {

namespace {
// Posted to the view to end the edit; wParam is TRUE to keep the typed text.
constexpr UINT kEndEdit = WM_APP + 0x231;
// What a click asks for happens once the click is over: the desktop gives
// the clicked window the keyboard after the press, which would end an edit
// started during it.
constexpr UINT kPressLater = WM_APP + 0x232;
// Posted to start editing a clicked row; wParam is its index.
constexpr UINT kEditLater = WM_APP + 0x233;
constexpr UINT kEditId = 1;
}  // namespace

// The field an item is edited in: it keeps Enter and Escape from the dialog.
class InPlaceEdit : public CEdit {
public:
  explicit InPlaceEdit(HWND view) : m_view(view) {}

protected:
  afx_msg UINT OnGetDlgCode() { return DLGC_WANTALLKEYS | DLGC_HASSETSEL | DLGC_WANTCHARS; }
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // The field goes once the key is handled: the list ends the edit later.
    if (nChar == VK_RETURN || nChar == VK_ESCAPE) {
      ::PostMessage(m_view, kEndEdit, nChar == VK_RETURN, 0);
      return;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
  }
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // The characters that follow Enter and Escape are dropped so they are not typed into the
    // field.
    if (nChar == L'\r' || nChar == 0x1B) return;
    CEdit::OnChar(nChar, nRepCnt, nFlags);
  }
  DECLARE_MESSAGE_MAP()

private:
  HWND m_view;
};

BEGIN_MESSAGE_MAP(InPlaceEdit, CEdit)
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_CHAR()
END_MESSAGE_MAP()

class EditListView : public CWnd {
public:
  explicit EditListView(CTsrEditListBox* owner) : m_owner(owner) {}

  // The order matches the glyphs table in Paint, which is indexed by these values.
  enum Button { kNew, kDelete, kUp, kDown };

  int RowHeight() const { return m_rowHeight; }
  int CaptionHeight() const { return m_rowHeight + 4; }
  CRect ListRect() const {
    CRect r;
    GetClientRect(&r);
    // The list starts under the caption, but never below the client area's bottom.
    r.top = std::min(r.bottom, static_cast<LONG>(CaptionHeight()));
    return r;
  }
  // The item's row in the view, empty when it is scrolled out.
  CRect RowRect(int index) const {
    CRect list = ListRect();
    list.DeflateRect(1, 1);
    const int y = list.top + (index - m_top) * m_rowHeight;
    // A row is refused when it lies above m_top or its top is at or past the list's bottom; a row
    // cut by the bottom is still returned, and Paint clips it.
    if (index < m_top || y + m_rowHeight > list.bottom + m_rowHeight - 1) return CRect();
    return CRect(list.left, y, list.right, y + m_rowHeight);
  }
  // The buttons shown, right to left from the caption's end.
  std::vector<std::pair<Button, CRect>> Buttons() const {
    std::vector<std::pair<Button, CRect>> buttons;
    CRect client;
    GetClientRect(&client);
    // Example: a row height of 18 gives a caption of 22 and buttons of 20, so the first shown
    // button spans client.right - 21 to client.right - 1 and each next one sits 21 pixels further
    // left.
    const int size = CaptionHeight() - 2;
    int x = client.right;
    const std::pair<Button, UINT> order[] = {{kDown, TSR_VSLISTBOX_BTN_DOWN},
                                             {kUp, TSR_VSLISTBOX_BTN_UP},
                                             {kDelete, TSR_VSLISTBOX_BTN_DELETE},
                                             {kNew, TSR_VSLISTBOX_BTN_NEW}};
    for (const auto& [button, bit] : order) {
      if (!(m_owner->m_uiButtons & bit)) continue;
      x -= size + 1;
      buttons.emplace_back(button, CRect(x, 1, x + size, 1 + size));
    }
    return buttons;
  }
  void Press(Button b) {
    switch (b) {
      case kNew: m_owner->OnNewItem(); break;
      case kDelete: m_owner->OnDeleteItem(); break;
      case kUp: m_owner->OnMoveUp(); break;
      case kDown: m_owner->OnMoveDown(); break;
    }
  }
  void EnsureVisible(int index) {
    if (index < 0) return;
    // Rows that fit inside the list's 1-pixel border, at least one; m_top moves only when the
    // index lies above or below them.
    const int visible = std::max(1, (ListRect().Height() - 2) / std::max(1, m_rowHeight));
    if (index < m_top) m_top = index;
    else if (index >= m_top + visible) m_top = index - visible + 1;
  }
  void Measure() {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    m_rowHeight = dc.GetTextExtent(L"Ag").cy + 4;
    dc.SelectObject(old);
  }
  InPlaceEdit* Edit() const { return m_edit.get(); }
  void StartEdit(int index, const CString& text) {
    EnsureVisible(index);
    CRect r = RowRect(index);
    m_edit = std::make_unique<InPlaceEdit>(m_hWnd);
    m_edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r, this, kEditId);
    m_edit->SetFont(GetFont(), FALSE);
    m_edit->SetWindowText(text);
    m_edit->SetFocus();
    m_edit->SetSel(0, -1);
  }
  // The field's text, and the field gone.
  CString TakeEdit() {
    CString text;
    if (!m_edit) return text;
    m_edit->GetWindowText(text);
    // m_edit is emptied before the field is destroyed, so an EN_KILLFOCUS sent by the focus change
    // or the destruction finds no field and posts no second kEndEdit.
    std::unique_ptr<InPlaceEdit> edit = std::move(m_edit);
    if (::GetFocus() == edit->GetSafeHwnd()) SetFocus();
    edit->DestroyWindow();
    return text;
  }

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT: Paint(); return 0;
      case WM_ERASEBKGND: return 1;
      case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case WM_SETFOCUS:
      // Selected-row colours and the focus rectangle depend on focus, so both changes repaint.
      case WM_KILLFOCUS: Invalidate(); return 0;
      case WM_SIZE:
        EnsureVisible(m_owner->m_nSel);
        Invalidate();
        return 0;
      case WM_SETFONT: {
        const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        Measure();
        return r;
      }
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        const CPoint pt(lParam);
        // Taking focus first ends an open edit through the field's EN_KILLFOCUS.
        SetFocus();
        for (const auto& [button, rect] : Buttons())
          if (rect.PtInRect(pt)) {
            PostMessage(kPressLater, button, 0);
            return 0;
          }
        for (int i = m_top; i < m_owner->GetCount(); ++i) {
          const CRect row = RowRect(i);
          if (row.IsRectEmpty()) break;
          if (row.PtInRect(pt)) {
            // A click on the row that was already selected starts editing it, as a double click
            // does.
            const bool again = i == m_owner->m_nSel;
            m_owner->SelectItem(i);
            // Editing waits until the click is over; kEditLater then checks that the row is still
            // selected.
            if (message == WM_LBUTTONDBLCLK || again) PostMessage(kEditLater, static_cast<WPARAM>(i), 0);
            return 0;
          }
        }
        return 0;
      }
      case WM_MOUSEWHEEL: {
        // Rolling towards the user gives positive steps, three rows each. Example: 10 items with 4
        // visible and m_top 0: two notches ask for 6, the limit of 10 - 4; a third is clamped back
        // to 6.
        const int steps = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        const int visible = std::max(1, (ListRect().Height() - 2) / std::max(1, m_rowHeight));
        m_top = std::clamp(m_top + steps * 3, 0, std::max(0, m_owner->GetCount() - visible));
        Invalidate();
        return 0;
      }
      case WM_KEYDOWN:
        switch (wParam) {
          // With nothing selected, Up or Down selects the first item; with no items, Down asks for
          // -1, which clears the selection.
          case VK_UP: m_owner->SelectItem(std::max(0, m_owner->m_nSel - 1)); return 0;
          case VK_DOWN: m_owner->SelectItem(std::min(m_owner->GetCount() - 1, m_owner->m_nSel + 1)); return 0;
          case VK_F2: m_owner->EditItem(m_owner->m_nSel); return 0;
          case VK_INSERT:
            // Insert and Delete work only while their button is enabled.
            if (m_owner->m_uiButtons & TSR_VSLISTBOX_BTN_NEW) m_owner->OnNewItem();
            return 0;
          case VK_DELETE:
            if (m_owner->m_uiButtons & TSR_VSLISTBOX_BTN_DELETE) m_owner->OnDeleteItem();
            return 0;
          default: break;
        }
        break;
      case WM_COMMAND:
        // The field losing focus ends the edit keeping its text, posted so the field is not
        // destroyed inside its own notification.
        if (LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_KILLFOCUS && m_edit) {
          PostMessage(kEndEdit, TRUE, 0);
          return 0;
        }
        break;
      case kEndEdit: m_owner->EndEditItem(static_cast<BOOL>(wParam)); return 0;
      case kPressLater: Press(static_cast<Button>(wParam)); return 0;
      case kEditLater:
        // Nothing happens when the selection moved to another row before this arrived.
        if (static_cast<int>(wParam) == m_owner->m_nSel) m_owner->EditItem(static_cast<int>(wParam));
        return 0;
      default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

private:
  void Paint() {
    CPaintDC dc(this);
    const CTsrGlobalData& g = TsrGetGlobalData();
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, g.clrBtnFace);
    CFont* old = dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(g.clrBtnText);
    CRect caption(client.left + 2, client.top, client.right, CaptionHeight());
    const auto buttons = Buttons();
    // Buttons are built right to left, so the last one is the leftmost and the caption stops 2
    // pixels before it.
    if (!buttons.empty()) caption.right = buttons.back().second.left - 2;
    dc.DrawText(m_owner->GetCaption(), &caption, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    static const wchar_t* glyphs[] = {L"+", L"\u00D7", L"\u2191", L"\u2193"};
    for (const auto& [button, rect] : buttons) {
      CRect r = rect;
      dc.Draw3dRect(&r, g.clrBtnHilite, g.clrBtnShadow);
      dc.DrawText(glyphs[button], &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    const CRect list = ListRect();
    dc.FillSolidRect(&list, g.clrWindow);
    dc.Draw3dRect(&list, g.clrBtnShadow, g.clrBtnHilite);
    for (int i = m_top; i < m_owner->GetCount(); ++i) {
      CRect row = RowRect(i);
      if (row.IsRectEmpty()) break;
      // A partly shown last row is cut at the list's inner border.
      row.bottom = std::min(row.bottom, list.bottom - 1);
      const bool selected = i == m_owner->m_nSel;
      // The selection is highlighted only while the view has focus, and shown in the button-face
      // colour otherwise.
      if (selected) dc.FillSolidRect(&row, ::GetFocus() == m_hWnd ? g.clrHilite : g.clrBtnFace);
      dc.SetTextColor(selected && ::GetFocus() == m_hWnd ? g.clrTextHilite : g.clrWindowText);
      CRect text = row;
      text.left += 3;
      dc.DrawText(m_owner->GetItemText(i), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      if (selected && ::GetFocus() == m_hWnd) dc.DrawFocusRect(&row);
    }
    dc.SelectObject(old);
  }

  CTsrEditListBox* m_owner;
  int m_rowHeight = 18;
  int m_top = 0;
  std::unique_ptr<InPlaceEdit> m_edit;
};

}  // namespace tsr

// Moves hWnd within its parent's children vector to just after hAfter, or to the end when hAfter
// is not among them; nothing happens without window data, a parent, or hWnd in that vector.
void tsr::PlaceAfterInTabOrder(HWND hWnd, HWND hAfter) {
  WindowData* d = Data(hWnd);
  WindowData* parent = d ? Data(d->parent) : nullptr;
  if (!parent) return;
  std::vector<HWND>& children = parent->children;
  auto it = std::find(children.begin(), children.end(), hWnd);
  if (it == children.end()) return;
  children.erase(it);
  auto after = std::find(children.begin(), children.end(), hAfter);
  children.insert(after == children.end() ? children.end() : after + 1, hWnd);
}

CTsrEditListBox::CTsrEditListBox() = default;

CTsrEditListBox::~CTsrEditListBox() {
  if (m_view && m_view->GetSafeHwnd()) m_view->DestroyWindow();
}

BOOL CTsrEditListBox::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // The frame is a group box child whatever button type the style asked for; the view made next
  // takes its rectangle.
  if (!CWnd::Create(WC_BUTTON, lpszCaption, (dwStyle & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_GROUPBOX | WS_CHILD, rect,
                    pParentWnd, nID))
    return FALSE;
  MakeView();
  return m_view != nullptr;
}

// A window bound from a dialog template gets its view here.
void CTsrEditListBox::PreSubclassWindow() { MakeView(); }

void CTsrEditListBox::MakeView() {
  CWnd* parent = GetParent();
  // Only one view, and only when the frame has a parent to place it in.
  if (!parent || m_view) return;
  CRect rect;
  GetWindowRect(&rect);
  parent->ScreenToClient(&rect);
  auto view = std::make_unique<tsr::EditListView>(this);
  // The view is visible only if the frame was.
  const DWORD visible = GetStyle() & WS_VISIBLE;
  if (!view->Create(AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW)), nullptr,
                    WS_CHILD | WS_TABSTOP | visible, rect, parent, 0))
    return;
  view->SetFont(GetFont() ? GetFont() : parent->GetFont(), FALSE);
  view->Measure();
  // The list takes the frame's place, in the tab order too.
  tsr::PlaceAfterInTabOrder(view->GetSafeHwnd(), m_hWnd);
  // The hidden frame stays as the window the caption is read from.
  ShowWindow(SW_HIDE);
  // m_view is set only after creation succeeded, so Create reports FALSE when the view could not
  // be made.
  m_view = std::move(view);
}

CWnd* CTsrEditListBox::GetView() const { return m_view.get(); }

CString CTsrEditListBox::GetCaption() const {
  CString caption;
  if (m_hWnd) GetWindowText(caption);
  // Ampersand markers are removed from the caption.
  caption.Remove(L'&');
  return caption;
}

void CTsrEditListBox::Changed() {
  if (m_view && m_view->GetSafeHwnd()) {
    m_view->EnsureVisible(m_nSel);
    m_view->Invalidate();
  }
}

BOOL CTsrEditListBox::SetStandardButtons(UINT uiBtns) {
  // Bits other than the four button flags are dropped.
  m_uiButtons =
      uiBtns & (TSR_VSLISTBOX_BTN_NEW | TSR_VSLISTBOX_BTN_DELETE | TSR_VSLISTBOX_BTN_UP | TSR_VSLISTBOX_BTN_DOWN);
  Changed();
  return TRUE;
}

CString CTsrEditListBox::GetItemText(int iIndex) const {
  return iIndex >= 0 && iIndex < GetCount() ? m_items[static_cast<size_t>(iIndex)].text : CString();
}

DWORD_PTR CTsrEditListBox::GetItemData(int iIndex) const {
  return iIndex >= 0 && iIndex < GetCount() ? m_items[static_cast<size_t>(iIndex)].data : 0;
}

int CTsrEditListBox::AddItem(const CString& strText, DWORD_PTR dwData, int iIndex) {
  // Example: with 3 items, iIndex 3 appends and 4 is refused. The selection follows its item: with
  // item 2 selected, an insert at 1 makes it 3.
  if (iIndex < -1 || iIndex > GetCount()) return -1;
  if (iIndex == -1) iIndex = GetCount();
  m_items.insert(m_items.begin() + iIndex, Item{strText, dwData});
  if (m_nSel >= iIndex) ++m_nSel;
  Changed();
  return iIndex;
}

BOOL CTsrEditListBox::RemoveItem(int iIndex) {
  if (iIndex < 0 || iIndex >= GetCount()) return FALSE;
  // An open edit is dropped without keeping its text, since indices are about to shift.
  if (m_nEditing >= 0) EndEditItem(FALSE);
  m_items.erase(m_items.begin() + iIndex);
  // Example with 5 items: removing the selected last item (4) selects 3; removing item 1 moves
  // selection 3 to 2; removing a selected 2 keeps index 2, now the next item; removing an only
  // item leaves -1.
  if (m_nSel > iIndex || m_nSel >= GetCount()) --m_nSel;
  Changed();
  return TRUE;
}

void CTsrEditListBox::RemoveAllItems() {
  if (m_nEditing >= 0) EndEditItem(FALSE);
  m_items.clear();
  m_nSel = -1;
  Changed();
}

BOOL CTsrEditListBox::SetItemText(int iIndex, const CString& strText) {
  if (iIndex < 0 || iIndex >= GetCount()) return FALSE;
  m_items[static_cast<size_t>(iIndex)].text = strText;
  Changed();
  return TRUE;
}

BOOL CTsrEditListBox::SelectItem(int iIndex) {
  if (iIndex < -1 || iIndex >= GetCount()) return FALSE;
  // Moving to another item ends an open edit keeping its text; -1 clears the selection.
  if (m_nEditing >= 0 && iIndex != m_nEditing) EndEditItem(TRUE);
  m_nSel = iIndex;
  Changed();
  return TRUE;
}

void CTsrEditListBox::OnNewItem() {
  if (m_nEditing >= 0) EndEditItem(TRUE);
  // The empty item goes right after the selection or at the end; AddItem leaves m_nSel as it is
  // here, since it is below the new index, so it is set explicitly.
  const int at = AddItem(CString(), 0, m_nSel >= 0 ? m_nSel + 1 : -1);
  m_nSel = at;
  Changed();
  EditItem(at);
}

void CTsrEditListBox::OnDeleteItem() { RemoveItem(m_nSel); }

void CTsrEditListBox::OnMoveUp() {
  // An open edit is ended first, keeping its text, so the edited index does not go stale when
  // items swap.
  if (m_nEditing >= 0) EndEditItem(TRUE);
  if (m_nSel <= 0) return;
  std::swap(m_items[static_cast<size_t>(m_nSel)], m_items[static_cast<size_t>(m_nSel - 1)]);
  --m_nSel;
  Changed();
}

void CTsrEditListBox::OnMoveDown() {
  if (m_nEditing >= 0) EndEditItem(TRUE);
  if (m_nSel < 0 || m_nSel + 1 >= GetCount()) return;
  std::swap(m_items[static_cast<size_t>(m_nSel)], m_items[static_cast<size_t>(m_nSel + 1)]);
  ++m_nSel;
  Changed();
}

BOOL CTsrEditListBox::EditItem(int iIndex) {
  if (iIndex < 0 || iIndex >= GetCount() || !m_view || !m_view->GetSafeHwnd()) return FALSE;
  // Editing another item first ends the current edit, keeping its text.
  if (m_nEditing >= 0) EndEditItem(TRUE);
  m_nSel = iIndex;
  m_nEditing = iIndex;
  Changed();
  m_view->StartEdit(iIndex, GetItemText(iIndex));
  return TRUE;
}

void CTsrEditListBox::EndEditItem(BOOL bOK) {
  if (m_nEditing < 0 || !m_view) return;
  const int item = m_nEditing;
  // m_nEditing is cleared before the field goes, so a second kEndEdit still queued returns at the
  // check above.
  m_nEditing = -1;
  const CString text = m_view->TakeEdit();
  if (bOK) m_items[static_cast<size_t>(item)].text = text;
  Changed();
}

CRect CTsrEditListBox::GetButtonRect(UINT uiBtn) const {
  if (!m_view || !m_view->GetSafeHwnd()) return CRect();
  // The flag is mapped to the view's button and looked up among the buttons currently shown, so a
  // disabled button gives an empty rectangle.
  const std::pair<UINT, tsr::EditListView::Button> bits[] = {{TSR_VSLISTBOX_BTN_NEW, tsr::EditListView::kNew},
                                                             {TSR_VSLISTBOX_BTN_DELETE, tsr::EditListView::kDelete},
                                                             {TSR_VSLISTBOX_BTN_UP, tsr::EditListView::kUp},
                                                             {TSR_VSLISTBOX_BTN_DOWN, tsr::EditListView::kDown}};
  for (const auto& [bit, button] : bits)
    if (bit == uiBtn)
      for (const auto& [shown, rect] : m_view->Buttons())
        if (shown == button) return rect;
  return CRect();
}

CRect CTsrEditListBox::GetItemRect(int iIndex) const {
  return m_view && m_view->GetSafeHwnd() && iIndex >= 0 && iIndex < GetCount() ? m_view->RowRect(iIndex) : CRect();
}

CEdit* CTsrEditListBox::GetEditCtrl() const { return m_view ? m_view->Edit() : nullptr; }

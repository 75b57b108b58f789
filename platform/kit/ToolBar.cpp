/*
 * Lays out, paints and handles clicks for a toolbar whose buttons are objects it owns, kept in
 * order in one vector. Each bar adds itself to a process-wide list when it is built and leaves
 * that list when it is destroyed, so GetCommandButtons can search every living bar. Button
 * positions are never stored: GetButtonRect adds up the widths of the earlier buttons, each
 * measured from its label in the menu font, and both painting and hit testing go through it. A
 * menu button with an arrow splits into a command part and an arrow part, and a combo button shows
 * its selected item and takes no click.
 */
#include "platform/kit/ToolBar.h"

#include <algorithm>

#include "platform/framework/FrameWnd.h"
#include "platform/framework/WinApp.h"
#include "platform/kit/GlobalData.h"
#include "platform/kit/MenuBar.h"
#include "platform/kit/PopupMenu.h"

IMPLEMENT_DYNCREATE(CTsrToolbarButton, CObject)
IMPLEMENT_DYNCREATE(CTsrToolbarComboBoxButton, CTsrToolbarButton)
IMPLEMENT_DYNAMIC(CTsrToolBar, CWnd)

namespace {

// A function-local static, so the list exists before the first bar is built, whatever order the
// statics of other files start in.
std::vector<CTsrToolBar*>& AllToolBars() {
  static std::vector<CTsrToolBar*> bars;
  return bars;
}

// Room around a button's label, and the width of a drop-down arrow's part.
constexpr int kButtonPadding = 8;
// Added to the width of a button that draws an arrow; GetDropDownRect takes this many pixels off
// the button's right end.
constexpr int kArrowWidth = 14;
// Gap at the bar's left edge and between buttons, and the inset of every button from the bar's top
// and bottom.
constexpr int kBarBorder = 2;

// What a button shows: its own text, else its command's short name (the
// part of the command's string after the line feed).
CString LabelOf(const CTsrToolbarButton& button) {
  // A command with no string gives an empty label. A string "Open a file\nOpen" gives "Open", and
  // one with no line feed is used whole.
  if (!button.m_strText.IsEmpty()) return button.m_strText;
  CString text;
  if (!text.LoadString(button.m_nID)) return CString();
  const int nl = text.Find(L'\n');
  return nl >= 0 ? text.Mid(nl + 1) : text;
}

// Only a menu button that asks for the arrow has one; every other button, null included, has none.
bool HasArrow(const CTsrToolbarButton* button) {
  auto* menu = dynamic_cast<const CTsrToolbarMenuButton*>(button);
  return menu && menu->m_bDrawDownArrow;
}

}  // namespace

// The base button does nothing when it moves to a bar.
void CTsrToolbarButton::OnChangeParentWnd(CWnd*) {}

CTsrToolbarButton::CTsrToolbarButton(UINT uiID, int iImage, LPCTSTR lpszText)
    : m_nID(uiID), m_iImage(iImage), m_strText(lpszText) {}

CTsrToolbarComboBoxButton::CTsrToolbarComboBoxButton(UINT uiID, int iImage, DWORD dwStyle, int iWidth)
    : CTsrToolbarButton(uiID, iImage), m_dwStyle(dwStyle), m_iWidth(iWidth > 0 ? iWidth : kDefaultWidth) {}

INT_PTR CTsrToolbarComboBoxButton::AddItem(LPCTSTR lpszItem, DWORD_PTR dwData) {
  m_items.push_back(Item{CString(lpszItem), dwData});
  // The new item goes at the end, so its index is the old count: the first item added is 0.
  return static_cast<INT_PTR>(m_items.size()) - 1;
}

LPCTSTR CTsrToolbarComboBoxButton::GetItem(int iIndex) const {
  // A negative index means the selection; with nothing selected, m_nCurSel is -1 and the range
  // check gives null.
  if (iIndex < 0) iIndex = m_nCurSel;
  if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return nullptr;
  return m_items[static_cast<size_t>(iIndex)].text;
}

DWORD_PTR CTsrToolbarComboBoxButton::GetItemData(int iIndex) const {
  if (iIndex < 0) iIndex = m_nCurSel;
  // Same lookup as GetItem, with 0 in place of null.
  if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return 0;
  return m_items[static_cast<size_t>(iIndex)].data;
}

BOOL CTsrToolbarComboBoxButton::SelectItem(int iIndex, BOOL bNotify) {
  // An index outside the list leaves m_nCurSel as it was.
  if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return FALSE;
  m_nCurSel = iIndex;
  // The notification goes out after the selection has changed, so an override of NotifyCommand
  // reads the new item.
  if (bNotify) NotifyCommand(CBN_SELCHANGE);
  return TRUE;
}

void CTsrToolbarComboBoxButton::RemoveAllItems() {
  m_items.clear();
  // The selection is reset with the items, so GetItem(-1) cannot reach a removed entry.
  m_nCurSel = -1;
}

BOOL CTsrToolbarComboBoxButton::NotifyCommand(int) { return FALSE; }

// Registered for GetCommandButtons, which walks every bar.
CTsrToolBar::CTsrToolBar() { AllToolBars().push_back(this); }

CTsrToolBar::~CTsrToolBar() {
  auto& bars = AllToolBars();
  // Taken off the process list before its buttons are deleted, so a search of all bars no longer
  // finds them.
  bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
  // The bar owns its buttons and deletes them.
  RemoveAllButtons();
}

BEGIN_MESSAGE_MAP(CTsrToolBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CTsrToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  if (!pParentWnd) return FALSE;
  const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
  // Made at 0 by 0; the frame's layout pass gives it its place through WM_SIZEPARENT.
  if (!CWnd::Create(cls, L"", dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
  CClientDC dc(this);
  CFont* old = dc.SelectObject(CTsrMenuBar::GetMenuFont());
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(old);
  // One line of the menu font plus the border and half the padding on each side: a 16-pixel font
  // gives 16 + 2 * (2 + 4) = 28.
  m_nHeight = tm.tmHeight + 2 * (kBarBorder + kButtonPadding / 2);
  // Each button hears again that it is on this bar, now that the bar has a window.
  for (CTsrToolbarButton* b : m_buttons) b->OnChangeParentWnd(this);
  // Only a frame lays out its bars, and that layout sizes the new bar.
  if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, pParentWnd)) frame->RecalcLayout();
  return TRUE;
}

int CTsrToolBar::InsertButton(CTsrToolbarButton* pButton, int iInsertAt) {
  if (!pButton) return -1;
  // Any index out of range, -1 included, appends.
  if (iInsertAt < 0 || iInsertAt > GetCount()) iInsertAt = GetCount();
  m_buttons.insert(m_buttons.begin() + iInsertAt, pButton);
  pButton->OnChangeParentWnd(this);
  // Before Create there is no window to repaint.
  if (m_hWnd) Invalidate();
  return iInsertAt;
}

int CTsrToolBar::ButtonWidth(int iIndex) const {
  const CTsrToolbarButton* b = GetButton(iIndex);
  if (!b) return 0;
  // A combo box has its own fixed width, not one measured from text.
  if (auto* combo = dynamic_cast<const CTsrToolbarComboBoxButton*>(b)) return combo->GetWidth();
  CClientDC dc(const_cast<CTsrToolBar*>(this));
  CFont* old = dc.SelectObject(CTsrMenuBar::GetMenuFont());
  const int text = dc.GetTextExtent(LabelOf(*b)).cx;
  dc.SelectObject(old);
  // Label plus padding on each side, at least 24 pixels, then the arrow: a 30-pixel label gives
  // 46, or 60 with an arrow.
  return std::max(text + 2 * kButtonPadding, 24) + (HasArrow(b) ? kArrowWidth : 0);
}

CRect CTsrToolBar::GetButtonRect(int iIndex) const {
  if (!m_hWnd || !GetButton(iIndex)) return CRect();
  CRect client;
  GetClientRect(&client);
  int x = kBarBorder;
  // Adds up the earlier buttons and their gaps: with widths 46 and 30, button 2 starts at 2 + 46 +
  // 2 + 30 + 2 = 82.
  for (int i = 0; i < iIndex; ++i) x += ButtonWidth(i) + kBarBorder;
  // The button fills the bar's height less the border at top and bottom.
  return CRect(x, kBarBorder, x + ButtonWidth(iIndex), client.bottom - kBarBorder);
}

CRect CTsrToolBar::GetDropDownRect(int iIndex) const {
  // An empty rect for a null or arrowless button; callers test it with IsRectEmpty.
  if (!HasArrow(GetButton(iIndex))) return CRect();
  CRect rc = GetButtonRect(iIndex);
  rc.left = rc.right - kArrowWidth;
  return rc;
}

LRESULT CTsrToolBar::OnSizeParent(WPARAM, LPARAM lParam) {
  // The frame passes the space still free in layout->rect; the bar takes a strip off its top and
  // shrinks that space for whatever is laid out next.
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  const CRect free(layout->rect);
  // Clamped to what is left and never negative: with 10 pixels free, a 28-pixel bar gets 10.
  const int h = std::min(m_nHeight, std::max(free.Height(), 0));
  const CRect mine(free.left, free.top, free.right, free.top + h);
  CRect now;
  GetWindowRect(&now);
  GetParent()->ScreenToClient(&now);
  // Moved only when its place changes, so repeated layouts do not move or repaint it.
  if (now != mine) MoveWindow(&mine);
  layout->rect.top += h;
  return 0;
}

void CTsrToolBar::OnPaint() {
  CPaintDC dc(this);
  const CTsrGlobalData& g = TsrGetGlobalData();
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, g.clrBtnFace);
  CFont* old = dc.SelectObject(CTsrMenuBar::GetMenuFont());
  dc.SetBkMode(TRANSPARENT);
  for (int i = 0; i < GetCount(); ++i) {
    const CTsrToolbarButton* b = m_buttons[static_cast<size_t>(i)];
    CRect rc = GetButtonRect(i);
    auto* menu = dynamic_cast<const CTsrToolbarMenuButton*>(b);
    const bool disabled = menu && menu->IsDisabled();
    const bool open = menu && menu->GetPopupMenu();
    // A button whose popup is open swaps its light and dark edges, so it looks pressed.
    dc.Draw3dRect(&rc, open ? g.clrBtnShadow : g.clrBtnHilite, open ? g.clrBtnHilite : g.clrBtnShadow);
    dc.SetTextColor(disabled ? g.clrGrayedText : g.clrBtnText);
    if (auto* combo = dynamic_cast<const CTsrToolbarComboBoxButton*>(b)) {
      // A combo shows its selected item, left-aligned in a window-coloured field, or nothing with
      // no selection; it has no label or arrow, so the loop moves on.
      CRect field(rc);
      field.DeflateRect(1, 1);
      dc.FillSolidRect(&field, g.clrWindow);
      field.left += 3;
      dc.DrawText(combo->GetItem(-1) ? combo->GetItem(-1) : L"", &field, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      continue;
    }
    CRect arrow = GetDropDownRect(i);
    if (!arrow.IsRectEmpty()) {
      // The label is centred in the part left of the arrow, and a one-pixel line marks the arrow's
      // edge.
      rc.right = arrow.left;
      dc.FillSolidRect(arrow.left, rc.top + 3, 1, rc.Height() - 6, g.clrBtnShadow);
      // A small triangle pointing down.
      const int cx = arrow.CenterPoint().x, cy = arrow.CenterPoint().y;
      // Rows of 7, 5, 3 and 1 pixels, each one lower and one further right, make the triangle.
      for (int row = 0; row < 4; ++row)
        dc.FillSolidRect(cx - 3 + row, cy - 2 + row, 7 - 2 * row, 1, disabled ? g.clrGrayedText : g.clrBtnText);
    }
    dc.DrawText(LabelOf(*b), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  dc.SelectObject(old);
}

void CTsrToolBar::OnLButtonDown(UINT, CPoint point) {
  // The first button whose rect holds the point takes the click; a point outside every button does
  // nothing.
  for (int i = 0; i < GetCount(); ++i) {
    if (!GetButtonRect(i).PtInRect(point)) continue;
    CTsrToolbarButton* b = m_buttons[static_cast<size_t>(i)];
    auto* menu = dynamic_cast<CTsrToolbarMenuButton*>(b);
    if (menu && menu->IsDisabled()) return;
    // A button with an arrow runs its command left of the arrow; a menu
    // button without one only opens.
    const CRect arrow = GetDropDownRect(i);
    // A menu button opens when it has no arrow or when the click lands on the arrow part.
    if (menu && (arrow.IsRectEmpty() || arrow.PtInRect(point))) {
      if (menu->GetPopupMenu()) {
        // A second click on an open button closes its popup instead of opening another.
        menu->GetPopupMenu()->PostMessage(WM_CLOSE);
        return;
      }
      const CRect rc = GetButtonRect(i);
      // The popup opens at the button's bottom-left corner, in screen coordinates.
      CPoint below(rc.left, rc.bottom);
      ClientToScreen(&below);
      menu->OpenPopupMenu(nullptr, below);
      // Repainted so the button is drawn pressed while its popup is open.
      Invalidate();
      return;
    }
    // A click on a combo box sends no command.
    if (dynamic_cast<CTsrToolbarComboBoxButton*>(b)) return;
    CWnd* target = GetParent();
    // The command goes to the top-level frame when there is one, else to the bar's parent; it is
    // posted, so it runs after the click handler returns.
    if (auto* frame = tsr::TopLevelFrameOf(this)) target = frame;
    if (target) target->PostMessage(WM_COMMAND, MAKEWPARAM(b->m_nID, 0), 0);
    return;
  }
}

CTsrToolbarButton* CTsrToolBar::GetButton(int iIndex) const {
  return iIndex >= 0 && iIndex < GetCount() ? m_buttons[static_cast<size_t>(iIndex)] : nullptr;
}

void CTsrToolBar::RemoveAllButtons() {
  // The bar owns its buttons, so it deletes them here.
  for (CTsrToolbarButton* b : m_buttons) delete b;
  m_buttons.clear();
}

// Searches every bar in the process, not only this one.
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

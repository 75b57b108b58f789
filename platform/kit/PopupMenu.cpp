/*
 * Shows pop-up menus in one of two ways and tracks which one is open for each frame. A
 * CTsrPopupMenu whose GetMenuBar is not overridden passes its HMENU to TrackPopupMenu and deletes
 * itself when that returns. A pop-up with a bar of its own becomes a bordered mini frame at the
 * point, sized by the bar's CalcSize; the bar posts the chosen command to its owner and WM_CLOSE
 * to the frame. A file-wide map holds the open pop-up for each top-level frame, and both the
 * destructor and OnDestroy take a pop-up out of it. A toolbar menu button keeps its own menu copy
 * and gives each pop-up a fresh copy to destroy.
 */
#include "platform/kit/PopupMenu.h"

#include <algorithm>
#include <map>

#include "platform/framework/Menu.h"
#include "platform/framework/WinApp.h"
#include "platform/kit/GlobalData.h"
#include "platform/kit/MenuBar.h"

IMPLEMENT_DYNCREATE(CTsrPopupMenuBar, CTsrToolBar)
IMPLEMENT_DYNCREATE(CTsrPopupMenu, CMiniFrameWnd)
IMPLEMENT_DYNCREATE(CTsrToolbarMenuButton, CTsrToolbarButton)

namespace {

// The pop-up open for each frame.
std::map<HWND, CTsrPopupMenu*>& ActiveMenus() {
  // Made on first use and never destroyed; the key is the top-level frame's window handle.
  static auto* menus = new std::map<HWND, CTsrPopupMenu*>;
  return *menus;
}

// The pop-up last registered with a non-null pointer by ActivatePopupMenu, for any frame; it is
// cleared when that pop-up is destroyed or deleted.
CTsrPopupMenu*& LastActive() {
  static CTsrPopupMenu* last = nullptr;
  return last;
}

// Deep copy that the caller owns and must destroy; null for a null or invalid handle. Sub-menus
// are copied recursively and keep only their grayed and disabled bits. Plain items keep grayed,
// disabled and checked, and drop other state bits. Text longer than 255 characters is cut.
HMENU CopyMenuItems(HMENU hMenu) {
  if (!hMenu || !::IsMenu(hMenu)) return nullptr;
  HMENU copy = ::CreatePopupMenu();
  const int n = ::GetMenuItemCount(hMenu);
  for (int i = 0; i < n; ++i) {
    const UINT id = ::GetMenuItemID(hMenu, i);
    const UINT state = ::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
    wchar_t text[256] = {};
    ::GetMenuStringW(hMenu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    if (HMENU sub = ::GetSubMenu(hMenu, i)) {
      ::AppendMenuW(copy, MF_POPUP | (state & (MF_GRAYED | MF_DISABLED)),
                    reinterpret_cast<UINT_PTR>(CopyMenuItems(sub)), text);
    } else if (state & MF_SEPARATOR) {
      ::AppendMenuW(copy, MF_SEPARATOR, 0, nullptr);
    } else {
      ::AppendMenuW(copy, MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)), id, text);
    }
  }
  return copy;
}

}  // namespace

// ---- the bar ---------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CTsrPopupMenuBar, CTsrToolBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

BOOL CTsrPopupMenuBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  // WS_CHILD and WS_VISIBLE are window bits, so they are masked out of the kept bar style.
  m_dwBarStyle = dwStyle & ~static_cast<DWORD>(WS_CHILD | WS_VISIBLE);
  const DWORD ws = WS_CHILD | (dwStyle & WS_VISIBLE) | WS_CLIPSIBLINGS;
  // Made at zero size; the pop-up's RecalcLayout then gives it the size that CalcSize returns.
  return CWnd::Create(AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW)), nullptr, ws, CRect(0, 0, 0, 0),
                      pParentWnd, nID);
}

int CTsrPopupMenuBar::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CTsrToolBar::OnCreate(lpCreateStruct); }

void CTsrPopupMenuBar::OnSize(UINT nType, int cx, int cy) {
  CTsrToolBar::OnSize(nType, cx, cy);
  // Separator lines and highlighted rows span the client width, so a resize repaints everything.
  Invalidate();
}

CTsrPopupMenu* CTsrPopupMenuBar::GetPopupMenu() const { return dynamic_cast<CTsrPopupMenu*>(GetParent()); }

int CTsrPopupMenuBar::ItemHeight() const {
  CFont* font = CTsrMenuBar::GetMenuFont();
  LOGFONT lf{};
  // lfHeight may be negative, so its magnitude is used, plus 10 pixels: -12 gives 22. Without a
  // usable font the height is 22.
  if (font && font->GetLogFont(&lf)) return std::abs(static_cast<int>(lf.lfHeight)) + 10;
  return 22;
}

CSize CTsrPopupMenuBar::CalcSize(BOOL) {
  CClientDC dc(const_cast<CTsrPopupMenuBar*>(this));
  CFont* old = dc.SelectObject(CTsrMenuBar::GetMenuFont());
  // The bar is at least 120 pixels wide. Each item needs its text width plus 40, which covers
  // OnPaint's 20-pixel indent and a margin.
  int width = 120;
  for (const Item& item : m_items)
    if (!item.separator) width = std::max(width, static_cast<int>(dc.GetTextExtent(item.text).cx) + 40);
  dc.SelectObject(old);
  // 2 pixels go above and 2 below the rows, 6 to a separator and ItemHeight to an item. Two items
  // and a separator at height 22 give 4+22+6+22 = 54.
  int height = 4;
  for (const Item& item : m_items) height += item.separator ? 6 : ItemHeight();
  return CSize(width, height);
}

void CTsrPopupMenuBar::OnFillBackground(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, TsrGetGlobalData().clrBtnFace);
}

void CTsrPopupMenuBar::ImportFromMenu(HMENU hMenu) {
  m_items.clear();
  const int n = hMenu ? ::GetMenuItemCount(hMenu) : 0;
  for (int i = 0; i < n; ++i) {
    // Sub-menu entries are skipped, so they never get a row.
    if (::GetSubMenu(hMenu, i)) continue;
    Item item;
    item.id = ::GetMenuItemID(hMenu, i);
    // An item whose command ID is 0 counts as a separator, whatever its text.
    item.separator = item.id == 0;
    wchar_t text[256] = {};
    ::GetMenuStringW(hMenu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    item.text = text;
    // Every '&' is removed, so mnemonic markers are not drawn as text.
    item.text.Remove(L'&');
    m_items.push_back(item);
  }
}

UINT CTsrPopupMenuBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < GetItemCount() ? m_items[static_cast<size_t>(nIndex)].id : 0;
}

int CTsrPopupMenuBar::ItemAt(CPoint point) const {
  // Walks the same layout as OnPaint, starting 2 pixels down. A separator row, or a point outside
  // every row, gives -1, so separators are never hot or clickable.
  int y = 2;
  for (int i = 0; i < GetItemCount(); ++i) {
    const int h = m_items[static_cast<size_t>(i)].separator ? 6 : ItemHeight();
    if (point.y >= y && point.y < y + h) return m_items[static_cast<size_t>(i)].separator ? -1 : i;
    y += h;
  }
  return -1;
}

void CTsrPopupMenuBar::InvokeItem(int nIndex) {
  const UINT id = GetItemID(nIndex);
  CTsrPopupMenu* popup = GetPopupMenu();
  // Does nothing for a separator, an index out of range (ID 0), or a bar that is not inside a
  // CTsrPopupMenu.
  if (!id || !popup) return;
  CWnd* target = GetOwner();
  // The command is posted before WM_CLOSE, so the owner gets it first, after the current mouse
  // message returns.
  if (target) target->PostMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
  popup->PostMessage(WM_CLOSE);
}

void CTsrPopupMenuBar::OnPaint() {
  CPaintDC dc(this);
  OnFillBackground(&dc);
  CFont* old = dc.SelectObject(CTsrMenuBar::GetMenuFont());
  dc.SetBkMode(TRANSPARENT);
  CRect client;
  GetClientRect(&client);
  const CTsrGlobalData& g = TsrGetGlobalData();
  int y = 2;
  for (int i = 0; i < GetItemCount(); ++i) {
    const Item& item = m_items[static_cast<size_t>(i)];
    if (item.separator) {
      // A 1-pixel line, 2 pixels into the 6-pixel separator row and inset 4 pixels from each side.
      dc.FillSolidRect(4, y + 2, client.Width() - 8, 1, g.clrBtnShadow);
      y += 6;
      continue;
    }
    CRect row(2, y, client.right - 2, y + ItemHeight());
    if (i == m_nHot) dc.FillSolidRect(&row, g.clrHilite);
    dc.SetTextColor(i == m_nHot ? g.clrTextHilite : g.clrBtnText);
    row.left += 20;
    dc.DrawText(item.text, &row, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    y += ItemHeight();
  }
  dc.SelectObject(old);
}

void CTsrPopupMenuBar::OnMouseMove(UINT, CPoint point) {
  const int hot = ItemAt(point);
  // Repaints only when the hot row changes.
  if (hot != m_nHot) {
    m_nHot = hot;
    Invalidate();
  }
}

void CTsrPopupMenuBar::OnLButtonUp(UINT, CPoint point) {
  const int i = ItemAt(point);
  if (i >= 0) InvokeItem(i);
}

// ---- the pop-up ------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CTsrPopupMenu, CMiniFrameWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CTsrPopupMenu::CTsrPopupMenu() = default;

// The pop-up also leaves the map and the last-active slot here, not only in OnDestroy, because
// Create deletes the object directly when no window was made. It then tells its button it is gone
// and, with auto-destroy on, destroys the menu it was given.
CTsrPopupMenu::~CTsrPopupMenu() {
  for (auto it = ActiveMenus().begin(); it != ActiveMenus().end();) {
    if (it->second == this) it = ActiveMenus().erase(it);
    else ++it;
  }
  if (LastActive() == this) LastActive() = nullptr;
  if (m_pParentBtn) m_pParentBtn->PopupClosed(this);
  if (m_bAutoDestroy && m_hMenu && ::IsMenu(m_hMenu)) ::DestroyMenu(m_hMenu);
}

CTsrPopupMenu::ANIMATION_TYPE CTsrPopupMenu::GetAnimationType(BOOL) { return s_animation; }

BOOL CTsrPopupMenu::Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL, BOOL bOwnMessage) {
  m_pParentWnd = pWndParent ? pWndParent : AfxGetMainWnd();
  m_hMenu = hMenu;
  m_bOwnMessage = bOwnMessage;
  m_ptLocation = CPoint(x, y);
  // An unoverridden GetMenuBar means a plain menu. TrackPopupMenu runs modally until the menu
  // closes, then the object deletes itself; the result is read into a local before the delete.
  if (GetMenuBar() == &m_wndMenuBar) {
    const BOOL shown = TrackAsDesktopMenu();
    delete this;
    return shown;
  }
  const CRect at(x, y, x + 1, y + 1);
  // A 1x1 rectangle at the point; RecalcLayout below sets the real size once OnCreate has made the
  // bar.
  if (!CMiniFrameWnd::CreateEx(0, nullptr, nullptr, WS_POPUP | WS_BORDER, at, m_pParentWnd, 0)) {
    delete this;
    return FALSE;
  }
  RecalcLayout();
  // Shown without activation, so keyboard focus stays with the window that opened it.
  ShowWindow(SW_SHOWNOACTIVATE);
  // A bar made hidden for an animation shows now: pop-ups do not animate.
  if (CTsrPopupMenuBar* bar = GetMenuBar(); bar && bar->GetSafeHwnd() && !bar->IsWindowVisible())
    bar->ShowWindow(SW_SHOWNOACTIVATE);
  return TRUE;
}

BOOL CTsrPopupMenu::TrackAsDesktopMenu() {
  if (!m_hMenu || !::IsMenu(m_hMenu) || !m_pParentWnd) return FALSE;
  CWnd* target = m_pParentWnd;
  // Without bOwnMessage, the command goes to the parent's top-level window when it has one.
  if (!m_bOwnMessage)
    if (CWnd* top = target->GetTopLevelParent()) target = top;
  ::TrackPopupMenu(m_hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, m_ptLocation.x, m_ptLocation.y, 0, target->GetSafeHwnd(),
                   nullptr);
  // TRUE whenever the menu was tracked, whether or not a command was chosen.
  return TRUE;
}

int CTsrPopupMenu::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CMiniFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  CTsrPopupMenuBar* bar = GetMenuBar();
  bar->ImportFromMenu(m_hMenu);
  if (!bar->Create(this, CTsrPopupMenuBar::kStyle, 1)) return -1;
  // The bar's commands go to the pop-up's parent, not to the pop-up.
  bar->SetOwner(m_pParentWnd);
  if (auto* frame = dynamic_cast<CFrameWnd*>(m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : nullptr))
    ActivatePopupMenu(frame, this);
  RecalcLayout();
  return 0;
}

void CTsrPopupMenu::RecalcLayout(BOOL) {
  CTsrPopupMenuBar* bar = GetMenuBar();
  // Create and OnCreate may call this before the window or the bar exists, so it waits until both
  // do.
  if (!m_hWnd || !bar || !bar->GetSafeHwnd()) return;
  const CSize size = bar->CalcSize(TRUE);
  const int border = BorderWidth();
  // The frame takes the bar's size plus a border on each side, at the requested point: a 150x54
  // bar with a 1-pixel border gives 152x56.
  const CRect frame(m_ptLocation, CSize(size.cx + 2 * border, size.cy + 2 * border));
  SetWindowPos(nullptr, frame.left, frame.top, frame.Width(), frame.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  bar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CTsrPopupMenu::PreTranslateMessage(MSG* pMsg) {
  // Escape closes the pop-up with a posted WM_CLOSE, and the key goes no further.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    PostMessage(WM_CLOSE);
    return TRUE;
  }
  return CMiniFrameWnd::PreTranslateMessage(pMsg);
}

void CTsrPopupMenu::OnDestroy() {
  for (auto it = ActiveMenus().begin(); it != ActiveMenus().end();) {
    if (it->second == this) it = ActiveMenus().erase(it);
    else ++it;
  }
  if (LastActive() == this) LastActive() = nullptr;
  CWnd::OnDestroy();
}

// The pop-up owns itself: once its window is gone the object is deleted, which runs the
// destructor's clean-up.
void CTsrPopupMenu::PostNcDestroy() { delete this; }

BOOL CTsrPopupMenu::ActivatePopupMenu(CFrameWnd* pTopFrame, CTsrPopupMenu* pPopupMenu) {
  if (!pTopFrame || !pTopFrame->GetSafeHwnd()) return FALSE;
  CTsrPopupMenu*& slot = ActiveMenus()[pTopFrame->GetSafeHwnd()];
  // A different pop-up still open for this frame is closed by a posted message, so it goes after
  // this call returns.
  if (slot && slot != pPopupMenu && slot->GetSafeHwnd()) slot->PostMessage(WM_CLOSE);
  slot = pPopupMenu;
  // A null pPopupMenu empties the slot but leaves the last-active pop-up as it was.
  if (pPopupMenu) LastActive() = pPopupMenu;
  return TRUE;
}

CTsrPopupMenu* CTsrPopupMenu::GetActiveMenu() { return LastActive(); }

// ---- the menu button ---------------------------------------------------------------------------------
CTsrToolbarMenuButton::CTsrToolbarMenuButton(UINT uiID, HMENU hMenu, int iImage, LPCTSTR lpszText)
    : CTsrToolbarButton(uiID, iImage, lpszText), m_hMenu(CopyMenuItems(hMenu)) {}

CTsrToolbarMenuButton::~CTsrToolbarMenuButton() {
  // Keeps an open pop-up from calling PopupClosed on this button after the button is deleted.
  if (m_pPopupMenu) m_pPopupMenu->SetParentButton(nullptr);
  if (m_hMenu) ::DestroyMenu(m_hMenu);
}

void CTsrToolbarMenuButton::OnChangeParentWnd(CWnd* pWndParent) { m_pWndParent = pWndParent; }

CTsrPopupMenu* CTsrToolbarMenuButton::CreatePopupMenu() {
  // No drop-down while toolbars are being customized or while the button is disabled.
  if (CTsrToolBar::IsCustomizeMode() || m_bDisabled) return nullptr;
  return new CTsrPopupMenu;
}

void CTsrToolbarMenuButton::PopupClosed(CTsrPopupMenu* pPopup) {
  // A pop-up other than the current one changes nothing.
  if (m_pPopupMenu != pPopup) return;
  m_pPopupMenu = nullptr;
  // The button no longer shows as pressed.
  if (m_pWndParent && ::IsWindow(m_pWndParent->GetSafeHwnd())) m_pWndParent->Invalidate();
}

BOOL CTsrToolbarMenuButton::OpenPopupMenu(CWnd* pWnd, CPoint ptScreen) {
  if (m_pPopupMenu) return FALSE;
  CTsrPopupMenu* popup = CreatePopupMenu();
  if (!popup) return FALSE;
  const bool empty = !m_hMenu || ::GetMenuItemCount(m_hMenu) == 0;
  // A menu with no items opens only if the class allows it. The unused pop-up has no window yet,
  // so it is deleted directly.
  if (empty && !IsEmptyMenuAllowed()) {
    delete popup;
    return FALSE;
  }
  popup->SetParentButton(this);
  // The pop-up works on a copy: the button's menu stays for the next time.
  popup->SetAutoDestroy(TRUE);
  // Set before Create because Create may delete the pop-up (a tracked desktop menu or a failed
  // window). The destructor's PopupClosed then resets this to null and repaints the button.
  m_pPopupMenu = popup;
  // The parent is pWnd, else the top-level window of the button's parent, else the main window.
  CWnd* parent = pWnd ? pWnd : (m_pWndParent ? m_pWndParent->GetTopLevelParent() : AfxGetMainWnd());
  return popup->Create(parent, ptScreen.x, ptScreen.y, CopyMenuItems(m_hMenu), FALSE, FALSE);
}

// ---- command images ------------------------------------------------------------------------------------
namespace {
std::map<UINT, int>& CommandImages() {
  static auto* images = new std::map<UINT, int>;
  return *images;
}
}  // namespace

int TsrGetCommandImage(UINT uiCmd, BOOL bUserImage) {
  // There are no user images, so asking for one always gives -1.
  if (bUserImage) return -1;
  auto it = CommandImages().find(uiCmd);
  return it == CommandImages().end() ? -1 : it->second;
}

void TsrSetCommandImage(UINT uiCmd, int iImage) {
  // A negative index removes the entry, so later lookups give -1.
  if (iImage < 0) CommandImages().erase(uiCmd);
  else CommandImages()[uiCmd] = iImage;
}

CFont* CTsrMenuBar::GetMenuFont(BOOL) {
  CTsrGlobalData& g = TsrGetGlobalData();
  // Fonts are built the first time they are needed, when the regular font has no handle yet; bHorz
  // makes no difference.
  if (!g.fontRegular.GetSafeHandle()) g.UpdateFonts();
  return &g.fontRegular;
}

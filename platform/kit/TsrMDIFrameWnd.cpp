/*
 * Gives the kit's MDI frame an optional tabbed mode and a full-screen mode. CTsrMDIClientArea
 * keeps the document windows in groups, each an ordered tab list with one shown window. Every
 * group gets an even share of the client less a tab row of m_nTabHeight, and Layout sizes every
 * tab to its group, shows the active one and hides the rest. Activating, closing, splitting and
 * moving all edit the groups and then call Layout and NotifyView, and with tabs off each of these
 * falls through to the base client. The frame forwards tab-group calls to the client it makes in
 * CreateClient, and ToggleFullScreen hides the control bars, fills the monitor and adds a strip
 * whose button sends the full-screen command back.
 */
#include "platform/kit/TsrMDIFrameWnd.h"

#include <algorithm>
#include <iterator>

#include "platform/framework/Menu.h"
#include "platform/ui/WindowData.h"
#include "platform/ui/WindowSystem.h"

IMPLEMENT_DYNCREATE(CTsrMDIFrameWnd, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(CTsrMDIChildWnd, CMDIChildWnd)

namespace {

// Among the bars, so that the frame's layout gives the documents what the
// strip leaves them.
constexpr UINT kFullScreenBarId = AFX_IDW_CONTROLBAR_FIRST + 0x40;
// Both the button's label and the text its size is measured from.
constexpr wchar_t kCloseFullScreen[] = L"Close Full Screen";

// The one way out of full screen: a button that sends the full-screen command.
class CFullScreenButton : public CWnd {
public:
  CFullScreenButton(HWND hFrame, UINT nCmd) : m_hFrame(hFrame), m_nCmd(nCmd) {}
  // Made with new and deleted when its window is destroyed, so no owner frees it.
  void PostNcDestroy() override { delete this; }

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT: {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
        dc.Draw3dRect(&r, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        dc.DrawText(kCloseFullScreen, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc.SelectObject(old);
        return 0;
      }
      case WM_LBUTTONUP:
        // Posted: the command destroys this button.
        if (m_nCmd) ::PostMessage(m_hFrame, WM_COMMAND, MAKEWPARAM(m_nCmd, 0), 0);
        return 0;
      default: return CWnd::WindowProc(message, wParam, lParam);
    }
  }

private:
  HWND m_hFrame;
  UINT m_nCmd;
};

// A strip across the top of a full-screen frame that holds the button at
// its right end. Floating over the documents, the button hid the end of
// the tab row, the text or its scroll bar, whatever lay beneath.
class CFullScreenBar : public CWnd {
public:
  void PostNcDestroy() override { delete this; }

  // The button, or null when the bar could not be made.
  CWnd* Create(CWnd* pFrame, UINT nCmd) {
    const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    if (!CWnd::Create(cls, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pFrame, kFullScreenBarId)) return nullptr;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    const CSize text = dc.GetTextExtent(kCloseFullScreen);
    dc.SelectObject(old);
    // The label plus 12 pixels on each side and 5 above and below.
    m_button = CSize(text.cx + 24, text.cy + 10);
    // A click on it leaves the keyboard in the document.
    auto* button = new CFullScreenButton(pFrame->GetSafeHwnd(), nCmd);
    if (!button->CreateEx(WS_EX_NOACTIVATE, cls, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, m_button.cx, m_button.cy),
                          this, 1))
      return nullptr;
    m_pButton = button;
    return button;
  }

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT: {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
        return 0;
      }
      // The same layout rule as the toolbars: a strip off the top of what the frame leaves, as
      // high as the button plus a margin above and below, so a 23-pixel button gives 29.
      case WM_SIZEPARENT: {
        auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
        const CRect free(layout->rect);
        const int h = std::min(m_button.cy + 2 * kMargin, std::max(free.Height(), 0));
        const CRect mine(free.left, free.top, free.right, free.top + h);
        CRect now;
        GetWindowRect(&now);
        GetParent()->ScreenToClient(&now);
        if (now != mine) MoveWindow(&mine);
        if (m_pButton) {
          // The button sits kMargin in from the right end, or at 0 when the strip is narrower than
          // it.
          m_pButton->SetWindowPos(nullptr, std::max(mine.Width() - m_button.cx - kMargin, 0), kMargin, 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        layout->rect.top += h;
        return 0;
      }
      default: return CWnd::WindowProc(message, wParam, lParam);
    }
  }

private:
  static constexpr int kMargin = 3;
  CSize m_button;
  CWnd* m_pButton = nullptr;
};

}  // namespace

// ---- the client with tab groups -------------------------------------------------------------------------
void CTsrMDIClientArea::EnableTabGroups(BOOL bEnable, const CTsrMDITabParams& params) {
  // The settings are kept even when tabs are turned off.
  m_params = params;
  m_bTabbed = bEnable;
  // Turning tabs on or off drops the old groups; turning them on builds one group again.
  m_groups.clear();
  if (bEnable) {
    // Windows open already become tabs of the first group, in the order they
    // were last active, the active one shown.
    m_groups.emplace_back();
    for (HWND h : m_order)
      if (::IsWindow(h)) m_groups[0].tabs.push_back(h);
    m_groups[0].active = m_active;
    // Tabs are never maximised, so a maximised window is restored first.
    for (HWND h : m_order)
      if (::IsZoomed(h)) ::ShowWindow(h, SW_RESTORE);
    Layout();
  }
  NotifyView();
}

std::vector<HWND> CTsrMDIClientArea::GetGroupTabs(int nGroup) const {
  // A copy of the list, empty for an index out of range.
  return nGroup >= 0 && nGroup < GetGroupCount() ? m_groups[static_cast<size_t>(nGroup)].tabs : std::vector<HWND>();
}

HWND CTsrMDIClientArea::GetGroupActiveTab(int nGroup) const {
  return nGroup >= 0 && nGroup < GetGroupCount() ? m_groups[static_cast<size_t>(nGroup)].active : nullptr;
}

int CTsrMDIClientArea::FindGroup(HWND hChild) const {
  for (size_t g = 0; g < m_groups.size(); ++g)
    if (std::find(m_groups[g].tabs.begin(), m_groups[g].tabs.end(), hChild) != m_groups[g].tabs.end())
      return static_cast<int>(g);
  return -1;
}

CRect CTsrMDIClientArea::GetGroupRect(int nGroup) const {
  CRect client;
  GetClientRect(&client);
  const int n = GetGroupCount();
  if (nGroup < 0 || nGroup >= n) return CRect(0, 0, 0, 0);
  // Even shares; the last group takes what rounding leaves.
  if (m_bVertical) {
    // A 1000-pixel-wide client in 3 groups gives widths of 333, 333 and 334.
    const int w = client.Width() / n;
    const int left = client.left + w * nGroup;
    return CRect(left, client.top, nGroup == n - 1 ? client.right : left + w, client.bottom);
  }
  const int h = client.Height() / n;
  const int top = client.top + h * nGroup;
  return CRect(client.left, top, client.right, nGroup == n - 1 ? client.bottom : top + h);
}

void CTsrMDIClientArea::SetTabRowHeight(int nHeight) {
  // A negative height counts as 0, and an unchanged one skips the layout.
  nHeight = std::max(nHeight, 0);
  if (nHeight == m_nTabHeight) return;
  m_nTabHeight = nHeight;
  Layout();
}

CString CTsrMDIClientArea::GetTabText(HWND hChild) {
  CString text;
  if (CWnd* w = CWnd::FromHandle(hChild)) w->GetWindowText(text);
  return text;
}

namespace {

// Light enough for dark text on every one of them, and far enough apart
// that neighbouring tabs never look alike.
constexpr COLORREF kAutoTabColors[] = {
    RGB(167, 199, 231),  // blue
    RGB(250, 226, 150),  // butter
    RGB(190, 220, 170),  // sage
    RGB(241, 176, 180),  // rose
    RGB(200, 185, 235),  // lavender
    RGB(160, 218, 214),  // aqua
    RGB(250, 200, 160),  // peach
    RGB(228, 190, 215),  // mauve
};

}  // namespace

COLORREF CTsrMDIClientArea::GetAutoTabColor(int nTab) {
  const int n = GetAutoTabColorCount();
  // Wraps both ways: with 8 colours, tab 9 gets colour 1 and tab -1 gets colour 7.
  return kAutoTabColors[((nTab % n) + n) % n];
}

int CTsrMDIClientArea::GetAutoTabColorCount() { return static_cast<int>(std::size(kAutoTabColors)); }

COLORREF CTsrMDIClientArea::GetTabColor(int nTab) const {
  // -1 means the tab has no colour of its own.
  return m_params.m_bAutoColor ? GetAutoTabColor(nTab) : static_cast<COLORREF>(-1);
}

CTsrMDIFrameWnd* CTsrMDIClientArea::Frame() const { return DYNAMIC_DOWNCAST(CTsrMDIFrameWnd, GetParent()); }

void CTsrMDIClientArea::Layout() {
  // Nothing to do with tabs off or before the window exists.
  if (!m_bTabbed || !m_hWnd) return;
  for (int g = 0; g < GetGroupCount(); ++g) {
    Group& group = m_groups[static_cast<size_t>(g)];
    // A group left with no active tab shows its first.
    if (!group.active && !group.tabs.empty()) group.active = group.tabs.front();
    CRect page = GetGroupRect(g);
    // Tabs sit below their group's tab row; a row taller than the group leaves a page 0 high.
    page.top = std::min(page.top + m_nTabHeight, page.bottom);
    for (HWND h : group.tabs) {
      if (!::IsWindow(h)) continue;
      CRect now;
      ::GetWindowRect(h, &now);
      ScreenToClient(&now);
      // Moved only when its place differs, so a layout with nothing changed moves nothing.
      if (now != page)
        ::SetWindowPos(h, nullptr, page.left, page.top, page.Width(), page.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The tab shown comes first, so the group never shows empty between them.
    if (::IsWindow(group.active)) ::ShowWindow(group.active, SW_SHOWNA);
    for (HWND h : group.tabs)
      if (h != group.active && ::IsWindow(h)) ::ShowWindow(h, SW_HIDE);
  }
}

void CTsrMDIClientArea::AdoptNewChildren() {
  // A window in m_order but in no group joins the active window's group, or group 0 when the
  // active one is in none.
  for (HWND h : m_order) {
    if (!::IsWindow(h) || FindGroup(h) >= 0) continue;
    if (m_groups.empty()) m_groups.emplace_back();
    const int g = m_active ? std::max(FindGroup(m_active), 0) : 0;
    m_groups[static_cast<size_t>(g)].tabs.push_back(h);
  }
}

void CTsrMDIClientArea::Activate(HWND hChild) {
  if (!m_bTabbed) {
    // With tabs off, the base client activates as usual.
    tsr::CMDIClientWnd::Activate(hChild);
    return;
  }
  if (!IsOurs(hChild)) return;
  if (::IsZoomed(hChild)) ::ShowWindow(hChild, SW_RESTORE);
  const HWND old = m_active;
  // m_order holds each window once, the latest active one last.
  m_order.erase(std::remove(m_order.begin(), m_order.end(), hChild), m_order.end());
  m_order.push_back(hChild);
  if (FindGroup(hChild) < 0) {
    // A new document window joins the group of the active one, at its end.
    if (m_groups.empty()) m_groups.emplace_back();
    const int g = old ? std::max(FindGroup(old), 0) : 0;
    m_groups[static_cast<size_t>(g)].tabs.push_back(hChild);
  }
  // FindGroup now always finds the window, since it was just added if it was missing.
  m_groups[static_cast<size_t>(FindGroup(hChild))].active = hChild;
  m_active = hChild;
  Layout();
  ::BringWindowToTop(hChild);
  NotifyView();
  // Activating the window already active sends no WM_MDIACTIVATE.
  if (old == hChild) return;
  // The window losing activation hears first; both get the old window in wParam and the new one in
  // lParam.
  if (old && ::IsWindow(old))
    ::SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(hChild));
  if (::IsWindow(hChild))
    ::SendMessage(hChild, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(hChild));
}

void CTsrMDIClientArea::Next(bool previous) {
  if (!m_bTabbed) {
    tsr::CMDIClientWnd::Next(previous);
    return;
  }
  std::vector<HWND> all;
  // The tabs of all groups, group after group, in tab order.
  for (const Group& g : m_groups) all.insert(all.end(), g.tabs.begin(), g.tabs.end());
  const auto at = std::find(all.begin(), all.end(), m_active);
  if (all.size() < 2 || at == all.end()) return;
  const size_t n = all.size();
  const size_t index = static_cast<size_t>(at - all.begin());
  // Adding n - 1 steps back one without going below zero: with 4 tabs at index 0, previous gives
  // (0 + 3) % 4 = 3 and next gives 1.
  ClickTab(all[(index + (previous ? n - 1 : 1)) % n]);
}

void CTsrMDIClientArea::TakeOut(HWND hChild) {
  const int g = FindGroup(hChild);
  if (g < 0) return;
  Group& group = m_groups[static_cast<size_t>(g)];
  const auto at = std::find(group.tabs.begin(), group.tabs.end(), hChild);
  // The tab now at the removed one's place, or the new last one, becomes active: removing index 2
  // of 3 makes index 1 active.
  const size_t index = static_cast<size_t>(at - group.tabs.begin());
  group.tabs.erase(at);
  if (group.active == hChild)
    group.active = group.tabs.empty() ? nullptr : group.tabs[std::min(index, group.tabs.size() - 1)];
  // The last remaining group is kept even when empty, so m_groups never empties here.
  if (group.tabs.empty() && m_groups.size() > 1) m_groups.erase(m_groups.begin() + g);
}

void CTsrMDIClientArea::ChildGone(HWND hChild) {
  if (!m_bTabbed) {
    tsr::CMDIClientWnd::ChildGone(hChild);
    return;
  }
  // The group is found before TakeOut, which may erase it.
  const int g = FindGroup(hChild);
  TakeOut(hChild);
  // The neighbour in the same row takes over, as the tab row shows it; when
  // the group went, the window active before.
  if (m_active == hChild && g >= 0 && g < GetGroupCount()) {
    const HWND next = m_groups[static_cast<size_t>(g)].active;
    if (next && next != hChild && FindGroup(next) == g) {
      // Putting it last in m_order marks it as the latest active window.
      m_order.erase(std::remove(m_order.begin(), m_order.end(), next), m_order.end());
      m_order.push_back(next);
    }
  }
  // The base client then handles the closed window.
  tsr::CMDIClientWnd::ChildGone(hChild);
  Layout();
  NotifyView();
}

BOOL CTsrMDIClientArea::CreateNewTabGroup(BOOL bVertical) {
  const HWND h = m_active;
  const int g = FindGroup(h);
  // Needs tabs on, an active tab, and at least two tabs in its group, so the group it leaves never
  // empties.
  if (!m_bTabbed || g < 0 || m_groups[static_cast<size_t>(g)].tabs.size() < 2) return FALSE;
  // With more than one group, a new split must run the same way as the groups already there.
  if (m_groups.size() > 1 && m_bVertical != bVertical) return FALSE;
  m_bVertical = bVertical;
  TakeOut(h);
  // The active window becomes the only tab of a new group right after its own.
  m_groups.insert(m_groups.begin() + g + 1, Group{{h}, h});
  Layout();
  NotifyView();
  return TRUE;
}

BOOL CTsrMDIClientArea::MoveToAdjacentTabGroup(BOOL bNext) {
  const HWND h = m_active;
  const int g = FindGroup(h);
  if (!m_bTabbed || g < 0) return FALSE;
  const int target = bNext ? g + 1 : g - 1;
  if (target < 0 || target >= GetGroupCount()) return FALSE;
  // Taken before TakeOut, since erasing the source group shifts the indices after it down by one.
  const HWND targetFirst = m_groups[static_cast<size_t>(target)].tabs.front();
  TakeOut(h);
  // The source group may have gone: find the target again by a window of it.
  Group& to = m_groups[static_cast<size_t>(FindGroup(targetFirst))];
  to.tabs.push_back(h);
  to.active = h;
  Layout();
  NotifyView();
  return TRUE;
}

DWORD CTsrMDIClientArea::GetAllowedItems() const {
  const int g = FindGroup(m_active);
  if (!m_bTabbed || g < 0) return 0;
  DWORD allowed = 0;
  // A group of one tab is not split; once split, groups keep their direction.
  if (m_groups[static_cast<size_t>(g)].tabs.size() > 1) {
    if (m_groups.size() < 2 || m_bVertical) allowed |= TSR_MDI_CREATE_VERT_GROUP;
    if (m_groups.size() < 2 || !m_bVertical) allowed |= TSR_MDI_CREATE_HORZ_GROUP;
  }
  // Moving is allowed toward any neighbouring group.
  if (g > 0) allowed |= TSR_MDI_CAN_MOVE_PREV;
  if (g + 1 < GetGroupCount()) allowed |= TSR_MDI_CAN_MOVE_NEXT;
  return allowed;
}

void CTsrMDIClientArea::ClickTab(HWND hChild) {
  if (!IsOurs(hChild)) return;
  // Activation shows the tab; focus follows, so the keyboard reaches it.
  Activate(hChild);
  // The frame hands the keyboard on to the document's view.
  ::SetFocus(hChild);
}

void CTsrMDIClientArea::CloseTab(HWND hChild) {
  // Sent, so the window handles its close before this returns.
  if (IsOurs(hChild)) ::SendMessage(hChild, WM_CLOSE, 0, 0);
}

void CTsrMDIClientArea::RightClickTab(HWND hChild, CPoint ptScreen) {
  if (!IsOurs(hChild)) return;
  ClickTab(hChild);
  // The context menu gets the items allowed for the tab just activated; FALSE marks a right click,
  // TRUE a drop.
  if (CTsrMDIFrameWnd* frame = Frame()) frame->OnShowMDITabContextMenu(ptScreen, GetAllowedItems(), FALSE);
}

void CTsrMDIClientArea::DropTab(HWND hChild, CPoint ptScreen) {
  if (!IsOurs(hChild)) return;
  ClickTab(hChild);
  if (CTsrMDIFrameWnd* frame = Frame()) frame->OnShowMDITabContextMenu(ptScreen, GetAllowedItems(), TRUE);
}

void CTsrMDIClientArea::MoveTab(HWND hChild, int nNewIndex) {
  const int g = FindGroup(hChild);
  // Tabs are reordered only when tab swapping is on.
  if (g < 0 || !m_params.m_bEnableTabSwap) return;
  auto& tabs = m_groups[static_cast<size_t>(g)].tabs;
  tabs.erase(std::find(tabs.begin(), tabs.end(), hChild));
  // Clamped after the tab is taken out, so an index past the end puts it last.
  const int at = std::clamp(nNewIndex, 0, static_cast<int>(tabs.size()));
  tabs.insert(tabs.begin() + at, hChild);
  NotifyView();
}

BOOL CTsrMDIClientArea::ShowDocumentList(CPoint ptScreen) {
  CTsrMDIFrameWnd* frame = Frame();
  std::vector<HWND> all;
  for (const Group& g : m_groups) all.insert(all.end(), g.tabs.begin(), g.tabs.end());
  CMenu menu;
  menu.CreatePopupMenu();
  // At most 0xF0 entries, ids counting up from AFX_IDM_FIRST_MDICHILD in group then tab order, the
  // active one checked.
  for (size_t i = 0; i < all.size() && i < 0xF0; ++i) {
    const UINT id = AFX_IDM_FIRST_MDICHILD + static_cast<UINT>(i);
    menu.AppendMenu(MF_STRING | (all[i] == m_active ? MF_CHECKED : 0u), id, GetTabText(all[i]));
  }
  if (frame && frame->GetWindowsDialogCommand()) {
    // The separator appears only when there are windows above it.
    if (!all.empty()) menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, frame->GetWindowsDialogCommand(), frame->GetWindowsDialogText());
  }
  if (menu.GetMenuItemCount() == 0) return FALSE;
  CWnd* owner = frame ? static_cast<CWnd*>(frame) : this;
  const UINT chosen =
      static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, ptScreen.x, ptScreen.y, owner));
  if (chosen == 0) return FALSE;
  // An id in the window range picks that window's tab; any other one is the windows dialog
  // command.
  if (chosen >= AFX_IDM_FIRST_MDICHILD && chosen < AFX_IDM_FIRST_MDICHILD + all.size()) {
    ClickTab(all[chosen - AFX_IDM_FIRST_MDICHILD]);
  } else if (frame) {
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  }
  return TRUE;
}

LRESULT CTsrMDIClientArea::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // With tabs off, every message goes to the base client.
  if (!m_bTabbed) return tsr::CMDIClientWnd::WindowProc(message, wParam, lParam);
  switch (message) {
    case WM_SIZE: {
      // The default handler runs first, so the client has its new size before Layout reads it.
      const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
      Layout();
      return r;
    }
    case WM_MDIMAXIMIZE:
      // Tabs fill their group already.
      return 0;
    case WM_MDIGETACTIVE:
      // A tab never counts as maximised.
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = FALSE;
      // The active window is answered from m_active.
      return reinterpret_cast<LRESULT>(m_active);
    case WM_IDLEUPDATECMDUI: {
      // Tabs read their windows' titles, which change with the documents.
      AdoptNewChildren();
      std::vector<CString> titles;
      for (const Group& g : m_groups)
        for (HWND h : g.tabs) titles.push_back(GetTabText(h));
      // The view hears only when a title or the list of tabs changed.
      if (titles != m_shownTitles) {
        m_shownTitles = titles;
        NotifyView();
      }
      return 0;
    }
    default: return tsr::CMDIClientWnd::WindowProc(message, wParam, lParam);
  }
}

// ---- the frame ----------------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CTsrMDIFrameWnd, CMDIFrameWnd)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CTsrMDIFrameWnd::~CTsrMDIFrameWnd() = default;

// The frame's client is always the tabbed client area; tabs start off until EnableMDITabbedGroups.
BOOL CTsrMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*) {
  auto* client = new CTsrMDIClientArea;
  const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                          reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_BTNSHADOW + 1)));
  if (!client->CreateEx(0, cls, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), this,
                        AFX_IDW_PANE_FIRST))
    return FALSE;
  // The handle marks this window as the frame's client, which GetClientArea reads back.
  m_hWndMDIClient = client->GetSafeHwnd();
  return TRUE;
}

CTsrMDIClientArea* CTsrMDIFrameWnd::GetClientArea() const {
  // Null when the client is not the kit's.
  return dynamic_cast<CTsrMDIClientArea*>(CWnd::FromHandle(m_hWndMDIClient));
}

BOOL CTsrMDIFrameWnd::EnableMDITabbedGroups(BOOL bEnable, const CTsrMDITabParams& params) {
  CTsrMDIClientArea* client = GetClientArea();
  if (!client) return FALSE;
  client->EnableTabGroups(bEnable, params);
  return TRUE;
}

BOOL CTsrMDIFrameWnd::IsMDITabbedGroup() const {
  const CTsrMDIClientArea* client = GetClientArea();
  return client && client->IsTabbed();
}

BOOL CTsrMDIFrameWnd::CreateNewTabGroup(BOOL bVertical) {
  CTsrMDIClientArea* client = GetClientArea();
  return client && client->CreateNewTabGroup(bVertical);
}

BOOL CTsrMDIFrameWnd::MoveToAdjacentTabGroup(BOOL bNext) {
  CTsrMDIClientArea* client = GetClientArea();
  return client && client->MoveToAdjacentTabGroup(bNext);
}

DWORD CTsrMDIFrameWnd::GetMDITabsContextMenuAllowedItems() const {
  const CTsrMDIClientArea* client = GetClientArea();
  return client ? client->GetAllowedItems() : 0;
}

BOOL CTsrMDIFrameWnd::OnShowMDITabContextMenu(CPoint, DWORD, BOOL) { return FALSE; }

BOOL CTsrMDIFrameWnd::LoadMDIState(LPCTSTR) { return FALSE; }

void CTsrMDIFrameWnd::EnableWindowsDialog(UINT uiMenuId, UINT uiMenuTextResId, BOOL bShowAllways,
                                          BOOL bShowHelpButton) {
  CString text;
  text.LoadString(uiMenuTextResId);
  EnableWindowsDialog(uiMenuId, text, bShowAllways, bShowHelpButton);
}

void CTsrMDIFrameWnd::EnableWindowsDialog(UINT uiMenuId, LPCTSTR lpszMenuText, BOOL, BOOL bShowHelpButton) {
  m_nWindowsDialogId = uiMenuId;
  m_strWindowsDialogText = lpszMenuText;
  m_bWindowsDialogHelp = bShowHelpButton;
}

BOOL CTsrMDIFrameWnd::EnableDocking(DWORD dwDockStyle) {
  m_dwDocking = dwDockStyle;
  return TRUE;
}

BOOL CTsrMDIFrameWnd::EnableAutoHideBars(DWORD dwStyle, BOOL) {
  m_dwAutoHide = dwStyle;
  return TRUE;
}

void CTsrMDIFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
  // Each indicator is enabled while its key's toggle bit, the low bit of GetKeyState, is set.
  int vk = VK_CAPITAL;
  if (pCmdUI->m_nID == ID_INDICATOR_NUM) vk = VK_NUMLOCK;
  else if (pCmdUI->m_nID == ID_INDICATOR_SCRL) vk = VK_SCROLL;
  pCmdUI->Enable((::GetKeyState(vk) & 1) != 0);
}

void CTsrMDIFrameWnd::ToggleFullScreen() {
  // A frame with no window data does not go full screen.
  if (!tsr::Data(m_hWnd)) return;
  if (!m_bFullScreen) {
    m_fullScreenPlacement.length = sizeof(WINDOWPLACEMENT);
    // The placement before full screen is kept for the way back and for GetPlacementToKeep.
    GetWindowPlacement(&m_fullScreenPlacement);
    // The bars go; the documents take the whole screen.
    m_barsHiddenForFullScreen.clear();
    for (HWND child : tsr::ChildWindows(m_hWnd)) {
      const UINT id = static_cast<UINT>(::GetWindowLong(child, GWL_ID));
      // Only control bars that are visible are hidden and remembered, so a bar hidden before stays
      // hidden on the way back.
      if (id >= AFX_IDW_CONTROLBAR_FIRST && id <= AFX_IDW_CONTROLBAR_LAST && ::IsWindowVisible(child)) {
        m_barsHiddenForFullScreen.push_back(child);
        ::ShowWindow(child, SW_HIDE);
      }
    }
    m_bFullScreen = TRUE;
    if (IsZoomed() || IsIconic()) ShowWindow(SW_RESTORE);
    tsr::WindowData* d = tsr::Data(m_hWnd);
    // A peer that shows the window full screen itself does the sizing; otherwise the window covers
    // the monitor it is on, or the nearest one.
    if (!(d && d->peer && d->peer->FullScreenChanged(true))) {
      MONITORINFO mi{};
      mi.cbSize = sizeof mi;
      ::GetMonitorInfo(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
      const CRect screen(mi.rcMonitor);
      SetWindowPos(nullptr, screen.left, screen.top, screen.Width(), screen.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Without a full-screen command there is no strip.
    if (m_nFullScreenCmd) {
      auto* bar = new CFullScreenBar;
      m_pFullScreenButton = bar->Create(this, m_nFullScreenCmd);
      // A bar whose window failed is deleted here; one whose window exists deletes itself when
      // destroyed.
      m_pFullScreenBar = bar->GetSafeHwnd() ? bar : nullptr;
      if (!m_pFullScreenBar) delete bar;
    }
    // The layout pass gives the strip its place at the top through WM_SIZEPARENT.
    RecalcLayout();
    return;
  }
  m_bFullScreen = FALSE;
  if (m_pFullScreenBar) {
    // Destroying the window deletes the bar and its button, so the pointers are only cleared.
    m_pFullScreenBar->DestroyWindow();
    m_pFullScreenBar = nullptr;
    m_pFullScreenButton = nullptr;
  }
  // A desktop that showed the window full screen puts it back itself; the
  // placement then only agrees with it.
  if (tsr::WindowData* d = tsr::Data(m_hWnd); d && d->peer) d->peer->FullScreenChanged(false);
  // The window goes back to the placement saved on the way in.
  SetWindowPlacement(&m_fullScreenPlacement);
  for (HWND bar : m_barsHiddenForFullScreen)
    if (::IsWindow(bar)) ::ShowWindow(bar, SW_SHOW);
  m_barsHiddenForFullScreen.clear();
  RecalcLayout();
}

BOOL CTsrMDIFrameWnd::GetPlacementToKeep(WINDOWPLACEMENT* lpwndpl) const {
  // Full screen is left with the program: the next start comes back to the
  // place the window had before it.
  if (!m_bFullScreen) return GetWindowPlacement(lpwndpl);
  *lpwndpl = m_fullScreenPlacement;
  return TRUE;
}

void CTsrMDIFrameWnd::OnDestroy() {
  // The bar is a child of the frame and goes with it.
  m_pFullScreenBar = nullptr;
  m_pFullScreenButton = nullptr;
  CMDIFrameWnd::OnDestroy();
}

// ---- document windows -------------------------------------------------------------------------------------
void CTsrMDIChildWnd::ActivateFrame(int nCmdShow) {
  CMDIFrameWnd* frame = GetMDIFrame();
  auto* kit = DYNAMIC_DOWNCAST(CTsrMDIFrameWnd, frame);
  // With tabs on, a request to maximise is passed on as -1, since tabs do not maximise.
  if (kit && kit->IsMDITabbedGroup() && (nCmdShow == SW_SHOWMAXIMIZED || nCmdShow == SW_MAXIMIZE)) nCmdShow = -1;
  CMDIChildWnd::ActivateFrame(nCmdShow);
}

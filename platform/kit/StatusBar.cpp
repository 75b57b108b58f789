/*
 * A status bar window that keeps its panes (id, style, width, text) in m_panes and leaves drawing
 * them to the backend's bar. The window only reserves a strip at the bottom of its parent frame
 * and fills it with the button-face colour. Create measures the bar's height, SetIndicators builds
 * the panes from string resources, and the setters and the idle handler change panes and then call
 * NotifyView and Invalidate. The frame's layout pass sends WM_SIZEPARENT, where the bar takes its
 * height from the bottom of the free area.
 */
#include "platform/kit/StatusBar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CTsrStatusBar, CWnd)

namespace {

// Room around a pane's text: its borders and a little air on each side.
constexpr int kPanePadding = 8;

// Measures with the stock GUI font and selects the DC's previous font back before returning.
CSize MeasureText(CWnd* pWnd, const CString& text) {
  CClientDC dc(pWnd);
  CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  const CSize size = dc.GetTextExtent(text);
  dc.SelectObject(old);
  return size;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTsrStatusBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_PAINT()
END_MESSAGE_MAP()

CTsrStatusBar::CTsrStatusBar() : m_nHeight(0) {}

CTsrStatusBar::~CTsrStatusBar() = default;

BOOL CTsrStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  if (!pParentWnd) return FALSE;
  const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                          reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_BTNFACE + 1)));
  // Created with an empty rectangle; the RecalcLayout below places it through OnSizeParent.
  if (!CWnd::Create(cls, L"", (dwStyle | WS_CHILD) & ~static_cast<DWORD>(CBRS_BOTTOM), CRect(0, 0, 0, 0), pParentWnd,
                    nID))
    return FALSE;
  // As high as a line of the bar's font with its borders.
  m_nHeight = MeasureText(this, L"Ag").cy + kPanePadding;
  // Example: if "Ag" is 13 pixels high, the bar is 21.
  if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, pParentWnd)) frame->RecalcLayout();
  return TRUE;
}

BOOL CTsrStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  // A negative count, or a missing array with a positive count, is refused without touching the
  // panes.
  if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray)) return FALSE;
  BOOL ok = TRUE;
  m_panes.clear();
  for (int i = 0; i < nIDCount; ++i) {
    Pane pane;
    pane.id = lpIDArray[i];
    if (pane.id == ID_SEPARATOR) {
      // The message pane stretches; it greets with the idle message.
      if (i == 0) pane.style = SBPS_NOBORDERS | SBPS_STRETCH;
      pane.text.LoadString(AFX_IDS_IDLEMESSAGE);
    } else {
      // The string is the pane's text as well: a key indicator shows it
      // while its key is on, its update handler only enabling the pane.
      if (pane.text.LoadString(pane.id)) pane.width = MeasureText(this, pane.text).cx;
      else ok = FALSE;
    }
    m_panes.push_back(pane);
  }
  NotifyView();
  Invalidate();
  return ok;
}

UINT CTsrStatusBar::GetItemID(int nIndex) const {
  // Returns 0 for an index out of range.
  return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].id : 0;
}

int CTsrStatusBar::CommandToIndex(UINT nIDFind) const {
  // Returns the first pane with the id, or -1 when none has it.
  for (int i = 0; i < GetCount(); ++i)
    if (m_panes[static_cast<size_t>(i)].id == nIDFind) return i;
  return -1;
}

void CTsrStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  // The outputs are cleared first, so an index out of range leaves them all 0.
  nID = 0;
  nStyle = 0;
  cxWidth = 0;
  if (nIndex < 0 || nIndex >= GetCount()) return;
  const Pane& p = m_panes[static_cast<size_t>(nIndex)];
  nID = p.id;
  nStyle = p.style;
  cxWidth = p.width;
}

void CTsrStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  Pane& p = m_panes[static_cast<size_t>(nIndex)];
  p.id = nID;
  p.style = nStyle;
  // A negative width is stored as 0.
  p.width = std::max(cxWidth, 0);
  NotifyView();
  Invalidate();
}

UINT CTsrStatusBar::GetPaneStyle(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].style : 0;
}

void CTsrStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  // An unchanged style returns without notifying or repainting.
  if (nIndex < 0 || nIndex >= GetCount() || m_panes[static_cast<size_t>(nIndex)].style == nStyle) return;
  m_panes[static_cast<size_t>(nIndex)].style = nStyle;
  NotifyView();
  Invalidate();
}

int CTsrStatusBar::GetPaneWidth(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].width : 0;
}

CString CTsrStatusBar::GetPaneText(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].text : CString();
}

BOOL CTsrStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  CString& text = m_panes[static_cast<size_t>(nIndex)].text;
  const CString now(lpszNewText);
  // The same text returns TRUE without notifying. bUpdate only decides the repaint; the view is
  // told of any change.
  if (text == now) return TRUE;
  text = now;
  NotifyView();
  if (bUpdate) Invalidate();
  return TRUE;
}

CString CTsrStatusBar::GetShownText(int nIndex) const {
  // A disabled pane shows no text; this is how a key indicator goes blank while its key is off.
  return GetPaneStyle(nIndex) & SBPS_DISABLED ? CString() : GetPaneText(nIndex);
}

void CTsrStatusBar::SetBarHeight(int nHeight) {
  // A negative height becomes 0. The frame's layout is redone only when the height changes and the
  // parent is a frame.
  nHeight = std::max(nHeight, 0);
  if (nHeight == m_nHeight) return;
  m_nHeight = nHeight;
  if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, GetParent())) frame->RecalcLayout();
}

LRESULT CTsrStatusBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  const CRect free(layout->rect);
  // Takes m_nHeight but never more than the free height. Example: with a free area 300 high and a
  // height of 21, the bar covers its bottom 21 pixels and the free area's bottom moves up by 21.
  const int h = std::min(m_nHeight, std::max(free.Height(), 0));
  const CRect mine(free.left, free.bottom - h, free.right, free.bottom);
  CRect now;
  GetWindowRect(&now);
  GetParent()->ScreenToClient(&now);
  // Moved only when its place differs, so a layout pass that changes nothing does not move the
  // window.
  if (now != mine) MoveWindow(&mine);
  layout->rect.bottom -= h;
  return 0;
}

LRESULT CTsrStatusBar::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  CFrameWnd* frame = tsr::TopLevelFrameOf(this);
  if (!frame) return 0;
  bool changed = false;
  for (Pane& pane : m_panes) {
    // The message pane is left to SetPaneText.
    if (pane.id == ID_SEPARATOR) continue;
    // A pane nobody answers for stays as it is: panes are not commands.
    const tsr::CommandUIState s = tsr::QueryCommandUI(frame, pane.id, FALSE);
    if (!s.updateHandled) continue;
    // The handler's enabled state only sets or clears SBPS_DISABLED and keeps the other style
    // bits.
    const UINT style = s.enabled ? pane.style & ~static_cast<UINT>(SBPS_DISABLED) : pane.style | SBPS_DISABLED;
    if (style != pane.style) {
      pane.style = style;
      changed = true;
    }
    // The text is replaced only when the handler set one.
    if (s.textSet && s.text != pane.text) {
      pane.text = s.text;
      changed = true;
    }
  }
  if (changed) {
    NotifyView();
    Invalidate();
  }
  return 0;
}

void CTsrStatusBar::OnPaint() {
  // The panes are shown by the backend's bar; the window itself is only
  // its place.
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

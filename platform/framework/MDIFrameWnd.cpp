/*
 * Implements the multiple-document frame. The main frame creates a tsr::CMDIClientWnd as its
 * client and drives it only through WM_MDI* messages, and each child frame uses the same messages
 * to ask the client to activate, maximise, restore or destroy it. The client's m_order
 * (last-active order) and m_active are the state everything shares, and only the active child is
 * shown. A child's OnDestroy must reach ChildGone so the child active before it takes over. Focus
 * landing inside a document window activates that window, and the frame offers commands and keys
 * to the active child before handling them itself.
 */
#include "platform/framework/MDIFrameWnd.h"

#include <algorithm>
#include <vector>

#include "platform/framework/Accel.h"
#include "platform/framework/Document.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "platform/framework/Workspace.h"
#include "platform/ui/WindowData.h"
#include "platform/ui/WindowSystem.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace tsr {

namespace {

// The keyboard reaching a document window, however it came there (a click
// into its text or margin, the toolkit, a dialog handing it back), makes
// that window the active one: the title, the tabs' marks, the status bar
// and every command follow the document the keys go to.
void ActivateDocumentWindowOf(HWND hFocus) {
  // Walks from the focused window up through its parents. It stops at the first window without
  // WS_CHILD, so focus outside the frame's own windows does nothing.
  for (HWND h = hFocus; h; h = ::GetParent(h)) {
    if (!(::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) return;
    // Only windows created by CMDIChildWnd::Create carry WS_EX_MDICHILD. Views and controls
    // between the focused window and the document frame are stepped over.
    if (!(::GetWindowLong(h, GWL_EXSTYLE) & WS_EX_MDICHILD)) continue;
    // A window on its way out is no longer one of the client's.
    if (const WindowData* d = Data(h); !d || d->destroying) return;
    // Only a window with a permanent CWnd object that is a CMDIChildWnd is acted on. Any other
    // window carrying the style ends the walk without a change.
    auto* child = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(h));
    CMDIFrameWnd* frame = child ? child->GetMDIFrame() : nullptr;
    // Asking only when the child is not already active spares the client a needless show and raise
    // on every focus change inside the active document.
    if (frame && frame->MDIGetActive() != child) child->MDIActivate();
    return;
  }
}

}  // namespace

// Registers ActivateDocumentWindowOf as the focus hook, so clicks, toolkit focus changes and
// dialogs returning focus all end in the same activation.
CMDIClientWnd::CMDIClientWnd() { SetFocusHook(&ActivateDocumentWindowOf); }

// Clears m_active before calling Activate, so Activate sees no old child. The dying window is then
// neither hidden again nor sent a deactivation, and the new child does not take over its maximised
// state. Example: with order [A,B,C] and C going, B becomes active. When no child remains, the
// frame's title is refreshed so it no longer names the closed document.
void CMDIClientWnd::ChildGone(HWND hChild) {
  m_order.erase(std::remove(m_order.begin(), m_order.end(), hChild), m_order.end());
  if (m_active != hChild) return;
  m_active = nullptr;
  if (!m_order.empty()) {
    Activate(m_order.back());
  } else if (auto* frame = DYNAMIC_DOWNCAST(CMDIFrameWnd, GetParent())) {
    frame->OnUpdateFrameTitle(TRUE);
  }
}

LRESULT CMDIClientWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the MDI messages below read wParam as a child handle; for any other message the value
  // goes unused.
  const auto child = reinterpret_cast<HWND>(wParam);
  switch (message) {
    case WM_MDIACTIVATE: Activate(child); return 0;
    case WM_MDIGETACTIVE:
      // lParam, when set, points to a BOOL that receives whether the active child is maximised.
      // The return value is the active child's handle, or null when there is none.
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = m_active && ::IsZoomed(m_active);
      return reinterpret_cast<LRESULT>(m_active);
    case WM_MDIDESTROY:
      // Handles that are not direct children of this client are ignored for destroy, maximise and
      // restore alike.
      if (IsOurs(child)) ::DestroyWindow(child);
      return 0;
    // A nonzero lParam means the previous child: MDIPrev sends 1, and TranslateMDISysAccel sends 1
    // while Shift is held.
    case WM_MDINEXT: Next(lParam != 0); return 0;
    case WM_MDIMAXIMIZE:
      if (IsOurs(child)) ::ShowWindow(child, SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      if (IsOurs(child)) ::ShowWindow(child, SW_RESTORE);
      return 0;
    case WM_SIZE: {
      // The base handling runs first, so the client rectangle read below already has the new size.
      const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
      // Maximised children keep filling the client.
      CRect client;
      GetClientRect(&client);
      for (HWND c : m_order)
        if (::IsZoomed(c))
          ::SetWindowPos(c, nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      return r;
    }
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

// A child must be non-null, still a window, and parented directly to this client.
bool CMDIClientWnd::IsOurs(HWND hChild) const { return hChild && ::GetParent(hChild) == m_hWnd && ::IsWindow(hChild); }

// Moves the child to the back of m_order, which is the most recent end. The new child is shown and
// raised before the old one is hidden.
void CMDIClientWnd::Activate(HWND hChild) {
  if (!IsOurs(hChild)) return;
  const HWND old = m_active;
  m_order.erase(std::remove(m_order.begin(), m_order.end(), hChild), m_order.end());
  m_order.push_back(hChild);
  // A child made active after a maximised one comes maximised too.
  if (old && old != hChild && ::IsZoomed(old) && !::IsZoomed(hChild)) ::ShowWindow(hChild, SW_SHOWMAXIMIZED);
  // The new one shows before the old one goes, so the client never
  // shows empty between them.
  ::ShowWindow(hChild, SW_SHOW);
  ::BringWindowToTop(hChild);
  // Activating the already active child only shows and raises it again; no WM_MDIACTIVATE is sent.
  if (old == hChild) return;
  m_active = hChild;
  // Both children get WM_MDIACTIVATE with wParam set to the old child and lParam set to the new
  // one. ON_WM_MDIACTIVATE compares lParam with the receiving window, so the old child sees
  // bActivate FALSE and the new one sees TRUE.
  if (old && ::IsWindow(old)) {
    ::ShowWindow(old, SW_HIDE);
    ::SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(hChild));
  }
  // Checked again because the old child's handler runs before the new child is told.
  if (::IsWindow(hChild))
    ::SendMessage(hChild, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(hChild));
}

// With fewer than two children there is nothing to step to. Going back activates the front of
// m_order, the least recently active child. Example: from [A,B,C] with C active, successive back
// steps give A, then B, then C.
void CMDIClientWnd::Next(bool previous) {
  if (m_order.size() < 2) return;
  if (previous) {
    Activate(m_order.front());
    return;
  }
  // The active child goes to the back, so repeated steps visit them all.
  const HWND current = m_order.back();
  // Example: [A,B,C] with C active becomes [C,A,B] with B active. Later forward steps go to A,
  // then C. Forward and back therefore cycle in opposite directions.
  const HWND next = m_order[m_order.size() - 2];
  m_order.pop_back();
  m_order.insert(m_order.begin(), current);
  Activate(next);
}

}  // namespace tsr

// Acts only on key-down messages, and only when a client handle and a message are given.
BOOL TranslateMDISysAccel(HWND hWndClient, LPMSG lpMsg) {
  if (!hWndClient || !lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)) return FALSE;
  // Ctrl must be held and Alt must not be. The 0x8000 bit of GetKeyState is the key's down state.
  if (!(::GetKeyState(VK_CONTROL) & 0x8000) || (::GetKeyState(VK_MENU) & 0x8000)) return FALSE;
  const auto hActive = reinterpret_cast<HWND>(::SendMessage(hWndClient, WM_MDIGETACTIVE, 0, 0));
  // With no active child the key is left for others to handle.
  if (!hActive) return FALSE;
  switch (lpMsg->wParam) {
    case VK_F4:
      // Posted: the window that has the key may go with the document, and
      // its save question waits for the user.
      ::PostMessage(hActive, WM_CLOSE, 0, 0);
      return TRUE;
    case VK_F6:
    // The client reads only lParam of WM_MDINEXT; the active child's handle passed in wParam does
    // not affect the step.
    case VK_TAB:
      ::SendMessage(hWndClient, WM_MDINEXT, reinterpret_cast<WPARAM>(hActive),
                    (::GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0);
      return TRUE;
    default: return FALSE;
  }
}

// ---- CMDIFrameWnd --------------------------------------------------------------------------------------
BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) { return CreateClient(lpcs, nullptr); }

// Both arguments are ignored. The client's window class uses the arrow cursor and the system
// button-shadow colour as background, following the COLOR_*+1 brush convention.
BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*) {
  auto* client = new tsr::CMDIClientWnd;
  const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                          reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_BTNSHADOW + 1)));
  if (!client->CreateEx(0, cls, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), this,
                        AFX_IDW_PANE_FIRST)) {
    // A client whose window failed went with it.
    return FALSE;
  }
  // m_hWndMDIClient stays null on failure, and every MDI method of the frame checks it before
  // sending.
  m_hWndMDIClient = client->GetSafeHwnd();
  return TRUE;
}

// The saved placement is applied only to a top-level frame, and only when the application keeps a
// workspace.
BOOL CMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  // Where the main window was when it last closed.
  if (CTsrWorkspace* ws = TsrGetWorkspace(); ws && !(cs.style & WS_CHILD)) ws->RestoreWindowPlacement(cs);
  return TRUE;
}

// Without a client this gives null and leaves *pbMaximized FALSE. A handle that is not a
// CMDIChildWnd also gives null.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  BOOL maximized = FALSE;
  const auto h = reinterpret_cast<HWND>(
      m_hWndMDIClient ? ::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)) : 0);
  if (pbMaximized) *pbMaximized = maximized;
  return DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandle(h));
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
  if (m_hWndMDIClient && pWndActivate)
    ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->GetSafeHwnd()), 0);
}

void CMDIFrameWnd::MDINext() {
  if (m_hWndMDIClient) ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

void CMDIFrameWnd::MDIPrev() {
  if (m_hWndMDIClient) ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
  if (m_hWndMDIClient && pWnd)
    ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
  if (m_hWndMDIClient && pWnd)
    ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), 0);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  // With no active child the frame itself is the active frame.
  return child ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
  CMDIChildWnd* child = MDIGetActive();
  // Falls back to the frame's own document when no child is active.
  return child ? child->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  // Frames without FWS_ADDTOTITLE keep their title untouched.
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  BOOL maximized = FALSE;
  CMDIChildWnd* child = MDIGetActive(&maximized);
  // A maximised child's document shows in the frame's own title bar then.
  CDocument* doc = child ? child->GetActiveDocument() : nullptr;
  // The document title is passed only when bAddToTitle is set, a child is active, it has a
  // document, and it is not maximised. Otherwise null is passed.
  UpdateFrameTitleForDocument(bAddToTitle && doc && !maximized ? doc->GetTitle().GetString() : nullptr);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The child's route is tried first and wins as soon as it returns TRUE.
  if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  // Only keyboard messages try the child's table. TranslateAccelerator sends the resulting
  // WM_COMMAND to the frame's window, and OnCmdMsg then routes it to the active child first.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    if (CMDIChildWnd* child = MDIGetActive()) {
      HACCEL table = child->GetDefaultAccelerator();
      if (table && ::TranslateAccelerator(m_hWnd, table, pMsg)) return TRUE;
    }
  }
  if (CFrameWnd::PreTranslateMessage(pMsg)) return TRUE;
  // The MDI keys come last, so an accelerator table that binds Ctrl+F4, Ctrl+F6 or Ctrl+Tab takes
  // precedence.
  return ::TranslateMDISysAccel(m_hWndMDIClient, pMsg);
}

// ---- CMDIChildWnd --------------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_MDIACTIVATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  // A null parent falls back to the main window, but only when it is an MDI frame. Creation fails
  // if that frame has no client yet.
  if (!pParentWnd) pParentWnd = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
  if (!pParentWnd || !pParentWnd->m_hWndMDIClient) return FALSE;
  m_strTitle = lpszWindowName;
  // The child shows when it is activated (ActivateFrame).
  const DWORD style = (dwStyle | WS_CHILD) & ~static_cast<DWORD>(WS_VISIBLE | WS_POPUP);
  // rectDefault turns into CW_USEDEFAULT for all four values; any other rectangle gives left, top,
  // width and height.
  const bool byDefault = CRect(rect) == rectDefault;
  const CRect r(rect);
  return CreateEx(WS_EX_MDICHILD, lpszClassName, lpszWindowName, style, byDefault ? CW_USEDEFAULT : r.left,
                  byDefault ? CW_USEDEFAULT : r.top, byDefault ? CW_USEDEFAULT : r.Width(),
                  byDefault ? CW_USEDEFAULT : r.Height(), pParentWnd->m_hWndMDIClient, nullptr, pContext);
}

// The resource id serves as help id, string id and accelerator id. The title is the text before
// the first newline, so "Report\n..." gives "Report", and a string without a newline is used
// whole.
BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString strings;
  strings.LoadString(nIDResource);
  const int nl = strings.Find(L'\n');
  const CString title = nl < 0 ? strings : strings.Left(nl);
  if (!Create(nullptr, title, dwDefaultStyle, rectDefault, DYNAMIC_DOWNCAST(CMDIFrameWnd, pParentWnd), pContext))
    return FALSE;
  // Loaded only after creation succeeds; the table is null when the resource has none.
  m_hAccelTable = ::LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
  return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  CWnd* client = GetParent();
  // A child's parent is the client, and the client's parent is the frame. Any other arrangement
  // gives null.
  return client ? DYNAMIC_DOWNCAST(CMDIFrameWnd, client->GetParent()) : nullptr;
}

void CMDIChildWnd::MDIDestroy() {
  if (CWnd* client = GetParent()) client->SendMessage(WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd));
}

void CMDIChildWnd::MDIActivate() {
  if (CWnd* client = GetParent()) client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd));
}

void CMDIChildWnd::MDIMaximize() {
  if (CWnd* client = GetParent()) client->SendMessage(WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd));
}

void CMDIChildWnd::MDIRestore() {
  if (CWnd* client = GetParent()) client->SendMessage(WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd));
}

// -1 means no request. It is turned into SW_SHOWMAXIMIZED when another, maximised child is active,
// so opening a document keeps the maximised look.
void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  CMDIFrameWnd* frame = GetMDIFrame();
  BOOL maximized = FALSE;
  CMDIChildWnd* active = frame ? frame->MDIGetActive(&maximized) : nullptr;
  // A child that shows while a maximised one is active is maximised too.
  if (nCmdShow == -1 && maximized && active != this) nCmdShow = SW_SHOWMAXIMIZED;
  // Restore happens only when asked for and the child is maximised or minimised; other values
  // leave the size alone.
  if (nCmdShow == SW_SHOWMAXIMIZED && !IsZoomed()) ShowWindow(SW_SHOWMAXIMIZED);
  else if ((nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL) && (IsZoomed() || IsIconic())) ShowWindow(SW_RESTORE);
  MDIActivate();
  RecalcLayout();
}

// The frame's title is refreshed first, even when this child has no FWS_ADDTOTITLE.
void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(bAddToTitle);
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  if (!bAddToTitle || !doc) return;
  CString text = doc->GetTitle();
  // A second window on one document gets its number, e.g. "Report:2" for m_nWindow 2.
  if (m_nWindow > 0) text.AppendFormat(L":%d", m_nWindow);
  CString now;
  GetWindowText(now);
  // Setting the text only when it differs avoids resetting an identical title.
  if (now != text) SetWindowText(text);
}

// Calls CWnd's handler and skips CFrameWnd's, so the child does not translate its own
// accelerators; the main frame does that.
BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd*, CWnd*) {
  CView* view = GetActiveView();
  if (!view) {
    // A child activated before any view was made active takes its first pane as the active view.
    view = DYNAMIC_DOWNCAST(CView, GetDlgItem(AFX_IDW_PANE_FIRST));
    if (view) SetActiveView(view, FALSE);
  }
  // Only activation reaches the view; on deactivation the view is not told. The frame title is
  // refreshed in both cases.
  if (bActivate && view) view->OnActivateView(TRUE, view, view);
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnDestroy() {
  // The client is told before the base handling runs, while the handle is still valid. A parent
  // that is not a tsr::CMDIClientWnd is skipped.
  if (auto* client = dynamic_cast<tsr::CMDIClientWnd*>(GetParent())) client->ChildGone(m_hWnd);
  CFrameWnd::OnDestroy();
}

/*
 * Implements frame windows and the mini frame. LoadFrame and Create lead to PreCreateWindow, which
 * picks a default rectangle when asked, then to OnCreate, which makes the view through
 * OnCreateClient and lays out the bars with RecalcLayout. Commands pass through OnCommand, which
 * drops those whose update handler disables them, then through OnCmdMsg: the active view, the
 * frame, then the application unless the frame is a child. A static set of live frames, kept by
 * the constructor and destructor, lets IsLiveFrame test a pointer. The mini frame is a tool-window
 * pop-up that sizes and paints its own border.
 */
#include "platform/framework/FrameWnd.h"

#include <algorithm>
#include <set>

#include "platform/framework/Accel.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/Menu.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "platform/framework/Workspace.h"
#include "platform/ui/WindowSystem.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace {

// A function-local static exists before any frame's constructor inserts into it, whatever order
// globals are initialised in. It holds addresses only, so IsLiveFrame compares pointers and never
// dereferences them.
std::set<const CFrameWnd*>& LiveFrames() {
  static std::set<const CFrameWnd*> frames;
  return frames;
}

// Both ends of the range count as bar ids.
bool IsControlBarId(UINT id) { return id >= AFX_IDW_CONTROLBAR_FIRST && id <= AFX_IDW_CONTROLBAR_LAST; }

// Where the window system would put a new window: a top-level window gets
// three quarters of the work area in its middle, a child frame a cascade
// step per sibling inside its parent.
void ChooseDefaultRect(CREATESTRUCT& cs) {
  CRect area;
  int step = 0;
  // A child frame cascades by the number of its parent's existing children modulo 8, so the ninth
  // child starts again at step 0.
  if (cs.hwndParent && (cs.style & WS_CHILD)) {
    ::GetClientRect(cs.hwndParent, &area);
    step = static_cast<int>(tsr::ChildWindows(cs.hwndParent).size()) % 8;
  } else {
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  }
  // The max keeps the size at least 1 when the area is empty. For example, a 1600x900 work area at
  // (0,0) gives a 1200x675 window at (200,112).
  const int w = std::max(area.Width() * 3 / 4, 1);
  const int h = std::max(area.Height() * 3 / 4, 1);
  cs.cx = w;
  cs.cy = h;
  cs.x = area.left + (area.Width() - w) / 2 + step * 24;
  cs.y = area.top + (area.Height() - h) / 2 + step * 24;
  // Child frames drop the centring and start at the parent's top-left corner, shifted 24 per step;
  // with 3 siblings that is (left+72, top+72).
  if (cs.hwndParent && (cs.style & WS_CHILD)) {
    cs.x = area.left + step * 24;
    cs.y = area.top + step * 24;
  }
}

}  // namespace

namespace tsr {

bool IsLiveFrame(const CFrameWnd* pFrame) { return LiveFrames().count(pFrame) != 0; }

CFrameWnd* ParentFrameOf(const CWnd* pWnd) {
  if (!pWnd) return nullptr;
  // The frame test runs before the style test, so a top-level frame is still found; the search
  // stops there and never climbs to an owner.
  for (CWnd* p = pWnd->GetParent(); p; p = p->GetParent()) {
    if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, p)) return frame;
    if (!(p->GetStyle() & WS_CHILD)) break;
  }
  return nullptr;
}

// If no frame on the way up lacks WS_CHILD, the last frame found is returned. A child frame with
// no frame above it returns itself.
CFrameWnd* TopLevelFrameOf(CWnd* pWnd) {
  CFrameWnd* top = DYNAMIC_DOWNCAST(CFrameWnd, pWnd);
  if (top && !(top->GetStyle() & WS_CHILD)) return top;
  for (CFrameWnd* f = ParentFrameOf(pWnd); f; f = ParentFrameOf(f)) {
    top = f;
    if (!(f->GetStyle() & WS_CHILD)) break;
  }
  return top;
}

// Visits depth first, each window before its children. The IsWindow check skips a child that an
// earlier send destroyed.
void SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  for (HWND child : ChildWindows(hWnd)) {
    if (!::IsWindow(child)) continue;
    ::SendMessage(child, message, wParam, lParam);
    SendMessageToDescendants(child, message, wParam, lParam);
  }
}

}  // namespace tsr

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_DROPFILES()
ON_WM_INITMENUPOPUP()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() { LiveFrames().insert(this); }
CFrameWnd::~CFrameWnd() { LiveFrames().erase(this); }

// ---- creation --------------------------------------------------------------------------------------------
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  // The help id and the resource strings share nIDResource. For example, the string "Editor\nDoc"
  // gives the title "Editor".
  m_nIDHelp = nIDResource;
  CString strings;
  strings.LoadString(nIDResource);
  const int nl = strings.Find(L'\n');
  m_strTitle = nl < 0 ? strings : strings.Left(nl);
  if (!Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext)) return FALSE;
  // The accelerators load only after the window exists; a missing table leaves m_hAccelTable null
  // and the frame still succeeds.
  m_hAccelTable = ::LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
  // Without a document the views and bars are told now that all is there.
  if (!pContext) tsr::SendMessageToDescendants(m_hWnd, WM_INITIALUPDATE);
  return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCTSTR /*lpszMenuName*/, DWORD dwExStyle, CCreateContext* pContext) {
  m_strTitle = lpszWindowName;
  // Only rectDefault itself maps to CW_USEDEFAULT for all four values, which PreCreateWindow then
  // replaces.
  const bool byDefault = CRect(rect) == rectDefault;
  const CRect r(rect);
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, byDefault ? CW_USEDEFAULT : r.left,
                  byDefault ? CW_USEDEFAULT : r.top, byDefault ? CW_USEDEFAULT : r.Width(),
                  byDefault ? CW_USEDEFAULT : r.Height(), pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr,
                  pContext);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // Registers a class with double-clicks, the arrow cursor and the button-face brush;
  // system-colour brushes use the colour index plus one.
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_BTNFACE + 1)));
  // Either default triggers ChooseDefaultRect, which overwrites position and size together.
  if (cs.x == CW_USEDEFAULT || cs.cx == CW_USEDEFAULT) ChooseDefaultRect(cs);
  return CWnd::PreCreateWindow(cs);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // The create context travels through lpCreateParams from CreateEx; returning -1 makes window
  // creation fail.
  if (!OnCreateClient(lpCreateStruct, static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams))) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  // A context without a view class, or no context at all, still creates the frame, but without a
  // view.
  if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  CObject* obj = pContext->m_pNewViewClass->CreateObject();
  auto* view = dynamic_cast<CWnd*>(obj);
  // Anything that is not a window is deleted here, since nothing else owns it.
  if (!view) {
    delete obj;
    return nullptr;
  }
  // A view whose window fails goes with it.
  if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) return nullptr;
  return view;
}

void CFrameWnd::PostNcDestroy() {
  CWinApp* app = AfxGetApp();
  // The application drops its pointer to the main window before the frame deletes itself; delete
  // this must stay the last statement.
  if (app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  delete this;
}

// ---- views and documents -----------------------------------------------------------------------------------
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* old = m_pViewActive;
  // Setting the same view again sends no notifications. Otherwise the old view hears first, then
  // the new one.
  if (pViewNew == old) return;
  m_pViewActive = pViewNew;
  if (!bNotify) return;
  if (old) old->OnActivateView(FALSE, pViewNew, old);
  if (pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* view = GetActiveView();
  // Falls back to the first pane without notifying, because OnActivateView is sent explicitly
  // below once the frame is shown.
  if (!view) {
    view = DYNAMIC_DOWNCAST(CView, GetDlgItem(AFX_IDW_PANE_FIRST));
    if (view) SetActiveView(view, FALSE);
  }
  if (bMakeVisible) {
    tsr::SendMessageToDescendants(m_hWnd, WM_INITIALUPDATE);
    ActivateFrame();
    if (view && ::IsWindow(view->GetSafeHwnd())) view->OnActivateView(TRUE, view, view);
  }
  if (pDoc) pDoc->UpdateFrameCounts();
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
  // With -1: a hidden frame shows normal, a minimised one restores, and a visible one keeps its
  // state with no ShowWindow call.
  if (nCmdShow == -1) {
    if (!IsWindowVisible()) nCmdShow = SW_SHOWNORMAL;
    else if (IsIconic()) nCmdShow = SW_RESTORE;
  }
  if (nCmdShow != -1) ShowWindow(nCmdShow);
  BringWindowToTop();
  if (!(GetStyle() & WS_CHILD)) SetActiveWindow();
  RecalcLayout();
}

// ---- title -------------------------------------------------------------------------------------------------------
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  // With bAddToTitle FALSE or no active document, the caption becomes the frame title alone.
  UpdateFrameTitleForDocument(bAddToTitle && doc ? doc->GetTitle().GetString() : nullptr);
}

// For example, title "Editor", document "a.txt" and m_nWindow 2 give "Editor - a.txt:2", or
// "a.txt:2 - Editor" with FWS_PREFIXTITLE. A window number of 0 or -1 adds no suffix.
void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName) {
  CString name;
  if (lpszDocName) {
    name = lpszDocName;
    if (m_nWindow > 0) name.AppendFormat(L":%d", m_nWindow);
  }
  CString text;
  if (GetStyle() & FWS_PREFIXTITLE) {
    text = lpszDocName ? name + L" - " + m_strTitle : m_strTitle;
  } else {
    text = m_strTitle;
    if (lpszDocName) text += L" - " + name;
  }
  CString now;
  GetWindowText(now);
  // The caption is set only when it differs, so the idle pass that calls this repeatedly leaves an
  // unchanged caption alone.
  if (now != text) SetWindowText(text);
}

// ---- layout
// ------------------------------------------------------------------------------------------------------------
void CFrameWnd::RecalcLayout(BOOL) {
  // Skips the layout when there is no window yet or the frame is minimised, because the client
  // area is then empty.
  if (!m_hWnd || IsIconic()) return;
  CRect client;
  GetClientRect(&client);
  AFX_SIZEPARENTPARAMS layout{};
  layout.rect = client;
  layout.bStretch = TRUE;
  // Each visible bar, in child-window order, takes its edge from layout.rect and shrinks it, so
  // that order decides which bar claims a side first.
  for (HWND child : tsr::ChildWindows(m_hWnd)) {
    const UINT id = static_cast<UINT>(::GetWindowLong(child, GWL_ID));
    if (IsControlBarId(id) && (::GetWindowLong(child, GWL_STYLE) & WS_VISIBLE))
      ::SendMessage(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  }
  CRect rest(layout.rect);
  // Bars can take more than the space left, which inverts the rectangle; normalising keeps the
  // pane's rectangle well formed.
  rest.NormalizeRect();
  if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST)) {
    CRect now;
    pane->GetWindowRect(&now);
    ScreenToClient(&now);
    if (now != rest) pane->MoveWindow(&rest);
  }
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

// ---- keys and commands
// ------------------------------------------------------------------------------------------------
BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName) {
  // Refuses to load when a table is already loaded, returning FALSE without replacing it.
  if (m_hAccelTable) return FALSE;
  m_hAccelTable = ::LoadAccelerators(AfxGetResourceHandle(), lpszResourceName);
  return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    HACCEL table = GetDefaultAccelerator();
    if (table && ::TranslateAccelerator(m_hWnd, table, pMsg)) return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Command order: the active view (which passes the command to its document), then the frame's
  // own map, then the application.
  if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // A frame inside another frame leaves the application to the outer one.
  if (GetStyle() & WS_CHILD) return FALSE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  // By Win32 convention, lParam 0 with notification code 0 means a menu and code 1 an accelerator.
  // Control notifications go to CWnd::OnCommand instead.
  if (lParam == 0 && (code == 0 || code == 1)) {
    // What a menu shows disabled or a key's update handler disables, a
    // person cannot run.
    if (!tsr::QueryCommandUI(this, id, FALSE).enabled) return TRUE;
    return OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
  }
  return CWnd::OnCommand(wParam, lParam);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
  if (bSysMenu || !pPopupMenu) return;
  CCmdUI state;
  state.m_pMenu = pPopupMenu;
  // A failing item count (negative) becomes 0, so the loop does nothing.
  state.m_nIndexMax = static_cast<UINT>(std::max(pPopupMenu->GetMenuItemCount(), 0));
  for (UINT i = 0; i < state.m_nIndexMax; ++i) {
    const UINT id = pPopupMenu->GetMenuItemID(static_cast<int>(i));
    // Separators have no command; sub-menus get their own WM_INITMENUPOPUP.
    if (id == 0 || id == static_cast<UINT>(-1)) continue;
    state.m_nIndex = i;
    state.m_nID = id;
    // The window system's own commands are never disabled for want of a handler.
    state.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
  }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  // Hidden frames skip the title update.
  if (IsWindowVisible()) OnUpdateFrameTitle(TRUE);
  return 0;
}

// ---- closing, focus, dropped files
// -------------------------------------------------------------------------------------
void CFrameWnd::OnClose() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    // A refusal or Cancel from any document stops the close before anything has been saved or
    // destroyed.
    if (!app->SaveAllModified()) return;
    // The kit keeps where the main window was for the next start.
    if (CTsrWorkspace* ws = TsrGetWorkspace()) ws->SaveState(this);
    app->CloseAllDocuments(FALSE);
    // Closing the documents may have taken this frame along.
    if (app->m_pMainWnd != this) return;
    DestroyWindow();
    return;
  }
  if (CDocument* doc = GetActiveDocument()) {
    if (!doc->CanCloseFrame(this)) return;
    // Any view of the document in another frame means the document stays open and only this frame
    // goes.
    bool elsewhere = false;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
      if (doc->GetNextView(pos)->GetParentFrame() != this) elsewhere = true;
    if (!elsewhere) {
      // The last frame of the document: the document closes with it.
      doc->OnCloseDocument();
      return;
    }
  }
  DestroyWindow();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  // Focus passes to the active view of the active frame (an MDI child's view, if GetActiveFrame is
  // overridden), or to the window itself when there is none.
  CFrameWnd* frame = GetActiveFrame();
  CView* view = frame ? frame->GetActiveView() : nullptr;
  if (view && ::IsWindow(view->GetSafeHwnd())) view->SetFocus();
  else CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo) {
  SetActiveWindow();
  // By the Win32 convention, the index 0xFFFFFFFF asks for the number of dropped files.
  const UINT count = ::DragQueryFile(hDropInfo, 0xFFFFFFFFu, nullptr, 0);
  std::vector<CString> paths;
  for (UINT i = 0; i < count; ++i) {
    // The length excludes the terminator, so the buffer and the copy both use len + 1.
    const UINT len = ::DragQueryFile(hDropInfo, i, nullptr, 0);
    std::wstring buf(static_cast<size_t>(len) + 1, L'\0');
    ::DragQueryFile(hDropInfo, i, buf.data(), len + 1);
    paths.emplace_back(buf.c_str());
  }
  ::DragFinish(hDropInfo);
  // Each file opens on its own: one that fails is reported and the rest go on.
  if (CWinApp* app = AfxGetApp())
    for (const CString& path : paths) app->OpenDocumentFile(path);
}
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
END_MESSAGE_MAP()

int CMiniFrameWnd::BorderWidth() { return ::GetSystemMetrics(SM_CXFRAME) - 1; }

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                           UINT nID) {
  // Create is CreateEx with no extended style.
  return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!lpClassName) lpClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
  // Never a child: the frame floats, owned by the window given.
  dwStyle = (dwStyle & ~static_cast<DWORD>(WS_CHILD)) | WS_POPUP;
  return CWnd::CreateEx(dwExStyle | WS_EX_TOOLWINDOW, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

void CMiniFrameWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* p) {
  const int b = BorderWidth();
  // The client area is the window minus the border on every side and minus any scroll bars. For
  // example, 100x50 with a border of 3 and a vertical bar of 17 leaves 77x44; the clamps keep the
  // width and height from going negative.
  CRect r(p->rgrc[0]);
  r.DeflateRect(b, b);
  if (GetStyle() & WS_VSCROLL) r.right -= ::GetSystemMetrics(SM_CXVSCROLL);
  if (GetStyle() & WS_HSCROLL) r.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  p->rgrc[0] = r;
}

void CMiniFrameWnd::OnNcPaint() {
  CWindowDC dc(this);
  CRect r;
  GetWindowRect(&r);
  // Shifts the rectangle to window coordinates, where the window DC's origin lies.
  r.OffsetRect(-r.left, -r.top);
  // A dark outer line around the face colour, as the kit's small frames look.
  dc.Draw3dRect(&r, ::GetSysColor(COLOR_3DLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
  // The outer line plus BorderWidth()-1 face-coloured rings fill exactly the border that
  // OnNcCalcSize removed; a width of 3 gives one line and two rings.
  for (int i = 1; i < BorderWidth(); ++i) {
    r.DeflateRect(1, 1);
    dc.Draw3dRect(&r, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE));
  }
}

/*
 * Keeps the workspace's settings and the main window's placement. The newest constructor sets a
 * single current workspace. A base section, "Settings" by default, names the sub-sections, and the
 * workspace holds an optional context menu manager and some flags. StoreWindowPlacement and
 * LoadWindowPlacement write and read six integers through the application's profile calls, in
 * base\WindowPlacement. RestoreWindowPlacement applies them to a window being created, and
 * SaveState takes them from a live frame. Loading rejects an incomplete or unreachable rectangle
 * and pulls an accepted one inside the work area.
 */
#include "platform/framework/Workspace.h"

#include <algorithm>
#include <climits>

#include "platform/framework/WinApp.h"

namespace {

// The current workspace. It is set by each constructor and cleared only by that same object's
// destructor.
CTsrWorkspace* g_pWorkspace = nullptr;

constexpr wchar_t kPlacementSection[] = L"WindowPlacement";

// A stored rectangle is used only when enough of it lies on the desktop to
// be grabbed: a screen that has gone away must not take the window along.
bool Reachable(const CRect& r, const CRect& work) {
  CRect common;
  // Take a work area of 0,0-1920,1040 and a stored rectangle of 1900,100-2700,700. They overlap by
  // only 20 pixels across, which is under 32, so the rectangle is rejected. Empty or inverted
  // rectangles fail the first two tests.
  return r.Width() > 0 && r.Height() > 0 && common.IntersectRect(&r, &work) && common.Width() >= 32 &&
         common.Height() >= 16;
}

// A window that ran past the work area (a smaller screen, a panel added
// since) comes back whole inside it, no larger than it.
CRect KeptInside(const CRect& r, const CRect& work) {
  // The size is shrunk to the work area first. That keeps clamp's lower bound no higher than its
  // upper bound below.
  const int cx = std::min(r.Width(), work.Width());
  const int cy = std::min(r.Height(), work.Height());
  const int x = std::clamp(static_cast<int>(r.left), static_cast<int>(work.left), static_cast<int>(work.right) - cx);
  // With a work area of 0,0-1920,1040, the rectangle 1500,100-2300,700 (800 wide) gets x clamped
  // to 1120, giving 1120,100-1920,700.
  const int y = std::clamp(static_cast<int>(r.top), static_cast<int>(work.top), static_cast<int>(work.bottom) - cy);
  return CRect(x, y, x + cx, y + cy);
}

}  // namespace

CTsrWorkspace* TsrGetWorkspace() { return g_pWorkspace; }

CTsrWorkspace::CTsrWorkspace() : m_strRegistryBase(L"Settings") { g_pWorkspace = this; }

CTsrWorkspace::~CTsrWorkspace() {
  if (g_pWorkspace == this) g_pWorkspace = nullptr;
}

BOOL CTsrWorkspace::SetRegistryBase(LPCTSTR lpszSectionName) {
  // A null or empty name restores the default.
  m_strRegistryBase = lpszSectionName && *lpszSectionName ? lpszSectionName : L"Settings";
  return TRUE;
}

CString CTsrWorkspace::GetRegSectionPath(LPCTSTR szSectionAdd) const {
  CString path = m_strRegistryBase;
  // The default base gives "Settings\WindowPlacement". An empty addition gives the base alone.
  if (szSectionAdd && *szSectionAdd) path += CString(L"\\") + szSectionAdd;
  return path;
}

BOOL CTsrWorkspace::InitContextMenuManager() {
  // The manager is made once; later calls keep it.
  if (!m_pContextMenuManager) m_pContextMenuManager = std::make_unique<CTsrContextMenuManager>();
  return TRUE;
}

BOOL CTsrWorkspace::InitKeyboardManager() {
  m_bKeyboardManager = TRUE;
  return TRUE;
}

BOOL CTsrWorkspace::InitTooltipManager() {
  // The tooltip manager keeps its settings process-wide; it needs no set-up.
  return TRUE;
}

BOOL CTsrWorkspace::EnableTaskbarInteraction(BOOL bEnable) {
  m_bTaskbarInteraction = bEnable;
  return TRUE;
}

BOOL CTsrWorkspace::ShowPopupMenu(UINT uiMenuResId, const CPoint& point, CWnd* pWnd) {
  // Until InitContextMenuManager has run, no menu is shown and the answer is FALSE.
  return m_pContextMenuManager && m_pContextMenuManager->ShowPopupMenu(uiMenuResId, point.x, point.y, pWnd);
}

BOOL CTsrWorkspace::OnViewDoubleClick(CWnd*, int) { return FALSE; }

BOOL CTsrWorkspace::StoreWindowPlacement(const CRect& rectNormalPosition, int nFlags, int nShowCmd) {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  const CString section = GetRegSectionPath(kPlacementSection);
  // The results are ANDed, so one failed write gives FALSE while the other writes still happen.
  BOOL ok = app->WriteProfileInt(section, L"Left", rectNormalPosition.left);
  ok &= app->WriteProfileInt(section, L"Top", rectNormalPosition.top);
  ok &= app->WriteProfileInt(section, L"Right", rectNormalPosition.right);
  ok &= app->WriteProfileInt(section, L"Bottom", rectNormalPosition.bottom);
  ok &= app->WriteProfileInt(section, L"Flags", nFlags);
  ok &= app->WriteProfileInt(section, L"ShowCmd", nShowCmd);
  return ok;
}

BOOL CTsrWorkspace::LoadWindowPlacement(CRect& rectNormalPosition, int& nFlags, int& nShowCmd) {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  const CString section = GetRegSectionPath(kPlacementSection);
  // INT_MIN marks a value that is absent. If any of the four coordinates is absent, the whole
  // placement is rejected.
  constexpr int kMissing = INT_MIN;
  const CRect r(static_cast<int>(app->GetProfileInt(section, L"Left", kMissing)),
                static_cast<int>(app->GetProfileInt(section, L"Top", kMissing)),
                static_cast<int>(app->GetProfileInt(section, L"Right", kMissing)),
                static_cast<int>(app->GetProfileInt(section, L"Bottom", kMissing)));
  CRect work;
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  if (r.left == kMissing || r.top == kMissing || r.right == kMissing || r.bottom == kMissing || !Reachable(r, work))
    return FALSE;
  rectNormalPosition = KeptInside(r, work);
  // Missing values default to 0 and SW_SHOWNORMAL.
  nFlags = static_cast<int>(app->GetProfileInt(section, L"Flags", 0));
  nShowCmd = static_cast<int>(app->GetProfileInt(section, L"ShowCmd", SW_SHOWNORMAL));
  return TRUE;
}

void CTsrWorkspace::RestoreWindowPlacement(CREATESTRUCT& cs) {
  CRect r;
  int flags = 0, show = SW_SHOWNORMAL;
  // With no usable placement, cs keeps its own position and size.
  if (!LoadWindowPlacement(r, flags, show)) return;
  cs.x = r.left;
  cs.y = r.top;
  cs.cx = r.Width();
  cs.cy = r.Height();
  // The stored show command reaches the window only through m_nCmdShow, and only as maximised. A
  // normal or minimised record leaves m_nCmdShow alone.
  CWinApp* app = AfxGetApp();
  if (!app) return;
  // A window that closed minimised comes back as it was before that.
  if (show == SW_SHOWMINIMIZED) show = (flags & WPF_RESTORETOMAXIMIZED) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  // An explicit wish of the program's starter (a hidden start, say) wins.
  if (show == SW_SHOWMAXIMIZED &&
      (app->m_nCmdShow == SW_SHOWNORMAL || app->m_nCmdShow == SW_SHOWDEFAULT || app->m_nCmdShow == SW_SHOW))
    app->m_nCmdShow = SW_SHOWMAXIMIZED;
}

BOOL CTsrWorkspace::SaveState(CFrameWnd* pFrame) {
  // A null frame means the main window, but only if it is a CFrameWnd.
  if (!pFrame) pFrame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  if (!pFrame || !::IsWindow(pFrame->GetSafeHwnd())) return FALSE;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  // The frame supplies the placement to keep. If it answers FALSE, nothing is stored.
  if (!pFrame->GetPlacementToKeep(&wp)) return FALSE;
  return StoreWindowPlacement(CRect(wp.rcNormalPosition), static_cast<int>(wp.flags), static_cast<int>(wp.showCmd));
}

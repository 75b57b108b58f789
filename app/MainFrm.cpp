/*
 * The main MDI frame builds the ribbon, the status bar and the tabbed groups when it is created,
 * and keeps the window title in step with the active document. It also carries the frame-wide
 * commands: opening files through a filter built from the settings' masks, saving every modified
 * document, and starting a terminal or PowerShell in the active document's folder. When the
 * settings dialog closes with OK, it reloads the languages and reapplies fonts and languages to
 * the views. m_bCaretIntoViewOnSize ties OnViewFullScreen, OnSize and PreTranslateMessage
 * together: it is set when full screen toggles, and it keeps the caret visible through resizes
 * until the next key or click.
 */
#include "app/MainFrm.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "app/TessarineView.h"
#include "app/Resource.h"
#include "app/SettingsDlg.h"
#include "app/TessarineDoc.h"
#include "app/TessarineApp.h"
#include "platform/base/Launch.h"
#include "platform/base/ShellPaths.h"

IMPLEMENT_DYNCREATE(CMainFrame, CTsrMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CTsrMDIFrameWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_COMMAND(ID_WINDOW_MANAGER, OnWindowManager)
ON_COMMAND(ID_TOOLS_POWERSHELL, OnToolsPowerShell)
ON_COMMAND(ID_TOOLS_COMMAND, OnToolsCommand)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_POSITION, OnUpdatePositionIndicator)
ON_COMMAND(ID_HELP_KEYBOARDMAP, OnHelpKeyboardMap)
ON_COMMAND(ID_VIEW_CUSTOMIZE, OnViewCustomize)
ON_COMMAND(ID_VIEW_FULLSCREEN, OnViewFullScreen)
ON_COMMAND(ID_MDI_MOVE_TO_NEXT_GROUP, OnMdiMoveToNextGroup)
ON_COMMAND(ID_MDI_MOVE_TO_PREV_GROUP, OnMdiMoveToPrevGroup)
ON_COMMAND(ID_MDI_NEW_HORZ_TAB_GROUP, OnMdiNewHorzTabGroup)
ON_COMMAND(ID_MDI_NEW_VERT_GROUP, OnMdiNewVertGroup)
ON_COMMAND(ID_MDI_CANCEL, OnMdiCancel)
ON_UPDATE_COMMAND_UI(ID_MDI_MOVE_TO_NEXT_GROUP, OnUpdateMdiTabGroups)
ON_UPDATE_COMMAND_UI(ID_MDI_MOVE_TO_PREV_GROUP, OnUpdateMdiTabGroups)
ON_UPDATE_COMMAND_UI(ID_MDI_NEW_HORZ_TAB_GROUP, OnUpdateMdiTabGroups)
ON_UPDATE_COMMAND_UI(ID_MDI_NEW_VERT_GROUP, OnUpdateMdiTabGroups)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_VIEW_SETTINGS, OnViewSettings)
ON_COMMAND(ID_FILE_SAVE_ALL, OnFileSaveAll)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_ALL, OnUpdateFileSaveAll)
END_MESSAGE_MAP()

namespace {

// The status bar's panes in order: a separator pane, then the position and the three lock-key
// indicators.
const UINT kIndicators[] = {
    ID_SEPARATOR, ID_INDICATOR_POSITION, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL,
};

// BuildOpenFilter falls back to these when there is no application object or the settings give no
// masks; MakeFilterEntry turns each one into a filter entry.
const wchar_t* const kBuiltInMasks[] = {
    L"Script Files (*.vbs,*.js,*.ps1,*.psm1,*.py)",
    L"C# Files (*.cs)",
    L"SQL Files (*.sql)",
    L"Batch Files (*.bat,*.cmd)",
    L"Configuration Files (*.reg,*.ini,*.inf)",
    L"Text Files (*.txt)",
    L"HTML Files (*.htm,*.html,*.hta,*.asp)",
    L"XML Files (*.xml)",
    L"All Files (*.*)",
};

// The terminal that stands in for the system's consoles.
constexpr wchar_t kTerminal[] = L"x-terminal-emulator";
// Searched for on PATH before use, then passed to the terminal after -e.
constexpr wchar_t kPowerShell[] = L"pwsh";

// Whether a program of that name can be run from PATH.
bool IsOnPath(const CString& strName) { return !tsr::FindProgramOnPath(strName.ToUtf8()).empty(); }

// Null when the application object is not a CTessarineApp; each caller in this code checks for
// that.
CTessarineApp* TheApp() { return dynamic_cast<CTessarineApp*>(AfxGetApp()); }

}  // namespace

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) { return CTsrMDIFrameWnd::PreCreateWindow(cs); }

BOOL CMainFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  return CMDIFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

// The visual manager is set before the ribbon is created. FitFirstPlacement runs right after
// CreateRibbonBar because it needs the ribbon's full width. A failing status bar ends creation
// with -1, while the result of CreateRibbonBar is not checked.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CTsrMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  CTsrVisualManager2010::SetStyle(CTsrVisualManager2010::Style2010Black);
  CTsrVisualManager::SetDefaultManager(RUNTIME_CLASS(CTsrVisualManager2010));
  CTsrMenuBar::SetRecentlyUsedMenus(FALSE);
  CreateRibbonBar();
  FitFirstPlacement();
  if (!m_wndStatusBar.Create(this, 0x50008200, IDR_TSR_STATUS_BAR)) return -1;
  if (!m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)))) return -1;
  EnableDocking(CBRS_ALIGN_ANY);
  EnableAutoHideBars(CBRS_ALIGN_ANY);
  EnableWindowsDialog(ID_WINDOW_MANAGER, IDS_WINDOWS_MANAGER, TRUE, FALSE);
  CTsrMDITabParams params;
  params.m_style = 4;
  params.m_bActiveTabCloseButton = TRUE;
  params.m_bAutoColor = TRUE;
  params.m_bDocumentMenu = TRUE;
  EnableMDITabbedGroups(TRUE, params);
  SetFullScreenCommand(ID_VIEW_FULLSCREEN);
  ShowMenuBarInFullScreen(FALSE);
  return 0;
}

BOOL CMainFrame::CreateRibbonBar() {
  if (!m_wndRibbonBar.Create(this, 0x50002800, IDR_TSR_RIBBON_BAR)) return FALSE;
  if (!m_wndRibbonBar.LoadFromResource(L"IDR_TSR_RIBBON_XML")) return FALSE;
  m_wndRibbonBar.SetScenicLook(TRUE, TRUE);
  m_wndRibbonBar.SetMainButtonText(L"File");
  CTsrRibbonCategory* pBackstage = m_wndRibbonBar.GetBackstageCategory();
  // Only when the backstage exists and its first panel is a backstage view panel does it get the
  // recent-files and print views; otherwise both are left out.
  auto* pView = pBackstage ? DYNAMIC_DOWNCAST(CTsrRibbonBackstageViewPanel, pBackstage->GetPanel(0)) : nullptr;
  if (pView) {
    pView->AttachRecentView(7, 3);
    pView->AttachPrintView(8);
  }
  return TRUE;
}

// A first start has no placement of its own, and the window system's
// default cuts panels off the right of the ribbon: the window opens as wide
// as the ribbon needs to show every panel, as far as the work area allows.
void CMainFrame::FitFirstPlacement() {
  CRect rStored;
  int nFlags = 0, nShow = 0;
  // A stored placement wins, and nothing below runs.
  if (CTsrWorkspace* pWorkspace = TsrGetWorkspace();
      pWorkspace && pWorkspace->LoadWindowPlacement(rStored, nFlags, nShow))
    return;
  const int nFull = m_wndRibbonBar.GetFullWidth();
  if (nFull <= 0) return;
  CRect rWindow, rClient, rWork;
  GetWindowRect(&rWindow);
  GetClientRect(&rClient);
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rWork, 0);
  // The frame's non-client width is added to the ribbon's width, and the sum is capped by the work
  // area. For example, a ribbon of 1400 in a window of 1000 with a client width of 984 gives 1416.
  // On a 1920-wide work area, the window's left edge lands (1920-1416)/2 = 252 from the work
  // area's left, and its top and height stay as they are.
  const int nWidth = std::min(nFull + rWindow.Width() - rClient.Width(), rWork.Width());
  // A window already as wide as needed is never narrowed.
  if (nWidth <= rWindow.Width()) return;
  SetWindowPos(nullptr, rWork.left + (rWork.Width() - nWidth) / 2, rWindow.top, nWidth, rWindow.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Null when the ribbon has no element with IDC_FIND_COMBO or that element is not a ribbon combo
// box.
CTsrRibbonComboBox* CMainFrame::GetFindCombo() {
  return DYNAMIC_DOWNCAST(CTsrRibbonComboBox, m_wndRibbonBar.FindByID(IDC_FIND_COMBO, TRUE));
}

// ---- title ------------------------------------------------------------------------------------------
void CMainFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  BOOL bMaximized = FALSE;
  CMDIChildWnd* pChild = MDIGetActive(&bMaximized);
  CDocument* pDoc = nullptr;
  // A maximized child or a false bAddToTitle leaves only the frame's own title. Otherwise the
  // title shows the document's full path, or its title while it has no path, with an asterisk when
  // it is modified.
  if (bAddToTitle && pChild && !bMaximized) {
    pDoc = GetActiveDocument();
    if (!pDoc) pDoc = pChild->GetActiveDocument();
  }
  if (!pDoc) {
    UpdateFrameTitleForDocument(nullptr);
    return;
  }
  CString strText = pDoc->GetPathName().IsEmpty() ? pDoc->GetTitle() : pDoc->GetPathName();
  if (pDoc->IsModified()) strText += L"*";
  UpdateFrameTitleForDocument(strText);
}

void CMainFrame::UpdateFrameTitleForDocument(LPCTSTR lpszDocName) {
  CString strName;
  if (lpszDocName) {
    strName = lpszDocName;
    // A positive m_nWindow is appended after a colon, so "a.txt" with 2 becomes "a.txt:2".
    if (m_nWindow > 0) strName.AppendFormat(L":%d", m_nWindow);
  }
  CString strText;
  if (GetStyle() & FWS_PREFIXTITLE) {
    // With FWS_PREFIXTITLE the document leads ("a.txt - App"); otherwise the frame's title leads
    // ("App - a.txt").
    strText = lpszDocName ? strName + L" - " + m_strTitle : m_strTitle;
  } else {
    strText = m_strTitle;
    if (lpszDocName) strText += L" - " + strName;
  }
  CString strNow;
  GetWindowText(strNow);
  // Comparing first keeps repeated updates from resetting a caption that has not changed.
  if (strNow != strText) SetWindowText(strText);
}

// ---- the tabs' context menus ------------------------------------------------------------------------
namespace {

// The tab groups' commands, each with what the tabs must allow for it.
const std::pair<DWORD, UINT> kTabGroupCommands[] = {
    {TSR_MDI_CREATE_HORZ_GROUP, ID_MDI_NEW_HORZ_TAB_GROUP},
    {TSR_MDI_CREATE_VERT_GROUP, ID_MDI_NEW_VERT_GROUP},
    {TSR_MDI_CAN_MOVE_NEXT, ID_MDI_MOVE_TO_NEXT_GROUP},
    {TSR_MDI_CAN_MOVE_PREV, ID_MDI_MOVE_TO_PREV_GROUP},
};

}  // namespace

// A dropped tab gets IDR_TAB_DROP_MENU and a clicked tab gets IDR_TAB_MENU. Every tab-group
// command the tabs do not allow is removed from the first submenu before it is shown. The result
// is FALSE when the menu fails to load or has no submenu.
BOOL CMainFrame::OnShowMDITabContextMenu(CPoint point, DWORD dwAllowedItems, BOOL bTabDrop) {
  CMenu menu;
  if (!menu.LoadMenu(bTabDrop ? IDR_TAB_DROP_MENU : IDR_TAB_MENU)) return FALSE;
  CMenu* pPopup = menu.GetSubMenu(0);
  if (!pPopup) return FALSE;
  for (const auto& [bit, id] : kTabGroupCommands)
    if (!(dwAllowedItems & bit)) pPopup->DeleteMenu(id, MF_BYCOMMAND);
  // The pop-up sends the chosen command once the menu is gone; the menu
  // stays ours (auto-destroy off) and goes with this function.
  auto* pPopupMenu = new CTsrPopupMenu;
  pPopupMenu->SetAutoDestroy(FALSE);
  pPopupMenu->Create(this, point.x, point.y, pPopup->GetSafeHmenu(), FALSE, TRUE);
  return TRUE;
}

// ---- commands ---------------------------------------------------------------------------------------
void CMainFrame::OnWindowManager() {
  // Like the keyboard map dialog below, it is styled by the visual manager and shown modally.
  CTsrWindowsManagerDlg dlg(this, FALSE);
  dlg.EnableVisualManagerStyle(TRUE, TRUE);
  dlg.DoModal();
}

void CMainFrame::OnHelpKeyboardMap() {
  CTsrKeyMapDlg dlg(this, TRUE);
  dlg.EnableVisualManagerStyle(TRUE, TRUE);
  dlg.DoModal();
}

void CMainFrame::OnViewCustomize() {
  CTsrRibbonKeyboardCustomizeDlg dlg(this, &m_wndRibbonBar);
  dlg.DoModal();
}

void CMainFrame::OnViewFullScreen() {
  // Leaving full screen shrinks the text: the caret's row, reached in the
  // larger window, would be left below its bottom.
  ToggleFullScreen();
  // The flag stays set until PreTranslateMessage sees a key or a click, so each resize that
  // follows the toggle also brings the caret back.
  m_bCaretIntoViewOnSize = TRUE;
  ShowActiveCaret();
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
  CTsrMDIFrameWnd::OnSize(nType, cx, cy);
  // A minimize does not move the caret, but the flag stays set, so the later restore does.
  if (m_bCaretIntoViewOnSize && nType != SIZE_MINIMIZED) ShowActiveCaret();
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
  const UINT m = pMsg->message;
  // Any key message, and any mouse message from WM_LBUTTONDOWN to WM_MOUSELAST, ends the caret
  // following. Plain mouse moves lie below WM_LBUTTONDOWN and do not clear the flag.
  if ((m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_LBUTTONDOWN && m <= WM_MOUSELAST))
    m_bCaretIntoViewOnSize = FALSE;
  return CTsrMDIFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::ShowActiveCaret() {
  CMDIChildWnd* pChild = MDIGetActive();
  auto* pView = pChild ? DYNAMIC_DOWNCAST(CTessarineView, pChild->GetActiveView()) : nullptr;
  CTsrEditCtrl* pEdit = pView ? pView->GetEditCtrl() : nullptr;
  // Puts the caret back at its own offset to bring its row into view. Nothing happens without an
  // active CTessarineView whose edit window exists.
  if (pEdit && pEdit->GetSafeHwnd()) pEdit->SetCaret(pEdit->GetCurOffset(), TRUE, TRUE);
}
void CMainFrame::OnMdiMoveToNextGroup() { MoveToAdjacentTabGroup(TRUE); }
void CMainFrame::OnMdiMoveToPrevGroup() { MoveToAdjacentTabGroup(FALSE); }
void CMainFrame::OnMdiNewHorzTabGroup() { CreateNewTabGroup(FALSE); }
void CMainFrame::OnMdiNewVertGroup() { CreateNewTabGroup(TRUE); }
void CMainFrame::OnMdiCancel() {}

// The ribbon offers what the tab's menu offers: a command that would do
// nothing (a horizontal group beside vertical ones, a group of one tab
// split) is greyed, not left to be clicked in vain.
void CMainFrame::OnUpdateMdiTabGroups(CCmdUI* pCmdUI) {
  // Asks the tabs the same question that decides the context menu's items, and enables only the
  // command whose id matches the one being updated.
  const DWORD dwAllowed = GetMDITabsContextMenuAllowedItems();
  for (const auto& [bit, id] : kTabGroupCommands)
    if (id == pCmdUI->m_nID) pCmdUI->Enable((dwAllowed & bit) != 0);
}

void CMainFrame::OnUpdatePositionIndicator(CCmdUI* pCmdUI) {
  // The pane stays enabled but gets empty text from this handler.
  pCmdUI->SetText(L"");
  pCmdUI->Enable();
}

// Gives the folder of the active document's path: "/docs/a.txt" gives "/docs" and "/a.txt" gives
// "/". Without an active document the result is the documents folder. A path with no slash, such
// as an empty one, is returned as it stands.
CString CMainFrame::ConsoleFolder() {
  CMDIChildWnd* pChild = MDIGetActive();
  CView* pView = pChild ? pChild->GetActiveView() : nullptr;
  CDocument* pDoc = pView ? pView->GetDocument() : nullptr;
  if (!pDoc) return tsr::DocumentsFolder();
  // An unsaved document has no folder: the console starts in ours.
  const CString& strPath = pDoc->GetPathName();
  const int nSlash = strPath.ReverseFind(L'/');
  if (nSlash < 0) return strPath;
  return nSlash == 0 ? CString(L"/") : strPath.Left(nSlash);
}

// Started and Exited both count as success and show nothing. NotFound names argv's first element
// as the missing program, BadFolder names the folder, and any other status gets a general message,
// each in an error box. Both callers pass a non-empty argv, which the front() in the NotFound
// message needs.
void CMainFrame::StartConsole(const Console& console, LPCTSTR lpszWhat) {
  tsr::LaunchRequest request;
  request.argv = console.argv;
  request.folder = console.folder;
  const tsr::LaunchResult result = tsr::Launch(request);
  CString strProblem;
  switch (result.status) {
    case tsr::LaunchResult::Started:
    case tsr::LaunchResult::Exited: return;
    case tsr::LaunchResult::NotFound:
      strProblem.Format(L"The %s could not be started: the program %s is not installed.", lpszWhat,
                        console.argv.front().GetString());
      break;
    case tsr::LaunchResult::BadFolder:
      strProblem.Format(L"The %s could not be started in the folder %s, which does not exist.", lpszWhat,
                        console.folder.GetString());
      break;
    default: strProblem.Format(L"The %s could not be started.", lpszWhat); break;
  }
  AfxMessageBox(strProblem, MB_ICONERROR);
}

// The terminal alone, with no arguments, started in the active document's folder.
void CMainFrame::OnToolsCommand() { StartConsole(Console{{kTerminal}, ConsoleFolder()}, L"command console"); }

void CMainFrame::OnToolsPowerShell() {
  // The terminal would start, fail to find the shell and close at once.
  if (!IsOnPath(kPowerShell)) {
    AfxMessageBox(L"The PowerShell console could not be started: the program pwsh is not installed.", MB_ICONERROR);
    return;
  }
  // -e hands pwsh to the terminal as the program it runs.
  StartConsole(Console{{kTerminal, L"-e", kPowerShell}, ConsoleFolder()}, L"PowerShell console");
}

// ---- files ------------------------------------------------------------------------------------------
// The open dialog's entries follow the same rule as the save dialog's.
CString CMainFrame::MakeFilterEntry(const CString& strMask) { return CTessarineDoc::MakeFilterEntry(strMask); }

void CMainFrame::AddBuiltInMasks(CStringList& lstMasks) {
  for (const wchar_t* mask : kBuiltInMasks) lstMasks.AddTail(mask);
}

// Each mask becomes one filter entry, and the closing "|" ends the whole filter string, so "a|b|"
// becomes "a|b||".
CString CMainFrame::BuildOpenFilter() {
  CStringList lstMasks;
  CTessarineApp* pApp = TheApp();
  if (!pApp || pApp->ReadExtensionMasks(lstMasks) == 0) AddBuiltInMasks(lstMasks);
  CString strFilter;
  for (POSITION pos = lstMasks.GetHeadPosition(); pos;) strFilter += MakeFilterEntry(lstMasks.GetNext(pos));
  return strFilter + L"|";
}

// Several files may be chosen; each path is opened in turn, and the frame is redrawn after each
// one.
void CMainFrame::OnFileOpen() {
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT,
                  BuildOpenFilter(), this);
  if (dlg.DoModal() != IDOK) return;
  for (POSITION pos = dlg.GetStartPosition(); pos;) {
    const CString strPath = dlg.GetNextPathName(pos);
    AfxGetApp()->OpenDocumentFile(strPath);
    RedrawWindow();
  }
}

void CMainFrame::OnFileSaveAll() {
  CTessarineApp* pApp = TheApp();
  CDocTemplate* pTemplate = pApp ? pApp->m_pDocTemplate : nullptr;
  if (!pTemplate) return;
  // A save may close nothing, but gather first: the list is the template's.
  std::vector<CDocument*> docs;
  for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;) docs.push_back(pTemplate->GetNextDoc(pos));
  // Only modified documents are saved, in the template's order.
  for (CDocument* pDoc : docs)
    if (pDoc->IsModified()) pDoc->DoFileSave();
}

void CMainFrame::OnUpdateFileSaveAll(CCmdUI* pCmdUI) {
  CTessarineApp* pApp = TheApp();
  CDocTemplate* pTemplate = pApp ? pApp->m_pDocTemplate : nullptr;
  // Enabled while the template holds any document, whether modified or not.
  pCmdUI->Enable(pTemplate && pTemplate->GetFirstDocPosition() != nullptr);
}

void CMainFrame::OnViewSettings() {
  CSettingsDlg dlg(this);
  dlg.EnableVisualManagerStyle(TRUE, TRUE);
  // Cancel leaves everything as it was; only OK pushes the new settings into the open views.
  if (dlg.DoModal() == IDOK) ReapplySettings();
}

// The languages reload first, so that each view's LoadLanguage sees the new extension table. Then
// every CTessarineView of every document in the template gets its font and language again; views
// of other classes are skipped.
void CMainFrame::ReapplySettings() {
  CTessarineApp* pApp = TheApp();
  if (!pApp) return;
  pApp->m_LanguageManager.LoadLanguages();
  CDocTemplate* pTemplate = pApp->m_pDocTemplate;
  if (!pTemplate) return;
  for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;) {
    CDocument* pDoc = pTemplate->GetNextDoc(pos);
    for (POSITION vpos = pDoc->GetFirstViewPosition(); vpos;) {
      if (auto* pView = DYNAMIC_DOWNCAST(CTessarineView, pDoc->GetNextView(vpos))) {
        pView->ApplyFontSettings();
        pView->LoadLanguage();
      }
    }
  }
}

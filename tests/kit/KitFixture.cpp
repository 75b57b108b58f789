/*
 * Gives the kit's test application its behaviour: a single log shared by every test, the view's
 * find-box handler, the main frame's creation and its tab context menu, and two fixture helpers.
 * When the main frame is created it builds its bars in a fixed order (ribbon from its layout
 * resource, then the status bar), turns on tabbed groups and registers the windows dialog and
 * full-screen commands. Views append to the log when they handle a command, and tests compare the
 * log with the order of steps they expect.
 */
#include "tests/kit/KitFixture.h"

namespace kittest {

// The function-local static makes one log for the whole test run, created on first use;
// KitTest::SetUp empties it before each test, so a test only sees its own entries.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

IMPLEMENT_DYNCREATE(CKitDoc, CDocument)

IMPLEMENT_DYNCREATE(CKitView, CView)
BEGIN_MESSAGE_MAP(CKitView, CView)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND_RANGE(kEncodingUnicode, kEncodingUnicode, OnEncoding)
ON_COMMAND_RANGE(kEncodingUtf8, kEncodingAscii, OnEncoding)
ON_UPDATE_COMMAND_UI(kEncodingUnicode, OnUpdateEncoding)
ON_UPDATE_COMMAND_UI_RANGE(kEncodingUtf8, kEncodingAscii, OnUpdateEncoding)
ON_COMMAND(kLineNumbers, OnLineNumbers)
ON_UPDATE_COMMAND_UI(kLineNumbers, OnUpdateLineNumbers)
ON_COMMAND(kFindCombo, OnFindCombo)
ON_UPDATE_COMMAND_UI(kPositionPane, OnUpdatePosition)
END_MESSAGE_MAP()

void CKitView::OnFindCombo() {
  // Both lookups can fail, and either failure logs "view find ?" rather than dereferencing null;
  // otherwise the entry carries the combo's current edit text, e.g. "view find Get-Item".
  auto* main = DYNAMIC_DOWNCAST(CKitMainFrame, AfxGetMainWnd());
  auto* combo = main ? DYNAMIC_DOWNCAST(CTsrRibbonComboBox, main->ribbon.FindByID(kFindCombo)) : nullptr;
  Log().push_back("view find " + (combo ? combo->GetEditText().ToUtf8() : std::string("?")));
}

IMPLEMENT_DYNCREATE(CKitChildFrame, CTsrMDIChildWnd)

IMPLEMENT_DYNCREATE(CKitMainFrame, CTsrMDIFrameWnd)
BEGIN_MESSAGE_MAP(CKitMainFrame, CTsrMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND(kFullScreen, OnFullScreen)
ON_COMMAND(kNewVertGroup, OnNewVert)
ON_COMMAND(kNewHorzGroup, OnNewHorz)
ON_COMMAND(kMoveNext, OnMoveNext)
ON_COMMAND(kMovePrev, OnMovePrev)
ON_COMMAND(kWindowManager, OnWindowManager)
ON_UPDATE_COMMAND_UI(kPositionPane, OnUpdatePosition)
END_MESSAGE_MAP()

int CKitMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // The base frame must be created before the ribbon and status bar can be its children; any
  // failed step returns -1, which aborts creation of the whole main window.
  if (CTsrMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!ribbon.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, 59398)) return -1;
  if (!ribbon.LoadFromResource(L"IDR_TSR_RIBBON_XML")) return -1;
  if (!status.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 59393)) return -1;
  static const UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  // The count 4 must match the number of entries in panes.
  if (!status.SetIndicators(panes, 4)) return -1;
  CTsrMDITabParams params;
  params.m_style = 4;
  params.m_bActiveTabCloseButton = TRUE;
  params.m_bAutoColor = TRUE;
  params.m_bDocumentMenu = TRUE;
  // The tab parameters only take effect through this call, so they are all filled in first.
  EnableMDITabbedGroups(TRUE, params);
  EnableWindowsDialog(kWindowManager, L"&Windows...", TRUE, FALSE);
  SetFullScreenCommand(kFullScreen);
  return 0;
}

BOOL CKitMainFrame::OnShowMDITabContextMenu(CPoint point, DWORD dwAllowedItems, BOOL bTabDrop) {
  CMenu menu;
  // bTabDrop picks which of the two menu resources is loaded; a missing resource makes the frame
  // report that no menu was shown.
  if (!menu.LoadMenu(bTabDrop ? 133 : 132)) return FALSE;
  CMenu* popup = menu.GetSubMenu(0);
  const std::pair<DWORD, UINT> removals[] = {{TSR_MDI_CREATE_HORZ_GROUP, kNewHorzGroup},
                                             {TSR_MDI_CREATE_VERT_GROUP, kNewVertGroup},
                                             {TSR_MDI_CAN_MOVE_NEXT, kMoveNext},
                                             {TSR_MDI_CAN_MOVE_PREV, kMovePrev}};
  // Each command whose allowed bit is clear is removed. For example, if dwAllowedItems lacks
  // TSR_MDI_CAN_MOVE_PREV, kMovePrev is deleted and the other three stay.
  for (const auto& [bit, id] : removals)
    if (!(dwAllowedItems & bit)) popup->DeleteMenu(id, MF_BYCOMMAND);
  auto* shown = new CTsrPopupMenu;
  // Auto-destroy is off because the shown menu is a submenu that still belongs to the local CMenu.
  shown->SetAutoDestroy(FALSE);
  shown->Create(this, point.x, point.y, popup->GetSafeHmenu(), FALSE, TRUE);
  return TRUE;
}

// Goes through the document's view to find its frame; returns null when the document has no view
// or the view has no parent frame.
HWND KitTest::ChildOf(CDocument* doc) const {
  CKitView* view = ViewOf(doc);
  CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
  return frame ? frame->GetSafeHwnd() : nullptr;
}

// Returns the main frame's current caption text.
CString KitTest::MainTitle() const {
  CString text;
  main->GetWindowText(text);
  return text;
}

}  // namespace kittest

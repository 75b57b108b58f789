// The lines of the test report that only the window system can tell: where
// the ribbon's buttons, the tabs and the text are on the screen, what the
// status bar, a dialog in front and a property list in it show.
#include "app/TestReport.h"

#include <string>

#include "app/MainFrm.h"
#include "app/Resource.h"
#include "app/TessarineApp.h"
#include "app/TessarineView.h"
#include "platform/backend/wx/WxBackend.h"
#include "platform/framework/Framework.h"
#include "platform/kit/EditListBox.h"
#include "platform/kit/PropList.h"
#include "platform/ui/ToolTipCtrl.h"

namespace {

std::string Rect(const CRect& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

// The dialog in front of the frame, if one is: its caption, where its
// controls are, and the rows of a property list in it with where each
// row's value is.
std::string DialogReport(CWnd* pMainFrame) {
  const HWND hActive = ::GetActiveWindow();
  if (!hActive || hActive == pMainFrame->GetSafeHwnd()) return {};
  auto* pDlg = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandle(hActive));
  if (!pDlg) return {};
  CString strCaption;
  pDlg->GetWindowText(strCaption);
  std::string report = "dialog: " + strCaption.ToUtf8() + "\n";
  for (CWnd* pChild = pDlg->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
    const int nID = pChild->GetDlgCtrlID();
    // An editable list shows in a window of its own in its frame's place.
    if (auto* pList = DYNAMIC_DOWNCAST(CTsrEditListBox, pChild); pList && pList->GetView()) {
      CRect rNew = pList->GetButtonRect(TSR_VSLISTBOX_BTN_NEW);
      pList->GetView()->ClientToScreen(&rNew);
      report += "list " + std::to_string(nID) + ": new " + Rect(rNew);
      for (int i = 0; i < pList->GetCount(); ++i) report += " | " + pList->GetItemText(i).ToUtf8();
      report += "\n";
      if (CEdit* pEdit = pList->GetEditCtrl()) {
        CString strText;
        pEdit->GetWindowText(strText);
        report += "list editor: " + strText.ToUtf8() + "\n";
      }
    }
    if (nID <= 0 || nID == 0xFFFF || !pChild->IsWindowVisible()) continue;
    // Where the control shows: a closed combo box is lower than its window.
    CRect r;
    pChild->GetWindowRect(&r);
    if (const auto shown = tsr::wx::NativeScreenRect(pChild->GetSafeHwnd())) r = *shown;
    CString strText;
    // A password field's text never leaves the program.
    wchar_t szClass[16] = L"";
    ::GetClassName(pChild->GetSafeHwnd(), szClass, 16);
    if (CString(szClass).CompareNoCase(WC_EDIT) != 0 || !(pChild->GetStyle() & ES_PASSWORD))
      pChild->GetWindowText(strText);
    report += "control " + std::to_string(nID) + ": " + Rect(r) + " | " + strText.ToUtf8() + "\n";
    if (tsr::wx::NativeListOpen(pChild->GetSafeHwnd())) report += "list open: " + std::to_string(nID) + "\n";
    const auto rows = tsr::wx::KitPropRows(pChild->GetSafeHwnd());
    for (size_t i = 0; i < rows.size(); ++i) {
      report += "row " + std::to_string(i) + ": " + rows[i].first.ToUtf8() + "=" + rows[i].second.ToUtf8();
      if (const auto v = tsr::wx::KitPropValueScreenRect(pChild->GetSafeHwnd(), static_cast<int>(i)))
        report += " at " + Rect(*v);
      report += "\n";
    }
    if (!rows.empty())
      report += "rows shown: " + std::to_string(tsr::wx::KitPropRowsShown(pChild->GetSafeHwnd())) + "\n";
    if (auto* pList = DYNAMIC_DOWNCAST(CTsrPropList, pChild); pList && pList->GetCurSel())
      report += "row selected: " + pList->GetCurSel()->GetName().ToUtf8() + "\n";
    if (const auto editor = tsr::wx::KitPropEditorText(pChild->GetSafeHwnd()))
      report += "row editor: " + editor->ToUtf8() + "\n";
  }
  return report;
}

void RefreshReport(HWND, UINT, UINT_PTR, DWORD) { static_cast<CTessarineApp*>(AfxGetApp())->RefreshTestReport(); }

}  // namespace

// Where a few ribbon buttons are, what the status bar and the tabs show
// and where the tab groups' rows are, for tests that click and look as a
// person would.
std::string WindowSystemTestReport() {
  std::string more;
  auto* pMainFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
  if (!pMainFrame) return more;
  // A modal dialog holds the idle time that writes the report: a timer
  // writes it meanwhile.
  static bool s_bTimer = false;
  if (!s_bTimer) s_bTimer = pMainFrame->SetTimer(0x7E57, 100, RefreshReport) != 0;
  for (UINT id : {ID_VIEW_FULLSCREEN, ID_TOOLS_POWERSHELL, ID_TOOLS_COMMAND, ID_TOOLS_RUNSCRIPT, ID_FILE_EXPORT,
                  ID_FILE_CLOSE, ID_FILE_PRINT, ID_VIEW_SETTINGS, ID_APP_ABOUT, IDC_SIGNSCRIPT, ID_EDIT_UNDO,
                  ID_EDIT_REDO, ID_FILE_SAVE, ID_EDIT_LINENUMBERS, IDC_BRENNICKHOME, ID_WINDOW_MANAGER, ID_FILE_SAVE_AS,
                  ID_FILE_OPEN, ID_MDI_NEW_HORZ_TAB_GROUP}) {
    if (const auto r = tsr::wx::KitElementScreenRect(pMainFrame->GetRibbonBar().GetSafeHwnd(), id))
      more += "element " + std::to_string(id) + ": " + Rect(*r) + "\n";
  }
  for (int page : {0, 1})
    if (const auto r = tsr::wx::KitRibbonPageScreenRect(pMainFrame->GetRibbonBar().GetSafeHwnd(), page))
      more += "page " + std::to_string(page) + ": " + Rect(*r) + "\n";
  // How many of the ribbon's buttons show their picture, and which do not.
  int nPictures = 0;
  std::string missing;
  for (const auto& [text, shown] : tsr::wx::KitRibbonPictures(pMainFrame->GetRibbonBar().GetSafeHwnd())) {
    if (shown) ++nPictures;
    else missing += " [" + text.ToUtf8() + "]";
  }
  more += "ribbon pictures: " + std::to_string(nPictures) + " shown, missing:" + (missing.empty() ? " none" : missing) +
          "\n";
  // Where the frame is, in what room, and whether its ribbon shows whole.
  CRect rFrame, rWork;
  pMainFrame->GetWindowRect(&rFrame);
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rWork, 0);
  CRect rRibbon;
  pMainFrame->GetRibbonBar().GetWindowRect(&rRibbon);
  const int nCut = tsr::wx::KitRibbonCutPanels(pMainFrame->GetRibbonBar().GetSafeHwnd());
  more += "frame: " + Rect(rFrame) + " work " + Rect(rWork) + "\nribbon: " + Rect(rRibbon) + " full " +
          std::to_string(pMainFrame->GetRibbonBar().GetFullWidth()) + " cut " + std::to_string(nCut) + "\n";
  if (CWnd* pButton = pMainFrame->GetFullScreenButton()) {
    CRect rButton;
    pButton->GetWindowRect(&rButton);
    more += "full screen button: " + Rect(rButton) + "\n";
  }
  if (CFrameWnd* pFrame = pMainFrame->GetActiveFrame())
    if (auto* pView = DYNAMIC_DOWNCAST(CTessarineView, pFrame->GetActiveView()))
      more += "language: " + std::to_string(pView->GetLanguageId()) + "\n";
  more += "status:";
  for (const CString& text : tsr::wx::KitStatusTexts(pMainFrame->GetStatusBar().GetSafeHwnd()))
    more += " [" + text.ToUtf8() + "]";
  more += "\ntabs:";
  for (const CString& text : tsr::wx::KitTabTexts(pMainFrame->m_hWndMDIClient)) more += " [" + text.ToUtf8() + "]";
  more += "\ntab rows:";
  for (const CRect& r : tsr::wx::KitTabRows(pMainFrame->m_hWndMDIClient)) more += " [" + Rect(r) + "]";
  more += "\n";
  // Where each tab and the rows' buttons are drawn.
  std::string strTabs, strClose, strList;
  for (const auto& row : tsr::wx::KitTabPlaces(pMainFrame->m_hWndMDIClient)) {
    for (const CRect& r : row.tabs) strTabs += " [" + Rect(r) + "]";
    if (!row.close.IsRectEmpty()) strClose += " [" + Rect(row.close) + "]";
    if (!row.list.IsRectEmpty()) strList += " [" + Rect(row.list) + "]";
  }
  more += "tab places:" + strTabs + "\ntab close:" + strClose + "\ntab list:" + strList + "\n";
  // Where the active document's text is on the screen and whether the
  // display shows it as last painted.
  CMDIChildWnd* pChild = pMainFrame->MDIGetActive();
  auto* pView = pChild ? DYNAMIC_DOWNCAST(CTessarineView, pChild->GetActiveView()) : nullptr;
  CTsrEditCtrl* pEdit = pView ? pView->GetEditCtrl() : nullptr;
  if (pEdit && pEdit->GetSafeHwnd()) {
    CRect rect;
    pEdit->GetClientRect(&rect);
    pEdit->ClientToScreen(&rect);
    more += "edit: " + Rect(rect) + " text " + std::to_string(rect.left + pEdit->GetTextRect().left) + " line " +
            std::to_string(pEdit->GetLineHeight()) + " hidden " + std::to_string(pEdit->GetHiddenRowCount()) +
            (tsr::wx::PendingOnScreen(pEdit->GetSafeHwnd()).empty() ? " shown" : " pending") + "\n";
    // The last line, for commands that replace the whole text. Read in
    // place: a copy of a large text every idle turn would hold the program
    // up long after its first paint.
    const TextView text = pEdit->GetTextView();
    int nEnd = text.GetLength();
    while (nEnd > 0 && text[nEnd - 1] == L'\n') --nEnd;
    int nStart = nEnd;
    while (nStart > 0 && text[nStart - 1] != L'\n') --nStart;
    more += "text end: " + text.Mid(nStart, nEnd - nStart).ToUtf8() + "\n";
    // What is selected and the first row shown: whether a match a find
    // selected is on the screen.
    int nAnchor = -1, nSelEnd = -1;
    pEdit->GetSel(nAnchor, nSelEnd);
    more += "selection: " + std::to_string(nAnchor) + " " + std::to_string(nSelEnd) + "\n";
    more += "first row: " + std::to_string(pEdit->GetFirstVisibleRow()) + "\n";
  }
  if (tsr::wx::PopupMenuShown()) more += "popup: shown\n";
  if (const int nPages = tsr::wx::PreviewPageCount(); nPages > 0)
    more += "preview: " + std::to_string(nPages) + " pages, page " + std::to_string(tsr::wx::PreviewPageShown()) +
            " shown in window " + std::to_string(tsr::wx::PreviewWindowId()) + "\n";
  // The active text's caret, where its links are on the screen, and how often its
  // tooltip came to the point of showing and whether it shows now.
  if (pEdit && pEdit->GetSafeHwnd()) {
    more += "caret: " + std::to_string(pEdit->GetCurOffset()) + "\n";
    // Where the control draws the caret, on the screen.
    CPoint ptCaret = pEdit->GetCaretPoint();
    pEdit->ClientToScreen(&ptCaret);
    more += "caret at: " + std::to_string(ptCaret.x) + " " + std::to_string(ptCaret.y) + "\n";
    const auto& links = pEdit->GetVisibleHyperlinks();
    for (INT_PTR i = 0; i < links.GetSize(); ++i) {
      CPoint ptStart, ptEnd;
      if (!pEdit->OffsetToPoint(links[i].m_nOffset, ptStart) ||
          !pEdit->OffsetToPoint(links[i].m_nOffset + links[i].m_strLink.GetLength(), ptEnd))
        continue;
      pEdit->ClientToScreen(&ptStart);
      pEdit->ClientToScreen(&ptEnd);
      more += "link: " + links[i].m_strLink.ToUtf8() + " " +
              Rect(CRect(ptStart.x, ptStart.y, ptEnd.x, ptStart.y + pEdit->GetLineHeight())) + "\n";
    }
    if (CToolTipCtrl* pTip = pEdit->GetToolTipCtrl(); pTip && pTip->GetSafeHwnd())
      more += "tip: asked " + std::to_string(pTip->GetShowCount()) + " shown " +
              (pTip->IsWindowVisible() ? "yes" : "no") + "\n";
  }
  return more + DialogReport(pMainFrame);
}

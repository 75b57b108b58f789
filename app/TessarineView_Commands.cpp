// The commands the editor's view handles itself, with their states.
#include <unistd.h>

#include <cstdlib>

#include "app/CustomEditCtrl.h"
#include "app/GotoLineDlg.h"
#include "app/MainFrm.h"
#include "app/Resource.h"
#include "app/TessarineApp.h"
#include "app/TessarineDoc.h"
#include "app/TessarineView.h"
#include "editctrl/TsrEditMarker.h"
#include "platform/base/Exception.h"
#include "platform/base/FileName.h"
#include "platform/base/Launch.h"
#include "platform/base/SettingsFile.h"
#include "platform/framework/CommonDialogs.h"
#include "platform/framework/Framework.h"
#include "platform/kit/RibbonBar.h"
#include "platform/ui/LaunchWatch.h"

// Maps each command to its handler and, for most, to an update handler that sets its enabled or
// checked state; commands listed without an ON_UPDATE_COMMAND_UI entry get the framework's default
// state, and OnUpdateOutliningOn serves toggle block, toggle all and auto start alike.
BEGIN_MESSAGE_MAP(CTessarineView, CTsrEditView)
ON_WM_CREATE()
ON_WM_CONTEXTMENU()
ON_WM_LBUTTONDBLCLK()
ON_UPDATE_COMMAND_UI(ID_INDICATOR_POSITION, OnUpdatePositionIndicator)
ON_COMMAND(ID_EDIT_TOGGLEBOOKMARK, OnEditToggleBookmark)
ON_COMMAND(ID_EDIT_NEXTBOOKMARK, OnEditNextBookmark)
ON_COMMAND(ID_EDIT_PREVIOUSBOOKMARK, OnEditPreviousBookmark)
ON_COMMAND(ID_EDIT_CLEAR_ALLBOOKMARKS, OnEditClearAllBookmarks)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR_ALLBOOKMARKS, OnUpdateEditClearAllBookmarks)
ON_COMMAND(ID_EDIT_INCREASE_IDENT, OnEditIncreaseIndent)
ON_UPDATE_COMMAND_UI(ID_EDIT_INCREASE_IDENT, OnUpdateEditIncreaseIndent)
ON_COMMAND(ID_EDIT_DECREASE_IDENT, OnEditDecreaseIndent)
ON_UPDATE_COMMAND_UI(ID_EDIT_DECREASE_IDENT, OnUpdateEditDecreaseIndent)
ON_COMMAND(ID_OUTLINE_HIDE_SELECTION, OnOutlineHideSelection)
ON_UPDATE_COMMAND_UI(ID_OUTLINE_HIDE_SELECTION, OnUpdateOutlineHideSelection)
ON_COMMAND(ID_OUTLINE_TOGGLE_BLOCK, OnOutlineToggleBlock)
ON_UPDATE_COMMAND_UI(ID_OUTLINE_TOGGLE_BLOCK, OnUpdateOutliningOn)
ON_COMMAND(ID_OUTLINE_STOP_HIDING, OnOutlineStopHiding)
ON_UPDATE_COMMAND_UI(ID_OUTLINE_STOP_HIDING, OnUpdateOutlineStopHiding)
ON_COMMAND(ID_OUTLINE_TOGGLE_ALL, OnOutlineToggleAll)
ON_UPDATE_COMMAND_UI(ID_OUTLINE_TOGGLE_ALL, OnUpdateOutliningOn)
ON_COMMAND(ID_OUTLINE_AUTO_START, OnOutlineAutoStart)
ON_UPDATE_COMMAND_UI(ID_OUTLINE_AUTO_START, OnUpdateOutliningOn)
ON_COMMAND(ID_OUTLINE_STOP, OnOutlineStop)
ON_UPDATE_COMMAND_UI(ID_OUTLINE_STOP, OnUpdateOutlineStop)
ON_COMMAND(ID_OUTLINE_AUTO, OnOutlineAuto)
ON_UPDATE_COMMAND_UI(ID_OUTLINE_AUTO, OnUpdateOutlineAuto)
ON_COMMAND(ID_OUTLINE_ENABLE, OnOutlineEnable)
ON_UPDATE_COMMAND_UI(ID_OUTLINE_ENABLE, OnUpdateOutlineEnable)
ON_COMMAND(ID_EDIT_LINENUMBERS, OnEditLineNumbers)
ON_UPDATE_COMMAND_UI(ID_EDIT_LINENUMBERS, OnUpdateEditLineNumbers)
ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateEditClear)
ON_COMMAND(ID_TOOLS_RUNSCRIPT, OnToolsRunScript)
ON_UPDATE_COMMAND_UI(ID_TOOLS_RUNSCRIPT, OnUpdateToolsRunScript)
ON_COMMAND(ID_EDIT_FIND_NEXT, OnEditFindNext)
ON_COMMAND(ID_EDIT_FIND_PREVIOUS, OnEditFindPrevious)
ON_COMMAND(IDC_FIND_COMBO, OnFindCombo)
ON_COMMAND(ID_EDIT_FIND_WORD, OnEditFindWord)
ON_COMMAND(ID_EDIT_HIDE_TOOLTIP, OnEditHideToolTip)
ON_COMMAND(ID_EDIT_TOGGLE_BREAKPOINT, OnEditToggleBreakpoint)
ON_COMMAND(ID_EDIT_INTELLISENSE, OnEditIntelliSense)
ON_UPDATE_COMMAND_UI(ID_EDIT_INTELLISENSE, OnUpdateEditIntelliSense)
ON_COMMAND(ID_EDIT_UNICODE, OnEditUnicode)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNICODE, OnUpdateEditUnicode)
ON_COMMAND(ID_EDIT_UTF8, OnEditUtf8)
ON_UPDATE_COMMAND_UI(ID_EDIT_UTF8, OnUpdateEditUtf8)
ON_COMMAND(ID_EDIT_ASCII, OnEditAscii)
ON_UPDATE_COMMAND_UI(ID_EDIT_ASCII, OnUpdateEditAscii)
ON_COMMAND(ID_FILE_EXPORT, OnFileExport)
ON_COMMAND(ID_EDIT_GOTO_LINE, OnEditGotoLine)
END_MESSAGE_MAP()

namespace {

// The terminal that hosts PowerShell; it becomes argv[0] of the launch request, so a NotFound
// result names this program rather than pwsh.
constexpr wchar_t kTerminal[] = L"x-terminal-emulator";
constexpr wchar_t kPowerShell[] = L"pwsh";

// Looks the name up on PATH, taking an empty result from the search as not found; OnToolsRunScript
// uses it to test pwsh before the terminal is started.
bool IsRunnableOnPath(const CString& strName) { return !tsr::FindProgramOnPath(strName.ToUtf8()).empty(); }

}  // namespace

// ---- bookmarks, indentation, outlining, line numbers, erase --------------------------------------

void CTessarineView::OnEditToggleBookmark() {
  // Toggles a bookmark on the caret's row, so the command always acts where the caret is, not
  // where the mouse is.
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->ToggleMarker(pEdit->GetCurRow(), TSR_MARKER_BOOKMARK, 0, TRUE, 0);
}

void CTessarineView::OnEditNextBookmark() {
  // TRUE searches forward from the caret; OnEditPreviousBookmark passes FALSE for the same search
  // backward.
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->GoToNextMarker(TSR_MARKER_BOOKMARK, TRUE);
}

void CTessarineView::OnEditPreviousBookmark() {
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->GoToNextMarker(TSR_MARKER_BOOKMARK, FALSE);
}

void CTessarineView::OnEditClearAllBookmarks() {
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->DeleteAllMarkers(TSR_MARKER_BOOKMARK, TRUE);
}

void CTessarineView::OnUpdateEditClearAllBookmarks(CCmdUI* pCmdUI) {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  // Enabled only when a control exists and holds at least one bookmark.
  pCmdUI->Enable(pEdit && pEdit->HasMarkers(TSR_MARKER_BOOKMARK));
}

void CTessarineView::OnEditIncreaseIndent() {
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->IndentSelection(TRUE);
}

void CTessarineView::OnUpdateEditIncreaseIndent(CCmdUI* pCmdUI) {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  pCmdUI->Enable(pEdit && pEdit->CanIndentSelection(TRUE));
}

void CTessarineView::OnEditDecreaseIndent() {
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->IndentSelection(FALSE);
}

void CTessarineView::OnUpdateEditDecreaseIndent(CCmdUI* pCmdUI) {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  pCmdUI->Enable(pEdit && pEdit->CanIndentSelection(FALSE));
}

void CTessarineView::OnOutlineHideSelection() {
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->HideSelection();
}

void CTessarineView::OnUpdateOutlineHideSelection(CCmdUI* pCmdUI) {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  // The -1 starting values make the check below fail when there is no control, since GetSel is
  // then never called.
  int nAnchor = -1;
  int nEnd = -1;
  if (pEdit) pEdit->GetSel(nAnchor, nEnd);
  // Needs a selection of at least one character, outlining on and automatic outlining off;
  // OnUpdateOutlineStopHiding keeps the same two outlining conditions without the selection.
  pCmdUI->Enable(pEdit && nAnchor >= 0 && nEnd >= 0 && nAnchor != nEnd && pEdit->IsOutliningEnabled() &&
                 !pEdit->IsAutoOutlining());
}

void CTessarineView::OnOutlineToggleBlock() {
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->ToggleOutliningExpansion();
}

void CTessarineView::OnOutlineStopHiding() {
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->StopHidingCurrent();
}

void CTessarineView::OnUpdateOutlineStopHiding(CCmdUI* pCmdUI) {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  pCmdUI->Enable(pEdit && pEdit->IsOutliningEnabled() && !pEdit->IsAutoOutlining());
}

void CTessarineView::OnOutlineToggleAll() {
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->ToggleAllOutlining();
}

void CTessarineView::OnOutlineAutoStart() {
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->StartAutoOutlining();
}

void CTessarineView::OnOutlineStop() {
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->StopOutlining();
}

void CTessarineView::OnUpdateOutlineStop(CCmdUI* pCmdUI) {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  // The reverse of the manual commands: Stop is enabled only while automatic outlining runs.
  pCmdUI->Enable(pEdit && pEdit->IsOutliningEnabled() && pEdit->IsAutoOutlining());
}

void CTessarineView::OnOutlineAuto() {
  // Flips automatic outlining; the update handler below keeps the check mark in step with it.
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->SetAutoOutlining(!pEdit->IsAutoOutlining());
}

void CTessarineView::OnUpdateOutlineAuto(CCmdUI* pCmdUI) {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  // The check shows the automatic state, but the item can be chosen only while outlining itself is
  // enabled.
  pCmdUI->SetCheck(pEdit && pEdit->IsAutoOutlining());
  pCmdUI->Enable(pEdit && pEdit->IsOutliningEnabled());
}

void CTessarineView::OnOutlineEnable() {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  if (!pEdit) return;
  // Outlining and its margin are switched together, so the margin is 20 wide while outlining is on
  // and hidden while it is off.
  const BOOL bEnable = !pEdit->IsOutliningEnabled();
  pEdit->EnableOutlining(bEnable);
  pEdit->SetOutlineMargin(bEnable, 20);
}

void CTessarineView::OnUpdateOutlineEnable(CCmdUI* pCmdUI) {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  pCmdUI->SetCheck(pEdit && pEdit->IsOutliningEnabled());
}

// Enabled whenever outlining is on, whether automatic or not.
void CTessarineView::OnUpdateOutliningOn(CCmdUI* pCmdUI) {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  pCmdUI->Enable(pEdit && pEdit->IsOutliningEnabled());
}

void CTessarineView::OnEditLineNumbers() {
  // Flips the line-number margin; when shown it is 45 wide.
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->SetLineNumbersMargin(!pEdit->IsLineNumbersShown(), 45);
}

void CTessarineView::OnUpdateEditLineNumbers(CCmdUI* pCmdUI) {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  pCmdUI->SetCheck(pEdit && pEdit->IsLineNumbersShown());
}

void CTessarineView::OnEditClear() {
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->DeleteSelectedText(TRUE, FALSE, FALSE);
}

void CTessarineView::OnUpdateEditClear(CCmdUI* pCmdUI) {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  // Erase is enabled under the same condition the control gives for Cut.
  pCmdUI->Enable(pEdit && pEdit->CanCut());
}

// ---- Run Script -------------------------------------------------------------------------------------

BOOL CTessarineView::MakeRunScriptRequest(LANGUAGEID nLanguage, const CString& strPath, tsr::LaunchRequest& request,
                                          CString& strProblem) {
  // Both outputs are reset first, so a FALSE return leaves no request from an earlier call and an
  // empty problem unless one is set below.
  request = tsr::LaunchRequest();
  strProblem.Empty();
  const int nSlash = strPath.ReverseFind(L'/');
  // The folder is the text before the last slash: "/home/u/a.ps1" has its slash at 7 and gives
  // "/home/u"; "/a.ps1" has it at 0 and gives "/".
  request.folder = nSlash > 0 ? strPath.Left(nSlash) : nSlash == 0 ? CString(L"/") : strPath;
  switch (nLanguage) {
    // The terminal runs pwsh with -NoExit, so the window stays open after the script ends and its
    // output can be read.
    case LANGUAGE_POWERSHELL:
      // The path is one argument whatever it holds: no shell reads it.
      request.argv = {kTerminal, L"-e", kPowerShell, L"-NoExit", L"-File", strPath};
      return TRUE;
    // An HTML page is handed to xdg-open, the desktop's opener, rather than to a shell.
    case LANGUAGE_HTML: request.argv = {L"xdg-open", strPath}; return TRUE;
    case LANGUAGE_VBSCRIPT:
    case LANGUAGE_JSCRIPT:
      // VBScript and JScript are refused with a message; every other language returns FALSE with
      // no message, so the caller returns silently.
      strProblem.Format(L"%s files cannot be run here: there is no program for them on this system.",
                        nLanguage == LANGUAGE_VBSCRIPT ? L"VBScript" : L"JScript");
      return FALSE;
    default: return FALSE;
  }
}

void CTessarineView::OnToolsRunScript() {
  CDocument* pDoc = GetDocument();
  if (!pDoc) return;
  // The file on disk runs, as it was last saved.
  tsr::LaunchRequest request;
  CString strProblem;
  // Only a non-empty problem is shown, which keeps the default case of MakeRunScriptRequest
  // silent.
  if (!MakeRunScriptRequest(m_nLanguageId, pDoc->GetPathName(), request, strProblem)) {
    if (!strProblem.IsEmpty()) AfxMessageBox(strProblem, MB_ICONERROR);
    return;
  }
  // The terminal would open, fail to find the shell and close at once.
  if (m_nLanguageId == LANGUAGE_POWERSHELL && !IsRunnableOnPath(kPowerShell)) {
    AfxMessageBox(L"The script could not be run: the program pwsh is not installed.", MB_ICONERROR);
    return;
  }
  tsr::LaunchResult result;
  if (m_nLanguageId == LANGUAGE_HTML) {
    // The desktop's opener starts at once and only then finds whether it
    // has a program for the page; it tells by the code it ends with.
    result = tsr::LaunchWatched(request, [strPath = pDoc->GetPathName()](int nExitCode) {
      CString strOpenProblem;
      strOpenProblem.Format(L"The file %s could not be opened: %s.", strPath.GetString(),
                            tsr::ShellOpenProblem(nExitCode).GetString());
      AfxMessageBox(strOpenProblem, MB_ICONERROR);
    });
  } else {
    result = tsr::Launch(request);
  }
  // Started and Exited both count as success; only the failure statuses fall through to the
  // message below.
  switch (result.status) {
    case tsr::LaunchResult::Started:
    case tsr::LaunchResult::Exited: return;
    case tsr::LaunchResult::NotFound:
      // argv.front() is the program that was looked for: x-terminal-emulator for PowerShell,
      // xdg-open for HTML.
      strProblem.Format(L"The script could not be run: the program %s is not installed.",
                        request.argv.front().GetString());
      break;
    case tsr::LaunchResult::BadFolder:
      strProblem.Format(L"The script could not be run in the folder %s, which does not exist.",
                        request.folder.GetString());
      break;
    // Any other status gets a message without a reason.
    default: strProblem = L"The script could not be run."; break;
  }
  AfxMessageBox(strProblem, MB_ICONERROR);
}

void CTessarineView::OnUpdateToolsRunScript(CCmdUI* pCmdUI) {
  // VBScript and JScript stay enabled, so choosing them reaches the message that explains why they
  // cannot run instead of showing a greyed command.
  pCmdUI->Enable(m_nLanguageId == LANGUAGE_VBSCRIPT || m_nLanguageId == LANGUAGE_JSCRIPT ||
                 m_nLanguageId == LANGUAGE_POWERSHELL || m_nLanguageId == LANGUAGE_HTML);
}

// ---- Export to HTML ----------------------------------------------------------------------------------

std::string CTessarineView::MakeHtmlFileBytes(const CString& strHtml) {
  // Line ends as CR LF, the way the export's files have always been written.
  CString strText = strHtml;
  // Each line feed becomes CR LF before the UTF-8 conversion: "a\nb" is written as "a\r\nb".
  strText.Replace(L"\n", L"\r\n");
  return strText.ToUtf8();
}

// Returns 0 on success, otherwise an OS error number, which OnFileExport turns into a message; a
// new file gets mode 0644.
int CTessarineView::WriteHtmlFile(const CString& strPath, const CString& strHtml) {
  // A new file beside the old one, renamed over it once it is whole: a
  // failed write leaves the old file as it was and no part of the new one.
  return tsr::WriteFileAtomically(tsr::FileNameToBytes(strPath), MakeHtmlFileBytes(strHtml), 0644);
}

void CTessarineView::OnFileExport() {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  if (!pEdit) return;
  CString strHtml;
  // The HTML is produced before the dialog opens, so the file holds the text as it was when the
  // command was chosen.
  pEdit->ExportToHtml(strHtml);

  // The extra "|" ends the filter list, as the file dialog's filter string needs.
  const CString strFilter = CTessarineDoc::MakeFilterEntry(L"HTML Files (*.htm,*.html)") +
                            CTessarineDoc::MakeFilterEntry(L"All Files (*.*)") + L"|";
  CFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, strFilter,
                  AfxGetMainWnd());
  if (dlg.DoModal() != IDOK) return;
  const CString strPath = dlg.GetPathName();
  int nError = 0;
  {
    // The wait cursor lasts only for the write and is gone before any error box is shown.
    CWaitCursor wait;
    nError = WriteHtmlFile(strPath, strHtml);
  }
  if (nError == 0) return;
  // The OS error is wrapped in a CFileException only to get its readable message.
  const CFileException error(CFileException::OsErrorToException(nError), nError, strPath);
  AfxMessageBox(L"The HTML file could not be written.\n" + error.GetErrorMessage(), MB_ICONERROR);
}

// ---- find box, find again, find the word ------------------------------------------------------------

void CTessarineView::OnEditFindNext() {
  // The direction lives in the shared find flags, so the next find, from these keys or from the
  // dialog, keeps going the same way.
  g_dwEditFindFlags |= FR_DOWN;
  FindAgain();
}

void CTessarineView::OnEditFindPrevious() {
  // The cast keeps the mask a DWORD so that only the FR_DOWN bit is cleared.
  g_dwEditFindFlags &= ~static_cast<DWORD>(FR_DOWN);
  FindAgain();
}

void CTessarineView::FindAgain() {
  auto* pFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
  // With no main frame a null combo is passed in; the text is read into the shared last-find text
  // either way.
  TakeFindComboText(pFrame ? pFrame->GetFindCombo() : nullptr, g_strEditLastFindText);
  // An empty box means "the same again": the find dialog's last text; and
  // with nothing searched for yet, the keys ask for a text as Find does.
  if (g_strEditLastFindText.IsEmpty()) g_strEditLastFindText = g_strEditDialogFindText;
  // Still empty: the find dialog opens only if the document has text, and an empty document gets
  // no response at all.
  if (g_strEditLastFindText.IsEmpty()) {
    CTsrEditCtrl* pEdit = GetEditCtrl();
    if (pEdit && pEdit->GetTextLength() > 0) OnEditFind();
    return;
  }
  // Runs the search from the shared text and flags, the same path the find dialog's messages take.
  OnFindReplace(0, 0);
}

void CTessarineView::OnFindCombo() {
  auto* pFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
  TakeFindComboText(pFrame ? pFrame->GetFindCombo() : nullptr, g_strEditLastFindText);
  // Unlike FindAgain there is no fallback to the dialog's text, so an empty box searches for the
  // empty text.
  OnFindReplace(0, 0);
}

void CTessarineView::OnEditFindWord() {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  CString strWord;
  // Nothing happens when the caret is not on a word; otherwise the word is searched for at once.
  if (pEdit && pEdit->GetWordAtOffset(pEdit->GetCurOffset(), strWord)) pEdit->FindText(strWord, TRUE, TRUE, TRUE);
}

// ---- tooltip -------------------------------------------------------------------------------------------

void CTessarineView::OnEditHideToolTip() {
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->HideToolTip();
}

// ---- mouse ------------------------------------------------------------------------------------------

void CTessarineView::OnContextMenu(CWnd* /*pWnd*/, CPoint point) {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  CTessarineApp* pApp = dynamic_cast<CTessarineApp*>(AfxGetApp());
  if (!pEdit || !pApp) return;
  CPoint ptClient = point;
  ScreenToClient(&ptClient);
  UINT nMenu = IDR_CONTEXT_MENU;
  // Only a click inside the marker margin gets the breakpoint menu; a click anywhere else gets the
  // text menu with the caret left where it was.
  if (ptClient.x < kMarkerMarginWidth) {
    // The breakpoint menu acts on the caret's row: the clicked row takes it
    // first. The line-number and outline margins lie between this margin and
    // the text, so the row is found from the point's height alone.
    ptClient.x = kMarkerMarginWidth;
    // A negative offset means no row lies at that height, and then the caret stays where it was.
    const int nOffset = pEdit->HitTest(ptClient, FALSE, TRUE);
    if (nOffset >= 0) pEdit->SetCaret(nOffset, TRUE, TRUE);
    nMenu = IDR_BREAKPOINT_MENU;
  }
  // The menu is placed at the original screen point, not at the client point moved into the
  // margin.
  pApp->ShowPopupMenu(nMenu, point, this);
}

void CTessarineView::OnLButtonDblClk(UINT /*nFlags*/, CPoint /*point*/) {
  // Passes the view and its document type's resource id to the application, which decides what a
  // double click does.
  if (CTessarineApp* pApp = dynamic_cast<CTessarineApp*>(AfxGetApp()))
    pApp->OnViewDoubleClick(this, IDR_TESSARINE_TYPE);
}

// ---- breakpoints, completion, encodings -------------------------------------------------------------

void CTessarineView::OnEditToggleBreakpoint() {
  if (CCustomEditCtrl* pEdit = GetCustomEdit()) pEdit->ToggleBreakpoint(-1);
}

void CTessarineView::OnEditIntelliSense() {
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->InvokeIntelliSense();
}

void CTessarineView::OnUpdateEditIntelliSense(CCmdUI* pCmdUI) {
  CCustomEditCtrl* pEdit = GetCustomEdit();
  BOOL bEnable = FALSE;
  if (pEdit && pEdit->IsIntelliSenseEnabled()) {
    CObList lstItems;
    // The list is filled only to learn whether any completion exists and is freed at once, on
    // every update of the command's state.
    bEnable = pEdit->FillIntelliSenseList(lstItems, nullptr);
    pEdit->DeleteIntelliSenseItems(lstItems);
  }
  pCmdUI->Enable(bEnable);
}

void CTessarineView::SetEncoding(TEXTENCODING nEncoding) {
  CCustomEditCtrl* pEdit = GetCustomEdit();
  if (!pEdit) return;
  // Choosing an encoding is a change even when it is the current one: the
  // next save writes the file in it.
  pEdit->m_nEncoding = nEncoding;
  pEdit->SetModified(TRUE);
}

void CTessarineView::UpdateEncoding(CCmdUI* pCmdUI, TEXTENCODING nEncoding) {
  CCustomEditCtrl* pEdit = GetCustomEdit();
  // The check mark goes only on the current encoding; each of the three pairs of handlers below
  // passes its own value.
  pCmdUI->SetCheck(pEdit && pEdit->m_nEncoding == nEncoding);
}

// Unicode means UTF-16 little-endian here, and the ASCII command sets ENCODING_ANSI.
void CTessarineView::OnEditUnicode() { SetEncoding(ENCODING_UTF16LE); }
void CTessarineView::OnUpdateEditUnicode(CCmdUI* pCmdUI) { UpdateEncoding(pCmdUI, ENCODING_UTF16LE); }
void CTessarineView::OnEditUtf8() { SetEncoding(ENCODING_UTF8); }
void CTessarineView::OnUpdateEditUtf8(CCmdUI* pCmdUI) { UpdateEncoding(pCmdUI, ENCODING_UTF8); }
void CTessarineView::OnEditAscii() { SetEncoding(ENCODING_ANSI); }
void CTessarineView::OnUpdateEditAscii(CCmdUI* pCmdUI) { UpdateEncoding(pCmdUI, ENCODING_ANSI); }

void CTessarineView::OnEditGotoLine() {
  CGotoLineDlg dlg(this);
  dlg.EnableVisualManagerStyle(TRUE, TRUE);
  // A cancelled dialog changes nothing, and the line number is read only after OK.
  if (dlg.DoModal() != IDOK) return;
  // A line that is not there is refused by the control and nothing moves.
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->GoToLine(dlg.m_nLineNumber, TRUE, TRUE);
}

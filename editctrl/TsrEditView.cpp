#include "editctrl/TsrEditView.h"

#include "platform/framework/AfxRes.h"
#include "platform/framework/Document.h"
#include "platform/framework/PrintInfo.h"
#include "platform/framework/WinApp.h"

const UINT g_nFindReplaceMsg = ::RegisterWindowMessage(FINDMSGSTRING);
CString g_strEditLastFindText;
CString g_strEditDialogFindText;
CString g_strEditLastReplaceText;
DWORD g_dwEditFindFlags = FR_DOWN;
BOOL g_bEditFindTextFromEditor = TRUE;

namespace {
// The control's change notification, as a variable the message map can point at.
const UINT g_nEditChangeMsg = TsrGetEditChangeMessage();

constexpr UINT kEditCtrlId = 1;
}  // namespace

// ---- the find dialog ------------------------------------------------------------------------

CTsrEditFindDlg::~CTsrEditFindDlg() {
  CTsrEditView* view = m_pEditView;
  if (!view) return;
  view->m_pFindDlg = nullptr;
  if (view->m_bDisableMainWnd) {
    CTsrEditView::EnableMainWnd();
    view->SetFocus();
  }
}

// ---- the view -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CTsrEditView, CView)

BEGIN_MESSAGE_MAP(CTsrEditView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_SETFOCUS()
ON_WM_DESTROY()
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
ON_COMMAND(ID_EDIT_FIND, OnEditFind)
ON_COMMAND(ID_EDIT_REPLACE, OnEditReplace)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateEditFindReplace)
ON_UPDATE_COMMAND_UI(ID_EDIT_REPLACE, OnUpdateEditFindReplace)
ON_REGISTERED_MESSAGE(g_nFindReplaceMsg, OnFindReplace)
ON_REGISTERED_MESSAGE(g_nEditChangeMsg, OnEditChange)
END_MESSAGE_MAP()

CTsrEditView::~CTsrEditView() {
  // A view deleted without its window going first leaves no dialog pointing
  // at it and no control behind.
  if (m_pFindDlg) m_pFindDlg->m_pEditView = nullptr;
  delete m_pEdit;
}

CTsrEditCtrl* CTsrEditView::CreateEdit() { return new CTsrEditCtrl; }

void CTsrEditView::SerializeEdit(CArchive& ar) {
  if (m_pEdit) m_pEdit->Serialize(ar);
}

void CTsrEditView::EnableMainWnd() {
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) main->ModifyStyle(WS_DISABLED, 0);
}

// ---- window life ------------------------------------------------------------------------------

int CTsrEditView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CView::OnCreate(lpCreateStruct) == -1) return -1;
  m_pEdit = CreateEdit();
  if (!m_pEdit) return -1;
  // The first WM_SIZE gives the control the view's size.
  if (!m_pEdit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kEditCtrlId)) {
    delete m_pEdit;
    m_pEdit = nullptr;
    return -1;
  }
  return 0;
}

void CTsrEditView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  if (m_pEdit && m_pEdit->m_hWnd)
    m_pEdit->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CTsrEditView::OnEraseBkgnd(CDC*) { return TRUE; }

void CTsrEditView::OnSetFocus(CWnd* pOldWnd) {
  CView::OnSetFocus(pOldWnd);
  if (m_pEdit && m_pEdit->m_hWnd) m_pEdit->SetFocus();
}

void CTsrEditView::OnDestroy() {
  if (m_pEdit) {
    m_pEdit->DestroyWindow();
    delete m_pEdit;
    m_pEdit = nullptr;
  }
  if (CTsrEditFindDlg* dlg = m_pFindDlg) {
    // The dialog no longer reaches this view when it goes, so its
    // destructor cannot give the main window its input back: that happens
    // here, or the main window would stay disabled for good.
    dlg->m_pEditView = nullptr;
    m_pFindDlg = nullptr;
    if (dlg->m_hWnd) dlg->PostMessage(WM_CLOSE);
    if (m_bDisableMainWnd) EnableMainWnd();
  }
  CView::OnDestroy();
}

// ---- printing -----------------------------------------------------------------------------

void CTsrEditView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  // While printing the control's OnPrint decides when the pages end.
  if (pDC && pDC->IsPrinting()) return;
  CView::OnPrepareDC(pDC, pInfo);
}

void CTsrEditView::OnDraw(CDC*) {}

BOOL CTsrEditView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CTsrEditView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (m_pEdit) m_pEdit->OnBeginPrinting(pDC, pInfo);
}

void CTsrEditView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (m_pEdit) m_pEdit->OnPrint(pDC, pInfo);
}

void CTsrEditView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (m_pEdit) m_pEdit->OnEndPrinting(pDC, pInfo);
}

// ---- edit commands ------------------------------------------------------------------------

void CTsrEditView::OnEditCut() {
  if (m_pEdit) m_pEdit->Cut();
}

void CTsrEditView::OnEditCopy() {
  if (m_pEdit) m_pEdit->Copy();
}

void CTsrEditView::OnEditPaste() {
  if (m_pEdit) m_pEdit->Paste(-1);
}

void CTsrEditView::OnEditSelectAll() {
  if (m_pEdit) m_pEdit->MakeSelection(TSR_SEL_ALL);
}

void CTsrEditView::OnEditUndo() {
  if (m_pEdit) m_pEdit->Undo(TRUE, TRUE);
}

void CTsrEditView::OnEditRedo() {
  if (m_pEdit) m_pEdit->Redo(TRUE, TRUE);
}

void CTsrEditView::OnUpdateEditCut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pEdit && m_pEdit->CanCut()); }
void CTsrEditView::OnUpdateEditCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pEdit && m_pEdit->CanCopy()); }
void CTsrEditView::OnUpdateEditPaste(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pEdit && m_pEdit->CanPaste()); }
void CTsrEditView::OnUpdateEditUndo(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pEdit && m_pEdit->CanUndo()); }
void CTsrEditView::OnUpdateEditRedo(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pEdit && m_pEdit->CanRedo()); }

void CTsrEditView::OnUpdateEditFindReplace(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pEdit && m_pEdit->GetTextLength() > 0); }

LRESULT CTsrEditView::OnEditChange(WPARAM, LPARAM) {
  if (CDocument* doc = GetDocument()) doc->SetModifiedFlag(TRUE);
  return 0;
}

// ---- find and replace -----------------------------------------------------------------------

void CTsrEditView::OnEditFind() { OpenFindDialog(TRUE); }
void CTsrEditView::OnEditReplace() { OpenFindDialog(FALSE); }

void CTsrEditView::OpenFindDialog(BOOL bFindOnly) {
  if (!m_pEdit) return;
  if (m_pFindDlg) {
    m_pFindDlg->SetFocus();
    return;
  }
  auto* dlg = new CTsrEditFindDlg;
  dlg->m_pEditView = this;
  m_pFindDlg = dlg;
  GetFindText(g_strEditLastFindText);
  const BOOL created = dlg->Create(bFindOnly, g_strEditLastFindText,
                                   bFindOnly ? nullptr : g_strEditLastReplaceText.GetString(), g_dwEditFindFlags, this);
  if (!created) {
    // Without a window the object is not deleted by it; its destructor
    // clears the view's pointer.
    delete dlg;
    return;
  }
  if (m_bDisableMainWnd)
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) main->ModifyStyle(0, WS_DISABLED);
}

LRESULT CTsrEditView::OnFindReplace(WPARAM, LPARAM lParam) {
  CTsrEditFindDlg* dlg = m_pFindDlg;
  // Only the dialog's own Replace and Replace All buttons replace: a search
  // again (no dialog record with the message) only finds, even when the
  // shared flags still hold the replace bit of the dialog's last button.
  const bool fromDialog = dlg && lParam == reinterpret_cast<LPARAM>(&dlg->m_fr);
  if (dlg) {
    if (dlg->IsTerminating()) return 0;
    g_strEditLastFindText = dlg->GetFindString();
    g_strEditDialogFindText = g_strEditLastFindText;
    g_strEditLastReplaceText = dlg->GetReplaceString();
    g_dwEditFindFlags = dlg->m_fr.Flags;
  }
  DWORD dwFlags = g_dwEditFindFlags;
  if (!fromDialog) dwFlags &= ~static_cast<DWORD>(FR_REPLACE | FR_REPLACEALL);
  // The text is copied: OnTextNotFound may open a box whose loop lets the
  // shared text change.
  const CString strFind = g_strEditLastFindText;
  if (!FindText(strFind, dwFlags)) OnTextNotFound(strFind);
  if (dlg) {
    // The search may have closed the dialog (a box of OnTextNotFound runs a loop).
    if (m_pFindDlg == dlg && dlg->m_hWnd) dlg->SetFocus();
  } else {
    SetFocus();
  }
  return 0;
}

BOOL CTsrEditView::FindText(LPCTSTR lpszFind, DWORD dwFlags) {
  if (!m_pEdit) return FALSE;
  const BOOL bDown = (dwFlags & FR_DOWN) ? TRUE : FALSE;
  const BOOL bMatchCase = (dwFlags & FR_MATCHCASE) ? TRUE : FALSE;
  const BOOL bWholeWord = (dwFlags & FR_WHOLEWORD) ? TRUE : FALSE;
  if (dwFlags & FR_REPLACE)
    return m_pEdit->ReplaceText(lpszFind, g_strEditLastReplaceText, bDown, bMatchCase, bWholeWord);
  if (dwFlags & FR_REPLACEALL)
    return m_pEdit->ReplaceAll(lpszFind, g_strEditLastReplaceText, bDown, bMatchCase, bWholeWord) > 0;
  return m_pEdit->FindText(lpszFind, bDown, bMatchCase, bWholeWord);
}

void CTsrEditView::OnTextNotFound(LPCTSTR) {}

void CTsrEditView::GetFindText(CString& strFind) {
  if (!m_pEdit || !g_bEditFindTextFromEditor) return;
  int nAnchor = -1;
  int nEnd = -1;
  m_pEdit->GetSel(nAnchor, nEnd);
  if (nAnchor >= 0 && nEnd >= 0 && nAnchor != nEnd) {
    CString strSel;
    m_pEdit->GetSelectedText(strSel);
    // A selection over several rows is no search text; the last one stays.
    if (strSel.Find(L'\n') >= 0) return;
    strSel.Replace(L'\t', L' ');
    strFind = strSel;
    return;
  }
  int nStart = -1;
  int nWordEnd = -1;
  m_pEdit->GetWordRange(m_pEdit->GetCurOffset(), m_pEdit->GetTextView(), nStart, nWordEnd);
  if (nStart >= 0 && nStart < nWordEnd) strFind = m_pEdit->GetTextView().Mid(nStart, nWordEnd - nStart);
}

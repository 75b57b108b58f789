/*
 * Builds the dialog window from a template: a record stored by InitModalIndirect wins over a
 * resource named by number or string. DoModal creates the window hidden and keeps the owner from
 * input through a ModalOwnerScope. It then shows the dialog and runs the backend's modal loop
 * until EndDialog is called or the application quits, and answers the EndDialog result. UpdateData
 * runs DoDataExchange in either direction. OnInitDialog fills the controls from the members, and
 * OnOK reads them back before ending with IDOK.
 */
#include "platform/framework/Dialog.h"

#include "platform/framework/DDX.h"
#include "platform/framework/WinApp.h"
#include "platform/ui/WindowData.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {
  // The number is kept as a pointer-sized resource name, so LoadTemplate passes it to
  // LoadDialogTemplate the same way as a string name.
  m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
  if (IS_INTRESOURCE(lpszTemplateName)) {
    m_lpszTemplateName = lpszTemplateName;
  } else {
    // A string name is copied into the member so the template name stays valid after the caller's
    // string is gone.
    m_strTemplateName = lpszTemplateName;
    m_lpszTemplateName = m_strTemplateName;
  }
}

CDialog::~CDialog() {
  // A modeless dialog still open when its object is destroyed loses its window with it.
  if (m_hWnd) DestroyWindow();
}

bool CDialog::LoadTemplate(tsr::DialogTemplate* out) const {
  if (m_template) {
    *out = *m_template;
    return true;
  }
  // With neither a record nor a name there is nothing to load, and DoModal answers -1.
  return m_lpszTemplateName && tsr::LoadDialogTemplate(m_lpszTemplateName, out);
}

HWND CDialog::OwnerWindow() const {
  // The top-level window holding the parent owns the dialog, so a parent that is itself a child
  // window still yields an owner.
  if (m_pParentWnd && m_pParentWnd->m_hWnd) return tsr::TopLevelOf(m_pParentWnd->m_hWnd);
  CWnd* main = AfxGetMainWnd();
  return main ? main->m_hWnd : nullptr;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  tsr::DialogTemplate t;
  if (!tsr::LoadDialogTemplate(lpszTemplateName, &t)) return FALSE;
  // Only a numeric template name sets the help id; a string name leaves it as it was.
  if (IS_INTRESOURCE(lpszTemplateName)) m_nIDHelp = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszTemplateName));
  return CreateIndirect(t, pParentWnd);
}

BOOL CDialog::CreateIndirect(const tsr::DialogTemplate& dlgTemplate, CWnd* pParentWnd) {
  // An object that already has a window is not given a second one.
  if (m_hWnd) return FALSE;
  m_pParentWnd = pParentWnd;
  return tsr::CreateDialogWindow(dlgTemplate, OwnerWindow(), this) != nullptr;
}

BOOL CDialog::InitModalIndirect(const tsr::DialogTemplate& dlgTemplate, CWnd* pParentWnd) {
  m_template = dlgTemplate;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return TRUE;
}

INT_PTR CDialog::DoModal() {
  tsr::DialogTemplate t;
  if (m_hWnd || !LoadTemplate(&t)) return -1;
  // Modal dialogs show once they are filled, whatever the template says.
  t.style &= ~static_cast<DWORD>(WS_VISIBLE);
  // Held in an optional so the owner can be released at a chosen point, before the window is
  // destroyed, rather than at return.
  std::optional<tsr::ModalOwnerScope> modal(std::in_place, OwnerWindow());
  if (!tsr::CreateDialogWindow(t, modal->Owner(), this)) return -1;
  const HWND hDlg = m_hWnd;
  // OnInitDialog may already have ended the dialog; it is then neither shown nor looped on.
  if (!tsr::DialogEnded(hDlg)) {
    ShowWindow(SW_SHOW);
    tsr::GetBackend().RunModalDialog(hDlg, [hDlg] { return tsr::DialogEnded(hDlg) || tsr::QuitRequested(); });
  }
  INT_PTR result = IDCANCEL;
  // A loop left by a quit request, with the dialog never ended, answers IDCANCEL.
  if (!tsr::DialogEnded(hDlg, &result)) result = IDCANCEL;
  // The owner takes input again before the dialog goes, so that the
  // focus can go back to it.
  if (::IsWindow(hDlg)) ::ShowWindow(hDlg, SW_HIDE);
  modal.reset();
  if (::IsWindow(hDlg)) ::DestroyWindow(hDlg);
  return result;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}

void CDialog::SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  // Only keyboard messages go to IsDialogMessage, which gives Tab and arrow navigation and Enter
  // and Escape; all others go on as usual.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) return ::IsDialogMessage(m_hWnd, pMsg);
  return FALSE;
}

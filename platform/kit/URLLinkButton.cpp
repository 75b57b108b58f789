/*
 * Turns a push button into a link in the control model, carrying its resolved address. A click
 * opens that address through a watched shell launch and reports any failure in a message box,
 * while the parent still receives the click.
 */
#include "platform/kit/URLLinkButton.h"

#include "platform/base/Launch.h"
#include "platform/framework/WinApp.h"
#include "platform/ui/LaunchWatch.h"
#include "platform/ui/WindowData.h"
#include "platform/ui/WindowSystem.h"

IMPLEMENT_DYNAMIC(CTsrURLLinkButton, CButton)

BEGIN_MESSAGE_MAP(CTsrURLLinkButton, CButton)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

BOOL CTsrURLLinkButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // The caller's button type bits are replaced by BS_PUSHBUTTON, so a style such as BS_CHECKBOX
  // still yields a push button.
  if (!CButton::Create(lpszCaption, (dwStyle & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_PUSHBUTTON, rect, pParentWnd,
                       nID))
    return FALSE;
  ShowAsLink();
  return TRUE;
}

// Controls subclassed from a dialog never pass through Create, so they get the link look here.
void CTsrURLLinkButton::PreSubclassWindow() { ShowAsLink(); }

void CTsrURLLinkButton::ShowAsLink() {
  tsr::ControlModel* m = tsr::ControlOf(m_hWnd);
  if (!m) return;
  m->kind = tsr::ControlKind::Link;
  m->url = GetURL();
  tsr::ControlModelChanged(m_hWnd);
}

void CTsrURLLinkButton::SetURL(LPCTSTR lpszURL) {
  m_strURL = lpszURL;
  if (m_hWnd) ShowAsLink();
}

CString CTsrURLLinkButton::GetURL() const {
  CString url = m_strURL;
  if (url.IsEmpty() && m_hWnd) GetWindowText(url);
  // The prefix is added only when there is no colon: with "mailto:", the text "help" becomes
  // "mailto:help", while "http:x" stays as it is.
  if (!m_strPrefix.IsEmpty() && url.Find(L':') < 0) url = m_strPrefix + url;
  return url;
}

BOOL CTsrURLLinkButton::OpenURL() {
  const CString url = GetURL();
  if (url.IsEmpty()) return FALSE;
  // The button may be gone by the time the opener has found that the
  // desktop has no program for the address.
  const tsr::LaunchResult result = tsr::LaunchWatched(tsr::ShellOpenRequest(url), [url](int nExitCode) {
    AfxMessageBox(L"The address could not be opened (" + tsr::ShellOpenProblem(nExitCode) + L"):\n" + url,
                  MB_OK | MB_ICONEXCLAMATION);
  });
  // A launch that fails to start is reported here at once; a failure found later through the exit
  // code is reported by the callback.
  if (result.Succeeded()) return TRUE;
  AfxMessageBox(L"The address could not be opened:\n" + url, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

BOOL CTsrURLLinkButton::OnClicked() {
  OpenURL();
  // Returning FALSE from the reflected handler lets the parent receive BN_CLICKED as well.
  return FALSE;
}

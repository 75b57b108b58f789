#include "platform/framework/DDX.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <cwctype>

#include "platform/framework/WinApp.h"

// The framework's prompt for a number that is not one.
#define AFX_IDP_PARSE_INT 0xF110

namespace {

CString TextOf(HWND hWnd) {
  CString text;
  if (CWnd* w = CWnd::FromHandle(hWnd)) w->GetWindowText(text);
  return text;
}

void SetText(HWND hWnd, const CString& text) {
  // Setting the same text again would tell the dialog of a change that is none.
  if (TextOf(hWnd) != text) ::SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

// A whole number with blanks around it and nothing else.
bool ParseInt(const CString& text, int* value) {
  const wchar_t* p = text.GetString();
  while (std::iswspace(static_cast<wint_t>(*p))) ++p;
  if (!*p) return false;
  wchar_t* end = nullptr;
  errno = 0;
  const long long v = std::wcstoll(p, &end, 10);
  if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  while (std::iswspace(static_cast<wint_t>(*end))) ++end;
  if (*end) return false;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int nIDC) {
  CWnd* item = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
  m_idLastControl = item ? item->m_hWnd : nullptr;
  m_bEditLastControl = FALSE;
  return m_idLastControl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  const HWND h = PrepareCtrl(nIDC);
  m_bEditLastControl = TRUE;
  return h;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && ::IsWindow(m_idLastControl)) {
    ::SetFocus(m_idLastControl);
    if (m_bEditLastControl) ::SendMessage(m_idLastControl, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  const HWND h = pDX->PrepareEditCtrl(nIDC);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) value = TextOf(h);
  else SetText(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  const HWND h = pDX->PrepareEditCtrl(nIDC);
  if (!h) return;
  if (!pDX->m_bSaveAndValidate) {
    CString text;
    text.Format(L"%d", value);
    SetText(h, text);
    return;
  }
  int parsed = 0;
  if (!ParseInt(TextOf(h), &parsed)) {
    AfxMessageBox(L"Enter an integer.", MB_OK | MB_ICONEXCLAMATION, AFX_IDP_PARSE_INT);
    pDX->Fail();
  }
  value = parsed;
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  const HWND h = pDX->PrepareCtrl(nIDC);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
  else ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  const HWND h = pDX->PrepareCtrl(nIDC);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) {
    value = TextOf(h);
    return;
  }
  // An item that starts with the value is selected; otherwise the edit
  // field shows the value (a list without one shows nothing new).
  if (::SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR)
    SetText(h, value);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd) return;
  const HWND h = pDX->PrepareCtrl(nIDC);
  // A template without the control is a programming error: report it loudly.
  if (!h || !rControl.SubclassWindow(h)) AfxThrowNotSupportedException();
}

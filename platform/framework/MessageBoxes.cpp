// The framework's message boxes, captioned with the application's name.
#include "platform/framework/WinApp.h"

namespace {

// Null without an application, so that the box falls back on its own caption.
LPCTSTR AppName() {
  // Also null when the application's name is null or empty, so only a real name becomes the
  // caption.
  CWinApp* app = AfxGetApp();
  return app && app->m_pszAppName && *app->m_pszAppName ? app->m_pszAppName : nullptr;
}

// The window the user is working in, else the main window.
HWND DefaultOwner() {
  // A handle that no longer names a window is skipped; with no main window either, the box has no
  // owner.
  if (HWND active = ::GetActiveWindow(); ::IsWindow(active)) return active;
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}

}  // namespace

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT /*nIDPrompt*/) {
  return ::MessageBoxW(DefaultOwner(), lpszPrompt, AppName(), nType);
}

// With an application, the box goes through its DoMessageBox, which picks the owner and caption
// the same way.
int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(lpszText, nType, nIDHelp);
  return ::MessageBoxW(DefaultOwner(), lpszText, AppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);
  // A help id of (UINT)-1 means the prompt's own id: AfxMessageBox(42, MB_OK, (UINT)-1) passes 42
  // as help.
  const UINT help = nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp;
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(text, nType, help);
  return ::MessageBoxW(DefaultOwner(), text, AppName(), nType);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  return ::MessageBoxW(m_hWnd, lpszText, lpszCaption ? lpszCaption : AppName(), nType);
}

namespace {

// Replaces %1 to %9 with the matching argument, one digit only; a null argument inserts nothing.
// For "Cannot open %1." and "a.txt" the result is "Cannot open a.txt."; with count 2, "%3" stays
// as written.
void FormatString(CString& rString, UINT nIDS, LPCTSTR const* args, int count) {
  CString pattern;
  pattern.LoadString(nIDS);
  rString.Empty();
  for (int i = 0; i < pattern.GetLength(); ++i) {
    const wchar_t c = pattern[i];
    // At the last character n is 0, so a trailing '%' is copied as it is.
    const int n = i + 1 < pattern.GetLength() ? pattern[i + 1] - L'0' : 0;
    if (c == L'%' && n >= 1 && n <= count) {
      rString += args[n - 1] ? args[n - 1] : L"";
      ++i;
    } else {
      rString.AppendChar(c);
    }
  }
}

}  // namespace

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) { FormatString(rString, nIDS, &lpsz1, 1); }

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
  const LPCTSTR args[] = {lpsz1, lpsz2};
  FormatString(rString, nIDS, args, 2);
}

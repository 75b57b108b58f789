// The application object: names the program and keeps its profile settings,
// in the registry once SetRegistryKey has named the maker, else in an INI file.
#pragma once

#include "platform/base/Base.h"
#include "platform/base/Registry.h"
#include "platform/ui/Ui.h"

#define AFX_IDS_APP_TITLE 0xE000

class CWinApp : public CObject {
  DECLARE_DYNAMIC(CWinApp)
public:
  // A null name takes the string AFX_IDS_APP_TITLE, else the executable's name.
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Settings then live under HKEY_CURRENT_USER\Software\<maker>\<application name>.
  void SetRegistryKey(LPCTSTR lpszRegistryKey);

  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  // A value stored with another type than the one asked for gives the default.
  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  // A null entry deletes the section, a null value the entry.
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);

  // The running program's full path (empty when the system does not tell).
  static CString GetExecutablePath();

  // Every AfxMessageBox goes through here; the caption is the application's
  // name and the owner the main window.
  virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

  // The application's main window, once the program has made one.
  CWnd* m_pMainWnd = nullptr;

  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  LPCTSTR m_pszRegistryKey = nullptr;
  LPCTSTR m_pszProfileName = nullptr;

private:
  // The section's key, or null; reading never creates keys.
  HKEY OpenSectionKey(LPCTSTR lpszSection, bool bCreate);

  CString m_strAppName;
  CString m_strExeName;
  CString m_strRegistryKey;
  CString m_strProfileName;
};

// The current application object, or null.
CWinApp* AfxGetApp();
// The application's main window, or null.
CWnd* AfxGetMainWnd();

// A message box of the application: its name as the caption, its main window
// as the owner. The answer is the ID of the button chosen.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The same with the text of a string resource.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

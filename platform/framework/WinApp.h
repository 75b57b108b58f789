// The application object: its thread's message loop with the pre-translation
// chain and idle time, the main window, the document templates and the
// recent-file list, the command line, and the profile settings, kept in the
// registry once SetRegistryKey has named the maker, else in an INI file.
#pragma once

#include "platform/base/Base.h"
#include "platform/base/Registry.h"
#include "platform/framework/AfxRes.h"
#include "platform/framework/CmdUI.h"
#include "platform/ui/Ui.h"

class CDocManager;
class CDocTemplate;
class CDocument;
class CRecentFileList;

// The user-interface thread: its message loop, the chance every message gets
// before the windows see it, and idle time.
class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
public:
  CWinThread() = default;
  ~CWinThread() override = default;

  // The application's main window, once the program has made one. The loop
  // ends when it is destroyed.
  CWnd* m_pMainWnd = nullptr;

  virtual BOOL InitInstance();
  // The message loop until PostQuitMessage, then ExitInstance, whose answer
  // is the program's exit code.
  virtual int Run();
  // Every posted message comes here first; the default offers it to its
  // window and that window's parents. TRUE: the message goes no further.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Called while no message waits, with a count that starts at 0 after each
  // message; TRUE asks for another call.
  virtual BOOL OnIdle(LONG lCount);
  virtual int ExitInstance();
  virtual CWnd* GetMainWnd() { return m_pMainWnd; }

protected:
  int m_nExitCode = 0;
};

// The parts of a command line as the framework understands them: a file to
// open (or print), else a new document. Switches start with '-' (a path may
// start with '/'); "--" ends the switches.
class CCommandLineInfo;

namespace tsr {
// Hands arguments (the program's own name not among them) to ParseParam one
// by one as a start's command line is read: "-x" is the switch "x"; "-"
// alone, and everything after "--", is a name.
void ParseArguments(const std::vector<CString>& args, CCommandLineInfo& rCmdInfo);
// The file names among such arguments, read by the same rule: neither the
// switches nor the names -pt takes after its file are among them.
std::vector<CString> FileArguments(const std::vector<CString>& args);
}  // namespace tsr

class CCommandLineInfo : public CObject {
public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

  CCommandLineInfo() = default;
  ~CCommandLineInfo() override = default;

  // One argument; bFlag when it is a switch (without its dash), bLast for the
  // last argument.
  virtual void ParseParam(const wchar_t* pszParam, BOOL bFlag, BOOL bLast);

  int m_nShellCommand = FileNew;
  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;

private:
  int m_nPrintToArgs = 0;  // arguments still owed to -pt
  bool m_bEndOfSwitches = false;
  friend void tsr::ParseArguments(const std::vector<CString>& args, CCommandLineInfo& rCmdInfo);
  friend std::vector<CString> tsr::FileArguments(const std::vector<CString>& args);
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
public:
  // A null name takes the string AFX_IDS_APP_TITLE, else the executable's name.
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // ---- settings -----------------------------------------------------------------------
  // Settings then live under HKEY_CURRENT_USER\Software\<maker>\<application name>.
  void SetRegistryKey(LPCTSTR lpszRegistryKey);

  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  // A value stored with another type than the one asked for gives the default.
  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  // A null entry deletes the section, a null value the entry.
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);

  // The recent-file list of nMaxMRU entries (section "Recent File List",
  // values "File1"...) and the preview page count ("Settings", "PreviewPages").
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  void SaveStdProfileSettings();

  // The running program's full path (empty when the system does not tell).
  static CString GetExecutablePath();

  // ---- life -------------------------------------------------------------------------------
  virtual BOOL InitApplication();
  BOOL InitInstance() override;
  // Saves the standard settings; the answer is the loop's exit code.
  int ExitInstance() override;
  // Round 0 updates the main window's frames and bars (WM_IDLEUPDATECMDUI).
  BOOL OnIdle(LONG lCount) override;

  // ---- documents ----------------------------------------------------------------------------
  // The application takes over the template.
  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  // Opens a document, or activates it when it is open already (the same file
  // by its canonical path, case-sensitively). Null on failure, which has
  // been reported.
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName, BOOL bAddToMRU);
  virtual void AddToRecentFileList(LPCTSTR lpszPathName);
  CRecentFileList* GetRecentFileList() const { return m_pRecentFileList; }
  // Asks every modified document whether to save it; FALSE when one was cancelled.
  virtual BOOL SaveAllModified();
  void CloseAllDocuments(BOOL bEndSession);
  int GetOpenDocumentCount() const;
  // The framework's own file dialog for a document; fileName holds the
  // proposed name and takes the chosen one. FALSE when cancelled.
  virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate);

  // ---- the command line ----------------------------------------------------------------------
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  // Opens, prints or creates what the command line asked for; FALSE ends the
  // start-up.
  BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

  // Every AfxMessageBox goes through here; the caption is the application's
  // name and the owner the main window.
  virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  LPCTSTR m_pszRegistryKey = nullptr;
  LPCTSTR m_pszProfileName = nullptr;
  // How the main window is to be shown first (SW_ value).
  int m_nCmdShow = SW_SHOWNORMAL;
  CDocManager* m_pDocManager = nullptr;
  CRecentFileList* m_pRecentFileList = nullptr;
  UINT m_nNumPreviewPages = 0;

  // ---- commands the application's map may name --------------------------------------------
  afx_msg void OnFileNew();
  // The printer set-up dialog; built with the printing.
  afx_msg void OnFilePrintSetup();
  // Closes the main window, which asks to save each modified document first.
  afx_msg void OnAppExit();
  // Opens entry nID - ID_FILE_MRU_FILE1 of the recent-file list; an entry
  // that cannot be opened leaves the list.
  afx_msg void OnOpenRecentFile(UINT nID);

protected:
  DECLARE_MESSAGE_MAP()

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
CWinThread* AfxGetThread();
// The application's main window, or null.
CWnd* AfxGetMainWnd();

// The program's life: keeps the command line, then InitInstance, and Run
// when it succeeded, else ExitInstance. The answer is the exit code.
int AfxWinMain(int argc, char** argv);

namespace tsr {
// The arguments the program was started with (main's argv), which
// ParseCommandLine and GetCommandLineW read.
void SetCommandLine(int argc, char** argv);
const std::vector<CString>& CommandLineArguments();
}  // namespace tsr

// The command line as one text: each argument, those with blanks or quotes
// quoted, separated by blanks.
LPCWSTR GetCommandLineW();

// A message box of the application: its name as the caption, its main window
// as the owner. The answer is the ID of the button chosen.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The same with the text of a string resource.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
// The text of string nIDS with %1 replaced by lpsz1.
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);

// Start-up calls that prepare nothing here: the standard control classes are
// always registered, and the clipboard and drag and drop need no set-up.
struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
#define ICC_WIN95_CLASSES 0x000000FF
// FALSE when the record's size is not its own.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);
BOOL AfxOleInit();
void AfxEnableControlContainer();

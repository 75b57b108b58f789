// The editor's application object: start-up, the one running instance per
// user and the hand-over of a later start's files to it, the application's
// commands, and where the settings live with the four operations every part
// of the editor reads and writes them through.
#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/InstanceName.h"
#include "app/LanguageManager.h"
#include "platform/framework/SingleInstance.h"
#include "platform/framework/WinApp.h"
#include "platform/framework/Workspace.h"

// Names and defaults that more than one reader shares.
#define TSR_MAKER_NAME L"Brennick"
#define TSR_INI_FILE_NAME L"Wendlemar.ini"
#define TSR_DEFAULT_FONT_NAME L"Courier New"
#define TSR_DEFAULT_FONT_SIZE L"10"
#define TSR_DEFAULT_TASKBAR 1
// An RFC 3161 service that needs no account.
#define TSR_DEFAULT_TIMESTAMP_URL L"https://freetsa.org/tsr"
// The maker's page, shown once a month.
#define TSR_MONTHLY_PAGE_URL L"https://www.brennick.example/wendlemar/"

// Posted to the main window for each hand-over of a later start; lParam
// names the hand-over the application holds for it.
#define WM_FORWARD_COMMANDLINE (WM_USER + 100)

// Decides at start-up whether this process is the running instance. A later
// start hands its folder and arguments to the running one before any window
// system starts; the running one takes hand-overs from the moment it listens
// and posts each to its main window.
class CSingleInstanceGuard {
public:
  enum Outcome {
    Running,     // this process is the running instance
    HandedOver,  // the running instance took the hand-over: end with 0
    Failed,      // it could not be handed over: the message, then a non-zero end
  };

  // lpszMarker names the instance ("__WENDLEMAR__" alone without one).
  // nCmdShow is how the running instance's window is to come forward.
  CSingleInstanceGuard(LPCTSTR lpszMarker, int nCmdShow, const tsr::HandOver& tail);
  ~CSingleInstanceGuard();
  CSingleInstanceGuard(const CSingleInstanceGuard&) = delete;
  CSingleInstanceGuard& operator=(const CSingleInstanceGuard&) = delete;

  Outcome GetOutcome() const { return m_outcome; }
  // The running instance's main window exists: from now on hand-overs are
  // taken and each is posted to it as WM_FORWARD_COMMANDLINE.
  void StoreMainWindow(HWND hWnd);
  // The hand-over a posted message names, taken out; false for an unknown one.
  bool TakeHandOver(LPARAM lParam, tsr::HandOver& handOver);
  // This start's folder and the arguments after the program's name.
  static tsr::HandOver CommandLineTail();
  // "Only one instance is allowed" as a message box with no owner.
  static void ShowOnlyOneInstanceMessage();

  // How long a later start waits for a running instance that is still
  // starting (or ending, or held up) before it gives up.
  static int HandOverPatienceMs();

private:
  bool OpenExisting(const tsr::HandOver& tail);
  bool CreateMapping();

  std::unique_ptr<tsr::SingleInstance> m_instance;
  CString m_strName;
  Outcome m_outcome = Running;
  HWND m_hMainWnd = nullptr;
  LPARAM m_nextKey = 1;
  std::map<LPARAM, tsr::HandOver> m_pending;
};

// The guard of this process, from start-up to exit.
extern CSingleInstanceGuard* g_pInstanceGuard;

class CMultiDocTemplate;

class CTessarineApp : public CWinApp, public CTsrWorkspace {
  DECLARE_DYNAMIC(CTessarineApp)
public:
  CTessarineApp();
  ~CTessarineApp() override;

  BOOL InitInstance() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnIdle(LONG lCount) override;
  int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;
  int ExitInstance() override;
  void PreLoadState() override;

  // Opens each file a hand-over names (its switches read as on a first
  // start) as a document: a relative one against the sender's folder; a
  // missing one is made empty first (never truncating one that appeared
  // meanwhile).
  void OpenCommandLineFiles(const tsr::HandOver& handOver);
  // Opens each file the first start's command line names; false when none
  // of them opened.
  bool OpenFirstStartFiles();

  // The maker's page once a month (Settings/NM and NY, a month and year from
  // which it is due again): with nothing stored (or nothing valid) the date
  // 31 days ahead is stored; once that month has begun the page opens and the
  // date moves on. TRUE when the page was opened.
  BOOL CheckMonthlyPage(time_t now);

  CMultiDocTemplate* m_pDocTemplate = nullptr;
  // More lines of the test report: what only the window system can tell.
  std::function<std::string()> m_fnTestReportMore;
  // Writes the test report should it have changed; for a modal loop, which
  // holds the idle time that writes it otherwise.
  void RefreshTestReport() { WriteTestReport(); }

  // Start-up, once the maker's registry key is set: the INI file beside the
  // program is used when it exists now; otherwise the registry. A null folder
  // means the running program's own. Settings left by an earlier version under
  // the executable's name are taken over.
  void ChooseSettingsLocation(LPCTSTR lpszProgramFolder = nullptr);
  const CString& GetSettingsFile() const { return m_strSettingsFile; }

  // Reading gives the default for a missing key. A null value deletes the
  // key. A write answers FALSE when the store did not take it (a deletion
  // only when the key is still there); most callers need not care.
  CString GetSettingString(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszDefault);
  BOOL WriteSettingString(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszValue);
  int GetSettingInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int nDefault);
  BOOL WriteSettingInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int nValue);

  // Extensions/Mask1, Mask2, ... up to the first empty one, appended to the list;
  // returns how many. 0 means the caller's built-in masks apply.
  int ReadExtensionMasks(CStringList& lstMasks);
  // Deletes Mask1 to Mask(nStoredCount + 1), then stores the list from Mask1
  // on; FALSE when any of it failed.
  BOOL WriteExtensionMasks(const CStringList& lstMasks, int nStoredCount);

  CLanguageManager m_LanguageManager;

  // The full path of the program users start, as Settings/LastLaunched
  // records it: not the editor's own file when that is another.
  CString GetLaunchedProgramPath() const;

  // The about box's version line: the program file's version, or that it
  // has none.
  static CString GetAboutVersionLine();
  static CString MakeAboutVersionLine(const CString& strVersion);

protected:
  afx_msg void OnAppAbout();
  afx_msg void OnBrennickHome();
  afx_msg void OnBrennickBlog();
  afx_msg void OnFeedback();
  DECLARE_MESSAGE_MAP()

private:
  // For tests of the running program: with TSR_TEST_REPORT naming a file,
  // what the tabs and the title show (each open document's full path a
  // line, then "title: " and the window's title, then m_fnTestReportMore's
  // lines, then "message: " and the text of a message box while one shows)
  // is written there whenever it changes.
  void WriteTestReport();
  std::string m_strLastReport;
  CString m_strMessageShown;
  // The link of the main frame's ribbon element nID, opened by the desktop.
  void OpenRibbonLink(UINT nID);
  static bool IsPfxPassword(LPCTSTR lpszSection, LPCTSTR lpszKey);
  void AdoptBranchOfExecutableName();
  void ForgetPfxPassword();
  void KeepPfxPassword(const CString& strPassword);
  // The settings store itself, below the password's keeping in memory.
  CString StoredSettingString(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszDefault);
  BOOL WriteStoredSettingString(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszValue);
  // Whether the store holds the key, whatever its value.
  bool SettingExists(LPCTSTR lpszSection, LPCTSTR lpszKey);

  // The INI file in use, or empty for the registry.
  CString m_strSettingsFile;
  // The PFX password never reaches a settings file: it lives here for the
  // run, with the PFX file it belongs to, and is given for no other.
  CString m_strPfxPassword;
  CString m_strPfxPasswordFile;
  bool m_bPfxPasswordSet = false;
};

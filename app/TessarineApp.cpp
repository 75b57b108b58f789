#include "app/TessarineApp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <thread>

#include "app/AboutDlg.h"
#include "app/ChildFrm.h"
#include "app/FindComboButton.h"
#include "app/MainFrm.h"
#include "app/ModuleVersion.h"
#include "app/TessarineDoc.h"
#include "app/TessarineView.h"
#include "app/UndoButton.h"
#include "app/UndoMenu.h"
#include "app/Resource.h"
#include "platform/base/FileName.h"
#include "platform/base/Launch.h"
#include "platform/base/PrivateProfile.h"
#include "platform/base/ShellPaths.h"
#include "platform/framework/Framework.h"
#include "platform/kit/GlobalData.h"
#include "platform/kit/Kit.h"
#include "platform/kit/ToolTipManager.h"
#include "platform/ui/LaunchWatch.h"

IMPLEMENT_DYNAMIC(CTessarineApp, CWinApp)

CSingleInstanceGuard* g_pInstanceGuard = nullptr;

// Toolbar buttons and their drop-downs that the kit makes by name (from a
// toolbar's stored state). Nothing else names them, so without these the
// linker would leave them out of the program.
static const AFX_CLASSINIT s_initFindComboButton(RUNTIME_CLASS(CFindComboButton));
static const AFX_CLASSINIT s_initUndoBar(RUNTIME_CLASS(CUndoBar));
static const AFX_CLASSINIT s_initUndoButton(RUNTIME_CLASS(CUndoButton));
static const AFX_CLASSINIT s_initUndoMenu(RUNTIME_CLASS(CUndoMenu));

namespace {

constexpr int kMaxSettingLength = 4096;

}  // namespace

// ---- the single-instance guard ------------------------------------------------------------------------
CSingleInstanceGuard::CSingleInstanceGuard(LPCTSTR lpszMarker, int /*nCmdShow*/, const tsr::HandOver& tail) {
  m_strName.Format(L"%s%s", lpszMarker ? lpszMarker : L"", TSR_INSTANCE_SUFFIX);
  m_instance = std::make_unique<tsr::SingleInstance>(m_strName);
  if (OpenExisting(tail)) return;
  CreateMapping();
}

CSingleInstanceGuard::~CSingleInstanceGuard() = default;

bool CSingleInstanceGuard::OpenExisting(const tsr::HandOver& tail) {
  // Two starts at the same moment meet at the lock: one of them runs. Where
  // they cannot meet, no other instance is known of: this one runs.
  if (m_instance->IsFirst() || !m_instance->CanMeet()) return false;
  // The running instance may still be starting, or just ending; it is given
  // time, and when it ends meanwhile this start runs instead.
  // A running instance that takes the connection but gives no receipt (held
  // up, or stopped) is waited for on that one connection: a hand-over
  // dropped for being late is never opened, and retries pile up none.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(HandOverPatienceMs());
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
    if (m_instance->Send(tail, static_cast<int>(std::max<long long>(left.count(), 1)))) {
      m_outcome = HandedOver;
      return true;
    }
    if (m_instance->Elect() || !m_instance->CanMeet()) return false;
    if (std::chrono::steady_clock::now() >= giveUp) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  m_outcome = Failed;
  return true;
}

int CSingleInstanceGuard::HandOverPatienceMs() {
  if (const char* text = std::getenv(TSR_TEST_HANDOVER_PATIENCE_VAR); text && *text) {
    char* end = nullptr;
    const long ms = std::strtol(text, &end, 10);
    if (*end == '\0' && ms > 0 && ms <= TSR_HANDOVER_PATIENCE_MS) return static_cast<int>(ms);
  }
  return TSR_HANDOVER_PATIENCE_MS;
}

bool CSingleInstanceGuard::CreateMapping() {
  // This start holds the lock; it listens once its main window exists.
  m_outcome = Running;
  return m_instance->IsFirst();
}

void CSingleInstanceGuard::StoreMainWindow(HWND hWnd) {
  if (m_outcome != Running || !hWnd) return;
  m_hMainWnd = hWnd;
  m_instance->Listen([this](const tsr::HandOver& handOver) {
    const LPARAM key = m_nextKey++;
    m_pending[key] = handOver;
    ::PostMessage(m_hMainWnd, WM_FORWARD_COMMANDLINE, 0, key);
  });
}

bool CSingleInstanceGuard::TakeHandOver(LPARAM lParam, tsr::HandOver& handOver) {
  auto it = m_pending.find(lParam);
  if (it == m_pending.end()) return false;
  handOver = std::move(it->second);
  m_pending.erase(it);
  return true;
}

tsr::HandOver CSingleInstanceGuard::CommandLineTail() {
  tsr::HandOver tail;
  std::string folder(4096, '\0');
  if (::getcwd(folder.data(), folder.size())) tail.folder = tsr::FileNameFromBytes(folder.c_str());
  const auto& args = tsr::CommandLineArguments();
  for (size_t i = 1; i < args.size(); ++i) tail.args.push_back(args[i]);
  return tail;
}

void CSingleInstanceGuard::ShowOnlyOneInstanceMessage() {
  ::MessageBoxW(nullptr, L"Only one instance is allowed", L"Error", MB_OK);
}

// ---- the application ----------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CTessarineApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(IDC_BRENNICKHOME, OnBrennickHome)
ON_COMMAND(IDC_BRENNICKBLOG, OnBrennickBlog)
ON_COMMAND(IDC_FEEDBACK, OnFeedback)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

CTessarineApp::CTessarineApp() = default;

CTessarineApp::~CTessarineApp() { ForgetPfxPassword(); }

BOOL CTessarineApp::InitInstance() {
  INITCOMMONCONTROLSEX initCtrls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&initCtrls);
  CWinApp::InitInstance();
  if (!AfxOleInit()) {
    AfxMessageBox(L"The clipboard and drag and drop could not be set up.");
    return FALSE;
  }
  AfxEnableControlContainer();
  SetRegistryKey(TSR_MAKER_NAME);
  SetRegistryBase(L"Settings");
  ChooseSettingsLocation();
  LoadStdProfileSettings(8);
  WriteProfileString(L"Settings", L"LastLaunched", GetLaunchedProgramPath());
  InitContextMenuManager();
  InitKeyboardManager();
  m_LanguageManager.LoadLanguages();
  InitTooltipManager();
  CTsrToolTipParams params;
  params.m_bVislManagerTheme = TRUE;
  CTsrTooltipManager::SetTooltipParams(TSR_TOOLTIP_TYPE_ALL, RUNTIME_CLASS(CTsrToolTipCtrl), &params);

  m_pDocTemplate = new CMultiDocTemplate(IDR_TESSARINE_TYPE, RUNTIME_CLASS(CTessarineDoc), RUNTIME_CLASS(CChildFrame),
                                         RUNTIME_CLASS(CTessarineView));
  AddDocTemplate(m_pDocTemplate);

  auto* pMainFrame = new CMainFrame;
  // A frame whose creation failed has deleted itself with its window.
  if (!pMainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return FALSE;
  m_pMainWnd = pMainFrame;

  // main() decides before any window exists; a start without it (a test)
  // decides here.
  if (!g_pInstanceGuard)
    g_pInstanceGuard = new CSingleInstanceGuard(TSR_INSTANCE_MARKER, SW_SHOW, CSingleInstanceGuard::CommandLineTail());
  if (g_pInstanceGuard->GetOutcome() != CSingleInstanceGuard::Running) return FALSE;
  ::DragAcceptFiles(pMainFrame->GetSafeHwnd(), TRUE);

  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew) {
    // No "Untitled" document: the frame starts with its empty client.
    (void)pMainFrame->LoadMDIState(GetRegSectionPath());
  } else if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen) {
    if (!OpenFirstStartFiles()) return FALSE;
  } else if (!ProcessShellCommand(cmdInfo)) {
    return FALSE;
  }
  // Hand-overs are taken once start-up can no longer fail, so that none is
  // acknowledged and then lost with a start-up that ends.
  g_pInstanceGuard->StoreMainWindow(pMainFrame->GetSafeHwnd());

  pMainFrame->ShowWindow(m_nCmdShow);
  pMainFrame->UpdateWindow();

  CheckMonthlyPage(std::time(nullptr));
  EnableTaskbarInteraction(GetSettingInt(L"Windows7", L"TaskBar", TSR_DEFAULT_TASKBAR) != 0);
  PreLoadState();
  return TRUE;
}

namespace {

// Month and year of a time, in local time.
void MonthOf(time_t t, int& month, int& year) {
  tm local{};
  localtime_r(&t, &local);
  month = local.tm_mon + 1;
  year = local.tm_year + 1900;
}

}  // namespace

BOOL CTessarineApp::CheckMonthlyPage(time_t now) {
  const int nMonth = static_cast<int>(GetProfileInt(L"Settings", L"NM", 0));
  const int nYear = static_cast<int>(GetProfileInt(L"Settings", L"NY", 0));
  auto storeNext = [this, now] {
    int month = 0;
    int year = 0;
    MonthOf(now + 31 * 24 * 60 * 60, month, year);
    WriteProfileInt(L"Settings", L"NM", month);
    WriteProfileInt(L"Settings", L"NY", year);
  };
  // Nothing stored, or values no start stored (hand-edited): start afresh.
  if (nMonth < 1 || nMonth > 12 || nYear < 1900 || nYear > 9999) {
    storeNext();
    return FALSE;
  }
  tm due{};
  due.tm_mday = 1;
  due.tm_mon = nMonth - 1;
  due.tm_year = nYear - 1900;
  due.tm_isdst = -1;
  const time_t dueTime = std::mktime(&due);
  if (dueTime == static_cast<time_t>(-1) || now <= dueTime) return FALSE;
  tsr::ShellOpen(TSR_MONTHLY_PAGE_URL);
  storeNext();
  return TRUE;
}

BOOL CTessarineApp::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message != WM_FORWARD_COMMANDLINE) return CWinApp::PreTranslateMessage(pMsg);
  tsr::HandOver handOver;
  const bool known = g_pInstanceGuard && g_pInstanceGuard->TakeHandOver(pMsg->lParam, handOver);
  if (CWnd* pMain = m_pMainWnd; pMain && ::IsWindow(pMain->GetSafeHwnd())) {
    if (pMain->IsIconic()) pMain->ShowWindow(SW_RESTORE);
    pMain->ShowWindow(SW_SHOW);
    pMain->BringWindowToTop();
    pMain->SetForegroundWindow();
  }
  if (known) OpenCommandLineFiles(handOver);
  return TRUE;
}

void CTessarineApp::OpenCommandLineFiles(const tsr::HandOver& handOver) {
  // Switches are read as a first start reads them: none is a file.
  for (const CString& arg : tsr::FileArguments(handOver.args)) {
    if (arg.IsEmpty()) continue;
    const CString strPath = tsr::ResolveAgainst(arg, handOver.folder);
    const std::string bytes = tsr::FileNameToBytes(strPath);
    // Made only when nothing is there: a file that appeared meanwhile keeps
    // what it holds. A path that cannot be made is reported by the open.
    const int fd = ::open(bytes.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
    OpenDocumentFile(strPath);
  }
}

bool CTessarineApp::OpenFirstStartFiles() {
  // Every file named, in the order given, as a hand-over opens them; one
  // that cannot be opened is reported and the others still open. Only a
  // start that opens none of them ends.
  const auto& args = tsr::CommandLineArguments();
  bool opened = false;
  for (const CString& name : tsr::FileArguments(std::vector<CString>(args.begin() + 1, args.end())))
    if (OpenDocumentFile(name)) opened = true;
  return opened;
}

BOOL CTessarineApp::OnIdle(LONG lCount) {
  const BOOL bMore = CWinApp::OnIdle(lCount);
  // Every idle turn: a window can reach the display without a message
  // before it.
  WriteTestReport();
  return bMore;
}

int CTessarineApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
  // The box holds the program still: the report tells of it before it shows.
  const CString strOuter = m_strMessageShown;
  m_strMessageShown = lpszPrompt;
  WriteTestReport();
  const int nAnswer = CWinApp::DoMessageBox(lpszPrompt, nType, nIDPrompt);
  m_strMessageShown = strOuter;
  WriteTestReport();
  return nAnswer;
}

void CTessarineApp::WriteTestReport() {
  const char* path = std::getenv("TSR_TEST_REPORT");
  if (!path || !*path || !m_pDocTemplate) return;
  std::string report;
  for (POSITION pos = m_pDocTemplate->GetFirstDocPosition(); pos;)
    report += tsr::FileNameToBytes(m_pDocTemplate->GetNextDoc(pos)->GetPathName()) + "\n";
  CString strTitle;
  if (m_pMainWnd) m_pMainWnd->GetWindowText(strTitle);
  report += "title: " + strTitle.ToUtf8() + "\n";
  if (m_fnTestReportMore) report += m_fnTestReportMore();
  if (!m_strMessageShown.IsEmpty()) {
    CString strMessage = m_strMessageShown;
    strMessage.Replace(L"\n", L"\\n");
    report += "message: " + strMessage.ToUtf8() + "\n";
  }
  if (report == m_strLastReport) return;
  // Whole or not at all: a reader never sees half a report.
  const std::string temp = std::string(path) + ".part";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return;
  const bool written = std::fwrite(report.data(), 1, report.size(), f) == report.size();
  if (std::fclose(f) == 0 && written && std::rename(temp.c_str(), path) == 0) m_strLastReport = report;
}

int CTessarineApp::ExitInstance() {
  TsrCleanUp();
  delete g_pInstanceGuard;
  g_pInstanceGuard = nullptr;
  return CWinApp::ExitInstance();
}

void CTessarineApp::PreLoadState() {
  if (CTsrContextMenuManager* menus = GetContextMenuManager()) {
    menus->AddMenu(L"My menu", IDR_CONTEXT_MENU);
    menus->AddMenu(L"Breakpoint menu", IDR_BREAKPOINT_MENU);
  }
}

CString CTessarineApp::GetLaunchedProgramPath() const {
  // The program users start lies beside the editor's own file, which it
  // becomes, and main() gives the application its name.
  const CString strPath = GetExecutablePath();
  return strPath.Left(strPath.ReverseFind(L'/') + 1) + m_pszExeName;
}

CString CTessarineApp::GetAboutVersionLine() {
  CModuleVersion ver;
  wchar_t szPath[260];
  const BOOL bRead = ::GetModuleFileNameW(AfxGetInstanceHandle(), szPath, 260) != 0 && ver.ReadVersionInfo(szPath);
  return MakeAboutVersionLine(bRead ? ver.GetFileVersionText() : CString(L"Unknown file version"));
}

CString CTessarineApp::MakeAboutVersionLine(const CString& strVersion) {
  return L"Wendlemar Version: " + strVersion + L" (64 bit)";
}

void CTessarineApp::OnAppAbout() {
  CAboutDlg dlg;
  dlg.m_strVersion = GetAboutVersionLine();
  dlg.EnableVisualManagerStyle(TRUE, TRUE);
  dlg.DoModal();
}

void CTessarineApp::OpenRibbonLink(UINT nID) {
  auto* pMainFrame = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd);
  if (!pMainFrame) return;
  auto* pLink = DYNAMIC_DOWNCAST(CTsrRibbonLinkCtrl, pMainFrame->GetRibbonBar().FindByID(nID));
  if (!pLink || !*pLink->GetLink()) return;
  const CString strLink = pLink->GetLink();
  // A desktop without a browser is known only once the opener has ended.
  const tsr::LaunchResult result = tsr::LaunchWatched(tsr::ShellOpenRequest(strLink), [strLink](int nExitCode) {
    CString strProblem;
    strProblem.Format(L"The web page %s could not be opened: %s.", strLink.GetString(),
                      tsr::ShellOpenProblem(nExitCode).GetString());
    AfxMessageBox(strProblem, MB_ICONERROR);
  });
  if (!result.Succeeded()) AfxMessageBox(L"The web page could not be opened: xdg-open is missing.", MB_ICONERROR);
}

void CTessarineApp::OnBrennickHome() { OpenRibbonLink(IDC_BRENNICKHOME); }
void CTessarineApp::OnBrennickBlog() { OpenRibbonLink(IDC_BRENNICKBLOG); }
void CTessarineApp::OnFeedback() { OpenRibbonLink(IDC_FEEDBACK); }

void CTessarineApp::ChooseSettingsLocation(LPCTSTR lpszProgramFolder) {
  CString strFolder = lpszProgramFolder;
  if (!lpszProgramFolder) {
    strFolder = GetExecutablePath();
    strFolder = strFolder.Left(strFolder.ReverseFind(L'/'));
  }
  const CString strIni = strFolder + L"/" TSR_INI_FILE_NAME;
  struct stat st {};
  m_strSettingsFile =
      ::stat(tsr::FileNameToBytes(strIni).c_str(), &st) == 0 && S_ISREG(st.st_mode) ? strIni : CString();
  AdoptBranchOfExecutableName();
}

void CTessarineApp::AdoptBranchOfExecutableName() {
  // Earlier versions named their registry branch after the executable file.
  // Its keys move once into the branch of the application title; the old
  // branch stays for an older version that may still run.
  if (!m_pszRegistryKey || !m_pszExeName || !*m_pszExeName || CString(m_pszExeName).CompareNoCase(m_pszAppName) == 0)
    return;
  const CString strMaker = CString(L"Software\\") + m_pszRegistryKey + L"\\";
  tsr::CopyRegistryBranch(tsr::GetRegistryFileOf(m_pszExeName), strMaker + m_pszExeName, strMaker + m_pszAppName);
}

bool CTessarineApp::IsPfxPassword(LPCTSTR lpszSection, LPCTSTR lpszKey) {
  return lpszSection && lpszKey && CString(lpszSection).CompareNoCase(L"Signing") == 0 &&
         CString(lpszKey).CompareNoCase(L"PFXWord") == 0;
}

void CTessarineApp::ForgetPfxPassword() {
  // Overwritten before it is let go, so the text does not linger in freed memory.
  std::wstring& s = m_strPfxPassword.str();
  volatile wchar_t* p = s.data();
  for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
  m_strPfxPasswordFile.Empty();
  m_bPfxPasswordSet = false;
}

void CTessarineApp::KeepPfxPassword(const CString& strPassword) {
  ForgetPfxPassword();
  m_strPfxPassword = strPassword;
  // A password opens one certificate file: the one named when it was given.
  m_strPfxPasswordFile = StoredSettingString(L"Signing", L"PFXFile", L"");
  m_bPfxPasswordSet = true;
}

CString CTessarineApp::StoredSettingString(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszDefault) {
  if (m_strSettingsFile.IsEmpty()) return GetProfileString(lpszSection, lpszKey, lpszDefault);
  std::wstring buf(kMaxSettingLength, L'\0');
  const DWORD n = GetPrivateProfileStringW(lpszSection, lpszKey, lpszDefault ? lpszDefault : L"", buf.data(),
                                           kMaxSettingLength, m_strSettingsFile);
  return CString(buf.data(), static_cast<int>(n));
}

BOOL CTessarineApp::WriteStoredSettingString(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszValue) {
  const BOOL bWritten = m_strSettingsFile.IsEmpty()
                            ? WriteProfileString(lpszSection, lpszKey, lpszValue)
                            : WritePrivateProfileStringW(lpszSection, lpszKey, lpszValue, m_strSettingsFile);
  if (bWritten || lpszValue || !lpszKey) return bWritten;
  // Deleting a key that is not there is no failure.
  return !SettingExists(lpszSection, lpszKey);
}

CString CTessarineApp::GetSettingString(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszDefault) {
  if (!IsPfxPassword(lpszSection, lpszKey)) return StoredSettingString(lpszSection, lpszKey, lpszDefault);
  // A password that an older version left in the settings is taken into
  // memory and out of the file as soon as it is read.
  if (!m_bPfxPasswordSet && SettingExists(lpszSection, lpszKey)) {
    CString strStored = StoredSettingString(lpszSection, lpszKey, L"");
    KeepPfxPassword(strStored);
    WriteStoredSettingString(lpszSection, lpszKey, nullptr);
    std::wstring& s = strStored.str();
    volatile wchar_t* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  }
  if (m_bPfxPasswordSet && m_strPfxPasswordFile == StoredSettingString(L"Signing", L"PFXFile", L""))
    return m_strPfxPassword;
  return CString(lpszDefault);
}

BOOL CTessarineApp::WriteSettingString(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszValue) {
  if (IsPfxPassword(lpszSection, lpszKey)) {
    if (lpszValue) KeepPfxPassword(lpszValue);
    else ForgetPfxPassword();
    lpszValue = nullptr;  // and out of the file, should one be there
  }
  return WriteStoredSettingString(lpszSection, lpszKey, lpszValue);
}

bool CTessarineApp::SettingExists(LPCTSTR lpszSection, LPCTSTR lpszKey) {
  // Two defaults no stored value can equal both of.
  if (m_strSettingsFile.IsEmpty())
    return GetProfileString(lpszSection, lpszKey, L"\x1") != L"\x1" ||
           GetProfileString(lpszSection, lpszKey, L"\x2") != L"\x2";
  wchar_t buf[4];
  GetPrivateProfileStringW(lpszSection, lpszKey, L"\x1", buf, 4, m_strSettingsFile);
  if (std::wcscmp(buf, L"\x1") != 0) return true;
  GetPrivateProfileStringW(lpszSection, lpszKey, L"\x2", buf, 4, m_strSettingsFile);
  return std::wcscmp(buf, L"\x2") != 0;
}

int CTessarineApp::GetSettingInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int nDefault) {
  if (m_strSettingsFile.IsEmpty()) return static_cast<int>(GetProfileInt(lpszSection, lpszKey, nDefault));
  return static_cast<int>(GetPrivateProfileIntW(lpszSection, lpszKey, nDefault, m_strSettingsFile));
}

BOOL CTessarineApp::WriteSettingInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int nValue) {
  if (m_strSettingsFile.IsEmpty()) return WriteProfileInt(lpszSection, lpszKey, nValue);
  wchar_t buf[16];
  std::swprintf(buf, 16, L"%d", nValue);
  return WritePrivateProfileStringW(lpszSection, lpszKey, buf, m_strSettingsFile);
}

int CTessarineApp::ReadExtensionMasks(CStringList& lstMasks) {
  int nCount = 0;
  for (int n = 1;; ++n) {
    CString strKey;
    strKey.Format(L"Mask%d", n);
    const CString strMask = GetSettingString(L"Extensions", strKey, nullptr);
    if (strMask.IsEmpty()) break;
    lstMasks.AddTail(strMask);
    ++nCount;
  }
  return nCount;
}

BOOL CTessarineApp::WriteExtensionMasks(const CStringList& lstMasks, int nStoredCount) {
  BOOL bAll = TRUE;
  CString strKey;
  for (int n = 1; n <= nStoredCount + 1; ++n) {
    strKey.Format(L"Mask%d", n);
    if (!WriteSettingString(L"Extensions", strKey, nullptr)) bAll = FALSE;
  }
  int n = 1;
  for (POSITION pos = lstMasks.GetHeadPosition(); pos; ++n) {
    strKey.Format(L"Mask%d", n);
    if (!WriteSettingString(L"Extensions", strKey, lstMasks.GetNext(pos))) bAll = FALSE;
  }
  return bAll;
}

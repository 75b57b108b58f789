/*
 * Implements the application object and the thread object it builds on. The constructor records
 * the executable name, the application name and the INI profile name, makes itself the current
 * application, and hooks its PreTranslateMessage and OnIdle into the message loop through the two
 * forwarding functions; the destructor unhooks them again. Run hands control to the loop and then
 * to ExitInstance, which saves the recent-file list and the preview page count. The document calls
 * forward to a CDocManager that AddDocTemplate creates on first use; until then they answer null,
 * zero, TRUE or FALSE. Profile reads and writes go to the INI file until SetRegistryKey names a
 * non-empty key, and after that to HKEY_CURRENT_USER.
 */
#include "platform/framework/WinApp.h"

#include <unistd.h>

#include "platform/base/FileName.h"
#include "platform/base/PrivateProfile.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/RecentFileList.h"
#include "platform/ui/WindowSystem.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// The current application. Each CWinApp constructor sets it, and only that same object's
// destructor clears it; AfxGetApp and the loop hooks read it.
CWinApp* g_pApp = nullptr;

// Closes a key when it goes out of scope.
struct KeyHolder {
  // Null when opening failed. The destructor closes only a non-null key, so every early return in
  // the profile functions releases what was opened.
  HKEY key = nullptr;
  ~KeyHolder() {
    if (key) RegCloseKey(key);
  }
};

// Once no application exists, both hooks answer FALSE. Each message then goes on to its window,
// and no further idle calls are asked for.
BOOL AppPreTranslate(MSG* pMsg) { return g_pApp ? g_pApp->PreTranslateMessage(pMsg) : FALSE; }
BOOL AppIdle(LONG lCount) { return g_pApp ? g_pApp->OnIdle(lCount) : FALSE; }

}  // namespace

CWinApp* AfxGetApp() { return g_pApp; }
// The application object also serves as the thread object.
CWinThread* AfxGetThread() { return g_pApp; }

// ---- CWinThread -------------------------------------------------------------------------------
BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::Run() {
  // The loop's result is kept in m_nExitCode first, because ExitInstance, both here and in
  // CWinApp, answers with that field.
  m_nExitCode = tsr::RunMessageLoop();
  return ExitInstance();
}

// Messages with no window are not offered to the pre-translate tree.
BOOL CWinThread::PreTranslateMessage(MSG* pMsg) { return pMsg->hwnd && CWnd::WalkPreTranslateTree(nullptr, pMsg); }

BOOL CWinThread::OnIdle(LONG) { return FALSE; }

int CWinThread::ExitInstance() { return m_nExitCode; }

// ---- CWinApp --------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND_RANGE(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, OnOpenRecentFile)
END_MESSAGE_MAP()

CString CWinApp::GetExecutablePath() {
  // readlink does not add a terminating null, and it shows truncation only by filling the buffer.
  // So a result of 4096 bytes or more is treated like a failure and gives an empty path.
  std::string buf(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return CString();
  buf.resize(static_cast<size_t>(n));
  return tsr::FileNameFromBytes(buf);
}

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  const CString path = GetExecutablePath();
  // This keeps the text after the last '/'. "/usr/bin/editor" gives "editor". When there is no
  // '/', ReverseFind gives -1, so Mid(0) keeps the whole path.
  m_strExeName = path.Mid(path.ReverseFind(L'/') + 1);
  // A name passed in wins. Otherwise the AFX_IDS_APP_TITLE string is used, and if that does not
  // load, the executable's name.
  if (lpszAppName) m_strAppName = lpszAppName;
  else if (!m_strAppName.LoadString(AFX_IDS_APP_TITLE)) m_strAppName = m_strExeName;
  // For example "editor.INI". SetRegistryKey replaces this with the application name.
  m_strProfileName = m_strExeName + L".INI";
  // These pointers refer to this object's own strings. SetRegistryKey sets them again after it
  // reassigns those strings.
  m_pszAppName = m_strAppName;
  m_pszExeName = m_strExeName;
  m_pszProfileName = m_strProfileName;
  g_pApp = this;
  tsr::SetPreTranslateHook(&AppPreTranslate);
  tsr::SetIdleHook(&AppIdle);
}

CWinApp::~CWinApp() {
  // The application owns the document manager and the recent-file list.
  delete m_pDocManager;
  m_pDocManager = nullptr;
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  // Only the current application clears the global and the hooks, so destroying an older object
  // leaves a newer one in place.
  if (g_pApp == this) {
    g_pApp = nullptr;
    tsr::SetPreTranslateHook(nullptr);
    tsr::SetIdleHook(nullptr);
  }
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  return m_nExitCode;
}

BOOL CWinApp::OnIdle(LONG lCount) {
  // Only round 0 does any work and answers TRUE. The next round (lCount 1) answers FALSE, so the
  // loop stops calling until another message arrives.
  if (lCount > 0) return FALSE;
  // The frames' titles and the bars' command states follow what happened.
  if (m_pMainWnd && ::IsWindow(m_pMainWnd->GetSafeHwnd())) {
    const HWND main = m_pMainWnd->GetSafeHwnd();
    ::SendMessage(main, WM_IDLEUPDATECMDUI, TRUE, 0);
    // The main window is updated first, then all of its descendants.
    tsr::SendMessageToDescendants(main, WM_IDLEUPDATECMDUI, TRUE, 0);
  }
  return TRUE;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  // The list is made only once. A later call, or one with nMaxMRU 0, keeps the list that exists.
  // The preview count is read again on every call and is 0 when it is absent.
  if (nMaxMRU > 0 && !m_pRecentFileList) {
    m_pRecentFileList = new CRecentFileList(0, L"Recent File List", L"File%d", static_cast<int>(nMaxMRU));
    m_pRecentFileList->ReadList();
  }
  m_nNumPreviewPages = GetProfileInt(L"Settings", L"PreviewPages", 0);
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
  // A count of zero is never written, so a stored value is left as it is.
  if (m_nNumPreviewPages != 0) WriteProfileInt(L"Settings", L"PreviewPages", static_cast<int>(m_nNumPreviewPages));
}

// ---- documents ------------------------------------------------------------------------------------
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  // The manager is created with the first template. The calls below fall back to fixed answers
  // without it.
  if (!m_pDocManager) m_pDocManager = new CDocManager;
  m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  return m_pDocManager ? m_pDocManager->GetNextDocTemplate(pos) : nullptr;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) { return OpenDocumentFile(lpszFileName, TRUE); }

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName, BOOL bAddToMRU) {
  return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName, bAddToMRU) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
  if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

// With no manager, the answer is TRUE, so exit is not held back.
BOOL CWinApp::SaveAllModified() { return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE; }

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  if (m_pDocManager) m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() const { return m_pDocManager ? m_pDocManager->GetDocumentCount() : 0; }

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
  return m_pDocManager ? m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate)
                       : FALSE;
}

void CWinApp::OnFileNew() {
  if (m_pDocManager) m_pDocManager->OnFileNew();
}

void CWinApp::OnAppExit() {
  // Sending WM_CLOSE lets the main window's close handling run. With no live main window, the loop
  // is told to quit directly, with exit code 0.
  if (m_pMainWnd && ::IsWindow(m_pMainWnd->GetSafeHwnd())) m_pMainWnd->SendMessage(WM_CLOSE);
  else ::PostQuitMessage(0);
}

void CWinApp::OnOpenRecentFile(UINT nID) {
  if (!m_pRecentFileList) return;
  // Command IDs count up from ID_FILE_MRU_FIRST, so that ID gives index 0 and the next ID gives
  // index 1.
  const int index = static_cast<int>(nID - ID_FILE_MRU_FIRST);
  const CString path = (*m_pRecentFileList)[index];
  if (path.IsEmpty()) return;
  // An empty entry does nothing. An entry that fails to open is removed from the list.
  if (!OpenDocumentFile(path)) m_pRecentFileList->Remove(index);
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  m_strRegistryKey = lpszRegistryKey;
  // An empty key leaves m_pszRegistryKey null, so the profile calls keep using the INI file. Even
  // then the profile name becomes the application name, and the INI calls use that name as their
  // file.
  m_pszRegistryKey = m_strRegistryKey.IsEmpty() ? nullptr : m_strRegistryKey.GetString();
  m_strProfileName = m_strAppName;
  m_pszProfileName = m_strProfileName;
  tsr::SetRegistryOwner(m_strRegistryKey, m_strAppName);
}

HKEY CWinApp::OpenSectionKey(LPCTSTR lpszSection, bool bCreate) {
  if (!lpszSection) return nullptr;
  // With key "Maker", profile "Editor" and section "Settings", the path is
  // Software\Maker\Editor\Settings under HKEY_CURRENT_USER.
  CString path = L"Software\\" + m_strRegistryKey + L"\\" + m_strProfileName + L"\\" + lpszSection;
  HKEY key = nullptr;
  const LSTATUS err = bCreate ? RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                KEY_WRITE | KEY_READ, nullptr, &key, nullptr)
                              : RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key);
  // On failure the answer is null, never a partly set key.
  return err == ERROR_SUCCESS ? key : nullptr;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  if (!m_pszRegistryKey) {
    std::wstring buf(4096, L'\0');
    const DWORD n = GetPrivateProfileStringW(lpszSection, lpszEntry, lpszDefault, buf.data(), 4096, m_pszProfileName);
    // The string is built from the count the call returns.
    return CString(buf.data(), static_cast<int>(n));
  }
  KeyHolder section{OpenSectionKey(lpszSection, false)};
  if (!section.key) return CString(lpszDefault);
  DWORD type = 0, size = 0;
  // The first query asks only for the type and size. Any type other than REG_SZ gives the default.
  if (RegQueryValueExW(section.key, lpszEntry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return CString(lpszDefault);
  // One extra character is allocated beyond the reported size, so a stored value without a
  // terminator still ends in a null. For example, 10 bytes gives 10/sizeof(wchar_t)+1 characters.
  std::wstring buf(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(buf.size() * sizeof(wchar_t));
  // The value is queried again and its type checked again before it is used.
  if (RegQueryValueExW(section.key, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(buf.data()), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return CString(lpszDefault);
  return CString(buf.c_str());
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  if (!m_pszRegistryKey) return GetPrivateProfileIntW(lpszSection, lpszEntry, nDefault, m_pszProfileName);
  KeyHolder section{OpenSectionKey(lpszSection, false)};
  // nDefault comes back as its UINT bit pattern. Casting it back to int restores it, which
  // Workspace's INT_MIN marker relies on.
  if (!section.key) return static_cast<UINT>(nDefault);
  DWORD type = 0, value = 0, size = sizeof value;
  // Only a REG_DWORD of exactly four bytes is taken. A REG_SZ "12", for example, gives the
  // default.
  if (RegQueryValueExW(section.key, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return static_cast<UINT>(nDefault);
  return value;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  // In INI mode, null entries and values pass straight through.
  if (!m_pszRegistryKey) return WritePrivateProfileStringW(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
  if (!lpszSection) return FALSE;
  if (!lpszEntry) {
    // A null entry deletes the section's key. The key that holds it is opened by passing an empty
    // section.
    KeyHolder app{OpenSectionKey(L"", false)};
    return app.key && RegDeleteKeyW(app.key, lpszSection) == ERROR_SUCCESS;
  }
  if (!lpszValue) {
    // A null value deletes the entry. A section that does not exist gives FALSE.
    KeyHolder section{OpenSectionKey(lpszSection, false)};
    return section.key && RegDeleteValueW(section.key, lpszEntry) == ERROR_SUCCESS;
  }
  KeyHolder section{OpenSectionKey(lpszSection, true)};
  if (!section.key) return FALSE;
  // The size includes the terminator, so "abc" takes (3 + 1) * sizeof(wchar_t) bytes.
  const auto bytes = static_cast<DWORD>((std::wcslen(lpszValue) + 1) * sizeof(wchar_t));
  return RegSetValueExW(section.key, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue), bytes) ==
         ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  if (!m_pszRegistryKey) {
    // Sixteen characters hold any int; "-2147483648" needs 12, counting the null.
    wchar_t buf[16];
    std::swprintf(buf, 16, L"%d", nValue);
    return WritePrivateProfileStringW(lpszSection, lpszEntry, buf, m_pszProfileName);
  }
  // In registry mode, null names are rejected rather than treated as deletions.
  if (!lpszSection || !lpszEntry) return FALSE;
  KeyHolder section{OpenSectionKey(lpszSection, true)};
  if (!section.key) return FALSE;
  // The value is stored as its bit pattern, so -1 is kept as 0xFFFFFFFF.
  const DWORD value = static_cast<DWORD>(nValue);
  return RegSetValueExW(section.key, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
         ERROR_SUCCESS;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  // Only the size field is checked; dwICC is ignored.
  return picce && picce->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}

BOOL AfxOleInit() { return TRUE; }

void AfxEnableControlContainer() {}

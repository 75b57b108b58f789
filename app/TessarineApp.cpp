#include "app/TessarineApp.h"

#include <cwchar>
#include <sys/stat.h>

#include "platform/base/PrivateProfile.h"

IMPLEMENT_DYNAMIC(CTessarineApp, CWinApp)

namespace {

constexpr int kMaxSettingLength = 4096;

}  // namespace

CTessarineApp::CTessarineApp() = default;

CTessarineApp::~CTessarineApp() { ForgetPfxPassword(); }

void CTessarineApp::ChooseSettingsLocation(LPCTSTR lpszProgramFolder) {
  CString strFolder = lpszProgramFolder;
  if (!lpszProgramFolder) {
    strFolder = GetExecutablePath();
    strFolder = strFolder.Left(strFolder.ReverseFind(L'/'));
  }
  const CString strIni = strFolder + L"/" TSR_INI_FILE_NAME;
  struct stat st {};
  m_strSettingsFile = ::stat(strIni.ToUtf8().c_str(), &st) == 0 && S_ISREG(st.st_mode) ? strIni : CString();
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
  m_bPfxPasswordSet = false;
}

CString CTessarineApp::GetSettingString(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszDefault) {
  if (m_bPfxPasswordSet && IsPfxPassword(lpszSection, lpszKey)) return m_strPfxPassword;
  // A password that an older version left in a settings file is still read,
  // and removed by the next write.
  if (m_strSettingsFile.IsEmpty()) return GetProfileString(lpszSection, lpszKey, lpszDefault);
  std::wstring buf(kMaxSettingLength, L'\0');
  const DWORD n = GetPrivateProfileStringW(lpszSection, lpszKey, lpszDefault ? lpszDefault : L"", buf.data(),
                                           kMaxSettingLength, m_strSettingsFile);
  return CString(buf.data(), static_cast<int>(n));
}

void CTessarineApp::WriteSettingString(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszValue) {
  if (IsPfxPassword(lpszSection, lpszKey)) {
    ForgetPfxPassword();
    if (lpszValue) {
      m_strPfxPassword = lpszValue;
      m_bPfxPasswordSet = true;
    }
    lpszValue = nullptr;  // and out of the file, should one be there
  }
  if (m_strSettingsFile.IsEmpty()) WriteProfileString(lpszSection, lpszKey, lpszValue);
  else WritePrivateProfileStringW(lpszSection, lpszKey, lpszValue, m_strSettingsFile);
}

int CTessarineApp::GetSettingInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int nDefault) {
  if (m_strSettingsFile.IsEmpty()) return static_cast<int>(GetProfileInt(lpszSection, lpszKey, nDefault));
  return static_cast<int>(GetPrivateProfileIntW(lpszSection, lpszKey, nDefault, m_strSettingsFile));
}

void CTessarineApp::WriteSettingInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int nValue) {
  if (m_strSettingsFile.IsEmpty()) {
    WriteProfileInt(lpszSection, lpszKey, nValue);
    return;
  }
  wchar_t buf[16];
  std::swprintf(buf, 16, L"%d", nValue);
  WritePrivateProfileStringW(lpszSection, lpszKey, buf, m_strSettingsFile);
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

void CTessarineApp::WriteExtensionMasks(const CStringList& lstMasks, int nStoredCount) {
  CString strKey;
  for (int n = 1; n <= nStoredCount + 1; ++n) {
    strKey.Format(L"Mask%d", n);
    WriteSettingString(L"Extensions", strKey, nullptr);
  }
  int n = 1;
  for (POSITION pos = lstMasks.GetHeadPosition(); pos; ++n) {
    strKey.Format(L"Mask%d", n);
    WriteSettingString(L"Extensions", strKey, lstMasks.GetNext(pos));
  }
}

#include "platform/framework/WinApp.h"

#include <unistd.h>

#include "platform/base/PrivateProfile.h"

IMPLEMENT_DYNAMIC(CWinApp, CObject)

namespace {

CWinApp* g_pApp = nullptr;

// Closes a key when it goes out of scope.
struct KeyHolder {
  HKEY key = nullptr;
  ~KeyHolder() {
    if (key) RegCloseKey(key);
  }
};

}  // namespace

CWinApp* AfxGetApp() { return g_pApp; }

CString CWinApp::GetExecutablePath() {
  std::string buf(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return CString();
  buf.resize(static_cast<size_t>(n));
  return CString::FromUtf8(buf);
}

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  const CString path = GetExecutablePath();
  m_strExeName = path.Mid(path.ReverseFind(L'/') + 1);
  if (lpszAppName) m_strAppName = lpszAppName;
  else if (!m_strAppName.LoadString(AFX_IDS_APP_TITLE)) m_strAppName = m_strExeName;
  m_strProfileName = m_strExeName + L".INI";
  m_pszAppName = m_strAppName;
  m_pszExeName = m_strExeName;
  m_pszProfileName = m_strProfileName;
  g_pApp = this;
}

CWinApp::~CWinApp() {
  if (g_pApp == this) g_pApp = nullptr;
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  m_strRegistryKey = lpszRegistryKey;
  m_pszRegistryKey = m_strRegistryKey.IsEmpty() ? nullptr : m_strRegistryKey.GetString();
  m_strProfileName = m_strAppName;
  m_pszProfileName = m_strProfileName;
  tsr::SetRegistryOwner(m_strRegistryKey, m_strAppName);
}

HKEY CWinApp::OpenSectionKey(LPCTSTR lpszSection, bool bCreate) {
  if (!lpszSection) return nullptr;
  CString path = L"Software\\" + m_strRegistryKey + L"\\" + m_strProfileName + L"\\" + lpszSection;
  HKEY key = nullptr;
  const LSTATUS err = bCreate ? RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                KEY_WRITE | KEY_READ, nullptr, &key, nullptr)
                              : RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key);
  return err == ERROR_SUCCESS ? key : nullptr;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  if (!m_pszRegistryKey) {
    std::wstring buf(4096, L'\0');
    const DWORD n = GetPrivateProfileStringW(lpszSection, lpszEntry, lpszDefault, buf.data(), 4096, m_pszProfileName);
    return CString(buf.data(), static_cast<int>(n));
  }
  KeyHolder section{OpenSectionKey(lpszSection, false)};
  if (!section.key) return CString(lpszDefault);
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(section.key, lpszEntry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return CString(lpszDefault);
  std::wstring buf(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(buf.size() * sizeof(wchar_t));
  if (RegQueryValueExW(section.key, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(buf.data()), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return CString(lpszDefault);
  return CString(buf.c_str());
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  if (!m_pszRegistryKey) return GetPrivateProfileIntW(lpszSection, lpszEntry, nDefault, m_pszProfileName);
  KeyHolder section{OpenSectionKey(lpszSection, false)};
  if (!section.key) return static_cast<UINT>(nDefault);
  DWORD type = 0, value = 0, size = sizeof value;
  if (RegQueryValueExW(section.key, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return static_cast<UINT>(nDefault);
  return value;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  if (!m_pszRegistryKey) return WritePrivateProfileStringW(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
  if (!lpszSection) return FALSE;
  if (!lpszEntry) {
    KeyHolder app{OpenSectionKey(L"", false)};
    return app.key && RegDeleteKeyW(app.key, lpszSection) == ERROR_SUCCESS;
  }
  if (!lpszValue) {
    KeyHolder section{OpenSectionKey(lpszSection, false)};
    return section.key && RegDeleteValueW(section.key, lpszEntry) == ERROR_SUCCESS;
  }
  KeyHolder section{OpenSectionKey(lpszSection, true)};
  if (!section.key) return FALSE;
  const auto bytes = static_cast<DWORD>((std::wcslen(lpszValue) + 1) * sizeof(wchar_t));
  return RegSetValueExW(section.key, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue), bytes) ==
         ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  if (!m_pszRegistryKey) {
    wchar_t buf[16];
    std::swprintf(buf, 16, L"%d", nValue);
    return WritePrivateProfileStringW(lpszSection, lpszEntry, buf, m_pszProfileName);
  }
  if (!lpszSection || !lpszEntry) return FALSE;
  KeyHolder section{OpenSectionKey(lpszSection, true)};
  if (!section.key) return FALSE;
  const DWORD value = static_cast<DWORD>(nValue);
  return RegSetValueExW(section.key, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
         ERROR_SUCCESS;
}

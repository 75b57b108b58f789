/*
 * Reads a module's version resource into the inherited fixed record and the first language and
 * code-page pair. The resource block is kept whole in m_pVersionInfo, and GetFileVersionText
 * formats three of the fixed record's four numbers.
 */
#include "app/ModuleVersion.h"

#include <cstring>

CModuleVersion::CModuleVersion() : VS_FIXEDFILEINFO{}, m_translation{0, 0} {}

CModuleVersion::~CModuleVersion() { delete[] m_pVersionInfo; }

BOOL CModuleVersion::ReadVersionInfo(LPCWSTR lpszModuleName) {
  m_translation.charset = 1252;
  m_translation.langID = 0;
  *static_cast<VS_FIXEDFILEINFO*>(this) = VS_FIXEDFILEINFO{};

  HMODULE hModule = ::GetModuleHandleW(lpszModuleName);
  // A null name is let through: GetModuleFileNameW with a null handle gives the program's own
  // file.
  if (!hModule && lpszModuleName) return FALSE;
  wchar_t szFileName[260];
  if (::GetModuleFileNameW(hModule, szFileName, 260) == 0) return FALSE;

  DWORD dwHandle = 0;
  const DWORD dwSize = ::GetFileVersionInfoSizeW(szFileName, &dwHandle);
  if (dwSize == 0) return FALSE;
  delete[] m_pVersionInfo;
  m_pVersionInfo = new BYTE[dwSize];
  if (!::GetFileVersionInfoW(szFileName, dwHandle, dwSize, m_pVersionInfo)) return FALSE;

  LPVOID pFixed = nullptr;
  UINT nLen = 0;
  if (!::VerQueryValueW(m_pVersionInfo, L"\\", &pFixed, &nLen) || !pFixed || nLen < sizeof(VS_FIXEDFILEINFO))
    return FALSE;
  std::memcpy(static_cast<VS_FIXEDFILEINFO*>(this), pFixed, sizeof(VS_FIXEDFILEINFO));

  LPVOID pTranslation = nullptr;
  // Fewer than four bytes keeps the defaults set above.
  if (::VerQueryValueW(m_pVersionInfo, L"\\VarFileInfo\\Translation", &pTranslation, &nLen) && pTranslation &&
      nLen >= 4)
    std::memcpy(&m_translation, pTranslation, 4);
  return dwSignature == VS_FFI_SIGNATURE;
}

CString CModuleVersion::GetFileVersionText() const {
  CString strVersion;
  // The fourth number is left out: MS 0x00020005 and LS 0x00030007 give "2.5.3".
  strVersion.Format(L"%d.%d.%d", static_cast<int>(HIWORD(dwFileVersionMS)), static_cast<int>(LOWORD(dwFileVersionMS)),
                    static_cast<int>(HIWORD(dwFileVersionLS)));
  return strVersion;
}

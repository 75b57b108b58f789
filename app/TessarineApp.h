// The editor's application object. For now: where the settings live and the
// four operations every part of the editor reads and writes them through.
#pragma once

#include "app/LanguageManager.h"
#include "platform/framework/WinApp.h"

// Names and defaults that more than one reader shares.
#define TSR_MAKER_NAME L"Brennick"
#define TSR_INI_FILE_NAME L"Wendlemar.ini"
#define TSR_DEFAULT_FONT_NAME L"Courier New"
#define TSR_DEFAULT_FONT_SIZE L"10"
#define TSR_DEFAULT_TASKBAR 1
// An RFC 3161 service that needs no account.
#define TSR_DEFAULT_TIMESTAMP_URL L"https://freetsa.org/tsr"

class CTessarineApp : public CWinApp {
  DECLARE_DYNAMIC(CTessarineApp)
public:
  CTessarineApp();
  ~CTessarineApp() override;

  // Start-up, once the maker's registry key is set: the INI file beside the
  // program is used when it exists now; otherwise the registry. A null folder
  // means the running program's own. Settings left by an earlier version under
  // the executable's name are taken over.
  void ChooseSettingsLocation(LPCTSTR lpszProgramFolder = nullptr);
  const CString& GetSettingsFile() const { return m_strSettingsFile; }

  // Reading gives the default for a missing key and nothing reports a failed
  // write. A null value deletes the key.
  CString GetSettingString(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszDefault);
  void WriteSettingString(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszValue);
  int GetSettingInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int nDefault);
  void WriteSettingInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int nValue);

  // Extensions/Mask1, Mask2, ... up to the first empty one, appended to the list;
  // returns how many. 0 means the caller's built-in masks apply.
  int ReadExtensionMasks(CStringList& lstMasks);
  // Deletes Mask1 to Mask(nStoredCount + 1), then stores the list from Mask1 on.
  void WriteExtensionMasks(const CStringList& lstMasks, int nStoredCount);

  CLanguageManager m_LanguageManager;

private:
  static bool IsPfxPassword(LPCTSTR lpszSection, LPCTSTR lpszKey);
  void AdoptBranchOfExecutableName();
  void ForgetPfxPassword();

  // The INI file in use, or empty for the registry.
  CString m_strSettingsFile;
  // The PFX password never reaches a settings file: it lives here for the run.
  CString m_strPfxPassword;
  bool m_bPfxPasswordSet = false;
};

// The Settings dialog of the Options command: the editor font and size, the
// taskbar option, the open dialog's masks, the extensions of eight languages
// and the signing fields. OK writes them all to the settings store; Cancel
// and closing write nothing. The caller re-applies them after OK.
#pragma once

#include "platform/base/Variant.h"
#include "platform/kit/EditListBox.h"
#include "platform/kit/FontComboBox.h"
#include "platform/kit/PropList.h"
#include "platform/kit/TsrDialog.h"

class CSettingsDlg : public CTsrDialog {
  DECLARE_DYNAMIC(CSettingsDlg)
public:
  explicit CSettingsDlg(CWnd* pParent = nullptr);
  ~CSettingsDlg() override;

  static constexpr int kLanguageRows = 8;
  // A grid row: the name shown and its key in section Languages.
  struct LanguageRow {
    LPCTSTR name;
    LPCTSTR key;
  };
  static const LanguageRow s_languageRows[kLanguageRows];

  // The sizes a font can sensibly have, in points, as the window system's
  // font dialogs allow them.
  static constexpr int kMinFontSize = 1;
  static constexpr int kMaxFontSize = 1638;
  // The points of a size text: a whole number in that range, spaces around
  // it allowed. FALSE for anything else, which leaves nPoints alone.
  static BOOL ParseFontSize(const CString& strText, int& nPoints);

  CTsrFontComboBox m_wndFontCombo;
  CString m_strFontSize;
  CTsrEditListBox m_wndMaskList;
  CStatic m_wndGridPlace;
  _variant_t m_varLanguages[kLanguageRows];
  CTsrPropList m_wndLanguageGrid;
  CComboBox m_wndFontSizeCombo;
  CString m_strFontName;
  BOOL m_bTaskBar = TRUE;
  CString m_strLocalCertificate;
  CString m_strPfxFile;
  CString m_strPfxPassword;
  CString m_strPfxPasswordRead;
  CString m_strTimestampUrl;
  int m_nMaskCount = 0;
  CTsrProp* m_pLanguageRows[kLanguageRows] = {};

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnBrowsePfxFile();
  DECLARE_MESSAGE_MAP()

private:
  // The face the settings named when the dialog opened: it stays when the
  // machine lacks it and no other face was chosen.
  CString m_strFontNameRead;
};

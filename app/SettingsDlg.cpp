#include "app/SettingsDlg.h"

#include <algorithm>

#include "app/LanguageManager.h"
#include "app/MainFrm.h"
#include "app/Resource.h"
#include "app/TessarineApp.h"
#include "platform/framework/CommonDialogs.h"
#include "platform/framework/DDX.h"
#include "platform/framework/Framework.h"

IMPLEMENT_DYNAMIC(CSettingsDlg, CTsrDialog)

BEGIN_MESSAGE_MAP(CSettingsDlg, CTsrDialog)
ON_BN_CLICKED(IDC_BROWSE_PFX, OnBrowsePfxFile)
END_MESSAGE_MAP()

// Python has a key of its own but no row: its list is edited in the
// settings file only.
const CSettingsDlg::LanguageRow CSettingsDlg::s_languageRows[kLanguageRows] = {
    {L"VBScript", L"VBScript"}, {L"JScript", L"JScript"}, {L"PowerShell", L"PowerShell"},
    {L"HTML", L"HTML"},         {L"C/C++", L"CPP"},       {L"XML", L"XML"},
    {L"C#", L"CSHARP"},         {L"SQL", L"SQL"},
};

namespace {

const wchar_t* const kFontSizes[] = {L"6", L"8", L"10", L"12", L"14", L"16"};

CTessarineApp* TheApp() { return dynamic_cast<CTessarineApp*>(AfxGetApp()); }

}  // namespace

BOOL CSettingsDlg::ParseFontSize(const CString& strText, int& nPoints) {
  CString strDigits = strText;
  strDigits.Trim();
  if (strDigits.IsEmpty() || strDigits.GetLength() > 4) return FALSE;
  int nValue = 0;
  for (int i = 0; i < strDigits.GetLength(); ++i) {
    if (strDigits[i] < L'0' || strDigits[i] > L'9') return FALSE;
    nValue = nValue * 10 + (strDigits[i] - L'0');
  }
  if (nValue < kMinFontSize || nValue > kMaxFontSize) return FALSE;
  nPoints = nValue;
  return TRUE;
}

CSettingsDlg::CSettingsDlg(CWnd* pParent) : CTsrDialog(IDD_SETTINGS, pParent) {}

CSettingsDlg::~CSettingsDlg() = default;

void CSettingsDlg::DoDataExchange(CDataExchange* pDX) {
  CTsrDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FONT_NAME, m_wndFontCombo);
  DDX_Control(pDX, IDC_EXTENSIONS, m_wndMaskList);
  DDX_Control(pDX, IDC_LANGUAGES_PLACE, m_wndGridPlace);
  DDX_Control(pDX, IDC_FONT_SIZE, m_wndFontSizeCombo);
  DDX_CBString(pDX, IDC_FONT_SIZE, m_strFontSize);
  DDX_CBString(pDX, IDC_FONT_NAME, m_strFontName);
  DDX_Check(pDX, IDC_TASKBAR, m_bTaskBar);
  DDX_Text(pDX, IDC_LOCAL_CERTIFICATE, m_strLocalCertificate);
  DDX_Text(pDX, IDC_PFX_FILE, m_strPfxFile);
  DDX_Text(pDX, IDC_PFX_PASSWORD, m_strPfxPassword);
  DDX_Text(pDX, IDC_TIMESTAMP_URL, m_strTimestampUrl);
}

BOOL CSettingsDlg::OnInitDialog() {
  CTsrDialog::OnInitDialog();
  CTessarineApp* pApp = TheApp();

  CTsrFontComboBox::m_bDrawUsingFont = TRUE;
  m_wndFontCombo.Setup(DEVICE_FONTTYPE | RASTER_FONTTYPE | TRUETYPE_FONTTYPE, DEFAULT_CHARSET, DEFAULT_PITCH);
  for (const wchar_t* size : kFontSizes) m_wndFontSizeCombo.AddString(size);

  auto setting = [pApp](LPCTSTR section, LPCTSTR key, LPCTSTR def) {
    return pApp ? pApp->GetSettingString(section, key, def) : CString(def);
  };
  m_strFontName = setting(L"Font", L"Name", TSR_DEFAULT_FONT_NAME);
  m_strFontNameRead = m_strFontName;
  m_wndFontCombo.SelectFont(m_strFontName, DEFAULT_CHARSET);
  m_bTaskBar = pApp ? pApp->GetSettingInt(L"Windows7", L"TaskBar", TSR_DEFAULT_TASKBAR) : TSR_DEFAULT_TASKBAR;
  m_strFontSize = setting(L"Font", L"Size", TSR_DEFAULT_FONT_SIZE);

  m_wndMaskList.SetStandardButtons(TSR_VSLISTBOX_BTN_NEW | TSR_VSLISTBOX_BTN_DELETE | TSR_VSLISTBOX_BTN_UP |
                                   TSR_VSLISTBOX_BTN_DOWN);
  CStringList lstMasks;
  m_nMaskCount = pApp ? pApp->ReadExtensionMasks(lstMasks) : 0;
  if (m_nMaskCount == 0) {
    lstMasks.RemoveAll();
    CMainFrame::AddBuiltInMasks(lstMasks);
  }
  for (POSITION pos = lstMasks.GetHeadPosition(); pos;) m_wndMaskList.AddItem(lstMasks.GetNext(pos));

  CRect rectGrid;
  m_wndGridPlace.GetWindowRect(&rectGrid);
  ScreenToClient(&rectGrid);
  m_wndLanguageGrid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, rectGrid, this, IDC_LANGUAGES);
  // In the dialog's font, as its other controls are: the rows then fit
  // their place.
  m_wndLanguageGrid.SetFont(GetFont());
  for (int i = 0; i < kLanguageRows; ++i) {
    // The default is the one the language table uses, so that an untouched
    // row written back by OK changes nothing.
    m_varLanguages[i] = _variant_t(
        setting(L"Languages", s_languageRows[i].key, CLanguageManager::GetDefaultExtensions(s_languageRows[i].key)));
    m_pLanguageRows[i] = new CTsrProp(s_languageRows[i].name, m_varLanguages[i]);
  }
  m_wndLanguageGrid.EnableHeaderCtrl(TRUE, L"Language", L"Extensions");
  m_wndLanguageGrid.EnableDescriptionArea();
  for (CTsrProp* pRow : m_pLanguageRows) m_wndLanguageGrid.AddProperty(pRow);

  m_strLocalCertificate = setting(L"Signing", L"LocalCertificate", L"");
  m_strPfxFile = setting(L"Signing", L"PFXFile", L"");
  m_strPfxPassword = setting(L"Signing", L"PFXWord", L"");
  m_strPfxPasswordRead = m_strPfxPassword;
  m_strTimestampUrl = setting(L"Signing", L"TimestampURL", TSR_DEFAULT_TIMESTAMP_URL);

  UpdateData(FALSE);
  // The exchange selects a face the name merely begins; only the very face
  // named may be shown as chosen.
  m_wndFontCombo.SelectFont(m_strFontName, DEFAULT_CHARSET);
  return TRUE;
}

void CSettingsDlg::OnOK() {
  UpdateData(TRUE);
  CTessarineApp* pApp = TheApp();
  if (!pApp) {
    CTsrDialog::OnOK();
    return;
  }
  // A size no font can have would leave the text invisible or unreadable:
  // the user mends it in the field.
  int nPoints = 0;
  if (!ParseFontSize(m_strFontSize, nPoints)) {
    CString strMessage;
    strMessage.Format(L"The font size must be a whole number of points from %d to %d.", kMinFontSize, kMaxFontSize);
    AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
    m_wndFontSizeCombo.SetFocus();
    m_wndFontSizeCombo.SetEditSel(0, -1);
    return;
  }
  m_strFontSize.Format(L"%d", nPoints);

  // A face the machine lacks is no choice: the name read stays, and a name
  // typed that no font has is mended in the field, as a size is.
  if (!m_wndFontCombo.GetSelFont()) {
    if (m_strFontName.IsEmpty()) {
      m_strFontName = m_strFontNameRead;
    } else if (m_strFontName != m_strFontNameRead) {
      CString strMessage;
      strMessage.Format(L"There is no font named \"%s\" on this system.", m_strFontName.GetString());
      AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
      m_wndFontCombo.SetFocus();
      return;
    }
  }

  CStringList lstFailed;
  auto check = [&lstFailed](BOOL bWritten, LPCTSTR lpszWhat) {
    if (!bWritten) lstFailed.AddTail(lpszWhat);
  };
  check(pApp->WriteSettingString(L"Font", L"Name", m_strFontName), L"Font/Name");
  check(pApp->WriteSettingString(L"Font", L"Size", m_strFontSize), L"Font/Size");
  check(pApp->WriteSettingInt(L"Windows7", L"TaskBar", m_bTaskBar), L"Windows7/TaskBar");

  // An empty mask would end the list for every reader and hide the ones
  // after it.
  CStringList lstMasks;
  for (int i = 0; i < m_wndMaskList.GetCount(); ++i) {
    const CString strMask = m_wndMaskList.GetItemText(i);
    if (!strMask.IsEmpty()) lstMasks.AddTail(strMask);
  }
  check(pApp->WriteExtensionMasks(lstMasks, m_nMaskCount), L"Extensions");
  // Should OK be pressed again, the masks written now go too.
  m_nMaskCount = std::max(m_nMaskCount, static_cast<int>(lstMasks.GetCount()));

  for (int i = 0; i < kLanguageRows; ++i) {
    const CString strValue = m_pLanguageRows[i] ? CString(m_pLanguageRows[i]->GetValue()) : CString();
    check(pApp->WriteSettingString(L"Languages", s_languageRows[i].key, strValue),
          CString(L"Languages/") + s_languageRows[i].key);
  }

  check(pApp->WriteSettingString(L"Signing", L"LocalCertificate", m_strLocalCertificate), L"Signing/LocalCertificate");
  check(pApp->WriteSettingString(L"Signing", L"PFXFile", m_strPfxFile), L"Signing/PFXFile");
  // A password belongs to the file it was given for: one left as it was is
  // not handed to another file chosen here.
  if (m_strPfxPassword != m_strPfxPasswordRead)
    check(pApp->WriteSettingString(L"Signing", L"PFXWord", m_strPfxPassword), L"Signing/PFXWord");
  check(pApp->WriteSettingString(L"Signing", L"TimestampURL", m_strTimestampUrl), L"Signing/TimestampURL");

  if (!lstFailed.IsEmpty()) {
    const CString& strFile = pApp->GetSettingsFile();
    CString strMessage = L"These settings could not be saved";
    strMessage += strFile.IsEmpty() ? CString(L":") : L" to " + strFile + L":";
    for (POSITION pos = lstFailed.GetHeadPosition(); pos;) strMessage += L"\n" + lstFailed.GetNext(pos);
    AfxMessageBox(strMessage, MB_OK | MB_ICONERROR);
    return;
  }
  CTsrDialog::OnOK();
}

void CSettingsDlg::OnBrowsePfxFile() {
  UpdateData(TRUE);
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT, L"pfx files (*.pfx)|*.pfx||", this);
  if (dlg.DoModal() != IDOK) return;
  m_strPfxFile = dlg.GetPathName();
  UpdateData(FALSE);
  m_wndFontCombo.SelectFont(m_strFontName, DEFAULT_CHARSET);
}

// Sign Script: the document's saved file gets a signature block from the
// certificate the Signing settings choose, and the views show the signed text.
#include <algorithm>
#include <functional>
#include <memory>

#include "app/CustomEditCtrl.h"
#include "app/Resource.h"
#include "app/TessarineApp.h"
#include "app/TessarineDoc.h"
#include "editctrl/TsrEditView.h"
#include "platform/framework/Dialog.h"
#include "platform/framework/Framework.h"

namespace {

const CERT_ENHKEY_USAGE& CodeSigningUsage() {
  static char szCodeSigning[] = szOID_PKIX_KP_CODE_SIGNING;
  static LPSTR rgUsages[] = {szCodeSigning};
  static const CERT_ENHKEY_USAGE usage = {1, rgUsages};
  return usage;
}

DWORD FailWith(DWORD dwError, const CString& strReason) {
  tsr::SetLastSigningMessage(strReason);
  SetLastError(dwError);
  return dwError;
}

DWORD LastErrorOr(DWORD dwFallback) {
  const DWORD dwError = GetLastError();
  return dwError != 0 ? dwError : dwFallback;
}

// Signs with a certificate found; 0 or the failure's code.
DWORD SignFileWithCertificate(LPCWSTR lpszFile, PCCERT_CONTEXT pCert, LPCWSTR lpszTimestampURL) {
  DigitalSignInfoPtr pInfo = MakeDigitalSignInfo(lpszFile, pCert, lpszTimestampURL, nullptr);
  if (!CryptUIWizDigitalSign(CRYPTUI_WIZ_NO_UI, nullptr, nullptr, pInfo.get(), nullptr))
    return LastErrorOr(HRESULT_SIGNING_FAILED);
  return 0;
}

struct StoreCloser {
  void operator()(void* hStore) const { CertCloseStore(hStore, 0); }
};
using StorePtr = std::unique_ptr<void, StoreCloser>;

StorePtr OpenPersonalStore() {
  return StorePtr(CertOpenStore(CERT_STORE_PROV_SYSTEM, 0, nullptr, CERT_SYSTEM_STORE_CURRENT_USER, L"MY"));
}

CString SettingOf(LPCTSTR lpszKey, LPCTSTR lpszDefault) {
  if (auto* pApp = dynamic_cast<CTessarineApp*>(AfxGetApp()))
    return pApp->GetSettingString(L"Signing", lpszKey, lpszDefault);
  CWinApp* pApp = AfxGetApp();
  return pApp != nullptr ? pApp->GetProfileString(L"Signing", lpszKey, lpszDefault) : CString(lpszDefault);
}

// Asks for the PFX file's password, shown masked; FALSE for Cancel.
class CPfxPasswordDlg : public CDialog {
public:
  explicit CPfxPasswordDlg(const CString& strPfxFile) : m_strPfxFile(strPfxFile) {}
  ~CPfxPasswordDlg() override { Forget(); }

  INT_PTR Ask(CWnd* pParent) {
    tsr::DialogTemplate dlgTemplate;
    CString strError;
    static const char kTemplate[] =
        "dialog \"Certificate Password\" 0 0 240 76 font \"MS Sans Serif\" 8 popup caption sysmenu modalframe\n"
        "  label   1084 \"\" 7 7 226 18\n"
        "  edit    1085 \"\" 7 29 226 14 password\n"
        "  default 1    \"OK\" 129 52 50 14\n"
        "  button  2    \"Cancel\" 183 52 50 14\n";
    if (!tsr::ParseDialogTemplate(kTemplate, &dlgTemplate, &strError)) return -1;
    if (!InitModalIndirect(dlgTemplate, pParent)) return -1;
    return DoModal();
  }
  const CString& Password() const { return m_strPassword; }

protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetDlgItemText(1084, L"Password of the certificate file " + m_strPfxFile + L":");
    return TRUE;
  }
  void OnOK() override {
    GetDlgItemText(1085, m_strPassword);
    // The field is emptied so that the text leaves no copy in the window.
    SetDlgItemText(1085, L"");
    EndDialog(IDOK);
  }

private:
  void Forget() {
    std::wstring& s = m_strPassword.str();
    volatile wchar_t* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
  }
  CString m_strPfxFile;
  CString m_strPassword;
};

// A signing under way, with Cancel, shown until the signing ends; the
// windows behind it keep painting meanwhile.
class CSigningDlg : public CDialog {
public:
  CSigningDlg(tsr::BackgroundSigning& signing, const CString& strFile, const CString& strTimestampURL)
      : m_signing(signing), m_strFile(strFile), m_strTimestampURL(strTimestampURL) {}

  INT_PTR Show(CWnd* pParent) {
    tsr::DialogTemplate dlgTemplate;
    CString strError;
    static const char kTemplate[] =
        "dialog \"Signing\" 0 0 250 66 font \"MS Sans Serif\" 8 popup caption sysmenu modalframe\n"
        "  label   1086 \"\" 7 7 236 10\n"
        "  label   1087 \"\" 7 20 236 20\n"
        "  button  2    \"Cancel\" 193 45 50 14\n";
    if (!tsr::ParseDialogTemplate(kTemplate, &dlgTemplate, &strError)) return -1;
    if (!InitModalIndirect(dlgTemplate, pParent)) return -1;
    const INT_PTR nResult = DoModal();
    m_signing.OnDone(nullptr);
    return nResult;
  }

protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    const int nSlash = std::max(m_strFile.ReverseFind(L'/'), m_strFile.ReverseFind(L'\\'));
    SetDlgItemText(1086, L"Signing " + m_strFile.Mid(nSlash + 1) + L"\u2026");
    if (!m_strTimestampURL.IsEmpty())
      SetDlgItemText(1087, L"Waiting for the timestamp server " + m_strTimestampURL + L".");
    m_signing.OnDone([this] { EndDialog(IDOK); });
    return TRUE;
  }
  // Enter does not end it: only the signing's end or Cancel do.
  void OnOK() override {}
  void OnCancel() override {
    // A stopped signing changes nothing any more, whatever it still waits
    // for, so the dialog goes at once; only a signed copy already taking the
    // file's place is let finish, which is a matter of moments.
    if (m_signing.Cancel()) {
      EndDialog(IDCANCEL);
      return;
    }
    if (CWnd* pButton = GetDlgItem(IDCANCEL)) pButton->EnableWindow(FALSE);
  }

private:
  tsr::BackgroundSigning& m_signing;
  CString m_strFile;
  CString m_strTimestampURL;
};

// A password the signing thread holds, wiped when the last holder lets go.
struct WipedText {
  CString text;
  explicit WipedText(const CString& s) : text(s) {}
  ~WipedText() {
    std::wstring& s = text.str();
    volatile wchar_t* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  }
};

// Runs one signing on a thread of its own while the dialog shows it under
// way; 0 or the failure's code, with its reason in the last signing message.
DWORD SignUnderWay(const CString& strPath, const CString& strTimestampURL, std::function<DWORD()> fnSign) {
  tsr::BackgroundSigning signing(std::move(fnSign));
  CSigningDlg dlg(signing, strPath, strTimestampURL);
  // Ended before the signing (the program is closing): the tool goes too.
  // A dialog that could not show leaves the signing to end by itself.
  if (dlg.Show(AfxGetMainWnd()) != -1 && !signing.IsDone()) signing.Cancel();
  CString strMessage, strDetail;
  const DWORD dwResult = signing.Wait(&strMessage, &strDetail);
  tsr::SetLastSigningMessage(strMessage, strDetail);
  SetLastError(dwResult);
  return dwResult;
}

CString LoadText(UINT nID) {
  CString strText;
  strText.LoadString(nID);
  return strText;
}

// The program's own words first; the reason, and what the tool said, after
// them. A cancel is the user's choice, not a failure.
void ReportSigningFailure(DWORD dwError) {
  if (dwError == ERROR_CANCELLED) {
    AfxMessageBox(LoadText(IDS_SIGN_CANCELLED), MB_OK | MB_ICONINFORMATION);
    return;
  }
  CString strReason = tsr::GetLastSigningMessage();
  if (strReason.IsEmpty()) strReason = LoadText(IDS_SIGN_FAILED_REASON);
  CString strMessage = LoadText(IDS_SIGN_FAILED) + L"\n\n" + strReason;
  const CString strDetail = tsr::GetLastSigningDetail();
  if (!strDetail.IsEmpty()) strMessage += L"\n\n" + LoadText(IDS_SIGN_TOOL_SAID) + L"\n" + strDetail;
  CString strCode;
  strCode.Format(LoadText(IDS_SIGN_ERROR_CODE), static_cast<unsigned>(dwError));
  AfxMessageBox(strMessage + L"\n\n" + strCode, MB_OK | MB_ICONSTOP);
}

}  // namespace

void DigitalSignInfoDeleter::operator()(CRYPTUI_WIZ_DIGITAL_SIGN_INFO* pInfo) const {
  if (pInfo == nullptr) return;
  delete pInfo->pSignExtInfo;
  delete pInfo;
}

std::unique_ptr<CRYPTUI_WIZ_DIGITAL_SIGN_EXTENDED_INFO> MakeDigitalSignExtendedInfo(LPCWSTR lpszDescription,
                                                                                    LPCWSTR lpszMoreInfoLocation,
                                                                                    LPCSTR pszHashAlg) {
  auto pExt = std::make_unique<CRYPTUI_WIZ_DIGITAL_SIGN_EXTENDED_INFO>();
  *pExt = {};
  pExt->dwSize = sizeof(CRYPTUI_WIZ_DIGITAL_SIGN_EXTENDED_INFO);
  pExt->dwAttrFlags = 0;
  pExt->pwszDescription = lpszDescription;
  pExt->pwszMoreInfoLocation = lpszMoreInfoLocation;
  pExt->pszHashAlg = pszHashAlg;
  return pExt;
}

DigitalSignInfoPtr MakeDigitalSignInfo(LPCWSTR lpszFile, PCCERT_CONTEXT pCert, LPCWSTR lpszTimestampURL,
                                       LPCSTR pszHashAlg) {
  DigitalSignInfoPtr pInfo(new CRYPTUI_WIZ_DIGITAL_SIGN_INFO{});
  pInfo->dwSize = sizeof(CRYPTUI_WIZ_DIGITAL_SIGN_INFO);
  pInfo->dwSubjectChoice = CRYPTUI_WIZ_DIGITAL_SIGN_SUBJECT_FILE;
  pInfo->pwszFileName = lpszFile;
  pInfo->dwSigningCertChoice = CRYPTUI_WIZ_DIGITAL_SIGN_CERT;
  pInfo->pSigningCertContext = pCert;
  pInfo->pwszTimestampURL = lpszTimestampURL;
  pInfo->dwAdditionalCertChoice = 0;
  pInfo->pSignExtInfo = MakeDigitalSignExtendedInfo(L"", L"", pszHashAlg).release();
  return pInfo;
}

DWORD SignWithPfxFile(LPCWSTR lpszFile, LPCWSTR lpszPfxFile, LPCWSTR lpszPassword, LPCWSTR lpszTimestampURL) {
  std::string bytes;
  if (const DWORD dwError = tsr::ReadCertificateFile(lpszPfxFile, bytes)) return dwError;

  CRYPT_DATA_BLOB blob{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())};
  StorePtr pStore;
  try {
    pStore.reset(PFXImportCertStore(&blob, lpszPassword, CRYPT_USER_KEYSET));
  } catch (...) {
    pStore.reset();
  }
  std::fill(bytes.begin(), bytes.end(), '\0');
  if (!pStore) return LastErrorOr(CRYPT_E_BAD_ENCODE);

  PCCERT_CONTEXT pCert = CertFindCertificateInStore(pStore.get(), X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                                    CERT_FIND_ENHKEY_USAGE, &CodeSigningUsage(), nullptr);
  if (pCert == nullptr)
    return FailWith(LastErrorOr(CRYPT_E_NOT_FOUND),
                    L"The certificate file " + CString(lpszPfxFile) + L" holds no certificate for code signing.");
  const DWORD dwResult = SignFileWithCertificate(lpszFile, pCert, lpszTimestampURL);
  CertFreeCertificateContext(pCert);
  return dwResult;
}

DWORD SignWithStoreSubject(LPCWSTR lpszFile, LPCWSTR lpszSubject, LPCWSTR lpszTimestampURL) {
  StorePtr pStore = OpenPersonalStore();
  if (!pStore) return LastErrorOr(CRYPT_E_NOT_FOUND);
  // Only a certificate that may sign code, and is within its validity
  // dates, makes a signature that verifies; any other one matching the
  // subject is passed over, and when none is left the reason says why.
  PCCERT_CONTEXT pCert = nullptr;
  bool bSubjectFound = false;
  CString strOutOfDate;
  while ((pCert = CertFindCertificateInStore(pStore.get(), X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                             CERT_FIND_SUBJECT_STR_W, lpszSubject, pCert)) != nullptr) {
    bSubjectFound = true;
    if (!tsr::CertificateAllowsUsage(pCert, szOID_PKIX_KP_CODE_SIGNING)) continue;
    const CString strProblem = tsr::CertificateValidityProblem(pCert);
    if (strProblem.IsEmpty()) break;
    if (strOutOfDate.IsEmpty()) strOutOfDate = strProblem;
  }
  if (pCert == nullptr) {
    if (!strOutOfDate.IsEmpty()) return FailWith(CERT_E_EXPIRED, strOutOfDate);
    const CString strStore = L"the personal store (" + tsr::GetPersonalStoreFolder() + L")";
    const CString strSubject = CString(L"\"") + lpszSubject + L"\"";
    if (bSubjectFound)
      return FailWith(CRYPT_E_NOT_FOUND,
                      L"No certificate for code signing in " + strStore + L" has " + strSubject + L" in its subject.");
    return FailWith(CRYPT_E_NOT_FOUND, L"No certificate in " + strStore + L" has " + strSubject + L" in its subject.");
  }
  const DWORD dwResult = SignFileWithCertificate(lpszFile, pCert, lpszTimestampURL);
  CertFreeCertificateContext(pCert);
  return dwResult;
}

DWORD SignWithFirstCodeSigningCert(LPCWSTR lpszFile, LPCWSTR lpszTimestampURL) {
  StorePtr pStore = OpenPersonalStore();
  if (!pStore) return LastErrorOr(CRYPT_E_NOT_FOUND);
  // The first one valid today: one outside its dates would make a
  // signature that does not verify.
  PCCERT_CONTEXT pCert = nullptr;
  CString strOutOfDate;
  while ((pCert = CertFindCertificateInStore(pStore.get(), X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                             CERT_FIND_ENHKEY_USAGE, &CodeSigningUsage(), pCert)) != nullptr) {
    const CString strProblem = tsr::CertificateValidityProblem(pCert);
    if (strProblem.IsEmpty()) break;
    if (strOutOfDate.IsEmpty()) strOutOfDate = strProblem;
  }
  if (pCert == nullptr && !strOutOfDate.IsEmpty()) return FailWith(CERT_E_EXPIRED, strOutOfDate);
  if (pCert == nullptr)
    return FailWith(CRYPT_E_NOT_FOUND, L"The personal store (" + tsr::GetPersonalStoreFolder() +
                                           L") holds no certificate for code signing.");
  const DWORD dwResult = SignFileWithCertificate(lpszFile, pCert, lpszTimestampURL);
  CertFreeCertificateContext(pCert);
  return dwResult;
}

void CTessarineDoc::SignScript() {
  // The file on disk is what gets signed and then shown: unsaved edits
  // would be signed away unseen and then dropped by the reload.
  BOOL bModified = IsModified();
  for (POSITION pos = GetFirstViewPosition(); pos != nullptr;) {
    auto* pView = DYNAMIC_DOWNCAST(CTsrEditView, GetNextView(pos));
    if (pView != nullptr && pView->GetEditCtrl() != nullptr && pView->GetEditCtrl()->IsModified()) bModified = TRUE;
  }
  const CString strPath = GetPathName();
  if (strPath.IsEmpty() || bModified) {
    AfxMessageBox(strPath.IsEmpty() ? L"Save the script before signing it: only a saved file can be signed."
                                    : L"Save the script before signing it: the file on disk is what gets signed, "
                                      L"and the signed file then replaces the text shown.",
                  MB_OK | MB_ICONEXCLAMATION);
    return;
  }

  const CString strLocalCertificate = SettingOf(L"LocalCertificate", L"");
  const CString strPfxFile = SettingOf(L"PFXFile", L"");
  CString strPfxWord = SettingOf(L"PFXWord", L"");
  const CString strTimestampURL = SettingOf(L"TimestampURL", TSR_DEFAULT_TIMESTAMP_URL);

  auto pPfxWord = std::make_shared<const WipedText>(strPfxWord);
  DWORD dwResult = SignUnderWay(strPath, strTimestampURL, [=]() -> DWORD {
    if (!strPfxFile.IsEmpty()) return SignWithPfxFile(strPath, strPfxFile, pPfxWord->text, strTimestampURL);
    if (!strLocalCertificate.IsEmpty()) return SignWithStoreSubject(strPath, strLocalCertificate, strTimestampURL);
    return SignWithFirstCodeSigningCert(strPath, strTimestampURL);
  });
  // The password lives only in memory for the run, so after a restart the
  // program holds none: it is asked for rather than failing every time.
  if (dwResult == ERROR_INVALID_PASSWORD && strPfxWord.IsEmpty()) {
    CPfxPasswordDlg dlg(strPfxFile);
    if (dlg.Ask(AfxGetMainWnd()) != IDOK) {
      ReportSigningFailure(ERROR_CANCELLED);
      return;
    }
    auto pTyped = std::make_shared<const WipedText>(dlg.Password());
    dwResult = SignUnderWay(strPath, strTimestampURL, [=]() -> DWORD {
      return SignWithPfxFile(strPath, strPfxFile, pTyped->text, strTimestampURL);
    });
    if (dwResult == 0) {
      if (auto* pApp = dynamic_cast<CTessarineApp*>(AfxGetApp()))
        pApp->WriteSettingString(L"Signing", L"PFXWord", dlg.Password());
    }
  }
  {
    std::wstring& s = strPfxWord.str();
    volatile wchar_t* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  }
  if (dwResult != 0) {
    ReportSigningFailure(dwResult);
    return;
  }

  CFile file;
  CFileException fe;
  if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone, &fe)) {
    ReportSaveLoadException(strPath, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return;
  }
  BOOL bReadBack = TRUE;
  for (POSITION pos = GetFirstViewPosition(); pos != nullptr;) {
    auto* pView = DYNAMIC_DOWNCAST(CTsrEditView, GetNextView(pos));
    auto* pEdit = pView != nullptr ? dynamic_cast<CCustomEditCtrl*>(pView->GetEditCtrl()) : nullptr;
    if (pEdit == nullptr) continue;
    pEdit->SetRedraw(FALSE);
    const int nTopLine = pEdit->GetFirstVisibleLine();
    const int nOffset = pEdit->GetCurOffset();
    file.SeekToBegin();
    if (!pEdit->ReloadFromFile(&file)) bReadBack = FALSE;
    pEdit->GoToLine(nTopLine + 1, TRUE, TRUE);
    pEdit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    pEdit->SetCurOffset(nOffset);
    pEdit->SetRedraw(TRUE);
    pEdit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  file.Close();
  if (!bReadBack) {
    // The old text stays shown; it no longer matches the file.
    AfxMessageBox(
        L"The script was signed, but the signed file could not be read back, so the text shown is the "
        L"one before signing. Open the file again to see its signature.",
        MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  SetModifiedFlag(FALSE);
  UpdateModifiedMark();
}

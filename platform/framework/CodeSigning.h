// Certificates and code signing. Certificates come from a PKCS #12 file's
// bytes or from the user's personal store: a folder of password-less
// PKCS #12 files, one certificate each, under the user's data folder of the
// application's maker and name. Signing hands the chosen certificate to the
// system's signing tool, which writes a signed copy in a private folder;
// the copy replaces the file only when the tool succeeded and the file is
// still what it signed, so a failure leaves the file as it was. Failures
// set the last-error code and keep a readable reason for
// tsr::GetLastSigningMessage, the tool's own words apart from it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/base/Base.h"
#include "platform/base/CString.h"

typedef void* HCERTSTORE;

struct CRYPT_DATA_BLOB {
  DWORD cbData;
  BYTE* pbData;
};

namespace tsr {
struct CertificateData;
}

struct CERT_CONTEXT {
  DWORD dwCertEncodingType;
  BYTE* pbCertEncoded;  // DER
  DWORD cbCertEncoded;
  HCERTSTORE hCertStore;
  tsr::CertificateData* pData;  // the platform's own: the key and where it came from
};
typedef const CERT_CONTEXT* PCCERT_CONTEXT;

struct CERT_ENHKEY_USAGE {
  DWORD cUsageIdentifier;
  LPSTR* rgpszUsageIdentifier;
};

#define X509_ASN_ENCODING 0x00000001
#define PKCS_7_ASN_ENCODING 0x00010000
#define CRYPT_USER_KEYSET 0x00001000
#define CERT_STORE_PROV_SYSTEM_W reinterpret_cast<LPCSTR>(10)
#define CERT_STORE_PROV_SYSTEM CERT_STORE_PROV_SYSTEM_W
#define CERT_SYSTEM_STORE_CURRENT_USER 0x00010000
#define CERT_CLOSE_STORE_CHECK_FLAG 0x00000002
#define CERT_FIND_ANY 0
#define CERT_FIND_SUBJECT_STR_W 0x00080007
#define CERT_FIND_ENHKEY_USAGE 0x000A0000
#define szOID_PKIX_KP_CODE_SIGNING "1.3.6.1.5.5.7.3.3"

#define CRYPTUI_WIZ_NO_UI 0x0001
#define CRYPTUI_WIZ_DIGITAL_SIGN_SUBJECT_FILE 0x01
#define CRYPTUI_WIZ_DIGITAL_SIGN_CERT 0x01
#define CRYPTUI_WIZ_DIGITAL_SIGN_ADD_CHAIN_NO_ROOT 0x03

struct CRYPTUI_WIZ_DIGITAL_SIGN_EXTENDED_INFO {
  DWORD dwSize;
  DWORD dwAttrFlags;
  LPCWSTR pwszDescription;
  LPCWSTR pwszMoreInfoLocation;
  LPCSTR pszHashAlg;  // an object identifier; null for the default, SHA-256
  LPCWSTR pwszSigningCertDisplayString;
  HCERTSTORE hAdditionalCertStore;
  void* psAuthenticated;
  void* psUnauthenticated;
};
typedef const CRYPTUI_WIZ_DIGITAL_SIGN_EXTENDED_INFO* PCCRYPTUI_WIZ_DIGITAL_SIGN_EXTENDED_INFO;

struct CRYPTUI_WIZ_DIGITAL_SIGN_INFO {
  DWORD dwSize;
  DWORD dwSubjectChoice;
  LPCWSTR pwszFileName;
  DWORD dwSigningCertChoice;
  PCCERT_CONTEXT pSigningCertContext;
  LPCWSTR pwszTimestampURL;  // null or empty: no timestamp
  DWORD dwAdditionalCertChoice;
  PCCRYPTUI_WIZ_DIGITAL_SIGN_EXTENDED_INFO pSignExtInfo;
};
typedef const CRYPTUI_WIZ_DIGITAL_SIGN_INFO* PCCRYPTUI_WIZ_DIGITAL_SIGN_INFO;

// The codes signing failures leave in GetLastError.
#ifndef ERROR_FILE_NOT_FOUND
#define ERROR_FILE_NOT_FOUND 2
#endif
#ifndef ERROR_ACCESS_DENIED
#define ERROR_ACCESS_DENIED 5
#endif
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_DATA 13
#define ERROR_INVALID_PASSWORD 86
#ifndef ERROR_INVALID_PARAMETER
#define ERROR_INVALID_PARAMETER 87
#endif
#define ERROR_BAD_FILE_TYPE 222
#define ERROR_FILE_TOO_LARGE 223
#define ERROR_FILE_INVALID 1006
#define ERROR_SERVICE_DOES_NOT_EXIST 1060
#define ERROR_CANCELLED 1223
#define ERROR_TIMEOUT 1460
#define CRYPT_E_BAD_ENCODE 0x80092002
#define CRYPT_E_NOT_FOUND 0x80092004
#define NTE_BAD_KEYSET 0x80090016
#define TRUST_E_SUBJECT_FORM_UNKNOWN 0x800B0003
#define TRUST_E_TIME_STAMP 0x80096005
#define CERT_E_EXPIRED 0x800B0101
#define HRESULT_INTERNET_CANNOT_CONNECT 0x80072EFD
#define HRESULT_SIGNING_FAILED 0x80004005

// Reads a PKCS #12 file's bytes with its password (null or empty tries both
// an empty and no password). The store holds the certificate that goes with
// the key first, then the others. Null on failure: ERROR_INVALID_PASSWORD,
// CRYPT_E_BAD_ENCODE for bytes that are no PKCS #12 file.
HCERTSTORE PFXImportCertStore(CRYPT_DATA_BLOB* pPFX, LPCWSTR szPassword, DWORD dwFlags);
// Only the current user's system store "MY" exists.
HCERTSTORE CertOpenStore(LPCSTR lpszStoreProvider, DWORD dwEncodingType, void* hCryptProv, DWORD dwFlags,
                         const void* pvPara);
// The next certificate after pPrevCertContext (which is freed) that matches:
// CERT_FIND_SUBJECT_STR_W, a case-insensitive part of the subject's one-line
// form; CERT_FIND_ENHKEY_USAGE, a CERT_ENHKEY_USAGE whose every usage the
// certificate allows (one without the usage extension allows every usage);
// CERT_FIND_ANY. Null with CRYPT_E_NOT_FOUND after the last.
PCCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE hCertStore, DWORD dwCertEncodingType, DWORD dwFindFlags,
                                          DWORD dwFindType, const void* pvFindPara, PCCERT_CONTEXT pPrevCertContext);
PCCERT_CONTEXT CertDuplicateCertificateContext(PCCERT_CONTEXT pCertContext);
BOOL CertFreeCertificateContext(PCCERT_CONTEXT pCertContext);
// With CERT_CLOSE_STORE_CHECK_FLAG: FALSE (and the store closed all the same)
// while certificates found in it are still held.
BOOL CertCloseStore(HCERTSTORE hCertStore, DWORD dwFlags);
// Signs the file the record names with its certificate (which must hold its
// key and be within its validity dates: CERT_E_EXPIRED otherwise) through
// the system's signing tool, waiting for it at most the signing time limit
// (ERROR_TIMEOUT after it) and ending early when the calling thread's
// signing is cancelled (ERROR_CANCELLED). A file the user may not write is
// refused first (ERROR_ACCESS_DENIED); one that another program changed
// while the tool signed it is left with that change (ERROR_FILE_INVALID).
// The key reaches the tool through memory only, and the tool ends with the
// program. Only the no-user-interface form exists.
BOOL CryptUIWizDigitalSign(DWORD dwFlags, HWND hwndParent, LPCWSTR pwszWizardTitle,
                           PCCRYPTUI_WIZ_DIGITAL_SIGN_INFO pDigitalSignInfo, const void** ppSignContext);

namespace tsr {

// Why the last failed call of this thread above failed, in words; empty
// after a success.
CString GetLastSigningMessage();
// What the signing tool itself said of that failure, kept as a detail
// beside the reason; empty when it said nothing.
CString GetLastSigningDetail();
// For the callers' own failures around the calls above.
void SetLastSigningMessage(const CString& message, const CString& detail = CString());
// Reads a PKCS #12 file whole, for PFXImportCertStore. Opening it never
// waits (a named pipe without a writer, a device): anything but a regular
// file is refused, and so is a file larger than any certificate file. 0 or
// the failure's code, with its reason in GetLastSigningMessage.
DWORD ReadCertificateFile(LPCWSTR lpszPath, std::string& bytes);
// The present against the certificate's validity dates: 0 within them, -1
// before the first day, 1 after the last.
LONG CertificateTimeValidity(PCCERT_CONTEXT pCert);
// Why the certificate cannot sign today, in words; empty when it can.
CString CertificateValidityProblem(PCCERT_CONTEXT pCert);
// The one-line form of the certificate's subject, as the subject search sees it.
CString GetCertificateSubject(PCCERT_CONTEXT pCert);
// Whether the certificate allows the usage (no usage extension allows all).
bool CertificateAllowsUsage(PCCERT_CONTEXT pCert, LPCSTR pszUsage);
// The folder of the personal store "MY".
CString GetPersonalStoreFolder();
// The program that signs; tests put a stand-in first on PATH instead.
#define TSR_SIGNING_TOOL L"osslsigncode"

// The longest the signing tool may run before it is ended, in
// milliseconds: a minute, generous for a time-stamp server's answer. Tests
// shorten it. Answers the limit it replaces.
DWORD SetSigningTimeLimit(DWORD dwMilliseconds);

namespace signing {
class Cancellation;
}

// One signing on a thread of its own, so that the windows keep painting
// while it waits for a time-stamp server or a file, and the user can stop
// it. The time limit counts from its start and covers every step. Cancel,
// or the time limit, ends it at once unless the signed copy has begun to
// replace the file: the signing then fails with ERROR_CANCELLED or
// ERROR_TIMEOUT and the file stays as it was, even when a step it waits for
// (a read of a file on a share that stopped answering) never comes back.
class BackgroundSigning {
public:
  // sign runs on the new thread; what it answers, and the reason its
  // thread's GetLastSigningMessage gives, come back through Wait.
  explicit BackgroundSigning(std::function<DWORD()> sign);
  // Stops a signing still under way; a thread that waits for a step that
  // does not come back is left to end by itself, changing nothing.
  ~BackgroundSigning();
  BackgroundSigning(const BackgroundSigning&) = delete;
  BackgroundSigning& operator=(const BackgroundSigning&) = delete;

  // fn runs once on the interface thread, from its message loop, when the
  // signing has ended by itself or at its time limit (at the loop's next
  // turn when it has already); an empty one stops an earlier one from
  // running.
  void OnDone(std::function<void()> fn);
  // Whether the signing is stopped, which it is at once unless the signed
  // copy is taking the file's place; it then ends by itself in a moment.
  bool Cancel();
  bool IsDone() const;
  // Waits for the end, the time limit or a stop; sign's answer (or the
  // stop's), its reason in pMessage and the tool's words in pDetail.
  DWORD Wait(CString* pMessage = nullptr, CString* pDetail = nullptr);

private:
  struct State;
  void Unwatch();
  std::shared_ptr<State> m_state;
  std::thread m_thread;
  std::function<void()> m_onDone;
};

}  // namespace tsr

#include "platform/framework/CodeSigning.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/FileName.h"
#include "platform/base/OwnedFd.h"
#include "platform/base/SettingsFile.h"
#include "platform/framework/CodeSigningTool.h"
#include "platform/framework/WinApp.h"

namespace tsr {

// Key material is wiped before its memory is let go.
struct SecretBytes {
  std::string bytes;
  SecretBytes() = default;
  explicit SecretBytes(std::string b) : bytes(std::move(b)) {}
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  ~SecretBytes() {
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
  }
};

// Where a certificate's key lives: the PKCS #12 file's bytes and the password
// that opens them. The signing tool gets both, the bytes through memory
// that no file system shows and the password on its standard input.
struct KeySource {
  SecretBytes pkcs12;
  SecretBytes password;  // UTF-8; empty: the file has none
};

struct CertificateData {
  std::unique_ptr<X509, decltype(&X509_free)> cert{nullptr, X509_free};
  std::vector<BYTE> der;
  std::shared_ptr<const KeySource> key;  // null: the file holds no key for it
};

namespace {

thread_local CString t_lastMessage;
thread_local CString t_lastDetail;

// How much of a PKCS #12 file is read: far above any real one, yet no
// stray huge file is read whole into memory.
constexpr size_t kMaxPkcs12Size = 16u << 20;

BOOL Fail(DWORD dwError, const CString& message, const CString& detail = CString()) {
  SetLastError(dwError);
  t_lastMessage = message;
  t_lastDetail = detail;
  return FALSE;
}

void Succeed() {
  SetLastError(0);
  t_lastMessage.Empty();
  t_lastDetail.Empty();
}

enum class FileRead { Ok, Missing, Refused, NotRegular, TooLarge, Failed };

// A file read whole, opened so that the open never waits: a named pipe
// without a writer, or a device, would hold the signing before any limit
// could end it. Only a regular file is read.
FileRead ReadRegularFile(const std::string& path, std::string& bytes, int& err, mode_t& type) {
  bytes.clear();
  err = 0;
  type = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    if (err == ENOENT || err == ENOTDIR) return FileRead::Missing;
    return err == EACCES || err == EPERM ? FileRead::Refused : FileRead::Failed;
  }
  const OwnedFd file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    err = errno;
    return FileRead::Failed;
  }
  type = st.st_mode & S_IFMT;
  if (!S_ISREG(st.st_mode)) return FileRead::NotRegular;
  if (static_cast<unsigned long long>(st.st_size) > kMaxPkcs12Size) return FileRead::TooLarge;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      return FileRead::Failed;
    }
    if (n == 0) return FileRead::Ok;
    bytes.append(buf, static_cast<size_t>(n));
    // It may have grown since it was looked at.
    if (bytes.size() > kMaxPkcs12Size) return FileRead::TooLarge;
  }
}

CString FileTypeText(mode_t type) {
  switch (type) {
    case S_IFIFO: return L"a named pipe";
    case S_IFCHR:
    case S_IFBLK: return L"a device";
    case S_IFSOCK: return L"a socket";
    case S_IFDIR: return L"a folder";
    default: return L"not a regular file";
  }
}

CString OpenSslReason() {
  const unsigned long e = ERR_peek_last_error();
  ERR_clear_error();
  if (e == 0) return CString();
  char buf[256];
  ERR_error_string_n(e, buf, sizeof buf);
  return CString::FromUtf8(buf);
}

struct StoreImpl {
  std::vector<std::shared_ptr<CertificateData>> certs;
  int liveContexts = 0;
};

struct StoreHandle {
  std::shared_ptr<StoreImpl> store;
};

struct ContextImpl : CERT_CONTEXT {
  std::shared_ptr<StoreImpl> store;
  std::shared_ptr<CertificateData> data;
  size_t index = 0;
};

ContextImpl* MakeContext(const std::shared_ptr<StoreImpl>& store, HCERTSTORE hStore, size_t index) {
  auto* ctx = new ContextImpl{};
  ctx->store = store;
  ctx->data = store->certs[index];
  ctx->index = index;
  ctx->dwCertEncodingType = X509_ASN_ENCODING;
  ctx->pbCertEncoded = ctx->data->der.data();
  ctx->cbCertEncoded = static_cast<DWORD>(ctx->data->der.size());
  ctx->hCertStore = hStore;
  ctx->pData = ctx->data.get();
  ++store->liveContexts;
  return ctx;
}

std::shared_ptr<CertificateData> MakeCertificate(X509* cert, std::shared_ptr<const KeySource> key) {
  auto data = std::make_shared<CertificateData>();
  X509_up_ref(cert);
  data->cert.reset(cert);
  const int len = i2d_X509(cert, nullptr);
  if (len > 0) {
    data->der.resize(static_cast<size_t>(len));
    unsigned char* p = data->der.data();
    i2d_X509(cert, &p);
  }
  data->key = std::move(key);
  return data;
}

enum class ReadPkcs12 { Ok, NotPkcs12, WrongPassword };

// The certificates of a PKCS #12 file, the key's own first.
ReadPkcs12 ReadPkcs12File(const std::string& bytes, const std::string& password,
                          std::vector<std::shared_ptr<CertificateData>>& out, CString& reason) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(d2i_PKCS12(nullptr, &p, static_cast<long>(bytes.size())),
                                                      PKCS12_free);
  if (!p12) {
    reason = OpenSslReason();
    return ReadPkcs12::NotPkcs12;
  }
  // An empty password may stand for either form the file was made with.
  std::vector<const char*> tries;
  if (password.empty()) tries = {"", nullptr};
  else tries = {password.c_str()};
  const char* pass = nullptr;
  bool opened = !PKCS12_mac_present(p12.get());
  if (!opened) {
    for (const char* t : tries) {
      if (PKCS12_verify_mac(p12.get(), t, t ? -1 : 0)) {
        pass = t;
        opened = true;
        break;
      }
    }
  } else {
    pass = tries.front();
  }
  ERR_clear_error();
  if (!opened) return ReadPkcs12::WrongPassword;

  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* ca = nullptr;
  if (!PKCS12_parse(p12.get(), pass, &key, &cert, &ca)) {
    reason = OpenSslReason();
    return ReadPkcs12::NotPkcs12;
  }
  std::shared_ptr<KeySource> source;
  if (key != nullptr && cert != nullptr) {
    source = std::make_shared<KeySource>();
    source->pkcs12.bytes = bytes;
    source->password.bytes = pass ? pass : "";
  }
  if (cert != nullptr) out.push_back(MakeCertificate(cert, source));
  for (int i = 0; ca != nullptr && i < sk_X509_num(ca); ++i) out.push_back(MakeCertificate(sk_X509_value(ca, i), {}));
  X509_free(cert);
  EVP_PKEY_free(key);
  sk_X509_pop_free(ca, X509_free);
  return ReadPkcs12::Ok;
}

std::string ToUtf8(LPCWSTR psz) { return psz ? CString(psz).ToUtf8() : std::string(); }

CString Lower(const CString& s) {
  std::wstring w = s.str();
  for (wchar_t& c : w) c = static_cast<wchar_t>(std::towlower(c));
  return CString(w.c_str(), static_cast<int>(w.size()));
}

bool FindMatches(const CertificateData& data, DWORD dwFindType, const void* pvFindPara) {
  CERT_CONTEXT probe{};
  probe.pData = const_cast<CertificateData*>(&data);
  switch (dwFindType) {
    case CERT_FIND_ANY: return true;
    case CERT_FIND_SUBJECT_STR_W: {
      const CString want = Lower(CString(static_cast<LPCWSTR>(pvFindPara)));
      return Lower(GetCertificateSubject(&probe)).Find(want) >= 0;
    }
    case CERT_FIND_ENHKEY_USAGE: {
      const auto* usage = static_cast<const CERT_ENHKEY_USAGE*>(pvFindPara);
      for (DWORD i = 0; usage != nullptr && i < usage->cUsageIdentifier; ++i)
        if (!CertificateAllowsUsage(&probe, usage->rgpszUsageIdentifier[i])) return false;
      return true;
    }
    default: return false;
  }
}

std::string HomeDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share";
}

const char* HashName(LPCSTR pszOid) {
  if (pszOid == nullptr || *pszOid == '\0') return "sha256";
  struct Known {
    const char* oid;
    const char* name;
  };
  static const Known kKnown[] = {{"1.3.14.3.2.26", "sha1"},
                                 {"2.16.840.1.101.3.4.2.1", "sha256"},
                                 {"2.16.840.1.101.3.4.2.2", "sha384"},
                                 {"2.16.840.1.101.3.4.2.3", "sha512"}};
  for (const Known& k : kKnown)
    if (std::strcmp(k.oid, pszOid) == 0) return k.name;
  return nullptr;
}

// The tool's words without OpenSSL's coded trace lines, which say the same
// again in a form meant for developers.
CString ToolMessage(const std::string& output) {
  std::string kept;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Progress lines and OpenSSL's coded trace say nothing a person needs.
    static const char* const kNoise[] = {"Script file format:", "Signature position:", "Connecting to ", "Failed",
                                         "Succeeded"};
    bool noise = line.empty() || line.find(":error:") != std::string::npos;
    for (const char* n : kNoise) noise = noise || line.rfind(n, 0) == 0;
    if (noise) continue;
    if (!kept.empty()) kept += '\n';
    kept += line;
  }
  if (kept.size() > 2000) kept = kept.substr(0, 2000) + "...";
  return CString::FromUtf8(kept);
}

struct ToolFailure {
  DWORD code;
  CString reason;
};

// The reason of the system's failure that OpenSSL's trace in the tool's
// output names ("Connection refused"), or empty.
std::string SystemReason(const std::string& output) {
  const std::string mark = ":system library:";
  const size_t at = output.find(mark);
  if (at == std::string::npos) return std::string();
  // "...:system library:<function>:<reason>:<file>:..."
  const size_t function = at + mark.size();
  const size_t reason = output.find(':', function);
  if (reason == std::string::npos) return std::string();
  const size_t end = output.find_first_of(":\n", reason + 1);
  return output.substr(reason + 1, end == std::string::npos ? std::string::npos : end - reason - 1);
}

// What went wrong, in words, from what the tool wrote: the time-stamp
// server's own answer where the trace holds it.
ToolFailure ClassifyToolFailure(const std::string& output, const CString& url) {
  auto has = [&](const char* s) { return output.find(s) != std::string::npos; };
  if (has("timestamp") || has("Timestamp") || has("Time-Stamp")) {
    const CString server = L"The timestamp server " + url;
    const size_t status = output.find("code=");
    if (has("received error") && status != std::string::npos) {
      // "code=500, reason=Internal Server Error"
      const size_t end = output.find('\n', status);
      std::string answer = output.substr(status + 5, end == std::string::npos ? std::string::npos : end - status - 5);
      const size_t comma = answer.find(", reason=");
      if (comma != std::string::npos) answer.replace(comma, 9, " ");
      return {TRUST_E_TIME_STAMP, server + L" answered with an error: " + CString::FromUtf8(answer) + L"."};
    }
    if (has("Connection refused")) return {HRESULT_INTERNET_CANNOT_CONNECT, server + L" refused the connection."};
    if (has("Name or service not known") || has("Temporary failure in name resolution") ||
        has("No address associated with hostname"))
      return {HRESULT_INTERNET_CANNOT_CONNECT,
              L"No computer of the name in the timestamp server's address " + url + L" could be found."};
    const std::string system = SystemReason(output);
    if (!system.empty())
      return {HRESULT_INTERNET_CANNOT_CONNECT, server + L" could not be reached: " + CString::FromUtf8(system) + L"."};
    if (has("content type") || has("HTTP routines"))
      return {TRUST_E_TIME_STAMP, server + L" answered, but not with a timestamp."};
    return {TRUST_E_TIME_STAMP, server + L" gave no usable timestamp."};
  }
  if (has("unsupported input file type") || has("Unrecognised file type") || has("file is too short") ||
      has("Initialization error"))
    return {TRUST_E_SUBJECT_FORM_UNKNOWN, L"The signing tool does not sign files of this kind."};
  if (has("Wrong password")) return {ERROR_INVALID_PASSWORD, L"The password does not open the certificate file."};
  return {HRESULT_SIGNING_FAILED, L"The signing tool failed."};
}

DWORD ErrnoCode(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return HRESULT_SIGNING_FAILED;
  }
}

CString ErrnoText(int err) { return CString::FromUtf8(std::strerror(err)); }

// "2024-05-01", in universal time as certificates keep it.
CString DateText(const ASN1_TIME* time) {
  struct tm tm {};
  if (time == nullptr || !ASN1_TIME_to_tm(time, &tm)) return L"an unknown date";
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return CString::FromUtf8(buf);
}

// The file as the signing tool is given it: which file it is, its bytes
// and their time, so that the signed copy replaces only that.
struct SignedFrom {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec changed{};
  std::string bytes;
};

// 0 or an errno value.
int ReadSignedFrom(const std::string& path, SignedFrom& from) {
  const OwnedFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.fd < 0) return errno;
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return errno;
  from.dev = st.st_dev;
  from.ino = st.st_ino;
  from.changed = st.st_mtim;
  from.bytes.clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    from.bytes.append(buf, static_cast<size_t>(n));
  }
}

// Whether the file is still the one that was signed, with the same bytes:
// another program may have written it while the signing waited, and the
// signed copy would then throw its change away.
bool StillAsSigned(const std::string& path, const SignedFrom& from) {
  SignedFrom now;
  if (ReadSignedFrom(path, now) != 0) return false;
  return now.dev == from.dev && now.ino == from.ino && now.changed.tv_sec == from.changed.tv_sec &&
         now.changed.tv_nsec == from.changed.tv_nsec && now.bytes == from.bytes;
}

// "a minute", "90 seconds": how long the tool was given.
CString DurationText(DWORD ms) {
  CString text;
  if (ms % 60000 == 0 && ms > 0) {
    if (ms == 60000) return L"a minute";
    text.Format(L"%u minutes", static_cast<unsigned>(ms / 60000));
  } else {
    const unsigned seconds = std::max(1u, static_cast<unsigned>((ms + 999) / 1000));
    text.Format(seconds == 1 ? L"%u second" : L"%u seconds", seconds);
  }
  return text;
}

}  // namespace

CString signing::TimedOutMessage(const CString& waitingFor) {
  const CString what = waitingFor.IsEmpty() ? CString(L"The signing did not end") : waitingFor;
  return what + L" within " + DurationText(signing::TimeLimit()) + L", so the signing was stopped.";
}

CString GetLastSigningMessage() { return t_lastMessage; }
CString GetLastSigningDetail() { return t_lastDetail; }
void SetLastSigningMessage(const CString& message, const CString& detail) {
  t_lastMessage = message;
  t_lastDetail = detail;
}

DWORD ReadCertificateFile(LPCWSTR lpszPath, std::string& bytes) {
  const CString path(lpszPath);
  const CString named = L"The certificate file " + path;
  signing::WaitingFor(named + L" could not be read");
  int err = 0;
  mode_t type = 0;
  switch (ReadRegularFile(FileNameToBytes(path), bytes, err, type)) {
    case FileRead::Ok: Succeed(); return 0;
    case FileRead::Missing: Fail(ERROR_FILE_NOT_FOUND, named + L" cannot be found: " + ErrnoText(err) + L"."); break;
    case FileRead::Refused: Fail(ERROR_ACCESS_DENIED, named + L" may not be read: " + ErrnoText(err) + L"."); break;
    case FileRead::NotRegular:
      Fail(ERROR_BAD_FILE_TYPE, named + L" is " + FileTypeText(type) + L", not a file, so it was not read.");
      break;
    case FileRead::TooLarge: Fail(ERROR_FILE_TOO_LARGE, named + L" is too large to be a certificate file."); break;
    case FileRead::Failed: Fail(ERROR_INVALID_DATA, named + L" could not be read: " + ErrnoText(err) + L"."); break;
  }
  OPENSSL_cleanse(bytes.data(), bytes.size());
  bytes.clear();
  return GetLastError();
}

LONG CertificateTimeValidity(PCCERT_CONTEXT pCert) {
  if (pCert == nullptr || pCert->pData == nullptr) return 1;
  const X509* cert = pCert->pData->cert.get();
  // X509_cmp_current_time: below 0 for a time already past, above 0 for one to come.
  if (X509_cmp_current_time(X509_get0_notBefore(cert)) > 0) return -1;
  if (X509_cmp_current_time(X509_get0_notAfter(cert)) < 0) return 1;
  return 0;
}

CString CertificateValidityProblem(PCCERT_CONTEXT pCert) {
  const LONG validity = CertificateTimeValidity(pCert);
  if (validity == 0) return CString();
  const X509* cert = pCert->pData->cert.get();
  const CString named = L"The certificate \"" + GetCertificateSubject(pCert) + L"\"";
  if (validity < 0) return named + L" is valid only from " + DateText(X509_get0_notBefore(cert)) + L" on.";
  return named + L" expired on " + DateText(X509_get0_notAfter(cert)) + L".";
}

CString GetCertificateSubject(PCCERT_CONTEXT pCert) {
  if (pCert == nullptr || pCert->pData == nullptr) return CString();
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  // One line, values in UTF-8 rather than escaped.
  X509_NAME_print_ex(bio.get(), X509_get_subject_name(pCert->pData->cert.get()), 0,
                     XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
  char* p = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &p);
  return CString::FromUtf8(std::string(p, static_cast<size_t>(n > 0 ? n : 0)));
}

bool CertificateAllowsUsage(PCCERT_CONTEXT pCert, LPCSTR pszUsage) {
  if (pCert == nullptr || pCert->pData == nullptr || pszUsage == nullptr) return false;
  X509* cert = pCert->pData->cert.get();
  int critical = 0;
  auto* usages = static_cast<EXTENDED_KEY_USAGE*>(X509_get_ext_d2i(cert, NID_ext_key_usage, &critical, nullptr));
  if (usages == nullptr) return critical == -1;  // -1: no such extension, so every usage
  bool found = false;
  for (int i = 0; i < sk_ASN1_OBJECT_num(usages) && !found; ++i) {
    char oid[128];
    OBJ_obj2txt(oid, sizeof oid, sk_ASN1_OBJECT_value(usages, i), 1);
    found = std::strcmp(oid, pszUsage) == 0;
  }
  EXTENDED_KEY_USAGE_free(usages);
  return found;
}

CString GetPersonalStoreFolder() {
  std::string maker = "Tessarine", program = "Tessarine";
  if (CWinApp* app = AfxGetApp()) {
    if (app->m_pszRegistryKey && *app->m_pszRegistryKey) maker = CString(app->m_pszRegistryKey).ToUtf8();
    if (app->m_pszAppName && *app->m_pszAppName) program = CString(app->m_pszAppName).ToUtf8();
  }
  return CString::FromUtf8(HomeDataFolder() + "/" + maker + "/" + program + "/certificates");
}

}  // namespace tsr

using namespace tsr;

HCERTSTORE PFXImportCertStore(CRYPT_DATA_BLOB* pPFX, LPCWSTR szPassword, DWORD) {
  if (pPFX == nullptr || pPFX->cbData == 0 || pPFX->pbData == nullptr) {
    Fail(CRYPT_E_BAD_ENCODE, L"The certificate file is empty.");
    return nullptr;
  }
  const std::string bytes(reinterpret_cast<const char*>(pPFX->pbData), pPFX->cbData);
  SecretBytes password(ToUtf8(szPassword));
  auto store = std::make_shared<StoreImpl>();
  CString reason;
  switch (ReadPkcs12File(bytes, password.bytes, store->certs, reason)) {
    case ReadPkcs12::WrongPassword:
      Fail(ERROR_INVALID_PASSWORD, L"The password does not open the certificate file.");
      return nullptr;
    case ReadPkcs12::NotPkcs12:
      Fail(CRYPT_E_BAD_ENCODE, CString(L"The file is not a PKCS #12 certificate file that can be read") +
                                   (reason.IsEmpty() ? CString() : L" (" + reason + L")") + L".");
      return nullptr;
    case ReadPkcs12::Ok: break;
  }
  Succeed();
  return new StoreHandle{store};
}

HCERTSTORE CertOpenStore(LPCSTR lpszStoreProvider, DWORD, void*, DWORD dwFlags, const void* pvPara) {
  const CString name = pvPara ? CString(static_cast<LPCWSTR>(pvPara)) : CString();
  if (lpszStoreProvider != CERT_STORE_PROV_SYSTEM_W || (dwFlags & CERT_SYSTEM_STORE_CURRENT_USER) == 0 ||
      name.CompareNoCase(L"MY") != 0) {
    Fail(ERROR_FILE_NOT_FOUND, L"Only the personal certificate store \"MY\" of the current user exists.");
    return nullptr;
  }
  const std::string folder = GetPersonalStoreFolder().ToUtf8();
  signing::WaitingFor(L"The personal certificate store " + CString::FromUtf8(folder) + L" could not be read");
  // The store is there from the first look on, for the user to fill.
  MakeFolders(folder);
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      std::string n = e->d_name;
      std::string lower = n;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      const bool pkcs12 = lower.size() > 4 && (lower.ends_with(".pfx") || lower.ends_with(".p12"));
      if (pkcs12) names.push_back(n);
    }
    ::closedir(dir);
  }
  // A fixed order, so that "the first" certificate is the same every time.
  std::sort(names.begin(), names.end());
  auto store = std::make_shared<StoreImpl>();
  for (const std::string& n : names) {
    // What cannot be read, or is no file at all, is no certificate of the
    // store's.
    SecretBytes bytes;
    int err = 0;
    mode_t type = 0;
    if (ReadRegularFile(folder + "/" + n, bytes.bytes, err, type) != FileRead::Ok || bytes.bytes.empty()) continue;
    CString reason;
    // Files the store cannot open without a password are not its own.
    ReadPkcs12File(bytes.bytes, std::string(), store->certs, reason);
  }
  Succeed();
  return new StoreHandle{store};
}

PCCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE hCertStore, DWORD, DWORD, DWORD dwFindType, const void* pvFindPara,
                                          PCCERT_CONTEXT pPrevCertContext) {
  auto* handle = static_cast<StoreHandle*>(hCertStore);
  size_t next = 0;
  if (pPrevCertContext != nullptr) {
    next = static_cast<const ContextImpl*>(pPrevCertContext)->index + 1;
    CertFreeCertificateContext(pPrevCertContext);
  }
  if (handle == nullptr) {
    Fail(ERROR_INVALID_PARAMETER, L"No certificate store.");
    return nullptr;
  }
  const auto& certs = handle->store->certs;
  for (size_t i = next; i < certs.size(); ++i) {
    if (FindMatches(*certs[i], dwFindType, pvFindPara)) {
      Succeed();
      return MakeContext(handle->store, hCertStore, i);
    }
  }
  CString what = L"No certificate in the store matches";
  if (dwFindType == CERT_FIND_SUBJECT_STR_W && pvFindPara)
    what += L" the subject \"" + CString(static_cast<LPCWSTR>(pvFindPara)) + L"\"";
  else if (dwFindType == CERT_FIND_ENHKEY_USAGE) what = L"The store holds no certificate for code signing";
  Fail(CRYPT_E_NOT_FOUND, what + L".");
  return nullptr;
}

PCCERT_CONTEXT CertDuplicateCertificateContext(PCCERT_CONTEXT pCertContext) {
  if (pCertContext == nullptr) return nullptr;
  const auto* ctx = static_cast<const ContextImpl*>(pCertContext);
  return MakeContext(ctx->store, ctx->hCertStore, ctx->index);
}

BOOL CertFreeCertificateContext(PCCERT_CONTEXT pCertContext) {
  if (pCertContext == nullptr) return TRUE;
  const auto* ctx = static_cast<const ContextImpl*>(pCertContext);
  --ctx->store->liveContexts;
  delete ctx;
  return TRUE;
}

BOOL CertCloseStore(HCERTSTORE hCertStore, DWORD dwFlags) {
  auto* handle = static_cast<StoreHandle*>(hCertStore);
  if (handle == nullptr) return TRUE;
  const bool stillHeld = handle->store->liveContexts > 0;
  delete handle;  // certificates still held keep what they need
  if (stillHeld && (dwFlags & CERT_CLOSE_STORE_CHECK_FLAG) != 0) {
    SetLastError(0x80092013);  // a close with certificates still in use
    return FALSE;
  }
  return TRUE;
}

BOOL CryptUIWizDigitalSign(DWORD dwFlags, HWND, LPCWSTR, PCCRYPTUI_WIZ_DIGITAL_SIGN_INFO pInfo,
                           const void** ppSignContext) {
  if (ppSignContext) *ppSignContext = nullptr;
  if ((dwFlags & CRYPTUI_WIZ_NO_UI) == 0)
    return Fail(ERROR_INVALID_PARAMETER, L"Signing is only offered without its wizard.");
  if (pInfo == nullptr || pInfo->dwSize < sizeof(CRYPTUI_WIZ_DIGITAL_SIGN_INFO) ||
      pInfo->dwSubjectChoice != CRYPTUI_WIZ_DIGITAL_SIGN_SUBJECT_FILE || pInfo->pwszFileName == nullptr ||
      *pInfo->pwszFileName == L'\0' || pInfo->dwSigningCertChoice != CRYPTUI_WIZ_DIGITAL_SIGN_CERT ||
      pInfo->pSigningCertContext == nullptr || pInfo->pSigningCertContext->pData == nullptr)
    return Fail(ERROR_INVALID_PARAMETER, L"The signing request names no file or no certificate.");
  const CertificateData& cert = *pInfo->pSigningCertContext->pData;
  if (!cert.key)
    return Fail(NTE_BAD_KEYSET, L"The private key of the certificate \"" +
                                    GetCertificateSubject(pInfo->pSigningCertContext) + L"\" is not available.");
  // A signature from a certificate outside its dates does not verify, and
  // the signature it would replace may well have.
  const CString validity = CertificateValidityProblem(pInfo->pSigningCertContext);
  if (!validity.IsEmpty()) return Fail(CERT_E_EXPIRED, validity);
  const auto* ext = pInfo->pSignExtInfo;
  const char* hash = HashName(ext ? ext->pszHashAlg : nullptr);
  if (hash == nullptr) return Fail(ERROR_INVALID_PARAMETER, L"The hash algorithm is not one the signing offers.");

  // The file itself, not a link to it, gets the signed copy's place.
  std::string target;
  {
    signing::WaitingFor(L"The file " + CString(pInfo->pwszFileName) + L" could not be read");
    char* real = ::realpath(FileNameToBytes(pInfo->pwszFileName).c_str(), nullptr);
    if (real == nullptr) {
      const int err = errno;
      return Fail(ErrnoCode(err), L"The file to sign cannot be found: " + ErrnoText(err) + L".");
    }
    target = real;
    std::free(real);
  }
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return Fail(ERROR_FILE_NOT_FOUND, L"The file to sign is not a regular file.");
  // A file the user may not write is refused before anything is signed,
  // as a save of it is.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    const int err = errno;
    return Fail(ERROR_ACCESS_DENIED, L"The file " + CString::FromUtf8(target) + L" may not be written (" +
                                         ErrnoText(err) + L"), so it cannot be signed.");
  }
  SignedFrom signedFrom;
  if (const int err = ReadSignedFrom(target, signedFrom))
    return Fail(ErrnoCode(err), L"The file to sign cannot be read: " + ErrnoText(err) + L".");

  // The tool writes a new file and never overwrites one: it writes into a
  // private folder on the user's runtime file system, and nothing lies
  // beside the file while it waits for a time-stamp server.
  const std::string name = target.substr(target.rfind('/') + 1);
  // A stop waits until the private folder is gone, as it waits for the
  // tool: nothing the signing made outlives a Cancel. Declared before the
  // folder, so that it lets go after the folder went.
  struct HeldForStop {
    std::shared_ptr<signing::Cancellation> c = signing::CurrentCancellation();
    HeldForStop() {
      if (c) c->SetRunningTool(true);
    }
    ~HeldForStop() { Release(); }
    void Release() {
      if (c) c->SetRunningTool(false);
      c.reset();
    }
  } heldForStop;
  signing::OutputFolder outFolder;
  if (outFolder.Path().empty())
    return Fail(ErrnoCode(outFolder.Error()),
                L"No private folder for the signed copy could be made: " + ErrnoText(outFolder.Error()) + L".");
  const std::string out = outFolder.File(name);

  signing::ToolRun run;
  run.argv = {CString(TSR_SIGNING_TOOL).ToUtf8(), "sign", "-pkcs12", signing::kKeyPath};
  // The password travels on standard input: never an argument, which any
  // user could read from the process list.
  if (!cert.key->password.bytes.empty()) run.argv.insert(run.argv.end(), {"-readpass", "-"});
  run.argv.insert(run.argv.end(), {"-h", hash});
  if (ext != nullptr && ext->pwszDescription != nullptr && *ext->pwszDescription != L'\0')
    run.argv.insert(run.argv.end(), {"-n", ToUtf8(ext->pwszDescription)});
  if (ext != nullptr && ext->pwszMoreInfoLocation != nullptr && *ext->pwszMoreInfoLocation != L'\0')
    run.argv.insert(run.argv.end(), {"-i", ToUtf8(ext->pwszMoreInfoLocation)});
  const CString url = pInfo->pwszTimestampURL != nullptr ? CString(pInfo->pwszTimestampURL) : CString();
  if (!url.IsEmpty()) run.argv.insert(run.argv.end(), {"-ts", url.ToUtf8()});
  const CString waitingFor =
      url.IsEmpty() ? CString(L"The signing tool did not finish") : L"The timestamp server " + url + L" did not answer";
  signing::WaitingFor(waitingFor);
  run.argv.insert(run.argv.end(), {"-in", target, "-out", out});
  run.key = cert.key->pkcs12.bytes;
  run.password = cert.key->password.bytes;
  const signing::ToolResult result = signing::RunTool(run);
  OPENSSL_cleanse(run.key.data(), run.key.size());
  OPENSSL_cleanse(run.password.data(), run.password.size());

  switch (result.status) {
    case signing::ToolResult::NotFound:
      return Fail(ERROR_SERVICE_DOES_NOT_EXIST, L"The signing tool " TSR_SIGNING_TOOL L" is not installed.");
    case signing::ToolResult::Failed:
      return Fail(HRESULT_SIGNING_FAILED, L"The signing tool could not be run: " + ErrnoText(result.error) + L".");
    case signing::ToolResult::Cancelled: return Fail(ERROR_CANCELLED, L"Signing was cancelled.");
    case signing::ToolResult::TimedOut: return Fail(ERROR_TIMEOUT, signing::TimedOutMessage(waitingFor));
    case signing::ToolResult::Exited: break;
  }
  // From here on the steps may read a file that stops answering; a stop no
  // longer waits for them.
  heldForStop.Release();
  const WholeFile signedFile = ReadWholeFile(out);
  if (result.exitCode != 0 || !signedFile.exists || signedFile.bytes.empty()) {
    // What the tool said stays beside the reason, for whoever needs it.
    if (result.exitCode != 0) {
      const ToolFailure failure = ClassifyToolFailure(result.output, url);
      return Fail(failure.code, failure.reason, ToolMessage(result.output));
    }
    return Fail(HRESULT_SIGNING_FAILED, L"The signing tool ended without writing the signed file.",
                ToolMessage(result.output));
  }
  // A stop that came while the tool finished still keeps the file as it was;
  // from here on none does.
  if (const auto cancellation = signing::CurrentCancellation(); cancellation && !cancellation->BeginReplacing()) {
    if (cancellation->Current() == signing::Cancellation::TimedOut)
      return Fail(ERROR_TIMEOUT, signing::TimedOutMessage(waitingFor));
    return Fail(ERROR_CANCELLED, L"Signing was cancelled.");
  }
  if (!StillAsSigned(target, signedFrom))
    return Fail(ERROR_FILE_INVALID, L"The file " + CString::FromUtf8(target) +
                                        L" was changed by another program while it was being signed, so the signed "
                                        L"copy did not replace it: the file keeps that change and is not signed.");
  if (const int err = tsr::ReplaceFileContent(target, signedFile.bytes, st.st_mode & 07777))
    return Fail(ErrnoCode(err), L"The signed file could not replace the original: " + ErrnoText(err) + L".");
  Succeed();
  return TRUE;
}

// Sign Script: real .ps1 files signed by the signing tool with certificates
// made here by openssl, the choice of certificate, failures that leave the
// file as it was, and the document's reload of the signed text.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/CustomEditCtrl.h"
#include "app/Resource.h"
#include "app/TessarineApp.h"
#include "app/TessarineDoc.h"
#include "editctrl/TsrEditView.h"
#include "platform/backend/headless/Headless.h"
#include "platform/base/Launch.h"
#include "platform/base/Registry.h"
#include "platform/framework/Framework.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/HungFileSystem.h"
#include "tests/support/OtherUser.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SigningFixtures.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using tsr::test::ClosedPort;
using tsr::test::MustRun;
using tsr::test::ProcessEnded;
using tsr::test::ReadWholeFile;
using tsr::test::RunningChildren;
using tsr::test::RunTool;
using tsr::test::SilentServer;
using tsr::test::TimestampServer;
using tsr::test::WaitFor;
using tsr::test::Write;

CString Str(const fs::path& p) { return CString::FromUtf8(p.string()); }

const char kPassword[] = "pa ss\"word";
const char kBlock[] = "# SIG # Begin signature block";

// Self-signed certificates made once for all tests: two for code signing,
// one for TLS only, each as PEM and as PKCS #12 files.
struct Certificates {
  tsr::test::TempFolder folder{"tsr-certs"};
  fs::path Dir() const { return folder.Path(); }

  void Make(const std::string& name, const std::string& cn, const std::string& eku) {
    const fs::path cnf = Dir() / (name + ".cnf");
    Write(cnf, "[req]\ndistinguished_name=dn\nprompt=no\nx509_extensions=ext\n[dn]\nCN=" + cn +
                   "\nO=Tessarine Tests\n[ext]\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature\n"
                   "extendedKeyUsage=" +
                   eku + "\nsubjectKeyIdentifier=hash\n");
    MustRun({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", Key(name), "-out", Pem(name),
             "-days", "3", "-config", cnf.string()});
  }
  // A code-signing certificate valid only between two dates (YYYYMMDDhhmmssZ).
  void MakeDated(const std::string& name, const std::string& cn, const std::string& from, const std::string& to) {
    const fs::path ca = Dir() / ("ca-" + name);
    fs::create_directories(ca);
    Write(ca / "index.txt", "");
    Write(ca / "serial", "01\n");
    const fs::path cnf = ca / "ca.cnf";
    Write(cnf, "[ca]\ndefault_ca=d\n[d]\ndatabase=" + (ca / "index.txt").string() +
                   "\nserial=" + (ca / "serial").string() + "\nnew_certs_dir=" + ca.string() +
                   "\ndefault_md=sha256\npolicy=p\nx509_extensions=ext\nunique_subject=no\n[p]\ncommonName=supplied\n"
                   "[ext]\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=codeSigning\n"
                   "[req]\ndistinguished_name=dn\nprompt=no\n[dn]\nCN=" +
                   cn + "\n");
    const std::string csr = (ca / "req.csr").string();
    MustRun({"openssl", "req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", Key(name), "-out", csr, "-config",
             cnf.string()});
    MustRun({"openssl", "ca", "-batch", "-config", cnf.string(), "-selfsign", "-keyfile", Key(name), "-in", csr, "-out",
             Pem(name), "-startdate", from, "-enddate", to});
  }
  std::string Key(const std::string& name) const { return (Dir() / (name + ".key")).string(); }
  std::string Pem(const std::string& name) const { return (Dir() / (name + ".pem")).string(); }
  // A PKCS #12 file of the named key and certificate with extra certificates.
  fs::path Pfx(const std::string& name, const std::string& file, const std::string& password,
               const std::vector<std::string>& extras = {}) const {
    const fs::path out = Dir() / file;
    std::vector<std::string> argv = {"openssl", "pkcs12", "-export",    "-inkey",   Key(name),         "-in",
                                     Pem(name), "-out",   out.string(), "-passout", "pass:" + password};
    if (!extras.empty()) {
      const fs::path chain = Dir() / (file + ".chain");
      std::string all;
      for (const auto& e : extras) all += ReadWholeFile(Pem(e));
      Write(chain, all);
      argv.insert(argv.end(), {"-certfile", chain.string()});
    }
    MustRun(argv);
    return out;
  }

  Certificates() {
    Make("code", "Test Signer One", "codeSigning");
    Make("code2", "Shared Name Code", "codeSigning");
    Make("tls", "Shared Name TLS", "serverAuth");
    Make("filler1", "Filler One", "serverAuth");
    Make("filler2", "Filler Two", "serverAuth");
    Make("filler3", "Filler Three", "serverAuth");
    MakeDated("expired", "Dated Signer Expired", "20200101000000Z", "20200102000000Z");
    MakeDated("future", "Dated Signer Future", "20400101000000Z", "20410101000000Z");
  }
};

Certificates& Certs() {
  static Certificates* certs = new Certificates;
  return *certs;
}

const std::string kScript = "Write-Host \"hello\"\r\n# a comment\r\nGet-Date\r\n";

// osslsigncode verify against the certificate expected to have signed.
bool Verifies(const fs::path& file, const std::string& caPem, std::string* out = nullptr) {
  int code = -1;
  const std::string said = RunTool({"osslsigncode", "verify", "-CAfile", caPem, "-in", file.string()}, &code);
  if (out) *out = said;
  return code == 0;
}

// A shorter time for the signing tool than the minute it is given.
class ScopedTimeLimit {
public:
  explicit ScopedTimeLimit(DWORD ms) : m_old(tsr::SetSigningTimeLimit(ms)) {}
  ~ScopedTimeLimit() { tsr::SetSigningTimeLimit(m_old); }

private:
  DWORD m_old;
};

// The signing tools this process runs now.
std::vector<pid_t> OurTools() { return RunningChildren(::getpid(), "osslsigncode"); }

// Files under root holding exactly these bytes, but for the one expected.
std::vector<fs::path> CopiesOf(const std::string& bytes, const fs::path& root, const fs::path& original) {
  std::vector<fs::path> copies;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    if (!it->is_regular_file(ignored) || it->file_size(ignored) != bytes.size()) continue;
    if (it->path() != original && ReadWholeFile(it->path()) == bytes) copies.push_back(it->path());
  }
  return copies;
}

// The personal store under a temporary data folder, with an application
// naming maker and program.
class SigningTest : public ::testing::Test {
protected:
  void SetUp() override {
    Certs();
    fs::create_directory(RuntimeFolder());
    fs::permissions(RuntimeFolder(), fs::perms::owner_all);
    setenv("XDG_DATA_HOME", (temp.Path() / "data").string().c_str(), 1);
    tsr::SetRegistryFolder(Str(temp.Path() / "config"));
    app = std::make_unique<CTessarineApp>();
    app->SetRegistryKey(TSR_MAKER_NAME);
    script = temp.Path() / "script.ps1";
    Write(script, kScript);
  }
  void TearDown() override {
    app.reset();
    tsr::SetRegistryFolder(CString());
    unsetenv("XDG_DATA_HOME");
  }
  fs::path StoreFolder() const { return fs::path(tsr::GetPersonalStoreFolder().ToUtf8()); }
  // Puts a password-less PKCS #12 file of the certificate into the store.
  void AddToStore(const std::string& name, const std::string& file) {
    fs::create_directories(StoreFolder());
    fs::copy_file(Certs().Pfx(name, "store-" + file, ""), StoreFolder() / file, fs::copy_options::overwrite_existing);
  }
  // The user's private runtime folder, where the signed copy is made.
  fs::path RuntimeFolder() const { return temp.Path() / "runtime"; }
  // Only the original bytes, and nothing the signing left beside them or
  // in the runtime folder.
  void ExpectUntouched() {
    EXPECT_EQ(ReadWholeFile(script), kScript);
    ExpectNoLeftovers();
  }
  void ExpectNoLeftovers() {
    ExpectNothingBesideTheScript();
    for (const auto& e : fs::directory_iterator(RuntimeFolder())) ADD_FAILURE() << "left behind: " << e.path();
  }
  void ExpectNothingBesideTheScript() {
    for (const auto& e : fs::directory_iterator(temp.Path()))
      EXPECT_EQ(e.path().filename().string().rfind(".tsr-sign", 0), std::string::npos) << e.path();
  }

  tsr::test::TempFolder temp{"tsr-sign"};
  tsr::test::ScopedEnv runtime{"XDG_RUNTIME_DIR", (temp.Path() / "runtime").string()};
  std::unique_ptr<CTessarineApp> app;
  fs::path script;
};

}  // namespace

TEST_F(SigningTest, APfxFileSignsTheScriptAndTheSignatureVerifies) {
  const fs::path pfx = Certs().Pfx("code", "code.pfx", kPassword);
  ::chmod(script.c_str(), 0640);
  ASSERT_EQ(SignWithPfxFile(Str(script), Str(pfx), CString::FromUtf8(kPassword), L""), 0u)
      << tsr::GetLastSigningMessage().ToUtf8();
  const std::string signedText = ReadWholeFile(script);
  EXPECT_EQ(signedText.rfind(kScript, 0), 0u) << "the script's own text comes first, unchanged";
  EXPECT_NE(signedText.find(kBlock), std::string::npos);
  EXPECT_TRUE(Verifies(script, Certs().Pem("code")));
  struct stat st {};
  ASSERT_EQ(::stat(script.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Nothing of the signing stays beside the file, nor in the private folder.
  for (const auto& e : fs::directory_iterator(temp.Path())) {
    if (e.path() != RuntimeFolder()) {
      EXPECT_EQ(e.path(), script);
    }
  }
  ExpectNoLeftovers();
}

// The signed copy takes the script's place as a save does: a script with
// set-id bits keeps them, and a second name of it shows the signed text too.
TEST_F(SigningTest, TheSignedScriptKeepsItsModeAndItsOtherName) {
  const fs::path pfx = Certs().Pfx("code", "code.pfx", kPassword);
  const fs::path alias = temp.Path() / "alias.ps1";
  fs::create_hard_link(script, alias);
  ASSERT_EQ(::chmod(script.c_str(), 06755), 0);
  ASSERT_EQ(SignWithPfxFile(Str(script), Str(pfx), CString::FromUtf8(kPassword), L""), 0u)
      << tsr::GetLastSigningMessage().ToUtf8();
  EXPECT_TRUE(Verifies(script, Certs().Pem("code")));
  EXPECT_EQ(ReadWholeFile(alias), ReadWholeFile(script));
  struct stat st {};
  ASSERT_EQ(::stat(script.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 06755u);
  EXPECT_EQ(st.st_nlink, 2u);
  ExpectNoLeftovers();
}

// A script the user may not write is refused before anything is signed, as
// a save of it is, and stays as it was. The signing runs as an ordinary user
// in a child process: the superuser may write any file.
TEST_F(SigningTest, AScriptTheUserMayNotWriteIsRefused) {
  if (!tsr::test::CanBecomeOtherUser()) GTEST_SKIP() << "only the superuser can sign as another user";
  const tsr::test::User user;
  ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
  const fs::path pfx = temp.Path() / "code.pfx";
  fs::copy_file(Certs().Pfx("code", "code.pfx", kPassword), pfx);
  ASSERT_EQ(::chmod(pfx.c_str(), 0644), 0);
  const fs::path runtime = temp.Path() / "runtime-of-user";
  fs::create_directory(runtime);
  ASSERT_EQ(::chown(runtime.c_str(), user.uid, user.gid), 0);
  ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
  const std::string text = "Write-Host \"ro\"\r\n";
  struct Case {
    const char* what;
    uid_t owner;
    mode_t mode;
  } cases[] = {
      {"the user's own, mode 0444", user.uid, 0444},
      {"another user's, mode 0644", tsr::test::kOtherUser, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path ro = temp.Path() / "ro.ps1";
    fs::remove(ro);
    Write(ro, text);
    ASSERT_EQ(::chown(ro.c_str(), c.owner, user.gid), 0);
    ASSERT_EQ(::chmod(ro.c_str(), c.mode), 0);
    const int answer = tsr::test::RunAsUser(user, [&] {
      ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      const DWORD result = SignWithPfxFile(Str(ro), Str(pfx), CString::FromUtf8(kPassword), L"");
      if (result != ERROR_ACCESS_DENIED) return 1;
      return tsr::GetLastSigningMessage().Find(L"may not be written") >= 0 ? 0 : 2;
    });
    EXPECT_EQ(answer, 0) << "1: not refused for want of access, 2: not said so";
    EXPECT_EQ(ReadWholeFile(ro), text);
    struct stat st {};
    ASSERT_EQ(::stat(ro.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(st.st_uid, c.owner);
  }
}

// A change another program makes to the script while the signing waits
// (for a time-stamp server, here for a stand-in tool held by the test) is
// kept: the signed copy of the file as it was replaces nothing, and the
// signing says why. Whether the file is the same one, its bytes and their
// time each tell a change.
TEST_F(SigningTest, AChangeMadeWhileTheSigningWaitsIsKeptAndReported) {
  const fs::path pfx = Certs().Pfx("code", "code.pfx", kPassword);
  const fs::path bin = temp.Path() / "bin", started = temp.Path() / "started", gate = temp.Path() / "gate";
  fs::create_directories(bin);
  // The stand-in reads its input at once, as the tool does, and writes the
  // signed copy once the gate is gone.
  Write(bin / "osslsigncode",
        "#!/bin/sh\n"
        "while [ $# -gt 0 ]; do case \"$1\" in -in) in=$2;; -out) out=$2;; esac; shift; done\n"
        "cat \"$in\" > \"$out\"\n"
        "touch '" +
            started.string() +
            "'\n"
            "while [ -e '" +
            gate.string() +
            "' ]; do sleep 0.01; done\n"
            "printf '# SIG # Begin signature block\\r\\n# stand-in\\r\\n' >> \"$out\"\n");
  fs::permissions(bin / "osslsigncode", fs::perms::owner_all);
  tsr::test::ScopedEnv path("PATH", bin.string() + ":" + std::getenv("PATH"));
  const std::string added = "Get-Date\r\n";
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string expected;
  } cases[] = {
      {"a line appended", [&] { std::ofstream(script, std::ios::app | std::ios::binary) << added; }, kScript + added},
      {"the same size, the time put back",
       [&] {
         struct stat st {};
         ::stat(script.c_str(), &st);
         std::string same = kScript;
         same[0] = 'w';
         Write(script, same);
         const timespec times[2] = {st.st_atim, st.st_mtim};
         ::utimensat(AT_FDCWD, script.c_str(), times, 0);
       },
       "w" + kScript.substr(1)},
      {"another file of the same bytes put in its place",
       [&] {
         Write(temp.Path() / "new.ps1", kScript);
         fs::rename(temp.Path() / "new.ps1", script);
       },
       kScript},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(script, kScript);
    fs::remove(started);
    Write(gate, "");
    const CString file = Str(script), key = Str(pfx);
    tsr::BackgroundSigning signing([=] { return SignWithPfxFile(file, key, CString::FromUtf8(kPassword), L""); });
    ASSERT_TRUE(WaitFor([&] { return fs::exists(started); })) << "the tool never started";
    c.change();
    fs::remove(gate);
    CString said;
    EXPECT_EQ(signing.Wait(&said), ERROR_FILE_INVALID) << said.ToUtf8();
    EXPECT_NE(said.Find(L"was changed by another program while it was being signed"), -1) << said.ToUtf8();
    EXPECT_EQ(ReadWholeFile(script), c.expected);
    ExpectNoLeftovers();
  }
  // Left alone meanwhile, the same file is signed.
  Write(script, kScript);
  ASSERT_EQ(SignWithPfxFile(Str(script), Str(pfx), CString::FromUtf8(kPassword), L""), 0u)
      << tsr::GetLastSigningMessage().ToUtf8();
  EXPECT_NE(ReadWholeFile(script).find("# stand-in"), std::string::npos);
}

TEST_F(SigningTest, FailuresAreToldApartAndLeaveTheFileAsItWas) {
  const fs::path pfx = Certs().Pfx("code", "code.pfx", kPassword);
  const fs::path tlsPfx = Certs().Pfx("tls", "tls.pfx", kPassword);
  const fs::path junk = temp.Path() / "junk.pfx";
  Write(junk, "this is no certificate file");
  ClosedPort closed;
  struct Case {
    const char* what;
    fs::path pfx;
    const char* password;
    CString url;
    DWORD expected;
  } cases[] = {
      {"wrong password", pfx, "wrong", L"", ERROR_INVALID_PASSWORD},
      {"no such PFX file", temp.Path() / "missing.pfx", kPassword, L"", ERROR_FILE_NOT_FOUND},
      {"not a PFX file", junk, kPassword, L"", CRYPT_E_BAD_ENCODE},
      {"no code-signing certificate in it", tlsPfx, kPassword, L"", CRYPT_E_NOT_FOUND},
      {"timestamp server not answering", pfx, kPassword, closed.Url(), HRESULT_INTERNET_CANNOT_CONNECT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DWORD result = SignWithPfxFile(Str(script), Str(c.pfx), CString::FromUtf8(c.password), c.url);
    EXPECT_EQ(result, c.expected) << tsr::GetLastSigningMessage().ToUtf8();
    EXPECT_FALSE(tsr::GetLastSigningMessage().IsEmpty());
    EXPECT_EQ(tsr::GetLastSigningMessage().Find(CString::FromUtf8(kPassword)), -1);
    ExpectUntouched();
  }
  // A file type the tool does not sign.
  const fs::path js = temp.Path() / "script.js";
  Write(js, "WScript.Echo('x');\r\n");
  EXPECT_EQ(SignWithPfxFile(Str(js), Str(pfx), CString::FromUtf8(kPassword), L""), TRUST_E_SUBJECT_FORM_UNKNOWN);
  EXPECT_EQ(ReadWholeFile(js), "WScript.Echo('x');\r\n");
}

TEST_F(SigningTest, ATimestampServiceStampsTheSignature) {
  const fs::path pfx = Certs().Pfx("code", "code.pfx", kPassword);
  TimestampServer tsa(temp.Path());
  const CString url = tsa.Url();
  ASSERT_EQ(url.Find(L":/tsr"), -1) << "the service did not start";
  ASSERT_EQ(SignWithPfxFile(Str(script), Str(pfx), CString::FromUtf8(kPassword), url), 0u)
      << tsr::GetLastSigningMessage().ToUtf8();
  int code = -1;
  const std::string said = RunTool(
      {"osslsigncode", "verify", "-CAfile", Certs().Pem("code"), "-TSA-CAfile", tsa.Pem(), "-in", script.string()},
      &code);
  EXPECT_EQ(code, 0) << said;
  EXPECT_NE(said.find("Timestamp Server Signature verification: ok"), std::string::npos) << said;

  // Without a URL there is no timestamp.
  Write(script, kScript);
  ASSERT_EQ(SignWithPfxFile(Str(script), Str(pfx), CString::FromUtf8(kPassword), L""), 0u);
  std::string plain;
  EXPECT_TRUE(Verifies(script, Certs().Pem("code"), &plain));
  EXPECT_NE(plain.find("Timestamp is not available"), std::string::npos) << plain;
}

// A time-stamp that failed is told as what the server did, at the address
// tried; the tool's own words are kept apart, as a detail.
TEST_F(SigningTest, ATimestampFailureSaysWhatTheServerDid) {
  const fs::path pfx = Certs().Pfx("code", "code.pfx", kPassword);
  ClosedPort closed;
  tsr::test::AnsweringServer failing(500, "Internal Server Error", "text/plain", "oops");
  tsr::test::AnsweringServer page(200, "OK", "text/html", "<html>no stamp</html>");
  struct Case {
    const char* what;
    CString url;
    DWORD expected;
    const wchar_t* said;
  } cases[] = {
      {"refused", closed.Url(), HRESULT_INTERNET_CANNOT_CONNECT, L" refused the connection."},
      {"an error", failing.Url(), TRUST_E_TIME_STAMP, L" answered with an error: 500 Internal Server Error."},
      {"no timestamp", page.Url(), TRUST_E_TIME_STAMP, L" answered, but not with a timestamp."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SignWithPfxFile(Str(script), Str(pfx), CString::FromUtf8(kPassword), c.url), c.expected);
    EXPECT_EQ(tsr::GetLastSigningMessage(), L"The timestamp server " + c.url + c.said);
    EXPECT_NE(tsr::GetLastSigningDetail().Find(L"RFC 3161 timestamping failed"), -1)
        << tsr::GetLastSigningDetail().ToUtf8();
    ExpectUntouched();
  }
}

TEST_F(SigningTest, ASilentTimestampServerEndsTheSigningAtTheTimeLimit) {
  const fs::path pfx = Certs().Pfx("code", "code.pfx", kPassword);
  SilentServer silent;
  ScopedTimeLimit limit(2000);
  EXPECT_EQ(SignWithPfxFile(Str(script), Str(pfx), CString::FromUtf8(kPassword), silent.Url()), ERROR_TIMEOUT);
  const CString said = tsr::GetLastSigningMessage();
  EXPECT_NE(said.Find(L"The timestamp server " + silent.Url() + L" did not answer within 2 seconds"), -1)
      << said.ToUtf8();
  ExpectUntouched();
  EXPECT_TRUE(OurTools().empty()) << "the tool was ended";
}

TEST_F(SigningTest, ACancelledSigningEndsTheToolAndLeavesTheFile) {
  const fs::path pfx = Certs().Pfx("code", "code.pfx", kPassword);
  SilentServer silent;
  tsr::BackgroundSigning signing(
      [&] { return SignWithPfxFile(Str(script), Str(pfx), CString::FromUtf8(kPassword), silent.Url()); });
  std::vector<pid_t> tools;
  ASSERT_TRUE(WaitFor([&] { return !(tools = OurTools()).empty(); })) << "the tool waits for the server";
  EXPECT_FALSE(signing.IsDone());
  signing.Cancel();
  CString said;
  EXPECT_EQ(signing.Wait(&said), ERROR_CANCELLED);
  EXPECT_EQ(said, CString(L"Signing was cancelled."));
  EXPECT_TRUE(ProcessEnded(tools[0]));
  ExpectUntouched();
}

// A certificate file that is no file (a named pipe nobody writes to) is
// refused at once instead of holding the signing, named as the PFX file or
// lying in the store, where the store's other certificates still sign.
TEST_F(SigningTest, ACertificateFileThatIsNoFileIsRefusedAtOnce) {
  const fs::path fifo = temp.Path() / "zz.pfx";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(SignWithPfxFile(Str(script), Str(fifo), L"", L""), ERROR_BAD_FILE_TYPE);
  EXPECT_NE(tsr::GetLastSigningMessage().Find(L"is a named pipe"), -1) << tsr::GetLastSigningMessage().ToUtf8();
  ExpectUntouched();

  fs::create_directories(StoreFolder());
  ASSERT_EQ(::mkfifo((StoreFolder() / "zz.pfx").c_str(), 0600), 0);
  EXPECT_EQ(SignWithFirstCodeSigningCert(Str(script), L""), CRYPT_E_NOT_FOUND);
  ExpectUntouched();
  AddToStore("code2", "b-code.pfx");
  ASSERT_EQ(SignWithFirstCodeSigningCert(Str(script), L""), 0u) << tsr::GetLastSigningMessage().ToUtf8();
  EXPECT_TRUE(Verifies(script, Certs().Pem("code2")));
}

// A certificate file on a share that stopped answering holds the signing
// in a read that no stop can interrupt: Cancel and the time limit end the
// signing all the same, and when the file answers at last, the threads
// left waiting find their signing stopped and change nothing.
TEST_F(SigningTest, ASigningHeldByAFileThatDoesNotAnswerEndsAtCancelOrItsTimeLimit) {
  const fs::path pfx = Certs().Pfx("code", "code.pfx", kPassword);
  tsr::test::HungFileSystem share(temp.Path() / "share", {{"code.pfx", ReadWholeFile(pfx)}});
  ASSERT_EQ(share.Error(), "");
  const CString file = Str(script), hungPfx = Str(share.PathOf("code.pfx"));
  auto ended = std::make_shared<std::atomic<int>>(0);
  struct Case {
    const char* what;
    bool cancel;
    DWORD limit;
    DWORD expected;
    CString reason;
  } cases[] = {
      {"cancelled", true, 60000, ERROR_CANCELLED, L"Signing was cancelled."},
      {"past the time limit", false, 2000, ERROR_TIMEOUT,
       L"The certificate file " + hungPfx + L" could not be read within 2 seconds, so the signing was stopped."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTimeLimit limit(c.limit);
    const int readsBefore = share.WaitingReads();
    tsr::BackgroundSigning signing([=] {
      const DWORD result = SignWithPfxFile(file, hungPfx, CString::FromUtf8(kPassword), L"");
      ++*ended;
      return result;
    });
    ASSERT_TRUE(WaitFor([&] { return share.WaitingReads() > readsBefore; }));
    if (c.cancel) {
      EXPECT_TRUE(signing.Cancel());
    }
    CString said;
    EXPECT_EQ(signing.Wait(&said), c.expected);
    EXPECT_EQ(said, c.reason);
    EXPECT_TRUE(signing.IsDone());
    ExpectUntouched();
  }
  EXPECT_EQ(*ended, 0);
  share.Answer();
  ASSERT_TRUE(WaitFor([&] { return *ended == 2; })) << "the threads left waiting never ended";
  EXPECT_TRUE(OurTools().empty());
  ExpectUntouched();
}

// A program ended by a signal while the tool waits for the server: no copy
// of the key stays on any disk, nothing beside the script, and the tool
// ends with the program.
TEST_F(SigningTest, EndingTheProgramWhileItSignsLeavesNoKeyAndNoTool) {
  const fs::path pfx = Certs().Pfx("code", "code.pfx", kPassword);
  const std::string key = ReadWholeFile(pfx);
  SilentServer silent;
  for (const int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
      SignWithPfxFile(Str(script), Str(pfx), CString::FromUtf8(kPassword), silent.Url());
      ::_exit(0);
    }
    std::vector<pid_t> tools;
    const bool started = WaitFor([&] { return !(tools = RunningChildren(program, "osslsigncode")).empty(); });
    if (started) {
      // The key reaches the tool through a descriptor, not a path on disk.
      const std::string cmdline = ReadWholeFile("/proc/" + std::to_string(tools[0]) + "/cmdline");
      EXPECT_NE(cmdline.find(std::string("-pkcs12\0/dev/fd/3\0", 18)), std::string::npos) << cmdline;
    }
    ::kill(program, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    ASSERT_TRUE(started) << "the tool never ran";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig);
    EXPECT_TRUE(WaitFor([&] { return ProcessEnded(tools[0]); })) << "the tool runs on";
    for (const fs::path& root : {fs::path("/tmp"), RuntimeFolder(), temp.Path()})
      for (const fs::path& copy : CopiesOf(key, root, pfx)) ADD_FAILURE() << "a copy of the key: " << copy.string();
    EXPECT_EQ(ReadWholeFile(script), kScript);
    ExpectNothingBesideTheScript();
    // A signal the program can answer leaves nothing at all; what one it
    // cannot answer left in the runtime folder goes with the next signing.
    if (sig == SIGTERM) ExpectNoLeftovers();
  }
  ASSERT_EQ(SignWithPfxFile(Str(script), Str(pfx), CString::FromUtf8(kPassword), L""), 0u)
      << tsr::GetLastSigningMessage().ToUtf8();
  ExpectNoLeftovers();
}

// PATH entries that are not absolute (an empty one means the current
// folder) name whatever folder the editor was started from: a program of the
// tool's name there would be handed the key and its password.
TEST_F(SigningTest, ASigningToolInTheCurrentFolderIsNeverRun) {
  const fs::path pfx = Certs().Pfx("code", "code.pfx", kPassword);
  const fs::path here = temp.Path() / "here", ran = temp.Path() / "planted-ran";
  fs::create_directories(here / "bin");
  for (const fs::path& p : {here / "osslsigncode", here / "bin" / "osslsigncode"}) {
    Write(p, "#!/bin/sh\ncat > '" + ran.string() + "'\n");
    fs::permissions(p, fs::perms::owner_all);
  }
  const std::string tools = fs::path(tsr::FindProgramOnPath("osslsigncode")).parent_path().string();
  ASSERT_FALSE(tools.empty());
  struct Case {
    std::string path;
    DWORD expected;
  } cases[] = {
      {":" + tools, 0},
      {"bin:" + tools, 0},
      {tools + "::.", 0},
      {":bin", ERROR_SERVICE_DOES_NOT_EXIST},
  };
  const fs::path oldFolder = fs::current_path();
  fs::current_path(here);
  for (const Case& c : cases) {
    SCOPED_TRACE("PATH=" + c.path);
    tsr::test::ScopedEnv path("PATH", c.path);
    Write(script, kScript);
    EXPECT_EQ(SignWithPfxFile(Str(script), Str(pfx), CString::FromUtf8(kPassword), L""), c.expected)
        << tsr::GetLastSigningMessage().ToUtf8();
    if (c.expected == 0) EXPECT_TRUE(Verifies(script, Certs().Pem("code")));
    else ExpectUntouched();
  }
  fs::current_path(oldFolder);
  EXPECT_FALSE(fs::exists(ran)) << "the program in the current folder ran";
}

TEST_F(SigningTest, APfxFileWithALongChainIsRead) {
  // Well over eight kilobytes: a key with its chain of certificates.
  const fs::path pfx =
      Certs().Pfx("code", "chain.pfx", kPassword, {"tls", "filler1", "filler2", "filler3", "code2", "tls", "filler1"});
  ASSERT_GT(fs::file_size(pfx), 8096u);
  ASSERT_EQ(SignWithPfxFile(Str(script), Str(pfx), CString::FromUtf8(kPassword), L""), 0u)
      << tsr::GetLastSigningMessage().ToUtf8();
  EXPECT_TRUE(Verifies(script, Certs().Pem("code")));
}

TEST_F(SigningTest, TheStoreSubjectPrefersACodeSigningMatchInAnyLetterCase) {
  // The TLS certificate comes first in the store and matches too.
  AddToStore("tls", "a-tls.pfx");
  AddToStore("code2", "b-code.pfx");
  struct stat st {};
  ASSERT_EQ(::stat(StoreFolder().c_str(), &st), 0);
  ASSERT_EQ(SignWithStoreSubject(Str(script), L"sHARED nAME", L""), 0u) << tsr::GetLastSigningMessage().ToUtf8();
  EXPECT_TRUE(Verifies(script, Certs().Pem("code2")));

  // A certificate that may not sign code would make a signature that no
  // verification accepts: with only such a match the signing is refused as
  // it is for a PFX file, and a signature already there stays.
  const std::string signedBefore = ReadWholeFile(script);
  struct Case {
    const char* subject;
    const char* reason;
  } cases[] = {
      {"shared name tls", "No certificate for code signing"},
      {"Nobody Of That Name", "Nobody Of That Name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    EXPECT_EQ(SignWithStoreSubject(Str(script), CString::FromUtf8(c.subject), L""), CRYPT_E_NOT_FOUND);
    EXPECT_NE(tsr::GetLastSigningMessage().Find(CString::FromUtf8(c.reason)), -1)
        << tsr::GetLastSigningMessage().ToUtf8();
    EXPECT_TRUE(ReadWholeFile(script) == signedBefore) << "byte for byte";
  }
  Write(script, kScript);
  EXPECT_EQ(SignWithStoreSubject(Str(script), L"Shared Name TLS", L""), CRYPT_E_NOT_FOUND);
  ExpectUntouched();
}

TEST_F(SigningTest, WithoutSettingsTheFirstCodeSigningCertificateOfTheStoreSigns) {
  EXPECT_EQ(SignWithFirstCodeSigningCert(Str(script), L""), CRYPT_E_NOT_FOUND);
  ExpectUntouched();
  // The store folder is made private to the user on first use.
  struct stat st {};
  ASSERT_EQ(::stat(StoreFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  AddToStore("tls", "a-tls.pfx");
  EXPECT_EQ(SignWithFirstCodeSigningCert(Str(script), L""), CRYPT_E_NOT_FOUND);
  ExpectUntouched();
  AddToStore("code2", "b-code.pfx");
  ASSERT_EQ(SignWithFirstCodeSigningCert(Str(script), L""), 0u) << tsr::GetLastSigningMessage().ToUtf8();
  EXPECT_TRUE(Verifies(script, Certs().Pem("code2")));
}

// A certificate outside its validity dates makes a signature that does not
// verify: it is refused however it is chosen, and a signature the script
// already has stays byte for byte.
TEST_F(SigningTest, ACertificateOutsideItsDatesIsRefusedOnEveryPath) {
  ASSERT_EQ(
      SignWithPfxFile(Str(script), Str(Certs().Pfx("code", "code.pfx", kPassword)), CString::FromUtf8(kPassword), L""),
      0u);
  const std::string signedBefore = ReadWholeFile(script);
  struct Case {
    const char* cert;
    const wchar_t* reason;
  } cases[] = {
      {"expired", L"\"CN = Dated Signer Expired\" expired on 2020-01-02."},
      {"future", L"\"CN = Dated Signer Future\" is valid only from 2040-01-01 on."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cert);
    const fs::path pfx = Certs().Pfx(c.cert, std::string(c.cert) + ".pfx", kPassword);
    AddToStore(c.cert, "a-dated.pfx");
    const std::function<DWORD()> paths[] = {
        [&] { return SignWithPfxFile(Str(script), Str(pfx), CString::FromUtf8(kPassword), L""); },
        [&] { return SignWithStoreSubject(Str(script), L"dated signer", L""); },
        [&] { return SignWithFirstCodeSigningCert(Str(script), L""); },
    };
    for (const auto& sign : paths) {
      EXPECT_EQ(sign(), CERT_E_EXPIRED);
      EXPECT_NE(tsr::GetLastSigningMessage().Find(c.reason), -1) << tsr::GetLastSigningMessage().ToUtf8();
      EXPECT_TRUE(ReadWholeFile(script) == signedBefore) << "byte for byte";
    }
  }
  ExpectNoLeftovers();
  // A certificate of the store within its dates is the one that signs.
  AddToStore("code2", "b-code.pfx");
  ASSERT_EQ(SignWithFirstCodeSigningCert(Str(script), L""), 0u) << tsr::GetLastSigningMessage().ToUtf8();
  EXPECT_TRUE(Verifies(script, Certs().Pem("code2")));
}

TEST_F(SigningTest, EachEncodingIsSignedInItsOwn) {
  const fs::path pfx = Certs().Pfx("code", "code.pfx", kPassword);
  std::string utf16 = "\xFF\xFE";
  for (char c : kScript) utf16 += std::string{c, '\0'};
  struct Case {
    const char* what;
    std::string bytes;
    std::string blockBytes;
  } cases[] = {
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + kScript, kBlock},
      {"ANSI", "# caf\xE9\r\n" + kScript, kBlock},
      {"UTF-16 LE with its mark", utf16, std::string("#\0 \0S\0I\0G\0", 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(script, c.bytes);
    ASSERT_EQ(SignWithPfxFile(Str(script), Str(pfx), CString::FromUtf8(kPassword), L""), 0u)
        << tsr::GetLastSigningMessage().ToUtf8();
    const std::string signedBytes = ReadWholeFile(script);
    EXPECT_EQ(signedBytes.rfind(c.bytes, 0), 0u);
    EXPECT_NE(signedBytes.find(c.blockBytes, c.bytes.size()), std::string::npos);
    EXPECT_TRUE(Verifies(script, Certs().Pem("code")));
  }
}

namespace {

class CSignTestView : public CTsrEditView {
  DECLARE_DYNCREATE(CSignTestView)
public:
  CTsrEditCtrl* CreateEdit() override { return new CCustomEditCtrl; }
};
IMPLEMENT_DYNCREATE(CSignTestView, CTsrEditView)

class CSignTestChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(CSignTestChild)
};
IMPLEMENT_DYNCREATE(CSignTestChild, CMDIChildWnd)

class CSignTestMain : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CSignTestMain)
};
IMPLEMENT_DYNCREATE(CSignTestMain, CMDIFrameWnd)

// Sign Script on a document shown in a view of the editor's control.
class SignScriptTest : public SigningTest {
protected:
  void SetUp() override {
    SigningTest::SetUp();
    tsr::headless::ClearMessageBoxLog();
    tsr::headless::ClearModalLog();
    tmpl = new CMultiDocTemplate(129, RUNTIME_CLASS(CTessarineDoc), RUNTIME_CLASS(CSignTestChild),
                                 RUNTIME_CLASS(CSignTestView));
    app->AddDocTemplate(tmpl);
    main = new CSignTestMain;
    ASSERT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    app->m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    pfx = Certs().Pfx("code", "code.pfx", kPassword);
    app->WriteSettingString(L"Signing", L"PFXFile", Str(pfx));
    app->WriteSettingString(L"Signing", L"PFXWord", CString::FromUtf8(kPassword));
    app->WriteSettingString(L"Signing", L"TimestampURL", L"");
  }
  void TearDown() override {
    tsr::headless::OnNextMessageBox(nullptr);
    tsr::headless::OnNextModal(nullptr);
    if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    tsr::headless::Pump();
    SigningTest::TearDown();
  }
  CTessarineDoc* Open(const fs::path& p) { return static_cast<CTessarineDoc*>(app->OpenDocumentFile(Str(p))); }
  static CCustomEditCtrl* EditOf(CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    return static_cast<CCustomEditCtrl*>(static_cast<CSignTestView*>(doc->GetNextView(pos))->GetEditCtrl());
  }
  // Sign Script, its dialogs answered as they come: the one that shows the
  // signing under way by waiting for its end, any other by `other` (or as
  // Escape answers it).
  static void Sign(CTessarineDoc* doc, std::function<void(tsr::headless::ModalShown&)> other = nullptr) {
    AnswerDialogs(std::move(other));
    doc->OnCmdMsg(IDC_SIGNSCRIPT, CN_COMMAND, nullptr, nullptr);
  }
  static void AnswerDialogs(std::function<void(tsr::headless::ModalShown&)> other) {
    tsr::headless::OnNextModal([other](tsr::headless::ModalShown& shown) {
      AnswerDialogs(other);
      if (shown.caption == L"Signing") AwaitEnd(shown.dialog);
      else if (other) other(shown);
    });
  }
  // Lets the message loop run until the dialog has ended.
  static void AwaitEnd(HWND hDlg) {
    const bool ended = WaitFor([&] {
      tsr::headless::PollWatched();
      return tsr::DialogEnded(hDlg);
    });
    EXPECT_TRUE(ended) << "the signing dialog stayed";
  }
  // How often a dialog of that caption showed.
  static int DialogsShown(const wchar_t* caption) {
    int n = 0;
    for (const auto& shown : tsr::headless::ModalLog()) n += shown.caption == caption;
    return n;
  }
  // The one message box the command showed.
  CString OnlyMessage() const {
    const auto& log = tsr::headless::MessageBoxLog();
    return log.size() == 1 ? log[0].text : CString(L"<" + std::to_wstring(log.size()) + L" boxes>");
  }

  CMultiDocTemplate* tmpl = nullptr;
  CSignTestMain* main = nullptr;
  fs::path pfx;
};

std::string LongScript() {
  std::string s;
  for (int i = 0; i < 200; ++i) s += "Write-Host \"line " + std::to_string(i) + "\"\r\n";
  return s;
}

}  // namespace

TEST_F(SignScriptTest, TheSignedTextReplacesTheViewsAsOneUndoStep) {
  const std::string text = LongScript();
  Write(script, text);
  CTessarineDoc* doc = Open(script);
  ASSERT_NE(doc, nullptr);
  CCustomEditCtrl* edit = EditOf(doc);
  const CString before = edit->GetText();
  const int caret = before.Find(L"line 120");
  edit->SetCurOffset(caret);
  edit->GoToLine(101, TRUE, TRUE);
  edit->SetCurOffset(caret);
  const int top = edit->GetFirstVisibleLine();
  ASSERT_GT(top, 50);

  Sign(doc);
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty()) << OnlyMessage().ToUtf8();
  EXPECT_TRUE(Verifies(script, Certs().Pem("code")));
  const CString after = edit->GetText();
  EXPECT_EQ(after.Left(before.GetLength()), before);
  EXPECT_NE(after.Find(CString::FromUtf8(kBlock)), -1);
  EXPECT_EQ(edit->GetCurOffset(), caret);
  EXPECT_NEAR(edit->GetFirstVisibleLine(), top, 30);
  EXPECT_FALSE(edit->IsModified());
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetTitle(), CString(L"script.ps1"));

  ASSERT_TRUE(edit->Undo());
  EXPECT_EQ(edit->GetText(), before);
}

TEST_F(SignScriptTest, TheSignedFileIsTheSavedStateForUndoAndRedo) {
  CTessarineDoc* doc = Open(script);
  ASSERT_NE(doc, nullptr);
  CCustomEditCtrl* edit = EditOf(doc);
  const CString unsignedText = edit->GetText();
  Sign(doc);
  ASSERT_TRUE(tsr::headless::MessageBoxLog().empty()) << OnlyMessage().ToUtf8();
  const CString signedText = edit->GetText();
  ASSERT_NE(signedText, unsignedText);

  // Each step, the text it leaves and whether that differs from the file.
  struct Step {
    const char* what;
    std::function<BOOL()> act;
    CString text;
    BOOL modified;
  } steps[] = {
      {"undo the reload", [&] { return edit->Undo(); }, unsignedText, TRUE},
      {"redo it", [&] { return edit->Redo(); }, signedText, FALSE},
      {"type a letter",
       [&] {
         edit->SetCurOffset(0);
         return edit->InsertChar(L'x', FALSE);
       },
       L"x" + signedText, TRUE},
      {"undo the letter", [&] { return edit->Undo(); }, signedText, FALSE},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(step.act());
    EXPECT_EQ(edit->GetText(), step.text);
    EXPECT_EQ(edit->IsModified(), step.modified);
  }
  // The text matches its file again, so it may be signed again.
  doc->SetModifiedFlag(edit->IsModified());
  Sign(doc);
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty()) << OnlyMessage().ToUtf8();
  EXPECT_TRUE(Verifies(script, Certs().Pem("code")));
}

TEST_F(SignScriptTest, AModifiedOrUnsavedDocumentIsRefusedWithItsTextKept) {
  const std::string text = kScript;
  CTessarineDoc* doc = Open(script);
  ASSERT_NE(doc, nullptr);
  CCustomEditCtrl* edit = EditOf(doc);
  edit->InsertText(L"# typed\n", 0, FALSE);
  doc->SetModifiedFlag(edit->IsModified());
  const CString typed = edit->GetText();
  Sign(doc);
  EXPECT_NE(OnlyMessage().Find(L"Save the script before signing it"), -1) << OnlyMessage().ToUtf8();
  EXPECT_EQ(edit->GetText(), typed);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(ReadWholeFile(script), text);

  tsr::headless::ClearMessageBoxLog();
  auto* fresh = static_cast<CTessarineDoc*>(tmpl->OpenDocumentFile(nullptr));
  ASSERT_NE(fresh, nullptr);
  Sign(fresh);
  EXPECT_NE(OnlyMessage().Find(L"only a saved file can be signed"), -1) << OnlyMessage().ToUtf8();
}

TEST_F(SignScriptTest, AFailureIsReportedWithItsReasonAndChangesNothing) {
  CTessarineDoc* doc = Open(script);
  ASSERT_NE(doc, nullptr);
  const CString before = EditOf(doc)->GetText();
  app->WriteSettingString(L"Signing", L"PFXWord", L"not the password");
  Sign(doc);
  EXPECT_NE(OnlyMessage().Find(L"could not be signed"), -1) << OnlyMessage().ToUtf8();
  EXPECT_NE(OnlyMessage().Find(L"password"), -1);
  EXPECT_EQ(OnlyMessage().Find(L"not the password"), -1) << "the password itself is never shown";
  EXPECT_EQ(DialogsShown(L"Certificate Password"), 0) << "a password the program holds is not asked for again";
  EXPECT_EQ(EditOf(doc)->GetText(), before);
  ExpectUntouched();

  tsr::headless::ClearMessageBoxLog();
  app->WriteSettingString(L"Signing", L"PFXFile", Str(temp.Path() / "gone.pfx"));
  Sign(doc);
  EXPECT_NE(OnlyMessage().Find(L"gone.pfx"), -1) << OnlyMessage().ToUtf8();
  ExpectUntouched();
}

// The signing waits for a time-stamp server that never answers, or for a
// certificate file on a share that stopped answering: Cancel ends it at
// once, and so does the time limit, counted from the signing's start.
// The report of a failure: the program's own sentence, the reason, and the
// tool's words only after them, as a detail.
TEST_F(SignScriptTest, AFailureIsReportedInTheProgramsWordsWithTheToolsAsDetail) {
  ClosedPort closed;
  app->WriteSettingString(L"Signing", L"TimestampURL", closed.Url());
  CTessarineDoc* doc = Open(script);
  ASSERT_NE(doc, nullptr);
  Sign(doc);
  ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
  const CString said = OnlyMessage();
  const CString opening = L"The script could not be signed; the file is unchanged.\n\nThe timestamp server " +
                          closed.Url() + L" refused the connection.\n\nWhat the signing tool said:\n";
  EXPECT_EQ(said.Left(opening.GetLength()), opening) << said.ToUtf8();
  EXPECT_NE(said.Find(L"RFC 3161 timestamping failed"), -1) << said.ToUtf8();
  EXPECT_EQ(said.Find(L"exit code"), -1) << said.ToUtf8();
  EXPECT_EQ(tsr::headless::MessageBoxLog()[0].Icon(), static_cast<UINT>(MB_ICONSTOP));
  ExpectUntouched();
}

TEST_F(SignScriptTest, ASigningUnderWayShowsItselfAndEndsByCancelOrTimeLimit) {
  SilentServer silent;
  tsr::test::HungFileSystem share(temp.Path() / "share", {{"code.pfx", ReadWholeFile(pfx)}});
  ASSERT_EQ(share.Error(), "");
  const CString hungPfx = Str(share.PathOf("code.pfx"));
  app->WriteSettingString(L"Signing", L"TimestampURL", silent.Url());
  CTessarineDoc* doc = Open(script);
  ASSERT_NE(doc, nullptr);
  const CString before = EditOf(doc)->GetText();
  const CString cancelled = L"Signing was cancelled; the file is unchanged.";
  struct Case {
    const char* what;
    bool hungFile;  // else the server is what it waits for
    bool cancel;
    DWORD limit;
    CString reason;
    UINT icon;
  } cases[] = {
      {"cancelled while the server is silent", false, true, 60000, cancelled, MB_ICONINFORMATION},
      // The limit counts from the signing's start: time enough for the
      // steps before the tool, on a busy machine too.
      {"the server silent past the limit", false, false, 10000,
       L"The timestamp server " + silent.Url() + L" did not answer within 10 seconds", MB_ICONSTOP},
      {"cancelled while the file is read", true, true, 60000, cancelled, MB_ICONINFORMATION},
      {"the file unread past the limit", true, false, 2000,
       L"The certificate file " + hungPfx + L" could not be read within 2 seconds", MB_ICONSTOP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTimeLimit limit(c.limit);
    app->WriteSettingString(L"Signing", L"PFXFile", c.hungFile ? hungPfx : Str(pfx));
    app->WriteSettingString(L"Signing", L"PFXWord", CString::FromUtf8(kPassword));
    tsr::headless::ClearMessageBoxLog();
    tsr::headless::ClearModalLog();
    const int readsBefore = share.WaitingReads();
    CString caption, said, waiting;
    bool ownerHeld = false, waited = false, enterIgnored = false;
    tsr::headless::OnNextModal([&](tsr::headless::ModalShown& shown) {
      caption = shown.caption;
      ownerHeld = shown.ownerDisabled;
      CWnd* dlg = CWnd::FromHandle(shown.dialog);
      dlg->GetDlgItemText(1086, said);
      dlg->GetDlgItemText(1087, waiting);
      auto held = [&] { return c.hungFile ? share.WaitingReads() > readsBefore : !OurTools().empty(); };
      waited = WaitFor(held);
      // Enter is no way to end it.
      ::SendMessage(shown.dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      enterIgnored = !tsr::DialogEnded(shown.dialog) && held();
      if (c.cancel) ::SendMessage(::GetDlgItem(shown.dialog, IDCANCEL), BM_CLICK, 0, 0);
      AwaitEnd(shown.dialog);
    });
    doc->OnCmdMsg(IDC_SIGNSCRIPT, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(caption, CString(L"Signing"));
    EXPECT_EQ(said, CString(L"Signing script.ps1\u2026"));
    EXPECT_EQ(waiting, L"Waiting for the timestamp server " + silent.Url() + L".");
    EXPECT_TRUE(ownerHeld);
    EXPECT_TRUE(waited);
    EXPECT_TRUE(enterIgnored);
    ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
    EXPECT_NE(OnlyMessage().Find(L"the file is unchanged"), -1) << OnlyMessage().ToUtf8();
    EXPECT_NE(OnlyMessage().Find(c.reason), -1) << OnlyMessage().ToUtf8();
    // A cancel is what the user asked for: said as such, no error in it.
    if (c.cancel) {
      EXPECT_EQ(OnlyMessage(), cancelled);
    }
    EXPECT_EQ(tsr::headless::MessageBoxLog()[0].Icon(), c.icon);
    EXPECT_TRUE(OurTools().empty());
    EXPECT_EQ(EditOf(doc)->GetText(), before);
    EXPECT_FALSE(doc->IsModified());
    ExpectUntouched();
  }
}

TEST_F(SignScriptTest, APasswordTheProgramDoesNotHoldIsAskedForMasked) {
  app->WriteSettingString(L"Signing", L"PFXWord", nullptr);
  CTessarineDoc* doc = Open(script);
  ASSERT_NE(doc, nullptr);

  // Cancel ends the command, reported, the file as it was.
  Sign(doc);
  ASSERT_EQ(DialogsShown(L"Certificate Password"), 1);
  EXPECT_NE(OnlyMessage().Find(L"cancelled"), -1) << OnlyMessage().ToUtf8();
  ExpectUntouched();

  tsr::headless::ClearMessageBoxLog();
  bool masked = false;
  Sign(doc, [&](tsr::headless::ModalShown& shown) {
    HWND field = ::GetDlgItem(shown.dialog, 1085);
    masked = (::GetWindowLong(field, GWL_STYLE) & ES_PASSWORD) != 0;
    const CString password = CString::FromUtf8(kPassword);
    ::SendMessage(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(password)));
    ::SendMessage(::GetDlgItem(shown.dialog, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_TRUE(masked);
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty()) << OnlyMessage().ToUtf8();
  EXPECT_TRUE(Verifies(script, Certs().Pem("code")));
  EXPECT_NE(EditOf(doc)->GetText().Find(CString::FromUtf8(kBlock)), -1);
  // Kept for the rest of the run, in memory only.
  EXPECT_EQ(app->GetSettingString(L"Signing", L"PFXWord", L""), CString::FromUtf8(kPassword));
  EXPECT_EQ(app->GetProfileString(L"Signing", L"PFXWord", L"<none>"), CString(L"<none>"));
}

// An older version kept the password in the settings in clear text: it is
// used, and gone from the settings file after that one signing.
TEST_F(SignScriptTest, AStoredPasswordLeavesTheSettingsFileWithTheFirstSigning) {
  app->WriteSettingString(L"Signing", L"PFXWord", nullptr);
  HKEY hKey = nullptr;
  const CString branch = CString(L"Software\\" TSR_MAKER_NAME L"\\") + app->m_pszAppName + L"\\Signing";
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, branch, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr),
            ERROR_SUCCESS);
  const CString password = CString::FromUtf8(kPassword);
  RegSetValueExW(hKey, L"PFXWord", 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCWSTR>(password)),
                 (password.GetLength() + 1) * sizeof(wchar_t));
  RegCloseKey(hKey);
  const fs::path settings = temp.Path() / "config" / "registry";
  ASSERT_NE(ReadWholeFile(settings).find("PFXWord"), std::string::npos);

  CTessarineDoc* doc = Open(script);
  ASSERT_NE(doc, nullptr);
  Sign(doc);
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty()) << OnlyMessage().ToUtf8();
  EXPECT_EQ(DialogsShown(L"Certificate Password"), 0);
  EXPECT_TRUE(Verifies(script, Certs().Pem("code")));
  EXPECT_EQ(ReadWholeFile(settings).find("PFXWord"), std::string::npos) << ReadWholeFile(settings);
  EXPECT_EQ(ReadWholeFile(settings).find("pa ss"), std::string::npos);
}

// A password typed for one PFX file is not tried on another: a file without
// a password then signs, and the first one still has its password.
TEST_F(SignScriptTest, ARememberedPasswordBelongsToTheFileItOpened) {
  const fs::path open = Certs().Pfx("code2", "open.pfx", "");
  app->WriteSettingString(L"Signing", L"PFXWord", nullptr);
  CTessarineDoc* doc = Open(script);
  ASSERT_NE(doc, nullptr);
  auto typePassword = [](tsr::headless::ModalShown& shown) {
    const CString password = CString::FromUtf8(kPassword);
    ::SendMessage(::GetDlgItem(shown.dialog, 1085), WM_SETTEXT, 0,
                  reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(password)));
    ::SendMessage(::GetDlgItem(shown.dialog, IDOK), BM_CLICK, 0, 0);
  };
  struct Step {
    fs::path pfx;
    const char* pem;
    int prompts;  // password prompts shown so far
  } steps[] = {{pfx, "code", 1}, {open, "code2", 1}, {pfx, "code", 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.pfx.filename().string());
    tsr::headless::ClearMessageBoxLog();
    app->WriteSettingString(L"Signing", L"PFXFile", Str(step.pfx));
    Write(script, kScript);
    ASSERT_TRUE(doc->OnOpenDocument(Str(script)));
    Sign(doc, typePassword);
    EXPECT_TRUE(tsr::headless::MessageBoxLog().empty()) << OnlyMessage().ToUtf8();
    EXPECT_EQ(DialogsShown(L"Certificate Password"), step.prompts);
    EXPECT_TRUE(Verifies(script, Certs().Pem(step.pem)));
  }
}

TEST_F(SignScriptTest, APfxFileWinsOverAStoreSubject) {
  AddToStore("code2", "b-code.pfx");
  app->WriteSettingString(L"Signing", L"LocalCertificate", L"Shared Name");
  CTessarineDoc* doc = Open(script);
  ASSERT_NE(doc, nullptr);
  Sign(doc);
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty()) << OnlyMessage().ToUtf8();
  EXPECT_TRUE(Verifies(script, Certs().Pem("code")));

  // Without the PFX file the subject chooses.
  Write(script, kScript);
  ASSERT_TRUE(doc->OnOpenDocument(Str(script)));
  app->WriteSettingString(L"Signing", L"PFXFile", L"");
  Sign(doc);
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty()) << OnlyMessage().ToUtf8();
  EXPECT_TRUE(Verifies(script, Certs().Pem("code2")));
}

TEST_F(SignScriptTest, ThePasswordReachesTheToolOnlyOnItsStandardInput) {
  // A stand-in for the tool, first on PATH, records what it was given and
  // writes a signed copy of its own.
  const fs::path bin = temp.Path() / "bin";
  fs::create_directories(bin);
  const fs::path record = temp.Path() / "record";
  Write(bin / "osslsigncode",
        "#!/bin/sh\n"
        "rec='" +
            record.string() +
            "'\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$rec.args\"\n"
            "env > \"$rec.env\"\n"
            "cat > \"$rec.stdin\"\n"
            "cmp -s \"$3\" '" +
            pfx.string() +
            "' && echo same > \"$rec.key\"\n"
            "while [ $# -gt 0 ]; do case \"$1\" in -in) in=$2;; -out) out=$2;; esac; shift; done\n"
            "cat \"$in\" > \"$out\" && printf '# SIG # Begin signature block\\r\\n# stand-in\\r\\n' >> \"$out\"\n");
  fs::permissions(bin / "osslsigncode", fs::perms::owner_all);
  const std::string oldPath = std::getenv("PATH");
  setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
  CTessarineDoc* doc = Open(script);
  ASSERT_NE(doc, nullptr);
  ClosedPort port;
  app->WriteSettingString(L"Signing", L"TimestampURL", port.Url());
  Sign(doc);
  setenv("PATH", oldPath.c_str(), 1);

  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty()) << OnlyMessage().ToUtf8();
  const std::string args = ReadWholeFile(record.string() + ".args");
  EXPECT_EQ(ReadWholeFile(record.string() + ".stdin"), kPassword);
  EXPECT_EQ(args.find("pa ss"), std::string::npos) << args;
  EXPECT_EQ(ReadWholeFile(record.string() + ".env").find("pa ss"), std::string::npos);
  // sign -pkcs12 /dev/fd/3 -readpass - -h sha256 -ts URL -in FILE -out TEMP
  std::vector<std::string> argv;
  for (size_t start = 0; start < args.size();) {
    const size_t end = args.find('\n', start);
    argv.push_back(args.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(argv.size(), 13u) << args;
  EXPECT_EQ(argv[0], "sign");
  EXPECT_EQ(argv[1], "-pkcs12");
  // The key is read through a descriptor the tool inherits, not from a file.
  EXPECT_EQ(argv[2], "/dev/fd/3");
  EXPECT_EQ(ReadWholeFile(record.string() + ".key"), "same\n") << "the tool read the certificate file's bytes";
  EXPECT_EQ(std::vector<std::string>(argv.begin() + 3, argv.begin() + 9),
            (std::vector<std::string>{"-readpass", "-", "-h", "sha256", "-ts", port.Url().ToUtf8()}));
  EXPECT_EQ(argv[9], "-in");
  EXPECT_EQ(argv[10], script.string());
  EXPECT_EQ(argv[11], "-out");
  EXPECT_EQ(fs::path(argv[12]).parent_path().parent_path(), RuntimeFolder()) << "written in the private folder";
  ExpectNoLeftovers();
  EXPECT_NE(EditOf(doc)->GetText().Find(L"# stand-in"), -1);
}

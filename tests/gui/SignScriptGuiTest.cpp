// Sign Script in the real program on a virtual display: a saved .ps1 signed
// through the ribbon with a PFX file whose password the program asks for,
// stamped by a time-stamp service on 127.0.0.1, the signature block shown
// in the view; then a time-stamp URL nobody answers, whose failure is put
// on screen with the file left as it was; and a time-stamp server, or a
// certificate file, that never answers, whose signing shows itself under
// way until Cancel.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/base/Registry.h"
#include "tests/gui/GuiTestUtil.h"
#include "tests/support/HungFileSystem.h"
#include "tests/support/SigningFixtures.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using tsr::test::ReadWholeFile;
using tsr::test::Write;

const char kPassword[] = "pa ss\"word";

class SignScriptGuiTest : public ::testing::Test, protected gui::ProgramWorld {
protected:
  SignScriptGuiTest() : gui::ProgramWorld("tsr-signgui") { fs::create_directories(temp.Path() / "docs"); }

  // The program with the script; what it keeps of the user's data stays in
  // the scratch home too.
  void Start(const fs::path& file) {
    pid = ProgramWorld::Start(file.parent_path(), {file.string()},
                              {"XDG_DATA_HOME=" + (temp.Path() / "home" / "data").string()});
  }
  // Clicks a ribbon button, then rests the pointer on the text below the
  // dialogs, where no button's tip opens as another window of the program.
  static bool ClickButton(const std::string& rect) {
    return gui::ClickAt(gui::ParseRect(rect)) &&
           gui::Run({"xdotool", "mousemove", "--sync", "600", "560"}).exitCode == 0;
  }
  std::vector<std::string> VisibleWindows() const { return VisibleWindowsOf(pid); }
  // The window a click opened over the main one (a prompt, a message box),
  // waited for as long as any answer of the program; empty when none came.
  std::string NewestWindowBesideTheMain() const {
    std::string newest;
    gui::Eventually(
        [&] {
          const auto windows = VisibleWindows();
          if (windows.size() < 2) return false;
          newest = windows.back();
          return true;
        },
        gui::kProgramPatienceMs);
    return newest;
  }
  // The titles of the visible windows, for a failure's message.
  std::string WindowTitles() const {
    std::string titles;
    for (const std::string& w : VisibleWindows()) titles += "[" + gui::Run({"xdotool", "getwindowname", w}).out + "]";
    return titles;
  }
  static void SaveScreen(const std::string& name) { EXPECT_TRUE(gui::SaveScreen(name)); }
  void WriteSigning(const wchar_t* name, const CString& value) { WriteSetting(L"Signing", name, value); }
  // Whether less than half of the window's area on screen is white.
  bool MostlyNotWhite(const std::string& window) {
    const CRect place = gui::WindowPlace(window);
    const int x = place.left, y = place.top, w = place.Width(), h = place.Height();
    if (w <= 0 || h <= 0) return false;
    cairo_surface_t* screen = gui::ScreenShot();
    if (screen == nullptr) return false;
    cairo_surface_flush(screen);
    const unsigned char* data = cairo_image_surface_get_data(screen);
    const int stride = cairo_image_surface_get_stride(screen);
    const int sw = cairo_image_surface_get_width(screen), sh = cairo_image_surface_get_height(screen);
    long white = 0, all = 0;
    for (int py = std::max(0, y); py < std::min(sh, y + h); ++py) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + py * stride);
      for (int px = std::max(0, x); px < std::min(sw, x + w); ++px, ++all)
        if ((row[px] & 0xFFFFFF) == 0xFFFFFF) ++white;
    }
    cairo_surface_destroy(screen);
    return all > 0 && white * 2 < all;
  }
  // A self-signed code-signing certificate in certs (code.pem) and the PFX
  // file that holds it with its key under that password.
  fs::path MakeCodeSigner(const fs::path& certs, const std::string& password) {
    fs::create_directories(certs);
    Write(certs / "code.cnf",
          "[req]\ndistinguished_name=dn\nprompt=no\nx509_extensions=ext\n[dn]\nCN=Gui Test Signer\n[ext]\n"
          "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=codeSigning\n");
    const std::string key = (certs / "code.key").string(), pem = (certs / "code.pem").string();
    const fs::path pfx = certs / "code.pfx";
    tsr::test::MustRun({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", pem,
                        "-days", "3", "-config", (certs / "code.cnf").string()});
    tsr::test::MustRun({"openssl", "pkcs12", "-export", "-inkey", key, "-in", pem, "-out", pfx.string(), "-passout",
                        "pass:" + password});
    return pfx;
  }
  bool Verifies(const fs::path& file, const std::string& ca, const std::string& tsaCa) {
    return gui::Run({"osslsigncode", "verify", "-CAfile", ca, "-TSA-CAfile", tsaCa, "-in", file.string()}).exitCode ==
           0;
  }

  // Signs the saved script through the ribbon while something holds the
  // signing (held() tells when it does, if it can be seen from here),
  // cancels, and then edits and saves the document.
  void CancelWhileHeldThenEditAndSave(const std::string& url, const std::string& shots,
                                      const std::function<bool()>& held = nullptr) {
    const fs::path script = temp.Path() / "docs" / "hello.ps1";
    const std::string text = "# Says hello.\r\nWrite-Host \"Hello\"\r\n";
    Write(script, text);
    StoreWidePlacement();
    Start(script);
    ASSERT_TRUE(gui::Eventually([&] { return ReportLine("text end: ") == "Write-Host \"Hello\""; }, 120000))
        << ReadWholeFile(Report());
    ASSERT_TRUE(gui::Eventually([&] { return !ReportLine("element 1083: ").empty(); }));
    const std::string mainWindow = VisibleWindowOf(pid);
    ASSERT_FALSE(mainWindow.empty());

    ASSERT_TRUE(ClickButton(ReportLine("element 1083: ")));
    // The program goes on answering while the signing waits: its dialog
    // tells what it waits for and offers Cancel.
    ASSERT_TRUE(ReportLineIs("dialog: ", [](const std::string& s) { return s == "Signing"; })) << WindowTitles();
    ASSERT_TRUE(ReportLineIs("control 1087: ", [&](const std::string& s) {
      return s.find("| Waiting for the timestamp server " + url) != std::string::npos;
    })) << ReadWholeFile(Report());
    EXPECT_NE(ReportLine("control 1086: ").find("| Signing hello.ps1"), std::string::npos) << ReadWholeFile(Report());
    if (held) {
      ASSERT_TRUE(gui::Eventually(held, gui::kProgramPatienceMs)) << "the signing is held";
    }
    const std::string dialog = NewestWindowBesideTheMain();
    ASSERT_FALSE(dialog.empty());
    EXPECT_TRUE(gui::Eventually([&] { return MostlyNotWhite(dialog); })) << "the dialog is drawn";
    SaveScreen(shots + "-under-way.png");

    ASSERT_TRUE(gui::ClickAt(gui::ParseRect(ReportLine("control 2: ")))) << ReadWholeFile(Report());
    std::string said;
    ASSERT_TRUE(ReportLineIs("message: ", [&](const std::string& s) { return !(said = s).empty(); }))
        << "why the signing ended is shown";
    EXPECT_NE(said.find("Signing was cancelled; the file is unchanged."), std::string::npos) << said;
    EXPECT_EQ(said.find("Error"), std::string::npos) << said;
    const std::string box = NewestWindowBesideTheMain();
    ASSERT_FALSE(box.empty());
    EXPECT_TRUE(gui::Eventually([&] { return MostlyNotWhite(box); })) << "the message is drawn";
    SaveScreen(shots + "-cancelled.png");
    EXPECT_EQ(ReadWholeFile(script), text);
    ASSERT_TRUE(Keys(box, {"Return"}));
    ASSERT_TRUE(gui::Eventually([&] { return VisibleWindows().size() == 1; })) << WindowTitles();

    // The document takes typing and saves as before.
    ASSERT_TRUE(TypeAtStart(mainWindow, "# edited"));
    ASSERT_TRUE(ReportLineIs("title: ", [](const std::string& s) { return s.find('*') != std::string::npos; }))
        << "the typing marks the document modified";
    ASSERT_TRUE(Keys(mainWindow, {"ctrl+s"}));
    EXPECT_TRUE(gui::Eventually([&] { return ReadWholeFile(script).rfind("# edited# Says hello.", 0) == 0; },
                                gui::kProgramPatienceMs))
        << ReadWholeFile(script);
    EXPECT_TRUE(ReportLineIs("title: ", [](const std::string& s) { return s.find('*') == std::string::npos; }));
    SaveScreen(shots + "-saved-after-cancel.png");
  }

  pid_t pid = 0;
};

TEST_F(SignScriptGuiTest, SignScriptOnTheRibbonShowsTheSignatureOrTheFailure) {
  const fs::path certs = temp.Path() / "certs";
  const fs::path pfx = MakeCodeSigner(certs, kPassword);
  const std::string pem = (certs / "code.pem").string();
  tsr::test::TimestampServer tsa(certs);
  const CString tsaUrl = tsa.Url();
  ASSERT_EQ(tsaUrl.Find(L":/tsr"), -1) << "the time-stamp service did not start";

  const fs::path script = temp.Path() / "docs" / "hello.ps1";
  Write(script, "# Says hello.\r\nWrite-Host \"Hello\"\r\n");
  WriteSigning(L"PFXFile", CString::FromUtf8(pfx.string()));
  WriteSigning(L"TimestampURL", tsaUrl);
  // A window wide enough for the whole Home page, Sign Script included.
  StoreWidePlacement();

  Start(script);
  ASSERT_TRUE(gui::Eventually([&] { return ReportLine("text end: ") == "Write-Host \"Hello\""; }, 120000))
      << ReadWholeFile(Report());
  ASSERT_TRUE(gui::Eventually([&] { return !ReportLine("element 1083: ").empty(); }));

  // The program holds no password yet: it asks for it, once the first try
  // without one has failed.
  ASSERT_TRUE(ClickButton(ReportLine("element 1083: ")));
  ASSERT_TRUE(ReportLineIs("dialog: ", [](const std::string& s) { return s == "Certificate Password"; }))
      << WindowTitles();
  const std::string prompt = NewestWindowBesideTheMain();
  ASSERT_FALSE(prompt.empty()) << "the password prompt shows";
  ASSERT_EQ(gui::Run({"xdotool", "windowfocus", "--sync", prompt}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "type", kPassword}).exitCode, 0);
  SaveScreen("sign-script-password.png");
  ASSERT_EQ(gui::Run({"xdotool", "key", "Return"}).exitCode, 0);

  const bool reloaded =
      gui::Eventually([&] { return ReportLine("text end: ") == "# SIG # End signature block"; }, 120000);
  if (!reloaded) SaveScreen("sign-script-not-signed.png");
  ASSERT_TRUE(reloaded) << ReadWholeFile(Report());
  ASSERT_TRUE(gui::Eventually([&] { return VisibleWindows().size() == 1; })) << WindowTitles();
  EXPECT_TRUE(Verifies(script, pem, tsa.Pem()));
  EXPECT_EQ(ReportLine("title: ").find('*'), std::string::npos) << "not modified";
  SaveScreen("sign-script-signed.png");

  // A time-stamp URL nobody answers: the reason on screen, the file kept.
  const std::string signedBytes = ReadWholeFile(script);
  tsr::test::ClosedPort closed;
  WriteSigning(L"TimestampURL", closed.Url());
  ASSERT_TRUE(ClickButton(ReportLine("element 1083: ")));
  ASSERT_TRUE(ReportLineIs("message: ", [](const std::string& s) { return !s.empty(); })) << "the failure is shown";
  const std::string box = NewestWindowBesideTheMain();
  ASSERT_FALSE(box.empty()) << "the failure is shown";
  // The box is mapped before it is drawn: its grey face over the white
  // text area is what a person sees once it is there.
  EXPECT_TRUE(gui::Eventually([&] { return MostlyNotWhite(box); })) << "the failure message is drawn";
  SaveScreen("sign-script-failure.png");
  EXPECT_EQ(ReadWholeFile(script), signedBytes);
  ASSERT_EQ(gui::Run({"xdotool", "windowfocus", "--sync", box}).exitCode, 0);
  ASSERT_EQ(gui::Run({"xdotool", "key", "Return"}).exitCode, 0);
  EXPECT_TRUE(gui::Eventually([&] { return VisibleWindows().size() == 1; })) << WindowTitles();
  EXPECT_EQ(ReportLine("text end: "), "# SIG # End signature block");
}

TEST_F(SignScriptGuiTest, ASigningThatWaitsShowsItselfUnderWayAndCancelLeavesTheDocumentUsable) {
  // Without a password: nothing is asked before the signing starts.
  const fs::path pfx = MakeCodeSigner(temp.Path() / "certs", "");
  tsr::test::SilentServer silent;
  WriteSigning(L"PFXFile", CString::FromUtf8(pfx.string()));
  WriteSigning(L"TimestampURL", silent.Url());
  CancelWhileHeldThenEditAndSave(silent.Url().ToUtf8(), "sign-script");
}

// The certificate file lies on a share that stopped answering: its read
// never comes back, and Cancel ends the signing all the same.
TEST_F(SignScriptGuiTest, ACertificateFileThatNeverAnswersIsCancelledAndTheDocumentStaysUsable) {
  const fs::path pfx = MakeCodeSigner(temp.Path() / "certs", "");
  tsr::test::HungFileSystem share(temp.Path() / "share", {{"code.pfx", ReadWholeFile(pfx)}});
  ASSERT_EQ(share.Error(), "");
  tsr::test::ClosedPort closed;
  WriteSigning(L"PFXFile", CString::FromUtf8(share.PathOf("code.pfx").string()));
  WriteSigning(L"TimestampURL", closed.Url());
  CancelWhileHeldThenEditAndSave(closed.Url().ToUtf8(), "sign-script-hung-certificate",
                                 [&] { return share.WaitingReads() > 0; });
}

}  // namespace

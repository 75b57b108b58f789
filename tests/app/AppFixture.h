// The application started in-process on the headless window system, for the
// tests of its frame, views and dialogs. Its settings, home and runtime
// folders live in a scratch folder of the test's own, so nothing reaches the
// user's settings, another test's, or a running editor's hand-over socket;
// program starts are recorded instead of run.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrm.h"
#include "app/TessarineApp.h"
#include "app/TessarineView.h"
#include "platform/backend/headless/Headless.h"
#include "platform/base/Registry.h"
#include "platform/ui/WindowSystem.h"
#include "tests/support/LaunchRecorder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace tsr::test {

inline CString Wide(const std::filesystem::path& path) { return CString::FromUtf8(path.string()); }

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class AppFixture : public ::testing::Test {
protected:
  explicit AppFixture(const char* scratchName) : temp(scratchName) {}

  // Leaves the application unstarted, so a test can choose its command line.
  void SetUp() override {
    std::filesystem::create_directories(temp.Path() / "runtime");
    ::chmod((temp.Path() / "runtime").c_str(), 0700);
    tsr::ResetQuit();
    tsr::headless::ClearMessageBoxLog();
    tsr::headless::ClearPopupMenuLog();
    tsr::headless::ClearFileDialogLog();
    tsr::headless::ClearModalLog();
    tsr::SetRegistryFolder(Wide(temp.Path() / "config"));
  }

  void TearDown() override {
    tsr::headless::OnNextPopupMenu(nullptr);
    tsr::headless::OnNextMessageBox(nullptr);
    tsr::headless::OnNextFileDialog(nullptr);
    tsr::headless::OnNextModal(nullptr);
    if (app) {
      if (app->m_pMainWnd && ::IsWindow(app->m_pMainWnd->GetSafeHwnd())) app->m_pMainWnd->DestroyWindow();
      app->m_pMainWnd = nullptr;
      app->ExitInstance();
      app.reset();
    }
    tsr::headless::Pump();
    tsr::ResetQuit();
    tsr::SetRegistryFolder(CString());
  }

  // Starts the application with these arguments after the program's name;
  // true when it started and made its main frame.
  bool Start(std::vector<std::string> args = {}) {
    args.insert(args.begin(), "tessarine");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    tsr::SetCommandLine(static_cast<int>(argv.size()), argv.data());
    app = std::make_unique<CTessarineApp>();
    const BOOL started = app->InitInstance();
    main = DYNAMIC_DOWNCAST(CMainFrame, app->m_pMainWnd);
    return started && main;
  }

  static CTessarineView* ViewOf(CDocument* doc) {
    POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    return pos ? DYNAMIC_DOWNCAST(CTessarineView, doc->GetNextView(pos)) : nullptr;
  }
  // Opens a file holding text and answers its view.
  CTessarineView* OpenView(const std::filesystem::path& path, const std::string& text = "x\n") {
    WriteFile(path, text);
    return ViewOf(app->OpenDocumentFile(Wide(path)));
  }

  tsr::test::TempFolder temp;
  ScopedEnv runtime{"XDG_RUNTIME_DIR", (temp.Path() / "runtime").string()};
  ScopedEnv home{"HOME", temp.Path().string()};
  ScopedEnv config{"XDG_CONFIG_HOME", (temp.Path() / "config").string()};
  tsr::test::LaunchRecorder launches;
  std::unique_ptr<CTessarineApp> app;
  CMainFrame* main = nullptr;
};

// The same, started with no arguments before each test.
class StartedAppFixture : public AppFixture {
protected:
  using AppFixture::AppFixture;
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(Start()) << "the application starts and makes its main frame";
  }
};

}  // namespace tsr::test

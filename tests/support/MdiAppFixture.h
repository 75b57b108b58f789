// A small MDI application of a test's own classes, made for each test from the
// program's resources 128 (the main frame) and 129 (the document type), with
// its settings in a scratch registry and its files in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/Headless.h"
#include "platform/base/Registry.h"
#include "platform/framework/Framework.h"
#include "platform/ui/WindowSystem.h"
#include "tests/support/TempFolder.h"

namespace tsr::test {

template <class App, class MainFrame, class Doc, class ChildFrame, class View>
class MdiAppTest : public ::testing::Test {
protected:
  explicit MdiAppTest(const char* scratchName) : temp(scratchName) {}

  void SetUp() override {
    tsr::ResetQuit();
    tsr::headless::ClearMessageBoxLog();
    tsr::headless::ClearPopupMenuLog();
    // A key a failed test left down would change what the next one types.
    tsr::headless::ReleaseAllKeys();
    tsr::SetRegistryFolder(CString::FromUtf8((temp.Path() / "config").string()));
    app = std::make_unique<App>();
    app->SetRegistryKey(L"Brennick");
    app->LoadStdProfileSettings(8);
    tmpl = new CMultiDocTemplate(129, Doc::GetThisClass(), ChildFrame::GetThisClass(), View::GetThisClass());
    app->AddDocTemplate(tmpl);
    main = new MainFrame;
    ASSERT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    app->m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    main->UpdateWindow();
  }

  void TearDown() override {
    tsr::headless::OnNextMessageBox(nullptr);
    tsr::headless::OnNextPopupMenu(nullptr);
    tsr::headless::ReleaseAllKeys();
    if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    app.reset();
    tsr::headless::Pump();
    tsr::ResetQuit();
    tsr::SetRegistryFolder(CString());
  }

  // A document window for a new document.
  Doc* NewDoc() { return static_cast<Doc*>(tmpl->OpenDocumentFile(nullptr)); }
  View* ViewOf(CDocument* doc) const {
    POSITION pos = doc->GetFirstViewPosition();
    return pos ? static_cast<View*>(doc->GetNextView(pos)) : nullptr;
  }

  TempFolder temp;
  std::unique_ptr<App> app;
  MainFrame* main = nullptr;
  CMultiDocTemplate* tmpl = nullptr;
};

}  // namespace tsr::test

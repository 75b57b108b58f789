// A small application on the framework for tests: a text document, its view,
// a child frame and an MDI main frame from the program's resources 128 and
// 129. Every layer of the command route has handlers that log who ran.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/framework/Framework.h"
#include "tests/support/MdiAppFixture.h"

namespace fwtest {

// Command ids the layers handle: the lowest layer that handles an id runs it.
enum : UINT {
  kCmdAll = 40001,      // view, document, child frame, main frame, application
  kCmdFromDoc = 40002,  // document and up; its update handler disables it
  kCmdFromChild = 40003,
  kCmdFromMain = 40004,
  kCmdFromApp = 40005,
  kCmdNobody = 40006,
  kCmdPassOn = 40007,  // the view's update handler lets it go on to the document's
  kCmdRangeFirst = 40010,
  kCmdRangeLast = 40019,
  kCmdUpdateOnly = 40020,  // an update handler and no command handler
};

// Who ran, in order: "view 40001", "doc 40002", ...
std::vector<std::string>& Log();

class CTextDoc : public CDocument {
  DECLARE_DYNCREATE(CTextDoc)
public:
  CString text;
  // A file starting with '!' is corrupt: loading it fails.
  void Serialize(CArchive& ar) override;

protected:
  afx_msg void OnAll() { Log().push_back("doc 40001"); }
  afx_msg void OnFromDoc() { Log().push_back("doc 40002"); }
  afx_msg void OnPassOn() { Log().push_back("doc 40007"); }
  afx_msg void OnUpdateFromDoc(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  afx_msg void OnUpdatePassOn(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  DECLARE_MESSAGE_MAP()
};

class CTextView : public CView {
  DECLARE_DYNCREATE(CTextView)
public:
  CTextDoc* GetDocument() const { return static_cast<CTextDoc*>(CView::GetDocument()); }
  void OnDraw(CDC*) override {}
  void OnInitialUpdate() override {
    ++initialUpdates;
    CView::OnInitialUpdate();
  }
  int initialUpdates = 0;
  std::vector<std::pair<UINT, UINT>> keys;  // messages and keys that reached the view

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_CHAR || message == WM_SYSCHAR)
      keys.emplace_back(message, static_cast<UINT>(wParam));
    return CView::WindowProc(message, wParam, lParam);
  }
  afx_msg void OnAll() { Log().push_back("view 40001"); }
  afx_msg void OnRange(UINT nID) { Log().push_back("view " + std::to_string(nID)); }
  afx_msg void OnPassOn() { Log().push_back("view 40007"); }
  afx_msg void OnUpdateAll(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(1);
  }
  afx_msg void OnUpdateRange(CCmdUI* pCmdUI) { pCmdUI->Enable(pCmdUI->m_nID % 2 == 0); }
  afx_msg void OnUpdatePassOn(CCmdUI* pCmdUI) { pCmdUI->ContinueRouting(); }
  // Keys of the accelerator table that the view handles.
  afx_msg void OnEditCopy() { Log().push_back("view copy"); }
  afx_msg void OnEditUndo() { Log().push_back("view undo"); }
  afx_msg void OnEditFindNext() { Log().push_back("view find next"); }
  afx_msg void OnUpdateEditUndo(CCmdUI* pCmdUI) { pCmdUI->Enable(undoEnabled); }
  DECLARE_MESSAGE_MAP()

public:
  BOOL undoEnabled = TRUE;
};

class CTestChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CTestChildFrame)
protected:
  afx_msg void OnAll() { Log().push_back("child 40001"); }
  afx_msg void OnFromDoc() { Log().push_back("child 40002"); }
  afx_msg void OnFromChild() { Log().push_back("child 40003"); }
  afx_msg void OnUpdateFromChild(CCmdUI* pCmdUI) { pCmdUI->SetText(L"Child text"); }
  DECLARE_MESSAGE_MAP()
};

class CTestMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CTestMainFrame)
protected:
  afx_msg void OnAll() { Log().push_back("main 40001"); }
  afx_msg void OnFromChild() { Log().push_back("main 40003"); }
  afx_msg void OnFromMain() { Log().push_back("main 40004"); }
  afx_msg void OnUpdateUpdateOnly(CCmdUI* pCmdUI) { pCmdUI->SetRadio(TRUE); }
  afx_msg void OnFileOpenKey() { Log().push_back("main open"); }
  DECLARE_MESSAGE_MAP()
};

class CTestApp : public CWinApp, public CTsrWorkspace {
public:
  CTestApp() : CWinApp(L"Wendlemar") {}
  // The framework's save dialog answers with this path, or is cancelled.
  std::optional<CString> promptAnswer;
  std::vector<CString> prompts;  // the names the save dialog proposed
  // Idle time: every count it was called with; it asks for more up to idleWanted.
  std::vector<LONG> idleCounts;
  LONG idleWanted = 0;
  BOOL OnIdle(LONG lCount) override {
    idleCounts.push_back(lCount);
    return CWinApp::OnIdle(lCount) || lCount < idleWanted;
  }
  BOOL DoPromptFileName(CString& fileName, UINT, DWORD, BOOL, CDocTemplate*) override {
    prompts.push_back(fileName);
    if (!promptAnswer) return FALSE;
    fileName = *promptAnswer;
    return TRUE;
  }

protected:
  afx_msg void OnAll() { Log().push_back("app 40001"); }
  afx_msg void OnFromDoc() { Log().push_back("app 40002"); }
  afx_msg void OnFromChild() { Log().push_back("app 40003"); }
  afx_msg void OnFromMain() { Log().push_back("app 40004"); }
  afx_msg void OnFromApp() { Log().push_back("app 40005"); }
  afx_msg void OnNewKey() { Log().push_back("app new"); }
  DECLARE_MESSAGE_MAP()
};

class FrameworkTest : public tsr::test::MdiAppTest<CTestApp, CTestMainFrame, CTextDoc, CTestChildFrame, CTextView> {
protected:
  FrameworkTest() : MdiAppTest("tsr-framework") {}
  void SetUp() override {
    Log().clear();
    MdiAppTest::SetUp();
  }

  // A document window for a file.
  CTextDoc* OpenDoc(const std::filesystem::path& path);
  CMDIChildWnd* FrameOf(CDocument* doc) const;
  int DocCount() const { return app->GetOpenDocumentCount(); }
  std::filesystem::path File(const std::string& name, const std::string& content);
  // A document is still open (not deleted).
  bool IsOpen(const CDocument* doc) const;
};

}  // namespace fwtest

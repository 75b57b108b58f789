#include "tests/platform/FrameworkFixture.h"

#include <fstream>

#include "platform/base/Registry.h"
#include "platform/ui/WindowSystem.h"

namespace fwtest {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

IMPLEMENT_DYNCREATE(CTextDoc, CDocument)
BEGIN_MESSAGE_MAP(CTextDoc, CDocument)
ON_COMMAND(kCmdAll, OnAll)
ON_COMMAND(kCmdFromDoc, OnFromDoc)
ON_COMMAND(kCmdPassOn, OnPassOn)
ON_UPDATE_COMMAND_UI(kCmdFromDoc, OnUpdateFromDoc)
ON_UPDATE_COMMAND_UI(kCmdPassOn, OnUpdatePassOn)
END_MESSAGE_MAP()

void CTextDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    const std::string bytes = text.ToUtf8();
    ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return;
  }
  std::string bytes;
  char buf[256];
  for (UINT n; (n = ar.Read(buf, sizeof buf)) > 0;) bytes.append(buf, n);
  if (!bytes.empty() && bytes[0] == '!') AfxThrowArchiveException(CArchiveException::badIndex);
  text = CString::FromUtf8(bytes);
}

IMPLEMENT_DYNCREATE(CTextView, CView)
BEGIN_MESSAGE_MAP(CTextView, CView)
ON_COMMAND(kCmdAll, OnAll)
ON_COMMAND(kCmdPassOn, OnPassOn)
ON_COMMAND_RANGE(kCmdRangeFirst, kCmdRangeLast, OnRange)
ON_UPDATE_COMMAND_UI(kCmdAll, OnUpdateAll)
ON_UPDATE_COMMAND_UI(kCmdPassOn, OnUpdatePassOn)
ON_UPDATE_COMMAND_UI_RANGE(kCmdRangeFirst, kCmdRangeLast, OnUpdateRange)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_COMMAND(108, OnEditFindNext)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CTestChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CTestChildFrame, CMDIChildWnd)
ON_COMMAND(kCmdAll, OnAll)
ON_COMMAND(kCmdFromDoc, OnFromDoc)
ON_COMMAND(kCmdFromChild, OnFromChild)
ON_UPDATE_COMMAND_UI(kCmdFromChild, OnUpdateFromChild)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CTestMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CTestMainFrame, CMDIFrameWnd)
ON_COMMAND(kCmdAll, OnAll)
ON_COMMAND(kCmdFromChild, OnFromChild)
ON_COMMAND(kCmdFromMain, OnFromMain)
ON_UPDATE_COMMAND_UI(kCmdUpdateOnly, OnUpdateUpdateOnly)
ON_COMMAND(ID_FILE_OPEN, OnFileOpenKey)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(kCmdAll, OnAll)
ON_COMMAND(kCmdFromDoc, OnFromDoc)
ON_COMMAND(kCmdFromChild, OnFromChild)
ON_COMMAND(kCmdFromMain, OnFromMain)
ON_COMMAND(kCmdFromApp, OnFromApp)
ON_COMMAND(ID_FILE_NEW, OnNewKey)
END_MESSAGE_MAP()

void FrameworkTest::SetUp() {
  Log().clear();
  tsr::ResetQuit();
  tsr::headless::ClearMessageBoxLog();
  tsr::headless::ClearPopupMenuLog();
  tsr::headless::ReleaseAllKeys();
  tsr::SetRegistryFolder(CString::FromUtf8((temp.Path() / "config").string()));
  app = std::make_unique<CTestApp>();
  app->SetRegistryKey(L"Brennick");
  app->LoadStdProfileSettings(8);
  tmpl = new CMultiDocTemplate(129, RUNTIME_CLASS(CTextDoc), RUNTIME_CLASS(CTestChildFrame), RUNTIME_CLASS(CTextView));
  app->AddDocTemplate(tmpl);
  main = new CTestMainFrame;
  ASSERT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
  app->m_pMainWnd = main;
  main->ShowWindow(SW_SHOW);
  main->UpdateWindow();
}

void FrameworkTest::TearDown() {
  tsr::headless::OnNextMessageBox(nullptr);
  tsr::headless::OnNextPopupMenu(nullptr);
  tsr::headless::ReleaseAllKeys();
  if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
  app.reset();
  tsr::headless::Pump();
  tsr::ResetQuit();
  tsr::SetRegistryFolder(CString());
}

CTextDoc* FrameworkTest::NewDoc() { return static_cast<CTextDoc*>(tmpl->OpenDocumentFile(nullptr)); }

CTextDoc* FrameworkTest::OpenDoc(const std::filesystem::path& path) {
  return static_cast<CTextDoc*>(app->OpenDocumentFile(CString::FromUtf8(path.string())));
}

CTextView* FrameworkTest::ViewOf(CDocument* doc) const {
  POSITION pos = doc->GetFirstViewPosition();
  return pos ? static_cast<CTextView*>(doc->GetNextView(pos)) : nullptr;
}

CMDIChildWnd* FrameworkTest::FrameOf(CDocument* doc) const {
  CTextView* view = ViewOf(doc);
  return view ? DYNAMIC_DOWNCAST(CMDIChildWnd, view->GetParentFrame()) : nullptr;
}

std::filesystem::path FrameworkTest::File(const std::string& name, const std::string& content) {
  const auto path = temp.Path() / name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

bool FrameworkTest::IsOpen(const CDocument* doc) const {
  for (POSITION pos = tmpl->GetFirstDocPosition(); pos;)
    if (tmpl->GetNextDoc(pos) == doc) return true;
  return false;
}

}  // namespace fwtest

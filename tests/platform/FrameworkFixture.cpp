/*
 * Gives the test application its behaviour: message maps send each command id to logging handlers
 * on the document, view, child frame, main frame and application, and all of them append to one
 * shared log. The document saves its text as UTF-8 bytes and loads by reading the whole archive,
 * failing on a leading '!'. Fixture helpers write temporary files, open them through the
 * application, find a document's child frame through its view, and check whether the template
 * still lists a document.
 */
#include "tests/platform/FrameworkFixture.h"

#include <fstream>

namespace fwtest {

// A function-local static, built on first call and shared by every handler; the fixture's SetUp
// clears it before each test, so entries never carry over between tests.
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
    // No length prefix is written, so loading has to read until the archive runs out.
    const std::string bytes = text.ToUtf8();
    ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return;
  }
  std::string bytes;
  char buf[256];
  // Reads 256-byte chunks until Read returns 0: a 600-byte file takes 256, 256 and 88, then 0
  // stops the loop.
  for (UINT n; (n = ar.Read(buf, sizeof buf)) > 0;) bytes.append(buf, n);
  // An empty file passes this check and loads as empty text; one whose first byte is '!' throws,
  // so the open fails.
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

CTextDoc* FrameworkTest::OpenDoc(const std::filesystem::path& path) {
  // The cast relies on the template creating CTextDoc; a null result stays null.
  return static_cast<CTextDoc*>(app->OpenDocumentFile(CString::FromUtf8(path.string())));
}

CMDIChildWnd* FrameworkTest::FrameOf(CDocument* doc) const {
  CTextView* view = ViewOf(doc);
  // Null when the document has no view, or when the view's parent frame is not a CMDIChildWnd.
  return view ? DYNAMIC_DOWNCAST(CMDIChildWnd, view->GetParentFrame()) : nullptr;
}

std::filesystem::path FrameworkTest::File(const std::string& name, const std::string& content) {
  const auto path = temp.Path() / name;
  // Binary mode writes the bytes unchanged and replaces any file of that name; the temporary
  // stream closes at the end of the statement, so the file is complete before the path is
  // returned.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

bool FrameworkTest::IsOpen(const CDocument* doc) const {
  // Only pointers are compared, so a document that has already been deleted is never dereferenced;
  // it is simply not found.
  for (POSITION pos = tmpl->GetFirstDocPosition(); pos;)
    if (tmpl->GetNextDoc(pos) == doc) return true;
  return false;
}

}  // namespace fwtest

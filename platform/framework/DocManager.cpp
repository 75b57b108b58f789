/*
 * Owns the document templates and runs file work that spans all of them. OpenDocumentFile makes
 * the path absolute, asks each template's MatchDocType how well it takes the file, and either
 * brings forward a document already open or lets the best template open it. Saving and closing go
 * to each template in list order. The tsr helpers make a path absolute and normal, and resolve
 * symbolic links so that two names of one file compare equal.
 */
#include "platform/framework/DocManager.h"

#include <filesystem>

#include "platform/base/FileName.h"
#include "platform/framework/AfxRes.h"
#include "platform/framework/CommonDialogs.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

IMPLEMENT_DYNAMIC(CDocManager, CObject)

namespace fs = std::filesystem;

namespace tsr {

CString FullPath(LPCTSTR lpszPath) {
  // A null or empty path gives empty text, which CanonicalPath passes straight back.
  if (!lpszPath || !*lpszPath) return CString();
  std::error_code ec;
  fs::path p(FileNameToBytes(lpszPath));
  if (p.is_relative()) {
    // When the current folder cannot be read, a relative path stays relative.
    const fs::path cwd = fs::current_path(ec);
    if (!ec) p = cwd / p;
  }
  std::string text = p.lexically_normal().string();
  // "/a/b/" names the same as "/a/b".
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return FileNameFromBytes(text);
}

CString CanonicalPath(LPCTSTR lpszPath) {
  const CString full = FullPath(lpszPath);
  if (full.IsEmpty()) return full;
  std::error_code ec;
  // Resolves the existing prefix and keeps a missing tail as written; on any error the absolute
  // path is used unchanged.
  const fs::path canonical = fs::weakly_canonical(fs::path(FileNameToBytes(full)), ec);
  return ec ? full : FileNameFromBytes(canonical.string());
}

}  // namespace tsr

CDocManager::~CDocManager() {
  POSITION pos = m_templateList.GetHeadPosition();
  while (pos) delete static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
  m_templateList.RemoveAll();
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
  // Null and repeated templates are skipped, so the destructor never deletes one twice.
  if (pTemplate && !m_templateList.Find(pTemplate)) m_templateList.AddTail(pTemplate);
}

POSITION CDocManager::GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const {
  return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

int CDocManager::GetDocumentCount() const {
  int count = 0;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* t = GetNextDocTemplate(pos);
    // The inner loop advances through GetNextDoc in its step clause and counts every document of
    // every template.
    for (POSITION d = t->GetFirstDocPosition(); d; t->GetNextDoc(d)) ++count;
  }
  return count;
}

CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszFileName, BOOL bAddToMRU) {
  if (!lpszFileName || !*lpszFileName) return nullptr;
  const CString path = tsr::FullPath(lpszFileName);
  CDocTemplate* best = nullptr;
  CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
  CDocument* open = nullptr;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* t = GetNextDocTemplate(pos);
    CDocument* match = nullptr;
    const CDocTemplate::Confidence c = t->MatchDocType(path, match);
    // Strictly greater, so on a tie the earlier template keeps the file: two templates both
    // answering yesAttemptForeign leave the first one chosen.
    if (c > bestMatch) {
      bestMatch = c;
      best = t;
      open = match;
    }
    // Nothing ranks above an open document, so the search stops there.
    if (c == CDocTemplate::yesAlreadyOpen) break;
  }
  if (bestMatch == CDocTemplate::yesAlreadyOpen && open) {
    // The document shows already: its first view's frame comes forward.
    POSITION vpos = open->GetFirstViewPosition();
    if (CView* view = vpos ? open->GetNextView(vpos) : nullptr) {
      if (CFrameWnd* frame = view->GetParentFrame()) frame->ActivateFrame();
      // A minimized top-level frame is restored as well, so the document is seen.
      if (CFrameWnd* top = tsr::TopLevelFrameOf(view); top && top->IsIconic()) top->ShowWindow(SW_RESTORE);
    }
    return open;
  }
  // best stays null only when no template answers above noAttempt, as with an empty list.
  if (!best) {
    AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
    return nullptr;
  }
  return best->OpenDocumentFile(path, bAddToMRU, TRUE);
}

BOOL CDocManager::SaveAllModified() {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
    if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
  return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession) {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

void CDocManager::OnFileNew() {
  POSITION pos = GetFirstDocTemplatePosition();
  // Only the first template registered makes new documents; with none, nothing happens.
  if (CDocTemplate* t = pos ? GetNextDocTemplate(pos) : nullptr) t->OpenDocumentFile(nullptr);
}

BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate*) {
  // The framework's own dialog offers every file; programs with filters of
  // their own show their own dialog.
  CString all;
  if (!all.LoadString(AFX_IDS_ALLFILTER)) all = L"All Files (*.*)";
  // A save dialog asks before it overwrites an existing file.
  const DWORD flags = lFlags | OFN_HIDEREADONLY | (bOpenFileDialog ? 0 : OFN_OVERWRITEPROMPT);
  CFileDialog dlg(bOpenFileDialog, nullptr, fileName, flags, all + L"|*.*||", AfxGetMainWnd());
  CString title;
  // title lives until DoModal returns, because lpstrTitle points into its text.
  if (nIDSTitle && title.LoadString(nIDSTitle)) dlg.m_ofn.lpstrTitle = title;
  if (dlg.DoModal() != IDOK) return FALSE;
  fileName = dlg.GetPathName();
  return TRUE;
}

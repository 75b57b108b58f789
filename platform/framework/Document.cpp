/*
 * A document holds its path, title, modified flag and the views showing it. AddView and RemoveView
 * set each view's back-pointer; when the last view leaves a document with m_bAutoDelete set, the
 * document closes itself. Load and save open the file through GetFile, run Serialize over a
 * CArchive, and report failures in a message box. OnCloseDocument destroys every frame showing the
 * document, clears its contents and deletes it if auto-delete is on. Saving runs SaveModified,
 * DoFileSave, DoSave and OnSaveDocument, and asks for a name when none can be used.
 */
#include "platform/framework/Document.h"

#include <unistd.h>

#include <algorithm>

#include "platform/base/FileName.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

#ifndef OFN_HIDEREADONLY
#define OFN_HIDEREADONLY 0x00000004
#define OFN_PATHMUSTEXIST 0x00000800
#endif

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::~CDocument() {
  // Leaves the template's list so that the list holds no deleted document.
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

// ---- names ---------------------------------------------------------------------------------------------
void CDocument::SetTitle(LPCTSTR lpszTitle) {
  m_strTitle = lpszTitle;
  // Every frame showing the document redraws its title.
  UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  m_strPathName = tsr::FullPath(lpszPathName);
  // The file's name, extension and all, as the desktop shows files.
  const int slash = m_strPathName.ReverseFind(L'/');
  // "/home/u/notes.txt" gives "notes.txt"; a path with no '/' makes ReverseFind answer -1, so the
  // whole text is used.
  SetTitle(m_strPathName.Mid(slash + 1));
  if (bAddToMRU)
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

void CDocument::ClearPathName() {
  m_strPathName.Empty();
  m_strTitle.Empty();
}

// ---- views ------------------------------------------------------------------------------------------------
POSITION CDocument::GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }

CView* CDocument::GetNextView(POSITION& rPosition) const { return static_cast<CView*>(m_viewList.GetNext(rPosition)); }

void CDocument::AddView(CView* pView) {
  // Null and repeated views are ignored, so a view is listed once.
  if (!pView || m_viewList.Find(pView)) return;
  m_viewList.AddTail(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
  POSITION pos = m_viewList.Find(pView);
  if (!pos) return;
  m_viewList.RemoveAt(pos);
  pView->m_pDocument = nullptr;
  OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* view = GetNextView(pos);
    // The sender made the change itself and is not told again.
    if (view != pSender) view->OnUpdate(pSender, lHint, pHint);
  }
}

void CDocument::OnChangedViewList() {
  if (m_bAutoDelete && m_viewList.IsEmpty()) {
    // The document may be deleted by this call, so nothing of it is touched after.
    OnCloseDocument();
    return;
  }
  UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts() {
  std::vector<CFrameWnd*> frames;
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CFrameWnd* frame = GetNextView(pos)->GetParentFrame();
    // A frame holding two views of the document is counted once.
    if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
  }
  // Example: one frame gets -1 (no number in its title); three frames get 1, 2 and 3.
  const bool numbered = frames.size() > 1;
  int n = 1;
  for (CFrameWnd* frame : frames) {
    frame->m_nWindow = numbered ? n++ : -1;
    frame->OnUpdateFrameTitle(TRUE);
  }
}

// ---- life ----------------------------------------------------------------------------------------------------
void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
  CFileException fe;
  CFile* file = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
  if (!file) {
    ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  DeleteContents();
  // Modified while half read, so nothing takes the half for the file.
  SetModifiedFlag(TRUE);
  try {
    // bNoFlushOnDelete keeps the archive from writing to the file when an exception destroys it
    // unclosed.
    CArchive ar(file, CArchive::load | CArchive::bNoFlushOnDelete);
    CWaitCursor wait;
    Serialize(ar);
    ar.Close();
    // Released inside the try, so a failing Close is caught and the file is released again with
    // abort.
    ReleaseFile(file, FALSE);
  } catch (CException* e) {
    ReleaseFile(file, TRUE);
    // Drops whatever was half read.
    DeleteContents();
    ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
  CFileException fe;
  // For writing, GetFile hands back a replacement file rather than the file itself.
  CFile* file = GetFile(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
  if (!file) {
    ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  try {
    CArchive ar(file, CArchive::store | CArchive::bNoFlushOnDelete);
    CWaitCursor wait;
    Serialize(ar);
    ar.Close();
    ReleaseFile(file, FALSE);
  } catch (CException* e) {
    ReleaseFile(file, TRUE);
    ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

CFile* CDocument::GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // The low two bits hold the access mode: modeRead alone reads the file in place, and any write
  // mode gets a replacement file.
  if ((nOpenFlags & 3) == CFile::modeRead) return tsr::OpenRegularFileForReading(lpszFileName, pError);
  return tsr::OpenReplacementFile(lpszFileName, pError);
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort) {
  if (!pFile) return;
  if (bAbort) pFile->Abort();
  else pFile->Close();  // may throw: the caller releases again with bAbort
  delete pFile;
}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
  // A user exception was reported where it was thrown.
  if (e && e->IsKindOf(RUNTIME_CLASS(CUserException))) return;
  CString prompt;
  if (!prompt.LoadString(nIDPDefault)) prompt = bSaving ? L"Failed to save document." : L"Failed to open document.";
  CString reason = e ? e->GetErrorMessage() : CString();
  // When the exception gives no message, the path is shown instead.
  if (reason.IsEmpty() && lpszPathName && *lpszPathName) reason = lpszPathName;
  if (!reason.IsEmpty()) prompt += L"\n" + reason;
  AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDPDefault);
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

void CDocument::OnCloseDocument() {
  // The views go with their frames; the document must stay until then.
  const BOOL autoDelete = m_bAutoDelete;
  // Destroying the frames removes the views; auto-delete is held off so the last removal does not
  // delete the document inside this loop.
  m_bAutoDelete = FALSE;
  while (!m_viewList.IsEmpty()) {
    auto* view = static_cast<CView*>(m_viewList.GetHead());
    CFrameWnd* frame = view->GetParentFrame();
    if (frame) {
      PreCloseFrame(frame);
      frame->DestroyWindow();
    } else {
      view->DestroyWindow();
    }
    // A view that outlived its window must not keep the loop going.
    if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view) RemoveView(view);
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  // Deleting itself is the last step, so nothing after it uses the members.
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame) {
  // Another frame showing the document keeps it open, so nothing is lost.
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CFrameWnd* frame = GetNextView(pos)->GetParentFrame();
    // Another frame shows the document, so closing this one loses nothing and no question is
    // asked.
    if (frame && frame != pFrame) return TRUE;
  }
  return SaveModified();
}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName;
  if (name.IsEmpty()) name = m_strTitle;
  // The name in the question falls back from the path to the title, then to the resource string,
  // then to "Untitled".
  if (name.IsEmpty()) name.LoadString(AFX_IDS_UNTITLED);
  if (name.IsEmpty()) name = L"Untitled";
  CString prompt;
  AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
  if (prompt.IsEmpty()) prompt = L"Save changes to " + name + L"?";
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL: return FALSE;
    // A failed save answers FALSE, like Cancel, so a close in progress stops; No answers TRUE and
    // drops the changes.
    case IDYES: return DoFileSave();
    default: return TRUE;
  }
}

BOOL CDocument::DoFileSave() {
  const std::string path = tsr::FileNameToBytes(m_strPathName);
  // A file this user may not write is saved under a new name instead.
  const bool readOnly = !path.empty() && ::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0;
  if (m_strPathName.IsEmpty() || readOnly) return DoSave(nullptr);
  return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  CString newName = lpszPathName ? lpszPathName : L"";
  if (newName.IsEmpty()) {
    // The dialog proposes the path, or for a new document its title.
    newName = m_strPathName;
    // A save that replaces the document's name proposes the title when there is no path; a copy
    // proposes only the path.
    if (bReplace && newName.IsEmpty()) newName = m_strTitle;
    CWinApp* app = AfxGetApp();
    if (!app ||
        !app->DoPromptFileName(newName, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate))
      return FALSE;
  }
  CWaitCursor wait;
  // A failed save leaves the old file as it was (and creates no new one), so
  // there is nothing to clean up here.
  if (!OnSaveDocument(newName)) return FALSE;
  // Only a replacing save gives the document the new name; a copy leaves its path as it was.
  if (bReplace) SetPathName(newName);
  return TRUE;
}

// ---- commands ---------------------------------------------------------------------------------------------------
void CDocument::OnFileClose() {
  // Cancel at the save question keeps the document open.
  if (!SaveModified()) return;
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }

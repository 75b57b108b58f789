/*
 * Document templates create documents and frames from runtime classes, and read their names from
 * one string resource split on '\n'. CMultiDocTemplate keeps its documents in a list. AddDocument
 * and RemoveDocument update both that list and each document's m_pDocTemplate back-pointer.
 * Opening makes the document, then its frame and view through a CCreateContext, then either fills
 * it as new or reads the file, and last runs the initial update that shows the frame. MatchDocType
 * ranks a path: an open document with the same canonical path, an extension from the filter field,
 * or anything else as foreign.
 */
#include "platform/framework/DocTemplate.h"

#include <set>

#include "platform/framework/DocManager.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

namespace tsr {
// Frames not yet deleted, so that a failed creation can tell whether the
// frame went with its window.
bool IsLiveFrame(const CFrameWnd* pFrame);
}  // namespace tsr

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass), m_nIDResource(nIDResource) {
  // A missing resource leaves the text empty: index 0 then gives an empty field, and higher
  // indices give FALSE.
  m_strDocStrings.LoadString(nIDResource);
}

CDocTemplate::~CDocTemplate() = default;

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  rString.Empty();
  int start = 0;
  // Skips one '\n' per index: for "Text\nDoc\n\nText Files\n.txt", filterExt (4) skips four and
  // starts at ".txt", which runs to the end because no '\n' follows.
  for (int i = 0; i < index; ++i) {
    const int nl = m_strDocStrings.Find(L'\n', start);
    if (nl < 0) return FALSE;
    start = nl + 1;
  }
  const int end = m_strDocStrings.Find(L'\n', start);
  rString = m_strDocStrings.Mid(start, (end < 0 ? m_strDocStrings.GetLength() : end) - start);
  return TRUE;
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  if (pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
  CObject* obj = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
  // A class that is not a CDocument is refused, and its object is freed.
  auto* doc = dynamic_cast<CDocument*>(obj);
  if (!doc) {
    delete obj;
    return nullptr;
  }
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  CCreateContext context;
  // LoadFrame gets the view class and the document through this context, so the frame's view is
  // made and attached to this document.
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CObject* obj = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
  auto* frame = dynamic_cast<CFrameWnd*>(obj);
  if (!frame) {
    delete obj;
    return nullptr;
  }
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
    // A frame whose window was made went with it; one that never got a
    // window is still here.
    if (tsr::IsLiveFrame(frame) && !frame->GetSafeHwnd()) delete frame;
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) {
  rpDocMatch = nullptr;
  // Canonical paths let a relative name or a link to an open file find that document.
  const CString wanted = tsr::CanonicalPath(lpszPathName);
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    CDocument* doc = GetNextDoc(pos);
    // Untitled documents, with no path, never match.
    if (!doc->GetPathName().IsEmpty() && tsr::CanonicalPath(doc->GetPathName()) == wanted) {
      rpDocMatch = doc;
      return yesAlreadyOpen;
    }
  }
  CString ext;
  if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
    const CString path(lpszPathName);
    // The filter's extensions are separated by ';' ("*.txt;*.ps1" or ".txt").
    int start = 0;
    // The "<=" lets the piece after the last ';' be tried: "*.txt;*.ps1" gives ".txt" then ".ps1",
    // so "/x/a.ps1" is native. The comparison is case-sensitive.
    while (start <= ext.GetLength()) {
      int end = ext.Find(L';', start);
      if (end < 0) end = ext.GetLength();
      CString one = ext.Mid(start, end - start);
      if (one.Left(1) == L"*") one = one.Mid(1);
      if (!one.IsEmpty() && path.GetLength() >= one.GetLength() && path.Right(one.GetLength()) == one)
        return yesAttemptNative;
      start = end + 1;
    }
  }
  // Any other file still gets yesAttemptForeign, so every template can be handed any file.
  return yesAttemptForeign;
}

BOOL CDocTemplate::SaveAllModified() {
  for (POSITION pos = GetFirstDocPosition(); pos;)
    if (!GetNextDoc(pos)->SaveModified()) return FALSE;
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // Closing a document takes it out of the list: always close the first.
  for (POSITION pos = GetFirstDocPosition(); pos; pos = GetFirstDocPosition()) {
    CDocument* doc = GetNextDoc(pos);
    doc->OnCloseDocument();
    // A document that stays (it does not delete itself) must not stop the rest.
    POSITION again = GetFirstDocPosition();
    // Still at the head after closing, the document is taken out of the list by hand so the loop
    // moves on.
    if (again && GetNextDoc(again) == doc) RemoveDocument(doc);
  }
}

// ---- CMultiDocTemplate ---------------------------------------------------------------------------------------
CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                                     const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

// Closes every document before the list holding them goes.
CMultiDocTemplate::~CMultiDocTemplate() { CloseAllDocuments(TRUE); }

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
  return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  // A document is listed once however often it is added.
  if (!m_docList.Find(pDoc)) m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (POSITION pos = m_docList.Find(pDoc)) m_docList.RemoveAt(pos);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  return OpenDocumentFile(lpszPathName, TRUE, bMakeVisible);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bAddToMRU, BOOL bMakeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return nullptr;
  }
  // The document must outlive a frame that fails half-way.
  const BOOL autoDelete = doc->m_bAutoDelete;
  // Without auto-delete, a view made and lost inside a failed frame cannot close and delete the
  // document, so the delete below is the only one.
  doc->m_bAutoDelete = FALSE;
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    delete doc;
    return nullptr;
  }
  if (!lpszPathName) {
    SetDefaultTitle(doc);
    // A new document that is not shown is marked embedded.
    if (!bMakeVisible) doc->m_bEmbedded = TRUE;
    if (!doc->OnNewDocument()) {
      // The frame's going takes the view and with it the document.
      frame->DestroyWindow();
      return nullptr;
    }
    // Counted only after success, so a failed new document uses up no number.
    ++m_nUntitledCount;
  } else {
    CWaitCursor wait;
    if (!doc->OnOpenDocument(lpszPathName)) {
      frame->DestroyWindow();
      return nullptr;
    }
    // The path and the recent-file entry are set only after the read succeeded.
    doc->SetPathName(lpszPathName, bAddToMRU);
  }
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString title;
  if (!GetDocString(title, fileNewName) || title.IsEmpty()) title.LoadString(AFX_IDS_UNTITLED);
  if (title.IsEmpty()) title = L"Untitled";
  // Example: with fileNewName "Text" and a count of 0 the title is "Text1"; the next successful
  // new document gets "Text2".
  title.AppendFormat(L"%u", m_nUntitledCount + 1);
  pDocument->SetTitle(title);
}

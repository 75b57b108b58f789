// CDocument: the data behind one or more views, with its file path, title
// and modified flag; it is made new, opened and saved through a CArchive on
// its file, and asks before changes are lost.
//
// Saving never writes into the file itself: the document goes into a new file
// beside it, which replaces the old one only once it is complete and on disk.
// So a failed save leaves the old file as it was.
#pragma once

#include "platform/base/Archive.h"
#include "platform/base/Collections.h"
#include "platform/base/File.h"
#include "platform/framework/CmdUI.h"
#include "platform/ui/Ui.h"

class CDocTemplate;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
public:
  CDocument() = default;
  // Leaves its template's list.
  ~CDocument() override;
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  // ---- names ------------------------------------------------------------------------------
  const CString& GetTitle() const { return m_strTitle; }
  // Every frame showing the document updates its title.
  virtual void SetTitle(LPCTSTR lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  // Takes the full path, titles the document with the file's name and, with
  // bAddToMRU, puts the file on the recent-file list.
  virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
  virtual void ClearPathName();
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  // ---- views -------------------------------------------------------------------------------
  virtual POSITION GetFirstViewPosition() const;
  virtual CView* GetNextView(POSITION& rPosition) const;
  void AddView(CView* pView);
  void RemoveView(CView* pView);
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = nullptr);
  // The last view gone closes the document (when it deletes itself).
  virtual void OnChangedViewList();
  // Numbers the frames when there are several, and updates their titles.
  void UpdateFrameCounts();

  // ---- life -------------------------------------------------------------------------------
  virtual void DeleteContents();
  virtual BOOL OnNewDocument();
  // Reads the file through Serialize; a path that cannot be read, or is not a
  // regular file, is reported and answers FALSE.
  virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
  // Writes the file through Serialize, safely (see above). Failures are
  // reported and answer FALSE; the document stays modified.
  virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
  // Destroys every frame of the document, then the document itself.
  virtual void OnCloseDocument();
  virtual void PreCloseFrame(CFrameWnd* pFrame);
  // TRUE when the frame may close: another frame still shows the document,
  // or SaveModified agrees.
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  // "Save changes to ...?" for a modified document: Yes saves (FALSE when that
  // fails), No goes on, Cancel answers FALSE.
  virtual BOOL SaveModified();
  // Saves under the path, asking for one when it is null (bReplace: the
  // document takes the new name).
  virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
  // Save: under the document's path, or asking for a name when it has none
  // or its file is read-only.
  virtual BOOL DoFileSave();
  // Reports a failed open or save: the prompt nIDPDefault and the
  // exception's own message.
  virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);

  // The file a load or store goes through. For writing it is a new file beside
  // the target, which ReleaseFile without bAbort puts in the target's place.
  virtual CFile* GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
  // Closes (and for a save, completes) the file; may throw CFileException,
  // after which the file must be released again with bAbort.
  virtual void ReleaseFile(CFile* pFile, BOOL bAbort);

  BOOL m_bAutoDelete = TRUE;
  BOOL m_bEmbedded = FALSE;

protected:
  afx_msg void OnFileClose();
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  CPtrList m_viewList;
  BOOL m_bModified = FALSE;

  DECLARE_MESSAGE_MAP()
  friend class CDocTemplate;
};

namespace tsr {
// A regular file opened for reading; null with the reason in pError for a
// path that cannot be opened or is a folder, a pipe or a device. Opening never
// waits on a pipe.
CFile* OpenRegularFileForReading(LPCTSTR lpszFileName, CFileException* pError);
// The file a save writes: its bytes become the content of lpszTarget (through
// symbolic links, of their final target) when it is closed, the file keeping
// its owner, mode and links (see ReplaceFileContent); Close throws when they
// cannot. Null with the reason in pError when the target is not a regular file
// or this user may not write it.
CFile* OpenReplacementFile(LPCTSTR lpszTarget, CFileException* pError);
}  // namespace tsr

// The document manager: the application's document templates, and what
// works across all of them (opening a file in the right template, finding a
// document that is open already, saving and closing them all).
#pragma once

#include "platform/framework/DocTemplate.h"

class CDocManager : public CObject {
  DECLARE_DYNAMIC(CDocManager)
public:
  CDocManager() = default;
  // Deletes the templates, which close their documents first.
  ~CDocManager() override;
  CDocManager(const CDocManager&) = delete;
  CDocManager& operator=(const CDocManager&) = delete;

  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  int GetDocumentCount() const;

  // A file that is open already is only activated. Otherwise the template
  // that knows the file best opens it. Null when it could not be opened
  // (reported) or no template takes it.
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName, BOOL bAddToMRU = TRUE);
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);
  // The framework's file dialog for a document, offering "All Files (*.*)"
  // and the template's own filter.
  virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate);
  // A new document of the first template.
  virtual void OnFileNew();

private:
  CPtrList m_templateList;
};

namespace tsr {
// An absolute, lexically normal path: relative paths are taken against the
// current folder, "." and ".." and doubled slashes go.
CString FullPath(LPCTSTR lpszPath);
// The path with every symbolic link of its existing part resolved: two paths
// that name the same file give the same text. Compared case-sensitively.
CString CanonicalPath(LPCTSTR lpszPath);
}  // namespace tsr

// The document of one open file. Its text lives in the edit control of its
// view; the document owns the title (the file's, with " *" while modified),
// Save As with the user's file filters and the Sign Script command.
#pragma once

#include <memory>

#include "platform/framework/CodeSigning.h"
#include "platform/framework/Document.h"

class CCustomEditCtrl;

class CTessarineDoc : public CDocument {
  DECLARE_DYNCREATE(CTessarineDoc)
public:
  CTessarineDoc() = default;
  ~CTessarineDoc() override = default;

  void Serialize(CArchive& ar) override;
  void SetTitle(LPCTSTR lpszTitle) override;
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  // A save that fails after the text was written leaves the controls as
  // modified as they were, so that closing still asks.
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
  // A new document's name is proposed without the mark.
  BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE) override;

  // Adds or drops the title's mark when it no longer matches the modified state.
  void UpdateModifiedMark();
  // One file-dialog filter entry of a settings mask: the mask, "|", the
  // patterns between its first "(" and the last ")" with commas turned into
  // semicolons, "|".
  static CString MakeFilterEntry(const CString& strMask);

  BOOL IsTitleMarked() const { return m_bTitleMark; }

  // Signs the document's saved file with the certificate the Signing
  // settings choose and shows the signed text; a modified or unsaved
  // document is refused. While the signing runs, a dialog shows it under
  // way and offers Cancel; every failure, the time limit included, is
  // reported with the file left as it was, and a cancel as a cancel.
  void SignScript();

protected:
  afx_msg void OnFileSaveAs();
  afx_msg void OnSignScript();
  DECLARE_MESSAGE_MAP()

private:
  // The edit controls of the document's views, in view-list order.
  template <class F>
  void ForEachEdit(F&& f);
  // The title as the file's name: without the trailing mark.
  CString UnmarkedTitle() const;

  BOOL m_bTitleMark = FALSE;
};

// Signing a file in place. Each answers 0 or the failure's code, with its
// reason in tsr::GetLastSigningMessage. An empty timestamp URL signs
// without a timestamp.
DWORD SignWithPfxFile(LPCWSTR lpszFile, LPCWSTR lpszPfxFile, LPCWSTR lpszPassword, LPCWSTR lpszTimestampURL);
// Among the personal store's certificates whose subject holds the text in
// any letter case, the first allowed to sign code; with none such, the
// signing is refused (CRYPT_E_NOT_FOUND) as for a PFX file without one.
DWORD SignWithStoreSubject(LPCWSTR lpszFile, LPCWSTR lpszSubject, LPCWSTR lpszTimestampURL);
DWORD SignWithFirstCodeSigningCert(LPCWSTR lpszFile, LPCWSTR lpszTimestampURL);

struct DigitalSignInfoDeleter {
  void operator()(CRYPTUI_WIZ_DIGITAL_SIGN_INFO* pInfo) const;
};
using DigitalSignInfoPtr = std::unique_ptr<CRYPTUI_WIZ_DIGITAL_SIGN_INFO, DigitalSignInfoDeleter>;
// The records of one signing call; the extended record goes with the main one.
DigitalSignInfoPtr MakeDigitalSignInfo(LPCWSTR lpszFile, PCCERT_CONTEXT pCert, LPCWSTR lpszTimestampURL,
                                       LPCSTR pszHashAlg);
std::unique_ptr<CRYPTUI_WIZ_DIGITAL_SIGN_EXTENDED_INFO> MakeDigitalSignExtendedInfo(LPCWSTR lpszDescription,
                                                                                    LPCWSTR lpszMoreInfoLocation,
                                                                                    LPCSTR pszHashAlg);

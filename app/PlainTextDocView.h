// The document and view that the editor's windows show until the real ones
// take their place: a text file read in its encoding, shown in one edit
// control coloured by the language its extension names, and written back
// in the same encoding.
#pragma once

#include "app/TextFileBase.h"
#include "editctrl/TsrEditCtrl.h"
#include "editctrl/TsrEditView.h"
#include "platform/framework/Document.h"
#include "platform/framework/View.h"

class CPlainTextDoc : public CDocument {
  DECLARE_DYNCREATE(CPlainTextDoc)
public:
  CPlainTextDoc() = default;
  ~CPlainTextDoc() override = default;

  const CString& GetText() const { return m_strText; }
  TEXTENCODING GetEncoding() const { return m_encoding; }
  // Typing in a view counts as a change.
  BOOL IsModified() override;
  void SetModifiedFlag(BOOL bModified = TRUE) override;

  void Serialize(CArchive& ar) override;
  BOOL OnNewDocument() override;

private:
  // The first view's edit control, or null.
  CTsrEditCtrl* EditOfFirstView() const;

  CString m_strText;
  TEXTENCODING m_encoding = ENCODING_UTF8;
};

class CPlainTextView : public CTsrEditView {
  DECLARE_DYNCREATE(CPlainTextView)
public:
  CPlainTextView() = default;
  ~CPlainTextView() override = default;

  CPlainTextDoc* GetDocument() const { return static_cast<CPlainTextDoc*>(m_pDocument); }

  // The edit font from the settings (Font/Name, Font/Size in points).
  void ApplyFontSettings();
  // The colours of the language that the document's extension names now.
  void LoadLanguage();
  // The face and size applied last, for whoever checks them.
  const CString& GetFontName() const { return m_strFontName; }
  int GetFontPoints() const { return m_nFontPoints; }
  const CString& GetLanguageResource() const { return m_strLanguage; }

  void OnInitialUpdate() override;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  DECLARE_MESSAGE_MAP()

private:
  CFont m_font;
  CString m_strFontName;
  int m_nFontPoints = 0;
  CString m_strLanguage;
};

/*
 * The document keeps the file's text and encoding, and only the first view's edit control holds
 * live edits. Loading fills the document, and the view copies the text into its control. Saving
 * reads the control back before writing. Font and language colouring come from the application's
 * settings and language table.
 */
#include "app/PlainTextDocView.h"

#include <cwchar>

#include "app/TessarineApp.h"
#include "app/TextFileRead.h"
#include "app/TextFileWrite.h"
#include "platform/base/Resources.h"
#include "platform/framework/Framework.h"

IMPLEMENT_DYNCREATE(CPlainTextDoc, CDocument)

CTsrEditCtrl* CPlainTextDoc::EditOfFirstView() const {
  POSITION pos = GetFirstViewPosition();
  auto* view = pos ? DYNAMIC_DOWNCAST(CTsrEditView, GetNextView(pos)) : nullptr;
  CTsrEditCtrl* edit = view ? view->GetEditCtrl() : nullptr;
  // Null when there is no view, the view is not an edit view, or the control has no window.
  return edit && edit->GetSafeHwnd() ? edit : nullptr;
}

BOOL CPlainTextDoc::IsModified() {
  const CTsrEditCtrl* edit = EditOfFirstView();
  return m_bModified || (edit && edit->IsModified());
}

void CPlainTextDoc::SetModifiedFlag(BOOL bModified) {
  CDocument::SetModifiedFlag(bModified);
  // Both flags are kept in step; otherwise a save that clears the document's flag would still
  // report the control as modified.
  if (CTsrEditCtrl* edit = EditOfFirstView()) edit->SetModified(bModified);
}

BOOL CPlainTextDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  m_strText.Empty();
  m_encoding = ENCODING_UTF8;
  return TRUE;
}

void CPlainTextDoc::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    CTextFileRead reader(ar.GetFile());
    CString text;
    // The text is replaced only after a full read, so a failed open leaves the old text and
    // encoding in place.
    if (!reader.ReadAll(text, CString(L"\n"))) AfxThrowFileException(CFileException::genericException);
    m_strText = text;
    // The encoding is remembered so that the save writes the file back in it.
    m_encoding = reader.GetEncoding();
    return;
  }
  // Typing lives in the control, not in m_strText; with no live control, the stored text is
  // written.
  if (CTsrEditCtrl* edit = EditOfFirstView()) m_strText = edit->GetText();
  CTextFileWrite writer(ar.GetFile(), m_encoding);
  writer.WriteString(m_strText, m_strText.GetLength());
  // A character the file's encoding cannot hold would be lost: the save
  // fails and the file stays as it was.
  if (writer.GetLostCharCount() > 0) AfxThrowFileException(CFileException::genericException);
  writer.Close();
}

IMPLEMENT_DYNCREATE(CPlainTextView, CTsrEditView)
BEGIN_MESSAGE_MAP(CPlainTextView, CTsrEditView)
ON_WM_CREATE()
END_MESSAGE_MAP()

int CPlainTextView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CTsrEditView::OnCreate(lpCreateStruct) == -1) return -1;
  if (CTsrEditCtrl* edit = GetEditCtrl()) edit->SetLineNumbersMargin(TRUE, 30);
  ApplyFontSettings();
  return 0;
}

void CPlainTextView::OnInitialUpdate() {
  LoadLanguage();
  CTsrEditCtrl* edit = GetEditCtrl();
  if (CPlainTextDoc* doc = GetDocument(); doc && edit) {
    // The control gets the document's text; the language is loaded first so the text shows
    // coloured.
    edit->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(doc->GetText().GetString()));
    // Showing the file is no change to it.
    doc->SetModifiedFlag(FALSE);
  }
  CTsrEditView::OnInitialUpdate();
}

void CPlainTextView::ApplyFontSettings() {
  auto* app = dynamic_cast<CTessarineApp*>(AfxGetApp());
  CString strName = TSR_DEFAULT_FONT_NAME;
  CString strSize = TSR_DEFAULT_FONT_SIZE;
  if (app) {
    strName = app->GetSettingString(L"Font", L"Name", TSR_DEFAULT_FONT_NAME);
    strSize = app->GetSettingString(L"Font", L"Size", TSR_DEFAULT_FONT_SIZE);
  }
  int nPoints = static_cast<int>(std::wcstol(strSize, nullptr, 10));
  // Text that parses to zero or less, such as "abc" or "-3", falls back to the default size, while
  // "12pt" gives 12.
  if (nPoints <= 0) nPoints = static_cast<int>(std::wcstol(TSR_DEFAULT_FONT_SIZE, nullptr, 10));
  CFont font;
  // CreatePointFont takes tenths of a point. A failure leaves the current font and the recorded
  // name and size as they were.
  if (!font.CreatePointFont(nPoints * 10, strName)) return;
  m_strFontName = strName;
  m_nFontPoints = nPoints;
  // The control keeps the handle: the old font goes only once it has the new one.
  if (CTsrEditCtrl* edit = GetEditCtrl(); edit && edit->GetSafeHwnd())
    edit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE);
  m_font.DeleteObject();
  m_font.Attach(font.Detach());
}

void CPlainTextView::LoadLanguage() {
  auto* app = dynamic_cast<CTessarineApp*>(AfxGetApp());
  const CPlainTextDoc* doc = GetDocument();
  if (!app || !doc) return;
  const CString& strPath = doc->GetPathName();
  const int nDot = strPath.ReverseFind(L'.');
  CString strResource;
  // The dot must come after the last slash: "/a.b/file" has no extension, while "/src/x.CPP" gives
  // "cpp".
  if (nDot > strPath.ReverseFind(L'/')) {
    CString strExtension = strPath.Mid(nDot + 1);
    strExtension.MakeLower();
    if (!app->m_LanguageManager.m_mapExtensions.Lookup(strExtension, strResource)) strResource.Empty();
  }
  // The resource name is recorded even when the control has no window yet.
  m_strLanguage = strResource;
  CTsrEditCtrl* edit = GetEditCtrl();
  if (strResource.IsEmpty() || !edit || !edit->GetSafeHwnd()) return;
  const CString strDefinition = tsr::LoadUtf16Resource(strResource, RT_RCDATA);
  // An empty or missing definition leaves the control's colouring unchanged.
  if (!strDefinition.IsEmpty()) edit->LoadXMLSettingsFromBuffer(strDefinition);
}

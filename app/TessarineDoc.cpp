#include "app/TessarineDoc.h"

#include <vector>

#include "app/CustomEditCtrl.h"
#include "app/Resource.h"
#include "app/TessarineApp.h"
#include "editctrl/TsrEditView.h"
#include "platform/framework/CommonDialogs.h"

namespace {
constexpr wchar_t kMark[] = L" *";
constexpr int kMarkLength = 2;
// Save As offers these while the settings hold no masks of their own.
const wchar_t* const kSaveAsMasks[] = {L"Script Files (*.vbs,*.js,*.ps1,*.psm1,*.py)", L"Text Files (*.txt)",
                                       L"HTML Files (*.htm,*.html,*.hta,*.asp)", L"All Files (*.*)"};
constexpr DWORD kSaveAsFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;

bool EndsWithMark(const CString& strTitle) {
  return strTitle.GetLength() >= kMarkLength && strTitle.Right(kMarkLength) == kMark;
}
}  // namespace

IMPLEMENT_DYNCREATE(CTessarineDoc, CDocument)

BEGIN_MESSAGE_MAP(CTessarineDoc, CDocument)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
ON_COMMAND(IDC_SIGNSCRIPT, OnSignScript)
END_MESSAGE_MAP()

template <class F>
void CTessarineDoc::ForEachEdit(F&& f) {
  for (POSITION pos = GetFirstViewPosition(); pos != nullptr;) {
    auto* pView = DYNAMIC_DOWNCAST(CTsrEditView, GetNextView(pos));
    if (pView == nullptr) continue;
    if (auto* pEdit = dynamic_cast<CCustomEditCtrl*>(pView->GetEditCtrl())) f(*pView, *pEdit);
  }
}

void CTessarineDoc::Serialize(CArchive& ar) {
  for (POSITION pos = GetFirstViewPosition(); pos != nullptr;)
    if (auto* pView = DYNAMIC_DOWNCAST(CTsrEditView, GetNextView(pos))) pView->SerializeEdit(ar);
}

BOOL CTessarineDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  CString strUntitled;
  if (!strUntitled.LoadString(AFX_IDS_UNTITLED)) strUntitled = L"Untitled";
  SetTitle(strUntitled);
  return TRUE;
}

BOOL CTessarineDoc::OnOpenDocument(LPCTSTR lpszPathName) { return CDocument::OnOpenDocument(lpszPathName); }

BOOL CTessarineDoc::OnSaveDocument(LPCTSTR lpszPathName) {
  std::vector<std::pair<CCustomEditCtrl*, CCustomEditCtrl::SavePoint>> points;
  ForEachEdit([&](CTsrEditView&, CCustomEditCtrl& edit) { points.emplace_back(&edit, edit.GetSavePoint()); });
  if (CDocument::OnSaveDocument(lpszPathName)) return TRUE;
  // The control marked its save point once its writer closed; the file may
  // still have failed to take the old one's place.
  for (auto& [pEdit, point] : points) pEdit->RestoreSavePoint(point);
  return FALSE;
}

CString CTessarineDoc::UnmarkedTitle() const {
  CString strTitle = GetTitle();
  if (m_bTitleMark && EndsWithMark(strTitle)) strTitle = strTitle.Left(strTitle.GetLength() - kMarkLength);
  return strTitle;
}

void CTessarineDoc::SetTitle(LPCTSTR lpszTitle) {
  CString strTitle = lpszTitle;
  if (IsModified()) {
    if (!m_bTitleMark) {
      m_bTitleMark = TRUE;
      strTitle += kMark;
    }
  } else if (m_bTitleMark) {
    // Only the mark this document added goes: a name such as "a *b.txt"
    // keeps every letter.
    if (EndsWithMark(strTitle)) strTitle = strTitle.Left(strTitle.GetLength() - kMarkLength);
    m_bTitleMark = FALSE;
  }
  CDocument::SetTitle(strTitle);
}

void CTessarineDoc::UpdateModifiedMark() {
  if (IsModified() != m_bTitleMark) SetTitle(GetTitle());
}

BOOL CTessarineDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  const bool bAsks = (lpszPathName == nullptr || *lpszPathName == L'\0') && GetPathName().IsEmpty();
  if (!bAsks || !m_bTitleMark) return CDocument::DoSave(lpszPathName, bReplace);
  // The save dialog proposes the title; the mark is no part of the name.
  const CString strMarked = m_strTitle;
  m_strTitle = UnmarkedTitle();
  const BOOL bSaved = CDocument::DoSave(lpszPathName, bReplace);
  if (!bSaved || !bReplace) m_strTitle = strMarked;
  return bSaved;
}

CString CTessarineDoc::MakeFilterEntry(const CString& strMask) {
  // A '|' inside a mask would end its entry early and shift every entry after it.
  CString strName = strMask;
  strName.Replace(L"|", L" ");
  CString strPatterns;
  const int nOpen = strName.Find(L'(');
  const int nClose = strName.ReverseFind(L')');
  if (nOpen >= 0 && nClose > nOpen) {
    strPatterns = strName.Mid(nOpen + 1, nClose - nOpen - 1);
    strPatterns.Replace(L",", L";");
  }
  return strName + L"|" + strPatterns + L"|";
}

void CTessarineDoc::OnFileSaveAs() {
  CStringList lstMasks;
  auto* pApp = dynamic_cast<CTessarineApp*>(AfxGetApp());
  if (pApp == nullptr || pApp->ReadExtensionMasks(lstMasks) == 0) {
    lstMasks.RemoveAll();
    for (const wchar_t* pszMask : kSaveAsMasks) lstMasks.AddTail(pszMask);
  }
  CString strFilter;
  for (POSITION pos = lstMasks.GetHeadPosition(); pos != nullptr;) strFilter += MakeFilterEntry(lstMasks.GetNext(pos));
  strFilter += L"|";

  // No default extension: a name typed without one is saved as typed.
  CFileDialog dlg(FALSE, nullptr, nullptr, kSaveAsFlags, strFilter, AfxGetMainWnd());
  if (dlg.DoModal() != IDOK) return;
  const CString strPath = dlg.GetPathName();
  CWaitCursor wait;
  // A failed save has been reported; path and title stay as they were.
  if (!OnSaveDocument(strPath)) return;
  SetPathName(strPath, TRUE);
}

void CTessarineDoc::OnSignScript() { SignScript(); }

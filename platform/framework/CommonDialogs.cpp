/*
 * Carries each dialog's request to the backend and writes the answer back into the dialog's
 * Windows-style record. The file and print dialogs are modal: DoModal picks an owner through a
 * ModalOwnerScope, builds a request from m_ofn or m_pd, asks tsr::GetBackend() and keeps the
 * answer for the getters. The find and replace dialog is modeless; its record points back to the
 * object, and the object deletes itself when its window goes. The printer and paper chosen last
 * live in one shared PrintTarget, which every new print dialog starts from.
 */
#include "platform/framework/CommonDialogs.h"

#include <algorithm>

#include "platform/framework/WinApp.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFindReplaceDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

HWND CCommonDialog::OwnerHwnd() const {
  // A child parent gives its top-level window. With no usable parent the main window owns the
  // dialog, and with neither the owner is null.
  if (m_pParentWnd && m_pParentWnd->m_hWnd) return tsr::TopLevelOf(m_pParentWnd->m_hWnd);
  CWnd* main = AfxGetMainWnd();
  return main ? main->m_hWnd : nullptr;
}

// ---- files -----------------------------------------------------------------------------------------
CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog) {
  m_strFilter = lpszFilter;
  m_strDefExt = lpszDefExt;
  if (lpszFileName) {
    // The name is cut to MAX_PATH - 1 characters, so the zero-initialised m_szFile keeps its
    // terminator.
    const int n = std::min(static_cast<int>(std::wcslen(lpszFileName)), MAX_PATH - 1);
    std::wmemcpy(m_szFile, lpszFileName, static_cast<size_t>(n));
  }
  m_ofn.lStructSize = sizeof m_ofn;
  // m_ofn points into the object's own strings and buffer, so it is only valid while the dialog
  // lives.
  m_ofn.lpstrFilter = m_strFilter;
  m_ofn.nFilterIndex = 1;
  m_ofn.lpstrFile = m_szFile;
  m_ofn.nMaxFile = MAX_PATH;
  m_ofn.Flags = dwFlags | OFN_EXPLORER;
  m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.GetString();
}

INT_PTR CFileDialog::DoModal() {
  // An owner the caller put in m_ofn wins over the computed one.
  tsr::ModalOwnerScope modal(m_ofn.hwndOwner ? m_ofn.hwndOwner : OwnerHwnd());
  tsr::FileDialogRequest r;
  r.owner = modal.Owner();
  r.open = m_bOpenFileDialog != FALSE;
  r.title = m_ofn.lpstrTitle;
  r.filter = m_ofn.lpstrFilter;
  // A filter index of 0 is sent as 1, the first filter.
  r.filterIndex = static_cast<int>(std::max<DWORD>(1, m_ofn.nFilterIndex));
  r.initialDir = m_ofn.lpstrInitialDir;
  r.fileName = m_ofn.lpstrFile;
  r.defExt = m_ofn.lpstrDefExt;
  r.flags = m_ofn.Flags;
  const std::optional<tsr::FileDialogAnswer> answer = tsr::GetBackend().FileDialog(r);
  // Paths from an earlier showing are dropped first. After a cancel, GetPathName therefore falls
  // back to the name in lpstrFile.
  m_paths.clear();
  if (!answer || answer->paths.empty()) return IDCANCEL;
  for (CString path : answer->paths) {
    // A name chosen without an extension gets the default one.
    const CString name = path.Mid(path.ReverseFind(L'/') + 1);
    // Only the text after the last '/' is checked for a dot. With defExt "txt", "/a.b/report"
    // becomes "/a.b/report.txt", while "notes.old" stays as it is.
    if (!r.defExt.IsEmpty() && name.Find(L'.') < 0) path += L"." + r.defExt;
    m_paths.push_back(path);
  }
  m_ofn.nFilterIndex = static_cast<DWORD>(answer->filterIndex);
  // Only the first path goes back into lpstrFile, cut to nMaxFile - 1 characters and
  // zero-terminated. When nMaxFile is 0, n is -1, and the max makes the copy empty.
  const int n = std::min(m_paths.front().GetLength(), static_cast<int>(m_ofn.nMaxFile) - 1);
  std::wmemcpy(m_ofn.lpstrFile, m_paths.front().GetString(), static_cast<size_t>(std::max(n, 0)));
  m_ofn.lpstrFile[std::max(n, 0)] = 0;
  return IDOK;
}

// Before any choice the path is the initial name held in lpstrFile.
CString CFileDialog::GetPathName() const { return m_paths.empty() ? CString(m_ofn.lpstrFile) : m_paths.front(); }

CString CFileDialog::GetFileName() const {
  const CString path = GetPathName();
  // A path without '/' is all name, since ReverseFind's -1 plus one is 0.
  return path.Mid(path.ReverseFind(L'/') + 1);
}

CString CFileDialog::GetFileExt() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind(L'.');
  // Only the last dot counts: "a.tar.gz" gives "gz" here and "a.tar" as its title.
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind(L'.');
  return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
  const CString path = GetPathName();
  const int slash = path.ReverseFind(L'/');
  // "/x" gives "/", "x" gives an empty string, and "/home/u/x" gives "/home/u".
  return slash <= 0 ? CString(slash == 0 ? L"/" : L"") : path.Left(slash);
}

// Positions count the paths from 1, so that none is null.
POSITION CFileDialog::GetStartPosition() const {
  return m_paths.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  const auto i = reinterpret_cast<UINT_PTR>(pos);
  // A null or out-of-range position ends the walk with an empty string. With three paths the
  // positions run 1, 2, 3, and the third call returns m_paths[2] and sets pos to null.
  if (i == 0 || i > m_paths.size()) {
    pos = nullptr;
    return CString();
  }
  pos = i < m_paths.size() ? reinterpret_cast<POSITION>(i + 1) : nullptr;
  return m_paths[i - 1];
}

// ---- find and replace ---------------------------------------------------------------------------
CFindReplaceDialog::CFindReplaceDialog() : CCommonDialog(nullptr) {
  m_fr.lStructSize = sizeof m_fr;
  m_fr.lpstrFindWhat = m_szFindWhat;
  m_fr.wFindWhatLen = 128;
  m_fr.lpstrReplaceWith = m_szReplaceWith;
  m_fr.wReplaceWithLen = 128;
  // lCustData carries this object, so GetNotifier can turn the record pointer in a message's
  // lParam back into the dialog.
  m_fr.lCustData = reinterpret_cast<LPARAM>(this);
}

BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith, DWORD dwFlags,
                                CWnd* pParentWnd) {
  if (!pParentWnd) pParentWnd = AfxGetMainWnd();
  if (!pParentWnd || !pParentWnd->m_hWnd) return FALSE;
  m_pParentWnd = pParentWnd;
  auto copy = [](wchar_t* to, LPCTSTR from) {
    // At most 127 characters are copied, so each 128-character buffer keeps its terminator.
    const int n = from ? std::min(static_cast<int>(std::wcslen(from)), 127) : 0;
    if (n) std::wmemcpy(to, from, static_cast<size_t>(n));
    to[n] = 0;
  };
  copy(m_szFindWhat, lpszFindWhat);
  copy(m_szReplaceWith, lpszReplaceWith);
  m_fr.hwndOwner = pParentWnd->m_hWnd;
  m_fr.Flags = dwFlags;
  return tsr::CreateFindDialog(&m_fr, !bFindDialogOnly, this) != nullptr;
}

CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam) {
  const auto* fr = reinterpret_cast<const FINDREPLACE*>(lParam);
  return fr ? reinterpret_cast<CFindReplaceDialog*>(fr->lCustData) : nullptr;
}

// Because the object deletes itself here, it must come from new and must not be touched once its
// window is gone.
void CFindReplaceDialog::PostNcDestroy() { delete this; }

// ---- printing ----------------------------------------------------------------------------------
namespace tsr {
namespace {
PrintTarget& Current() {
  // One program-wide target holds the kept choice. Within this file only Take writes it.
  static PrintTarget target;
  return target;
}
}  // namespace
const PrintTarget& CurrentPrintTarget() { return Current(); }
}  // namespace tsr

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_bPrintSetupOnly(bPrintSetupOnly) {
  m_pd.lStructSize = sizeof m_pd;
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
  m_pd.nMinPage = 1;
  m_pd.nMaxPage = 0xFFFF;
  m_pd.nFromPage = 1;
  m_pd.nToPage = 0xFFFF;
  m_pd.nCopies = 1;
  // A print after a set-up starts from the printer and paper that the set-up kept.
  m_target = tsr::CurrentPrintTarget();
}

bool CPrintDialog::Take(const std::optional<tsr::PrintTarget>& answer) {
  // No answer means a cancel, which leaves both the dialog and the shared choice unchanged.
  if (!answer) return false;
  m_target = *answer;
  // The printer and paper stay chosen for later prints; a file to print
  // to and a range of pages do not.
  tsr::PrintTarget kept = *answer;
  kept.pdfPath.Empty();
  kept.fileFormat = tsr::PrintFileFormat::Pdf;
  kept.allPages = true;
  kept.fromPage = 1;
  kept.toPage = 0xFFFF;
  kept.copies = 1;
  tsr::Current() = kept;
  // The range flags are rebuilt from the answer, so a selection flag the caller passed does not
  // survive an answered dialog.
  m_pd.Flags &= ~static_cast<DWORD>(PD_PAGENUMS | PD_SELECTION);
  if (!answer->allPages) m_pd.Flags |= PD_PAGENUMS;
  // Pages above 0xFFFF are cut to fit the WORD fields, and copies below 1 become 1.
  m_pd.nFromPage = static_cast<WORD>(std::min<UINT>(answer->fromPage, 0xFFFF));
  m_pd.nToPage = static_cast<WORD>(std::min<UINT>(answer->toPage, 0xFFFF));
  m_pd.nCopies = static_cast<WORD>(std::max(1, answer->copies));
  return true;
}

INT_PTR CPrintDialog::DoModal() {
  tsr::ModalOwnerScope modal(m_pd.hwndOwner ? m_pd.hwndOwner : OwnerHwnd());
  tsr::PrintDialogRequest r;
  r.owner = modal.Owner();
  r.setupOnly = m_bPrintSetupOnly != FALSE;
  r.minPage = m_pd.nMinPage;
  r.maxPage = m_pd.nMaxPage;
  r.flags = m_pd.Flags;
  return Take(tsr::GetBackend().PrintDialog(r)) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
  tsr::PrintDialogRequest r;
  // The default printer is asked for without showing a dialog. The answer still goes through Take,
  // so it also replaces the kept choice.
  r.direct = true;
  r.minPage = m_pd.nMinPage;
  r.maxPage = m_pd.nMaxPage;
  r.flags = m_pd.Flags | PD_RETURNDEFAULT;
  return Take(tsr::GetBackend().PrintDialog(r)) ? TRUE : FALSE;
}

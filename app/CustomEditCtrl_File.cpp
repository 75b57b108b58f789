// Reading a document's file into the control and writing it back in the
// encoding it was read with.
#include <cerrno>
#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

#include "app/CustomEditCtrl.h"
#include "app/TextFileRead.h"
#include "app/TextFileWrite.h"
#include "platform/framework/WinApp.h"

namespace {
// Every character of the text takes at least one byte of the file, and a
// line end of one or two bytes becomes one line feed, so a file no longer
// than this always fits the control's int offsets.
constexpr ULONGLONG kMaxFileLength = INT_MAX;
}  // namespace

BOOL CCustomEditCtrl::ReadFileText(CFile* pFile, CString& strText, TEXTENCODING& encoding, UINT& nAnsiCodePage) {
  if (pFile == nullptr) return FALSE;
  const ULONGLONG nLength = pFile->GetLength();
  if (nLength > kMaxFileLength) return FALSE;
  strText.Empty();
  if (nLength == 0) return TRUE;
  CTextFileRead reader(pFile);
  // The reader ends lines at CR LF, CR and LF alike; joined by line feeds
  // they are what the control would keep of any of them.
  if (!reader.ReadAll(strText, L"\n")) return FALSE;
  // The control takes its text up to the first zero: a file holding one
  // would be cut short there, and a save would lose the rest of it.
  if (strText.view().find(L'\0') != std::wstring_view::npos) return FALSE;
  encoding = reader.GetEncoding();
  if (encoding == ENCODING_ANSI) nAnsiCodePage = reader.GetCodePage();
  return TRUE;
}

BOOL CCustomEditCtrl::LoadFromFile(CFile* pFile) {
  CString strText;
  TEXTENCODING encoding = m_nEncoding;
  UINT nAnsiCodePage = m_nAnsiCodePage;
  if (!ReadFileText(pFile, strText, encoding, nAnsiCodePage)) return FALSE;
  SetTakenText(std::move(strText));
  m_nEncoding = encoding;
  m_nAnsiCodePage = nAnsiCodePage;
  return TRUE;
}

BOOL CCustomEditCtrl::ReloadFromFile(CFile* pFile) {
  // Read before anything changes: a file that cannot be read leaves the
  // document as it was.
  CString strText;
  // Like the encoding, the code page stays the document's own.
  TEXTENCODING encoding = m_nEncoding;
  UINT nAnsiCodePage = m_nAnsiCodePage;
  if (!ReadFileText(pFile, strText, encoding, nAnsiCodePage)) return FALSE;

  // Only the span where the file differs is replaced: a signature block
  // added or renewed at the end leaves the rows above it, with their
  // bookmarks, breakpoints and line colours, as they were.
  const CString strOld = GetText();
  const std::wstring_view oldText = strOld.view();
  const std::wstring_view newText = strText.view();
  const size_t nShorter = std::min(oldText.size(), newText.size());
  size_t nSame = 0;
  while (nSame < nShorter && oldText[nSame] == newText[nSame]) ++nSame;
  size_t nSameAtEnd = 0;
  while (nSameAtEnd < nShorter - nSame &&
         oldText[oldText.size() - 1 - nSameAtEnd] == newText[newText.size() - 1 - nSameAtEnd])
    ++nSameAtEnd;
  const int nStart = static_cast<int>(nSame);
  const int nOldEnd = static_cast<int>(oldText.size() - nSameAtEnd);
  const CString strInserted(newText.data() + nSame, static_cast<int>(newText.size() - nSameAtEnd - nSame));

  const BOOL bLocked = m_hWnd != nullptr && LockWindowUpdate();
  const TSR_EDIT_UNDO_ACTION* pTailBefore = m_lstUndo.IsEmpty() ? nullptr : m_lstUndo.GetTail();
  if (nOldEnd > nStart) DeleteText(nStart, nOldEnd, FALSE);
  TSR_EDIT_UNDO_ACTION* pDeletion = m_lstUndo.IsEmpty() ? nullptr : m_lstUndo.GetTail();
  if (pDeletion == pTailBefore || (pDeletion->m_dwType & TSR_UNDO_TYPE_DELETE) == 0) pDeletion = nullptr;
  if (!strInserted.IsEmpty()) {
    // One undo step brings the old text back, one redo step the file's.
    if (pDeletion != nullptr) pDeletion->m_bLinked = TRUE;
    InsertText(strInserted, nStart, FALSE, FALSE, TRUE, FALSE);
  }
  // The file's text is the saved one: undoing the reload modifies the text.
  MarkSavePoint();
  if (bLocked) UnlockWindowUpdate();
  if (m_hWnd != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return TRUE;
}

void CCustomEditCtrl::CheckAnsiSave() {
  // UTF-8 holds every character; only a Windows-1252 file can lack some.
  if (m_nEncoding != ENCODING_ANSI || m_nAnsiCodePage != CP_WINDOWS_1252) return;
  const CString strText = GetText();
  std::string bytes;
  int nLost = 0;
  CTextFileBase::WideToAnsi(strText, bytes, m_nAnsiCodePage, '?', strText.GetLength(), &nLost);
  if (nLost == 0) return;
  CString strMessage;
  strMessage.Format(
      L"The document holds %d character(s) that the ANSI encoding cannot store, so it was not saved.\n"
      L"Choose a Unicode encoding (UTF-8 or UTF-16) and save again.",
      nLost);
  AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION, 0);
  // Told already: the framework adds no message of its own for this one.
  AfxThrowUserException();
}

namespace {
const wchar_t* EncodingName(TEXTENCODING encoding) {
  switch (encoding) {
    case ENCODING_UTF8: return L"UTF-8";
    case ENCODING_UTF16LE: return L"UTF-16";
    case ENCODING_UTF16BE: return L"UTF-16 big-endian";
    case ENCODING_ANSI: break;
  }
  return L"ANSI";
}
}  // namespace

void CCustomEditCtrl::CheckKeptUnits() {
  const TextView text = m_strText.View();
  const int nUnkept = CTextFileWrite::CountUnkeptUnits(text.First(), text.Second(), m_nEncoding);
  if (nUnkept == 0) return;
  CString strMessage;
  strMessage.Format(
      L"%d byte(s) of this document could not be read as text and show as \uFFFD. A save in %s cannot write them "
      L"back as they were read: each would be saved as \uFFFD.\n\nSave anyway?",
      nUnkept, EncodingName(m_nEncoding));
  if (AfxMessageBox(strMessage, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, 0) == IDYES) return;
  // Told already: the framework adds no message of its own for this one.
  AfxThrowUserException();
}

void CCustomEditCtrl::Serialize(CArchive& ar) {
  CFile* pFile = ar.GetFile();
  if (!ar.IsStoring()) {
    // A failed read must fail the open: an empty document saved later
    // would replace the file.
    if (pFile != nullptr && pFile->GetLength() > kMaxFileLength)
      AfxThrowFileException(CFileException::genericException, EFBIG, pFile->GetFilePath());
    if (!LoadFromFile(pFile))
      AfxThrowArchiveException(CArchiveException::badIndex, pFile != nullptr ? pFile->GetFilePath() : CString());
    return;
  }

  CheckAnsiSave();
  CheckKeptUnits();
  {
    CTextFileWrite writer(pFile, m_nEncoding, m_nAnsiCodePage);
    // The text's two pieces as they lie, without a copy of the whole.
    const TextView text = m_strText.View();
    if (!text.First().empty()) writer.WriteString(text.First().data(), static_cast<int>(text.First().size()));
    if (!text.Second().empty()) writer.WriteString(text.Second().data(), static_cast<int>(text.Second().size()));
    writer.Close();
  }
  // Only now is the text on its way to the file: a failed flush or close
  // has thrown past this and the document stays modified.
  MarkSavePoint();
}

CCustomEditCtrl::SavePoint CCustomEditCtrl::GetSavePoint() const {
  SavePoint point;
  for (POSITION pos = m_lstUndo.GetHeadPosition(); pos != nullptr;) {
    const TSR_EDIT_UNDO_ACTION* pAction = m_lstUndo.GetNext(pos);
    if ((pAction->m_dwFlags & TSR_UNDO_FLAG_SAVED) != 0) point.pSaved = pAction;
  }
  point.bSavedPosSet = m_bSavedPosSet;
  point.bSavePointLost = m_bSavePointLost;
  point.bModified = m_bModified;
  return point;
}

void CCustomEditCtrl::RestoreSavePoint(const SavePoint& point) {
  // A record dropped from the list since cannot be the saved one again.
  BOOL bFound = point.pSaved == nullptr;
  for (POSITION pos = m_lstUndo.GetHeadPosition(); pos != nullptr;) {
    TSR_EDIT_UNDO_ACTION* pAction = m_lstUndo.GetNext(pos);
    if (pAction == point.pSaved) {
      pAction->m_dwFlags |= TSR_UNDO_FLAG_SAVED;
      bFound = TRUE;
    } else {
      pAction->m_dwFlags &= ~TSR_UNDO_FLAG_SAVED;
    }
  }
  m_bSavedPosSet = point.bSavedPosSet;
  m_bSavePointLost = bFound ? point.bSavePointLost : TRUE;
  m_bModified = point.bModified;
}

// Text serialisation: the control's own file format, ANSI or UTF-16 LE with
// a mark, CR LF at every line end.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "editctrl/TsrEditCtrl.h"
#include "platform/base/CodePage.h"

namespace {

// UTF-16 LE when the file has the mark, or when it has an even length and
// every unit's high byte is zero (text of the first 256 code points).
// Ordinary 8-bit text has bytes above zero at odd places and reads as ANSI,
// however its letters pair up; so does UTF-8, its mark included.
bool LooksLikeUtf16(const std::vector<BYTE>& bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return true;
  if (bytes.size() < 2 || bytes.size() % 2 != 0) return false;
  for (size_t i = 1; i < bytes.size(); i += 2)
    if (bytes[i] != 0) return false;
  return true;
}

}  // namespace

void CTsrEditCtrl::Serialize(CArchive& ar) {
  // A refused save or load must reach whoever asked for it, not pass as done.
  const BOOL bOk = ar.IsStoring() ? SaveText(ar.GetFile()) : LoadText(ar.GetFile());
  if (!bOk) AfxThrowArchiveException(CArchiveException::genericException);
}

BOOL CTsrEditCtrl::LoadText(CFile* pFile) {
  if (pFile == nullptr) return FALSE;
  const ULONGLONG nLength = pFile->GetLength();
  if (nLength > static_cast<ULONGLONG>(std::numeric_limits<int>::max())) return FALSE;
  std::vector<BYTE> bytes(static_cast<size_t>(nLength));
  size_t nRead = 0;
  while (nRead < bytes.size()) {
    const UINT n = pFile->Read(bytes.data() + nRead, static_cast<UINT>(bytes.size() - nRead));
    if (n == 0) break;
    nRead += n;
  }
  bytes.resize(nRead);

  CString strText;
  if (!bytes.empty()) {
    if (LooksLikeUtf16(bytes)) {
      const size_t nSkip = bytes[0] == 0xFF && bytes[1] == 0xFE ? 2 : 0;
      // An odd last byte is half a unit and is left out.
      std::u16string units((bytes.size() - nSkip) / 2, u'\0');
      for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes[nSkip + 2 * i] | (bytes[nSkip + 2 * i + 1] << 8));
      strText = CString(tsr::Utf16ToWide(units));
    } else {
      // UTF-8 when every byte is, else Windows-1252; the page is kept, so
      // that a save writes the same bytes again.
      UINT nCodePage = CP_ACP;
      strText = CString(
          tsr::AnsiToWide(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &nCodePage));
      m_nAnsiCodePage = nCodePage;
    }
  }

  // The window text stops at the first zero; a text that holds zeros gets
  // its further pieces, and the zeros between them, put after it.
  const std::wstring_view all = strText.view();
  const size_t nFirstZero = all.find(L'\0');
  const CString strHead(all.data(), static_cast<int>(std::min(nFirstZero, all.size())));
  SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strHead.GetString()));
  if (nFirstZero != std::wstring_view::npos) {
    size_t nPos = nFirstZero;
    while (nPos < all.size()) {
      size_t nNext = nPos;
      while (nNext < all.size() && all[nNext] == L'\0') ++nNext;
      const int nAt = m_strText.GetLength();
      const int nZeros = static_cast<int>(nNext - nPos);
      TextInsert(nAt, CString(L'\0', nZeros));
      UpdateOutlineOnInsert(nAt, nAt + nZeros);
      nPos = std::min(all.find(L'\0', nNext), all.size());
      if (nPos > nNext) {
        const CString strPiece(all.data() + nNext, static_cast<int>(nPos - nNext));
        InsertText(strPiece, m_strText.GetLength(), FALSE, TRUE, FALSE, FALSE);
      }
    }
    EmptyUndoList();
    m_posUndo = nullptr;
    UpdateScrollBars();
    SetCaret(0, TRUE, TRUE);
    if (m_hWnd != nullptr) RedrawWhole();
  }
  return TRUE;
}

BOOL CTsrEditCtrl::SaveText(CFile* pFile) {
  if (pFile == nullptr) return FALSE;
  if (m_strText.GetLength() == 0) {
    pFile->SetLength(0);
    MarkSavePoint();
    return TRUE;
  }

  CString strText = GetText();
  if (m_bSaveAsUnicode) strText.Insert(0, L'\xFEFF');
  HGLOBAL hMem = TextToGlobalMemory(strText, strText.GetLength(), TRUE, FALSE);
  if (hMem == nullptr) return FALSE;
  std::vector<BYTE> out;
  BOOL bLost = FALSE;
  const SIZE_T nSize = ::GlobalSize(hMem);
  if (const auto* p = static_cast<const BYTE*>(::GlobalLock(hMem))) {
    const size_t nUnits = nSize / sizeof(wchar_t);
    const std::wstring_view wide(reinterpret_cast<const wchar_t*>(p), nUnits > 0 ? nUnits - 1 : 0);
    if (m_bSaveAsUnicode) {
      const std::u16string units = tsr::WideToUtf16(wide);
      out.reserve(units.size() * 2);
      for (char16_t u : units) {
        out.push_back(static_cast<BYTE>(u & 0xFF));
        out.push_back(static_cast<BYTE>(u >> 8));
      }
    } else {
      // In the page the text was read with. A character that Windows-1252
      // lacks refuses the save instead of writing "?" in its place.
      int nLost = 0;
      const std::string bytes = tsr::WideToAnsi(wide, m_nAnsiCodePage, &nLost);
      bLost = nLost > 0;
      out.assign(bytes.begin(), bytes.end());
    }
    ::GlobalUnlock(hMem);
  }
  ::GlobalFree(hMem);
  if (out.empty() || bLost) return FALSE;

  size_t nWritten = 0;
  while (nWritten < out.size()) {
    const size_t nChunk = std::min<size_t>(out.size() - nWritten, 1u << 30);
    pFile->Write(out.data() + nWritten, static_cast<UINT>(nChunk));
    nWritten += nChunk;
  }
  MarkSavePoint();
  return TRUE;
}

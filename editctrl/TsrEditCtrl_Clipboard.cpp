// Clipboard and drag and drop.
#include <cstring>

#include "editctrl/TsrEditCtrl.h"

BOOL CTsrEditCtrl::CanCopy() {
  return m_bCopyWholeText || m_bCopyLine || (m_nSelAnchor >= 0 && m_nSelEnd >= 0 && m_nSelAnchor != m_nSelEnd);
}

BOOL CTsrEditCtrl::CanCut() { return m_nSelAnchor >= 0 && m_nSelEnd >= 0 && m_nSelAnchor != m_nSelEnd && !m_bReadOnly; }

BOOL CTsrEditCtrl::Copy() {
  if (!CanCopy() || (m_nSelAnchor < 0) != (m_nSelEnd < 0)) return Fail(TSR_OP_COPY);
  CString strText;
  GetSelectedText(strText);
  return CopyTextToClipboard(strText, strText.GetLength());
}

BOOL CTsrEditCtrl::Cut() {
  if (!CanCut()) return Fail(TSR_OP_COPY);
  return DeleteSelectedText(TRUE, TRUE, FALSE);
}

BOOL CTsrEditCtrl::Paste(int) { return Fail(TSR_OP_COND_NO_DATA | TSR_OP_PASTE); }
BOOL CTsrEditCtrl::Clear() { return DeleteSelectedText(TRUE, FALSE, FALSE); }
BOOL CTsrEditCtrl::CanPaste() { return FALSE; }

BOOL CTsrEditCtrl::CopyTextToClipboard(LPCTSTR lpszText, int nLength) {
  if (lpszText == nullptr) return FALSE;
  CString strText = nLength < 0 ? CString(lpszText) : CString(lpszText, nLength);
  if (m_bCRLFOnCopy) strText.Replace(g_strEditLF, g_strEditCRLF);
  if (!::OpenClipboard(m_hWnd)) return FALSE;
  ::EmptyClipboard();
  const size_t nBytes = (static_cast<size_t>(strText.GetLength()) + 1) * sizeof(wchar_t);
  HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, nBytes);
  BOOL bOk = FALSE;
  if (hMem != nullptr) {
    if (void* p = ::GlobalLock(hMem)) {
      std::memcpy(p, strText.GetString(), nBytes);
      ::GlobalUnlock(hMem);
      bOk = ::SetClipboardData(CF_UNICODETEXT, hMem) != nullptr;
    }
    if (!bOk) ::GlobalFree(hMem);
  }
  ::CloseClipboard();
  return bOk;
}

BOOL CTsrEditCtrl::OnDrop(COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
DROPEFFECT CTsrEditCtrl::OnDragEnter(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
void CTsrEditCtrl::OnDragLeave() {}
DROPEFFECT CTsrEditCtrl::OnDragOver(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }

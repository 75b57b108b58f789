// Clipboard and drag and drop.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string>

#include "editctrl/TsrEditCtrl.h"
#include "platform/framework/WinApp.h"

namespace {

// Longest selection that a copy also puts on the clipboard as rich text.
constexpr int kMaxRtfCopyLength = 120000;

// The text of a block up to its first zero, never past the block's end: a
// block from another program need not end in a zero, nor be whole units.
CString TextOfBlock(HGLOBAL hMem) {
  CString strText;
  const SIZE_T nUnits = ::GlobalSize(hMem) / sizeof(wchar_t);
  if (const auto* p = static_cast<const wchar_t*>(::GlobalLock(hMem))) {
    strText = CString(p, static_cast<int>(::wcsnlen(p, nUnits)));
    ::GlobalUnlock(hMem);
  }
  return strText;
}

}  // namespace

BOOL CTsrEditCtrl::CanCopy() {
  return m_bCopyWholeText || m_bCopyLine || (m_nSelAnchor >= 0 && m_nSelEnd >= 0 && m_nSelAnchor != m_nSelEnd);
}

BOOL CTsrEditCtrl::CanCut() { return m_nSelAnchor >= 0 && m_nSelEnd >= 0 && m_nSelAnchor != m_nSelEnd && !m_bReadOnly; }

BOOL CTsrEditCtrl::Copy() {
  if (!CanCopy()) return Fail(TSR_OP_COPY);
  // The text goes from where it lies straight into the clipboard's blocks.
  if (m_nSelAnchor >= 0 && m_nSelEnd >= 0 && m_nSelAnchor != m_nSelEnd) {
    const int nStart = std::min(m_nSelAnchor, m_nSelEnd);
    const int nEnd = std::max(m_nSelAnchor, m_nSelEnd);
    return CopyTextToClipboard(m_strText.View(nStart, nEnd - nStart));
  }
  if (m_bCopyLine) {
    CString strLine;
    if (!GetCurrentLineText(strLine)) return Fail(TSR_OP_COPY);
    strLine += L'\n';
    return CopyTextToClipboard(strLine, strLine.GetLength());
  }
  if (m_bCopyWholeText) return CopyTextToClipboard(m_strText.View());
  return Fail(TSR_OP_COPY);
}

BOOL CTsrEditCtrl::Cut() {
  if (!CanCut()) return Fail(TSR_OP_COPY);
  SetLastUndoReason(TSR_UNDO_REASON_CUT);
  return DeleteSelectedText(TRUE, TRUE, FALSE);
}

BOOL CTsrEditCtrl::Clear() {
  SetLastUndoReason(TSR_UNDO_REASON_DELETE);
  return DeleteSelectedText(TRUE, FALSE, FALSE);
}

BOOL CTsrEditCtrl::Paste(int nOffset) {
  if (m_bReadOnly) return Fail(TSR_OP_COND_READ_ONLY | TSR_OP_PASTE);
  COleDataObject data;
  if (!data.AttachClipboard() ||
      (!(g_nTsrTextFormat != 0 && data.IsDataAvailable(g_nTsrTextFormat)) && !data.IsDataAvailable(CF_UNICODETEXT))) {
    data.Release();
    return Fail(TSR_OP_COND_NO_DATA | TSR_OP_PASTE);
  }

  // The removal is joined to the insertion so that one undo takes back both;
  // when nothing is inserted it must stand alone again, or the next change
  // would be undone with it.
  const BOOL bHadSelection = m_nSelAnchor >= 0 && m_nSelEnd >= 0;
  const BOOL bDeleted = DeleteSelectedText(FALSE, FALSE, TRUE) && bHadSelection;
  TSR_EDIT_UNDO_ACTION* pDeletion =
      bDeleted && !m_lstUndo.IsEmpty() && m_posUndo == nullptr ? m_lstUndo.GetTail() : nullptr;
  SetLastUndoReason(TSR_UNDO_REASON_PASTE);
  const BOOL bInserted = InsertFromDataObject(&data, nOffset, TRUE, FALSE, TRUE, FALSE);
  data.Release();
  if (!bInserted) {
    if (pDeletion != nullptr && !m_lstUndo.IsEmpty() && m_posUndo == nullptr && m_lstUndo.GetTail() == pDeletion)
      pDeletion->m_bLinked = FALSE;
    if (bDeleted) {
      m_bModified = TRUE;
      RedrawWhole();
    }
    return FALSE;
  }
  m_bModified = TRUE;
  return TRUE;
}

BOOL CTsrEditCtrl::CanPaste() {
  if (m_bReadOnly) return FALSE;
  return ::IsClipboardFormatAvailable(CF_UNICODETEXT) ||
         (g_nTsrTextFormat != 0 && ::IsClipboardFormatAvailable(g_nTsrTextFormat));
}

BOOL CTsrEditCtrl::InsertFromDataObject(COleDataObject* pDataObject, int nOffset, BOOL bRedraw, BOOL bEmptyUndo,
                                        BOOL bShiftMarkers, BOOL bLinkNext) {
  if (pDataObject == nullptr) return FALSE;
  HGLOBAL hMem = nullptr;
  BOOL bBlock = FALSE;
  if (g_nTsrTextFormat != 0 && pDataObject->IsDataAvailable(g_nTsrTextFormat)) {
    hMem = pDataObject->GetGlobalData(g_nTsrTextFormat);
    bBlock = TRUE;
  } else if (pDataObject->IsDataAvailable(CF_UNICODETEXT)) {
    hMem = pDataObject->GetGlobalData(CF_UNICODETEXT);
  }
  if (hMem == nullptr) return FALSE;
  const CString strText = TextOfBlock(hMem);
  ::GlobalFree(hMem);
  return bBlock ? InsertTextBlock(strText, nOffset, bRedraw, bEmptyUndo, bShiftMarkers, bLinkNext)
                : InsertText(strText, nOffset, bRedraw, bEmptyUndo, bShiftMarkers, bLinkNext);
}

BOOL CTsrEditCtrl::CopyTextToClipboard(LPCTSTR lpszText, int nLength) {
  if (lpszText == nullptr) return FALSE;
  if (nLength < 0) nLength = static_cast<int>(std::wcslen(lpszText));
  return CopyTextToClipboard(TextView(std::wstring_view(lpszText, static_cast<size_t>(nLength))));
}

BOOL CTsrEditCtrl::CopyTextToClipboard(const TextView& text) {
  const BOOL bRtf = m_bRTFOnCopy && text.GetLength() <= kMaxRtfCopyLength;
  const BOOL bBlock = m_bColumnSelection && g_nTsrTextFormat != 0;
  // The text's blocks are made before anything else runs: colouring the rich
  // text moves the gap of the control's text, and emptying the clipboard
  // tells its last owner, either of which ends a view of the control's text.
  HGLOBAL hText = nullptr;
  HGLOBAL hBlock = nullptr;
  try {
    hText = TextToGlobalMemory(text, m_bCRLFOnCopy, FALSE);
    if (bBlock) hBlock = TextToGlobalMemory(text, m_bCRLFOnCopy, FALSE);
  } catch (...) {
  }
  // A block the clipboard took is its own; the others are freed here.
  auto hand = [](UINT nFormat, HGLOBAL& hMem) {
    const BOOL bTaken = hMem != nullptr && ::SetClipboardData(nFormat, hMem) != nullptr;
    if (bTaken) hMem = nullptr;
    return bTaken;
  };

  BOOL bOk = FALSE;
  if (hText != nullptr && (!bBlock || hBlock != nullptr) && ::OpenClipboard(m_hWnd)) {
    try {
      if (::EmptyClipboard()) {
        bOk = TRUE;
        if (bBlock) bOk = hand(g_nTsrTextFormat, hBlock);
        if (bOk && bRtf) {
          CString strRtf;
          ExportToRtf(strRtf);
          const UINT nRtfFormat = ::RegisterClipboardFormat(L"Rich Text Format");
          if (nRtfFormat != 0) bOk = SetClipboardText(TextView(strRtf), nRtfFormat, TRUE) != nullptr;
        }
        if (bOk) bOk = hand(CF_UNICODETEXT, hText);
      }
    } catch (...) {
      bOk = FALSE;
    }
    ::CloseClipboard();
  }
  if (hText != nullptr) ::GlobalFree(hText);
  if (hBlock != nullptr) ::GlobalFree(hBlock);
  return bOk;
}

HGLOBAL CTsrEditCtrl::SetClipboardText(LPCTSTR lpszText, UINT nFormat, int nLength, BOOL bAnsi) {
  if (lpszText == nullptr) return nullptr;
  if (nLength < 0) nLength = static_cast<int>(std::wcslen(lpszText));
  return SetClipboardText(TextView(std::wstring_view(lpszText, static_cast<size_t>(nLength))), nFormat, bAnsi);
}

HGLOBAL CTsrEditCtrl::SetClipboardText(const TextView& text, UINT nFormat, BOOL bAnsi) {
  try {
    HGLOBAL hMem = TextToGlobalMemory(text, m_bCRLFOnCopy, bAnsi);
    if (hMem == nullptr) return nullptr;
    if (::SetClipboardData(nFormat, hMem) == nullptr) {
      ::GlobalFree(hMem);
      return nullptr;
    }
    return hMem;
  } catch (...) {
    return nullptr;
  }
}

HGLOBAL CTsrEditCtrl::TextToGlobalMemory(LPCTSTR lpszText, int nLength, BOOL bCRLF, BOOL bAnsi) {
  if (lpszText == nullptr) return nullptr;
  const size_t nChars = nLength < 0 ? std::wcslen(lpszText) : static_cast<size_t>(nLength);
  return TextToGlobalMemory(TextView(std::wstring_view(lpszText, nChars)), bCRLF, bAnsi);
}

HGLOBAL CTsrEditCtrl::TextToGlobalMemory(const TextView& text, BOOL bCRLF, BOOL bAnsi) {
  // Every unit of the given length goes over, zeros included: a file saved
  // through here must not end at the first zero of its text.
  const std::wstring_view pieces[] = {text.First(), text.Second()};
  size_t nChars = 0;
  size_t nLineFeeds = 0;
  for (std::wstring_view piece : pieces) {
    nChars += piece.size();
    if (bCRLF) nLineFeeds += static_cast<size_t>(std::count(piece.begin(), piece.end(), L'\n'));
  }
  const size_t nUnits = nChars + nLineFeeds;

  if (bAnsi) {
    // A character the code page cannot hold would silently turn into '?':
    // the conversion fails instead.
    if (nUnits > static_cast<size_t>(std::numeric_limits<int>::max())) return nullptr;
    std::wstring strWide;
    strWide.reserve(nUnits);
    for (std::wstring_view piece : pieces)
      for (wchar_t ch : piece) {
        if (bCRLF && ch == L'\n') strWide.push_back(L'\r');
        strWide.push_back(tsr::ShownChar(ch));
      }
    std::string strAnsi;
    if (!strWide.empty()) {
      // 8-bit blocks go to rich text, whose \ansi names Windows-1252 as its
      // own page, whatever the system's is.
      const UINT nCodePage = CP_WINDOWS_1252;
      const int nWide = static_cast<int>(strWide.size());
      const int nBytes = ::WideCharToMultiByte(nCodePage, 0, strWide.data(), nWide, nullptr, 0, nullptr, nullptr);
      if (nBytes <= 0) return nullptr;
      strAnsi.assign(static_cast<size_t>(nBytes) + 1, '\0');
      BOOL bLost = FALSE;
      if (::WideCharToMultiByte(nCodePage, 0, strWide.data(), nWide, strAnsi.data(), nBytes, nullptr, &bLost) !=
              nBytes ||
          bLost)
        return nullptr;
      strAnsi.resize(static_cast<size_t>(nBytes));
    }
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, strAnsi.size() + 1);
    if (hMem == nullptr) return nullptr;
    auto* p = static_cast<char*>(::GlobalLock(hMem));
    if (p == nullptr) {
      ::GlobalFree(hMem);
      return nullptr;
    }
    std::memcpy(p, strAnsi.data(), strAnsi.size());
    p[strAnsi.size()] = '\0';
    ::GlobalUnlock(hMem);
    return hMem;
  }

  if (nUnits >= std::numeric_limits<size_t>::max() / sizeof(wchar_t) - 1) return nullptr;
  HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, (nUnits + 1) * sizeof(wchar_t));
  if (hMem == nullptr) return nullptr;
  auto* p = static_cast<wchar_t*>(::GlobalLock(hMem));
  if (p == nullptr) {
    ::GlobalFree(hMem);
    return nullptr;
  }
  wchar_t* q = p;
  for (std::wstring_view piece : pieces) {
    if (nLineFeeds == 0) {
      q = std::copy(piece.begin(), piece.end(), q);
      continue;
    }
    // Runs between line feeds are copied whole.
    size_t nFrom = 0;
    for (size_t nLF = piece.find(L'\n'); nLF != std::wstring_view::npos; nLF = piece.find(L'\n', nFrom)) {
      q = std::copy(piece.begin() + static_cast<std::ptrdiff_t>(nFrom),
                    piece.begin() + static_cast<std::ptrdiff_t>(nLF), q);
      *q++ = L'\r';
      *q++ = L'\n';
      nFrom = nLF + 1;
    }
    q = std::copy(piece.begin() + static_cast<std::ptrdiff_t>(nFrom), piece.end(), q);
  }
  // What other programs and a later paste get is the text as it is shown:
  // bytes a file kept as they were read stay with that file.
  std::transform(p, q, p, tsr::ShownChar);
  *q = L'\0';
  ::GlobalUnlock(hMem);
  return hMem;
}

BOOL CTsrEditCtrl::GetCurrentLineText(CString& strText) {
  if (m_nCaretOffset < 0) return FALSE;
  const int nStart = GetRowStart(m_nCaretOffset, FALSE);
  const int nEnd = GetRowEnd(m_nCaretOffset, FALSE);
  if (nStart < 0 || nEnd <= nStart || nEnd > m_strText.GetLength()) return FALSE;
  strText = m_strText.Mid(nStart, nEnd - nStart);
  return TRUE;
}

// ---- the control as drag source ------------------------------------------------------

void CTsrEditCtrl::DragSelectedText() {
  CString strText;
  GetSelectedText(strText);
  HGLOBAL hMem = TextToGlobalMemory(strText, strText.GetLength(), FALSE, FALSE);
  if (hMem == nullptr) return;

  m_bOwnDragRunning = TRUE;
  m_nDropOffset = -1;
  m_nDropLength = 0;
  const int nUndoBefore = static_cast<int>(m_lstUndo.GetCount());
  DROPEFFECT effect = DROPEFFECT_NONE;
  {
    COleDataSource source;
    source.CacheGlobalData(CF_UNICODETEXT, hMem);
    effect = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
  }

  m_bOwnDragRunning = FALSE;
  if (!m_bReadOnly && m_hWnd != nullptr) ShowCaret();

  // A drop into this control has already moved the selection past what it
  // inserted (OnDrop), so the selection and the drop offset name the texts as
  // they stand now.
  if (effect == DROPEFFECT_MOVE && m_nSelAnchor >= 0 && m_nSelEnd >= 0) {
    const int nStart = std::min(m_nSelAnchor, m_nSelEnd);
    const int nLength = std::abs(m_nSelEnd - m_nSelAnchor);
    if (m_nDropOffset >= 0 && m_nDropOffset >= nStart) m_nDropOffset -= nLength;
    if (!m_bReadOnly && !DeleteSelectedText(FALSE, FALSE, FALSE) && m_nDropOffset >= 0 &&
        static_cast<int>(m_lstUndo.GetCount()) > nUndoBefore && m_posUndo == nullptr) {
      // The insertion waited to be joined to this deletion, which did not happen.
      m_lstUndo.GetTail()->m_bLinked = FALSE;
    }
  }
  if (effect != DROPEFFECT_NONE && m_nDropOffset >= 0) {
    const int nLength = m_strText.GetLength();
    const int nFrom = std::min(m_nDropOffset, nLength);
    SetSelection(nFrom, std::min(nFrom + m_nDropLength, nLength), FALSE, FALSE);
    SetCaret(m_nSelEnd, TRUE, TRUE);
  }
  if (effect != DROPEFFECT_NONE) {
    RedrawWhole();
    m_nDropOffset = -1;
  }
}

// ---- the control as drop target --------------------------------------------------------

namespace {

BOOL OffersText(COleDataObject* pDataObject) {
  return pDataObject != nullptr && (pDataObject->IsDataAvailable(CF_UNICODETEXT) ||
                                    (g_nTsrTextFormat != 0 && pDataObject->IsDataAvailable(g_nTsrTextFormat)));
}

}  // namespace

DROPEFFECT CTsrEditCtrl::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  if (m_bReadOnly) return DROPEFFECT_NONE;
  if (m_hWnd != nullptr) {
    ::DestroyCaret();
    CreateGrayCaret(2, m_nLineHeight);
    ShowCaret();
  }
  return OnDragOver(pDataObject, dwKeyState, point);
}

DROPEFFECT CTsrEditCtrl::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  if (!OffersText(pDataObject) || m_bReadOnly) return DROPEFFECT_NONE;
  CRect rectTest = m_rectText;
  rectTest.left = 0;
  CPoint ptHit = point;
  const int nOffset0 = HitTest(ptHit, FALSE, TRUE);
  if (!rectTest.PtInRect(point)) return DROPEFFECT_NONE;

  // Near an edge the point reaches one step past it, so that the caret
  // going there scrolls the view.
  CPoint ptNudged = point;
  BOOL bRightNudge = FALSE;
  if (point.y > rectTest.bottom - m_nLineHeight) {
    ptNudged.y += m_nLineHeight;
  } else if (point.y < rectTest.top + m_nLineHeight) {
    ptNudged.y -= m_nLineHeight;
  } else if (point.x > rectTest.right - m_nAveCharWidth) {
    ptNudged.x += m_nAveCharWidth;
    bRightNudge = TRUE;
  } else if (point.x < m_rectText.left + 1 + m_nAveCharWidth) {
    ptNudged.x -= m_nAveCharWidth;
  }
  const int nOffset = HitTest(ptNudged, TRUE, TRUE);
  // Past the end of a short row there is nothing to scroll to.
  const BOOL bStays =
      bRightNudge && nOffset0 >= 0 && nOffset >= 0 && OffsetToColumn(nOffset) <= OffsetToColumn(nOffset0);
  if (!bStays && nOffset >= 0) SetCaret(nOffset, TRUE, TRUE);
  return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CTsrEditCtrl::OnDragLeave() {
  if (m_bReadOnly || m_hWnd == nullptr) return;
  ::DestroyCaret();
  const CSize size = GetCaretSize();
  CreateSolidCaret(size.cx, size.cy);
}

BOOL CTsrEditCtrl::OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
  OnDragLeave();
  if (pDataObject == nullptr) return FALSE;
  const BOOL bPlain = pDataObject->IsDataAvailable(CF_UNICODETEXT);
  const BOOL bBlock = g_nTsrTextFormat != 0 && pDataObject->IsDataAvailable(g_nTsrTextFormat);
  if (!bPlain && !bBlock) return FALSE;

  CPoint ptHit = point;
  const int nOffset = HitTest(ptHit, FALSE, TRUE);
  const BOOL bSelection = m_nSelAnchor >= 0 && m_nSelEnd >= 0;
  const int nSelStart = bSelection ? std::min(m_nSelAnchor, m_nSelEnd) : -1;
  const int nSelEnd = bSelection ? std::max(m_nSelAnchor, m_nSelEnd) : -1;
  if (bSelection && !bBlock && nOffset >= nSelStart && nOffset <= nSelEnd) return Fail(TSR_OP_DROP);
  if (nOffset < 0) return Fail(TSR_OP_DROP);

  SetLastUndoReason(TSR_UNDO_REASON_DRAGDROP);
  // Only a move inside this control has a deletion to follow that the
  // insertion can be joined to; a drop from elsewhere stands alone.
  const BOOL bOwn = m_bOwnDragRunning;
  const int nLengthBefore = m_strText.GetLength();
  CString strPrepared;
  if (bOwn) {
    if (HGLOBAL hMem = pDataObject->GetGlobalData(CF_UNICODETEXT)) {
      strPrepared = TextOfBlock(hMem);
      ::GlobalFree(hMem);
    }
    PrepareTextForInsert(strPrepared);
  }
  if (!InsertFromDataObject(pDataObject, nOffset, !bOwn, FALSE, TRUE, bOwn && dropEffect == DROPEFFECT_MOVE))
    return FALSE;
  if (!bOwn) {
    if (CWnd* pMain = AfxGetMainWnd()) pMain->SetForegroundWindow();
    else if (CWnd* pTop = GetTopLevelParent()) pTop->SetForegroundWindow();
  }

  int nDropLength = m_strText.GetLength() - nLengthBefore;
  if (bOwn) {
    const int nInserted = strPrepared.GetLength();
    nDropLength = nInserted;
    if (bSelection) {
      // Where a character that stood at nPos before the drop stands now.
      auto moved = [&](int nPos) { return nPos >= nOffset ? nPos + nInserted : nPos; };
      const int nNewStart = moved(nSelStart);
      const int nNewEnd = nSelEnd > nSelStart ? moved(nSelEnd - 1) + 1 : nNewStart;
      const BOOL bForward = m_nSelAnchor <= m_nSelEnd;
      m_nSelAnchor = bForward ? nNewStart : nNewEnd;
      m_nSelEnd = bForward ? nNewEnd : nNewStart;
    }
  }
  m_nDropOffset = nOffset;
  m_nDropLength = nDropLength;
  return TRUE;
}

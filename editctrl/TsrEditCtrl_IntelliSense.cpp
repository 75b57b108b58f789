// Completion and symbol lists.
#include <algorithm>

#include "editctrl/TsrEditCtrl.h"
#include "outline/TsrIntelliSenseData.h"
#include "outline/TsrIntelliSenseWnd.h"
#include "outline/TsrSymImagesLB.h"

namespace {

// Pop-up, shown, active with its owner, thin frame.
constexpr DWORD kPopupStyle = WS_POPUP | WS_VISIBLE | MFS_SYNCACTIVE | MFS_4THICKFRAME;

// Deletes each object the list holds and leaves the list empty. Every path that gives up after a
// fill calls it, so items made by a fill do not outlive the failed attempt.
void DeleteItems(CObList& lstItems) {
  while (!lstItems.IsEmpty()) delete lstItems.RemoveHead();
}

}  // namespace

// As shown, it adds no items and returns FALSE, so CollectIntelliSenseItems finds the list empty
// and reports that there is nothing to show.
BOOL CTsrEditCtrl::FillIntelliSenseList(CObList&, LPCTSTR) { return FALSE; }

// nOffset is both input and output: FindIntelliSenseWord may move it, and callers compare the
// result with the caret. The fill's own return value is ignored; only whether the list ended up
// non-empty decides the result.
BOOL CTsrEditCtrl::CollectIntelliSenseItems(int& nOffset, CObList& lstItems) {
  CString strWord;
  if (!FindIntelliSenseWord(GetText(), nOffset, strWord)) return FALSE;
  FillIntelliSenseList(lstItems, strWord);
  return !lstItems.IsEmpty();
}

// Runs after a trigger character has been typed. When nothing is found it gives up silently,
// unlike InvokeIntelliSense. It moves the caret to the offset the word search returned before
// reading the caret point, so the window opens at the moved caret.
void CTsrEditCtrl::ShowIntelliSenseAfterChar() {
  int nOffset = m_nCaretOffset;
  CObList lstItems;
  if (!CollectIntelliSenseItems(nOffset, lstItems)) {
    DeleteItems(lstItems);
    return;
  }
  if (nOffset != m_nCaretOffset) SetCaret(nOffset, TRUE, FALSE);
  ShowIntelliSenseWnd(lstItems, CaretScreenPoint());
}

// Uses the same collection as ShowIntelliSenseAfterChar, but an empty result is reported through
// Fail. The caret is not moved even when the word search changed nOffset.
BOOL CTsrEditCtrl::InvokeIntelliSense() {
  int nOffset = m_nCaretOffset;
  CObList lstItems;
  if (!CollectIntelliSenseItems(nOffset, lstItems)) {
    DeleteItems(lstItems);
    return Fail(TSR_OP_INTELLISENSE);
  }
  return ShowIntelliSenseWnd(lstItems, CaretScreenPoint());
}

// The pop-up list is a top-level window, so the caret's client point is turned into screen
// coordinates before the window is placed.
CPoint CTsrEditCtrl::CaretScreenPoint() {
  CPoint pt;
  OffsetToPoint(m_nCaretOffset, pt);
  ClientToScreen(&pt);
  return pt;
}

// An empty list returns FALSE and leaves any open list window as it is. Otherwise any open window
// is destroyed at once, so the new list replaces it. On success the items go to the window's
// Create and are not deleted here; on failure they are deleted.
BOOL CTsrEditCtrl::ShowListWnd(CObList& lstItems, CPoint ptScreen, CImageList* pImages,
                               const CRuntimeClass* pListClass) {
  if (lstItems.IsEmpty()) return FALSE;
  CloseIntelliSenseWnd(TRUE);
  auto* pWnd = new CTsrIntelliSenseWnd;
  if (!pWnd->Create(lstItems, kPopupStyle, ptScreen, this, m_pIntelliSenseFont, pImages, pListClass)) {
    delete pWnd;
    DeleteItems(lstItems);
    return FALSE;
  }
  return TRUE;
}

BOOL CTsrEditCtrl::ShowIntelliSenseWnd(CObList& lstItems, CPoint ptScreen) {
  return ShowListWnd(lstItems, ptScreen, m_pIntelliSenseImageList, nullptr);
}

// With bAtOnce FALSE, WM_CLOSE is only posted, so the window closes later from the message queue
// and m_pIntelliSenseWnd stays set until then.
void CTsrEditCtrl::CloseIntelliSenseWnd(BOOL bAtOnce) {
  CTsrIntelliSenseWnd* pWnd = m_pIntelliSenseWnd;
  if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr) return;
  if (!bAtOnce) {
    pWnd->PostMessage(WM_CLOSE);
    return;
  }
  // Let go first: the frame then neither hands the focus back nor writes
  // into a control that may be on its way out.
  m_pIntelliSenseWnd = nullptr;
  m_bPopupActive = FALSE;
  pWnd->DestroyWindow();
}

// ---- symbols -----------------------------------------------------------------------------------------

BOOL CTsrEditCtrl::FillSymbolList(int /*nOffset*/, CObList& lstItems) {
  // Makes one item per symbol, in list order. The symbol's character is kept in m_dwData, so a
  // chosen item leads back to its character. nOffset plays no part.
  for (POSITION pos = m_lstSymbols.GetHeadPosition(); pos != nullptr;) {
    const TSR_EDIT_SYM_DEF& symbol = m_lstSymbols.GetNext(pos);
    auto* pItem = new CTsrIntelliSenseData;
    pItem->m_strItemName = symbol.m_strName;
    pItem->m_nImageListIndex = symbol.m_nImageIndex;
    pItem->m_dwData = static_cast<DWORD_PTR>(symbol.m_chSymbol);
    lstItems.AddTail(pItem);
  }
  return !lstItems.IsEmpty();
}

BOOL CTsrEditCtrl::InvokeSymbolList() {
  CObList lstItems;
  if (!FillSymbolList(m_nCaretOffset, lstItems)) {
    DeleteItems(lstItems);
    return Fail(TSR_OP_INTELLISENSE);
  }
  return ShowSymbolWnd(lstItems, CaretScreenPoint());
}

BOOL CTsrEditCtrl::ShowSymbolWnd(CObList& lstItems, CPoint ptScreen) {
  return ShowListWnd(lstItems, ptScreen, m_pSymbolImageList, RUNTIME_CLASS(CTsrSymImagesLB));
}

// The first symbol in list order that matches wins. A symbol whose own character equals ch matches
// with nLength 0. Otherwise the symbol's sequence has to end at nOffset when searching backward,
// or start there when searching forward.
BOOL CTsrEditCtrl::LookupSymbol(const CString& strText, int nOffset, int nTextLength, wchar_t ch,
                                TSR_EDIT_SYM_DEF& found, int& nLength, BOOL bForward) {
  // A length given larger than the text must not lead the search past it.
  const int nSize = std::min(nTextLength, strText.GetLength());
  for (POSITION pos = m_lstSymbols.GetHeadPosition(); pos != nullptr;) {
    const TSR_EDIT_SYM_DEF& symbol = m_lstSymbols.GetNext(pos);
    if (symbol.m_chSymbol == ch) {
      found = symbol;
      nLength = 0;
      return TRUE;
    }
    const int n = symbol.m_strSequence.GetLength();
    if (n == 0) continue;
    // Example: a sequence of 2 characters searched backward at nOffset 5 gives nFirst 4, so
    // text[4..5] is compared; on a match nLength becomes 1.
    const int nFirst = bForward ? nOffset : nOffset - n + 1;
    if (nFirst < 0 || nFirst + n > nSize) continue;
    if (strText.Mid(nFirst, n) == symbol.m_strSequence) {
      found = symbol;
      nLength = n - 1;
      return TRUE;
    }
  }
  return FALSE;
}

int CTsrEditCtrl::GetSymbolLengthAt(const CString& strText, int nOffset, BOOL bForward) {
  // Backward looks at the character before the offset. Example: offset 0 backward becomes -1, is
  // clamped to 0, and so looks at text[0].
  if (!bForward) --nOffset;
  if (nOffset < 0) nOffset = 0;
  // At the text's end there is no character to look at.
  if (nOffset >= strText.GetLength()) return 0;
  TSR_EDIT_SYM_DEF symbol;
  int nLength = 0;
  if (!LookupSymbol(strText, nOffset, strText.GetLength(), strText[nOffset], symbol, nLength, bForward)) return 0;
  return nLength;
}

// Symbols are never switched on in this system; without an image list a
// symbol has no width of its own.
int CTsrEditCtrl::GetSymbolImageWidth(const TSR_EDIT_SYM_DEF&) { return 0; }

/*
 * Drives the completion list box in an edit control's floating frame. OnCreate records where the
 * word at the caret begins and the caret's row; typed characters and editing keys go on to the
 * edit control, after which the selection follows the word again or the list closes once the caret
 * leaves that word or row. Sorting and searching both go through CompareItem, which tells a search
 * text from an item by the pointer WindowProc keeps during each search message. Accepting replaces
 * the typed part of the word with the chosen name.
 */
#include "outline/TsrIntelliSenseLB.h"

#include <algorithm>

#include "editctrl/TsrEditCtrl.h"
#include "outline/TsrIntelliSenseData.h"
#include "platform/base/TextApi.h"

IMPLEMENT_DYNCREATE(CTsrIntelliSenseLB, CTsrBaseIntelliSenseLB)

BOOL CTsrIntelliSenseLB::m_bSearchNoCase = FALSE;

BEGIN_MESSAGE_MAP(CTsrIntelliSenseLB, CTsrBaseIntelliSenseLB)
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_CREATE()
END_MESSAGE_MAP()

CTsrIntelliSenseLB::CTsrIntelliSenseLB() = default;
CTsrIntelliSenseLB::~CTsrIntelliSenseLB() = default;

LRESULT CTsrIntelliSenseLB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A search hands the comparison its text in place of an item; remembering
  // which pointer that is keeps the text from being read as an item.
  if (message == LB_FINDSTRING || message == LB_FINDSTRINGEXACT || message == LB_SELECTSTRING) {
    // The outer value is put back afterwards, so a search sent while another one is still
    // comparing leaves the outer search its own text.
    const DWORD_PTR dwOuter = m_dwSearchText;
    m_dwSearchText = static_cast<DWORD_PTR>(lParam);
    const LRESULT r = CTsrBaseIntelliSenseLB::WindowProc(message, wParam, lParam);
    m_dwSearchText = dwOuter;
    return r;
  }
  return CTsrBaseIntelliSenseLB::WindowProc(message, wParam, lParam);
}

int CTsrIntelliSenseLB::CompareItem(LPCOMPAREITEMSTRUCT lpCIS) {
  const auto* pSecond = reinterpret_cast<const CTsrIntelliSenseData*>(lpCIS->itemData2);
  if (pSecond == nullptr) return 1;
  const auto pfnCompare = m_bSearchNoCase ? lstrcmpiW : lstrcmpW;
  if (m_dwSearchText != 0 && lpCIS->itemData1 == m_dwSearchText) {
    const CString strText(reinterpret_cast<LPCWSTR>(lpCIS->itemData1));
    const CString& strName = pSecond->m_strItemName;
    // A text shorter than the name matches every name it begins.
    const CString strAgainst = strText.GetLength() < strName.GetLength() ? strName.Left(strText.GetLength()) : strName;
    // For example, text "Get" against the name "GetValue" compares "Get" with "Get" and gives 0, a
    // match; text "GetValueX" against "GetValue" compares the whole strings and gives a positive
    // result.
    return pfnCompare(strText, strAgainst);
  }
  const auto* pFirst = reinterpret_cast<const CTsrIntelliSenseData*>(lpCIS->itemData1);
  if (pFirst == nullptr) return -1;
  return pfnCompare(pFirst->m_strItemName, pSecond->m_strItemName);
}

int CTsrIntelliSenseLB::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CTsrBaseIntelliSenseLB::OnCreate(lpCreateStruct) == -1) return -1;
  CTsrEditCtrl* pEdit = GetOwnerEditCtrl();
  if (pEdit == nullptr) return 0;
  const int nCaret = pEdit->GetCurOffset();
  int nStart = -1;
  int nEnd = -1;
  // Each call reads a view of its own: GetWordRange is the control's to
  // override, and may move the text's gap.
  pEdit->GetWordRange(nCaret, pEdit->GetTextView(), nStart, nEnd);
  // A start after the end means no word was found at the caret offset; the offset before it
  // catches a caret sitting right after a word.
  if (nStart > nEnd) pEdit->GetWordRange(nCaret - 1, pEdit->GetTextView(), nStart, nEnd);
  if (nEnd < nCaret) nStart = nCaret;
  m_nWordStart = std::min(nStart, nCaret);
  CPoint pt;
  CPoint ptColumnAndRow(0, 0);
  pEdit->OffsetToPoint(nCaret, pt, &ptColumnAndRow);
  m_nCaretRow = ptColumnAndRow.y;
  return 0;
}

void CTsrIntelliSenseLB::GetWordRange(int& nStart, int& nEnd) const {
  nStart = nEnd = m_nWordStart;
  if (CTsrEditCtrl* pEdit = GetOwnerEditCtrl()) pEdit->GetWordRange(m_nWordStart, pEdit->GetTextView(), nStart, nEnd);
}

int CTsrIntelliSenseLB::FindPrefix(int nStartAfter, const CString& strPrefix) {
  // The list box is owner-drawn without strings, so the search calls CompareItem for each
  // candidate; an nStartAfter of -1 searches from the first item, and no match gives LB_ERR.
  return static_cast<int>(
      SendMessage(LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(strPrefix.GetString())));
}

void CTsrIntelliSenseLB::SyncSelection() {
  CTsrEditCtrl* pEdit = GetOwnerEditCtrl();
  if (pEdit == nullptr) return;
  int nStart = -1;
  int nEnd = -1;
  GetWordRange(nStart, nEnd);
  CString strWord;
  if (nStart >= 0 && nStart < nEnd) strWord = pEdit->GetTextView().Mid(nStart, nEnd - nStart);
  if (strWord.IsEmpty()) {
    SetCurSel(-1);
    SetCaretIndex(0);
    return;
  }
  // Only these searches ignore case; the flag is lowered again before returning, so items added
  // later are still sorted case-sensitively.
  m_bSearchNoCase = TRUE;
  const int nFound = FindPrefix(-1, strWord);
  if (nFound != LB_ERR) {
    SetCurSel(nFound);
  } else {
    // Nothing starts with the whole word: the focus goes to where its
    // longest known beginning leads. Each longer beginning is looked for
    // from the item the shorter one found, that item included.
    int nLast = 0;
    // For the word "abx" over items "aa", "ab", "ac": "a" finds item 0, "ab" searched from item 0
    // finds item 1, and the loop stops before the whole word, which already failed, leaving the
    // caret on item 1.
    int nFrom = -1;
    for (int nLength = 1; nLength < strWord.GetLength(); ++nLength) {
      const int nAt = FindPrefix(nFrom, strWord.Left(nLength));
      if (nAt == LB_ERR) break;
      nLast = nAt;
      nFrom = nAt - 1;
    }
    SetCurSel(-1);
    SetCaretIndex(nLast);
  }
  m_bSearchNoCase = FALSE;
}

void CTsrIntelliSenseLB::InsertSelection() {
  CTsrEditCtrl* pEdit = GetOwnerEditCtrl();
  if (pEdit == nullptr) return;
  int nStart = -1;
  int nEnd = -1;
  GetWordRange(nStart, nEnd);
  if (nEnd < m_nWordStart) nStart = m_nWordStart;
  nStart = std::min(nStart, m_nWordStart);
  const int nCaret = pEdit->GetCurOffset();
  // The part of the word typed so far gives way to the chosen name.
  if (nStart >= 0 && nStart < nCaret) pEdit->DeleteText(nStart, nCaret, FALSE);

  const int nSel = GetCurSel();
  CTsrIntelliSenseData* pItem = GetItem(nSel);
  if (pItem == nullptr) return;
  CString strName = pItem->m_strItemName;
  // The control gets the index, the item and the name before anything is inserted; a FALSE return
  // stops here, with the typed part already deleted.
  if (!pEdit->OnInsertIntelliSenseItem(nSel, pItem, strName)) return;
  pEdit->RemoveSelection(FALSE, TRUE, FALSE);
  pEdit->InsertText(strName, pEdit->GetCurOffset(), TRUE, FALSE, TRUE, FALSE);
}

void CTsrIntelliSenseLB::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == L'\t') return;
  CTsrEditCtrl* pEdit = GetOwnerEditCtrl();
  if (pEdit == nullptr) return;
  // The handle is copied first: if the forwarded key closes the list, this object may be freed
  // with its window, and only the copy can still be checked.
  const HWND hSelf = m_hWnd;
  pEdit->SendMessage(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
  // The character may have opened a list of its own in this one's place.
  if (::IsWindow(hSelf)) SyncSelection();
}

void CTsrIntelliSenseLB::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CTsrEditCtrl* pEdit = GetOwnerEditCtrl();
  if (pEdit == nullptr) {
    CTsrBaseIntelliSenseLB::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  const HWND hSelf = m_hWnd;
  const LPARAM lKey = MAKELPARAM(nRepCnt, nFlags);
  switch (nChar) {
    case VK_BACK:
    case VK_LEFT:
    case VK_RIGHT: {
      pEdit->SendMessage(WM_KEYDOWN, nChar, lKey);
      if (!::IsWindow(hSelf)) return;
      int nStart = -1;
      int nEnd = -1;
      GetWordRange(nStart, nEnd);
      const int nCaret = pEdit->GetCurOffset();
      CPoint pt;
      CPoint ptColumnAndRow(0, 0);
      pEdit->OffsetToPoint(nCaret, pt, &ptColumnAndRow);
      // For example, with the word starting at 7, a backspace that moves the caret from 7 to 6
      // closes the list.
      if (nCaret < m_nWordStart || nCaret > nEnd || ptColumnAndRow.y != m_nCaretRow) ClosePopup();
      return;
    }
    case VK_TAB:
    case VK_RETURN:
    case VK_SPACE: AcceptByKey(pEdit, nChar, lKey); return;
    case VK_ESCAPE: ClosePopup(); return;
    case VK_DELETE:
      pEdit->SendMessage(WM_KEYDOWN, nChar, lKey);
      if (::IsWindow(hSelf)) ClosePopup();
      return;
    default: CTsrBaseIntelliSenseLB::OnKeyDown(nChar, nRepCnt, nFlags); return;
  }
}

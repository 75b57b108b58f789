/*
 * Inserts the chosen symbol into the owning edit control. InsertSelection replaces the current
 * selection with the single character carried in the item's m_dwData. A typed character moves the
 * selection to the next item whose name starts with it, wrapping round the list. Tab, Enter and
 * Space accept through AcceptByKey, Escape closes the pop-up, and every other key goes to the base
 * list box.
 */
#include "outline/TsrSymImagesLB.h"

#include "editctrl/TsrEditCtrl.h"
#include "outline/TsrIntelliSenseData.h"

IMPLEMENT_DYNCREATE(CTsrSymImagesLB, CTsrBaseIntelliSenseLB)

BEGIN_MESSAGE_MAP(CTsrSymImagesLB, CTsrBaseIntelliSenseLB)
ON_WM_CHAR()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CTsrSymImagesLB::CTsrSymImagesLB() = default;
CTsrSymImagesLB::~CTsrSymImagesLB() = default;

void CTsrSymImagesLB::InsertSelection() {
  CTsrEditCtrl* pEdit = GetOwnerEditCtrl();
  const CTsrIntelliSenseData* pItem = GetItem(GetCurSel());
  if (pEdit == nullptr || pItem == nullptr) return;
  // The selection is removed first, so the offset read on the next line is where the symbol goes
  // in.
  pEdit->RemoveSelection(FALSE, TRUE, FALSE);
  // Only the low 16 bits of m_dwData are kept, as a one-character, null-terminated string.
  const wchar_t szSymbol[2] = {static_cast<wchar_t>(pItem->m_dwData), L'\0'};
  pEdit->InsertText(szSymbol, pEdit->GetCurOffset(), TRUE);
}

void CTsrSymImagesLB::OnChar(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
  const int nCount = GetCount();
  if (nCount == 0) return;
  const int nSel = GetCurSel();
  // With no selection the search starts at item 0, otherwise just after the selected item, so
  // pressing the same key again cycles through the matches: with 5 items and item 3 selected, the
  // order is 4, 0, 1, 2, 3.
  const int nFirst = nSel == LB_ERR ? 0 : nSel + 1;
  // Once round the list, from the item after the selected one.
  for (int k = 0; k < nCount; ++k) {
    const int i = (nFirst + k) % nCount;
    const CTsrIntelliSenseData* pItem = GetItem(i);
    // Items with empty names are skipped, and the first character must match exactly, case
    // included.
    if (pItem != nullptr && !pItem->m_strItemName.IsEmpty() && pItem->m_strItemName[0] == static_cast<wchar_t>(nChar)) {
      SetCurSel(i);
      return;
    }
  }
}

void CTsrSymImagesLB::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CTsrEditCtrl* pEdit = GetOwnerEditCtrl();
  switch (nChar) {
    case VK_TAB:
    case VK_RETURN:
    case VK_SPACE:
      // Without an owning edit control the key falls through to the base handler.
      if (pEdit == nullptr) break;
      AcceptByKey(pEdit, nChar, MAKELPARAM(nRepCnt, nFlags));
      return;
    case VK_ESCAPE: ClosePopup(); return;
    default: break;
  }
  CTsrBaseIntelliSenseLB::OnKeyDown(nChar, nRepCnt, nFlags);
}

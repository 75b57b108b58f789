/*
 * Moving the mouse selects the item under the pointer and every item above it, and writes the
 * count into the bar's label. Releasing the button over an item makes the bar undo or redo.
 */
#include "app/UndoListBox.h"

#include "app/UndoBar.h"

BEGIN_MESSAGE_MAP(CUndoListBox, CListBox)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CUndoListBox::OnMouseMove(UINT nFlags, CPoint point) {
  CListBox::OnMouseMove(nFlags, point);
  BOOL bOutside = FALSE;
  const int nItem = static_cast<int>(ItemFromPoint(point, bOutside));
  if (bOutside) return;
  // Example: pointing at item 2 of 5 deselects items 3 and 4, selects 0 to 2, and the label shows
  // 3.
  if (nItem + 1 < GetCount()) SelItemRange(FALSE, nItem + 1, GetCount() - 1);
  if (nItem == 0) SetSel(0);
  else SelItemRange(TRUE, 0, nItem);
  CString strLabel;
  strLabel.Format(L"Undo %d Actions", nItem + 1);
  m_pBar->SetLabel(strLabel);
}

void CUndoListBox::OnLButtonUp(UINT nFlags, CPoint point) {
  BOOL bOutside = FALSE;
  ItemFromPoint(point, bOutside);
  if (!bOutside) m_pBar->DoUndoRedo();
  if (::IsWindow(m_hWnd)) CListBox::OnLButtonUp(nFlags, point);
}

// The step names of the undo drop-down: pointing at a name chooses it and
// every newer one above it; a click on it undoes (or redoes) them.
#pragma once

#include "platform/ui/ListBox.h"

class CUndoBar;

class CUndoListBox : public CListBox {
public:
  explicit CUndoListBox(CUndoBar* pBar) : m_pBar(pBar) {}

protected:
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

  CUndoBar* m_pBar;
};

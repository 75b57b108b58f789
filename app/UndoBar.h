// The content of the undo drop-down: the list of step names over a label
// that counts the chosen ones.
#pragma once

#include "app/UndoListBox.h"
#include "platform/kit/PopupMenu.h"

class CUndoButton;

class CUndoBar : public CTsrPopupMenuBar {
  DECLARE_DYNCREATE(CUndoBar)
public:
  CUndoBar();
  ~CUndoBar() override;

  CSize CalcSize(BOOL bVertDock) override;
  void OnFillBackground(CDC* pDC) override;

  // The button whose drop-down holds this bar, or null.
  CUndoButton* GetParentButton() const;
  void SetLabel(const CString& strLabel);
  const CString& GetLabel() const { return m_strLabel; }
  // Undoes (or redoes) as many steps as are chosen in the active view,
  // then closes the drop-down.
  void DoUndoRedo();

  CUndoListBox& GetList() { return m_wndList; }
  const CRect& GetLabelRect() const { return m_rectLabel; }

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  CUndoListBox m_wndList;
  CRect m_rectLabel;
  int m_nLabelHeight = 0;
  CString m_strLabel;
};

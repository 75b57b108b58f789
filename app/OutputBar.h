// A docking pane showing a list view that fills it inside a thin frame.
#pragma once

#include "platform/kit/DockingControlBar.h"
#include "platform/ui/Controls.h"

class COutputBar : public CTsrDockingControlBar {
public:
  COutputBar() = default;
  ~COutputBar() override = default;

  CListCtrl& GetList() { return m_wndList; }

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

  CListCtrl m_wndList;
};

// The kit's docking pane as far as the program derives from it: a child
// window with a caption, made at a place of the frame. This program docks
// nothing (the frame's docking switches are kept only), so the pane stays
// where it is made; a derived pane lays out its content in WM_SIZE and
// paints in WM_PAINT after the pane's own handling.
#pragma once

#include "platform/ui/Ui.h"

#ifndef CBRS_LEFT
#define CBRS_LEFT 0x1000L
#define CBRS_RIGHT 0x4000L
#endif

class CTsrDockingControlBar : public CWnd {
  DECLARE_DYNAMIC(CTsrDockingControlBar)
public:
  CTsrDockingControlBar() = default;
  ~CTsrDockingControlBar() override = default;

  BOOL Create(LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, BOOL bHasGripper, UINT nID,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_LEFT);
  BOOL HasGripper() const { return m_bHasGripper; }

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

private:
  BOOL m_bHasGripper = FALSE;
};

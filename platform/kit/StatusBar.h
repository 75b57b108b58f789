// The kit's status bar: a row of panes at the bottom of the frame, each with
// a command id, a width and a text. The first pane (id 0) shows messages and
// takes what the others leave; the others are as wide as the text of their
// id's string, and their update handlers set their texts on idle.
#pragma once

#include <vector>

#include "platform/framework/FrameWnd.h"
#include "platform/kit/KitWidget.h"

#ifndef CBRS_BOTTOM
#define CBRS_BOTTOM 0x8000L
#endif

// Pane styles.
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT 0x0200
#define SBPS_OWNERDRAW 0x1000
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

class CTsrStatusBar : public CWnd, public tsr::KitWidget {
  DECLARE_DYNAMIC(CTsrStatusBar)
public:
  CTsrStatusBar();
  ~CTsrStatusBar() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
  // One pane per id. A pane's text and width are those of its id's string;
  // FALSE when an id other than 0 has no string (the pane is made all the
  // same).
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

  int GetCount() const { return static_cast<int>(m_panes.size()); }
  UINT GetItemID(int nIndex) const;
  // The pane of a command, -1 for none.
  int CommandToIndex(UINT nIDFind) const;
  void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  UINT GetPaneStyle(int nIndex) const;
  void SetPaneStyle(int nIndex, UINT nStyle);
  int GetPaneWidth(int nIndex) const;
  CString GetPaneText(int nIndex) const;
  BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
  // What a person reads in the pane: nothing while it is disabled.
  CString GetShownText(int nIndex) const;
  // The message pane's text.
  void SetMessageText(LPCTSTR lpszText) { SetPaneText(0, lpszText); }

  int GetBarHeight() const { return m_nHeight; }
  void SetBarHeight(int nHeight);

  Kind GetKitKind() const override { return Kind::StatusBar; }

protected:
  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg void OnPaint();

  struct Pane {
    UINT id = 0;
    UINT style = SBPS_NORMAL;
    int width = 0;
    CString text;
  };
  std::vector<Pane> m_panes;
  int m_nHeight;

  DECLARE_MESSAGE_MAP()
};

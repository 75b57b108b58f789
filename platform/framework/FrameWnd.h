// Frame windows: the windows around views and panes. So far the base and the
// small pop-up frame; frames grow the document side with the document classes.
#pragma once

#include "platform/ui/Ui.h"

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
public:
  CFrameWnd() = default;
  ~CFrameWnd() override = default;
};

// Styles of the mini frame (the low word of its window style).
#define MFS_SYNCACTIVE 0x00000100L
#define MFS_4THICKFRAME 0x00000200L
#define MFS_THICKFRAME 0x00000400L
#define MFS_MOVEFRAME 0x00000800L
#define MFS_BLOCKSYSMENU 0x00001000L

// A small frame that floats over its owner: a thin border and no caption,
// for tool windows and lists at the caret. It lives on the screen, goes with
// its owner, and is shown without taking the activation from it.
class CMiniFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMiniFrameWnd)
public:
  CMiniFrameWnd() = default;
  ~CMiniFrameWnd() override = default;

  // A pop-up owned by pParentWnd, at rect in screen coordinates.
  BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd = nullptr,
              UINT nID = 0);
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd = nullptr, UINT nID = 0);

  // The border's width on each side.
  static int BorderWidth();

protected:
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg void OnNcPaint();
  DECLARE_MESSAGE_MAP()
};

// The frame of one document window: shown maximised (as a tab of the main
// frame), without a system menu.
#pragma once

#include "platform/kit/Kit.h"

class CChildFrame : public CTsrMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
public:
  CChildFrame() = default;
  ~CChildFrame() override = default;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void ActivateFrame(int nCmdShow = -1) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
};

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

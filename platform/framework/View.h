// CView: a window that shows a document inside a frame. So far only what
// tells a view from other windows; the document side comes with the
// document classes.
#pragma once

#include "platform/ui/Ui.h"

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
public:
  ~CView() override = default;
  // Draws the view's content, on the screen or a printed page.
  virtual void OnDraw(CDC* pDC) = 0;

protected:
  CView() = default;
};

// The kit's off-screen paint buffer: a bitmap the size of a window's client
// area that is drawn into and then copied to the real DC in one go, over
// that DC's clip box, so a paint never shows half-drawn.
#pragma once

#include "platform/ui/Ui.h"

class CTsrMemDC {
public:
  CTsrMemDC(CDC& dc, CWnd* pWnd);
  CTsrMemDC(CDC& dc, const CRect& rect);
  ~CTsrMemDC();
  CTsrMemDC(const CTsrMemDC&) = delete;
  CTsrMemDC& operator=(const CTsrMemDC&) = delete;

  // The DC to draw with: the buffer when buffering is active, else the DC given.
  CDC& GetDC() { return m_bMemDC ? m_dcMem : m_dc; }
  BOOL IsMemDC() const { return m_bMemDC; }
  // Buffering is off process-wide when FALSE (the kit's switch).
  static BOOL m_bUseMemoryDC;

private:
  void Init(const CRect& rect);
  CDC& m_dc;
  BOOL m_bMemDC = FALSE;
  CDC m_dcMem;
  CBitmap m_bmp;
  CBitmap* m_pOldBmp = nullptr;
  CRect m_rect;
};

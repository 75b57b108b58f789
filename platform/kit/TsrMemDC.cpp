/*
 * Gives a paint a bitmap to draw into, then copies that bitmap onto the real DC in one copy when
 * the object goes out of scope.
 */
#include "platform/kit/TsrMemDC.h"

BOOL CTsrMemDC::m_bUseMemoryDC = TRUE;

CTsrMemDC::CTsrMemDC(CDC& dc, CWnd* pWnd) : m_dc(dc) {
  CRect rect;
  if (pWnd) pWnd->GetClientRect(&rect);
  Init(rect);
}

CTsrMemDC::CTsrMemDC(CDC& dc, const CRect& rect) : m_dc(dc) { Init(rect); }

void CTsrMemDC::Init(const CRect& rect) {
  m_rect = rect;
  // No buffer is made when buffering is switched off, when printing, or for an empty rectangle;
  // GetDC then hands out the real DC, and the destructor copies nothing.
  if (!m_bUseMemoryDC || m_dc.IsPrinting() || rect.IsRectEmpty()) return;
  if (!m_dcMem.CreateCompatibleDC(&m_dc)) return;
  if (!m_bmp.CreateCompatibleBitmap(&m_dc, rect.Width(), rect.Height())) {
    m_dcMem.DeleteDC();
    return;
  }
  m_pOldBmp = m_dcMem.SelectObject(&m_bmp);
  // Drawing uses the same coordinates as on the real DC.
  m_dcMem.SetViewportOrg(-rect.left, -rect.top);
  m_bMemDC = TRUE;
}

CTsrMemDC::~CTsrMemDC() {
  if (!m_bMemDC) return;
  CRect clip;
  m_dc.GetClipBox(&clip);
  // Only the part inside the real DC's clip box is copied; the buffer's shifted viewport makes the
  // same logical coordinates valid on both DCs.
  clip &= m_rect;
  if (!clip.IsRectEmpty())
    m_dc.BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &m_dcMem, clip.left, clip.top, SRCCOPY);
  // Putting the old bitmap back unselects the buffer bitmap before its member object deletes it.
  m_dcMem.SelectObject(m_pOldBmp);
}

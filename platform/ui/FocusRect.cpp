// The focus rectangle: a dotted frame drawn by inverting pixels.
#include "platform/ui/GdiInternal.h"

void CDC::DrawFocusRect(LPCRECT lpRect) {
  tsr::DcData* d = m_pData;
  if (!d || !d->cr || !lpRect) return;
  CRect r(lpRect);
  r.NormalizeRect();
  if (r.IsRectEmpty()) return;
  cairo_t* cr = d->cr;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  const int dx = d->Dx();
  const int dy = d->Dy();
  auto dot = [&](int x, int y) {
    // Every other pixel, counted from the top-left corner, so that the dots
    // of neighbouring sides meet.
    if ((x - r.left + y - r.top) % 2 == 0) cairo_rectangle(cr, x + dx, y + dy, 1, 1);
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  cairo_fill(cr);
  cairo_restore(cr);
}

BOOL DrawFocusRect(HDC hDC, const RECT* lprc) {
  CDC* dc = CDC::FromHandle(hDC);
  if (!dc || !lprc) return FALSE;
  dc->DrawFocusRect(lprc);
  return TRUE;
}

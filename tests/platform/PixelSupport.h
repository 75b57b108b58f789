// Reading pixels back in the platform's tests.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/ui/GdiInternal.h"
#include "platform/ui/WindowSystem.h"

namespace tsr::test {

inline COLORREF SurfacePixel(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  const std::uint32_t v = *reinterpret_cast<const std::uint32_t*>(row + x * 4);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Window coordinates: the border and scroll bars included.
inline COLORREF WindowPixel(HWND h, int x, int y) { return SurfacePixel(WindowSurface(h), x, y); }

// A memory DC drawing on a bitmap of its own, filled with one colour.
struct BitmapCanvas {
  CDC dc;
  CBitmap bmp;
  CBitmap* old = nullptr;
  BitmapCanvas(int cx, int cy, COLORREF fill) {
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(cx, cy, 1, 32, nullptr);
    old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, cx, cy, fill);
  }
  ~BitmapCanvas() { dc.SelectObject(old); }
  COLORREF At(int x, int y) { return SurfacePixel(dc.GetData()->surface, x, y); }
};

// Each channel of c lies within those of a and b.
inline bool Between(COLORREF c, COLORREF a, COLORREF b) {
  auto in = [](int v, int x, int y) { return v >= std::min(x, y) && v <= std::max(x, y); };
  return in(GetRValue(c), GetRValue(a), GetRValue(b)) && in(GetGValue(c), GetGValue(a), GetGValue(b)) &&
         in(GetBValue(c), GetBValue(a), GetBValue(b));
}

// Sum of the channels' distances.
inline int Distance(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
         std::abs(GetBValue(a) - GetBValue(b));
}

}  // namespace tsr::test

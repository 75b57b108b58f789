/*
 * Converts colours between RGB and hue-lightness-saturation, and paints gradients through the
 * cairo context held in the DC's data. Each drawing method shifts the logical rectangle by the
 * data's Dx and Dy, builds a linear pattern with LinearAt, and draws between cairo_save and
 * cairo_restore so that the source, fill rule and line width do not carry over to later drawing on
 * the DC.
 */
#include "platform/kit/DrawManager.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/GdiInternal.h"

namespace {

// One channel for a hue wrapped into 0..1: it rises from m1 to m2 over the first sixth, stays at
// m2 up to a half, falls back over the next sixth, then stays at m1.
double HueToChannel(double m1, double m2, double hue) {
  if (hue < 0) hue += 1.0;
  if (hue > 1) hue -= 1.0;
  if (6.0 * hue < 1.0) return m1 + (m2 - m1) * 6.0 * hue;
  if (2.0 * hue < 1.0) return m2;
  if (3.0 * hue < 2.0) return m1 + (m2 - m1) * (2.0 / 3.0 - hue) * 6.0;
  return m1;
}

// Values that are exact multiples of 1/255 come back from the double arithmetic a
// hair below the integer, and truncation would then lose a whole step.
BYTE ToChannel(double value) {
  // Clamping first turns out-of-range input into 0 or 255; the 1e-9 is far smaller than one step,
  // so it only lifts such near-integers across.
  const double scaled = std::clamp(value, 0.0, 1.0) * 255.0 + 1e-9;
  return static_cast<BYTE>(std::min(255.0, scaled));
}

}  // namespace

void CTsrDrawManager::RgbToHls(COLORREF rgb, double* pHue, double* pLightness, double* pSaturation) {
  const double r = GetRValue(rgb) / 255.0;
  const double g = GetGValue(rgb) / 255.0;
  const double b = GetBValue(rgb) / 255.0;
  const double mx = std::max({r, g, b});
  const double mn = std::min({r, g, b});
  const double l = (mx + mn) / 2.0;
  double h = 0.0;
  double s = 0.0;
  if (mx != mn) {
    const double d = mx - mn;
    s = l <= 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
    if (r == mx) h = (g - b) / d;
    else if (g == mx) h = 2.0 + (b - r) / d;
    else h = 4.0 + (r - g) / d;
    h /= 6.0;
    if (h < 0) h += 1.0;
  }
  if (pHue) *pHue = h;
  if (pLightness) *pLightness = l;
  if (pSaturation) *pSaturation = s;
}

COLORREF CTsrDrawManager::HlsToRgb(double hue, double lightness, double saturation) {
  if (saturation == 0.0) {
    const BYTE v = ToChannel(lightness);
    return RGB(v, v, v);
  }
  const double m2 = lightness <= 0.5 ? lightness * (1.0 + saturation) : lightness + saturation - lightness * saturation;
  const double m1 = 2.0 * lightness - m2;
  // Red, green and blue sample the hue a third apart. Example: hue 0, lightness 0.5, saturation 1
  // gives m2 = 1 and m1 = 0, so red at hue 1/3 takes m2 (255), green at 0 takes m1 (0) and blue at
  // 2/3 takes m1, giving RGB(255, 0, 0).
  return RGB(ToChannel(HueToChannel(m1, m2, hue + 1.0 / 3.0)), ToChannel(HueToChannel(m1, m2, hue)),
             ToChannel(HueToChannel(m1, m2, hue - 1.0 / 3.0)));
}

namespace {

// The gradient's end points: the rectangle's two extreme points along the
// direction, so that each colour reaches its corner (or side).
cairo_pattern_t* LinearAt(double x, double y, double w, double h, int nAngle, COLORREF from, COLORREF to) {
  const double rad = nAngle * M_PI / 180.0;
  const double dx = std::cos(rad);
  const double dy = -std::sin(rad);  // the screen's y runs downwards
  // Example: a 100 by 50 rectangle at 90 degrees has dx near 0 and dy = -1, so half is 25 and the
  // gradient runs from the bottom centre to the top centre.
  const double half = (std::fabs(w * dx) + std::fabs(h * dy)) / 2.0;
  const double cx = x + w / 2.0;
  const double cy = y + h / 2.0;
  cairo_pattern_t* p = cairo_pattern_create_linear(cx - dx * half, cy - dy * half, cx + dx * half, cy + dy * half);
  cairo_pattern_add_color_stop_rgb(p, 0, GetRValue(from) / 255.0, GetGValue(from) / 255.0, GetBValue(from) / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, GetRValue(to) / 255.0, GetGValue(to) / 255.0, GetBValue(to) / 255.0);
  return p;
}

// The unit circle is scaled into the rectangle's ellipse; the path outlives cairo_restore, which
// only undoes the transform, and cairo_new_sub_path keeps it from joining an earlier path.
void EllipsePath(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_translate(cr, x + w / 2.0, y + h / 2.0);
  cairo_scale(cr, w / 2.0, h / 2.0);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

}  // namespace

void CTsrDrawManager::FillGradientAtAngle(CRect rect, COLORREF clrStart, COLORREF clrFinish, int nAngle) {
  tsr::DcData* d = m_dc.GetData();
  rect.NormalizeRect();
  if (!d || !d->cr || rect.IsRectEmpty()) return;
  cairo_t* cr = d->cr;
  const double x = rect.left + d->Dx();
  const double y = rect.top + d->Dy();
  cairo_save(cr);
  cairo_pattern_t* p = LinearAt(x, y, rect.Width(), rect.Height(), nAngle, clrStart, clrFinish);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, x, y, rect.Width(), rect.Height());
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

BOOL CTsrDrawManager::DrawGradientRing(CRect rect, COLORREF colorStart, COLORREF colorFinish, COLORREF colorBorder,
                                       int nAngle, int nWidth, COLORREF clrFace) {
  tsr::DcData* d = m_dc.GetData();
  rect.NormalizeRect();
  if (!d || !d->cr || rect.Width() < 2 || rect.Height() < 2 || nWidth < 0) return FALSE;
  cairo_t* cr = d->cr;
  const double x = rect.left + d->Dx();
  const double y = rect.top + d->Dy();
  const double w = rect.Width();
  const double h = rect.Height();
  // The inset is capped at half the rectangle: nWidth 10 on an 8 by 8 rectangle gives 4, which
  // leaves no inner ellipse, so the whole disc is shaded.
  const double inset = std::min({static_cast<double>(nWidth), w / 2.0, h / 2.0});
  cairo_save(cr);
  if (clrFace != static_cast<COLORREF>(-1)) {
    tsr::SetSourceColor(cr, clrFace);
    EllipsePath(cr, x, y, w, h);
    cairo_fill(cr);
  }
  cairo_pattern_t* p = LinearAt(x, y, w, h, nAngle, colorStart, colorFinish);
  cairo_set_source(cr, p);
  // With the even-odd rule the inner ellipse cuts a hole in the outer one, so only the ring is
  // shaded.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  EllipsePath(cr, x, y, w, h);
  if (w - 2 * inset > 0 && h - 2 * inset > 0) EllipsePath(cr, x + inset, y + inset, w - 2 * inset, h - 2 * inset);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // The edge lies on the ellipse's outermost pixels.
  tsr::SetSourceColor(cr, colorBorder);
  cairo_set_line_width(cr, 1.0);
  EllipsePath(cr, x + 0.5, y + 0.5, w - 1, h - 1);
  cairo_stroke(cr);
  cairo_restore(cr);
  return TRUE;
}

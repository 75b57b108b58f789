#include "platform/kit/DrawManager.h"

#include <algorithm>
#include <cmath>

namespace {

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
  return RGB(ToChannel(HueToChannel(m1, m2, hue + 1.0 / 3.0)), ToChannel(HueToChannel(m1, m2, hue)),
             ToChannel(HueToChannel(m1, m2, hue - 1.0 / 3.0)));
}

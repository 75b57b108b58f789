// The kit's drawing helpers. So far only the colour-model conversions that the
// edit control's lighter colours are computed with.
#pragma once

#include "platform/base/Base.h"

class CTsrDrawManager {
public:
  // Hue, lightness and saturation each run from 0 to 1 (hue 0 is red).
  static void RgbToHls(COLORREF rgb, double* pHue, double* pLightness, double* pSaturation);
  // Each channel is its value times 255, truncated.
  static COLORREF HlsToRgb(double hue, double lightness, double saturation);
};

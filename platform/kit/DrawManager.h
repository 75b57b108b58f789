// The kit's drawing helpers: gradients drawn on a DC, and the colour-model
// conversions that the edit control's lighter colours are computed with.
#pragma once

#include "platform/ui/Ui.h"

class CTsrDrawManager {
public:
  explicit CTsrDrawManager(CDC& dc) : m_dc(dc) {}
  CTsrDrawManager(const CTsrDrawManager&) = delete;
  CTsrDrawManager& operator=(const CTsrDrawManager&) = delete;

  // Fills the rectangle (logical units, clipped as the DC clips) with a
  // linear gradient running from clrStart to clrFinish in the direction of
  // nAngle degrees, counted anticlockwise from the right: 0 goes left to
  // right, 90 bottom to top, 45 from the bottom-left corner to the top-right.
  void FillGradientAtAngle(CRect rect, COLORREF clrStart, COLORREF clrFinish, int nAngle = 0);
  // A ring inside the rectangle's ellipse, nWidth pixels wide, shaded from
  // colorStart to colorFinish in the direction of the light angle (as above),
  // with a one-pixel edge of colorBorder; the face inside is filled with
  // clrFace, or left as it is when clrFace is -1.
  BOOL DrawGradientRing(CRect rect, COLORREF colorStart, COLORREF colorFinish, COLORREF colorBorder, int nAngle,
                        int nWidth, COLORREF clrFace = static_cast<COLORREF>(-1));

  // Hue, lightness and saturation each run from 0 to 1 (hue 0 is red).
  static void RgbToHls(COLORREF rgb, double* pHue, double* pLightness, double* pSaturation);
  // Each channel is its value times 255, truncated.
  static COLORREF HlsToRgb(double hue, double lightness, double saturation);

private:
  CDC& m_dc;
};

// The kit's process-wide values: the screen's colour depth, the system
// colours as the kit's widgets read them, and the kit's fonts.
#pragma once

#include "platform/ui/Ui.h"

struct CTsrGlobalData {
  CTsrGlobalData();
  CTsrGlobalData(const CTsrGlobalData&) = delete;
  CTsrGlobalData& operator=(const CTsrGlobalData&) = delete;

  // Reads the system colours again (after the user changed them).
  void UpdateSysColors();
  // Makes the fonts again from the system's.
  void UpdateFonts();
  // Lets go of the fonts, until UpdateFonts makes them again.
  void CleanUp();

  // Both backends draw into 32-bit surfaces.
  int m_nBitsPerPixel = 32;

  COLORREF clrWindow = 0;
  COLORREF clrWindowText = 0;
  COLORREF clrHilite = 0;
  COLORREF clrTextHilite = 0;
  COLORREF clrBtnFace = 0;
  COLORREF clrBtnShadow = 0;
  COLORREF clrBtnHilite = 0;
  COLORREF clrBtnText = 0;
  COLORREF clrBtnLight = 0;
  COLORREF clrBtnDkShadow = 0;
  COLORREF clrGrayedText = 0;
  COLORREF clrInfoBk = 0;
  COLORREF clrInfoText = 0;

  // The menus' font, which menu bars and pop-ups draw their labels in.
  CFont fontRegular;
};

CTsrGlobalData& TsrGetGlobalData();

// Releases what the kit holds for the process (fonts, the visual manager,
// the tooltip settings); called when the program ends.
void TsrCleanUp();

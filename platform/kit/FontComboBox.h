// The kit's font chooser: a drop-down list of the machine's font families,
// each drawn in its own face when the kit's switch says so.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Controls.h"

#ifndef RASTER_FONTTYPE
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004
#endif

// One family the combo lists (the item data of its item).
class CTsrFontDesc {
public:
  CTsrFontDesc(LPCTSTR lpszName, int nType, BYTE nCharSet, BYTE nPitchAndFamily)
      : m_strName(lpszName), m_nType(nType), m_nCharSet(nCharSet), m_nPitchAndFamily(nPitchAndFamily) {}
  CString m_strName;
  int m_nType;
  BYTE m_nCharSet;
  BYTE m_nPitchAndFamily;
};

class CTsrFontComboBox : public CComboBox {
  DECLARE_DYNAMIC(CTsrFontComboBox)
public:
  CTsrFontComboBox() = default;
  ~CTsrFontComboBox() override = default;

  // For every font combo: each name drawn in the face it names.
  static inline BOOL m_bDrawUsingFont = FALSE;

  // Lists the families of the kinds asked for (every face here is an
  // outline face, listed under TRUETYPE_FONTTYPE) and the pitch asked for
  // (FIXED_PITCH, VARIABLE_PITCH or either). FALSE without a window.
  BOOL Setup(int nFontType = DEVICE_FONTTYPE | RASTER_FONTTYPE | TRUETYPE_FONTTYPE, BYTE nCharSet = DEFAULT_CHARSET,
             BYTE nPitchAndFamily = DEFAULT_PITCH);
  // Selects the family of that name. A family not installed selects
  // nothing, but the combo keeps the name as its text, so that a dialog
  // reading the text back writes the name it was given, not an empty one.
  BOOL SelectFont(LPCTSTR lpszName, BYTE nCharSet = DEFAULT_CHARSET);
  BOOL SelectFont(CTsrFontDesc* pDesc);
  // The selected family, null for none.
  CTsrFontDesc* GetSelFont() const;

protected:
  void PreSubclassWindow() override;

private:
  void ShowInOwnFonts();
  std::vector<std::unique_ptr<CTsrFontDesc>> m_fonts;
};

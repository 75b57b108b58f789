/*
 * Fills a combo box with font families from tsr::ListFontFamilies, keeping one owned CTsrFontDesc
 * per family in m_fonts and storing its raw pointer as the item data that GetSelFont returns. The
 * static m_bDrawUsingFont switch is pushed into the window's control model when the window is
 * subclassed and again on each Setup. SelectFont picks an item by exact name, or clears the
 * selection and writes the name into the window data.
 */
#include "platform/kit/FontComboBox.h"

#include "platform/ui/FontList.h"
#include "platform/ui/WindowData.h"
#include "platform/ui/WindowSystem.h"

IMPLEMENT_DYNAMIC(CTsrFontComboBox, CComboBox)

void CTsrFontComboBox::PreSubclassWindow() { ShowInOwnFonts(); }

void CTsrFontComboBox::ShowInOwnFonts() {
  tsr::ControlModel* m = tsr::ControlOf(m_hWnd);
  // With no model, or a flag that already matches, nothing is marked changed.
  if (!m || m->ownFontItems == (m_bDrawUsingFont != FALSE)) return;
  m->ownFontItems = m_bDrawUsingFont != FALSE;
  tsr::ControlModelChanged(m_hWnd);
}

BOOL CTsrFontComboBox::Setup(int nFontType, BYTE nCharSet, BYTE nPitchAndFamily) {
  if (!m_hWnd) return FALSE;
  ShowInOwnFonts();
  // The items are emptied before the descriptors they point to are freed.
  ResetContent();
  m_fonts.clear();
  // Raster- or device-only requests list nothing and still return TRUE.
  if (!(nFontType & TRUETYPE_FONTTYPE)) return TRUE;
  // The low two bits hold the pitch; DEFAULT_PITCH (0) lets both kinds through.
  const int pitch = nPitchAndFamily & 0x03;
  for (const tsr::FontFamilyInfo& f : tsr::ListFontFamilies()) {
    if ((pitch == FIXED_PITCH && !f.fixedPitch) || (pitch == VARIABLE_PITCH && f.fixedPitch)) continue;
    m_fonts.push_back(std::make_unique<CTsrFontDesc>(f.name, TRUETYPE_FONTTYPE, nCharSet,
                                                     static_cast<BYTE>(f.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH)));
    const int i = AddString(f.name);
    if (i >= 0) SetItemData(i, reinterpret_cast<DWORD_PTR>(m_fonts.back().get()));
  }
  return TRUE;
}

BOOL CTsrFontComboBox::SelectFont(LPCTSTR lpszName, BYTE) {
  if (!m_hWnd || !lpszName) return FALSE;
  const int i = FindStringExact(-1, lpszName);
  if (i != CB_ERR) {
    SetCurSel(i);
    return TRUE;
  }
  SetCurSel(-1);
  // A list takes no text of its own through WM_SETTEXT: the text is set
  // beneath the list's handling.
  if (tsr::WindowData* d = tsr::Data(m_hWnd)) {
    d->text = lpszName;
    if (d->peer) d->peer->TextChanged();
  }
  return FALSE;
}

BOOL CTsrFontComboBox::SelectFont(CTsrFontDesc* pDesc) { return pDesc ? SelectFont(pDesc->m_strName) : FALSE; }

CTsrFontDesc* CTsrFontComboBox::GetSelFont() const {
  const int i = GetCurSel();
  return i == CB_ERR ? nullptr : reinterpret_cast<CTsrFontDesc*>(GetItemData(i));
}

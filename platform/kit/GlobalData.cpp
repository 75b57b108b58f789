/*
 * Holds one process-wide CTsrGlobalData, built on first use from the system colours and the
 * default GUI font; TsrCleanUp frees that font and tears down the visual and tooltip managers.
 */
#include "platform/kit/GlobalData.h"

#include "platform/kit/ToolTipManager.h"
#include "platform/kit/VisualManager.h"

CTsrGlobalData::CTsrGlobalData() {
  UpdateSysColors();
  UpdateFonts();
}

void CTsrGlobalData::UpdateSysColors() {
  // Fixed at 32 on each refresh, not read from the display.
  m_nBitsPerPixel = 32;
  clrWindow = ::GetSysColor(COLOR_WINDOW);
  clrWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
  clrHilite = ::GetSysColor(COLOR_HIGHLIGHT);
  clrTextHilite = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  clrBtnFace = ::GetSysColor(COLOR_BTNFACE);
  clrBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
  clrBtnHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  clrBtnText = ::GetSysColor(COLOR_BTNTEXT);
  clrBtnLight = ::GetSysColor(COLOR_3DLIGHT);
  clrBtnDkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
  clrGrayedText = ::GetSysColor(COLOR_GRAYTEXT);
  clrInfoBk = ::GetSysColor(COLOR_INFOBK);
  clrInfoText = ::GetSysColor(COLOR_INFOTEXT);
}

void CTsrGlobalData::UpdateFonts() {
  LOGFONT lf{};
  ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  // The old font goes first because a CFont must hold no font before CreateFontIndirect fills it.
  fontRegular.DeleteObject();
  fontRegular.CreateFontIndirect(&lf);
}

void CTsrGlobalData::CleanUp() { fontRegular.DeleteObject(); }

CTsrGlobalData& TsrGetGlobalData() {
  // Never destroyed: windows with static lifetime may still draw with it.
  static auto* data = new CTsrGlobalData;
  return *data;
}

void TsrCleanUp() {
  TsrGetGlobalData().CleanUp();
  CTsrVisualManager::DestroyInstance();
  CTsrTooltipManager::CleanUp();
}

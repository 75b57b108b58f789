// The kit's tooltips: one place that makes the tooltip control of every
// window that wants one, of the class and with the settings the program
// chose for that kind of window, and that tells every window when those
// settings change (the registered message "TSRM_UPDATETOOLTIPS", wParam
// the kinds that changed).
#pragma once

#include "platform/ui/ToolTipCtrl.h"

// Kinds of windows with tooltips, one bit each.
#define TSR_TOOLTIP_TYPE_DEFAULT 0x0001
#define TSR_TOOLTIP_TYPE_TOOLBAR 0x0002
#define TSR_TOOLTIP_TYPE_TAB 0x0004
#define TSR_TOOLTIP_TYPE_MINIFRAME 0x0008
#define TSR_TOOLTIP_TYPE_DOCKBAR 0x0010
#define TSR_TOOLTIP_TYPE_EDIT 0x0020
#define TSR_TOOLTIP_TYPE_BUTTON 0x0040
#define TSR_TOOLTIP_TYPE_TOOLBOX 0x0080
#define TSR_TOOLTIP_TYPE_PLANNER 0x0100
#define TSR_TOOLTIP_TYPE_RIBBON 0x0200
#define TSR_TOOLTIP_TYPE_CAPTIONBAR 0x0400
#define TSR_TOOLTIP_TYPE_ALL 0xFFFF

// How the kit's tooltips look. A colour of -1 keeps the control's own;
// with m_bVislManagerTheme the visual manager gives the colours.
struct CTsrToolTipParams {
  BOOL m_bVislManagerTheme = FALSE;
  COLORREF m_clrFill = static_cast<COLORREF>(-1);
  COLORREF m_clrText = static_cast<COLORREF>(-1);
  COLORREF m_clrBorder = static_cast<COLORREF>(-1);
};

// The kit's tooltip control: the plain one, coloured by its settings.
class CTsrToolTipCtrl : public CToolTipCtrl {
  DECLARE_DYNCREATE(CTsrToolTipCtrl)
public:
  CTsrToolTipCtrl() = default;
  void SetParams(const CTsrToolTipParams* pParams);
  const CTsrToolTipParams& GetParams() const { return m_params; }

protected:
  void DrawTip(CDC* pDC, const CRect& rect) override;

private:
  CTsrToolTipParams m_params;
};

class CTsrTooltipManager {
public:
  // Makes the tooltip control of pWndParent for the kind nType (one bit),
  // replacing one the pointer already holds. FALSE (and null) when none
  // could be made.
  static BOOL CreateToolTip(CToolTipCtrl*& pToolTip, CWnd* pWndParent, UINT nType);
  static void DeleteToolTip(CToolTipCtrl*& pToolTip);
  // The class (null: the plain control) and settings of the kinds in nTypes
  // from now on; every window then hears that its tooltips are out of date.
  static void SetTooltipParams(UINT nTypes, const CRuntimeClass* pRTC = RUNTIME_CLASS(CTsrToolTipCtrl),
                               const CTsrToolTipParams* pParams = nullptr);
  // Sends "TSRM_UPDATETOOLTIPS" with the kinds to every window.
  static void UpdateTooltips(UINT nTypes = TSR_TOOLTIP_TYPE_ALL);
  static UINT GetUpdateMessage();
  // Forgets every kind's settings.
  static void CleanUp();
};

// The kit's visual manager: the one object that decides the colours and the
// small pieces of drawing of the kit's widgets and of the edit control where
// the control leaves them open. The program picks the manager's class once;
// everything asks GetInstance.
#pragma once

#include "platform/ui/Ui.h"

class CTsrVisualManager : public CObject {
  DECLARE_DYNCREATE(CTsrVisualManager)
public:
  CTsrVisualManager();
  ~CTsrVisualManager() override;
  CTsrVisualManager(const CTsrVisualManager&) = delete;
  CTsrVisualManager& operator=(const CTsrVisualManager&) = delete;

  // The manager in use, made of the default class when first asked for.
  static CTsrVisualManager* GetInstance();
  // The class of the manager in use from now on (null: this base class);
  // the old manager goes and windows repaint with the new one.
  static void SetDefaultManager(const CRuntimeClass* pRTI);
  static void DestroyInstance();

  // ---- the edit control's colours: -1 leaves the control's own -------------------
  virtual CBrush& GetEditBackBrush(CWnd* pEdit);
  virtual COLORREF GetEditTextColor(CWnd* pEdit);
  virtual COLORREF GetEditMarkerMarginColor(CWnd* pEdit);
  virtual COLORREF GetEditLineNumberMarginColor(CWnd* pEdit);
  virtual COLORREF GetEditLineNumberTextColor(CWnd* pEdit);
  virtual COLORREF GetEditOutlineColor(CWnd* pEdit);
  // The selection, in a control that has the focus or one that has not;
  // the latter is a lighter highlight wherever the screen shows more than
  // 256 colours.
  virtual COLORREF GetEditSelectionBackColor(CWnd* pEdit, BOOL bFocused);
  virtual COLORREF GetEditSelectionTextColor(CWnd* pEdit, BOOL bFocused);

  // ---- borders and tips --------------------------------------------------------------
  // A one-pixel frame in the control's non-client area, in the border colour.
  // The DC and rectangle are there for managers that draw elsewhere; this one
  // draws on the window itself.
  virtual void OnDrawControlBorder(CDC* pDC, CRect rect, CWnd* pWndCtrl, BOOL bDrawOnGlass);
  void OnDrawControlBorder(CWnd* pWndCtrl);
  virtual COLORREF GetControlBorderColor();
  // Colours of the kit's tooltips when they follow the manager.
  virtual void GetToolTipColors(COLORREF& clrFill, COLORREF& clrText, COLORREF& clrBorder);

protected:
  CBrush m_brEditBack;
};

// The 2010 look in one of its three colour schemes.
class CTsrVisualManager2010 : public CTsrVisualManager {
  DECLARE_DYNCREATE(CTsrVisualManager2010)
public:
  enum Style { Style2010Blue = 0, Style2010Silver = 1, Style2010Black = 2 };
  // The scheme of managers made from now on; FALSE for an unknown one.
  static BOOL SetStyle(int nStyle);
  static Style GetStyle();

  COLORREF GetControlBorderColor() override;

private:
  static Style s_style;
};

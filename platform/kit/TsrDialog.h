// The kit's dialog base: a dialog from a template that may take the visual
// manager's look. The desktop draws dialogs in its own theme; the kit's
// colours reach its bars only, so the switch is kept for whoever asks.
#pragma once

#include "platform/framework/Dialog.h"

class CTsrDialog : public CDialog {
  DECLARE_DYNAMIC(CTsrDialog)
public:
  CTsrDialog() = default;
  explicit CTsrDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr) : CDialog(nIDTemplate, pParentWnd) {}
  explicit CTsrDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr) : CDialog(lpszTemplateName, pParentWnd) {}
  ~CTsrDialog() override = default;

  // bNCArea: the caption and border too.
  void EnableVisualManagerStyle(BOOL bEnable = TRUE, BOOL bNCArea = FALSE);
  BOOL IsVisualManagerStyle() const { return m_bVisualManagerStyle; }
  BOOL IsVisualManagerNCArea() const { return m_bVisualManagerNCArea; }

private:
  BOOL m_bVisualManagerStyle = FALSE;
  BOOL m_bVisualManagerNCArea = FALSE;
};

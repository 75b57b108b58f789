/*
 * Stores the visual manager switches; the caption flag holds only while the style is on.
 */
#include "platform/kit/TsrDialog.h"

IMPLEMENT_DYNAMIC(CTsrDialog, CDialog)

void CTsrDialog::EnableVisualManagerStyle(BOOL bEnable, BOOL bNCArea) {
  m_bVisualManagerStyle = bEnable;
  m_bVisualManagerNCArea = bEnable && bNCArea;
}

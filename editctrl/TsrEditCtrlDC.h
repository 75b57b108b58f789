// A client device context of the control with its text font selected, for
// measuring outside painting.
#pragma once

#include "editctrl/TsrEditCtrl.h"

class CTsrEditTextDC {
public:
  explicit CTsrEditTextDC(CTsrEditCtrl* pCtrl) : m_dc(pCtrl) { m_pOldFont = pCtrl->SelectTextFont(&m_dc); }
  ~CTsrEditTextDC() {
    if (m_pOldFont != nullptr) m_dc.SelectObject(m_pOldFont);
  }
  CTsrEditTextDC(const CTsrEditTextDC&) = delete;
  CTsrEditTextDC& operator=(const CTsrEditTextDC&) = delete;

  CDC* Get() { return &m_dc; }

private:
  CClientDC m_dc;
  CFont* m_pOldFont = nullptr;
};

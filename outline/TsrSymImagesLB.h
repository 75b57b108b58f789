// The symbol list: images standing for symbol characters, in the order the
// list box puts them; the chosen item's character is inserted.
#pragma once

#include "outline/TsrBaseIntelliSenseLB.h"

class CTsrSymImagesLB : public CTsrBaseIntelliSenseLB {
  DECLARE_DYNCREATE(CTsrSymImagesLB)
public:
  CTsrSymImagesLB();
  ~CTsrSymImagesLB() override;

  void InsertSelection() override;

protected:
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()
};

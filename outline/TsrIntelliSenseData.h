// One item of a completion or symbol list: the list box that shows it owns
// and deletes it.
#pragma once

#include "platform/base/Base.h"

class CTsrIntelliSenseData : public CObject {
public:
  CTsrIntelliSenseData() = default;
  ~CTsrIntelliSenseData() override = default;

  // Shown in the list and inserted when chosen.
  CString m_strItemName;
  CString m_strItemHelp;
  int m_nImageListIndex = -1;
  // The symbol list keeps the item's symbol character here.
  DWORD_PTR m_dwData = 0;
};

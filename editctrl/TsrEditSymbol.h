// A character sequence that the control can draw as an image.
#pragma once

#include "platform/base/Base.h"

struct TSR_EDIT_SYM_DEF {
  CString m_strName;
  CString m_strSequence;
  int m_nImageIndex = -1;
  int m_nReserved1 = 0;
  int m_nReserved2 = 1;
  wchar_t m_chSymbol = 0;
};

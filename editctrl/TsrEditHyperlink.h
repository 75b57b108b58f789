// One hyperlink found in the painted text.
#pragma once

#include "platform/base/Base.h"

struct TSR_EDIT_HYPERLINK_DEF {
  CString m_strLink;
  int m_nOffset = 0;
};

// The font families installed on the machine, as the text engine finds them:
// what font choosers list, the same in both backends.
#pragma once

#include <vector>

#include "platform/base/CString.h"

namespace tsr {

struct FontFamilyInfo {
  CString name;
  bool fixedPitch = false;
};

// Each family once, sorted by name regardless of case.
std::vector<FontFamilyInfo> ListFontFamilies();

}  // namespace tsr

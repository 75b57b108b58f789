// A check that the painter, keyboard and mouse tests share: a click lands on
// the offset whose place the control reports.
#pragma once

#include <string>

#include "editctrl/TsrEditCtrl.h"

// For every offset of every row in the view, scrolled or not, HitTest one
// pixel right of and below OffsetToPoint answers that offset. Offsets inside a
// collapsed block have no place of their own and are left out; offsets that
// share one place (around a character without width) may be found as any of
// them. Returns "" when every click lands, else the first one that does not,
// with the row's text.
std::string FirstMisplacedClick(CTsrEditCtrl& ctrl);

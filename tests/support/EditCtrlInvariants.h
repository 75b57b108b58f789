// Invariants every edit-control test can check after any operation.
#pragma once

#include <gtest/gtest.h>

#include "editctrl/TsrEditCtrl.h"

// Caret within [0, length]; selection ends both -1 or both within the text;
// row count equals the number of line feeds.
::testing::AssertionResult EditCtrlInvariantsHold(const CTsrEditCtrl& ctrl);

#define EXPECT_EDIT_INVARIANTS(ctrl) EXPECT_TRUE(EditCtrlInvariantsHold(ctrl))
#define ASSERT_EDIT_INVARIANTS(ctrl) ASSERT_TRUE(EditCtrlInvariantsHold(ctrl))

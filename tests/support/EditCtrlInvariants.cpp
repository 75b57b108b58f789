/*
 * Checks three rules in order: caret range, selection, then row count. It returns the first one
 * broken, with the values that broke it, so a test's failure message shows the actual numbers.
 */
#include "tests/support/EditCtrlInvariants.h"

#include <algorithm>

::testing::AssertionResult EditCtrlInvariantsHold(const CTsrEditCtrl& ctrl) {
  const CString& strText = ctrl.GetText();
  const int nLength = strText.GetLength();
  const int nCaret = ctrl.GetCurOffset();
  if (nCaret < 0 || nCaret > nLength)
    return ::testing::AssertionFailure() << "caret " << nCaret << " outside [0, " << nLength << "]";

  int nAnchor = 0;
  int nEnd = 0;
  ctrl.GetSel(nAnchor, nEnd);
  // A selection is either absent (both -1) or both ends lie within the text. Anchor and end need
  // not be in order.
  const bool bNone = nAnchor == -1 && nEnd == -1;
  const bool bBoth = nAnchor >= 0 && nAnchor <= nLength && nEnd >= 0 && nEnd <= nLength;
  if (!bNone && !bBoth)
    return ::testing::AssertionFailure() << "selection (" << nAnchor << ", " << nEnd << ") with text length "
                                         << nLength;

  // The row count must equal the number of line feeds, not lines. For example, "a\nb" has one line
  // feed, so GetRowCount must be 1.
  const int nLineFeeds = static_cast<int>(std::count(strText.str().begin(), strText.str().end(), L'\n'));
  if (ctrl.GetRowCount() != nLineFeeds)
    return ::testing::AssertionFailure() << "row count " << ctrl.GetRowCount() << " but " << nLineFeeds
                                         << " line feeds";
  return ::testing::AssertionSuccess();
}

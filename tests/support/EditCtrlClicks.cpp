/*
 * Walks the rows the control shows, starting at its top row offset, and for each offset clicks one
 * pixel right of and below the offset's reported place. It returns a description of the first
 * click whose hit offset neither matches the offset nor lands on that same place, or "" when none
 * miss.
 */
#include "tests/support/EditCtrlClicks.h"

namespace {

std::string Shown(const CString& strText, int nFrom, int nTo) {
  std::string s;
  for (int i = nFrom; i < nTo; ++i) {
    const wchar_t ch = strText[i];
    if (ch == L'\t') s += "\\t";
    else if (ch < 0x80) s += static_cast<char>(ch);
    else s += "\\u{" + std::to_string(static_cast<unsigned>(ch)) + "}";
  }
  return s;
}

}  // namespace

std::string FirstMisplacedClick(CTsrEditCtrl& ctrl) {
  const CString& strText = ctrl.GetText();
  const int nLength = strText.GetLength();
  const int nLineHeight = ctrl.GetLineHeight();
  if (nLineHeight <= 0) return "no line height";
  // Integer division counts only whole rows, so a partly shown row is not checked. For example, a
  // height of 100 with a line height of 16 gives 6 rows.
  const int nRows = ctrl.GetTextRect().Height() / nLineHeight;

  int nRowStart = ctrl.GetTopRowOffset();
  for (int nRow = 0; nRow < nRows && nRowStart <= nLength; ++nRow) {
    const int nRowEnd = ctrl.GetRowEnd(nRowStart, TRUE);
    for (int nOffset = nRowStart; nOffset <= nRowEnd; ++nOffset) {
      // Inside a collapsed block, only the block's first offset has a place of its own; every
      // other offset in it is skipped.
      if (CTsrOutlineNode* pBlock = ctrl.FindCollapsedBlockAt(nOffset)) {
        if (pBlock->m_nStart != nOffset) continue;
      }
      CPoint point;
      ctrl.OffsetToPoint(nOffset, point);
      CPoint click(point.x + 1, point.y + 1);
      const int nHit = ctrl.HitTest(click, FALSE, TRUE);
      CPoint ptHit(-1, -1);
      if (nHit >= 0) ctrl.OffsetToPoint(nHit, ptHit);
      // A miss needs both a different offset and a different place, so characters without width
      // that share one place pass.
      if (nHit != nOffset && ptHit != point)
        return "offset " + std::to_string(nOffset) + " at (" + std::to_string(point.x) + ", " +
               std::to_string(point.y) + "): a click one pixel right and below finds " + std::to_string(nHit) +
               "; first visible column " + std::to_string(ctrl.GetFirstVisibleColumn()) + ", row \"" +
               Shown(strText, nRowStart, nRowEnd) + "\"";
    }
    // Stops after the row that reaches the end of the text, even if more view rows remain.
    if (nRowEnd >= nLength) break;
    nRowStart = nRowEnd + 1;
  }
  return "";
}

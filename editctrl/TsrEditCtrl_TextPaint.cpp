// The text painter.
#include <algorithm>

#include "editctrl/TsrEditCtrl.h"

void CTsrEditCtrl::OnDrawText(CDC* pDC) {
  // Plain rows in the default colours; the coloured painter replaces this.
  const int nLength = m_strText.GetLength();
  int nRowStart = std::clamp(m_nTopRowOffset, 0, nLength);
  const int nScroll = m_nFirstVisibleColumn * m_nMaxCharWidth;
  pDC->SetTextColor(GetEditTextColor());
  pDC->SetBkColor(GetEditBackColor());
  for (int y = m_rectText.top; y < m_rectText.bottom && nRowStart <= nLength; y += m_nLineHeight) {
    const int nRowEnd = GetRowEnd(nRowStart);
    const CString strRow = m_strText.Mid(nRowStart, nRowEnd - nRowStart);
    CRect rect(m_rectText.left + 1 - nScroll, y, m_rectText.right, y + m_nLineHeight);
    DrawTabbedText(pDC, strRow, rect, m_rectText.left + 1 - nScroll);
    if (nRowEnd >= nLength) break;
    nRowStart = nRowEnd + 1;
  }
}

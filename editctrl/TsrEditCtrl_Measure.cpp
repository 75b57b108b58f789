// Measuring and drawing runs of text with the control's tab stops. Both walk
// a run the same way, so what is measured is what is drawn.
#include <algorithm>

#include "editctrl/TsrEditCtrl.h"

namespace {

// Calls fn(start, count, x) for each piece of the run between tabs, with x the
// piece's offset from the run's left edge; returns the run's width. Tab stops
// lie at every multiple of the tab width from the origin, which lies
// nOriginShift pixels left of the run's left edge.
template <class Fn>
int WalkRun(CDC* pDC, const wchar_t* psz, int nLength, int nTabWidth, int nOriginShift, int& nHeight, Fn&& fn) {
  int x = 0;
  int nPiece = 0;
  auto flush = [&](int nEnd) {
    if (nEnd > nPiece) {
      fn(nPiece, nEnd - nPiece, x);
      const CSize size = pDC->GetTextExtent(psz + nPiece, nEnd - nPiece);
      x += size.cx;
      nHeight = std::max(nHeight, static_cast<int>(size.cy));
    }
  };
  for (int i = 0; i < nLength; ++i) {
    if (psz[i] != L'\t') continue;
    flush(i);
    if (nTabWidth > 0) {
      const int nFromOrigin = x + nOriginShift;
      x = ((nFromOrigin / nTabWidth) + 1) * nTabWidth - nOriginShift;
    }
    nPiece = i + 1;
  }
  flush(nLength);
  return x;
}

}  // namespace

CSize CTsrEditCtrl::GetTextSize(CDC* pDC, LPCTSTR lpszText, int nLength) {
  if (!m_bSymbolsOn) return GetTabbedTextExtent(pDC, lpszText, nLength);

  CString strPlain;
  int nImages = 0;
  for (int i = 0; i < nLength;) {
    TSR_EDIT_SYM_DEF symbol;
    int nSymLength = 0;
    if (LookupSymbol(CString(lpszText, nLength), i, nLength, lpszText[i], symbol, nSymLength, TRUE) && nSymLength > 0) {
      nImages += GetSymbolImageWidth(symbol);
      i += nSymLength;
      continue;
    }
    strPlain += lpszText[i];
    ++i;
  }
  CSize size = GetTabbedTextExtent(pDC, strPlain, strPlain.GetLength());
  size.cx += nImages;
  return size;
}

CSize CTsrEditCtrl::GetTabbedTextExtent(CDC* pDC, LPCTSTR lpszText, int nLength) {
  // One run, one tab origin, full-width sums: a long row measures exactly as
  // DrawTabbedText draws it.
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  int nHeight = tm.tmHeight;
  if (lpszText == nullptr || nLength <= 0) return CSize(0, nHeight);
  const int nWidth = WalkRun(pDC, lpszText, nLength, m_nTabWidth, 0, nHeight, [](int, int, int) {});
  return CSize(nWidth, nHeight);
}

int CTsrEditCtrl::DrawTabbedText(CDC* pDC, LPCTSTR lpszText, CRect& rect, int nTabOrigin) {
  const int nLength = lpszText != nullptr ? static_cast<int>(std::wcslen(lpszText)) : 0;
  const COLORREF clrBack = pDC->GetBkColor();
  const int nShift = rect.left - nTabOrigin;
  int nHeight = 0;

  if (m_nLineSpacing > 0) {
    const int nWidth = WalkRun(pDC, lpszText, nLength, m_nTabWidth, nShift, nHeight, [](int, int, int) {});
    rect.right = rect.left + nWidth;
    pDC->FillSolidRect(&rect, clrBack);
    rect.top += m_nLineSpacing / 2;
  }

  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  nHeight = 0;
  const int nWidth = WalkRun(pDC, lpszText, nLength, m_nTabWidth, nShift, nHeight, [&](int nStart, int nCount, int x) {
    pDC->TextOut(rect.left + x, rect.top, lpszText + nStart, nCount);
  });
  pDC->SetBkMode(nOldMode);
  return nWidth;
}

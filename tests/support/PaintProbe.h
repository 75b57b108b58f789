// An edit control that records what its painters do: every run of text with
// the colours and font the DC held for it, the markers, line numbers and
// collapsed boxes drawn, and hooks a test can answer. Pixels of a window are
// read from what the window system holds of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/EditCtrlFixture.h"

struct DrawnRun {
  std::wstring text;
  CRect rect;  // the cell as the painter gave it
  int nTabOrigin = 0;
  COLORREF clrText = 0;
  COLORREF clrBack = 0;
  bool bUnderlined = false;
  int nWidth = 0;
};

struct DrawnBox {
  int nStart = 0;
  int nEnd = 0;
  CRect rect;
  COLORREF clrLine = 0;
  COLORREF clrBack = 0;
};

class CPaintProbeCtrl : public CTestEditCtrl {
public:
  using CTsrEditCtrl::m_arrVisibleHyperlinks;
  using CTsrEditCtrl::m_bColumnSelection;
  using CTsrEditCtrl::m_bDarkBackground;
  using CTsrEditCtrl::m_bHyperlinkHighlight;
  using CTsrEditCtrl::m_bOwnBorder;
  using CTsrEditCtrl::m_clrBack;
  using CTsrEditCtrl::m_clrBackSel;
  using CTsrEditCtrl::m_clrBackSelInactive;
  using CTsrEditCtrl::m_clrHyperlink;
  using CTsrEditCtrl::m_clrText;
  using CTsrEditCtrl::m_clrTextSel;
  using CTsrEditCtrl::m_clrTextSelInactive;
  using CTsrEditCtrl::m_nCaretHyperlink;
  using CTsrEditCtrl::m_nFirstVisibleColumn;
  using CTsrEditCtrl::m_nFirstVisibleRow;
  using CTsrEditCtrl::m_nHotHyperlink;
  using CTsrEditCtrl::m_nLastDrawnRow;
  using CTsrEditCtrl::m_nLineNumbersWidth;
  using CTsrEditCtrl::m_pPrinterFont;
  using CTsrEditCtrl::m_rectText;
  using CTsrEditCtrl::TextAssign;

  int DrawTabbedText(CDC* pDC, LPCTSTR lpszText, CRect& rect, int nTabOrigin) override;
  void OnDrawText(CDC* pDC) override;
  void OnDrawMarker(CDC* pDC, CRect rect, const CTsrEditMarker* pMarker) override;
  void OnDrawLineNumber(CDC* pDC, CRect rect, int nRow) override;
  void OnDrawCollapsedText(CDC* pDC, CTsrOutlineBaseNode* pNode, COLORREF clrLine, COLORREF clrBack) override;
  BOOL FindHyperlinks(int nStart, int nEnd, CString& strLink, int& nLinkOffset) override;
  BOOL LookupWordColor(const CString& strWord, COLORREF& clrText, COLORREF& clrBack, int nOffset) override;
  BOOL OnGetOffsetColor(int nOffset, int nWordEnd, COLORREF& clrText, COLORREF& clrBack, BOOL bDecided) override;
  void OnGetCharColor(wchar_t ch, int nOffset, COLORREF& clrText, COLORREF& clrBack) override;

  void ClearRecords();
  // The text of the runs in the order drawn, each run as drawn.
  std::wstring DrawnText() const;

  std::vector<DrawnRun> m_runs;
  std::vector<DrawnBox> m_boxes;
  std::vector<std::pair<const CTsrEditMarker*, CRect>> m_markers;
  std::vector<std::pair<int, CRect>> m_lineNumbers;
  std::vector<std::wstring> m_lookedUpWords;
  int m_nTextPaints = 0;

  std::function<BOOL(int, int, CString&, int&)> m_findHyperlinks;
  std::function<BOOL(int, int, COLORREF&, COLORREF&, BOOL)> m_offsetColor;
  std::function<void(wchar_t, int, COLORREF&, COLORREF&)> m_charColor;
};

// 0x00BBGGRR at a client point of a window, as the window system last
// received it.
COLORREF ClientPixel(CWnd* pWnd, int x, int y);

// Paints the window now, all of it or rect of its client area.
void PaintNow(CWnd* pWnd, const CRect* pRect = nullptr);

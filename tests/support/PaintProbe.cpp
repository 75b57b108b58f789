/*
 * Overrides the test edit control's paint hooks so that each one records what it receives and then
 * hands on to the base control. The control paints as usual while a test reads the recorded runs,
 * boxes, markers, line numbers and looked-up words. The hyperlink, offset-colour and
 * character-colour hooks are answered by a test's function when one is set. ClearRecords empties
 * the records between paints. PaintNow forces a paint, and ClientPixel reads a pixel back from the
 * window system's surface.
 */
#include "tests/support/PaintProbe.h"

#include <cairo.h>

#include <cstdint>

#include "platform/ui/WindowSystem.h"

int CPaintProbeCtrl::DrawTabbedText(CDC* pDC, LPCTSTR lpszText, CRect& rect, int nTabOrigin) {
  DrawnRun run;
  // A null text is recorded as empty.
  run.text = lpszText != nullptr ? lpszText : L"";
  run.rect = rect;
  run.nTabOrigin = nTabOrigin;
  run.clrText = pDC->GetTextColor();
  run.clrBack = pDC->GetBkColor();
  LOGFONT lf{};
  // bUnderlined stays false unless a font is selected and its LOGFONT can be read.
  if (CFont* pFont = pDC->GetCurrentFont(); pFont != nullptr && pFont->GetLogFont(&lf))
    run.bUnderlined = lf.lfUnderline;
  // The width is the base control's answer, both recorded and returned.
  run.nWidth = CTestEditCtrl::DrawTabbedText(pDC, lpszText, rect, nTabOrigin);
  m_runs.push_back(run);
  return run.nWidth;
}

void CPaintProbeCtrl::OnDrawText(CDC* pDC) {
  ++m_nTextPaints;
  CTestEditCtrl::OnDrawText(pDC);
}

void CPaintProbeCtrl::OnDrawMarker(CDC* pDC, CRect rect, const CTsrEditMarker* pMarker) {
  m_markers.emplace_back(pMarker, rect);
  CTestEditCtrl::OnDrawMarker(pDC, rect, pMarker);
}

void CPaintProbeCtrl::OnDrawLineNumber(CDC* pDC, CRect rect, int nRow) {
  m_lineNumbers.emplace_back(nRow, rect);
  CTestEditCtrl::OnDrawLineNumber(pDC, rect, nRow);
}

void CPaintProbeCtrl::OnDrawCollapsedText(CDC* pDC, CTsrOutlineBaseNode* pNode, COLORREF clrLine, COLORREF clrBack) {
  m_boxes.push_back({pNode->m_nStart, pNode->m_nEnd, CRect(pNode->m_rectBox), clrLine, clrBack});
  CTestEditCtrl::OnDrawCollapsedText(pDC, pNode, clrLine, clrBack);
}

BOOL CPaintProbeCtrl::FindHyperlinks(int nStart, int nEnd, CString& strLink, int& nLinkOffset) {
  if (m_findHyperlinks) return m_findHyperlinks(nStart, nEnd, strLink, nLinkOffset);
  return CTestEditCtrl::FindHyperlinks(nStart, nEnd, strLink, nLinkOffset);
}

BOOL CPaintProbeCtrl::LookupWordColor(const CString& strWord, COLORREF& clrText, COLORREF& clrBack, int nOffset) {
  m_lookedUpWords.push_back(strWord.str());
  return CTestEditCtrl::LookupWordColor(strWord, clrText, clrBack, nOffset);
}

BOOL CPaintProbeCtrl::OnGetOffsetColor(int nOffset, int nWordEnd, COLORREF& clrText, COLORREF& clrBack, BOOL bDecided) {
  if (m_offsetColor) return m_offsetColor(nOffset, nWordEnd, clrText, clrBack, bDecided);
  return CTestEditCtrl::OnGetOffsetColor(nOffset, nWordEnd, clrText, clrBack, bDecided);
}

void CPaintProbeCtrl::OnGetCharColor(wchar_t ch, int nOffset, COLORREF& clrText, COLORREF& clrBack) {
  // Without m_charColor, the colours stay as passed in; the base hook is not called.
  if (m_charColor) m_charColor(ch, nOffset, clrText, clrBack);
}

void CPaintProbeCtrl::ClearRecords() {
  m_runs.clear();
  m_boxes.clear();
  m_markers.clear();
  m_lineNumbers.clear();
  m_lookedUpWords.clear();
  m_nTextPaints = 0;
}

std::wstring CPaintProbeCtrl::DrawnText() const {
  std::wstring text;
  for (const DrawnRun& run : m_runs) text += run.text;
  return text;
}

COLORREF ClientPixel(CWnd* pWnd, int x, int y) {
  cairo_surface_t* s = tsr::WindowSurface(pWnd->GetSafeHwnd());
  const CRect client = tsr::ClientRectInWindow(pWnd->GetSafeHwnd());
  // Flushed so that drawing still pending on the surface reaches its memory before the read. The
  // surface covers the whole window, hence the client offset.
  cairo_surface_flush(s);
  x += client.left;
  y += client.top;
  const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  // Four bytes per pixel, read as one native 32-bit value holding red, green and blue in its lower
  // three bytes, as in cairo's 32-bit image formats. RGB repacks them as 0x00BBGGRR.
  const std::uint32_t v = *reinterpret_cast<const std::uint32_t*>(row + x * 4);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

void PaintNow(CWnd* pWnd, const CRect* pRect) { pWnd->RedrawWindow(pRect, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

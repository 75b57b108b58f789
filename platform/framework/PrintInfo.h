// The record of one print job that the framework hands to a view's printing
// callbacks: which page is being printed, where on the page to draw, and the
// view's answers (more pages to come, the last page).
#pragma once

#include "platform/base/Base.h"

class CPrintDialog;

struct CPrintInfo {
  CPrintInfo() = default;

  void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
  void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  // The range the user asked for; all pages unless chosen otherwise.
  UINT GetFromPage() const { return m_nFromPage ? m_nFromPage : m_nMinPage; }
  UINT GetToPage() const { return m_nToPage ? m_nToPage : m_nMaxPage; }
  UINT GetOffsetPage() const { return m_nOffsetPage; }

  BOOL m_bDirect = FALSE;   // printed without asking the user first
  BOOL m_bPreview = FALSE;  // drawn for the preview, not a printer
  // The view clears it when the page just printed was the last.
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;  // 1-based
  UINT m_nNumPreviewPages = 1;
  CString m_strPageDesc;
  LPVOID m_lpUserData = nullptr;
  // The dialog that chose the printer and the pages; the print command
  // owns it for the length of the job.
  CPrintDialog* m_pPD = nullptr;
  // The printable part of the page, in the printer DC's pixels.
  CRect m_rectDraw;

  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 0xFFFF;
  UINT m_nFromPage = 0;
  UINT m_nToPage = 0;
  UINT m_nOffsetPage = 0;
};

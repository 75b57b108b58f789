/*
 * Writes pages straight into a PDF file through a cairo PDF surface sized in points and scaled so
 * that drawing in printer pixels lands in points. Calls go StartDoc, then StartPage and EndPage
 * pairs, each page's DC living only until its EndPage, then EndDoc. AbortDoc, or destroying the
 * job with the document still open, removes the file.
 */
#include "platform/ui/PrintJob.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>

#include "platform/base/FileName.h"

namespace tsr {

PrintJob::PrintJob(const CString& pdfPath, int dpi, SIZE paperPoints)
    : m_path(pdfPath), m_dpi(dpi > 0 ? dpi : 600), m_paper(paperPoints) {}

PrintJob::~PrintJob() {
  if (m_surface) AbortDoc();
}

// At 600 dpi, A4's 595 by 842 points give 4958 by 7017 pixels, as MulDiv rounds.
CSize PrintJob::PageSize() const { return CSize(MulDiv(m_paper.cx, m_dpi, 72), MulDiv(m_paper.cy, m_dpi, 72)); }

BOOL PrintJob::StartDoc(LPCTSTR lpszDocName) {
  if (m_surface || m_paper.cx <= 0 || m_paper.cy <= 0) return FALSE;
  cairo_surface_t* s = cairo_pdf_surface_create(FileNameToBytes(m_path).c_str(), m_paper.cx, m_paper.cy);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return FALSE;
  }
  // The page's DC draws in printer pixels; the file keeps points.
  cairo_surface_set_device_scale(s, 72.0 / m_dpi, 72.0 / m_dpi);
  if (lpszDocName && *lpszDocName)
    cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, CString(lpszDocName).ToUtf8().c_str());
  m_surface = s;
  m_pages = 0;
  return TRUE;
}

CDC* PrintJob::StartPage() {
  if (!m_surface || m_page) return nullptr;
  auto dc = std::make_unique<CDC>();
  const CSize size = PageSize();
  if (!AttachSurfaceDC(*dc, m_surface, size.cx, size.cy, m_dpi, true)) return nullptr;
  m_page = std::move(dc);
  return m_page.get();
}

BOOL PrintJob::EndPage() {
  if (!m_surface || !m_page) return FALSE;
  // The page's DC is released before the page is emitted.
  m_page.reset();
  cairo_surface_show_page(m_surface);
  ++m_pages;
  return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
}

BOOL PrintJob::EndDoc() {
  if (!m_surface) return FALSE;
  // A page left open is ended first, so its drawing is kept.
  if (m_page) EndPage();
  cairo_surface_finish(m_surface);
  const bool ok = cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(m_surface);
  m_surface = nullptr;
  // A file that failed to finish is removed.
  if (!ok) std::remove(FileNameToBytes(m_path).c_str());
  return ok ? TRUE : FALSE;
}

void PrintJob::AbortDoc() {
  m_page.reset();
  if (!m_surface) return;
  cairo_surface_finish(m_surface);
  cairo_surface_destroy(m_surface);
  m_surface = nullptr;
  std::remove(FileNameToBytes(m_path).c_str());
}

}  // namespace tsr

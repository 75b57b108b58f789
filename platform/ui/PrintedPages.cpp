/*
 * Keeps each printed page as a cairo recording surface sized to the page in printer pixels.
 * StartPage opens one and hands out a DC on it; EndPage moves it into m_pages, which owns it until
 * destruction, and AbandonPage destroys it instead. Replay paints a kept page on white at any
 * scale, and Render (to an image) and WriteFile (to PDF, PostScript or SVG) both go through it.
 * AttributeDC draws on a separate recording surface that never becomes a page.
 */
#include "platform/ui/PrintedPages.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/FileName.h"
#include "platform/base/FileReplacement.h"

namespace tsr {

PrintedPages::PrintedPages(SIZE paperPoints, int dpi)
    : m_paper(paperPoints.cx > 0 && paperPoints.cy > 0 ? paperPoints : SIZE{595, 842}), m_dpi(dpi > 0 ? dpi : 600) {}

PrintedPages::~PrintedPages() {
  // The DCs go before the surfaces they are attached to.
  m_pageDC.reset();
  m_attribDC.reset();
  if (m_open) cairo_surface_destroy(m_open);
  if (m_attribSurface) cairo_surface_destroy(m_attribSurface);
  for (cairo_surface_t* s : m_pages) cairo_surface_destroy(s);
}

CSize PrintedPages::PageSize() const { return CSize(MulDiv(m_paper.cx, m_dpi, 72), MulDiv(m_paper.cy, m_dpi, 72)); }

CDC* PrintedPages::StartPage() {
  // Only one page may be open at a time.
  if (m_open) return nullptr;
  const CSize size = PageSize();
  cairo_rectangle_t extents{0, 0, static_cast<double>(size.cx), static_cast<double>(size.cy)};
  cairo_surface_t* s = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  auto dc = std::make_unique<CDC>();
  // On failure nothing is left open, so a later StartPage can try again.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || !AttachSurfaceDC(*dc, s, size.cx, size.cy, m_dpi, true)) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  m_open = s;
  m_pageDC = std::move(dc);
  return m_pageDC.get();
}

BOOL PrintedPages::EndPage() {
  if (!m_open) return FALSE;
  m_pageDC.reset();
  cairo_surface_flush(m_open);
  // The recording now belongs to m_pages.
  m_pages.push_back(m_open);
  m_open = nullptr;
  return TRUE;
}

void PrintedPages::AbandonPage() {
  if (!m_open) return;
  m_pageDC.reset();
  cairo_surface_destroy(m_open);
  m_open = nullptr;
}

CDC* PrintedPages::AttributeDC() {
  if (m_attribDC) return m_attribDC.get();
  const CSize size = PageSize();
  cairo_rectangle_t extents{0, 0, static_cast<double>(size.cx), static_cast<double>(size.cy)};
  m_attribSurface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  auto dc = std::make_unique<CDC>();
  if (!AttachSurfaceDC(*dc, m_attribSurface, size.cx, size.cy, m_dpi, true)) return nullptr;
  m_attribDC = std::move(dc);
  return m_attribDC.get();
}

void PrintedPages::Replay(int index, cairo_t* cr, double scale) const {
  if (index < 0 || index >= PageCount()) return;
  const CSize size = PageSize();
  cairo_save(cr);
  // The scale comes first so the clip and the white paper are given in page pixels; the clip keeps
  // drawing past the page's extents off the target.
  cairo_scale(cr, scale, scale);
  cairo_rectangle(cr, 0, 0, size.cx, size.cy);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_surface(cr, m_pages[static_cast<size_t>(index)], 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

cairo_surface_t* PrintedPages::Render(int index, int widthPx) const {
  const CSize size = PageSize();
  if (widthPx <= 0 || size.cx <= 0) return nullptr;
  const double scale = static_cast<double>(widthPx) / size.cx;
  // For a 4958 by 7017 page and widthPx 400, scale is about 0.0807 and 566.1 + 0.5 truncates to a
  // height of 566.
  const int heightPx = static_cast<int>(size.cy * scale + 0.5);
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, widthPx, heightPx);
  cairo_t* cr = cairo_create(image);
  Replay(index, cr, scale);
  cairo_destroy(cr);
  cairo_surface_flush(image);
  return image;
}

namespace {

// Collects cairo's stream output into the std::string passed as closure; it never reports an
// error.
cairo_status_t AppendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool PrintedPages::WriteFile(const CString& path, PrintFileFormat format, const CString& title) const {
  // The pages are put together in memory first and then saved as any
  // user's file is: a failed print leaves an old file as it was, and a file
  // printed over keeps its owner, mode and links.
  const std::string target = FileNameToBytes(path);
  if (target.empty()) return false;
  std::string bytes;
  cairo_surface_t* out = nullptr;
  switch (format) {
    case PrintFileFormat::Pdf:
      // Output surfaces are in points; replaying at 72/dpi maps page pixels onto them, a scale of
      // 0.12 at 600 dpi.
      out = cairo_pdf_surface_create_for_stream(AppendTo, &bytes, m_paper.cx, m_paper.cy);
      break;
    case PrintFileFormat::PostScript:
      out = cairo_ps_surface_create_for_stream(AppendTo, &bytes, m_paper.cx, m_paper.cy);
      break;
    case PrintFileFormat::Svg:
      out = cairo_svg_surface_create_for_stream(AppendTo, &bytes, m_paper.cx, m_paper.cy);
      // Plain SVG is one picture, which would keep only the last page; a
      // longer print takes the form of SVG that has pages.
      if (PageCount() > 1) cairo_svg_surface_restrict_to_version(out, CAIRO_SVG_VERSION_1_2);
      break;
  }
  // A surface that cannot be made leaves the target untouched.
  if (!out || cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
    if (out) cairo_surface_destroy(out);
    return false;
  }
  if (format == PrintFileFormat::Pdf && !title.IsEmpty())
    cairo_pdf_surface_set_metadata(out, CAIRO_PDF_METADATA_TITLE, title.ToUtf8().c_str());
  cairo_t* cr = cairo_create(out);
  // Each page is replayed and then emitted; with no pages the document has none.
  for (int i = 0; i < PageCount(); ++i) {
    Replay(i, cr, 72.0 / m_dpi);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(out);
  const bool ok = cairo_surface_status(out) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(out);
  // A stream that did not finish cleanly is dropped before the target is touched.
  if (!ok) return false;
  // What open(O_CREAT, 0666) gives a new file: a printed file is an ordinary one.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The umask is read by setting it and putting it back at once; with a mask of 022 the file gets
  // mode 0644. ReplaceFileContent returning zero counts as success.
  return ReplaceFileContent(target, bytes, 0666 & ~mask) == 0;
}

}  // namespace tsr

// The pages of one printing, kept as drawings that replay at any scale: the
// print loop draws each page once on a DC that says it is printing, at the
// printer's resolution; printers, PDF files and the preview then take the
// same pages.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/DC.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace tsr {

class PrintedPages {
public:
  // Paper in points (1/72 inch), drawn at dpi dots per inch.
  PrintedPages(SIZE paperPoints, int dpi);
  ~PrintedPages();
  PrintedPages(const PrintedPages&) = delete;
  PrintedPages& operator=(const PrintedPages&) = delete;

  // The DC of the next page; null while a page is open.
  CDC* StartPage();
  BOOL EndPage();
  // Drops the open page, as if it had never been started.
  void AbandonPage();
  // A DC with the printer's measures that draws nowhere, for the work
  // before the first page (making fonts at the printer's size).
  CDC* AttributeDC();

  int PageCount() const { return static_cast<int>(m_pages.size()); }
  // The number of the first page drawn (1-based): a print of pages 3 to 5
  // keeps those three, and printers count them from there.
  UINT FirstPage() const { return m_firstPage; }
  void SetFirstPage(UINT page) { m_firstPage = page ? page : 1; }
  int Dpi() const { return m_dpi; }
  SIZE PaperPoints() const { return m_paper; }
  // The page in the DC's pixels, all of it printable.
  CSize PageSize() const;
  CRect PageRect() const { return CRect(CPoint(0, 0), PageSize()); }

  // Draws page index (0-based) on a context whose units are the page's
  // pixels times scale, on white paper.
  void Replay(int index, cairo_t* cr, double scale) const;
  // The page as an image widthPx pixels wide; the caller destroys it.
  cairo_surface_t* Render(int index, int widthPx) const;
  // Writes all pages to a file; a file that could not be written whole is
  // removed, and a file it was to replace is left as it was.
  bool WriteFile(const CString& path, PrintFileFormat format, const CString& title) const;
  bool WritePdf(const CString& path, const CString& title) const {
    return WriteFile(path, PrintFileFormat::Pdf, title);
  }

private:
  SIZE m_paper;
  int m_dpi;
  UINT m_firstPage = 1;
  std::vector<cairo_surface_t*> m_pages;
  cairo_surface_t* m_open = nullptr;
  std::unique_ptr<CDC> m_pageDC;
  cairo_surface_t* m_attribSurface = nullptr;
  std::unique_ptr<CDC> m_attribDC;
};

}  // namespace tsr

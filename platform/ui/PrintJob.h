// A print job that writes its pages to a PDF file. Each page is drawn on a
// DC the size of the paper at the job's resolution, which says it is
// printing; the file is complete once the job ends.
#pragma once

#include <memory>

#include "platform/ui/DC.h"

typedef struct _cairo_surface cairo_surface_t;

namespace tsr {

class PrintJob {
public:
  // Paper in points (1/72 inch): A4 unless told otherwise.
  explicit PrintJob(const CString& pdfPath, int dpi = 600, SIZE paperPoints = SIZE{595, 842});
  ~PrintJob();  // a job not ended leaves no file
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Opens the file; FALSE when it cannot be written.
  BOOL StartDoc(LPCTSTR lpszDocName);
  // The DC of the next page; null outside a document or while a page is open.
  CDC* StartPage();
  BOOL EndPage();
  // Finishes the file; FALSE when it could not be written whole.
  BOOL EndDoc();
  // Ends the job and takes the file away.
  void AbortDoc();

  int PageCount() const { return m_pages; }
  int Dpi() const { return m_dpi; }
  // The page in the DC's pixels: all of it is printable on a PDF page.
  CSize PageSize() const;
  CRect PageRect() const { return CRect(CPoint(0, 0), PageSize()); }

private:
  CString m_path;
  int m_dpi;
  SIZE m_paper;
  cairo_surface_t* m_surface = nullptr;
  std::unique_ptr<CDC> m_page;
  int m_pages = 0;
};

}  // namespace tsr

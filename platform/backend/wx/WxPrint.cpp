// Printing on the desktop: the toolkit's print and page set-up dialogs, and
// its printing and preview, which take the pages the print loop drew.
#include "platform/backend/wx/WxInternal.h"

#include <cairo.h>

#include <cstdint>

#include <wx/graphics.h>
#include <wx/paper.h>

#include "platform/backend/wx/WxBackend.h"
#include "platform/ui/CommonDialogDefs.h"

namespace tsr::wxb {
namespace {

// The printer, paper and page range of the last print, for the next one.
wxPrintDialogData& Settings() {
  static auto* data = new wxPrintDialogData;
  return *data;
}

wxWindow* FrameOf(HWND owner) {
  WxPeer* p = PeerOf(owner);
  return p ? static_cast<wxWindow*>(p->GetFrame()) : nullptr;
}

// The paper of print data, in points, upright or on its side.
PrintTarget TargetOf(wxPrintDialogData& dialog) {
  const wxPrintData& data = dialog.GetPrintData();
  PrintTarget t;
  t.printerName = CString(data.GetPrinterName().wc_str());
  wxSize tenths = data.GetPaperSize();  // tenths of a millimetre
  if (tenths.x <= 0 || tenths.y <= 0) {
    if (wxPrintPaperType* paper = wxThePrintPaperDatabase->FindPaperType(data.GetPaperId())) tenths = paper->GetSize();
  }
  if (tenths.x > 0 && tenths.y > 0)
    t.paperPoints =
        SIZE{static_cast<LONG>(tenths.x * 72.0 / 254.0 + 0.5), static_cast<LONG>(tenths.y * 72.0 / 254.0 + 0.5)};
  t.landscape = data.GetOrientation() == wxLANDSCAPE;
  if (t.landscape) std::swap(t.paperPoints.cx, t.paperPoints.cy);
  t.allPages = dialog.GetAllPages() || dialog.GetSelection();
  t.fromPage = static_cast<UINT>(std::max(1, dialog.GetFromPage()));
  t.toPage = static_cast<UINT>(std::max(dialog.GetFromPage(), dialog.GetToPage()));
  t.copies = std::max(1, dialog.GetNoCopies());
  return t;
}

// The page the preview drew into its picture last; the canvas shows it from
// its next paint on.
int g_renderedPage = 0;

// Pages the print loop drew, handed to the toolkit one by one.
class PagesPrintout : public wxPrintout {
public:
  PagesPrintout(std::shared_ptr<const PrintedPages> pages, const CString& title)
      : wxPrintout(wxString(title.GetString())), m_pages(std::move(pages)) {}

  // The pages drawn are the ones asked for, numbered as the document
  // numbers them, so that a range the printer's own settings still hold
  // picks the same pages again.
  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override {
    *minPage = *pageFrom = First();
    *maxPage = *pageTo = First() + m_pages->PageCount() - 1;
  }
  bool HasPage(int page) override { return page >= First() && page < First() + m_pages->PageCount(); }

  bool OnPrintPage(int page) override {
    wxDC* dc = GetDC();
    if (!dc || !HasPage(page)) return false;
    if (IsPreview()) return PreviewPage(*dc, page);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(*dc));
    auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    if (!cr) return false;
    // The page fills the printer's paper as it filled the paper it was drawn on.
    int w = 0, h = 0;
    GetPageSizePixels(&w, &h);
    const CSize drawn = m_pages->PageSize();
    if (w <= 0 || h <= 0 || drawn.cx <= 0 || drawn.cy <= 0) return false;
    const double scale = std::min(static_cast<double>(w) / drawn.cx, static_cast<double>(h) / drawn.cy);
    m_pages->Replay(page - First(), cr, scale);
    return true;
  }

private:
  // The preview's DC is a picture of the page at the preview's zoom: the
  // page goes on it as the picture our own renderer makes of it, the same
  // pixels a test reads from the drawn pages.
  bool PreviewPage(wxDC& dc, int page) {
    int w = 0, h = 0;
    dc.GetSize(&w, &h);
    const CSize drawn = m_pages->PageSize();
    if (w <= 0 || h <= 0 || drawn.cx <= 0 || drawn.cy <= 0) return false;
    const int width = std::min(w, static_cast<int>(static_cast<double>(h) * drawn.cx / drawn.cy));
    cairo_surface_t* picture = m_pages->Render(page - First(), std::max(1, width));
    if (!picture) return false;
    const int pw = cairo_image_surface_get_width(picture), ph = cairo_image_surface_get_height(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    wxImage image(pw, ph, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < ph; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < pw; ++x, rgb += 3) {
        rgb[0] = static_cast<unsigned char>(row[x] >> 16);
        rgb[1] = static_cast<unsigned char>(row[x] >> 8);
        rgb[2] = static_cast<unsigned char>(row[x]);
      }
    }
    cairo_surface_destroy(picture);
    dc.SetUserScale(1, 1);
    dc.SetDeviceOrigin(0, 0);
    dc.SetLogicalOrigin(0, 0);
    dc.DrawBitmap(wxBitmap(image), 0, 0);
    g_renderedPage = page;
    return true;
  }

  int First() const { return static_cast<int>(m_pages->FirstPage()); }

  std::shared_ptr<const PrintedPages> m_pages;
};

// The preview's Print button prints through the program's print command,
// which asks for the printer and draws the pages for it.
class ProgramPreview : public wxPrintPreview {
public:
  // The second printout only makes the toolkit offer its Print button.
  ProgramPreview(wxPrintout* shown, wxPrintout* printing, wxPrintDialogData* data, std::function<void()> print)
      : wxPrintPreview(shown, printing, data), m_print(std::move(print)) {}
  bool Print(bool) override {
    if (m_print) wxTheApp->CallAfter(m_print);
    return true;
  }

private:
  std::function<void()> m_print;
};

wxWeakRef<wxPreviewFrame> g_preview;
wxPrintPreview* g_previewObject = nullptr;  // valid while g_preview lives
int g_paintedPage = 0;                      // the page the preview's canvas painted last

}  // namespace

std::optional<PrintTarget> ShowPrintDialog(const PrintDialogRequest& r) {
  wxPrintDialogData& settings = Settings();
  if (r.setupOnly) {
    wxPageSetupDialogData setup(settings.GetPrintData());
    wxPageSetupDialog dlg(FrameOf(r.owner), &setup);
    SchedulePump();
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    settings.SetPrintData(dlg.GetPageSetupDialogData().GetPrintData());
    return TargetOf(settings);
  }
  if (r.direct) return TargetOf(settings);
  settings.SetMinPage(static_cast<int>(r.minPage));
  settings.SetMaxPage(static_cast<int>(std::min<UINT>(r.maxPage, 0xFFFF)));
  settings.SetAllPages(true);
  settings.EnablePageNumbers(!(r.flags & PD_NOPAGENUMS));
  settings.EnableSelection(!(r.flags & PD_NOSELECTION));
  settings.EnablePrintToFile(!(r.flags & PD_DISABLEPRINTTOFILE));
  wxPrintDialog dlg(FrameOf(r.owner), &settings);
  SchedulePump();
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  settings = dlg.GetPrintDialogData();
  return TargetOf(settings);
}

bool PrintPages(const PrintTarget& target, const PrintedPages& pages, const CString& title) {
  // A PDF file asked for by name is written here; everything else goes to
  // the printer chosen last, which may itself be a file.
  if (!target.pdfPath.IsEmpty()) return pages.WritePdf(target.pdfPath, title);
  // The printout outlives nothing: the pages are the caller's for the call.
  std::shared_ptr<const PrintedPages> borrowed(&pages, [](const PrintedPages*) {});
  PagesPrintout printout(borrowed, title);
  wxPrinter printer(&Settings());
  SchedulePump();
  return printer.Print(nullptr, &printout, false);
}

void ShowPrintPreview(HWND owner, std::shared_ptr<const PrintedPages> pages, const CString& title,
                      std::function<void()> print) {
  if (wxPreviewFrame* old = g_preview.get()) old->Close(true);
  auto* preview = new ProgramPreview(new PagesPrintout(pages, title), new PagesPrintout(pages, title), &Settings(),
                                     std::move(print));
  if (!preview->IsOk()) {
    delete preview;
    return;
  }
  auto* frame =
      new wxPreviewFrame(preview, FrameOf(owner), wxString(title.GetString()), wxDefaultPosition, wxSize(720, 840));
  frame->Initialize();
  g_preview = frame;
  g_previewObject = preview;
  g_paintedPage = 0;
  g_renderedPage = 0;
  if (wxWindow* canvas = preview->GetCanvas()) {
    canvas->Bind(wxEVT_PAINT, [](wxPaintEvent& e) {
      e.Skip();
      // The canvas draws the picture of the current page as it was when the
      // paint began (a page drawn during the paint shows from the next one);
      // noted once the canvas's own painting is done.
      const int rendered = g_renderedPage;
      wxTheApp->CallAfter([rendered] {
        if (g_preview && g_previewObject && g_previewObject->GetCurrentPage() == rendered) g_paintedPage = rendered;
      });
    });
  }
  frame->Show();
}

wxFrame* CurrentPreview() { return g_preview.get(); }

}  // namespace tsr::wxb

namespace tsr::wx {

int PreviewPageCount() { return wxb::g_preview && wxb::g_previewObject ? wxb::g_previewObject->GetMaxPage() : 0; }

int PreviewPageShown() { return wxb::g_preview ? wxb::g_paintedPage : 0; }

unsigned long PreviewWindowId() { return wxb::g_preview ? wxb::NativeWindowId(wxb::g_preview.get()) : 0; }

void ClosePreview() {
  if (wxPreviewFrame* frame = wxb::g_preview.get()) frame->Close(true);
}

}  // namespace tsr::wx

namespace tsr::wxb {}  // namespace tsr::wxb

// Printing on the desktop: the toolkit's print and page set-up dialogs, and
// its printing and preview, which take the pages the print loop drew.
#include "platform/backend/wx/WxInternal.h"

#include <cairo.h>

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

// Pages the print loop drew, handed to the toolkit one by one.
class PagesPrintout : public wxPrintout {
public:
  PagesPrintout(std::shared_ptr<const PrintedPages> pages, const CString& title, const PrintTarget& target)
      : wxPrintout(wxString(title.GetString())), m_pages(std::move(pages)), m_target(target) {}

  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override {
    const int count = m_pages->PageCount();
    *minPage = 1;
    *maxPage = count;
    *pageFrom = m_target.allPages ? 1 : std::clamp(static_cast<int>(m_target.fromPage), 1, count);
    *pageTo = m_target.allPages ? count : std::clamp(static_cast<int>(m_target.toPage), *pageFrom, count);
  }
  bool HasPage(int page) override { return page >= 1 && page <= m_pages->PageCount(); }

  bool OnPrintPage(int page) override {
    wxDC* dc = GetDC();
    if (!dc || !HasPage(page)) return false;
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(*dc));
    auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    if (!cr) return false;
    // The page fills the paper of the DC as it filled the paper it was drawn on.
    int w = 0, h = 0;
    GetPageSizePixels(&w, &h);
    const CSize drawn = m_pages->PageSize();
    if (w <= 0 || h <= 0 || drawn.cx <= 0 || drawn.cy <= 0) return false;
    const double scale = std::min(static_cast<double>(w) / drawn.cx, static_cast<double>(h) / drawn.cy);
    m_pages->Replay(page - 1, cr, scale);
    return true;
  }

private:
  std::shared_ptr<const PrintedPages> m_pages;
  PrintTarget m_target;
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
  PagesPrintout printout(borrowed, title, target);
  wxPrinter printer(&Settings());
  SchedulePump();
  return printer.Print(nullptr, &printout, false);
}

void ShowPrintPreview(HWND owner, std::shared_ptr<const PrintedPages> pages, const CString& title,
                      std::function<void()> print) {
  if (wxPreviewFrame* old = g_preview.get()) old->Close(true);
  PrintTarget all;
  auto* preview = new ProgramPreview(new PagesPrintout(pages, title, all), new PagesPrintout(pages, title, all),
                                     &Settings(), std::move(print));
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
  if (wxWindow* canvas = preview->GetCanvas()) {
    canvas->Bind(wxEVT_PAINT, [](wxPaintEvent& e) {
      e.Skip();
      // Noted once the canvas's own painting is done.
      wxTheApp->CallAfter([] {
        if (g_preview && g_previewObject) g_paintedPage = g_previewObject->GetCurrentPage();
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

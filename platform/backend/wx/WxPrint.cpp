// Printing on the desktop: the toolkit's print and page set-up dialogs, and
// its printing and preview, which take the pages the print loop drew.
#include "platform/backend/wx/WxInternal.h"

#include <cairo.h>
#include <dlfcn.h>
#include <glib.h>

#include <cstdint>
#include <cstring>

#include <wx/graphics.h>
#include <wx/gtk/print.h>
#include <wx/paper.h>

#include "platform/backend/wx/WxBackend.h"
#include "platform/base/FileName.h"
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

// The desktop's print dialog, run here rather than through the toolkit's,
// whose dialog alone prints nothing and answers as if cancelled: we hold
// the settings it was left with. GTK is in the process already (the
// toolkit runs on it); its functions are looked up there.
struct GtkPrinting {
  void* (*dialogNew)(const char* title, void* parent) = nullptr;
  void (*setSettings)(void* dialog, void* settings) = nullptr;
  void* (*getSettings)(void* dialog) = nullptr;
  void (*setPageSetup)(void* dialog, void* pageSetup) = nullptr;
  void* (*getPageSetup)(void* dialog) = nullptr;
  void (*embedPageSetup)(void* dialog, int embed) = nullptr;
  int (*run)(void* dialog) = nullptr;
  void (*setModal)(void* window, int modal) = nullptr;
  void (*destroy)(void* widget) = nullptr;
  void (*unref)(void* object) = nullptr;
  const char* (*setting)(void* settings, const char* key) = nullptr;
  void (*unset)(void* settings, const char* key) = nullptr;
  void* (*copySettings)(void* settings) = nullptr;
  int (*printPages)(void* settings) = nullptr;
  void* (*pageRanges)(void* settings, int* count) = nullptr;
  int (*copies)(void* settings) = nullptr;
  void* (*settingsPaper)(void* settings) = nullptr;
  int (*settingsOrientation)(void* settings) = nullptr;
  void* (*pageSetupNew)() = nullptr;
  void (*setupSetPaper)(void* pageSetup, void* paper) = nullptr;
  void (*setupSetOrientation)(void* pageSetup, int orientation) = nullptr;
  void* (*setupPaper)(void* pageSetup) = nullptr;
  int (*setupOrientation)(void* pageSetup) = nullptr;
  double (*setupWidth)(void* pageSetup, int unit) = nullptr;
  double (*setupHeight)(void* pageSetup, int unit) = nullptr;
  void (*settingsSetPaper)(void* settings, void* paper) = nullptr;
  void (*settingsSetOrientation)(void* settings, int orientation) = nullptr;
  void (*paperFree)(void* paper) = nullptr;

  GtkPrinting() {
    Find(dialogNew, "gtk_print_unix_dialog_new");
    Find(setSettings, "gtk_print_unix_dialog_set_settings");
    Find(getSettings, "gtk_print_unix_dialog_get_settings");
    Find(setPageSetup, "gtk_print_unix_dialog_set_page_setup");
    Find(getPageSetup, "gtk_print_unix_dialog_get_page_setup");
    Find(embedPageSetup, "gtk_print_unix_dialog_set_embed_page_setup");
    Find(run, "gtk_dialog_run");
    Find(setModal, "gtk_window_set_modal");
    Find(destroy, "gtk_widget_destroy");
    Find(unref, "g_object_unref");
    Find(setting, "gtk_print_settings_get");
    Find(unset, "gtk_print_settings_unset");
    Find(copySettings, "gtk_print_settings_copy");
    Find(printPages, "gtk_print_settings_get_print_pages");
    Find(pageRanges, "gtk_print_settings_get_page_ranges");
    Find(copies, "gtk_print_settings_get_n_copies");
    Find(settingsPaper, "gtk_print_settings_get_paper_size");
    Find(settingsOrientation, "gtk_print_settings_get_orientation");
    Find(pageSetupNew, "gtk_page_setup_new");
    Find(setupSetPaper, "gtk_page_setup_set_paper_size");
    Find(setupSetOrientation, "gtk_page_setup_set_orientation");
    Find(setupPaper, "gtk_page_setup_get_paper_size");
    Find(setupOrientation, "gtk_page_setup_get_orientation");
    Find(setupWidth, "gtk_page_setup_get_paper_width");
    Find(setupHeight, "gtk_page_setup_get_paper_height");
    Find(settingsSetPaper, "gtk_print_settings_set_paper_size");
    Find(settingsSetOrientation, "gtk_print_settings_set_orientation");
    Find(paperFree, "gtk_paper_size_free");
  }
  bool Usable() const {
    return dialogNew && setSettings && getSettings && setPageSetup && getPageSetup && embedPageSetup && run &&
           setModal && destroy && unref && setting && unset && copySettings && printPages && pageRanges && copies &&
           settingsPaper && settingsOrientation && pageSetupNew && setupSetPaper && setupSetOrientation && setupPaper &&
           setupOrientation && setupWidth && setupHeight && settingsSetPaper && settingsSetOrientation && paperFree;
  }

  template <typename F>
  static void Find(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  }
};

const GtkPrinting& Gtk() {
  static const GtkPrinting gtk;
  return gtk;
}

// GTK's values of the few enumerations read here.
constexpr int kResponseOk = -5;
constexpr int kPrintPagesRanges = 2;
constexpr int kOrientationLandscape = 1;
constexpr int kOrientationReverseLandscape = 3;
constexpr int kUnitPoints = 1;

struct PageRange {
  int start, end;  // from 0, both in
};

// The toolkit's own print settings, which its printing of the pages takes.
wxGtkPrintNativeData* NativeOf(wxPrintData& data) { return dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData()); }

// A file chosen in the dialog is written by our own writer, in the format
// the dialog chose; the toolkit would write it only by drawing the pages
// again inside a print of its own.
void TakeFileChosen(void* config, PrintTarget& t) {
  const GtkPrinting& gtk = Gtk();
  // The file printer is named in the desktop's language, by GTK's own
  // translation; the settings of a real printer may still hold the file
  // chosen for an earlier print.
  const char* printer = gtk.setting(config, "printer");
  if (!printer || std::strcmp(printer, g_dgettext("gtk30", "Print to File")) != 0) return;
  const char* format = gtk.setting(config, "output-file-format");
  const char* extension = "pdf";
  if (format && std::strcmp(format, "ps") == 0) {
    t.fileFormat = PrintFileFormat::PostScript;
    extension = "ps";
  } else if (format && std::strcmp(format, "svg") == 0) {
    t.fileFormat = PrintFileFormat::Svg;
    extension = "svg";
  }
  const char* uri = gtk.setting(config, "output-uri");
  if (!uri || !*uri) {
    // The dialog's own default, as its file button shows it.
    gchar* folder = g_get_current_dir();
    gchar* name = g_strconcat("output.", extension, nullptr);
    gchar* path = g_build_filename(folder, name, nullptr);
    t.pdfPath = FileNameFromBytes(path);
    g_free(path);
    g_free(name);
    g_free(folder);
    return;
  }
  // A place that is no local file (a remote folder) cannot be written
  // here; its address as the path makes the write fail, and the failure is
  // reported as any failed print is.
  gchar* path = g_filename_from_uri(uri, nullptr, nullptr);
  t.pdfPath = FileNameFromBytes(path ? path : uri);
  g_free(path);
}

// Shows the desktop's print dialog over the owner with the settings of the
// last print; keeps what was chosen for the next one. Nothing when it was
// cancelled, or when GTK's printing is not there to ask.
std::optional<PrintTarget> RunGtkPrintDialog(HWND owner) {
  const GtkPrinting& gtk = Gtk();
  wxPrintData& data = Settings().GetPrintData();
  data.ConvertToNative();
  wxGtkPrintNativeData* native = NativeOf(data);
  if (!gtk.Usable() || !native || !native->GetPrintConfig()) return std::nullopt;
  wxWindow* frame = FrameOf(owner);
  void* dialog = gtk.dialogNew(nullptr, frame ? frame->GetHandle() : nullptr);
  if (!dialog) return std::nullopt;
  gtk.setModal(dialog, 1);
  gtk.embedPageSetup(dialog, 1);
  void* config = gtk.copySettings(native->GetPrintConfig());
  // GTK's file printer reads freed memory while it builds its options from
  // settings that name PostScript; such a file starts from the dialog's own
  // default instead.
  if (const char* format = gtk.setting(config, "output-file-format"); format && std::strcmp(format, "ps") == 0) {
    gtk.unset(config, "output-file-format");
    gtk.unset(config, "output-uri");
  }
  gtk.setSettings(dialog, config);
  // The paper chosen last (in the page set-up too) is the dialog's first.
  void* setup = gtk.pageSetupNew();
  if (void* paper = gtk.settingsPaper(config)) {
    gtk.setupSetPaper(setup, paper);
    gtk.paperFree(paper);
  }
  gtk.setupSetOrientation(setup, gtk.settingsOrientation(config));
  gtk.setPageSetup(dialog, setup);
  gtk.unref(setup);
  gtk.unref(config);
  SchedulePump();
  const int response = gtk.run(dialog);
  std::optional<PrintTarget> target;
  if (response == kResponseOk) {
    void* chosen = gtk.getSettings(dialog);
    void* page = gtk.getPageSetup(dialog);
    gtk.settingsSetPaper(chosen, gtk.setupPaper(page));
    gtk.settingsSetOrientation(chosen, gtk.setupOrientation(page));
    native->SetPrintConfig(static_cast<GtkPrintSettings*>(chosen));
    data.ConvertFromNative();
    // The print loop takes one range of pages: several print as the one
    // from the first of them to the last, so that none is left out.
    int count = 0;
    auto* ranges =
        static_cast<PageRange*>(gtk.printPages(chosen) == kPrintPagesRanges ? gtk.pageRanges(chosen, &count) : nullptr);
    Settings().SetAllPages(!ranges || count <= 0);
    if (ranges && count > 0) {
      int first = ranges[0].start, last = ranges[0].end;
      for (int i = 1; i < count; ++i) {
        first = std::min(first, ranges[i].start);
        last = std::max(last, ranges[i].end);
      }
      Settings().SetFromPage(first + 1);
      Settings().SetToPage(last + 1);
    }
    g_free(ranges);
    Settings().SetNoCopies(std::max(1, gtk.copies(chosen)));
    target = TargetOf(Settings());
    // The paper as GTK measures it, custom sizes too.
    const int orientation = gtk.setupOrientation(page);
    target->landscape = orientation == kOrientationLandscape || orientation == kOrientationReverseLandscape;
    const double width = gtk.setupWidth(page, kUnitPoints), height = gtk.setupHeight(page, kUnitPoints);
    if (width > 0 && height > 0)
      target->paperPoints = SIZE{static_cast<LONG>(width + 0.5), static_cast<LONG>(height + 0.5)};
    TakeFileChosen(chosen, *target);
    gtk.unref(chosen);
  }
  gtk.destroy(dialog);
  return target;
}

// The page the preview drew into its picture last; the canvas shows it from
// its next paint on.
int g_renderedPage = 0;

// Pages the print loop drew, handed to the toolkit one by one.
class PagesPrintout : public wxPrintout {
public:
  PagesPrintout(std::shared_ptr<const PrintedPages> pages, const CString& title)
      : wxPrintout(Wx(title)), m_pages(std::move(pages)) {}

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
  if (r.direct) {
    // A print that asks nobody goes where the last one went, a file too;
    // before any print there is no printer to go to, and the dialog asks.
    if (settings.GetPrintData().GetPrinterName().empty()) return std::nullopt;
    PrintTarget target = TargetOf(settings);
    settings.GetPrintData().ConvertToNative();
    wxGtkPrintNativeData* native = NativeOf(settings.GetPrintData());
    if (Gtk().Usable() && native && native->GetPrintConfig()) TakeFileChosen(native->GetPrintConfig(), target);
    return target;
  }
  settings.SetMinPage(static_cast<int>(r.minPage));
  settings.SetMaxPage(static_cast<int>(std::min<UINT>(r.maxPage, 0xFFFF)));
  settings.SetAllPages(true);
  return RunGtkPrintDialog(r.owner);
}

bool PrintPages(const PrintTarget& target, const PrintedPages& pages, const CString& title) {
  // A file asked for by name is written here; everything else goes to the
  // printer chosen last, through the toolkit.
  if (!target.pdfPath.IsEmpty()) return pages.WriteFile(target.pdfPath, target.fileFormat, title);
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
  auto* frame = new wxPreviewFrame(preview, FrameOf(owner), Wx(title), wxDefaultPosition, wxSize(720, 840));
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

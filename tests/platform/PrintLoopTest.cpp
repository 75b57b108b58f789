// A view's print command, its print preview, the print set-up and the
// framework's save dialog, without a person: the one-shot answers of the
// print and file dialogs stand in for the choices.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cairo.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/platform/FrameworkFixture.h"

namespace {

using fwtest::FrameworkTest;

// A view of `pages` pages that numbers them itself, as an edit view does:
// the base's OnPrepareDC is left out while printing, and the page that
// ends the text stops the job. With pages 0 it says nothing of its length
// and leaves the base's one-page rule in charge.
class CPagedView : public CView {
public:
  int pages = 3;
  std::vector<std::string> calls;
  std::vector<CRect> drawRects;
  std::vector<int> dpis;
  bool sawPreview = false;

  void OnDraw(CDC*) override {}
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
    if (pages == 0 || !pDC->IsPrinting()) CView::OnPrepareDC(pDC, pInfo);
    if (pInfo) calls.push_back("prepare " + std::to_string(pInfo->m_nCurPage));
  }
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    sawPreview = pInfo->m_bPreview != FALSE;
    return DoPreparePrinting(pInfo);
  }
  void OnBeginPrinting(CDC* pDC, CPrintInfo*) override {
    calls.push_back("begin");
    dpis.push_back(pDC->GetDeviceCaps(LOGPIXELSY));
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    const UINT n = pInfo->m_nCurPage;
    calls.push_back("print " + std::to_string(n));
    drawRects.push_back(pInfo->m_rectDraw);
    // A block in the page's bottom right corner, darker for later pages.
    const CRect& r = pInfo->m_rectDraw;
    pDC->FillSolidRect(CRect(r.right - r.Width() / 4, r.bottom - r.Height() / 4, r.right, r.bottom),
                       RGB(0, 0, 255 - 60 * static_cast<int>(n)));
    if (pages > 0 && n >= static_cast<UINT>(pages)) {
      pInfo->m_bContinuePrinting = FALSE;
      pInfo->SetMaxPage(n);
    }
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }

  // The commands as a program's view maps them.
  afx_msg void Print() { CView::OnFilePrint(); }
  afx_msg void Preview() { CView::OnFilePrintPreview(); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPagedView, CView)
ON_COMMAND(ID_FILE_PRINT, Print)
ON_COMMAND(ID_FILE_PRINT_DIRECT, Print)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, Preview)
END_MESSAGE_MAP()

int PdfPageCount(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::regex page("/Type\\s*/Page[^s]");
  return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

class PrintLoopTest : public FrameworkTest {
protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    tsr::headless::ClearPrintDialogLog();
    tsr::headless::ClearFileDialogLog();
    tsr::headless::ClearPrintLogs();
    view = new CPagedView;
    ASSERT_TRUE(view->Create(nullptr, L"Paged", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), main, 1234));
  }
  void TearDown() override {
    tsr::headless::OnNextPrintDialog(nullptr);
    tsr::headless::OnNextFileDialog(nullptr);
    tsr::headless::SetDefaultPrinterPdf(CString());
    tsr::headless::ClearPrintLogs();
    FrameworkTest::TearDown();
  }
  // The print dialog's next answer: pages to a PDF file, all or a range.
  void AnswerPrint(const std::filesystem::path& pdf, UINT from = 0, UINT to = 0) {
    tsr::headless::OnNextPrintDialog([=](const tsr::PrintDialogRequest&) -> std::optional<tsr::PrintTarget> {
      tsr::PrintTarget t;
      t.pdfPath = CString::FromUtf8(pdf.string());
      t.allPages = from == 0;
      t.fromPage = from ? from : 1;
      t.toPage = to ? to : 0xFFFF;
      return t;
    });
  }
  CPagedView* view = nullptr;
};

TEST_F(PrintLoopTest, PrintAsksForPagesUntilTheViewEndsAndWritesThem) {
  struct Case {
    const char* what;
    int pages;  // 0: the view does not number its pages
    UINT from, to;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"all pages, the view ends on page 3",
       3,
       0,
       0,
       {"begin", "prepare 1", "print 1", "prepare 2", "print 2", "prepare 3", "print 3", "end"}},
      {"a range inside the text", 3, 2, 3, {"begin", "prepare 2", "print 2", "prepare 3", "print 3", "end"}},
      {"a range past the end stops at the last page",
       2,
       1,
       5,
       {"begin", "prepare 1", "print 1", "prepare 2", "print 2", "end"}},
      {"a view that does not number its pages prints one",
       0,
       0,
       0,
       {"begin", "prepare 1", "print 1", "prepare 2", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->pages = c.pages;
    view->calls.clear();
    const auto pdf = temp.Path() / "out.pdf";
    std::filesystem::remove(pdf);
    AnswerPrint(pdf, c.from, c.to);
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_EQ(view->calls, c.calls);
    const int printed = static_cast<int>(
        std::count_if(c.calls.begin(), c.calls.end(), [](const std::string& s) { return s.rfind("print", 0) == 0; }));
    EXPECT_EQ(PdfPageCount(pdf), printed);
    ASSERT_FALSE(tsr::headless::PrintLog().empty());
    EXPECT_EQ(tsr::headless::PrintLog().back().pageCount, printed);
    EXPECT_TRUE(tsr::headless::PrintLog().back().ok);
    EXPECT_EQ(tsr::headless::PrintLog().back().title, CString(L"Paged"));
    EXPECT_FALSE(tsr::headless::PrintDialogLog().back().request.direct);
  }
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty());
  // Every page is drawn on the whole paper at the printer's resolution.
  ASSERT_FALSE(view->drawRects.empty());
  EXPECT_EQ(view->drawRects.front(), CRect(0, 0, 4958, 7017));
  EXPECT_EQ(view->dpis.front(), 600);
}

TEST_F(PrintLoopTest, CancelledOrFailedPrintsAndTheDirectPrint) {
  // Cancelled: the view is not asked for anything.
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_TRUE(view->calls.empty());
  EXPECT_TRUE(tsr::headless::PrintLog().empty());
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty());

  // A file that cannot be written: the person is told, and printing ends properly.
  AnswerPrint(temp.Path() / "no such folder" / "out.pdf");
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  ASSERT_FALSE(view->calls.empty());
  EXPECT_EQ(view->calls.back(), "end");
  ASSERT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
  EXPECT_EQ(tsr::headless::MessageBoxLog()[0].text, CString(L"The document could not be printed."));
  EXPECT_FALSE(std::filesystem::exists(temp.Path() / "no such folder"));

  // Direct: to the default printer without asking.
  const auto pdf = temp.Path() / "direct.pdf";
  tsr::headless::SetDefaultPrinterPdf(CString::FromUtf8(pdf.string()));
  tsr::headless::ClearPrintDialogLog();
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
  EXPECT_EQ(PdfPageCount(pdf), 3);
  ASSERT_EQ(tsr::headless::PrintDialogLog().size(), 1u);
  EXPECT_TRUE(tsr::headless::PrintDialogLog()[0].request.direct);

  // Direct without a default printer: the dialog asks where to.
  tsr::headless::SetDefaultPrinterPdf(CString());
  const auto asked = temp.Path() / "asked.pdf";
  AnswerPrint(asked);
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
  ASSERT_EQ(tsr::headless::PrintDialogLog().size(), 3u);
  EXPECT_FALSE(tsr::headless::PrintDialogLog()[2].request.direct);
  EXPECT_EQ(PdfPageCount(asked), 3);
}

TEST_F(PrintLoopTest, AFileTakesTheFormatTheDialogChoseWithEveryPage) {
  struct Case {
    tsr::PrintFileFormat format;
    const char* name;
    const char* starts;  // what the file begins with
    std::regex page;     // one match per page
  };
  const Case cases[] = {
      {tsr::PrintFileFormat::Pdf, "out.pdf", "%PDF-", std::regex("/Type\\s*/Page[^s]")},
      {tsr::PrintFileFormat::PostScript, "out.ps", "%!PS-Adobe", std::regex("%%Page: ")},
      // One picture would hold only the last page.
      {tsr::PrintFileFormat::Svg, "out.svg", "<?xml", std::regex("<page>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = temp.Path() / c.name;
    tsr::headless::OnNextPrintDialog([&](const tsr::PrintDialogRequest&) -> std::optional<tsr::PrintTarget> {
      tsr::PrintTarget t;
      t.pdfPath = CString::FromUtf8(file.string());
      t.fileFormat = c.format;
      return t;
    });
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.rfind(c.starts, 0), 0u) << bytes.substr(0, 40);
    EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), c.page), std::sregex_iterator()), 3);
  }
  EXPECT_TRUE(tsr::headless::MessageBoxLog().empty());
}

// Printing over a file saves it as a document is saved: it keeps its mode,
// and a second name of it shows the new pages too.
TEST_F(PrintLoopTest, PrintingOverAFileKeepsItsModeAndItsOtherName) {
  const auto pdf = temp.Path() / "out.pdf";
  const auto alias = temp.Path() / "alias.pdf";
  std::ofstream(pdf, std::ios::binary) << "an old file";
  std::filesystem::create_hard_link(pdf, alias);
  ASSERT_EQ(::chmod(pdf.c_str(), 0604), 0);
  AnswerPrint(pdf);
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_EQ(PdfPageCount(pdf), 3);
  EXPECT_EQ(PdfPageCount(alias), 3);
  struct stat st {};
  ASSERT_EQ(::stat(pdf.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(st.st_nlink, 2u);
}

TEST_F(PrintLoopTest, PreviewDrawsThePagesOnTheChosenPaperAndPrintsFromThem) {
  // The paper chosen in the print set-up is the preview's too.
  tsr::headless::OnNextPrintDialog([](const tsr::PrintDialogRequest& r) -> std::optional<tsr::PrintTarget> {
    EXPECT_TRUE(r.setupOnly);
    tsr::PrintTarget letter;
    letter.paperPoints = SIZE{612, 792};
    return letter;
  });
  app->OnFilePrintSetup();
  ASSERT_EQ(tsr::headless::PrintDialogLog().size(), 1u);

  view->pages = 2;
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  EXPECT_TRUE(view->sawPreview);
  EXPECT_EQ(tsr::headless::PrintDialogLog().size(), 1u) << "the preview asks nobody";
  ASSERT_EQ(tsr::headless::PreviewLog().size(), 1u);
  const tsr::headless::PreviewShown& shown = tsr::headless::PreviewLog()[0];
  EXPECT_EQ(shown.owner, main->m_hWnd);
  ASSERT_EQ(shown.pages->PageCount(), 2);
  EXPECT_EQ(shown.pages->PaperPoints().cx, 612);
  // Each page shows what the view drew on it, where it drew it.
  for (int i = 0; i < 2; ++i) {
    cairo_surface_t* image = shown.pages->Render(i, 200);
    ASSERT_NE(image, nullptr);
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    unsigned char* px = cairo_image_surface_get_data(image);
    auto at = [&](int x, int y) {
      return *reinterpret_cast<uint32_t*>(px + y * cairo_image_surface_get_stride(image) + x * 4) & 0xFFFFFF;
    };
    EXPECT_EQ(at(w - 5, h - 5), static_cast<uint32_t>(255 - 60 * (i + 1))) << "page " << i + 1;
    EXPECT_EQ(at(5, 5), 0xFFFFFFu) << "page " << i + 1;
    cairo_surface_destroy(image);
  }

  // The preview's Print button is the view's print command.
  const auto pdf = temp.Path() / "from-preview.pdf";
  AnswerPrint(pdf);
  shown.print();
  EXPECT_EQ(PdfPageCount(pdf), 2);
  // Once the view is gone, it does nothing.
  const size_t dialogs = tsr::headless::PrintDialogLog().size();
  view->DestroyWindow();
  tsr::headless::PreviewLog()[0].print();
  EXPECT_EQ(tsr::headless::PrintDialogLog().size(), dialogs);
}

TEST_F(PrintLoopTest, FrameworkSaveDialogOffersAllFilesAndHandsBackThePath) {
  CDocManager manager;
  tsr::headless::OnNextFileDialog([&](const tsr::FileDialogRequest& r) -> std::optional<tsr::FileDialogAnswer> {
    EXPECT_FALSE(r.open);
    EXPECT_EQ(r.title, CString(L"Save As"));
    EXPECT_EQ(r.filter, CString(L"All Files (*.*)|*.*||"));
    EXPECT_EQ(r.fileName, CString(L"Untitled"));
    EXPECT_EQ(r.owner, main->m_hWnd);
    EXPECT_TRUE(r.flags & OFN_OVERWRITEPROMPT);
    EXPECT_TRUE(r.flags & OFN_PATHMUSTEXIST);
    return tsr::FileDialogAnswer{{L"/home/u/notes"}, 1};
  });
  CString name = L"Untitled";
  ASSERT_TRUE(manager.DoPromptFileName(name, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, nullptr));
  EXPECT_EQ(name, CString(L"/home/u/notes")) << "no extension is added";

  CString kept = L"/home/u/a.ps1";
  EXPECT_FALSE(manager.DoPromptFileName(kept, AFX_IDS_SAVEFILE, 0, FALSE, nullptr));
  EXPECT_EQ(kept, CString(L"/home/u/a.ps1"));
  ASSERT_EQ(tsr::headless::FileDialogLog().size(), 2u);
  EXPECT_EQ(tsr::headless::FileDialogLog()[1].request.fileName, CString(L"/home/u/a.ps1"));
}

}  // namespace

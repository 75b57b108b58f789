// Printing the control's text: pages drawn on printer DCs the way the print
// command draws them, written to a PDF file and read back with the poppler
// tools (text with pdftotext, colours from a pdftoppm render), and the
// preview's rendering of the same pages.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/base/Launch.h"
#include "platform/framework/PrintInfo.h"
#include "platform/ui/PrintedPages.h"
#include "tests/support/PaintProbe.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr COLORREF kKeyword = RGB(0, 0, 255);
constexpr COLORREF kComment = RGB(0, 128, 0);
constexpr COLORREF kLink = RGB(200, 0, 200);
constexpr COLORREF kSelBack = RGB(255, 160, 0);
constexpr COLORREF kMarkerBack = RGB(255, 255, 0);
// Pages beyond this mean the job would not have ended.
constexpr UINT kPageLimit = 400;

class CPrintProbeCtrl : public CPaintProbeCtrl {
public:
  // Makes the page's printable area exactly m_nRowsPerPage printer rows
  // high (plus the two-row border on each side), or m_nPageHeight pixels.
  void OnPrintPagePrepare(CDC* pDC, CPrintInfo* pInfo) override {
    CPaintProbeCtrl::OnPrintPagePrepare(pDC, pInfo);
    m_nPrinterLineHeight = GetLineHeight();
    if (m_nRowsPerPage > 0) pInfo->m_rectDraw.bottom = pInfo->m_rectDraw.top + (m_nRowsPerPage + 4) * GetLineHeight();
    if (m_nPageHeight > 0) pInfo->m_rectDraw.bottom = pInfo->m_rectDraw.top + m_nPageHeight;
  }

  int m_nRowsPerPage = 40;
  int m_nPageHeight = 0;
  int m_nPrinterLineHeight = 0;
};

struct PrintOutcome {
  std::shared_ptr<tsr::PrintedPages> pages;
  UINT nMaxPage = 0;
  BOOL bContinue = TRUE;
  std::string pdf;  // the file the pages were written to
};

std::string OutputOf(std::vector<CString> argv) {
  tsr::LaunchRequest r;
  r.argv = std::move(argv);
  r.wait = true;
  const tsr::LaunchResult result = tsr::Launch(r);
  EXPECT_EQ(result.status, tsr::LaunchResult::Exited);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  return result.output;
}

// The non-empty lines of a page's text.
std::vector<std::string> PdfPageLines(const std::string& pdf, int nPage) {
  const CString page = CString::FromUtf8(std::to_string(nPage));
  std::istringstream in(OutputOf({L"pdftotext", L"-q", L"-f", page, L"-l", page, CString::FromUtf8(pdf), L"-"}));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\f')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

struct Image {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A page of the PDF as pdftoppm draws it, widthPx wide.
Image RenderPdfPage(const std::string& pdf, int nPage, int widthPx, const std::filesystem::path& dir) {
  const CString page = CString::FromUtf8(std::to_string(nPage));
  const std::string prefix = (dir / ("page" + std::to_string(nPage))).string();
  OutputOf({L"pdftoppm", L"-q", L"-f", page, L"-l", page, L"-singlefile", L"-scale-to-x",
            CString::FromUtf8(std::to_string(widthPx)), L"-scale-to-y", L"-1", CString::FromUtf8(pdf),
            CString::FromUtf8(prefix)});
  const std::string data = tsr::test::ReadWholeFile(prefix + ".ppm");
  Image image;
  std::istringstream in(data);
  std::string magic;
  int maxValue = 0;
  in >> magic >> image.width >> image.height >> maxValue;
  in.get();
  EXPECT_EQ(magic, "P6");
  const size_t start = static_cast<size_t>(in.tellg());
  for (int i = 0; i < image.width * image.height; ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + start + static_cast<size_t>(i) * 3);
    image.pixels.push_back(RGB(p[0], p[1], p[2]));
  }
  return image;
}

// A page as the preview shows it, widthPx wide.
Image RenderPreviewPage(const tsr::PrintedPages& pages, int nIndex, int widthPx) {
  cairo_surface_t* surface = pages.Render(nIndex, widthPx);
  Image image;
  image.width = cairo_image_surface_get_width(surface);
  image.height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t v = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
      image.pixels.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
    }
  cairo_surface_destroy(surface);
  return image;
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

int CountNear(const Image& image, COLORREF clr, int tolerance) {
  int n = 0;
  for (COLORREF c : image.pixels) n += Near(c, clr, tolerance);
  return n;
}

std::wstring NumberedRows(int nRows) {
  std::wstring text;
  for (int i = 0; i < nRows; ++i) {
    if (i > 0) text += L"\n";
    // Rows of different lengths, so that pages differ in shape as well.
    text += L"row" + std::to_wstring(i) + L" " + std::wstring(static_cast<size_t>(i % 9) * 3, L'x');
  }
  return text;
}

std::vector<std::string> ExpectedRows(int nFirst, int nLast) {
  std::vector<std::string> rows;
  // pdftotext leaves out the blank that ends a row.
  for (int i = nFirst; i <= nLast; ++i)
    rows.push_back("row" + std::to_string(i) + (i % 9 ? " " + std::string(i % 9 * 3, 'x') : ""));
  return rows;
}

class EditCtrlPrintTest : public EditCtrlTest {
protected:
  void SetUp() override {
    EditCtrlTest::SetUp();
    m_pCtrl = std::make_unique<CPrintProbeCtrl>();
    ASSERT_TRUE(m_pCtrl->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_pParent.get(), 1004));
    tsr::headless::Pump();
    ASSERT_TRUE(m_font.CreatePointFont(100, L"DejaVu Sans Mono"));
    SetFont(&m_font);
  }
  void TearDown() override {
    m_pCtrl.reset();
    EditCtrlTest::TearDown();
  }
  void SetFont(CFont* pFont) {
    m_pCtrl->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->GetSafeHandle() : nullptr), FALSE);
  }
  void SetCtrlText(const std::wstring& text) {
    m_pCtrl->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }

  // What the print command does: begin, pages from nFromPage while the
  // control asks for more, end; then the pages go to a PDF file.
  PrintOutcome Print(UINT nFromPage = 1, int nDpi = 600) {
    PrintOutcome out;
    out.pages = std::make_shared<tsr::PrintedPages>(SIZE{595, 842}, nDpi);
    CDC* pAttributes = out.pages->AttributeDC();
    EXPECT_NE(pAttributes, nullptr);
    CPrintInfo info;
    info.m_rectDraw = out.pages->PageRect();
    m_pCtrl->OnBeginPrinting(pAttributes, &info);
    m_pCtrl->ClearRecords();
    for (info.m_nCurPage = nFromPage; info.m_nCurPage < nFromPage + kPageLimit; ++info.m_nCurPage) {
      CDC* pDC = out.pages->StartPage();
      info.m_rectDraw = out.pages->PageRect();
      m_pCtrl->OnPrint(pDC, &info);
      // As the print loop does: a page past the last one the control names is none.
      if (info.m_nCurPage > info.GetMaxPage()) {
        out.pages->AbandonPage();
        break;
      }
      out.pages->EndPage();
      if (!info.m_bContinuePrinting) break;
    }
    m_pCtrl->OnEndPrinting(pAttributes, &info);
    out.nMaxPage = info.GetMaxPage();
    out.bContinue = info.m_bContinuePrinting;
    out.pdf = (m_dir.Path() / ("print" + std::to_string(++m_nJobs) + ".pdf")).string();
    if (out.pages->PageCount() > 0) EXPECT_TRUE(out.pages->WritePdf(CString::FromUtf8(out.pdf), L"test"));
    return out;
  }

  tsr::test::TempFolder m_dir{"tsr-print"};
  int m_nJobs = 0;
  CFont m_font;
  std::unique_ptr<CPrintProbeCtrl> m_pCtrl;
};

TEST_F(EditCtrlPrintTest, PagesHoldWholeRowsUntilTheLastOne) {
  struct Case {
    const char* name;
    int nRows;
    std::vector<std::pair<int, int>> pageRows;  // first and last row of each page
  };
  const Case cases[] = {
      {"100 rows", 100, {{0, 39}, {40, 79}, {80, 99}}},
      {"exactly 40 rows", 40, {{0, 39}}},
      {"41 rows", 41, {{0, 39}, {40, 40}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCtrlText(NumberedRows(c.nRows));
    const PrintOutcome out = Print();
    const int nPages = static_cast<int>(c.pageRows.size());
    ASSERT_EQ(out.pages->PageCount(), nPages);
    EXPECT_FALSE(out.bContinue);
    EXPECT_EQ(out.nMaxPage, static_cast<UINT>(nPages));
    for (int i = 0; i < nPages; ++i)
      EXPECT_EQ(PdfPageLines(out.pdf, i + 1), ExpectedRows(c.pageRows[i].first, c.pageRows[i].second))
          << "page " << i + 1;
  }
}

TEST_F(EditCtrlPrintTest, ACollapsedBlockPrintsAsItsBoxAndCountsAsOneRow) {
  // 100 rows; a block from row 10 into row 40 hides 30 line feeds, so the
  // first page reaches row 69 and the second starts at row 70.
  SetCtrlText(NumberedRows(100));
  m_pCtrl->EnableOutlining(TRUE);
  const int nStart = m_pCtrl->RowToOffset(10, FALSE) + 5;
  const int nEnd = m_pCtrl->RowToOffset(40, FALSE) + 2;
  ASSERT_NE(m_pCtrl->AddOutlineBlock(nStart, nEnd, 0, TRUE, L"[hidden]"), nullptr);
  ASSERT_EQ(m_pCtrl->GetHiddenRowCount(), 30);
  const PrintOutcome out = Print();
  ASSERT_EQ(out.pages->PageCount(), 2);
  EXPECT_EQ(out.nMaxPage, 2u);

  const std::vector<std::string> lines = PdfPageLines(out.pdf, 1);
  ASSERT_EQ(lines.size(), 40u);
  std::vector<std::string> expected = ExpectedRows(0, 9);
  expected.push_back("");  // the box's row, checked below
  for (const std::string& row : ExpectedRows(41, 69)) expected.push_back(row);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == 10) {
      // The box's text stands where the block starts, in the row it shares
      // with the rest of the block's last row.
      EXPECT_EQ(lines[i].rfind("row10", 0), 0u) << lines[i];
      EXPECT_NE(lines[i].find("[hidden]"), std::string::npos) << lines[i];
      EXPECT_NE(lines[i].find("40 xxxxxxxxxxxx"), std::string::npos) << lines[i];
      continue;
    }
    EXPECT_EQ(lines[i], expected[i]);
  }
  EXPECT_EQ(PdfPageLines(out.pdf, 2), ExpectedRows(70, 99));
}

TEST_F(EditCtrlPrintTest, ThePrinterFontHasTheScreenFontsPhysicalSize) {
  LOGFONT lfScreen{};
  ASSERT_TRUE(m_font.GetLogFont(&lfScreen));
  CFont fontSystemFace;
  LOGFONT lfSystem{};
  ASSERT_TRUE(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(SYSTEM_FONT)))->GetLogFont(&lfSystem));
  LOGFONT lf = lfScreen;
  wcscpy(lf.lfFaceName, L"SYSTEM");
  ASSERT_TRUE(fontSystemFace.CreateFontIndirect(&lf));
  LOGFONT lfGui{};
  ASSERT_TRUE(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)))->GetLogFont(&lfGui));

  SetCtrlText(NumberedRows(3));
  struct Case {
    const char* name;
    CFont* pFont;
    bool bPrinterFont;
    LONG lfHeight;  // of the printer font, when there is one
  };
  const Case cases[] = {
      {"10-point font", &m_font, true, static_cast<LONG>(std::lround(lfScreen.lfHeight * 600.0 / 96.0))},
      {"the system font's face", &fontSystemFace, false, 0},
      {"no control font: the default GUI font", nullptr, true,
       static_cast<LONG>(std::lround(lfGui.lfHeight * 600.0 / 96.0))},
  };
  ASSERT_EQ(CClientDC(m_pCtrl.get()).GetDeviceCaps(LOGPIXELSY), 96);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFont(c.pFont);
    tsr::PrintedPages pages(SIZE{595, 842}, 600);
    CPrintInfo info;
    m_pCtrl->OnBeginPrinting(pages.AttributeDC(), &info);
    ASSERT_EQ(m_pCtrl->m_pPrinterFont != nullptr, c.bPrinterFont);
    if (c.bPrinterFont) {
      LOGFONT lfPrinter{};
      ASSERT_TRUE(m_pCtrl->m_pPrinterFont->GetLogFont(&lfPrinter));
      EXPECT_EQ(lfPrinter.lfHeight, c.lfHeight);
    }
    // A second begin keeps the font in use.
    CFont* pInUse = m_pCtrl->m_pPrinterFont;
    m_pCtrl->OnBeginPrinting(pages.AttributeDC(), &info);
    EXPECT_EQ(m_pCtrl->m_pPrinterFont, pInUse);
    // The page prints either way, in the printer's default font without one.
    m_pCtrl->ClearRecords();
    info.m_rectDraw = pages.PageRect();
    m_pCtrl->OnPrint(pages.StartPage(), &info);
    pages.EndPage();
    EXPECT_EQ(m_pCtrl->DrawnText().substr(0, 4), L"row0");
    m_pCtrl->OnEndPrinting(pages.AttributeDC(), &info);
    EXPECT_EQ(m_pCtrl->m_pPrinterFont, nullptr);
  }
}

TEST_F(EditCtrlPrintTest, PagesShowTheLanguageColoursButNoSelectionOrMarkers) {
  m_pCtrl->m_nRowsPerPage = 10;
  m_pCtrl->SetWordColor(L"if", kKeyword);
  m_pCtrl->AddColorBlock(L"/*", L"*/", TRUE, kComment);
  m_pCtrl->m_findHyperlinks = [&](int nStart, int nEnd, CString& strLink, int& nOffset) {
    const CString strWord = m_pCtrl->GetText().Mid(nStart, nEnd - nStart);
    if (strWord.Find(L"http://") != 0) return FALSE;
    strLink = strWord;
    nOffset = nStart;
    return TRUE;
  };
  m_pCtrl->EnableHyperlinks(TRUE);
  m_pCtrl->m_bHyperlinkHighlight = TRUE;
  m_pCtrl->m_clrHyperlink = kLink;
  SetCtrlText(L"if IF if if\n/* comment comment */\nsee http://example.com/wwwwwwww now\nplain\nplain");
  m_pCtrl->m_clrBackSel = kSelBack;
  m_pCtrl->m_clrBackSelInactive = kSelBack;
  m_pCtrl->SetSel(0, 40);
  auto* pLineColor = new CTsrLineColorMarker;
  pLineColor->m_nLine = 3;
  pLineColor->m_clrBack = kMarkerBack;
  pLineColor->m_bWholeRow = TRUE;
  m_pCtrl->m_lstMarkers.AddTail(pLineColor);
  auto* pBookmark = new CTsrEditMarker;
  pBookmark->m_nLine = 4;
  pBookmark->m_dwMarkerType = TSR_MARKER_BOOKMARK;
  m_pCtrl->m_lstMarkers.AddTail(pBookmark);

  const PrintOutcome out = Print();
  ASSERT_EQ(out.pages->PageCount(), 1);
  const Image page = RenderPdfPage(out.pdf, 1, 1240, m_dir.Path());
  EXPECT_GT(CountNear(page, kKeyword, 40), 20);
  EXPECT_GT(CountNear(page, kComment, 40), 20);
  EXPECT_GT(CountNear(page, kLink, 40), 20);
  EXPECT_EQ(CountNear(page, kSelBack, 40), 0);
  EXPECT_EQ(CountNear(page, kMarkerBack, 40), 0);

  // Not underlined: no pixel row of the link's area is link-coloured across
  // most of the link's width, as an underline would be.
  int nLeft = page.width, nRight = -1;
  std::vector<int> perRow(static_cast<size_t>(page.height), 0);
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (Near(page.At(x, y), kLink, 60)) {
        nLeft = std::min(nLeft, x);
        nRight = std::max(nRight, x);
        ++perRow[static_cast<size_t>(y)];
      }
  ASSERT_GT(nRight, nLeft);
  for (int y = 0; y < page.height; ++y) EXPECT_LT(perRow[static_cast<size_t>(y)], (nRight - nLeft) * 6 / 10) << y;
}

TEST_F(EditCtrlPrintTest, ARowWiderThanThePageRunsOnUnwrapped) {
  const std::wstring wide = L"wide " + std::wstring(400, L'w') + L" end";
  SetCtrlText(L"first\n" + wide + L"\nlast");
  const PrintOutcome out = Print();
  ASSERT_EQ(out.pages->PageCount(), 1);
  const std::vector<std::string> lines = PdfPageLines(out.pdf, 1);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "first");
  EXPECT_EQ(lines[1].rfind("wide www", 0), 0u);
  EXPECT_EQ(lines[2], "last");
  // The row is drawn from its start in one piece, on to the page's right
  // edge; what lies past the paper is not drawn.
  const auto run = std::find_if(m_pCtrl->m_runs.begin(), m_pCtrl->m_runs.end(),
                                [](const DrawnRun& r) { return r.text.rfind(L"wide www", 0) == 0; });
  ASSERT_NE(run, m_pCtrl->m_runs.end());
  EXPECT_EQ(wide.rfind(run->text, 0), 0u);
  EXPECT_GE(run->rect.left + run->nWidth, out.pages->PageRect().right);
}

TEST_F(EditCtrlPrintTest, JobsThatCouldRunForeverOrStartPastTheEndStop) {
  SetCtrlText(NumberedRows(100));
  // A page shorter than a line: one row a page.
  m_pCtrl->m_nRowsPerPage = 0;
  m_pCtrl->m_nPageHeight = 1;
  {
    const PrintOutcome out = Print();
    EXPECT_EQ(out.pages->PageCount(), 100);
    EXPECT_FALSE(out.bContinue);
    EXPECT_EQ(out.nMaxPage, 100u);
  }
  // Pages asked for past the text: no page, not even a blank one, the job
  // ends there and the text's last page is named.
  m_pCtrl->m_nRowsPerPage = 40;
  m_pCtrl->m_nPageHeight = 0;
  for (UINT nFrom : {4u, 5u, 0xFFFFu}) {
    SCOPED_TRACE(nFrom);
    const PrintOutcome out = Print(nFrom);
    EXPECT_EQ(out.pages->PageCount(), 0);
    EXPECT_FALSE(out.bContinue);
    EXPECT_EQ(out.nMaxPage, 3u);
    EXPECT_TRUE(m_pCtrl->m_runs.empty());
  }
}

TEST_F(EditCtrlPrintTest, PrintingLeavesTheScreenAsItWas) {
  m_pCtrl->SetLineNumbersMargin(TRUE, 10);
  std::wstring text = NumberedRows(200);
  text += L"\n" + std::wstring(300, L'z');
  SetCtrlText(text);
  m_pCtrl->ScrollText(SB_VERT, SB_THUMBPOSITION, 150);
  m_pCtrl->ScrollText(SB_HORZ, SB_THUMBPOSITION, 4);
  // The caret out of view: nothing about printing may bring it back.
  m_pCtrl->SetCaret(m_pCtrl->RowToOffset(10, FALSE) + 3, FALSE);
  ASSERT_LT(m_pCtrl->GetCurRow(), m_pCtrl->GetFirstVisibleRow());
  PaintNow(m_pCtrl.get());

  struct State {
    int nCaret, nFirstRow, nFirstColumn, nTopOffset, nHiddenAbove, nLineHeight, nCharWidth, nTabWidth, nNumbersWidth;
    CPoint ptCaret;
    CRect rectText;
  };
  auto state = [&] {
    return State{m_pCtrl->GetCurOffset(),    m_pCtrl->GetFirstVisibleRow(), m_pCtrl->GetFirstVisibleColumn(),
                 m_pCtrl->GetTopRowOffset(), m_pCtrl->GetHiddenRowsAbove(), m_pCtrl->GetLineHeight(),
                 m_pCtrl->GetMaxCharWidth(), m_pCtrl->GetTabWidth(),        m_pCtrl->m_nLineNumbersWidth,
                 m_pCtrl->GetCaretPoint(),   m_pCtrl->GetTextRect()};
  };
  const State before = state();
  ASSERT_GT(before.nFirstColumn, 0);
  const PrintOutcome out = Print();
  EXPECT_EQ(out.pages->PageCount(), 6);
  // The printer's rows are far taller than the screen's.
  EXPECT_GT(m_pCtrl->m_nPrinterLineHeight, 3 * before.nLineHeight);
  const State after = state();
  EXPECT_EQ(after.nCaret, before.nCaret);
  EXPECT_EQ(after.ptCaret, before.ptCaret);
  EXPECT_EQ(after.nFirstRow, before.nFirstRow);
  EXPECT_EQ(after.nFirstColumn, before.nFirstColumn);
  EXPECT_EQ(after.nTopOffset, before.nTopOffset);
  EXPECT_EQ(after.nHiddenAbove, before.nHiddenAbove);
  EXPECT_EQ(after.nLineHeight, before.nLineHeight);
  EXPECT_EQ(after.nCharWidth, before.nCharWidth);
  EXPECT_EQ(after.nTabWidth, before.nTabWidth);
  EXPECT_EQ(after.nNumbersWidth, before.nNumbersWidth);
  EXPECT_EQ(after.rectText, before.rectText);
}

TEST_F(EditCtrlPrintTest, ThePreviewShowsTheSameRowsAsThePdf) {
  SetCtrlText(NumberedRows(100));
  const PrintOutcome out = Print();
  ASSERT_EQ(out.pages->PageCount(), 3);
  EXPECT_EQ(PdfPageLines(out.pdf, 2), ExpectedRows(40, 79));

  // Each printed row's band, as drawn: how far right its ink reaches.
  constexpr int kWidth = 827;  // 100 pixels to the inch on A4
  const double scale = static_cast<double>(kWidth) / out.pages->PageSize().cx;
  const int nLineHeight = m_pCtrl->m_nPrinterLineHeight;
  auto inkEdges = [&](const Image& image) {
    std::vector<int> edges;
    for (int nRow = 0; nRow < 40; ++nRow) {
      const int y0 = static_cast<int>((2 + nRow) * nLineHeight * scale);
      const int y1 = static_cast<int>((3 + nRow) * nLineHeight * scale);
      int nRight = -1;
      for (int y = y0; y < y1 && y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
          if (GetGValue(image.At(x, y)) < 128) nRight = std::max(nRight, x);
      edges.push_back(nRight);
    }
    return edges;
  };
  const std::vector<int> preview = inkEdges(RenderPreviewPage(*out.pages, 1, kWidth));
  const std::vector<int> pdf = inkEdges(RenderPdfPage(out.pdf, 2, kWidth, m_dir.Path()));
  const std::vector<int> pdfFirst = inkEdges(RenderPdfPage(out.pdf, 1, kWidth, m_dir.Path()));
  ASSERT_EQ(preview.size(), pdf.size());
  for (size_t i = 0; i < preview.size(); ++i) {
    EXPECT_GT(preview[i], 0) << "row " << 40 + i;
    EXPECT_NEAR(preview[i], pdf[i], 3) << "row " << 40 + i;
  }
  // Rows 40 and 0 have different lengths, so page 1 differs from page 2.
  EXPECT_NE(pdfFirst, pdf);
}

}  // namespace

// Printing a large C file with the C definition's colours: its first 100
// pages drawn on A4 pages at 600 dots per inch, as the print command draws
// them, and written to a PDF file. Needs the corpus (make bench).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchCorpus.h"
#include "editctrl/TsrEditCtrl.h"
#include "platform/framework/PrintInfo.h"
#include "platform/ui/PrintedPages.h"

namespace {

constexpr UINT kPages = 100;

class BenchParent : public CWnd {};

struct PrintFixture {
  explicit PrintFixture(const std::string& corpus) {
    parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 800),
                    nullptr, 0);
    edit = std::make_unique<CTsrEditCtrl>();
    edit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), &parent, 1);
    font.CreatePointFont(100, L"Courier New");
    edit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), FALSE);
    edit->LoadXMLSettingsFromBuffer(tsr::LoadUtf16Resource(L"cpp.xml", RT_RCDATA));
    const CString text = CString::FromUtf8(corpus);
    edit->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
  }

  // Draws up to kPages pages and writes them; the number of pages drawn.
  int PrintToPdf(const std::string& path) {
    tsr::PrintedPages pages(SIZE{595, 842}, 600);
    CDC* pAttributes = pages.AttributeDC();
    CPrintInfo info;
    info.m_rectDraw = pages.PageRect();
    edit->OnBeginPrinting(pAttributes, &info);
    for (info.m_nCurPage = 1; info.m_nCurPage <= kPages; ++info.m_nCurPage) {
      CDC* pDC = pages.StartPage();
      info.m_rectDraw = pages.PageRect();
      edit->OnPrint(pDC, &info);
      pages.EndPage();
      if (!info.m_bContinuePrinting) break;
    }
    edit->OnEndPrinting(pAttributes, &info);
    pages.WritePdf(CString::FromUtf8(path), L"c_like.c");
    return pages.PageCount();
  }

  BenchParent parent;
  std::unique_ptr<CTsrEditCtrl> edit;
  CFont font;
};

void BM_Print100PagesToPdf(benchmark::State& state) {
  TSR_BENCH_REQUIRE_CORPUS(state, "c_like.c", corpus);
  static PrintFixture* fixture = new PrintFixture(corpus);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tsr-bench-print-" + std::to_string(::getpid()) + ".pdf")).string();
  int nPages = 0;
  for (auto _ : state) nPages = fixture->PrintToPdf(path);
  std::remove(path.c_str());
  state.counters["pages"] = nPages;
  if (nPages < static_cast<int>(kPages)) state.SkipWithError("the text gave fewer than 100 pages");
}
BENCHMARK(BM_Print100PagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

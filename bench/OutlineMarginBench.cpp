// Drawing the outline margin of one screen near the end of a large C file
// whose blocks the C definition's parser found, alone (the text is not
// painted), and the same with a block over the middle half of the file
// collapsed. Needs the corpus (make bench).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchCorpus.h"
#include "editctrl/TsrEditCtrl.h"

namespace {

constexpr int kScreenRows = 60;
constexpr int kRowsFromEnd = 100;

class BenchParent : public CWnd {};

struct MarginFixture {
  explicit MarginFixture(const std::string& corpus) {
    parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 1200),
                    nullptr, 0);
    edit = std::make_unique<CTsrEditCtrl>();
    edit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 1100), &parent, 1);
    font.CreatePointFont(100, L"Courier New");
    edit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), FALSE);
    edit->SetOutlineMargin(TRUE, 20);
    edit->LoadXMLSettingsFromBuffer(tsr::LoadUtf16Resource(L"cpp.xml", RT_RCDATA));
    edit->EnableOutlining(TRUE);
    edit->SetAutoOutlining(TRUE);
    edit->SetOutlineOnTheFly(TRUE);
    const CString text = CString::FromUtf8(corpus);
    edit->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
    edit->UpdateOutliningRange(-1, -1);
    CRect rectWindow;
    edit->GetWindowRect(&rectWindow);
    const int nExtra = rectWindow.Height() - edit->GetTextRect().Height();
    edit->MoveWindow(0, 0, rectWindow.Width(), kScreenRows * edit->GetLineHeight() + nExtra, TRUE);
  }
  void ScrollNearEnd() {
    const int nRows = edit->GetRowCount() - edit->GetHiddenRowCount();
    edit->ScrollText(SB_VERT, SB_THUMBPOSITION, nRows - kRowsFromEnd);
  }
  // The margin as the paint frame hands it over: from the document's top.
  void DrawMargin(CDC* pDC) {
    const CRect rectText = edit->GetTextRect();
    const CRect rect(rectText.left - 20, -edit->GetFirstVisibleRow() * edit->GetLineHeight(), rectText.left,
                     rectText.bottom);
    edit->OnDrawOutlineBar(pDC, rect);
  }

  BenchParent parent;
  std::unique_ptr<CTsrEditCtrl> edit;
  CFont font;
};

MarginFixture* Fixture() {
  static MarginFixture* fixture = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (auto corpus = tsr::bench::ReadCorpusFile("c_like.c")) fixture = new MarginFixture(*corpus);
  }
  return fixture;
}

#define TSR_BENCH_MARGIN(state, var)                                                      \
  MarginFixture* var = Fixture();                                                         \
  if (var == nullptr) {                                                                   \
    (state).SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)"); \
    return;                                                                               \
  }

void BM_OutlineMarginNearEnd(benchmark::State& state) {
  TSR_BENCH_MARGIN(state, f);
  f->ScrollNearEnd();
  CClientDC dc(f->edit.get());
  for (auto _ : state) f->DrawMargin(&dc);
  state.counters["nodes"] = f->edit->GetOutlineRoot().CountNodes(TRUE);
}
BENCHMARK(BM_OutlineMarginNearEnd)->Unit(benchmark::kMillisecond);

void BM_OutlineMarginNearEndMiddleCollapsed(benchmark::State& state) {
  TSR_BENCH_MARGIN(state, f);
  CTsrEditCtrl& edit = *f->edit;
  const int nRows = edit.GetRowCount();
  const int nStart = edit.RowToOffset(nRows / 4, FALSE);
  const int nEnd = edit.RowToOffset(3 * nRows / 4, FALSE) - 1;
  CTsrOutlineNode* pBlock = edit.AddOutlineBlock(nStart, nEnd, 0, TRUE, L"...");
  if (pBlock == nullptr) {
    state.SkipWithError("the block was not taken");
    return;
  }
  f->ScrollNearEnd();
  CClientDC dc(f->edit.get());
  for (auto _ : state) f->DrawMargin(&dc);
  state.counters["hidden_rows"] = edit.GetHiddenRowCount();
}
BENCHMARK(BM_OutlineMarginNearEndMiddleCollapsed)->Unit(benchmark::kMillisecond);

}  // namespace

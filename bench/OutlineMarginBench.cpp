// Drawing the outline margin of one screen near the end of a large C file
// whose blocks the C definition's parser found, alone (the text is not
// painted), and the same with a block over the middle half of the file
// collapsed. Needs the corpus (make bench).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchCorpus.h"
#include "bench/BenchEditor.h"

namespace {

constexpr int kScreenRows = 60;
constexpr int kRowsFromEnd = 100;

struct MarginFixture : tsr::bench::ScreenEditor<> {
  explicit MarginFixture(const std::string& corpus) : ScreenEditor(1000) {
    tsr::bench::SetScreenFont(*edit, font);
    edit->SetOutlineMargin(TRUE, 20);
    tsr::bench::LoadCDefinition(*edit);
    edit->EnableOutlining(TRUE);
    edit->SetAutoOutlining(TRUE);
    edit->SetOutlineOnTheFly(TRUE);
    tsr::bench::SetCorpusText(*edit, corpus);
    edit->UpdateOutliningRange(-1, -1);
    tsr::bench::FitRows(*edit, kScreenRows);
  }
  void ScrollNearEnd() { tsr::bench::ScrollNearEnd(*edit, kRowsFromEnd); }
  // The margin as the paint frame hands it over: from the document's top.
  void DrawMargin(CDC* pDC) {
    const CRect rectText = edit->GetTextRect();
    const CRect rect(rectText.left - 20, -edit->GetFirstVisibleRow() * edit->GetLineHeight(), rectText.left,
                     rectText.bottom);
    edit->OnDrawOutlineBar(pDC, rect);
  }

  CFont font;
};

#define TSR_BENCH_MARGIN(state, var) TSR_BENCH_REQUIRE_FIXTURE(state, MarginFixture, "c_like.c", var)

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

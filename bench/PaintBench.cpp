// Painting one screen of a large C file: 60 rows near the end with the C
// definition's colours and line numbers, the same with a block over the
// middle half of the file collapsed, and the repaint of the bottom row alone,
// which still walks the rows from the top of the view. Needs the corpus
// (make bench).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchCorpus.h"
#include "bench/BenchEditor.h"

namespace {

constexpr int kScreenRows = 60;
constexpr int kRowsFromEnd = 100;

struct PaintFixture : tsr::bench::ScreenEditor<> {
  explicit PaintFixture(const std::string& corpus) : ScreenEditor(1000) {
    tsr::bench::SetScreenFont(*edit, font);
    edit->SetLineNumbersMargin(TRUE, 30);
    tsr::bench::LoadCDefinition(*edit);
    tsr::bench::SetCorpusText(*edit, corpus);
    tsr::bench::FitRows(*edit, kScreenRows);
  }
  void ScrollNearEnd() { tsr::bench::ScrollNearEnd(*edit, kRowsFromEnd); }
  void PaintAll() { edit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

  CFont font;
};

#define TSR_BENCH_PAINT(state, var) TSR_BENCH_REQUIRE_FIXTURE(state, PaintFixture, "c_like.c", var)

void BM_PaintScreenNearEnd(benchmark::State& state) {
  TSR_BENCH_PAINT(state, f);
  f->ScrollNearEnd();
  f->PaintAll();
  for (auto _ : state) f->PaintAll();
  state.counters["rows"] = kScreenRows;
}
BENCHMARK(BM_PaintScreenNearEnd)->Unit(benchmark::kMillisecond);

void BM_PaintScreenNearEndMiddleCollapsed(benchmark::State& state) {
  TSR_BENCH_PAINT(state, f);
  CTsrEditCtrl& edit = *f->edit;
  edit.EnableOutlining(TRUE);
  const int nRows = edit.GetRowCount();
  const int nStart = edit.RowToOffset(nRows / 4, FALSE);
  const int nEnd = edit.RowToOffset(3 * nRows / 4, FALSE) - 1;
  CTsrOutlineNode* pBlock = edit.AddOutlineBlock(nStart, nEnd, 0, TRUE, L"...");
  if (pBlock == nullptr) {
    state.SkipWithError("the block was not taken");
    return;
  }
  f->ScrollNearEnd();
  f->PaintAll();
  for (auto _ : state) f->PaintAll();
  state.counters["hidden_rows"] = edit.GetHiddenRowCount();
  edit.EnableOutlining(FALSE);
  f->ScrollNearEnd();
}
BENCHMARK(BM_PaintScreenNearEndMiddleCollapsed)->Unit(benchmark::kMillisecond);

void BM_RedrawBottomRow(benchmark::State& state) {
  TSR_BENCH_PAINT(state, f);
  CTsrEditCtrl& edit = *f->edit;
  f->ScrollNearEnd();
  f->PaintAll();
  const int nBottom = edit.RowToOffset(edit.GetFirstVisibleRow() + kScreenRows - 1, TRUE);
  for (auto _ : state) edit.RedrawRow(nBottom);
}
BENCHMARK(BM_RedrawBottomRow)->Unit(benchmark::kMillisecond);

}  // namespace

// Painting one screen of a large C file: 60 rows near the end with the C
// definition's colours and line numbers, the same with a block over the
// middle half of the file collapsed, and the repaint of the bottom row alone,
// which still walks the rows from the top of the view. The last screen of a
// large PowerShell script, whose blocks over several rows (help blocks,
// here-strings) are found by reading the text above the view, painted whole
// and scrolled by a row. Needs the corpus (make bench).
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

struct ScriptFixture : tsr::bench::ScriptScreenEditor {
  explicit ScriptFixture(const std::string& corpus) : ScriptScreenEditor(corpus, L"PowerShell.xml", kScreenRows) {}
  // The view at the end of the script, showing its last screen.
  void ScrollToLastScreen() { tsr::bench::ScrollNearEnd(*edit, kScreenRows); }
  void PaintAll() { edit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }
};

#define TSR_BENCH_SCRIPT(state, var) TSR_BENCH_REQUIRE_FIXTURE(state, ScriptFixture, "script.ps1", var)

void BM_PaintScriptLastScreen(benchmark::State& state) {
  TSR_BENCH_SCRIPT(state, f);
  f->ScrollToLastScreen();
  f->PaintAll();
  for (auto _ : state) f->PaintAll();
  state.counters["rows"] = kScreenRows;
}
BENCHMARK(BM_PaintScriptLastScreen)->Unit(benchmark::kMillisecond);

// One row up from the last screen, as the wheel or the scroll bar's arrow
// moves it, until the row it brought in is painted.
void BM_ScrollScriptLastScreenByRow(benchmark::State& state) {
  TSR_BENCH_SCRIPT(state, f);
  CTsrEditCtrl& edit = *f->edit;
  f->ScrollToLastScreen();
  f->PaintAll();
  for (auto _ : state) {
    edit.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    edit.UpdateWindow();
    state.PauseTiming();
    edit.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    edit.UpdateWindow();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ScrollScriptLastScreenByRow)->Unit(benchmark::kMillisecond);

}  // namespace

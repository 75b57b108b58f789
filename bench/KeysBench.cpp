// Keys in a large C file shown with its definition and outlining on, 60 rows
// high: a typed character from its message to the painted rows, near the end
// of the text, with and without a collapsed block over the middle half; Page
// Down near the end; Down from the row of the collapsed block past its hidden
// rows. A typed character in the last screen of a large PowerShell script,
// whose blocks over several rows are found by reading the text above the
// view. Needs the corpus (make bench).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchCorpus.h"
#include "bench/BenchEditor.h"

namespace {

constexpr int kRows = 60;

struct KeysFixture : tsr::bench::OutlinedScreenEditor {
  explicit KeysFixture(const std::string& corpus) : OutlinedScreenEditor(corpus, kRows) {
    const int nRows = edit->GetRowCount();
    nearEnd = edit->RowToOffset(nRows - 20, FALSE) + 1;
    const int nFrom = edit->RowToOffset(nRows / 4, FALSE);
    const int nTo = edit->RowToOffset(3 * nRows / 4, FALSE) - 2;
    middle = edit->AddOutlineBlock(nFrom, nTo, 0, FALSE, nullptr);
  }
  // The middle block collapsed or expanded as asked; FALSE when it is gone.
  bool SetMiddleCollapsed(bool bCollapsed) {
    if (middle == nullptr) return false;
    if ((middle->IsCollapsed() != FALSE) != bCollapsed) edit->ToggleOutlineNode(middle);
    return (middle->IsCollapsed() != FALSE) == bCollapsed;
  }

  CTsrOutlineNode* middle = nullptr;
  int nearEnd = 0;
};

#define TSR_BENCH_KEYS(state, var, collapsed)                         \
  TSR_BENCH_REQUIRE_FIXTURE(state, KeysFixture, "c_like.c", var)      \
  if (!var->SetMiddleCollapsed(collapsed)) {                          \
    (state).SkipWithError("the middle block cannot be set as asked"); \
    return;                                                           \
  }

// Types a letter at nOffset until its rows are painted; the letter is taken
// back outside the timing.
void TypeAtToPaint(benchmark::State& state, CTsrEditCtrl& edit, int nOffset) {
  edit.SetCaret(nOffset, TRUE, TRUE);
  edit.UpdateWindow();
  for (auto _ : state) {
    edit.SendMessage(WM_CHAR, L'x', 1);
    edit.UpdateWindow();
    state.PauseTiming();
    edit.DeleteText(nOffset, nOffset + 1, FALSE);
    edit.SetCaret(nOffset, TRUE, FALSE);
    edit.UpdateWindow();
    state.ResumeTiming();
  }
}

// WM_CHAR near the end until its rows are painted; the argument collapses
// the block over the middle half.
void BM_KeystrokeNearEndToPaint(benchmark::State& state) {
  TSR_BENCH_KEYS(state, f, state.range(0) != 0);
  CTsrEditCtrl& edit = *f->edit;
  TypeAtToPaint(state, edit, f->nearEnd);
  state.counters["hidden_rows"] = edit.GetHiddenRowCount();
}
BENCHMARK(BM_KeystrokeNearEndToPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

struct ScriptKeysFixture : tsr::bench::ScriptScreenEditor {
  explicit ScriptKeysFixture(const std::string& corpus) : ScriptScreenEditor(corpus, L"PowerShell.xml", kRows) {
    nearEnd = edit->RowToOffset(edit->GetRowCount() - 20, FALSE) + 1;
  }
  int nearEnd = 0;
};

// WM_CHAR in the last screen of the script until its rows are painted.
void BM_KeystrokeScriptNearEndToPaint(benchmark::State& state) {
  TSR_BENCH_REQUIRE_FIXTURE(state, ScriptKeysFixture, "script.ps1", f)
  TypeAtToPaint(state, *f->edit, f->nearEnd);
}
BENCHMARK(BM_KeystrokeScriptNearEndToPaint)->Unit(benchmark::kMillisecond);

// Page Down near the end, without the paint.
void BM_PageDownNearEnd(benchmark::State& state) {
  TSR_BENCH_KEYS(state, f, state.range(0) != 0);
  CTsrEditCtrl& edit = *f->edit;
  const int nStart = edit.RowToOffset(edit.GetRowCount() - 3 * kRows, FALSE);
  for (auto _ : state) {
    state.PauseTiming();
    edit.SetCaret(nStart, TRUE, FALSE);
    state.ResumeTiming();
    benchmark::DoNotOptimize(edit.MovePageDown(FALSE));
  }
}
BENCHMARK(BM_PageDownNearEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Down from the row of the collapsed block past its hidden rows to the row
// after it, without the paint.
void BM_DownAcrossCollapsedBlock(benchmark::State& state) {
  TSR_BENCH_KEYS(state, f, true);
  CTsrEditCtrl& edit = *f->edit;
  for (auto _ : state) {
    state.PauseTiming();
    edit.SetCaret(f->middle->m_nStart, TRUE, FALSE);
    state.ResumeTiming();
    benchmark::DoNotOptimize(edit.MoveDown(TRUE, FALSE));
  }
  state.counters["hidden_rows"] = edit.GetHiddenRowCount();
}
BENCHMARK(BM_DownAcrossCollapsedBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

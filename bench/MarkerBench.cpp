// Bookmarks on a large C file shown 60 rows high with its definition and line
// numbers: a bookmark toggled on every 20th row; F2 from the last row, which
// wraps to the first bookmark; Enter near the start of the text, which shifts
// every bookmark and repaints; the marker margin of one screen near the end.
// Needs the corpus (make bench).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchCorpus.h"
#include "bench/BenchEditor.h"

namespace {

constexpr int kScreenRows = 60;
constexpr int kEvery = 20;

// Can stop F2 at the marker it chose, to time the choice apart from the
// caret's move, the scroll and the repaint.
class CBenchEditCtrl : public CTsrEditCtrl {
public:
  BOOL GoToMarker(const CTsrEditMarker* pMarker) override {
    m_pChosen = pMarker;
    return m_bOnlyChoose ? TRUE : CTsrEditCtrl::GoToMarker(pMarker);
  }
  BOOL m_bOnlyChoose = FALSE;
  const CTsrEditMarker* m_pChosen = nullptr;
};

struct MarkerFixture : tsr::bench::ScreenEditor<CBenchEditCtrl> {
  explicit MarkerFixture(const std::string& corpus) : ScreenEditor(1000) {
    edit->SetLineNumbersMargin(TRUE, 30);
    tsr::bench::LoadCDefinition(*edit);
    tsr::bench::SetCorpusText(*edit, corpus);
    tsr::bench::FitRows(*edit, kScreenRows);
    edit->SetFocus();
  }
  int AddBookmarks() {
    int n = 0;
    for (int nRow = 0; nRow <= edit->GetRowCount(); nRow += kEvery)
      n += edit->ToggleMarker(nRow, TSR_MARKER_BOOKMARK, 0, TRUE, 0) ? 1 : 0;
    return n;
  }
  void CaretToRow(int nRow) { edit->SetCaret(edit->RowToOffset(nRow, FALSE), TRUE, TRUE); }
  void PaintAll() { edit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }
};

#define TSR_BENCH_MARKERS(state, var) TSR_BENCH_REQUIRE_FIXTURE(state, MarkerFixture, "c_like.c", var)

// Goal: under 500 ms for the 10,000 bookmarks, with the view near the end.
void BM_ToggleBookmarkOnEvery20thRow(benchmark::State& state) {
  TSR_BENCH_MARKERS(state, f);
  CTsrEditCtrl& edit = *f->edit;
  f->CaretToRow(edit.GetRowCount() - 10);
  f->PaintAll();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    edit.DeleteAllMarkers(TSR_MARKER_ALL, FALSE);
    state.ResumeTiming();
    n = f->AddBookmarks();
  }
  state.counters["bookmarks"] = n;
}
BENCHMARK(BM_ToggleBookmarkOnEvery20thRow)->Unit(benchmark::kMillisecond);

// Goal: under 1 ms: the whole list walked for a row below the caret, then the
// wrap to the first bookmark chosen.
void BM_NextBookmarkFromTheLastRowChoosesTheFirst(benchmark::State& state) {
  TSR_BENCH_MARKERS(state, f);
  CBenchEditCtrl& edit = *f->edit;
  if (!edit.HasMarkers(TSR_MARKER_BOOKMARK)) f->AddBookmarks();
  f->CaretToRow(edit.GetRowCount());
  edit.m_bOnlyChoose = TRUE;
  for (auto _ : state) edit.GoToNextMarker(TSR_MARKER_BOOKMARK, TRUE);
  edit.m_bOnlyChoose = FALSE;
  if (edit.m_pChosen == nullptr || edit.m_pChosen->m_nLine != 0) state.SkipWithError("the wrap chose another marker");
}
BENCHMARK(BM_NextBookmarkFromTheLastRowChoosesTheFirst)->Unit(benchmark::kMicrosecond);

// The whole of F2 from the last row: the choice, the caret's move to the
// first row, the scroll over every row of the text and the repaint.
void BM_NextBookmarkFromTheLastRowWraps(benchmark::State& state) {
  TSR_BENCH_MARKERS(state, f);
  CTsrEditCtrl& edit = *f->edit;
  if (!edit.HasMarkers(TSR_MARKER_BOOKMARK)) f->AddBookmarks();
  const int nLast = edit.GetRowCount();
  for (auto _ : state) {
    state.PauseTiming();
    f->CaretToRow(nLast);
    f->PaintAll();
    state.ResumeTiming();
    if (!edit.GoToNextMarker(TSR_MARKER_BOOKMARK, TRUE)) state.SkipWithError("no bookmark reached");
  }
  if (edit.GetCurRow() != 0) state.SkipWithError("the wrap did not reach the first bookmark");
}
BENCHMARK(BM_NextBookmarkFromTheLastRowWraps)->Unit(benchmark::kMicrosecond);

// Goal: under 16 ms: the line break, every bookmark below it shifted, and the
// repaint of the screen. Undone outside the timing.
void BM_EnterNearTheStartShiftsEveryBookmark(benchmark::State& state) {
  TSR_BENCH_MARKERS(state, f);
  CTsrEditCtrl& edit = *f->edit;
  if (!edit.HasMarkers(TSR_MARKER_BOOKMARK)) f->AddBookmarks();
  f->CaretToRow(0);
  const int nCaret = edit.RowToOffset(5, FALSE) + 1;
  for (auto _ : state) {
    state.PauseTiming();
    edit.SetCaret(nCaret, TRUE, FALSE);
    f->PaintAll();
    state.ResumeTiming();
    edit.InsertNewLine(TRUE);
    state.PauseTiming();
    edit.Undo(TRUE, FALSE);
    state.ResumeTiming();
  }
  CTsrEditMarker* pMarker = nullptr;
  if (edit.FindMarker(edit.GetRowCount() / kEvery * kEvery, pMarker, TSR_MARKER_BOOKMARK) == nullptr)
    state.SkipWithError("the bookmarks did not come back with the undo");
}
BENCHMARK(BM_EnterNearTheStartShiftsEveryBookmark)->Unit(benchmark::kMillisecond);

// Goal: under 2 ms: the margin's band repainted, its bookmarks found among all.
void BM_MarkerMarginOfOneScreenNearTheEnd(benchmark::State& state) {
  TSR_BENCH_MARKERS(state, f);
  CTsrEditCtrl& edit = *f->edit;
  if (!edit.HasMarkers(TSR_MARKER_BOOKMARK)) f->AddBookmarks();
  edit.ScrollText(SB_VERT, SB_THUMBPOSITION, edit.GetRowCount() - 100);
  f->PaintAll();
  for (auto _ : state) edit.RedrawMarkerLine(-1, FALSE);
}
BENCHMARK(BM_MarkerMarginOfOneScreenNearTheEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

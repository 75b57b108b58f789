// Selection and indentation in a large C file shown with its definition and
// outlining on, 60 rows high: Shift+Down near the end to its painted rows, one
// drag-selection move to its painted rows, and indenting, unindenting and
// undoing the indentation of 100 rows in the middle. Needs the corpus (make
// bench).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchCorpus.h"
#include "bench/BenchEditor.h"
#include "platform/backend/headless/Headless.h"

namespace {

constexpr int kRows = 60;
constexpr int kIndentRows = 100;

struct SelectFixture : tsr::bench::OutlinedScreenEditor {
  explicit SelectFixture(const std::string& corpus) : OutlinedScreenEditor(corpus, kRows) {
    const int nRows = edit->GetRowCount();
    nearEnd = edit->RowToOffset(nRows - 40, FALSE);
    middleFrom = edit->RowToOffset(nRows / 2, FALSE);
    middleTo = edit->RowToOffset(nRows / 2 + kIndentRows, FALSE);
  }
  int nearEnd = 0;
  int middleFrom = 0;
  int middleTo = 0;
};

#define TSR_BENCH_SELECT(state, var) TSR_BENCH_REQUIRE_FIXTURE(state, SelectFixture, "c_like.c", var)

// Shift+Down from its key message until the rows it selected are painted.
void BM_ShiftDownNearEndToPaint(benchmark::State& state) {
  TSR_BENCH_SELECT(state, f);
  CTsrEditCtrl& edit = *f->edit;
  edit.RemoveSelection(FALSE, TRUE, FALSE);
  edit.SetCaret(f->nearEnd, TRUE, TRUE);
  edit.UpdateWindow();
  tsr::headless::SetKeyDown(VK_SHIFT, true);
  for (auto _ : state) {
    edit.SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    edit.UpdateWindow();
    state.PauseTiming();
    edit.RemoveSelection(FALSE, TRUE, FALSE);
    edit.SetCaret(f->nearEnd, TRUE, FALSE);
    edit.UpdateWindow();
    state.ResumeTiming();
  }
  tsr::headless::SetKeyDown(VK_SHIFT, false);
}
BENCHMARK(BM_ShiftDownNearEndToPaint)->Unit(benchmark::kMillisecond);

// One mouse move of a drag-selection near the end, alternating between two
// rows, until the rows it changed are painted.
void BM_DragSelectionMoveToPaint(benchmark::State& state) {
  TSR_BENCH_SELECT(state, f);
  CTsrEditCtrl& edit = *f->edit;
  const HWND hWnd = edit.GetSafeHwnd();
  edit.RemoveSelection(FALSE, TRUE, FALSE);
  edit.SetCaret(f->nearEnd, TRUE, TRUE);
  edit.UpdateWindow();
  CPoint ptPress;
  edit.OffsetToPoint(f->nearEnd, ptPress);
  ptPress.Offset(2, edit.GetLineHeight() / 2);
  const CPoint pts[2] = {CPoint(ptPress.x + 40, ptPress.y + 2 * edit.GetLineHeight()),
                         CPoint(ptPress.x + 80, ptPress.y + 4 * edit.GetLineHeight())};
  tsr::headless::Mouse(hWnd, WM_LBUTTONDOWN, ptPress, MK_LBUTTON);
  tsr::headless::Mouse(hWnd, WM_MOUSEMOVE, ptPress, MK_LBUTTON);
  edit.UpdateWindow();
  int i = 0;
  for (auto _ : state) {
    tsr::headless::Mouse(hWnd, WM_MOUSEMOVE, pts[i++ & 1], MK_LBUTTON);
    edit.UpdateWindow();
  }
  tsr::headless::Mouse(hWnd, WM_LBUTTONUP, pts[i & 1]);
}
BENCHMARK(BM_DragSelectionMoveToPaint)->Unit(benchmark::kMillisecond);

// Indenting (argument 1) or unindenting (0) the 100 rows in the middle, the
// change undone after each round.
void BM_Indent100Rows(benchmark::State& state) {
  TSR_BENCH_SELECT(state, f);
  CTsrEditCtrl& edit = *f->edit;
  const BOOL bIndent = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    edit.SetSelection(f->middleFrom, f->middleTo, FALSE, TRUE);
    state.ResumeTiming();
    if (!edit.IndentSelection(bIndent)) {
      state.SkipWithError("the rows could not be indented");
      break;
    }
    edit.UpdateWindow();
    state.PauseTiming();
    edit.Undo();
    edit.UpdateWindow();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Indent100Rows)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Undoing the indentation of the 100 rows in the middle.
void BM_UndoIndent100Rows(benchmark::State& state) {
  TSR_BENCH_SELECT(state, f);
  CTsrEditCtrl& edit = *f->edit;
  for (auto _ : state) {
    state.PauseTiming();
    edit.SetSelection(f->middleFrom, f->middleTo, FALSE, TRUE);
    if (!edit.IndentSelection(TRUE)) {
      state.SkipWithError("the rows could not be indented");
      break;
    }
    edit.UpdateWindow();
    state.ResumeTiming();
    edit.Undo();
    edit.UpdateWindow();
  }
}
BENCHMARK(BM_UndoIndent100Rows)->Unit(benchmark::kMillisecond);

}  // namespace

// The edit control with c_like.c parsed into outline blocks and a block over
// the middle half of the text collapsed: typing near the end and computing the
// caret's position must not cost a walk over the hidden half. Needs the corpus
// (make bench).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchCorpus.h"
#include "bench/BenchEditor.h"

namespace {

class BenchParent : public CWnd {};

struct OutlineFixture {
  explicit OutlineFixture(const std::string& corpus) {
    parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0);
    edit = std::make_unique<CTsrEditCtrl>();
    edit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &parent, 1);
    tsr::bench::SetCorpusText(*edit, corpus);
    tsr::bench::OutlineWithDefaultBlocks(*edit);
    const int nRows = edit->GetRowCount();
    const int nFrom = edit->RowToOffset(nRows / 4, FALSE);
    const int nTo = edit->RowToOffset(3 * nRows / 4, FALSE) - 2;
    middle = edit->AddOutlineBlock(nFrom, nTo, 0, TRUE, nullptr);
    nearEnd = edit->RowToOffset(nRows - 20, FALSE) + 1;
  }
  BenchParent parent;
  std::unique_ptr<CTsrEditCtrl> edit;
  CTsrOutlineNode* middle = nullptr;
  int nearEnd = 0;
};

#define TSR_BENCH_OUTLINE(state, var) TSR_BENCH_REQUIRE_FIXTURE(state, OutlineFixture, "c_like.c", var)

// Typing one character near the end, then asking where the caret is.
void TypeAndLocate(benchmark::State& state, wchar_t ch) {
  TSR_BENCH_OUTLINE(state, f);
  CTsrEditCtrl& edit = *f->edit;
  if (f->middle == nullptr || !f->middle->IsCollapsed()) {
    state.SkipWithError("the middle block is not collapsed");
    return;
  }
  for (auto _ : state) {
    edit.SetCaret(f->nearEnd, TRUE, FALSE);
    edit.InsertChar(ch, TRUE);
    CPoint point;
    edit.OffsetToPoint(edit.GetCurOffset(), point);
    benchmark::DoNotOptimize(point);
    state.PauseTiming();
    edit.DeleteText(f->nearEnd, f->nearEnd + 1, FALSE);
    state.ResumeTiming();
  }
  state.counters["hidden_rows"] = edit.GetHiddenRowCount();
}

void BM_TypeLetterNearEndMiddleCollapsed(benchmark::State& state) { TypeAndLocate(state, L'x'); }
BENCHMARK(BM_TypeLetterNearEndMiddleCollapsed)->Unit(benchmark::kMillisecond);

// "{" re-parses the blocks around it.
void BM_TypeBraceNearEndMiddleCollapsed(benchmark::State& state) { TypeAndLocate(state, L'{'); }
BENCHMARK(BM_TypeBraceNearEndMiddleCollapsed)->Unit(benchmark::kMillisecond);

void BM_CaretPositionNearEndMiddleCollapsed(benchmark::State& state) {
  TSR_BENCH_OUTLINE(state, f);
  for (auto _ : state) {
    CPoint point;
    f->edit->OffsetToPoint(f->nearEnd, point);
    benchmark::DoNotOptimize(point);
  }
}
BENCHMARK(BM_CaretPositionNearEndMiddleCollapsed)->Unit(benchmark::kMicrosecond);

void BM_LastVisibleRowStartMiddleCollapsed(benchmark::State& state) {
  TSR_BENCH_OUTLINE(state, f);
  CTsrEditCtrl& edit = *f->edit;
  const int nLastVisible = edit.GetRowCount() - edit.GetHiddenRowCount();
  for (auto _ : state) benchmark::DoNotOptimize(edit.RowToOffset(nLastVisible, TRUE));
}
BENCHMARK(BM_LastVisibleRowStartMiddleCollapsed)->Unit(benchmark::kMicrosecond);

// Scrolling one row down from the row of the collapsed block passes its
// hundred thousand hidden rows in one step.
void BM_ScrollPastMiddleBlock(benchmark::State& state) {
  TSR_BENCH_OUTLINE(state, f);
  CTsrEditCtrl& edit = *f->edit;
  const int nBlockRow = edit.OffsetToRow(f->middle->m_nStart, FALSE, TRUE);
  for (auto _ : state) {
    state.PauseTiming();
    edit.ScrollText(SB_VERT, SB_THUMBPOSITION, nBlockRow);
    state.ResumeTiming();
    edit.ScrollText(SB_VERT, SB_LINEDOWN, 0);
  }
}
BENCHMARK(BM_ScrollPastMiddleBlock)->Unit(benchmark::kMillisecond);

// Collapsing or expanding the middle block, with the repaint it asks for.
void BM_ToggleMiddleBlock(benchmark::State& state) {
  TSR_BENCH_OUTLINE(state, f);
  for (auto _ : state) f->edit->ToggleOutlineNode(f->middle);
  if (!f->middle->IsCollapsed()) f->edit->ToggleOutlineNode(f->middle);
}
BENCHMARK(BM_ToggleMiddleBlock)->Unit(benchmark::kMillisecond);

}  // namespace

// Editing a large text: typing and deleting in the middle, row lookups of the
// last row and inserting a 1 MB block. Needs the corpus (make bench).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchCorpus.h"
#include "editctrl/TsrEditCtrl.h"

namespace {

class BenchParent : public CWnd {};

struct EditFixture {
  explicit EditFixture(const std::string& corpus) {
    parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0);
    edit = std::make_unique<CTsrEditCtrl>();
    edit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &parent, 1);
    const CString text = CString::FromUtf8(corpus);
    edit->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
  }
  ~EditFixture() {
    edit.reset();
    parent.DestroyWindow();
  }
  BenchParent parent;
  std::unique_ptr<CTsrEditCtrl> edit;
};

// The control with c_like.c loaded, made once; null without the corpus.
CTsrEditCtrl* BenchEdit() {
  static std::unique_ptr<EditFixture> fixture;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (auto corpus = tsr::bench::ReadCorpusFile("c_like.c")) fixture = std::make_unique<EditFixture>(*corpus);
  }
  return fixture ? fixture->edit.get() : nullptr;
}

#define TSR_BENCH_EDIT(state, var)                                                        \
  CTsrEditCtrl* var##_ptr = BenchEdit();                                                  \
  if (var##_ptr == nullptr) {                                                             \
    (state).SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)"); \
    return;                                                                               \
  }                                                                                       \
  CTsrEditCtrl& var = *var##_ptr

void BM_TypeCharInMiddle(benchmark::State& state) {
  TSR_BENCH_EDIT(state, edit);
  const int nMiddle = edit.RowToOffset(edit.GetRowCount() / 2, FALSE);
  for (auto _ : state) {
    edit.SetCaret(nMiddle, TRUE, FALSE);
    edit.InsertChar(L'x', TRUE);
    state.PauseTiming();
    edit.DeleteText(nMiddle, nMiddle + 1, FALSE);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TypeCharInMiddle)->Unit(benchmark::kMillisecond);

void BM_DeleteCharInMiddle(benchmark::State& state) {
  TSR_BENCH_EDIT(state, edit);
  const int nMiddle = edit.RowToOffset(edit.GetRowCount() / 2, FALSE) + 1;
  for (auto _ : state) {
    state.PauseTiming();
    edit.InsertText(L"x", nMiddle, FALSE);
    edit.SetCaret(nMiddle, TRUE, FALSE);
    state.ResumeTiming();
    edit.DeleteChar(TRUE);
  }
}
BENCHMARK(BM_DeleteCharInMiddle)->Unit(benchmark::kMillisecond);

void BM_RowToOffsetLastRow(benchmark::State& state) {
  TSR_BENCH_EDIT(state, edit);
  const int nLast = edit.GetRowCount();
  for (auto _ : state) benchmark::DoNotOptimize(edit.RowToOffset(nLast, TRUE));
}
BENCHMARK(BM_RowToOffsetLastRow)->Unit(benchmark::kMicrosecond);

void BM_OffsetToRowLastRow(benchmark::State& state) {
  TSR_BENCH_EDIT(state, edit);
  const int nOffset = edit.GetTextLength();
  for (auto _ : state) benchmark::DoNotOptimize(edit.OffsetToRow(nOffset, FALSE, TRUE));
}
BENCHMARK(BM_OffsetToRowLastRow)->Unit(benchmark::kMicrosecond);

void BM_InsertOneMegabyteBlock(benchmark::State& state) {
  TSR_BENCH_EDIT(state, edit);
  const CString strBlock = edit.GetText().Mid(0, 1 << 20);
  const int nMiddle = edit.RowToOffset(edit.GetRowCount() / 2, FALSE);
  for (auto _ : state) {
    edit.InsertText(strBlock, nMiddle, TRUE);
    state.PauseTiming();
    edit.DeleteText(nMiddle, nMiddle + strBlock.GetLength(), FALSE);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsertOneMegabyteBlock)->Unit(benchmark::kMillisecond);

}  // namespace

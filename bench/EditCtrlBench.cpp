// Editing a large text: typing and deleting in the middle, row lookups of the
// last row, inserting a 1 MB block, keystrokes spread over the text, a whole
// text's worth of replacements made one edit at a time, and typing into a
// text of 100 MB with the memory its storage takes. Needs the corpus (make bench).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchCorpus.h"
#include "editctrl/TsrEditCtrl.h"

namespace {

class BenchParent : public CWnd {};

// The control, with what its storage holds made measurable. Asked to, it
// measures text as if every character had the same advance, which takes the
// font engine's shaping out of a figure and leaves the control's own work.
class BenchEditCtrl : public CTsrEditCtrl {
public:
  size_t TextBytes() const { return m_strText.AllocatedBytes(); }
  size_t IndexBytes() { return Lines().AllocatedBytes(); }
  CSize GetTextSize(CDC* pDC, LPCTSTR lpszText, int nLength) override {
    if (!m_bFixedAdvance) return CTsrEditCtrl::GetTextSize(pDC, lpszText, nLength);
    return CSize(nLength * m_nAveCharWidth, m_nLineHeight);
  }
  BOOL m_bFixedAdvance = FALSE;
};

// Argument 1 of a benchmark measures with fixed advances for its run.
class MeasuringFor {
public:
  MeasuringFor(const benchmark::State& state, BenchEditCtrl& edit) : m_edit(edit) {
    m_edit.m_bFixedAdvance = state.range(0) != 0;
  }
  ~MeasuringFor() { m_edit.m_bFixedAdvance = FALSE; }
  MeasuringFor(const MeasuringFor&) = delete;
  MeasuringFor& operator=(const MeasuringFor&) = delete;

private:
  BenchEditCtrl& m_edit;
};

struct EditFixture {
  explicit EditFixture(const std::string& corpus) : text(CString::FromUtf8(corpus)) {
    parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0);
    edit = std::make_unique<BenchEditCtrl>();
    edit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &parent, 1);
    Reload();
  }
  ~EditFixture() {
    edit.reset();
    parent.DestroyWindow();
  }
  void Reload() { edit->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString())); }
  const CString text;
  BenchParent parent;
  std::unique_ptr<BenchEditCtrl> edit;
};

// The control with c_like.c loaded, made once; null without the corpus.
EditFixture* BenchFixture() { return tsr::bench::CorpusFixture<EditFixture>("c_like.c"); }

BenchEditCtrl* BenchEdit() {
  EditFixture* fixture = BenchFixture();
  return fixture ? fixture->edit.get() : nullptr;
}

#define TSR_BENCH_EDIT(state, var)                                                        \
  BenchEditCtrl* var##_ptr = BenchEdit();                                                 \
  if (var##_ptr == nullptr) {                                                             \
    (state).SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)"); \
    return;                                                                               \
  }                                                                                       \
  BenchEditCtrl& var = *var##_ptr

// The clock is stopped only every kBatch keys to take the typed characters
// out again: stopping and starting it costs more than a keystroke.
constexpr int kBatch = 100;

void BM_TypeCharInMiddle(benchmark::State& state) {
  TSR_BENCH_EDIT(state, edit);
  const MeasuringFor measuring(state, edit);
  const int nMiddle = edit.RowToOffset(edit.GetRowCount() / 2, FALSE);
  int nTyped = 0;
  for (auto _ : state) {
    edit.SetCaret(nMiddle, TRUE, FALSE);
    edit.InsertChar(L'x', TRUE);
    if (++nTyped == kBatch) {
      state.PauseTiming();
      edit.DeleteText(nMiddle, nMiddle + nTyped, FALSE);
      nTyped = 0;
      state.ResumeTiming();
    }
  }
  edit.DeleteText(nMiddle, nMiddle + nTyped, FALSE);
}
BENCHMARK(BM_TypeCharInMiddle)->Unit(benchmark::kMicrosecond)->ArgName("fixed_advance")->Arg(0)->Arg(1);

void BM_DeleteCharInMiddle(benchmark::State& state) {
  TSR_BENCH_EDIT(state, edit);
  const MeasuringFor measuring(state, edit);
  const int nMiddle = edit.RowToOffset(edit.GetRowCount() / 2, FALSE) + 1;
  int nLeft = 0;
  for (auto _ : state) {
    if (nLeft == 0) {
      state.PauseTiming();
      edit.InsertText(CString(L'x', kBatch), nMiddle, FALSE);
      nLeft = kBatch;
      state.ResumeTiming();
    }
    edit.SetCaret(nMiddle, TRUE, FALSE);
    edit.DeleteChar(TRUE);
    --nLeft;
  }
  edit.DeleteText(nMiddle, nMiddle + nLeft, FALSE);
}
BENCHMARK(BM_DeleteCharInMiddle)->Unit(benchmark::kMicrosecond)->ArgName("fixed_advance")->Arg(0)->Arg(1);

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
  // The first block makes the storage grow, once for all that follow: that
  // is done before the clock runs.
  edit.InsertText(strBlock, nMiddle, TRUE);
  edit.DeleteText(nMiddle, nMiddle + strBlock.GetLength(), FALSE);
  for (auto _ : state) {
    edit.InsertText(strBlock, nMiddle, TRUE);
    state.PauseTiming();
    edit.DeleteText(nMiddle, nMiddle + strBlock.GetLength(), FALSE);
    // A history of hundreds of 4 MB records would make every block's record
    // land in fresh memory, and the figure that of the page faults.
    edit.EmptyUndoList();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsertOneMegabyteBlock)->Unit(benchmark::kMillisecond);

}  // namespace

// 1,000 characters typed at rows spread evenly from the top of the text to its
// bottom, each with its caret and row bookkeeping: the place of the edit
// travels the whole text once.
void BM_ThousandKeystrokesSpreadOverText(benchmark::State& state) {
  TSR_BENCH_EDIT(state, edit);
  const MeasuringFor measuring(state, edit);
  constexpr int kKeys = 1000;
  const int nRows = edit.GetRowCount();
  for (auto _ : state) {
    std::vector<int> offsets;
    for (int k = 0; k < kKeys; ++k) {
      // The row starts are taken before each key, behind the keys typed above.
      const int nOffset = edit.RowToOffset(static_cast<int>(static_cast<long long>(nRows) * k / kKeys), FALSE);
      edit.SetCaret(nOffset, TRUE, FALSE);
      edit.InsertChar(L'x', FALSE);
      offsets.push_back(nOffset);
    }
    state.PauseTiming();
    for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) edit.DeleteText(*it, *it + 1, FALSE);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ThousandKeystrokesSpreadOverText)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ArgName("fixed_advance")
    ->Arg(0)
    ->Arg(1);

// Every occurrence of a word replaced by a longer one, as a replace-all makes
// it: a deletion and an insertion at each match, with redrawing switched off.
void ReplaceAllByEdits(benchmark::State& state, const wchar_t* pszFind, const wchar_t* pszReplace) {
  EditFixture* f = BenchFixture();
  if (f == nullptr) {
    state.SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)");
    return;
  }
  BenchEditCtrl& edit = *f->edit;
  const MeasuringFor measuring(state, edit);
  const std::wstring_view find(pszFind);
  const int nFind = static_cast<int>(find.size());
  const int nReplace = static_cast<int>(std::wstring_view(pszReplace).size());
  std::vector<int> matches;
  for (size_t p = f->text.view().find(find); p != std::wstring_view::npos; p = f->text.view().find(find, p + 1))
    matches.push_back(static_cast<int>(p));
  for (auto _ : state) {
    edit.SetRedraw(FALSE);
    int nShift = 0;
    for (int nMatch : matches) {
      const int nAt = nMatch + nShift;
      edit.DeleteText(nAt, nAt + nFind, FALSE);
      edit.InsertText(pszReplace, nAt, FALSE);
      nShift += nReplace - nFind;
    }
    edit.SetRedraw(TRUE);
    state.PauseTiming();
    f->Reload();
    state.ResumeTiming();
  }
  state.counters["matches"] = static_cast<double>(matches.size());
}

void BM_ReplaceAllStatic(benchmark::State& state) { ReplaceAllByEdits(state, L"static", L"static_x"); }
BENCHMARK(BM_ReplaceAllStatic)->Unit(benchmark::kMillisecond)->Iterations(5)->ArgName("fixed_advance")->Arg(0)->Arg(1);

void BM_ReplaceAllStrlen(benchmark::State& state) { ReplaceAllByEdits(state, L"strlen", L"strlen_x"); }
BENCHMARK(BM_ReplaceAllStrlen)->Unit(benchmark::kMillisecond)->Iterations(3)->ArgName("fixed_advance")->Arg(0)->Arg(1);

// c_like.c repeated to 100 MB, loaded once.
EditFixture* LargeFixture() {
  static std::unique_ptr<EditFixture> fixture;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (auto corpus = tsr::bench::ReadCorpusFile("c_like.c")) {
      std::string large;
      while (large.size() < 100'000'000) large += *corpus;
      fixture = std::make_unique<EditFixture>(large);
    }
  }
  return fixture.get();
}

void BM_TypeCharInMiddleOf100MB(benchmark::State& state) {
  EditFixture* f = LargeFixture();
  if (f == nullptr) {
    state.SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)");
    return;
  }
  BenchEditCtrl& edit = *f->edit;
  const MeasuringFor measuring(state, edit);
  const int nMiddle = edit.RowToOffset(edit.GetRowCount() / 2, FALSE);
  // The view scrolls to the middle, and the storage makes room for typing,
  // once before the clock runs.
  edit.SetCaret(nMiddle, TRUE, FALSE);
  edit.InsertChar(L'x', TRUE);
  edit.DeleteText(nMiddle, nMiddle + 1, FALSE);
  int nTyped = 0;
  for (auto _ : state) {
    edit.SetCaret(nMiddle, TRUE, FALSE);
    edit.InsertChar(L'x', TRUE);
    if (++nTyped == kBatch) {
      state.PauseTiming();
      edit.DeleteText(nMiddle, nMiddle + nTyped, FALSE);
      nTyped = 0;
      state.ResumeTiming();
    }
  }
  edit.DeleteText(nMiddle, nMiddle + nTyped, FALSE);
  const double nChars = edit.GetTextLength();
  const double nRows = edit.GetRowCount();
  state.counters["chars"] = nChars;
  state.counters["rows"] = nRows;
  state.counters["text_MB"] = static_cast<double>(edit.TextBytes()) / 1e6;
  state.counters["text_bytes_per_char"] = static_cast<double>(edit.TextBytes()) / nChars;
  state.counters["index_MB"] = static_cast<double>(edit.IndexBytes()) / 1e6;
  state.counters["index_bytes_per_row"] = static_cast<double>(edit.IndexBytes()) / nRows;
}
BENCHMARK(BM_TypeCharInMiddleOf100MB)->Unit(benchmark::kMicrosecond)->ArgName("fixed_advance")->Arg(0)->Arg(1);

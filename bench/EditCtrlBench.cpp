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

// The control, with what its storage holds made measurable.
class BenchEditCtrl : public CTsrEditCtrl {
public:
  size_t TextBytes() const { return m_strText.AllocatedBytes(); }
  size_t IndexBytes() { return Lines().AllocatedBytes(); }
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
EditFixture* BenchFixture() {
  static std::unique_ptr<EditFixture> fixture;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (auto corpus = tsr::bench::ReadCorpusFile("c_like.c")) fixture = std::make_unique<EditFixture>(*corpus);
  }
  return fixture.get();
}

CTsrEditCtrl* BenchEdit() {
  EditFixture* fixture = BenchFixture();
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

// 1,000 characters typed at rows spread evenly from the top of the text to its
// bottom, each with its caret and row bookkeeping: the place of the edit
// travels the whole text once.
void BM_ThousandKeystrokesSpreadOverText(benchmark::State& state) {
  TSR_BENCH_EDIT(state, edit);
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
BENCHMARK(BM_ThousandKeystrokesSpreadOverText)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every occurrence of a word replaced by a longer one, as a replace-all makes
// it: a deletion and an insertion at each match, with redrawing switched off.
void ReplaceAllByEdits(benchmark::State& state, const wchar_t* pszFind, const wchar_t* pszReplace) {
  EditFixture* f = BenchFixture();
  if (f == nullptr) {
    state.SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)");
    return;
  }
  CTsrEditCtrl& edit = *f->edit;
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
BENCHMARK(BM_ReplaceAllStatic)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReplaceAllStrlen(benchmark::State& state) { ReplaceAllByEdits(state, L"strlen", L"strlen_x"); }
BENCHMARK(BM_ReplaceAllStrlen)->Unit(benchmark::kMillisecond)->Iterations(3);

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
  const int nMiddle = edit.RowToOffset(edit.GetRowCount() / 2, FALSE);
  // The view scrolls to the middle, and the storage makes room for typing,
  // once before the clock runs.
  edit.SetCaret(nMiddle, TRUE, FALSE);
  edit.InsertChar(L'x', TRUE);
  edit.DeleteText(nMiddle, nMiddle + 1, FALSE);
  for (auto _ : state) {
    edit.SetCaret(nMiddle, TRUE, FALSE);
    edit.InsertChar(L'x', TRUE);
    state.PauseTiming();
    edit.DeleteText(nMiddle, nMiddle + 1, FALSE);
    state.ResumeTiming();
  }
  const double nChars = edit.GetTextLength();
  const double nRows = edit.GetRowCount();
  state.counters["chars"] = nChars;
  state.counters["rows"] = nRows;
  state.counters["text_MB"] = static_cast<double>(edit.TextBytes()) / 1e6;
  state.counters["text_bytes_per_char"] = static_cast<double>(edit.TextBytes()) / nChars;
  state.counters["index_MB"] = static_cast<double>(edit.IndexBytes()) / 1e6;
  state.counters["index_bytes_per_row"] = static_cast<double>(edit.IndexBytes()) / nRows;
}
BENCHMARK(BM_TypeCharInMiddleOf100MB)->Unit(benchmark::kMicrosecond);

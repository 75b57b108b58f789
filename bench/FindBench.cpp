// Find and replace in c_like.c (11 MB): a search that passes the whole text
// to the name on its first row, down through the wrap and up through it,
// with and without match case and whole word; one replacement near the end;
// every "static" and every "strlen" replaced. Needs the corpus (make bench).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchCorpus.h"
#include "editctrl/TsrEditCtrl.h"

namespace {

class BenchParent : public CWnd {};

// Asked to, the control measures text as if every character had the same
// advance, which takes the font engine's shaping out of a figure.
class FindBenchCtrl : public CTsrEditCtrl {
public:
  CSize GetTextSize(CDC* pDC, LPCTSTR lpszText, int nLength) override {
    if (!m_bFixedAdvance) return CTsrEditCtrl::GetTextSize(pDC, lpszText, nLength);
    return CSize(nLength * m_nAveCharWidth, m_nLineHeight);
  }
  BOOL m_bFixedAdvance = FALSE;
};

struct FindFixture {
  explicit FindFixture(const std::string& corpus) : text(CString::FromUtf8(corpus)) {
    parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0);
    edit = std::make_unique<FindBenchCtrl>();
    edit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &parent, 1);
    Reload();
  }
  void Reload() { edit->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString())); }
  const CString text;
  BenchParent parent;
  std::unique_ptr<FindBenchCtrl> edit;
};

#define TSR_FIND_FIXTURE(state, var) TSR_BENCH_REQUIRE_FIXTURE(state, FindFixture, "c_like.c", var)

// Arguments: 0 match case, 1 without match case, 2 whole word (and match
// case); then 0 searches only, 1 also selects what it finds as FindText does,
// which scrolls the view across the whole text.
void FindFirstRowName(benchmark::State& state, BOOL bDown) {
  TSR_FIND_FIXTURE(state, f);
  FindBenchCtrl& edit = *f->edit;
  const BOOL bMatchCase = state.range(0) != 1;
  const BOOL bWholeWord = state.range(0) == 2;
  const BOOL bSelect = state.range(1) != 0;
  const int nFrom = bDown ? edit.GetTextLength() : 0;
  for (auto _ : state) {
    state.PauseTiming();
    edit.SetSel(-1, -1);
    edit.SetCaret(nFrom, TRUE, FALSE);
    state.ResumeTiming();
    int nOffset = -1;
    int nLength = 0;
    const BOOL bFound = bSelect ? edit.FindText(L"fn00000", bDown, bMatchCase, bWholeWord)
                                : edit.SearchText(nOffset, nLength, L"fn00000", bDown, bMatchCase, bWholeWord);
    if (!bFound) state.SkipWithError("not found");
  }
}

void BM_FindDownFromEndThroughWrap(benchmark::State& state) { FindFirstRowName(state, TRUE); }
BENCHMARK(BM_FindDownFromEndThroughWrap)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"case_word", "select"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}});

void BM_FindUpFromStartThroughWrap(benchmark::State& state) { FindFirstRowName(state, FALSE); }
BENCHMARK(BM_FindUpFromStartThroughWrap)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"case_word", "select"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}});

// The last "static" of the text replaced, and the next one found through the
// wrap; each replacement is undone again outside the clock.
void BM_ReplaceTextNearEnd(benchmark::State& state) {
  TSR_FIND_FIXTURE(state, f);
  FindBenchCtrl& edit = *f->edit;
  const int nLast = static_cast<int>(f->text.view().rfind(L"static"));
  for (auto _ : state) {
    state.PauseTiming();
    edit.SetSel(nLast, nLast + 6);
    state.ResumeTiming();
    if (!edit.ReplaceText(L"static", L"extern", TRUE, TRUE, FALSE)) state.SkipWithError("not replaced");
    state.PauseTiming();
    edit.Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReplaceTextNearEnd)->Unit(benchmark::kMillisecond);

// Every "static" of the text found in turn, as Replace All meets them:
// argument 0 searches only, 1 also selects each one as FindText does.
void BM_FindEveryStatic(benchmark::State& state) {
  TSR_FIND_FIXTURE(state, f);
  FindBenchCtrl& edit = *f->edit;
  const BOOL bSelect = state.range(0) != 0;
  int nFound = 0;
  for (auto _ : state) {
    state.PauseTiming();
    edit.SetSel(-1, -1);
    edit.SetCaret(0, TRUE, FALSE);
    state.ResumeTiming();
    nFound = 0;
    int nOffset = 0;
    int nLength = 0;
    int nPrev = -1;
    while (edit.SearchText(nOffset, nLength, L"static", TRUE, TRUE, FALSE) && nOffset > nPrev) {
      nPrev = nOffset;
      ++nFound;
      if (bSelect) edit.SetSel(nOffset, nOffset + nLength);
      else edit.SetSelection(nOffset, nOffset + nLength, TRUE, FALSE);
    }
  }
  state.counters["found"] = nFound;
}
BENCHMARK(BM_FindEveryStatic)->Unit(benchmark::kMillisecond)->ArgName("select")->Arg(0)->Arg(1);

// Argument: 1 measures text with fixed advances.
void ReplaceAllOf(benchmark::State& state, const wchar_t* pszFind, const wchar_t* pszReplace) {
  TSR_FIND_FIXTURE(state, f);
  FindBenchCtrl& edit = *f->edit;
  edit.m_bFixedAdvance = state.range(0) != 0;
  int nCount = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f->Reload();
    state.ResumeTiming();
    nCount = edit.ReplaceAll(pszFind, pszReplace, TRUE, TRUE, FALSE);
  }
  edit.m_bFixedAdvance = FALSE;
  f->Reload();
  state.counters["replaced"] = nCount;
}

void BM_ReplaceAllStatic(benchmark::State& state) { ReplaceAllOf(state, L"static", L"extern"); }
BENCHMARK(BM_ReplaceAllStatic)->Unit(benchmark::kMillisecond)->Iterations(5)->ArgName("fixed_advance")->Arg(0)->Arg(1);

void BM_ReplaceAllStrlen(benchmark::State& state) { ReplaceAllOf(state, L"strlen", L"extern"); }
BENCHMARK(BM_ReplaceAllStrlen)->Unit(benchmark::kMillisecond)->Iterations(3)->ArgName("fixed_advance")->Arg(0)->Arg(1);

}  // namespace

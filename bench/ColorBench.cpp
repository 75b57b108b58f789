// Colour decisions of one screen: the areas of 60 rows near the end of a large C
// file, with the backward search for a block comment open above them, and the
// per-character walk that the painter and the exports run over them.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchCorpus.h"
#include "editctrl/TsrEditCtrl.h"

namespace {

constexpr int kScreenRows = 60;

class BenchCtrl : public CTsrEditCtrl {
public:
  void SetText(const CString& text) { TextAssign(text); }
};

CString ReadDefinition(const wchar_t* name) { return tsr::LoadUtf16Resource(name, RT_RCDATA); }

struct Screen {
  int start = 0;
  int end = 0;
};

// The rows [first, first + kScreenRows) counted back from the end of the text.
Screen ScreenNearEnd(const CString& text, int rowsFromEnd) {
  const std::wstring& s = text.str();
  std::vector<int> rowStarts{0};
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == L'\n') rowStarts.push_back(static_cast<int>(i + 1));
  const int first = std::max(0, static_cast<int>(rowStarts.size()) - rowsFromEnd);
  const int last = std::min(static_cast<int>(rowStarts.size()) - 1, first + kScreenRows);
  return {rowStarts[static_cast<size_t>(first)], rowStarts[static_cast<size_t>(last)] - 1};
}

struct Fixture {
  BenchCtrl ctrl;
  Screen screen;
};

Fixture* MakeFixture(benchmark::State& state, int rowsFromEnd) {
  static Fixture* fixture = nullptr;
  if (!fixture) {
    auto text = tsr::bench::ReadCorpusFile("c_like.c");
    if (!text) return nullptr;
    fixture = new Fixture;
    fixture->ctrl.LoadXMLSettingsFromBuffer(ReadDefinition(L"cpp.xml"));
    fixture->ctrl.SetText(CString::FromUtf8(*text));
  }
  fixture->screen = ScreenNearEnd(fixture->ctrl.GetText(), rowsFromEnd);
  state.counters["chars"] = fixture->screen.end - fixture->screen.start + 1;
  return fixture;
}

void BM_ColorAreasOfOneScreen(benchmark::State& state) {
  Fixture* f = MakeFixture(state, static_cast<int>(state.range(0)));
  if (!f) {
    state.SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)");
    return;
  }
  for (auto _ : state) {
    CTsrEditColorWalk walk(f->ctrl, f->screen.start, f->screen.end);
    benchmark::DoNotOptimize(walk.GetAreas().GetCount());
  }
}

void BM_ColorOfEveryCharacterOfOneScreen(benchmark::State& state) {
  Fixture* f = MakeFixture(state, static_cast<int>(state.range(0)));
  if (!f) {
    state.SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)");
    return;
  }
  const CString& text = f->ctrl.GetText();
  for (auto _ : state) {
    CTsrEditColorWalk walk(f->ctrl, f->screen.start, f->screen.end);
    COLORREF sum = 0;
    for (int i = f->screen.start; i <= f->screen.end; ++i) {
      COLORREF fore = 0, back = 0;
      walk.GetColor(i, text[i], fore, back);
      sum += fore;
    }
    benchmark::DoNotOptimize(sum);
  }
}

// Applying the largest built-in definition, as every view does when it opens a file.
void BM_LoadPowerShellDefinition(benchmark::State& state) {
  const CString text = ReadDefinition(L"PowerShell.xml");
  CTsrEditCtrl ctrl;
  for (auto _ : state) benchmark::DoNotOptimize(ctrl.LoadXMLSettingsFromBuffer(text));
}

// A definition with n keywords in one group: the reader's cost must grow with n, not n squared.
void BM_LoadLongKeywordGroup(benchmark::State& state) {
  std::wstring text = L"<COLOR_DATA><KEYWORDS><Color>0000ff</Color>";
  for (int64_t i = 0; i < state.range(0); ++i) text += L"<Keyword>k" + std::to_wstring(i) + L"</Keyword>";
  text += L"</KEYWORDS></COLOR_DATA>";
  const CString definition(text);
  CTsrEditCtrl ctrl;
  for (auto _ : state) benchmark::DoNotOptimize(ctrl.LoadXMLSettingsFromBuffer(definition));
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_LoadPowerShellDefinition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadLongKeywordGroup)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// 100 rows from the end: near the end of the file, as a person scrolled down sees it.
BENCHMARK(BM_ColorAreasOfOneScreen)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColorOfEveryCharacterOfOneScreen)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

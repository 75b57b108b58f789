// The outline parser on large texts: a whole parse of the C-like corpus file
// and of a namespace of 5,000 classes, and one keystroke's re-parse ("{" typed
// inside a method of that namespace), done the way the control does it.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchCorpus.h"
#include "outline/TsrOutlineChanges.h"
#include "outline/TsrOutlineNode.h"
#include "outline/TsrOutlineParser.h"

namespace {

constexpr int kClasses = 5000;

CString NamespaceText() {
  std::wstring s = L"namespace big {\n";
  for (int i = 0; i < kClasses; ++i) {
    const std::wstring n = std::to_wstring(i);
    s += L"// class number " + n + L"\nclass C" + n + L" : public Base {\npublic:\n";
    s += L"  int Get" + n + L"(int a) const {\n    if (a > " + n +
         L") {\n      return a; /* high */\n    }\n"
         L"    return \"x{\" == 0;\n  }\n";
    s += L"  void Set" + n + L"(int v) { m_v = v; }\nprivate:\n  int m_v;\n};\n";
  }
  s += L"}\n";
  return CString(s);
}

void ParseWhole(CTsrOutlineParser& parser, const CString& text, CTsrOutlineNode& root) {
  TSR_EDIT_OUTLINE_CHANGES changes(0, text.GetLength());
  parser.UpdateOutlining(text, 0, text.GetLength(), &root, &changes);
}

void RunWholeParse(benchmark::State& state, const CString& text) {
  CTsrOutlineParser parser;
  parser.SetDefaultBlockTypes();
  int nodes = 0;
  for (auto _ : state) {
    CTsrOutlineNode root;
    ParseWhole(parser, text, root);
    state.PauseTiming();
    nodes = root.CountNodes(TRUE);
    root.DeleteAllChildren();
    state.ResumeTiming();
  }
  state.counters["nodes"] = nodes;
  state.counters["chars"] = text.GetLength();
}

void BM_ParseCLikeFile(benchmark::State& state) {
  TSR_BENCH_REQUIRE_CORPUS(state, "c_like.c", bytes);
  RunWholeParse(state, CString::FromUtf8(bytes));
}
BENCHMARK(BM_ParseCLikeFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ParseNamespaceOf5000Classes(benchmark::State& state) { RunWholeParse(state, NamespaceText()); }
BENCHMARK(BM_ParseNamespaceOf5000Classes)->Unit(benchmark::kMillisecond)->Iterations(5);

// Typing "{" at the start of a method body in the middle class: the nodes
// shift, the parser re-reads the range around it, and the removed nodes are
// freed. The change of the text itself is the control's and not timed.
void BM_TypeBraceInsideAMethod(benchmark::State& state) {
  const CString original = NamespaceText();
  const int at = original.Find(L"int Get2500(int a) const {\n") + 27;
  CTsrOutlineParser parser;
  parser.SetDefaultBlockTypes();
  for (auto _ : state) {
    state.PauseTiming();
    CString text = original;
    CTsrOutlineNode root;
    ParseWhole(parser, text, root);
    text.Insert(at, L'{');
    state.ResumeTiming();

    root.OnInsertText(at, 1);
    {
      TSR_EDIT_OUTLINE_CHANGES changes(at, at + 2);
      parser.UpdateOutlining(text, at, 1, &root, &changes);
    }

    state.PauseTiming();
    root.DeleteAllChildren();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TypeBraceInsideAMethod)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

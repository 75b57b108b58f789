// The editor's parser in tag mode on a large XML document: a whole parse of the
// markup corpus file with the outline part of "markup.xml", the way the
// control builds its tree after loading the file.
#include <benchmark/benchmark.h>

#include <string>

#include "app/XmlOutlineParser.h"
#include "bench/BenchCorpus.h"
#include "outline/TsrOutlineChanges.h"
#include "outline/TsrOutlineNode.h"

namespace {

// What the outline part of "markup.xml" sets up.
void ConfigureMarkup(CXmlOutlineParser& parser) {
  parser.RemoveAllBlockTypes();
  parser.AddEscapeSequence(L"\\\"");
  parser.AddEscapeSequence(L"\\'");
  parser.AddEscapeSequence(L"\\\\");
  parser.AddBlockType(L"\"", L"\"", L"", FALSE, TRUE, nullptr);
  parser.AddBlockType(L"'", L"'", L"", FALSE, TRUE, nullptr);
  parser.AddBlockType(L"<!--", L"-->", L"Comment", FALSE, TRUE, nullptr);
  parser.m_strDelimiters = L" \t\n,./?<>;:\"'{[}]~`%^&*()-+=!\\";
  parser.m_bCaseSensitive = FALSE;
  parser.m_bWholeWords = TRUE;
  parser.SetXmlMode(TRUE);
}

void BM_ParseMarkupFile(benchmark::State& state) {
  TSR_BENCH_REQUIRE_CORPUS(state, "markup.xml", bytes);
  const CString text = CString::FromUtf8(bytes);
  int nodes = 0;
  for (auto _ : state) {
    // A new parser each time: the tag-made types are part of the work.
    CXmlOutlineParser parser;
    ConfigureMarkup(parser);
    CTsrOutlineNode root;
    {
      TSR_EDIT_OUTLINE_CHANGES changes(0, text.GetLength());
      parser.UpdateOutlining(text, 0, text.GetLength(), &root, &changes);
    }
    state.PauseTiming();
    nodes = root.CountNodes(TRUE);
    root.DeleteAllChildren();
    state.ResumeTiming();
  }
  state.counters["nodes"] = nodes;
  state.counters["chars"] = text.GetLength();
}
BENCHMARK(BM_ParseMarkupFile)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// The editor's parser in tag mode on a large XML document: a whole parse of the
// markup corpus file with the outline part of "markup.xml", the way the
// control builds its tree after loading the file, and keystrokes inside an
// element near the end of it, each with the re-parse that follows it.
#include <benchmark/benchmark.h>

#include <string>

#include "app/XmlOutlineParser.h"
#include "bench/BenchCorpus.h"
#include "editctrl/GapBuffer.h"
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

// Typing one character into the text of the last "<text>" element and taking
// it out again, each keystroke followed by its re-parse as the control does:
// the tree follows the text, then the parser reads the block around the edit.
// Argument 0 types a letter, 1 a "<" that opens a tag inside the element.
void BM_KeystrokeNearTheEnd(benchmark::State& state) {
  TSR_BENCH_REQUIRE_CORPUS(state, "markup.xml", bytes);
  GapBuffer text(CString::FromUtf8(bytes).view());
  const std::wstring_view all = text.Contiguous(0, text.GetLength());
  const size_t nElement = all.rfind(L"<text ");
  const size_t nValue = nElement == std::wstring_view::npos ? nElement : all.find(L">value ", nElement);
  if (nValue == std::wstring_view::npos) {
    state.SkipWithError("no <text> element in markup.xml");
    return;
  }
  const int at = static_cast<int>(nValue) + 1;
  const wchar_t* key = state.range(0) == 0 ? L"x" : L"<";
  CXmlOutlineParser parser;
  ConfigureMarkup(parser);
  CTsrOutlineNode root;
  {
    TSR_EDIT_OUTLINE_CHANGES changes(0, text.GetLength());
    parser.UpdateOutlining(text.View(), 0, text.GetLength(), &root, &changes);
  }
  bool bTyped = false;
  for (auto _ : state) {
    if (!bTyped) {
      text.Insert(at, key);
      root.OnInsertText(at, 1);
      TSR_EDIT_OUTLINE_CHANGES changes(at, at + 2);
      parser.UpdateOutlining(text.View(), at, 1, &root, &changes);
    } else {
      TSR_EDIT_OUTLINE_CHANGES changes(at, at + 1);
      root.RemoveNodesInRange(at, at + 1, &changes);
      root.OnDeleteText(at, at + 1);
      text.Delete(at, 1);
      parser.UpdateOutlining(text.View(), at, 0, &root, &changes);
    }
    bTyped = !bTyped;
  }
  state.counters["nodes"] = root.CountNodes(TRUE);
  state.counters["offset"] = at;
}
BENCHMARK(BM_KeystrokeNearTheEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

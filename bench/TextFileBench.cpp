// Reading and writing the C-like corpus text in each encoding.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/TextFileRead.h"
#include "app/TextFileWrite.h"
#include "bench/BenchCorpus.h"

namespace {

// Gives the short name of an encoding, used both as the scratch file's suffix and as the
// benchmark's label; a value outside the four cases gives "?".
const char* EncodingName(TEXTENCODING e) {
  switch (e) {
    case ENCODING_ANSI: return "ansi";
    case ENCODING_UTF16BE: return "utf16be";
    case ENCODING_UTF16LE: return "utf16le";
    case ENCODING_UTF8: return "utf8";
  }
  return "?";
}

// A private folder for the encoded copies, removed when the benchmark ends.
struct ScratchFolder {
  std::string path;
  // mkdtemp fills in the XXXXXX of tmpl in place; path is set only when the folder was made, so it
  // stays empty on failure.
  ScratchFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tsr-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  // The error_code overload keeps removal failures from throwing out of the destructor.
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

std::string ScratchDir() {
  // The folder is made on the first call and shared by every benchmark in the process, then
  // removed when static objects are destroyed at exit.
  static ScratchFolder folder;
  return folder.path;
}

// Each encoding has its own file, e.g. ENCODING_UTF8 gives <dir>/c_like.utf8, so a read benchmark
// opens exactly what WriteFile wrote for it.
CString ScratchFile(TEXTENCODING e) { return CString::FromUtf8(ScratchDir() + "/c_like." + EncodingName(e)); }

// The corpus as the editor holds it: one wide string with LF line ends.
const std::wstring* CorpusText() {
  // The corpus is read and widened once and kept for the whole process.
  static const std::wstring* text = []() -> const std::wstring* {
    auto bytes = tsr::bench::ReadCorpusFile("c_like.c");
    return bytes ? new std::wstring(tsr::AnsiToWide(*bytes)) : nullptr;
  }();
  return text;
}

size_t WriteFile(const std::wstring& text, TEXTENCODING e) {
  CFile file(ScratchFile(e), CFile::modeCreate | CFile::modeWrite);
  {
    // The inner scope ends the writer before the file's length is taken, so the length includes
    // everything it wrote.
    CTextFileWrite writer(&file, e);
    writer.WriteString(text.c_str(), static_cast<int>(text.size()));
  }
  return static_cast<size_t>(file.GetLength());
}

void BM_Write(benchmark::State& state) {
  const auto e = static_cast<TEXTENCODING>(state.range(0));
  const std::wstring* text = CorpusText();
  if (!text) {
    // Each benchmark skips the same way when the corpus cannot be read, since CorpusText then
    // gives null.
    state.SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) bytes = WriteFile(*text, e);
  // Throughput counts encoded file bytes, so the same text gives different byte counts per
  // encoding.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetLabel(EncodingName(e));
}

void BM_Read(benchmark::State& state) {
  const auto e = static_cast<TEXTENCODING>(state.range(0));
  const std::wstring* text = CorpusText();
  if (!text) {
    state.SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)");
    return;
  }
  // The file is written once, outside the timed loop; each iteration only reopens and decodes it.
  const size_t bytes = WriteFile(*text, e);
  for (auto _ : state) {
    CFile file(ScratchFile(e), CFile::modeRead);
    CTextFileRead reader(&file);
    CString result;
    reader.ReadAll(result, L"\r\n");
    benchmark::DoNotOptimize(result.GetLength());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetLabel(EncodingName(e));
}

// The same reading into a text whose memory is already mapped: what the
// decoding itself costs, without the first touch of a fresh 40 MB result.
void BM_ReadReusedOutput(benchmark::State& state) {
  const auto e = static_cast<TEXTENCODING>(state.range(0));
  const std::wstring* text = CorpusText();
  if (!text) {
    state.SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)");
    return;
  }
  const size_t bytes = WriteFile(*text, e);
  // Declared outside the loop so each iteration decodes into memory the previous one already used.
  std::wstring result;
  for (auto _ : state) {
    CFile file(ScratchFile(e), CFile::modeRead);
    CTextFileRead reader(&file);
    reader.ReadAllLines(result, L"\r\n");
    benchmark::DoNotOptimize(result.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetLabel(EncodingName(e));
}

// Appended after BENCHMARK(...)->, this registers the benchmark once per encoding, all reported in
// milliseconds.
#define TSR_ENCODINGS \
  Arg(ENCODING_ANSI)->Arg(ENCODING_UTF8)->Arg(ENCODING_UTF16LE)->Arg(ENCODING_UTF16BE)->Unit(benchmark::kMillisecond)

BENCHMARK(BM_Read)->TSR_ENCODINGS;
BENCHMARK(BM_ReadReusedOutput)->TSR_ENCODINGS;
BENCHMARK(BM_Write)->TSR_ENCODINGS;

}  // namespace

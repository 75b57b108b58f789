// Finds and reads the benchmark texts that `make bench` writes (TSR_BENCH_CORPUS).
#pragma once

#include <optional>
#include <string>

namespace tsr::bench {

// The bytes of a corpus file ("c_like.c", "markup.xml", "script.ps1"), or
// nothing when TSR_BENCH_CORPUS is unset or the file is missing.
std::optional<std::string> ReadCorpusFile(const char* name);

// Full path of a corpus file, or an empty string.
std::string CorpusPath(const char* name);

}  // namespace tsr::bench

// In a benchmark body: skip with a message when the corpus file is not there.
#define TSR_BENCH_REQUIRE_CORPUS(state, name, var)                                        \
  auto var##_opt = ::tsr::bench::ReadCorpusFile(name);                                    \
  if (!var##_opt) {                                                                       \
    (state).SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)"); \
    return;                                                                               \
  }                                                                                       \
  const std::string& var = *var##_opt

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

// One line of a minified script of nLength characters, without a line feed:
// statements one after another, strings, numbers and calls among them. Made
// here, the same on every run, so that it needs no corpus.
std::string MinifiedScript(int nLength);

// A catalog of nBooks seven-line <book> elements (an author, a title, a
// comment, a price and an empty element each) in one <catalog>, as UTF-8
// with a line feed after every line; 27,600 books make about 5 MB.
// Made here, the same on every run.
std::string XmlCatalog(int nBooks);

// A benchmark's fixture made from a corpus file the first time it is asked
// for (one of each type), or null without the corpus. It is never destroyed:
// its windows must not outlive the window system, which static destruction
// may take down first.
template <class Fixture>
Fixture* CorpusFixture(const char* name) {
  static Fixture* const fixture = [name]() -> Fixture* {
    const std::optional<std::string> corpus = ReadCorpusFile(name);
    return corpus ? new Fixture(*corpus) : nullptr;
  }();
  return fixture;
}

}  // namespace tsr::bench

// In a benchmark body: skip with a message when the corpus file is not there.
#define TSR_BENCH_REQUIRE_CORPUS(state, name, var)                                        \
  auto var##_opt = ::tsr::bench::ReadCorpusFile(name);                                    \
  if (!var##_opt) {                                                                       \
    (state).SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)"); \
    return;                                                                               \
  }                                                                                       \
  const std::string& var = *var##_opt

// In a benchmark body: the fixture made from a corpus file as `var`, or skip
// with a message when the file is not there.
#define TSR_BENCH_REQUIRE_FIXTURE(state, Fixture, name, var)                              \
  Fixture* var = ::tsr::bench::CorpusFixture<Fixture>(name);                              \
  if (var == nullptr) {                                                                   \
    (state).SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)"); \
    return;                                                                               \
  }

#include "bench/BenchCorpus.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tsr::bench {

std::string CorpusPath(const char* name) {
  const char* dir = std::getenv("TSR_BENCH_CORPUS");
  if (!dir || !*dir) return {};
  return std::string(dir) + "/" + name;
}

std::optional<std::string> ReadCorpusFile(const char* name) {
  const std::string path = CorpusPath(name);
  if (path.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace tsr::bench

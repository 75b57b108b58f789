/*
 * Finds benchmark corpus files under the folder named by TSR_BENCH_CORPUS and reads them whole,
 * and builds two texts that depend only on their argument: a minified script and an XML catalog.
 * ReadCorpusFile goes through CorpusPath, so an unset variable and a missing file both give no
 * text.
 */
#include "bench/BenchCorpus.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tsr::bench {

std::string CorpusPath(const char* name) {
  const char* dir = std::getenv("TSR_BENCH_CORPUS");
  // An unset variable and one set to the empty string both count as no corpus, and the path is
  // then empty.
  if (!dir || !*dir) return {};
  return std::string(dir) + "/" + name;
}

std::optional<std::string> ReadCorpusFile(const char* name) {
  const std::string path = CorpusPath(name);
  if (path.empty()) return std::nullopt;
  // Binary mode hands back the file's bytes unchanged, with no line-end translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string MinifiedScript(int nLength) {
  std::string text;
  text.reserve(static_cast<size_t>(nLength) + 100);
  // Whole statements are appended until the text reaches nLength, so it usually overshoots; the
  // resize below cuts it to exactly nLength, possibly in the middle of a statement.
  for (int i = 0; static_cast<int>(text.size()) < nLength; ++i) {
    const std::string n = std::to_string(i);
    text += "var a" + n + "=\"s" + n + "\";function f" + n + "(x,y){return x*" + n + "+y.length;}";
    // The if block follows the statements of i = 0, 7, 14 and so on.
    if (i % 7 == 0) text += "if(a" + n + "!==null){f" + n + "(1,'q');}";
  }
  text.resize(static_cast<size_t>(nLength));
  return text;
}

std::string XmlCatalog(int nBooks) {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<catalog>\n";
  for (int i = 0; i < nBooks; ++i) {
    const std::string n = std::to_string(i);
    text += "  <book id=\"bk" + n + "\" lang=\"en\">\n    <author>Author Number " + n + "</author>\n" +
            "    <title>A Title of Book " + n + "</title>\n    <!-- a comment on book " + n + " -->\n" + "    <price>" +
            std::to_string(i % 100) + ".95</price>\n    <empty/>\n  </book>\n";
  }
  return text + "</catalog>\n";
}

}  // namespace tsr::bench

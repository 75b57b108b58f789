/*
 * Makes a fresh folder under the system temporary folder, removes it with its contents on
 * destruction, and reads whole files into strings.
 */
#include "tests/support/TempFolder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace tsr::test {

TempFolder::TempFolder(const char* prefix) {
  // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable string.
  std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
  m_path = tmpl;
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace tsr::test

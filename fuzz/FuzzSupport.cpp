/*
 * Gives each fuzz process one scratch folder, made on first request and deleted with its contents
 * at exit, and reads or writes whole files as raw bytes.
 */
#include "fuzz/FuzzSupport.h"

#include <fstream>
#include <iterator>

#include <ftw.h>
#include <unistd.h>

namespace tsr::fuzz {

namespace {

std::string g_folder;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

void RemoveFolder() {
  // FTW_DEPTH visits entries before their folder, so remove finds it empty; FTW_PHYS removes links
  // without following them.
  if (!g_folder.empty()) nftw(g_folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace

const std::string& TempFolder() {
  if (g_folder.empty()) {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; mkdtemp fills in the X characters in place.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tsr-fuzz-XXXXXX";
    if (!mkdtemp(tmpl.data())) Fail(__FILE__, __LINE__, "mkdtemp", tmpl);
    g_folder = tmpl;
    std::atexit(RemoveFolder);
  }
  return g_folder;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // false when opening, writing or flushing failed.
  return static_cast<bool>(out.flush());
}

}  // namespace tsr::fuzz

// Scratch folders and whole-file reads for tests that touch the file system.
#pragma once

#include <filesystem>
#include <string>

namespace tsr::test {

// Makes a fresh folder under the system's temporary folder; the folder and
// everything in it go when the object does.
class TempFolder {
public:
  explicit TempFolder(const char* prefix = "tsr-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }

private:
  std::filesystem::path m_path;
};

// The bytes of a file, or an empty string when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace tsr::test

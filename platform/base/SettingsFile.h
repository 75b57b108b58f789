// File handling shared by the registry and private-profile stand-ins: whole-file
// reads, writes that replace a file atomically, and a lock that serialises the
// read-modify-write of two processes.
#pragma once

#include <string>
#include <string_view>

namespace tsr {

struct WholeFile {
  int error = 0;        // errno of a failed read, 0 otherwise
  bool exists = false;  // false when the file is simply not there
  std::string bytes;
};
WholeFile ReadWholeFile(const std::string& path);

// Writes to a temporary file in the same folder, flushes it to the disk and
// renames it over `path`, so that a reader sees the old file or the new one,
// never a part. Returns 0 or an errno value; on failure `path` is untouched and
// no temporary file is left behind.
int WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned newFileMode);

// Creates the folder and its parents (mode 0700 for those it creates).
int MakeFolders(const std::string& folder);

// An exclusive advisory lock on a folder, held for the lifetime of the object.
// Failing to lock is not fatal: the atomic rename still keeps the file whole.
class FolderLock {
public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

private:
  int m_fd = -1;
};

// XDG_CONFIG_HOME, else ~/.config.
std::string UserConfigFolder();

// For tests: replaces rename(2) in WriteFileAtomically; returns the previous one.
using RenameFunction = int (*)(const char* from, const char* to);
RenameFunction SetRenameFunctionForTesting(RenameFunction fn);

}  // namespace tsr

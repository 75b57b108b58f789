// File handling shared by the registry and private-profile stand-ins: whole-file
// reads, writes that keep the file what it is, and a lock that serialises the
// read-modify-write of two processes.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/FileReplacement.h"

namespace tsr {

struct WholeFile {
  int error = 0;        // errno of a failed read, 0 otherwise
  bool exists = false;  // false when the file is simply not there
  std::string bytes;
};
WholeFile ReadWholeFile(const std::string& path);

// Writes the file a path names as ReplaceFileContent does, and refuses a file
// that no one has write permission for (EACCES), whoever writes. Returns 0 or
// an errno value.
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

}  // namespace tsr

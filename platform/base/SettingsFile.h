// File handling shared by the registry and private-profile stand-ins: whole-file
// reads, writes that replace a file atomically where they can, and a lock that
// serialises the read-modify-write of two processes.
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

// The file a path names once symbolic links are followed (the path itself when
// it is no link); ELOOP for a chain of links that does not end.
int ResolveLinks(const std::string& path, std::string& target);

// Writes the file a path names, following symbolic links. A file that may not
// be written (the system refuses it, or no one has write permission) is left
// alone and the result is EACCES or the system's error. Otherwise the bytes go
// to a temporary file in the same folder, flushed to the disk and renamed over
// the file, so that a reader sees the old file or the new one, never a part;
// the new file keeps the old one's mode, owner and group. Where that cannot be
// (a folder the caller may not write to, a shared file whose owner the caller
// cannot keep) the writable file is rewritten in place instead. Returns 0 or an
// errno value; a failure before the file was touched leaves it and no
// temporary file behind.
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

// Saving new content over a user's file without changing what the file is:
// its owner and group, its mode (set-id bits too), its extended attributes,
// its other names (hard links) and the symbolic links that lead to it all
// stay as they were. Documents, signed scripts, exported and printed files
// and the settings files are all written this way.
#pragma once

#include <string>
#include <string_view>

namespace tsr {

// Makes bytes the whole content of the file path names, following symbolic
// links to the file they finally name; a missing file is made with
// newFileMode. A file the system does not let this user write is left alone
// (the result is the system's refusal). Where a new file beside the old one
// can have the old one's owner, group, mode, attributes and links, it is
// written, flushed to the disk and renamed into its place, so that a reader or
// a crash finds the old file or the new one, never a part. Otherwise (a file of
// another owner, one with other names, a folder that takes no new file or a
// sticky folder that refuses the rename) the file is written over in place,
// its room reserved first so that a full disk leaves the old content whole.
// Returns 0 or an errno value; a failure leaves no temporary file behind.
int ReplaceFileContent(const std::string& path, std::string_view bytes, unsigned newFileMode);

// The file a path names once symbolic links are followed (the path itself when
// it is no link); ELOOP for a chain of links that does not end.
int ResolveLinks(const std::string& path, std::string& target);

// For tests: replaces rename(2) in ReplaceFileContent; returns the previous one.
using RenameFunction = int (*)(const char* from, const char* to);
RenameFunction SetRenameFunctionForTesting(RenameFunction fn);

}  // namespace tsr

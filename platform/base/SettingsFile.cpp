/*
 * Reads whole files, writes them after resolving links, creates folders, locks a folder and finds
 * the user's configuration folder for the settings stores. MakeFolders builds the folder a file
 * goes in, FolderLock holds that folder exclusively through flock for the span of a read and
 * rewrite, and WriteFileAtomically hands ReplaceFileContent the path that ResolveLinks gives.
 */
#include "platform/base/SettingsFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tsr {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // "/a/b" gives "/a", "/a" gives "/" and a bare name gives ".".
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

WholeFile ReadWholeFile(const std::string& path) {
  WholeFile result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is no error: exists stays false and error 0; any other failure to open sets
    // error.
    if (errno != ENOENT && errno != ENOTDIR) result.error = errno;
    return result;
  }
  result.exists = true;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    result.error = EISDIR;
    ::close(fd);
    return result;
  }
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A read error keeps the bytes read so far.
      result.error = errno;
      break;
    }
    if (n == 0) break;
    result.bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return result;
}

int WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned newFileMode) {
  std::string target;
  if (const int err = ResolveLinks(path, target)) return err;
  // A file that no one may write is read-only for every user, as the
  // read-only attribute is elsewhere.
  struct stat st {};
  // Only an existing regular file is tested; a missing one goes on to be created.
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) return EACCES;
  return ReplaceFileContent(target, bytes, newFileMode);
}

int MakeFolders(const std::string& folder) {
  if (folder.empty()) return ENOENT;
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  const std::string parent = FolderOf(folder);
  if (parent != folder) {
    const int err = MakeFolders(parent);
    if (err) return err;
  }
  // EEXIST is accepted because another process may create the folder between the stat and the
  // mkdir.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

FolderLock::FolderLock(const std::string& folder) {
  m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_fd < 0) return;
  while (::flock(m_fd, LOCK_EX) != 0) {
    // Only an interrupted wait is retried; on any other failure m_fd becomes -1 and the destructor
    // does nothing.
    if (errno != EINTR) {
      ::close(m_fd);
      m_fd = -1;
      return;
    }
  }
}

FolderLock::~FolderLock() {
  if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
}

std::string UserConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules require.
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* pw = ::getpwuid(::getuid());
    home = pw ? pw->pw_dir : "/tmp";
  }
  return std::string(home) + "/.config";
}

}  // namespace tsr

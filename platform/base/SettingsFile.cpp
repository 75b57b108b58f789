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

RenameFunction g_rename = &std::rename;

int WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

RenameFunction SetRenameFunctionForTesting(RenameFunction fn) {
  RenameFunction old = g_rename;
  g_rename = fn ? fn : &std::rename;
  return old;
}

WholeFile ReadWholeFile(const std::string& path) {
  WholeFile result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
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
      result.error = errno;
      break;
    }
    if (n == 0) break;
    result.bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return result;
}

int ResolveLinks(const std::string& path, std::string& target) {
  target = path;
  // The limit the system itself puts on a chain of links.
  for (int nHops = 0; nHops < 40; ++nHops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= link.size()) return ENAMETOOLONG;  // the link changed under us
    link.resize(static_cast<size_t>(n));
    target = link[0] == '/' ? link : FolderOf(target) + "/" + link;
  }
  return ELOOP;
}

namespace {

// Rewrites an open file with the bytes. Room is claimed first, so that a full
// disk fails before the old content is touched where the file system allows.
int RewriteInPlace(int fd, std::string_view bytes, off_t nOldSize) {
  const auto nSize = static_cast<off_t>(bytes.size());
  if (nSize > nOldSize) {
    const int err = ::posix_fallocate(fd, 0, nSize);
    if (err != 0 && err != EOPNOTSUPP && err != EINVAL) return err;
  }
  if (::lseek(fd, 0, SEEK_SET) < 0) return errno;
  int err = WriteAll(fd, bytes);
  if (!err && ::ftruncate(fd, nSize) != 0) err = errno;
  if (!err && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) err = errno;
  return err;
}

// The new file is written beside the old one and renamed over it. Returns -1
// when that cannot keep the old file's owner or needs a folder the caller may
// not write to, so that the caller writes in place instead.
int ReplaceByRename(const std::string& target, std::string_view bytes, const struct stat* pOld, unsigned newFileMode) {
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return pOld != nullptr && (errno == EACCES || errno == EPERM) ? -1 : errno;
  int err = 0;
  if (pOld != nullptr) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) err = errno;
    else if ((st.st_uid != pOld->st_uid || st.st_gid != pOld->st_gid) && ::fchown(fd, pOld->st_uid, pOld->st_gid) != 0)
      err = -1;
  }
  // Keep the permissions of the file being replaced; mkstemp makes it 0600.
  const unsigned mode = pOld != nullptr ? (pOld->st_mode & 07777) : newFileMode;
  if (!err && ::fchmod(fd, mode) != 0) err = errno;
  if (!err) err = WriteAll(fd, bytes);
  if (!err && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) err = errno;
  if (::close(fd) != 0 && !err && errno != EINTR) err = errno;
  if (!err && g_rename(temp.c_str(), target.c_str()) != 0) err = errno ? errno : EIO;
  if (err) {
    ::unlink(temp.c_str());
    return err;
  }
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return 0;
}

}  // namespace

int WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned newFileMode) {
  std::string target;
  if (const int err = ResolveLinks(path, target)) return err;

  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return errno;
    const int err = ReplaceByRename(target, bytes, nullptr, newFileMode);
    return err < 0 ? EACCES : err;
  }
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  // A file that no one may write is read-only for every user, as the
  // read-only attribute is elsewhere.
  if ((st.st_mode & 0222) == 0) return EACCES;
  // Opening it for writing asks the system whether this user may.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno;
  int err = ReplaceByRename(target, bytes, &st, newFileMode);
  if (err < 0) err = RewriteInPlace(fd, bytes, st.st_size);
  ::close(fd);
  return err;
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
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

FolderLock::FolderLock(const std::string& folder) {
  m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_fd < 0) return;
  while (::flock(m_fd, LOCK_EX) != 0) {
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
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* pw = ::getpwuid(::getuid());
    home = pw ? pw->pw_dir : "/tmp";
  }
  return std::string(home) + "/.config";
}

}  // namespace tsr

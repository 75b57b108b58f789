#include "platform/base/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace tsr {

namespace {

RenameFunction g_rename = &std::rename;

// Tells the caller to write over the old file in place.
constexpr int kInPlace = -1;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A hidden name beside the target that no other save picks. The target's
// own name is cut so that the temporary name stays within the system's limit.
std::string TemporaryPattern(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  return FolderOf(target) + "/." + base.substr(0, 200) + ".XXXXXX";
}

int WriteAt(int fd, std::string_view bytes, off_t offset) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// A file system that cannot flush (a pipe-like special one) still holds the data.
int Sync(int fd) { return ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS ? errno : 0; }

void SyncFolder(const std::string& path) {
  const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
}

// The names of a file's extended attributes; false when they cannot be read.
bool AttributeNames(int fd, std::vector<std::string>& names) {
  names.clear();
  ssize_t size = ::flistxattr(fd, nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  std::vector<char> list(static_cast<size_t>(size));
  if (size > 0 && (size = ::flistxattr(fd, list.data(), list.size())) < 0) return false;
  for (ssize_t at = 0; at < size;) {
    names.emplace_back(list.data() + at);
    at += static_cast<ssize_t>(names.back().size()) + 1;
  }
  return true;
}

// Gives one file the extended attributes (access control lists, security
// labels, the user's own) of another, and none besides (a folder's default
// list, which a new file takes); false when one cannot be read, set or
// removed, as for a label this user may not give.
bool CopyAttributes(int from, int to) {
  std::vector<std::string> wanted, present;
  if (!AttributeNames(from, wanted) || !AttributeNames(to, present)) return false;
  for (const std::string& name : present)
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && ::fremovexattr(to, name.c_str()) != 0)
      return false;
  std::vector<char> value;
  for (const std::string& name : wanted) {
    const ssize_t length = ::fgetxattr(from, name.c_str(), nullptr, 0);
    if (length < 0) return false;
    value.resize(static_cast<size_t>(length));
    if (::fgetxattr(from, name.c_str(), value.data(), value.size()) != length ||
        ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
      return false;
  }
  return true;
}

// A missing file is made beside its name and renamed into place once whole.
int WriteNewFile(const std::string& target, std::string_view bytes, unsigned mode) {
  std::string temp = TemporaryPattern(target);
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int err = WriteAt(fd, bytes, 0);
  if (!err && ::fchmod(fd, mode) != 0) err = errno;
  if (!err) err = Sync(fd);
  if (::close(fd) != 0 && !err && errno != EINTR) err = errno;
  if (!err && g_rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(temp.c_str());
    return err;
  }
  SyncFolder(target);
  return 0;
}

// Writes the new file beside the old one, gives it everything the old one
// has and renames it over it. kInPlace where the new file could not be the
// same file in all but its content, or where the folder or the disk takes no
// second copy; an errno value for a failure that writing in place would meet
// too.
int ReplaceByRename(const std::string& target, int oldFd, const struct stat& old, std::string_view bytes) {
  // Another name of the file would keep the old content.
  if (old.st_nlink > 1) return kInPlace;
  std::string temp = TemporaryPattern(target);
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return kInPlace;
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    return err;
  };
  // Owner and group first: changing them clears the set-id bits, which the
  // mode set last gives back. A user may give a file away only to itself and
  // its own groups; anything else is written in place.
  struct stat now {};
  if (::fstat(fd, &now) != 0) return fail(kInPlace);
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
    return fail(kInPlace);
  if (const int err = WriteAt(fd, bytes, 0)) return fail(err == ENOSPC || err == EDQUOT ? kInPlace : err);
  // After the content: writing would clear a file capability again.
  if (!CopyAttributes(oldFd, fd)) return fail(kInPlace);
  if (::fchmod(fd, old.st_mode & 07777) != 0) return fail(kInPlace);
  // The system may drop a set-group-ID bit silently (a group the user is not
  // in); what was asked for is not taken for what the file has.
  if (::fstat(fd, &now) != 0 || now.st_uid != old.st_uid || now.st_gid != old.st_gid ||
      (now.st_mode & 07777) != (old.st_mode & 07777))
    return fail(kInPlace);
  if (const int err = Sync(fd)) return fail(err);
  if (::close(fd) != 0 && errno != EINTR) {
    const int err = errno;
    ::unlink(temp.c_str());
    return err;
  }
  if (g_rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    // A sticky folder keeps others' files from being replaced; a file
    // mounted over its name cannot be replaced either.
    return err == EPERM || err == EACCES || err == EBUSY || err == EXDEV ? kInPlace : err;
  }
  SyncFolder(target);
  return 0;
}

// Writes the bytes over the open file. The room they need is reserved
// before the first byte changes, so that a full disk (or a file-size limit)
// fails while the old content is still whole. This is the system call: the C
// library's stand-in for file systems without one reads the file, which a
// file opened only for writing does not allow.
int RewriteInPlace(int fd, const struct stat& old, std::string_view bytes) {
  const auto size = static_cast<off_t>(bytes.size());
  if (size > 0 && ::fallocate(fd, 0, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  if (const int err = WriteAt(fd, bytes, 0)) return err;
  if (::ftruncate(fd, size) != 0) return errno;
  if (const int err = Sync(fd)) return err;
  // Writing clears the set-id bits of a user's own file, which the user may
  // set again; those of another's file stay cleared, as the system wants.
  struct stat now {};
  if (::fstat(fd, &now) == 0 && (now.st_mode & 07777) != (old.st_mode & 07777) && now.st_uid == ::geteuid())
    (void)::fchmod(fd, old.st_mode & 07777);
  return 0;
}

}  // namespace

RenameFunction SetRenameFunctionForTesting(RenameFunction fn) {
  RenameFunction old = g_rename;
  g_rename = fn ? fn : &std::rename;
  return old;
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

int ReplaceFileContent(const std::string& path, std::string_view bytes, unsigned newFileMode) {
  if (path.empty()) return ENOENT;
  std::string target;
  if (const int err = ResolveLinks(path, target)) return err;
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return errno == ENOENT ? WriteNewFile(target, bytes, newFileMode) : errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  // Opening it for writing asks the system whether this user may.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno;
  // The file opened is the one whose likeness the new file takes.
  int err = ::fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : 0;
  if (!err) err = ReplaceByRename(target, fd, st, bytes);
  if (err == kInPlace) err = RewriteInPlace(fd, st, bytes);
  if (::close(fd) != 0 && !err && errno != EINTR) err = errno;
  return err;
}

}  // namespace tsr

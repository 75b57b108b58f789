// The files a document is read from and saved through. Reading takes only
// regular files; saving writes a new file beside the target and puts it in
// the target's place once it is complete and on disk, so that a failure at
// any point leaves the old file as it was. Where the folder takes no new
// file, a file the user may write is written over in place instead.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "platform/framework/Document.h"

namespace {

void SetError(CFileException* pError, int osError, LPCTSTR lpszFileName) {
  if (!pError) return;
  pError->m_cause = CFileException::OsErrorToException(osError);
  pError->m_lOsError = osError;
  pError->m_strFileName = lpszFileName;
}

// A folder, a pipe or a device is refused as a document's file.
void SetNotRegular(CFileException* pError, mode_t mode, LPCTSTR lpszFileName) {
  if (!pError) return;
  pError->m_cause = CFileException::accessDenied;
  pError->m_lOsError = S_ISDIR(mode) ? EISDIR : ENODEV;
  pError->m_strFileName = lpszFileName;
}

// Gives a descriptor opened here the file's name, so that errors name it.
class CDocumentFile : public CFile {
public:
  CDocumentFile(int fd, LPCTSTR lpszName) {
    m_hFile = fd;
    m_strFileName = lpszName;
  }
};

std::string DirName(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the file they finally name (which need not exist
// yet: a link to a missing file is saved through, creating that file).
bool ResolveLinks(std::string& path, int* osError) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return true;
      *osError = errno;
      return false;
    }
    if (!S_ISLNK(st.st_mode)) return true;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) {
      *osError = errno;
      return false;
    }
    target.resize(static_cast<size_t>(n));
    path = (target.empty() || target[0] == '/') ? target : DirName(path) + "/" + target;
  }
  *osError = ELOOP;
  return false;
}

mode_t CreationMode() {
  // What open(O_CREAT, 0666) would give a new file under the current mask.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The new file beside the target. Close puts it in the target's place (or
// throws, leaving the target alone); Abort and the destructor remove it.
class CReplacementFile : public CFile {
public:
  CReplacementFile(int fd, LPCTSTR lpszTarget, std::string target, std::string temp, mode_t mode, bool keepOwner,
                   uid_t uid, gid_t gid)
      : m_target(std::move(target)),
        m_temp(std::move(temp)),
        m_mode(mode),
        m_keepOwner(keepOwner),
        m_uid(uid),
        m_gid(gid) {
    m_hFile = fd;
    m_strFileName = lpszTarget;
  }
  ~CReplacementFile() override { Discard(); }

  void Flush() override {
    if (m_hFile != hFileNull && ::fsync(m_hFile) != 0) ThrowOsError(errno);
  }

  void Close() override {
    if (m_done) return;
    Flush();
    if (::fchmod(m_hFile, m_mode) != 0) ThrowOsError(errno);
    // Owner and group are kept where this user may set them (root, or a group
    // the user belongs to); a file that cannot keep them still saves.
    if (m_keepOwner && ::fchown(m_hFile, m_uid, m_gid) != 0) (void)::fchown(m_hFile, static_cast<uid_t>(-1), m_gid);
    const int fd = m_hFile;
    m_hFile = hFileNull;
    if (::close(fd) != 0) ThrowOsError(errno);
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) ThrowOsError(errno);
    m_done = true;
    // The new name must reach the disk too; a folder that cannot be synced
    // still holds the complete file.
    const int dir = ::open(DirName(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      (void)::fsync(dir);
      ::close(dir);
    }
  }

  void Abort() override { Discard(); }

private:
  void Discard() {
    if (m_hFile != hFileNull) {
      ::close(m_hFile);
      m_hFile = hFileNull;
    }
    if (!m_done) {
      ::unlink(m_temp.c_str());
      m_done = true;
    }
  }

  std::string m_target;
  std::string m_temp;
  mode_t m_mode;
  bool m_keepOwner;
  uid_t m_uid;
  gid_t m_gid;
  bool m_done = false;
};

// The target itself, for a folder where no new file can be made but whose
// file this user may write. The bytes are held until Close, which first
// reserves the room they need, so that a full disk is found before the old
// content is touched, and only then writes them over it.
class CInPlaceFile : public CMemFile {
public:
  CInPlaceFile(int fd, LPCTSTR lpszTarget) : m_fd(fd) { m_strFileName = lpszTarget; }
  ~CInPlaceFile() override { Abort(); }

  void Close() override {
    if (m_fd < 0) return;
    const std::vector<BYTE>& bytes = Data();
    const off_t size = static_cast<off_t>(bytes.size());
    if (size > 0) {
      const int err = ::posix_fallocate(m_fd, 0, size);
      // A file system that cannot reserve room still takes the write.
      if (err != 0 && err != EOPNOTSUPP && err != EINVAL) ThrowOsError(err);
    }
    for (off_t done = 0; done < size;) {
      const ssize_t n = ::pwrite(m_fd, bytes.data() + done, static_cast<size_t>(size - done), done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ThrowOsError(n < 0 ? errno : EIO);
      done += n;
    }
    if (::ftruncate(m_fd, size) != 0 || ::fsync(m_fd) != 0) ThrowOsError(errno);
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) ThrowOsError(errno);
  }

  void Abort() override {
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
  }

private:
  int m_fd;
};

}  // namespace

namespace tsr {

CFile* OpenRegularFileForReading(LPCTSTR lpszFileName, CFileException* pError) {
  const std::string path = CString(lpszFileName).ToUtf8();
  // Without O_NONBLOCK opening a pipe would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    SetError(pError, errno, lpszFileName);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    SetError(pError, errno, lpszFileName);
    ::close(fd);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    SetNotRegular(pError, st.st_mode, lpszFileName);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return new CDocumentFile(fd, lpszFileName);
}

CFile* OpenReplacementFile(LPCTSTR lpszTarget, CFileException* pError) {
  std::string target = CString(lpszTarget).ToUtf8();
  int err = 0;
  if (target.empty()) err = ENOENT;
  else ResolveLinks(target, &err);
  if (err) {
    SetError(pError, err, lpszTarget);
    return nullptr;
  }
  mode_t mode = CreationMode();
  bool keepOwner = false;
  uid_t uid = 0;
  gid_t gid = 0;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      SetNotRegular(pError, st.st_mode, lpszTarget);
      return nullptr;
    }
    mode = st.st_mode & 07777;
    keepOwner = true;
    uid = st.st_uid;
    gid = st.st_gid;
  }
  // A name that no other save picks: the target's, hidden, with a random end.
  std::string temp = DirName(target) + "/." + BaseName(target) + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    // A file this user may write keeps being saved in a folder where the
    // user may not make files.
    if ((err == EACCES || err == EPERM) && keepOwner) {
      const int inPlace = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
      if (inPlace >= 0) return new CInPlaceFile(inPlace, lpszTarget);
    }
    SetError(pError, err, lpszTarget);
    return nullptr;
  }
  return new CReplacementFile(fd, lpszTarget, target, temp, mode, keepOwner, uid, gid);
}

}  // namespace tsr

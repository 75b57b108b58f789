// The files a document is read from and saved through. Reading takes only
// regular files; saving gives the file its new content without changing what
// the file is (see ReplaceFileContent), so that a failure at any point leaves
// the old content as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/FileName.h"
#include "platform/base/FileReplacement.h"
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

mode_t CreationMode() {
  // What open(O_CREAT, 0666) would give a new file under the current mask.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The bytes of a save, held until Close gives them to the file in one go:
// whether the file is replaced or written over in place, and so whether a
// failure can be undone, is decided only once they are all known.
class CReplacementFile : public CMemFile {
public:
  CReplacementFile(LPCTSTR lpszTarget, std::string target) : m_target(std::move(target)) { m_strFileName = lpszTarget; }

  void Close() override {
    if (m_done) return;
    m_done = true;
    const std::vector<BYTE>& bytes = Data();
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (const int err = tsr::ReplaceFileContent(m_target, content, CreationMode())) ThrowOsError(err);
  }

  void Abort() override { m_done = true; }

private:
  std::string m_target;
  bool m_done = false;
};

}  // namespace

namespace tsr {

CFile* OpenRegularFileForReading(LPCTSTR lpszFileName, CFileException* pError) {
  const std::string path = FileNameToBytes(lpszFileName);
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
  const std::string path = FileNameToBytes(lpszTarget);
  std::string target;
  int err = path.empty() ? ENOENT : ResolveLinks(path, target);
  struct stat st {};
  if (!err && ::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      SetNotRegular(pError, st.st_mode, lpszTarget);
      return nullptr;
    }
    // Refused now rather than after the whole text has been put together.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) err = errno;
    else ::close(fd);
  }
  if (err) {
    SetError(pError, err, lpszTarget);
    return nullptr;
  }
  return new CReplacementFile(lpszTarget, path);
}

}  // namespace tsr

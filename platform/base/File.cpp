/*
 * Implements file access over POSIX descriptors, an in-memory file, and a line-reading file. CFile
 * opens a byte path, loops its reads and writes until done, retries EINTR, and turns errno into a
 * thrown CFileException. CMemFile keeps its bytes in a vector with a position that may pass the
 * end. CStdioFile puts a 64 KiB read-ahead buffer over CFile. Its Write, Seek and GetPosition
 * subtract the unread part of that buffer, so the descriptor and the logical position agree. Lines
 * are decoded with AnsiToWide and encoded with WideToAnsi, and text mode drops or adds CR.
 */
#include "platform/base/File.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/CodePage.h"
#include "platform/base/FileName.h"

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

// ---------------------------------------------------------------------------
CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
  // A throwing constructor: a failed Open throws with the cause, errno and name that Open filled
  // in.
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// Closes without checking the result; Close is the call that reports a failed close.
CFile::~CFile() {
  if (m_hFile != hFileNull) ::close(m_hFile);
}

void CFile::ThrowOsError(int err) const {
  AfxThrowFileException(CFileException::OsErrorToException(err), err, m_strFileName);
}

// Any earlier descriptor is closed first, and that Close may throw. The low two bits select the
// access mode, and any value other than read or write opens read-write. O_CLOEXEC keeps the
// descriptor out of child processes.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_hFile != hFileNull) Close();
  m_strFileName = lpszFileName;
  int flags = O_CLOEXEC;
  switch (nOpenFlags & 3) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    default: flags |= O_RDWR; break;
  }
  // Creation truncates unless modeNoTruncate is set; 0666 is further reduced by the process umask.
  if (nOpenFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(nOpenFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  const std::string path = tsr::FileNameToBytes(m_strFileName);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    const int err = errno;
    if (pError) {
      pError->m_cause = CFileException::OsErrorToException(err);
      pError->m_lOsError = err;
      pError->m_strFileName = m_strFileName;
    }
    return FALSE;
  }
  // POSIX lets a directory be opened read-only, so a directory is rejected here as accessDenied
  // with EISDIR.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    if (pError) {
      pError->m_cause = CFileException::accessDenied;
      pError->m_lOsError = EISDIR;
      pError->m_strFileName = m_strFileName;
    }
    return FALSE;
  }
  m_hFile = fd;
  return TRUE;
}

// Loops until nCount bytes arrive or end of file, so a short count means end of file. EINTR is
// retried, and other errors throw.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  UINT done = 0;
  auto* p = static_cast<char*>(lpBuf);
  while (done < nCount) {
    const ssize_t n = ::read(m_hFile, p + done, nCount - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowOsError(errno);
    }
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

// A write that makes no progress is reported as diskFull rather than looping forever.
void CFile::Write(const void* lpBuf, UINT nCount) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  UINT done = 0;
  const auto* p = static_cast<const char*>(lpBuf);
  while (done < nCount) {
    const ssize_t n = ::write(m_hFile, p + done, nCount - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowOsError(errno);
    }
    if (n == 0) AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
    done += static_cast<UINT>(n);
  }
}

// Seeking before the start fails with EINVAL, which becomes ESPIPE and hence the badSeek cause.
ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  const int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
  const off_t r = ::lseek(m_hFile, static_cast<off_t>(lOff), whence);
  if (r < 0) ThrowOsError(errno == EINVAL ? ESPIPE : errno);
  return static_cast<ULONGLONG>(r);
}

// Reads the size with fstat, so the position does not move.
ULONGLONG CFile::GetLength() const {
  struct stat st {};
  if (::fstat(m_hFile, &st) != 0) ThrowOsError(errno);
  return static_cast<ULONGLONG>(st.st_size);
}

// The position is left where it was, even past a shortened end.
void CFile::SetLength(ULONGLONG dwNewLen) {
  if (::ftruncate(m_hFile, static_cast<off_t>(dwNewLen)) != 0) ThrowOsError(errno);
}

ULONGLONG CFile::GetPosition() const {
  const off_t r = ::lseek(m_hFile, 0, SEEK_CUR);
  if (r < 0) ThrowOsError(errno);
  return static_cast<ULONGLONG>(r);
}

// EINVAL and EROFS are ignored: they come from descriptors that cannot be synced, not from lost
// data.
void CFile::Flush() {
  if (m_hFile != hFileNull && ::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS) ThrowOsError(errno);
}

// m_hFile is cleared before close, so a throw still leaves the object closed and the destructor
// will not close the descriptor again.
void CFile::Close() {
  if (m_hFile == hFileNull) return;
  const int fd = m_hFile;
  m_hFile = hFileNull;
  // A failed close can be the first report of a failed write (e.g. on NFS).
  if (::close(fd) != 0 && errno != EINTR) ThrowOsError(errno);
}

// Closes quietly, ignoring errors.
void CFile::Abort() {
  if (m_hFile != hFileNull) ::close(m_hFile);
  m_hFile = hFileNull;
}

// The part after the last '/', or the whole name when there is none.
CString CFile::GetFileName() const {
  const int slash = m_strFileName.ReverseFind(L'/');
  return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

// A dot at position 0 keeps the name whole: ".profile" stays ".profile", while "a.b.txt" gives
// "a.b".
CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  const int dot = name.ReverseFind(L'.');
  return dot <= 0 ? name : name.Left(dot);
}

// Throws with the mapped cause and errno on failure; Rename reports the old name.
void CFile::Remove(LPCTSTR lpszFileName) {
  const CString name(lpszFileName);
  if (::unlink(tsr::FileNameToBytes(name).c_str()) != 0)
    AfxThrowFileException(CFileException::OsErrorToException(errno), errno, lpszFileName);
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  const CString from(lpszOldName), to(lpszNewName);
  if (::rename(tsr::FileNameToBytes(from).c_str(), tsr::FileNameToBytes(to).c_str()) != 0)
    AfxThrowFileException(CFileException::OsErrorToException(errno), errno, lpszOldName);
}

// ---------------------------------------------------------------------------
UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  // A position at or past the end reads nothing.
  if (m_pos >= m_data.size()) return 0;
  const size_t n = std::min<size_t>(nCount, m_data.size() - m_pos);
  std::memcpy(lpBuf, m_data.data() + m_pos, n);
  m_pos += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  // Writing past the end grows the data and zero-fills any gap left by a Seek: size 4, position
  // 10, write 2 gives size 12.
  if (m_pos + nCount > m_data.size()) m_data.resize(m_pos + nCount);
  if (nCount) std::memcpy(m_data.data() + m_pos, lpBuf, nCount);
  m_pos += nCount;
}

// The position may pass the end; only a negative result throws badSeek. With size 10, Seek(-3,
// end) gives 7.
ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  const LONGLONG base = nFrom == begin     ? 0
                        : nFrom == current ? static_cast<LONGLONG>(m_pos)
                                           : static_cast<LONGLONG>(m_data.size());
  const LONGLONG pos = base + lOff;
  if (pos < 0) AfxThrowFileException(CFileException::badSeek);
  m_pos = static_cast<size_t>(pos);
  return m_pos;
}

// A position past the new end is pulled back to it.
void CMemFile::SetLength(ULONGLONG dwNewLen) {
  m_data.resize(static_cast<size_t>(dwNewLen));
  if (m_pos > m_data.size()) m_pos = m_data.size();
}

// Hands the bytes to the caller by swap, leaving an empty file at position 0.
std::vector<BYTE> CMemFile::Detach() {
  std::vector<BYTE> out;
  out.swap(m_data);
  m_pos = 0;
  return out;
}

// ---------------------------------------------------------------------------
CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
  // A throwing constructor, like CFile's.
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile() {
  // Writes already went out unbuffered; only the descriptor remains.
}

// Text mode unless typeBinary is set. Stale read-ahead is dropped, and the type flags are stripped
// so that they cannot reach CFile's access and create tests.
BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  m_bText = !(nOpenFlags & typeBinary);
  m_buf.clear();
  m_bufPos = 0;
  return CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError);
}

// Refills only once every buffered byte has been consumed, reading up to 64 KiB. It returns false
// only at end of file with nothing left.
bool CStdioFile::FillBuffer() {
  if (m_bufPos < m_buf.size()) return true;
  m_buf.resize(64 * 1024);
  const UINT n = CFile::Read(m_buf.data(), static_cast<UINT>(m_buf.size()));
  m_buf.resize(n);
  m_bufPos = 0;
  return n > 0;
}

// Gathers bytes up to '\n' across refills and decodes each line on its own with AnsiToWide. In
// text mode "ab\r\n" gives "ab".
BOOL CStdioFile::ReadString(CString& rString) {
  rString.Empty();
  std::string line;
  bool any = false;
  while (FillBuffer()) {
    any = true;
    const char* start = m_buf.data() + m_bufPos;
    const char* stop = static_cast<const char*>(std::memchr(start, '\n', m_buf.size() - m_bufPos));
    if (!stop) {
      line.append(start, m_buf.size() - m_bufPos);
      m_bufPos = m_buf.size();
      continue;
    }
    line.append(start, static_cast<size_t>(stop - start));
    m_bufPos += static_cast<size_t>(stop - start) + 1;
    if (m_bText && !line.empty() && line.back() == '\r') line.pop_back();
    rString = CString(tsr::AnsiToWide(line));
    return TRUE;
  }
  // A last line without '\n' is still returned; end of file with no bytes returns FALSE.
  if (!any || line.empty()) return FALSE;
  if (m_bText && line.back() == '\r') line.pop_back();
  rString = CString(tsr::AnsiToWide(line));
  return TRUE;
}

// A null string throws. Text mode puts CR before every LF, so an existing "\r\n" becomes "\r\r\n".
// The text is encoded in the ANSI code page.
void CStdioFile::WriteString(LPCTSTR lpsz) {
  if (!lpsz) AfxThrowInvalidArgException();
  std::wstring text(lpsz);
  if (m_bText) {
    std::wstring crlf;
    crlf.reserve(text.size() + 16);
    for (wchar_t c : text) {
      if (c == L'\n') crlf.push_back(L'\r');
      crlf.push_back(c);
    }
    text.swap(crlf);
  }
  const std::string bytes = tsr::WideToAnsi(text);
  Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

// Serves bytes from the read-ahead buffer, refilling it until nCount bytes are copied or the file
// ends.
UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  UINT done = 0;
  auto* out = static_cast<char*>(lpBuf);
  while (done < nCount && FillBuffer()) {
    const size_t n = std::min<size_t>(nCount - done, m_buf.size() - m_bufPos);
    std::memcpy(out + done, m_buf.data() + m_bufPos, n);
    m_bufPos += n;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  // Drop read-ahead so that the write lands at the logical position.
  if (m_bufPos < m_buf.size()) CFile::Seek(-static_cast<LONGLONG>(m_buf.size() - m_bufPos), current);
  // Clearing the buffer makes the next read refill from the position after this write.
  m_buf.clear();
  m_bufPos = 0;
  CFile::Write(lpBuf, nCount);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  // Unread buffered bytes are already past the logical position: with 100 buffered and 30
  // consumed, Seek(5, current) moves the descriptor by 5-70 = -65.
  if (nFrom == current) lOff -= static_cast<LONGLONG>(m_buf.size() - m_bufPos);
  m_buf.clear();
  m_bufPos = 0;
  return CFile::Seek(lOff, nFrom);
}

// With 100 buffered and 30 consumed, the logical position is 70 before the descriptor's.
ULONGLONG CStdioFile::GetPosition() const { return CFile::GetPosition() - (m_buf.size() - m_bufPos); }

// Writes are never buffered, so only the descriptor needs flushing.
void CStdioFile::Flush() { CFile::Flush(); }

// Drops read-ahead, then closes; CFile::Close may throw.
void CStdioFile::Close() {
  m_buf.clear();
  m_bufPos = 0;
  CFile::Close();
}

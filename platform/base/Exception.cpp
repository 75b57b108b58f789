/*
 * Registers the exception classes' runtime-class records, maps errno values to file-exception
 * causes, builds the message text of file and archive exceptions, and throws heap-allocated
 * exceptions. Each GetErrorMessage override writes its text into the caller's buffer through
 * CopyMessage, which truncates and terminates it. The CString overload calls the virtual override
 * with a fixed buffer. Every throw helper throws a pointer from new, so the catcher owns the
 * object and must call Delete on it.
 */
#include "platform/base/Exception.h"

#include <cerrno>
#include <cstring>
#include <cwchar>

// Pairs each exception class with the base named by DECLARE_DYNAMIC in its header.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

// Copies at most nMax-1 characters and always terminates: a 20-character message into nMax 8 gives
// 7 characters and a 0. A null or zero-sized buffer returns FALSE and nothing is written.
BOOL CopyMessage(const CString& msg, LPTSTR out, UINT nMax) {
  if (!out || nMax == 0) return FALSE;
  const UINT n = static_cast<UINT>(msg.GetLength()) < nMax - 1 ? static_cast<UINT>(msg.GetLength()) : nMax - 1;
  std::wmemcpy(out, msg.GetString(), n);
  out[n] = 0;
  return TRUE;
}

}  // namespace

// The base class has no text: it empties the buffer and reports FALSE.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT*) const {
  if (lpszError && nMaxError) *lpszError = 0;
  return FALSE;
}

// Goes through the virtual override, so derived text comes back. Messages longer than 1023
// characters are cut there, and FALSE gives an empty CString.
CString CException::GetErrorMessage() const {
  wchar_t buf[1024];
  if (!GetErrorMessage(buf, 1024)) return CString();
  return CString(buf);
}

// Several errno values share a cause; 0 maps to none and any value not listed maps to
// genericException.
int CFileException::OsErrorToException(LONG e) {
  switch (e) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS: return accessDenied;
    case EISDIR:
    case EBADF:
    case EINVAL: return invalidFile;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    case ESPIPE: return badSeek;
    case EIO: return hardIO;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    default: return genericException;
  }
}

// The table is indexed by cause, so its entries follow the enum order from none to endOfFile.
BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT*) const {
  static const wchar_t* const kCauses[] = {L"No error occurred",
                                           L"An unspecified error occurred",
                                           L"The file could not be located",
                                           L"All or part of the path is invalid",
                                           L"Too many files are open",
                                           L"Access to the file was denied",
                                           L"An invalid file handle was used",
                                           L"The current working directory cannot be removed",
                                           L"There are no more directory entries",
                                           L"There was an error trying to set the file pointer",
                                           L"There was a hardware error",
                                           L"A sharing violation occurred",
                                           L"A locking violation occurred",
                                           L"The disk is full",
                                           L"The end of the file was reached"};
  // An out-of-range cause such as 99 falls back to genericException's text.
  const int cause = (m_cause >= 0 && m_cause <= endOfFile) ? m_cause : genericException;
  CString msg;
  if (m_strFileName.IsEmpty()) msg = kCauses[cause];
  else msg.Format(L"%s: %s", kCauses[cause], m_strFileName.GetString());
  // Only the generic cause with a positive OS error gains the strerror text; %S takes that narrow
  // string. The default OS error of -1 adds nothing.
  if (m_lOsError > 0 && cause == genericException) msg.AppendFormat(L" (%S)", std::strerror(m_lOsError));
  msg += L".";
  return CopyMessage(msg, lpszError, nMaxError);
}

// Same scheme as the file message, with the table in the archive enum's order up to badSchema. The
// archive name follows a colon.
BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT*) const {
  static const wchar_t* const kCauses[] = {L"No error occurred",
                                           L"An unspecified error occurred while reading or writing",
                                           L"Tried to write to an archive opened for loading",
                                           L"Unexpected end of the data",
                                           L"Tried to read from an archive opened for storing",
                                           L"The data has an invalid format",
                                           L"The data names an unexpected or unknown class",
                                           L"The data has an unsupported version"};
  const int cause = (m_cause >= 0 && m_cause <= badSchema) ? m_cause : genericException;
  CString msg = kCauses[cause];
  if (!m_strFileName.IsEmpty()) msg += L": " + m_strFileName;
  msg += L".";
  return CopyMessage(msg, lpszError, nMaxError);
}

// The exception is allocated with new, so whoever catches it must call Delete.
void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}
void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}
void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowUserException() { throw new CUserException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }

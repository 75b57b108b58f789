// The framework's exception objects. As in the framework they are thrown by
// pointer (throw new ...) and the catcher calls Delete().
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Object.h"

// Base of all exceptions. Delete frees the object that the AfxThrow helpers allocated with new.
class CException : public CObject {
  DECLARE_DYNAMIC(CException)
public:
  CException() = default;
  // Writes the message into lpszError and returns FALSE when there is none. The overrides shown
  // ignore pnHelpContext.
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
  // Non-virtual convenience overload; derived classes bring it back with a using-declaration,
  // since their override would otherwise hide it.
  CString GetErrorMessage() const;
  void Delete() { delete this; }
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
};

class CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
};

class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
};

class CInvalidArgException : public CException {
  DECLARE_DYNAMIC(CInvalidArgException)
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
public:
  // The values index the message table in Exception.cpp, so adding or reordering causes must keep
  // that table in step.
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };
  // An OS error of -1 means none was recorded; only a positive value adds strerror text to the
  // message.
  CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr)
      : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
  using CException::GetErrorMessage;

  // The cause that an errno value stands for.
  static int OsErrorToException(LONG lOsError);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
public:
  // Same rule as the file causes: the order must match the archive message table.
  enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
  CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr)
      : m_cause(cause), m_strFileName(lpszArchiveName) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
  using CException::GetErrorMessage;

  int m_cause;
  CString m_strFileName;
};

// Each helper throws a heap pointer and never returns.
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowInvalidArgException();

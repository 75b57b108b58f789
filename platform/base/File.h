// CFile (an operating-system file), CMemFile (a file in memory) and CStdioFile
// (line-oriented text). Failures throw CFileException*, never report success.
#pragma once

#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Exception.h"
#include "platform/base/Object.h"

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };
  static constexpr int hFileNull = -1;

  CFile() = default;
  CFile(LPCTSTR lpszFileName, UINT nOpenFlags);  // throws on failure
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual ULONGLONG GetPosition() const;
  virtual void Flush();
  virtual void Close();
  virtual void Abort();
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }

  virtual CString GetFilePath() const { return m_strFileName; }
  virtual CString GetFileName() const;
  virtual CString GetFileTitle() const;
  BOOL IsOpen() const { return m_hFile != hFileNull; }

  static void Remove(LPCTSTR lpszFileName);
  static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);

  int m_hFile = hFileNull;

protected:
  [[noreturn]] void ThrowOsError(int err) const;
  CString m_strFileName;
};

// A file held in memory, growing as it is written.
class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
public:
  CMemFile() = default;
  CMemFile(const BYTE* pBuffer, UINT nBufferSize) : m_data(pBuffer, pBuffer + nBufferSize) {}

  BOOL Open(LPCTSTR, UINT, CFileException* = nullptr) override { return TRUE; }
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetLength() const override { return m_data.size(); }
  void SetLength(ULONGLONG dwNewLen) override;
  ULONGLONG GetPosition() const override { return m_pos; }
  void Flush() override {}
  void Close() override {}
  void Abort() override {}

  const std::vector<BYTE>& Data() const { return m_data; }
  // Takes the bytes out; the file is empty afterwards.
  std::vector<BYTE> Detach();

private:
  std::vector<BYTE> m_data;
  size_t m_pos = 0;
};

// Text lines over a file. In text mode a line feed is written as CR LF and CR LF
// reads as a line feed; characters pass through the ANSI code page.
class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)
public:
  CStdioFile() = default;
  CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  ~CStdioFile() override;

  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  // Reads a line without its line end; FALSE at the end of the file.
  virtual BOOL ReadString(CString& rString);
  virtual void WriteString(LPCTSTR lpsz);

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetPosition() const override;
  void Flush() override;
  void Close() override;

private:
  bool FillBuffer();
  bool m_bText = true;
  std::vector<char> m_buf;
  size_t m_bufPos = 0;
};

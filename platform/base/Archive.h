// CArchive: typed, little-endian reading and writing over a CFile (a disk file
// or a CMemFile). Objects are written with their class name and schema, and made
// again by name on loading; an unknown or unexpected class, a bad schema or
// truncated data throws CArchiveException*.
#pragma once

#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "platform/base/Object.h"

class CArchive {
public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  CFile* GetFile() const { return m_pFile; }
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  void Flush();
  void Close();
  void Abort();

  // Lines of text: the framework's text helpers, in UTF-8.
  void WriteString(LPCTSTR lpsz);
  BOOL ReadString(CString& rString);

  // Objects: the class name, then the schema, then the object's own Serialize.
  // A null pointer is written as an empty class name.
  void WriteObject(const CObject* pOb);
  // Reads an object; when pClassRefRequested is set, the stored class must be it
  // or derived from it.
  CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
  // Counts as the framework writes them (16 bits, escaping to 32 for larger).
  void WriteCount(DWORD_PTR dwCount);
  DWORD_PTR ReadCount();

  CArchive& operator<<(BYTE v) { return Put(&v, 1); }
  CArchive& operator<<(WORD v) { return PutLE(v); }
  CArchive& operator<<(short v) { return PutLE(static_cast<WORD>(v)); }
  CArchive& operator<<(DWORD v) { return PutLE(v); }
  CArchive& operator<<(int v) { return PutLE(static_cast<DWORD>(v)); }
  CArchive& operator<<(LONGLONG v) { return PutLE(static_cast<ULONGLONG>(v)); }
  CArchive& operator<<(ULONGLONG v) { return PutLE(v); }
  CArchive& operator<<(bool v) { return *this << static_cast<BYTE>(v ? 1 : 0); }
  CArchive& operator<<(float v);
  CArchive& operator<<(double v);
  CArchive& operator<<(wchar_t v) { return PutLE(static_cast<DWORD>(v)); }
  CArchive& operator<<(const CString& s);
  CArchive& operator<<(LPCTSTR s) { return *this << CString(s); }
  CArchive& operator<<(const CObject* pOb) {
    WriteObject(pOb);
    return *this;
  }

  CArchive& operator>>(BYTE& v) { return Get(&v, 1); }
  CArchive& operator>>(WORD& v) { return GetLE(v); }
  CArchive& operator>>(short& v) {
    WORD w;
    GetLE(w);
    v = static_cast<short>(w);
    return *this;
  }
  CArchive& operator>>(DWORD& v) { return GetLE(v); }
  CArchive& operator>>(int& v) {
    DWORD d;
    GetLE(d);
    v = static_cast<int>(d);
    return *this;
  }
  CArchive& operator>>(LONGLONG& v) {
    ULONGLONG d;
    GetLE(d);
    v = static_cast<LONGLONG>(d);
    return *this;
  }
  CArchive& operator>>(ULONGLONG& v) { return GetLE(v); }
  CArchive& operator>>(bool& v) {
    BYTE b;
    *this >> b;
    v = b != 0;
    return *this;
  }
  CArchive& operator>>(float& v);
  CArchive& operator>>(double& v);
  CArchive& operator>>(wchar_t& v) {
    DWORD d;
    GetLE(d);
    v = static_cast<wchar_t>(d);
    return *this;
  }
  CArchive& operator>>(CString& s);
  CArchive& operator>>(CObject*& pOb) {
    pOb = ReadObject(nullptr);
    return *this;
  }

  // Upper bound on a single string or count read from data, so that a corrupt
  // length fails cleanly instead of exhausting memory.
  static constexpr DWORD kMaxCount = 256u * 1024u * 1024u;

private:
  template <class T>
  CArchive& PutLE(T v) {
    BYTE b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<BYTE>((static_cast<ULONGLONG>(v) >> (8 * i)) & 0xFF);
    return Put(b, sizeof(T));
  }
  template <class T>
  CArchive& GetLE(T& v) {
    BYTE b[sizeof(T)];
    Get(b, sizeof(T));
    ULONGLONG r = 0;
    for (size_t i = 0; i < sizeof(T); ++i) r |= static_cast<ULONGLONG>(b[i]) << (8 * i);
    v = static_cast<T>(r);
    return *this;
  }
  CArchive& Put(const void* p, UINT n);
  CArchive& Get(void* p, UINT n);  // throws endOfFile when fewer bytes remain
  [[noreturn]] void Fail(int cause) const;

  CFile* m_pFile;
  UINT m_nMode;
  std::vector<BYTE> m_buf;
  size_t m_bufPos = 0;  // next byte to read (loading) or used bytes (storing)
  size_t m_bufLen = 0;  // bytes in the buffer when loading
  UINT m_nObjectSchema = static_cast<UINT>(-1);
  bool m_closed = false;
};

inline CArchive& operator<<(CArchive& ar, const CObject& ob) {
  ar.WriteObject(&ob);
  return ar;
}

/*
 * Moves binary data between objects and a file through a byte buffer, one direction per archive.
 * When storing, Put fills the buffer and Flush writes it out. When loading, Read refills the
 * buffer from the file and copies bytes out to callers. Counts and strings carry length prefixes
 * that grow with the value, and objects are written as a class name and schema, then rebuilt by
 * name from the runtime class registry. Loading checks each length against kMaxCount and each
 * class before creating anything, and raises errors through Fail. The list and array Serialize
 * methods build on WriteCount, ReadCount and the string and object operators.
 */
#include "platform/base/Archive.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Collections.h"
#include "platform/base/CodePage.h"

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*)
    : m_pFile(pFile), m_nMode(nMode), m_buf(static_cast<size_t>(nBufSize < 128 ? 128 : nBufSize)) {}

CArchive::~CArchive() {
  // Storing archives flush on destruction unless closed; errors cannot escape a
  // destructor, so an explicit Close() is the way to learn of them.
  if (!m_closed && IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Flush();
    } catch (CException* e) {
      e->Delete();
    }
  }
}

void CArchive::Fail(int cause) const {
  AfxThrowArchiveException(cause, m_pFile ? m_pFile->GetFilePath().GetString() : nullptr);
}

// Gives the schema that ReadObject recorded for the object now being read, then resets it to
// (UINT)-1, so a later call sees -1 until the next ReadObject.
UINT CArchive::GetObjectSchema() {
  const UINT s = m_nObjectSchema;
  m_nObjectSchema = static_cast<UINT>(-1);
  return s;
}

CArchive& CArchive::Put(const void* p, UINT n) {
  if (IsLoading()) Fail(CArchiveException::readOnly);
  const auto* src = static_cast<const BYTE*>(p);
  // Copies in pieces and flushes whenever the buffer is full: with 128 bytes, m_bufPos 120 and n
  // 20, it copies 8, flushes, then copies 12.
  while (n) {
    if (m_bufPos == m_buf.size()) Flush();
    const size_t k = std::min<size_t>(n, m_buf.size() - m_bufPos);
    std::memcpy(m_buf.data() + m_bufPos, src, k);
    m_bufPos += k;
    src += k;
    n -= static_cast<UINT>(k);
  }
  return *this;
}

CArchive& CArchive::Get(void* p, UINT n) {
  // Unlike Read, a short count here means the data ended early, and that is raised as endOfFile.
  if (Read(p, n) != n) Fail(CArchiveException::endOfFile);
  return *this;
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
  if (IsStoring()) Fail(CArchiveException::writeOnly);
  auto* dst = static_cast<BYTE*>(lpBuf);
  UINT done = 0;
  while (done < nMax) {
    // The buffer is refilled only once all of it has been handed out; a file read of zero bytes
    // ends the loop, so Read returns less than nMax at end of file.
    if (m_bufPos == m_bufLen) {
      m_bufLen = m_pFile->Read(m_buf.data(), static_cast<UINT>(m_buf.size()));
      m_bufPos = 0;
      if (m_bufLen == 0) break;
    }
    const size_t k = std::min<size_t>(nMax - done, m_bufLen - m_bufPos);
    std::memcpy(dst + done, m_buf.data() + m_bufPos, k);
    m_bufPos += k;
    done += static_cast<UINT>(k);
  }
  return done;
}

void CArchive::Write(const void* lpBuf, UINT nMax) { Put(lpBuf, nMax); }

void CArchive::Flush() {
  if (IsStoring()) {
    if (m_bufPos) m_pFile->Write(m_buf.data(), static_cast<UINT>(m_bufPos));
    m_bufPos = 0;
  } else if (m_bufPos < m_bufLen) {
    // Give unread bytes back to the file so that its position is the archive's.
    m_pFile->Seek(-static_cast<LONGLONG>(m_bufLen - m_bufPos), CFile::current);
    m_bufPos = m_bufLen = 0;
  }
}

void CArchive::Close() {
  if (m_closed) return;
  Flush();
  m_closed = true;
}

// Marks the archive closed without flushing, so the destructor drops any bytes still buffered.
void CArchive::Abort() { m_closed = true; }

CArchive& CArchive::operator<<(float v) {
  DWORD d;
  std::memcpy(&d, &v, 4);
  return PutLE(d);
}
CArchive& CArchive::operator<<(double v) {
  ULONGLONG d;
  std::memcpy(&d, &v, 8);
  return PutLE(d);
}
CArchive& CArchive::operator>>(float& v) {
  DWORD d;
  GetLE(d);
  std::memcpy(&v, &d, 4);
  return *this;
}
CArchive& CArchive::operator>>(double& v) {
  ULONGLONG d;
  GetLE(d);
  std::memcpy(&v, &d, 8);
  return *this;
}

void CArchive::WriteCount(DWORD_PTR dwCount) {
  // Counts below 0xFFFF take one WORD, and 0xFFFF itself means a DWORD follows: 70000 is stored as
  // 0xFFFF then 70000.
  if (dwCount < 0xFFFF) {
    *this << static_cast<WORD>(dwCount);
  } else {
    *this << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(dwCount);
  }
}

DWORD_PTR CArchive::ReadCount() {
  WORD w;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD d;
  *this >> d;
  // Caps the count before any caller allocates for it.
  if (d > kMaxCount) Fail(CArchiveException::badIndex);
  return d;
}

// Strings as the framework's Unicode archives hold them: a 0xFF byte and the
// 0xFFFE marker, then the length in UTF-16 units (escalating from 8 to 16 to
// 32 bits), then the UTF-16 little-endian units.
CArchive& CArchive::operator<<(const CString& s) {
  const std::u16string units = tsr::WideToUtf16(s.view());
  *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE);
  const size_t n = units.size();
  // For example, 254 units take one length byte; 255 or 300 units take 0xFF then a WORD; 0xFFFE or
  // more take 0xFF, 0xFFFF, then a DWORD.
  if (n < 0xFF) {
    *this << static_cast<BYTE>(n);
  } else if (n < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
  } else {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(n);
  }
  for (char16_t u : units) PutLE(static_cast<WORD>(u));
  return *this;
}

CArchive& CArchive::operator>>(CString& s) {
  BYTE b;
  *this >> b;
  bool unicode = false;
  DWORD n = b;
  if (b == 0xFF) {
    WORD w;
    *this >> w;
    // After 0xFF, the WORD 0xFFFE marks Unicode and is followed by a new length byte; any other
    // WORD is the length of a byte string. In both branches, 0xFFFF means a DWORD length follows.
    if (w == 0xFFFE) {
      unicode = true;
      *this >> b;
      n = b;
      if (b == 0xFF) {
        *this >> w;
        n = w;
      }
    } else {
      n = w;
    }
    if (n == 0xFFFF) {
      DWORD d;
      *this >> d;
      n = d;
    }
  }
  if (n > kMaxCount) Fail(CArchiveException::badIndex);
  // Room grows with the data really read, so that a length within the limit
  // but beyond the end of the data fails before it takes its memory.
  constexpr DWORD kChunk = 64 * 1024;
  if (unicode) {
    std::u16string units;
    // The reservation is capped at 64K units; further room comes only as units are actually read.
    units.reserve(std::min(n, kChunk));
    for (DWORD i = 0; i < n; ++i) {
      WORD w;
      GetLE(w);
      units.push_back(static_cast<char16_t>(w));
    }
    s = CString(tsr::Utf16ToWide(units));
  } else {
    std::string bytes;
    // The byte buffer grows by at most 64K per pass, each pass filled by Get before the next.
    for (DWORD done = 0; done < n;) {
      const DWORD k = std::min(n - done, kChunk);
      bytes.resize(done + k);
      Get(bytes.data() + done, k);
      done += k;
    }
    s = CString(tsr::AnsiToWide(bytes));
  }
  return *this;
}

void CArchive::WriteString(LPCTSTR lpsz) {
  if (!lpsz) return;
  // Writes raw UTF-8 with no length or terminator, so the caller supplies line ends for ReadString
  // to split on.
  const std::string bytes = tsr::WideToUtf8(lpsz);
  Put(bytes.data(), static_cast<UINT>(bytes.size()));
}

BOOL CArchive::ReadString(CString& rString) {
  std::string line;
  BYTE c;
  bool any = false;
  while (Read(&c, 1) == 1) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  // FALSE only when no byte at all could be read; a last line without a newline still counts, and
  // a trailing CR is dropped.
  if (!any) return FALSE;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  rString = CString::FromUtf8(line);
  return TRUE;
}

void CArchive::WriteObject(const CObject* pOb) {
  // A null object is stored as a zero-length name, which ReadObject turns back into nullptr.
  if (!pOb) {
    *this << static_cast<WORD>(0);
    return;
  }
  const CRuntimeClass* cls = pOb->GetRuntimeClass();
  // Applies the same test ReadObject uses, so anything written here can be read back.
  if (cls->m_wSchema == 0xFFFF || !cls->m_pfnCreateObject) Fail(CArchiveException::badClass);
  const size_t len = std::strlen(cls->m_lpszClassName);
  *this << static_cast<WORD>(len);
  Put(cls->m_lpszClassName, static_cast<UINT>(len));
  *this << static_cast<WORD>(cls->m_wSchema);
  const_cast<CObject*>(pOb)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  WORD len;
  *this >> len;
  if (len == 0) return nullptr;
  // Keeps the name and its terminator within the 256-byte buffer.
  if (len > 255) Fail(CArchiveException::badClass);
  char name[256];
  Get(name, len);
  name[len] = 0;
  const CRuntimeClass* cls = CRuntimeClass::FromName(name);
  // Only classes that can be stored may be made from data: a class that can
  // only be created by name (a window, a device context) never comes from a file.
  if (!cls || !cls->m_pfnCreateObject || cls->m_wSchema == 0xFFFF) Fail(CArchiveException::badClass);
  if (pClassRefRequested && !cls->IsDerivedFrom(pClassRefRequested)) Fail(CArchiveException::badClass);
  WORD schema;
  *this >> schema;
  // Only the exact stored schema is accepted.
  if (schema != cls->m_wSchema) Fail(CArchiveException::badSchema);
  CObject* pOb = cls->CreateObject();
  // Set before Serialize so that the object's own Serialize can call GetObjectSchema.
  m_nObjectSchema = schema;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    delete pOb;
    throw;
  }
  return pOb;
}

// ---------------------------------------------------------------------------
void CObList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
    for (POSITION pos = GetHeadPosition(); pos;) ar << GetNext(pos);
  } else {
    // Remembering the count lets the failure path remove only the objects this load added.
    const INT_PTR before = GetCount();
    DWORD_PTR n = ar.ReadCount();
    try {
      while (n--) {
        CObject* pOb = ar.ReadObject(nullptr);
        AddTail(pOb);
      }
    } catch (...) {
      // The list does not own its objects, but those made by this load would be
      // unreachable by the caller: free them before passing the error on.
      while (GetCount() > before) delete RemoveTail();
      throw;
    }
  }
}

void CStringList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
    for (POSITION pos = GetHeadPosition(); pos;) ar << GetNext(pos);
  } else {
    // Appends to the strings already in the list, whereas CStringArray first empties itself.
    DWORD_PTR n = ar.ReadCount();
    while (n--) {
      CString s;
      ar >> s;
      AddTail(s);
    }
  }
}

void CStringArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
    for (INT_PTR i = 0; i < GetSize(); ++i) ar << GetAt(i);
  } else {
    RemoveAll();
    DWORD_PTR n = ar.ReadCount();
    while (n--) {
      CString s;
      ar >> s;
      Add(s);
    }
  }
}

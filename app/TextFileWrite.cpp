#include "app/TextFileWrite.h"

#include <cstring>
#include <cwchar>
#include <exception>

namespace {

// What a wide character can be written as: a lone surrogate, a value beyond
// U+10FFFF and a kept unit that is not this encoding's are U+FFFD.
char32_t Encodable(wchar_t c) { return static_cast<char32_t>(tsr::ShownChar(c)); }

// Whether the file takes the kept unit c back as it was read: a byte of
// broken UTF-8 only in UTF-8, a lone surrogate in UTF-16, an odd last byte
// in UTF-16 only where it ends the file.
bool TakesBack(TEXTENCODING encoding, wchar_t c, bool bLast) {
  switch (encoding) {
    case ENCODING_UTF8: return tsr::IsKeptUtf8Byte(c);
    case ENCODING_UTF16LE:
    case ENCODING_UTF16BE: return tsr::IsKeptUtf16Unit(c) || (tsr::IsKeptOddByte(c) && bLast);
    case ENCODING_ANSI: break;
  }
  return false;
}

}  // namespace

CTextFileWrite::CTextFileWrite(CFile* pFile, TEXTENCODING encoding, UINT nCodePage)
    : CTextFileBase(pFile, encoding, nCodePage), m_nUncaught(std::uncaught_exceptions()) {
  WriteBom();
}

CTextFileWrite::~CTextFileWrite() noexcept(false) {
  if (std::uncaught_exceptions() > m_nUncaught) {
    // Throwing now would end the program; the exception in flight already
    // tells the caller that the save failed.
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    }
    return;
  }
  Close();
}

void CTextFileWrite::Flush() {
  const int n = m_nBufferIndex + 1;
  // Emptied first: if the write throws, a later Close must not send the same
  // bytes again.
  m_nBufferIndex = -1;
  if (n > 0) m_pFile->Write(m_buffer, static_cast<UINT>(n));
}

int CTextFileWrite::CountUnkeptUnits(std::wstring_view first, std::wstring_view second, TEXTENCODING encoding) {
  int nUnkept = 0;
  const size_t nTotal = first.size() + second.size();
  size_t i = 0;
  for (std::wstring_view piece : {first, second})
    for (wchar_t c : piece) {
      ++i;
      if (tsr::IsKeptUnit(c) && !TakesBack(encoding, c, i == nTotal)) ++nUnkept;
    }
  return nUnkept;
}

void CTextFileWrite::Close() {
  if (m_nOddByte >= 0 && IsOpen()) {
    // Nothing came after it: it ends the file, where it was read.
    const BYTE b = static_cast<BYTE>(m_nOddByte);
    m_nOddByte = -1;
    WriteByte(b);
  }
  if (!IsOpen()) {
    CTextFileBase::Close();
    return;
  }
  struct LetGo {
    CTextFileWrite* self;
    ~LetGo() { self->CTextFileBase::Close(); }
  } letGo{this};
  Flush();
}

void CTextFileWrite::WriteBytes(const char* p, size_t n) {
  while (n > 0) {
    if (m_nBufferIndex + 1 >= BUFFER_SIZE) Flush();
    const size_t room = static_cast<size_t>(BUFFER_SIZE - (m_nBufferIndex + 1));
    const size_t chunk = n < room ? n : room;
    std::memcpy(m_buffer + (m_nBufferIndex + 1), p, chunk);
    m_nBufferIndex += static_cast<int>(chunk);
    p += chunk;
    n -= chunk;
  }
}

void CTextFileWrite::WriteUnit(unsigned u) {
  if (m_encoding == ENCODING_UTF16BE) {
    WriteByte(static_cast<BYTE>(u >> 8));
    WriteByte(static_cast<BYTE>(u & 0xFF));
  } else {
    WriteByte(static_cast<BYTE>(u & 0xFF));
    WriteByte(static_cast<BYTE>(u >> 8));
  }
}

void CTextFileWrite::WriteCharacter(wchar_t ch) {
  const char32_t c = Encodable(ch);
  if (m_encoding == ENCODING_UTF16BE || m_encoding == ENCODING_UTF16LE) {
    if (m_nOddByte >= 0) {
      // Something follows the odd byte: written as it was, it would shift
      // every unit after it by one byte.
      m_nOddByte = -1;
      WriteUnit(0xFFFD);
    }
    if (tsr::IsKeptOddByte(ch)) {
      m_nOddByte = ch - tsr::kKeptOddByte;
    } else if (tsr::IsKeptUtf16Unit(ch)) {
      WriteUnit(static_cast<unsigned>(ch - tsr::kKeptUtf16Unit));
    } else if (c >= 0x10000) {
      WriteUnit(0xD800 + ((c - 0x10000) >> 10));
      WriteUnit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      WriteUnit(c);
    }
    return;
  }
  if (tsr::IsKeptUtf8Byte(ch)) {
    WriteByte(static_cast<BYTE>(ch - tsr::kKeptUtf8Byte));
  } else if (c < 0x80) {
    WriteByte(static_cast<BYTE>(c));
  } else if (c < 0x800) {
    WriteByte(static_cast<BYTE>(0xC0 | (c >> 6)));
    WriteByte(static_cast<BYTE>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    WriteByte(static_cast<BYTE>(0xE0 | (c >> 12)));
    WriteByte(static_cast<BYTE>(0x80 | ((c >> 6) & 0x3F)));
    WriteByte(static_cast<BYTE>(0x80 | (c & 0x3F)));
  } else {
    WriteByte(static_cast<BYTE>(0xF0 | (c >> 18)));
    WriteByte(static_cast<BYTE>(0x80 | ((c >> 12) & 0x3F)));
    WriteByte(static_cast<BYTE>(0x80 | ((c >> 6) & 0x3F)));
    WriteByte(static_cast<BYTE>(0x80 | (c & 0x3F)));
  }
}

void CTextFileWrite::WriteBom() {
  if (!IsOpen()) return;
  switch (m_encoding) {
    case ENCODING_UTF16BE:
    case ENCODING_UTF16LE: WriteUnit(0xFEFF); break;
    case ENCODING_UTF8: WriteBytes("\xEF\xBB\xBF", 3); break;
    case ENCODING_ANSI: break;
  }
}

void CTextFileWrite::WriteString(const wchar_t* pszText, int nLength) {
  if (!pszText || !IsOpen()) return;
  const size_t n = nLength < 0 ? std::wcslen(pszText) : static_cast<size_t>(nLength);
  if (m_encoding == ENCODING_ANSI) {
    std::string bytes;
    int lost = 0;
    ConvertToAnsi(pszText, bytes, static_cast<int>(n), &lost);
    m_nLostChars += lost;
    WriteBytes(bytes.data(), bytes.size());
    return;
  }
  for (size_t i = 0; i < n; ++i) WriteCharacter(pszText[i]);
}

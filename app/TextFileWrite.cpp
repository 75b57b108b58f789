#include "app/TextFileWrite.h"

#include <cstring>
#include <cwchar>
#include <exception>

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// What a wide character can be written as: a lone surrogate or a value beyond
// U+10FFFF has no encoding.
char32_t Encodable(wchar_t c) {
  const auto v = static_cast<char32_t>(c);
  return (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) ? REPLACEMENT : v;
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

void CTextFileWrite::Close() {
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
    if (c >= 0x10000) {
      WriteUnit(0xD800 + ((c - 0x10000) >> 10));
      WriteUnit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      WriteUnit(c);
    }
    return;
  }
  if (c < 0x80) {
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

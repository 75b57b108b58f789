// Writes a wide string to a file in one encoding, byte-order mark first.
#pragma once

#include <string_view>

#include "app/TextFileBase.h"

class CTextFileWrite : public CTextFileBase {
public:
  // The file must be open and empty. Nothing reaches it before the first full
  // buffer or Close. ANSI text is written in nCodePage: the page the text's
  // file was read with, so that its bytes come back as they were.
  CTextFileWrite(CFile* pFile, TEXTENCODING encoding, UINT nCodePage = CP_ACP);
  // Flushes like Close. A failed flush throws from here too, unless another
  // exception is already on its way out, so that a failed save never passes
  // for a finished one.
  ~CTextFileWrite() noexcept(false);

  // Up to the terminating zero, or exactly nLength characters (zeros included).
  // Line ends are written as they are.
  void WriteString(const wchar_t* pszText, int nLength = -1);
  // Throws CFileException* when the file refuses the bytes.
  void Close() override;

  // Characters written in ANSI as the default character because the code page
  // has no byte for them; the caller warns about them.
  int GetLostCharCount() const { return m_nLostChars; }

  // Units of a text, in two pieces, that were kept as read because their
  // file's encoding could not decode them (tsr::kKeptUtf8Byte) and that a
  // file in this encoding cannot take back as they were: the writer writes
  // U+FFFD for them, so the caller asks first.
  static int CountUnkeptUnits(std::wstring_view first, std::wstring_view second, TEXTENCODING encoding);

private:
  void WriteByte(BYTE b) {
    if (m_nBufferIndex + 1 >= BUFFER_SIZE) Flush();
    m_buffer[++m_nBufferIndex] = b;
  }
  void WriteBytes(const char* p, size_t n);
  void WriteUnit(unsigned u);
  void WriteCharacter(wchar_t c);
  void WriteBom();
  void Flush();

  int m_nLostChars = 0;
  // An odd last byte of UTF-16, held back until it is known to end the file.
  int m_nOddByte = -1;
  int m_nUncaught;
};

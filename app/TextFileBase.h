// What the text-file reader and writer share: the encoding, the borrowed file,
// the 1024-byte block buffer and the ANSI conversions.
#pragma once

#include <string>

#include "platform/base/Base.h"

enum TEXTENCODING : int {
  ENCODING_ANSI = 0,
  ENCODING_UTF16BE = 1,
  ENCODING_UTF16LE = 2,
  ENCODING_UTF8 = 3,
};

class CTextFileBase {
public:
  static constexpr int BUFFER_SIZE = 1024;

  BOOL IsOpen() const;
  TEXTENCODING GetEncoding() const { return m_encoding; }
  // The page of the ANSI conversions: the one a reader found its bytes in
  // (CP_UTF8 or CP_WINDOWS_1252), or the one a writer was given.
  UINT GetCodePage() const { return m_nCodePage; }
  // The file belongs to the caller: this only lets go of it.
  virtual void Close();

  // nLength of -1 converts up to the terminating zero; with a length, zero
  // bytes or characters inside the text are converted like any other.
  static void AnsiToWide(const char* pszText, std::wstring& out, UINT nCodePage, int nLength = -1);
  static void WideToAnsi(const wchar_t* pszText, std::string& out, UINT nCodePage, char cDefaultChar, int nLength = -1,
                         int* pnLost = nullptr);

  void ConvertToWide(const char* pszText, std::wstring& out, int nLength = -1) const {
    AnsiToWide(pszText, out, m_nCodePage, nLength);
  }
  void ConvertToAnsi(const wchar_t* pszText, std::string& out, int nLength = -1, int* pnLost = nullptr) const {
    WideToAnsi(pszText, out, m_nCodePage, m_cDefaultChar, nLength, pnLost);
  }

protected:
  CTextFileBase(CFile* pFile, TEXTENCODING encoding, UINT nCodePage = CP_ACP)
      : m_encoding(encoding), m_pFile(pFile), m_nCodePage(nCodePage) {}
  // Never deleted through a base pointer; protected so it cannot be.
  ~CTextFileBase() = default;
  CTextFileBase(const CTextFileBase&) = delete;
  CTextFileBase& operator=(const CTextFileBase&) = delete;

  TEXTENCODING m_encoding;
  CFile* m_pFile;
  BOOL m_bEndOfFile = FALSE;
  BYTE m_buffer[BUFFER_SIZE] = {};
  int m_nBufferIndex = -1;
  int m_nBufferCount = 0;
  UINT m_nCodePage;
  char m_cDefaultChar = 0;
};

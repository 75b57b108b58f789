// Reads a whole text file into one wide string: the byte-order mark decides the
// encoding, and CR LF, a lone CR and a lone LF each end a line. A file without
// a mark is ANSI, read as UTF-8 when all its bytes are and as Windows-1252
// otherwise; GetCodePage tells which. Bytes that a marked file's encoding
// cannot decode are kept in the text as they are (tsr::kKeptUtf8Byte).
#pragma once

#include "app/TextFileBase.h"

class CTextFileRead : public CTextFileBase {
public:
  // The file must be open and at its start.
  explicit CTextFileRead(CFile* pFile);
  ~CTextFileRead() = default;

  BOOL ReadLine(std::wstring& line);
  // The lines joined by strSeparator, none after the last one.
  BOOL ReadAllLines(std::wstring& text, const std::wstring& strSeparator);
  BOOL ReadAll(CString& text, const CString& strSeparator);

  BOOL IsEof() const { return m_bEndOfFile; }
  // Only a size hint: bytes, or UTF-16 units.
  int GetCharLength() const;

private:
  // The next raw byte, or -1 at the end of the data; NextByte consumes it.
  int PeekByte();
  int NextByte();
  BYTE ReadByte();
  wchar_t ReadCharacter();
  wchar_t DecodeUtf8();
  wchar_t DecodeUtf16();
  // The next UTF-16 unit as it lies in the file.
  int NextUnit();
  // Both append the line to `out`, so that a whole file is gathered in one string.
  BOOL ReadAnsiLine(std::wstring& out);
  BOOL ReadWideLine(std::wstring& out);
  void AppendPlainRun(std::wstring& out);
  void DetectEncoding();
  void FindAnsiCodePage();
  void Rewind();

  BOOL m_bPushBack = FALSE;
  wchar_t m_cPushBack = 0;
  BOOL m_bFirstLine = TRUE;
  // Bytes of a broken UTF-8 sequence already consumed after its lead byte,
  // still to be handed out, each kept as it is.
  BYTE m_pendingKept[3] = {};
  int m_nPendingKept = 0;
  int m_nPendingKeptAt = 0;
  // A UTF-16 unit read ahead to see whether it completes a surrogate pair.
  int m_nPendingUnit = -1;
  std::string m_ansiLine;
};

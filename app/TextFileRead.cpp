#include "app/TextFileRead.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/base/LargePages.h"

namespace {

constexpr wchar_t CR = 13;
constexpr wchar_t LF = 10;

}  // namespace

CTextFileRead::CTextFileRead(CFile* pFile) : CTextFileBase(pFile, ENCODING_ANSI) {
  m_bEndOfFile = !IsOpen();
  if (IsOpen()) DetectEncoding();
}

int CTextFileRead::PeekByte() {
  if (m_nBufferIndex + 1 < m_nBufferCount) return m_buffer[m_nBufferIndex + 1];
  // Everything in the buffer has been handed out, so it can be refilled in place.
  m_nBufferCount = static_cast<int>(m_pFile->Read(m_buffer, BUFFER_SIZE));
  m_nBufferIndex = -1;
  return m_nBufferCount > 0 ? m_buffer[0] : -1;
}

int CTextFileRead::NextByte() {
  if (m_nBufferIndex + 1 < m_nBufferCount) return m_buffer[++m_nBufferIndex];
  const int b = PeekByte();
  if (b >= 0) ++m_nBufferIndex;
  return b;
}

BYTE CTextFileRead::ReadByte() {
  if (m_bPushBack) {
    m_bPushBack = FALSE;
    return static_cast<BYTE>(m_cPushBack);
  }
  const int b = NextByte();
  if (b < 0) {
    m_bEndOfFile = TRUE;
    return 0;
  }
  return static_cast<BYTE>(b);
}

wchar_t CTextFileRead::ReadCharacter() {
  if (m_bPushBack) {
    m_bPushBack = FALSE;
    return m_cPushBack;
  }
  if (m_nPendingKept > 0) {
    --m_nPendingKept;
    return static_cast<wchar_t>(tsr::kKeptUtf8Byte + m_pendingKept[m_nPendingKeptAt++]);
  }
  return m_encoding == ENCODING_UTF8 ? DecodeUtf8() : DecodeUtf16();
}

// Well-formed UTF-8 only. A byte that cannot start or continue a sequence,
// and each byte of a sequence cut short, is kept as it is (tsr::kKeptUtf8Byte);
// the byte that broke a sequence is read again as the start of the next
// character.
wchar_t CTextFileRead::DecodeUtf8() {
  const int b0 = NextByte();
  if (b0 < 0) {
    m_bEndOfFile = TRUE;
    return 0;
  }
  if (b0 < 0x80) return static_cast<wchar_t>(b0);
  const auto kept = [](int b) { return static_cast<wchar_t>(tsr::kKeptUtf8Byte + b); };
  int more;
  char32_t cp;
  int lo = 0x80, hi = 0xBF;  // range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    more = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    more = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;       // overlong
    else if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    more = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;       // overlong
    else if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return kept(b0);
  }
  for (int i = 0; i < more; ++i) {
    const int b = PeekByte();
    if (b < lo || b > hi) {
      // The continuation bytes already taken follow the lead byte out, each kept.
      m_nPendingKept = i;
      m_nPendingKeptAt = 0;
      return kept(b0);
    }
    NextByte();
    m_pendingKept[i] = static_cast<BYTE>(b);
    cp = (cp << 6) | static_cast<char32_t>(b & 0x3F);
    lo = 0x80;
    hi = 0xBF;
  }
  return static_cast<wchar_t>(cp);
}

namespace {
constexpr int kNoUnit = -1;
constexpr int kOddByte = 0x10000;  // + the byte: a unit cut short by the end of the file
}  // namespace

int CTextFileRead::NextUnit() {
  const int b0 = NextByte();
  if (b0 < 0) return kNoUnit;
  const int b1 = NextByte();
  if (b1 < 0) return kOddByte + b0;
  return m_encoding == ENCODING_UTF16BE ? (b0 << 8) | b1 : (b1 << 8) | b0;
}

// Pairs combine into one character. A lone surrogate and an odd last byte
// are kept as they are (tsr::kKeptUtf16Unit, tsr::kKeptOddByte), so that
// nothing in the file vanishes or changes on its way back.
wchar_t CTextFileRead::DecodeUtf16() {
  int u;
  if (m_nPendingUnit != -1) {
    u = m_nPendingUnit;
    m_nPendingUnit = -1;
  } else {
    u = NextUnit();
  }
  if (u == kNoUnit) {
    m_bEndOfFile = TRUE;
    return 0;
  }
  if (u >= kOddByte) return static_cast<wchar_t>(tsr::kKeptOddByte + (u - kOddByte));
  if (u >= 0xD800 && u <= 0xDBFF) {
    const int low = NextUnit();
    if (low >= 0xDC00 && low <= 0xDFFF) return static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
    if (low != kNoUnit) m_nPendingUnit = low;
    return static_cast<wchar_t>(tsr::kKeptUtf16Unit + u);
  }
  if (u >= 0xDC00 && u <= 0xDFFF) return static_cast<wchar_t>(tsr::kKeptUtf16Unit + u);
  return static_cast<wchar_t>(u);
}

void CTextFileRead::DetectEncoding() {
  const BYTE b0 = ReadByte();
  const BYTE b1 = ReadByte();
  if (b0 == 0xFF && b1 == 0xFE) {
    m_encoding = ENCODING_UTF16LE;
  } else if (b0 == 0xFE && b1 == 0xFF) {
    m_encoding = ENCODING_UTF16BE;
  } else if (b0 == 0xEF && b1 == 0xBB && ReadByte() == 0xBF) {
    m_encoding = ENCODING_UTF8;
  } else {
    m_encoding = ENCODING_ANSI;
    FindAnsiCodePage();
    Rewind();
  }
}

// The whole file decides, before its first line is read: one page for all of
// it, so that the bytes come back as they were when the text is written in
// the same page.
void CTextFileRead::FindAnsiCodePage() {
  m_pFile->SeekToBegin();
  tsr::Utf8Check check;
  std::vector<char> block(64 * 1024);
  while (!check.Broken()) {
    const UINT n = m_pFile->Read(block.data(), static_cast<UINT>(block.size()));
    if (n == 0) break;
    check.Feed(std::string_view(block.data(), n));
  }
  m_nCodePage = check.Valid() ? CP_UTF8 : CP_WINDOWS_1252;
}

void CTextFileRead::Rewind() {
  m_bPushBack = FALSE;
  m_pFile->SeekToBegin();
  m_nBufferIndex = -1;
  m_nBufferCount = 0;
  m_bFirstLine = TRUE;
  m_bEndOfFile = FALSE;
}

BOOL CTextFileRead::ReadAnsiLine(std::wstring& out) {
  if (m_bEndOfFile) return FALSE;
  BYTE c = ReadByte();
  if (m_bFirstLine) {
    m_bFirstLine = FALSE;
  } else {
    // c is the unit that ended the previous line.
    if (c == CR) c = ReadByte();
    if (c == LF) c = ReadByte();
  }
  m_ansiLine.clear();
  while (c != CR && c != LF && !m_bEndOfFile) {
    // Whole runs straight from the buffer: this loop carries every byte of a file.
    m_ansiLine.push_back(static_cast<char>(c));
    int i = m_nBufferIndex + 1;
    const int start = i;
    while (i < m_nBufferCount && m_buffer[i] != CR && m_buffer[i] != LF) ++i;
    m_ansiLine.append(reinterpret_cast<const char*>(m_buffer + start), static_cast<size_t>(i - start));
    m_nBufferIndex = i - 1;
    c = ReadByte();
  }
  if (!m_ansiLine.empty()) {
    // Converted straight into the tail of the text: neither page gives more
    // characters than bytes.
    const size_t at = out.size();
    const int n = static_cast<int>(m_ansiLine.size());
    out.resize(at + m_ansiLine.size());
    const int got = MultiByteToWideChar(m_nCodePage, 0, m_ansiLine.data(), n, out.data() + at, n);
    // A refused conversion gives an empty line rather than stray characters.
    out.resize(at + static_cast<size_t>(got > 0 ? got : 0));
  }
  m_bPushBack = TRUE;
  m_cPushBack = m_bEndOfFile ? 0 : c;
  return TRUE;
}

// Characters that need no decoding state, taken from the buffer in one go: this
// loop carries nearly every byte of a file.
void CTextFileRead::AppendPlainRun(std::wstring& out) {
  if (m_nPendingKept > 0 || m_nPendingUnit != -1) return;
  int i = m_nBufferIndex + 1;
  const int count = m_nBufferCount;
  const BYTE* buf = m_buffer;
  if (m_encoding == ENCODING_UTF8) {
    const int start = i;
    while (i < count && buf[i] < 0x80 && buf[i] != CR && buf[i] != LF) ++i;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(i - start));
    std::copy(buf + start, buf + i, out.begin() + static_cast<std::ptrdiff_t>(at));
  } else {
    const bool be = m_encoding == ENCODING_UTF16BE;
    for (; i + 1 < count; i += 2) {
      const unsigned u = be ? (buf[i] << 8) | buf[i + 1] : (buf[i + 1] << 8) | buf[i];
      if (u == CR || u == LF || (u >= 0xD800 && u <= 0xDFFF)) break;
      out.push_back(static_cast<wchar_t>(u));
    }
  }
  m_nBufferIndex = i - 1;
}

BOOL CTextFileRead::ReadWideLine(std::wstring& out) {
  if (m_bEndOfFile) return FALSE;
  wchar_t c = ReadCharacter();
  if (m_bFirstLine) {
    m_bFirstLine = FALSE;
  } else {
    if (c == CR) c = ReadCharacter();
    if (c == LF) c = ReadCharacter();
  }
  while (c != CR && c != LF && !m_bEndOfFile) {
    out.push_back(c);
    AppendPlainRun(out);
    c = ReadCharacter();
  }
  m_bPushBack = TRUE;
  m_cPushBack = m_bEndOfFile ? 0 : c;
  return TRUE;
}

BOOL CTextFileRead::ReadLine(std::wstring& line) {
  line.clear();
  if (m_bEndOfFile) return FALSE;
  return m_encoding == ENCODING_ANSI ? ReadAnsiLine(line) : ReadWideLine(line);
}

int CTextFileRead::GetCharLength() const {
  if (!IsOpen()) return 0;
  ULONGLONG n = m_pFile->GetLength();
  if (m_encoding == ENCODING_UTF16BE || m_encoding == ENCODING_UTF16LE) n /= 2;
  constexpr ULONGLONG kMax = std::numeric_limits<int>::max() / 2;
  return static_cast<int>(n < kMax ? n : kMax);
}

BOOL CTextFileRead::ReadAllLines(std::wstring& text, const std::wstring& strSeparator) {
  if (!IsOpen()) return FALSE;
  text.clear();
  // Room for a longer separator than the line ends it replaces, so that a file
  // of ordinary lines is gathered without moving the text again.
  const size_t length = static_cast<size_t>(GetCharLength());
  text.reserve(length + length / 4 + 2);
  tsr::AdviseLargePages(text.data(), text.capacity() * sizeof(wchar_t));
  bool first = true;
  while (!m_bEndOfFile) {
    const size_t before = text.size();
    if (!first) text += strSeparator;
    const BOOL got = m_encoding == ENCODING_ANSI ? ReadAnsiLine(text) : ReadWideLine(text);
    if (!got) {
      text.resize(before);
      break;
    }
    first = false;
  }
  return TRUE;
}

BOOL CTextFileRead::ReadAll(CString& text, const CString& strSeparator) {
  std::wstring all;
  if (!ReadAllLines(all, strSeparator.str())) return FALSE;
  text = std::move(all);
  return TRUE;
}

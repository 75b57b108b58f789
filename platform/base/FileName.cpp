/*
 * Decodes a file name's bytes into wide text and encodes it back. Each well-formed UTF-8 sequence
 * goes through Utf8ToWide; each other byte of 0x80 or above becomes one character kKeptByte plus
 * that byte. FileNameToBytes converts the runs between such characters with WideToUtf8 and writes
 * each kept character back as its single byte. FileNameForDisplay only swaps kept characters for
 * U+FFFD.
 */
#include "platform/base/FileName.h"

#include "platform/base/CodePage.h"

namespace tsr {

namespace {

// Only bytes 0x80..0xFF are ever added to this, so a kept byte always lands in U+DC80..U+DCFF;
// 0xE9, for example, is held as U+DCE9.
constexpr wchar_t kKeptByte = 0xDC00;

bool IsKeptByte(wchar_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at p (no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0.
size_t SequenceLength(const unsigned char* p, size_t n) {
  const unsigned char b = p[0];
  size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) len = 2;
  else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    // E0 80 80 would be an overlong form and ED A0 80 a surrogate; the narrowed second-byte range
    // makes both return 0.
    if (b == 0xE0) lo = 0xA0;
    else if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) lo = 0x90;
    else if (b == 0xF4) hi = 0x8F;
  }
  // n < len catches a sequence cut off by the end of the name; p[1] is checked here, so the loop
  // only tests the third and fourth bytes.
  if (len == 0 || n < len || p[1] < lo || p[1] > hi) return 0;
  for (size_t i = 2; i < len; ++i)
    if (!IsContinuation(p[i])) return 0;
  return len;
}

}  // namespace

CString FileNameFromBytes(std::string_view bytes) {
  std::wstring text;
  text.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < bytes.size();) {
    if (p[i] < 0x80) {
      text.push_back(p[i++]);
      continue;
    }
    const size_t len = SequenceLength(p + i, bytes.size() - i);
    if (len == 0) {
      // A bad lead byte, a lone continuation byte or a cut sequence keeps only its first byte; the
      // bytes after it are looked at afresh on the next pass.
      text.push_back(static_cast<wchar_t>(kKeptByte + p[i++]));
      continue;
    }
    text += Utf8ToWide(bytes.substr(i, len));
    i += len;
  }
  return CString(text);
}

std::string FileNameToBytes(const CString& name) {
  std::string bytes;
  const std::wstring_view text(name.GetString(), static_cast<size_t>(name.GetLength()));
  size_t run = 0;  // start of the characters not yet converted
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !IsKeptByte(text[i])) continue;
    bytes += WideToUtf8(text.substr(run, i - run));
    if (i < text.size()) bytes.push_back(static_cast<char>(text[i] - kKeptByte));
    run = i + 1;
  }
  return bytes;
}

CString FileNameForDisplay(const CString& name) {
  CString shown = name;
  for (int i = 0; i < shown.GetLength(); ++i)
    if (IsKeptByte(shown[i])) shown.SetAt(i, 0xFFFD);
  return shown;
}

}  // namespace tsr

// What the fuzz targets share: reading typed choices out of the input bytes, a
// check that stops the run with a message, and a private folder for targets
// whose reader takes a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/Base.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A broken property is a crash to the fuzzer and a failed test to the replay.
#define FUZZ_CHECK(cond, what)                                                  \
  do {                                                                          \
    if (!(cond)) tsr::fuzz::Fail(__FILE__, __LINE__, #cond, std::string(what)); \
  } while (0)

namespace tsr::fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const char* cond, const std::string& what) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n%s\n", file, line, cond, what.c_str());
  std::abort();
}

// Takes numbers and runs of bytes from the front of the input; past its end
// every number is 0 and every run empty, so a short input is still a whole case.
class Bytes {
public:
  Bytes(const uint8_t* data, size_t size) : m_p(data), m_n(size) {}

  bool Empty() const { return m_n == 0; }
  size_t Left() const { return m_n; }
  unsigned Byte() {
    if (m_n == 0) return 0;
    --m_n;
    return *m_p++;
  }
  unsigned Word() { return Byte() | (Byte() << 8); }
  // A run of up to nMax bytes, its length taken from the input first.
  std::string Run(size_t nMax) {
    const size_t n = std::min<size_t>(Byte(), nMax);
    return Take(n);
  }
  std::string Take(size_t n) {
    n = std::min(n, m_n);
    std::string s(reinterpret_cast<const char*>(m_p), n);
    m_p += n;
    m_n -= n;
    return s;
  }
  std::string Rest() { return Take(m_n); }

private:
  const uint8_t* m_p;
  size_t m_n;
};

// A folder of our own, made once per process and removed at its end.
const std::string& TempFolder();
// The bytes of a file, or nothing when it cannot be read.
std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// Characters worth meeting in a text: the bytes below 0x80 as they are, and
// above them letters whose case folding or width is unusual, a replacement
// character, a character beyond 16 bits and a lone surrogate.
inline wchar_t TextChar(unsigned b) {
  static const wchar_t kHigh[] = {0x00E9, 0x0130, 0x0131,  0x017F, 0x212A, 0x00DF, 0x03A3, 0x00A0,
                                  0xFEFF, 0xFFFD, 0x1F600, 0xD800, 0x2028, 0x3000, 0x0410, 0x00C9};
  return b < 0x80 ? static_cast<wchar_t>(b) : kHigh[b & 0x0F];
}

inline std::wstring TextOf(const std::string& bytes) {
  std::wstring s;
  s.reserve(bytes.size());
  for (unsigned char b : bytes) s.push_back(TextChar(b));
  return s;
}

}  // namespace tsr::fuzz

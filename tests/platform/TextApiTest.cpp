// The UTF-16 test and the word-list string order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/base/Base.h"

namespace {

// Each UTF-16 unit becomes two bytes, low byte first unless bigEndian: 'a' (0x0061) gives 61 00 or
// 00 61; mark puts U+FEFF first.
std::string Utf16(const std::wstring& text, bool bigEndian, bool mark) {
  std::u16string units = tsr::WideToUtf16(text);
  if (mark) units.insert(units.begin(), u'\xFEFF');
  std::string bytes;
  for (char16_t u : units) {
    const char lo = static_cast<char>(u & 0xFF);
    const char hi = static_cast<char>(u >> 8);
    bytes += bigEndian ? hi : lo;
    bytes += bigEndian ? lo : hi;
  }
  return bytes;
}

std::string Windows1252(const std::wstring& text) {
  // Two bytes per character is a room this code page never needs; the string is cut to what was
  // written, and to empty if the call returned 0.
  std::string bytes(text.size() * 2, '\0');
  const int n = WideCharToMultiByte(1252, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(),
                                    static_cast<int>(bytes.size()), nullptr, nullptr);
  bytes.resize(static_cast<size_t>(std::max(n, 0)));
  return bytes;
}

std::string RandomBytes(unsigned seed, size_t n) {
  // A fixed seed gives the same bytes on every run, so a failing seed can be replayed.
  std::mt19937 gen(seed);
  std::string bytes(n, '\0');
  for (auto& b : bytes) b = static_cast<char>(gen() & 0xFF);
  return bytes;
}

// Plain ASCII with CRLF, so in UTF-16 LE every high byte is zero and control characters appear.
const std::wstring kLatin = L"$name = Get-Item \"C:\\Temp\"\r\n# a comment\r\nWrite-Host $name\r\n";
const std::wstring kGreekAndCjk = L"Καλημέρα κόσμε, 日本語のテキストです。";

TEST(TextApiTest, IsTextUnicodeTellsUtf16LittleEndianFromEverythingElse) {
  struct Case {
    const char* what;
    std::string bytes;
    bool unicode;
    // Only these bits are checked; the result may hold others.
    int mustFind;  // flags the result must hold
  };
  // Big-endian text is never taken but sets the reverse flags; a mark lets an odd length pass,
  // while odd length without one fails; one byte and empty input are rejected.
  const Case cases[] = {
      {"UTF-16 LE with mark", Utf16(kLatin, false, true), true, IS_TEXT_UNICODE_SIGNATURE},
      {"UTF-16 LE, Latin", Utf16(kLatin, false, false), true, IS_TEXT_UNICODE_ASCII16 | IS_TEXT_UNICODE_CONTROLS},
      {"UTF-16 LE, Greek and CJK", Utf16(kGreekAndCjk, false, false), true, IS_TEXT_UNICODE_STATISTICS},
      {"UTF-16 LE, one letter", Utf16(L"a", false, false), true, IS_TEXT_UNICODE_ASCII16},
      {"UTF-16 LE with mark, odd length", Utf16(kLatin, false, true) + "x", true, IS_TEXT_UNICODE_ODD_LENGTH},
      {"UTF-16 BE with mark", Utf16(kLatin, true, true), false, IS_TEXT_UNICODE_REVERSE_SIGNATURE},
      {"UTF-16 BE, Latin", Utf16(kLatin, true, false), false, IS_TEXT_UNICODE_REVERSE_ASCII16},
      {"UTF-16 BE, Greek and CJK", Utf16(kGreekAndCjk, true, false), false, IS_TEXT_UNICODE_REVERSE_STATISTICS},
      {"ASCII", "Write-Host \"Hello, world\"\r\nexit 0\r\n", false, 0},
      {"ASCII, two letters", "ab", false, 0},
      {"ASCII with one byte varying", "1,2,3,4,5,6,7,8,9,", false, 0},
      {"Windows-1252", Windows1252(L"Grüße aus Köln, café crème, naïve façade — €5\r\n"), false, 0},
      {"UTF-8 with mark", "\xEF\xBB\xBFK\xC3\xB6ln\r\n", false, 0},
      {"UTF-16 LE, odd length", Utf16(kLatin, false, false) + "x", false, IS_TEXT_UNICODE_ODD_LENGTH},
      {"one byte", "a", false, 0},
      {"empty", "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The result starts at 0 and the call still reports these flags, so 0 asks for every test.
    int result = 0;
    EXPECT_EQ(IsTextUnicode(c.bytes.data(), static_cast<int>(c.bytes.size()), &result), c.unicode ? TRUE : FALSE);
    EXPECT_EQ(result & c.mustFind, c.mustFind) << std::hex << result;
    // Without a result pointer, the verdict must be the same as with one.
    EXPECT_EQ(IsTextUnicode(c.bytes.data(), static_cast<int>(c.bytes.size()), nullptr), c.unicode ? TRUE : FALSE);
  }
}

TEST(TextApiTest, RandomBytesAreNotTakenForUtf16) {
  // 200 seeds at three sizes give 600 buffers, none of which may pass as UTF-16.
  for (unsigned seed = 1; seed <= 200; ++seed) {
    for (size_t n : {16u, 64u, 4096u}) {
      const std::string bytes = RandomBytes(seed, n);
      EXPECT_FALSE(IsTextUnicode(bytes.data(), static_cast<int>(n), nullptr)) << "seed " << seed << ", " << n;
    }
  }
}

TEST(TextApiTest, IsTextUnicodeRunsOnlyTheTestsAskedFor) {
  const std::string marked = Utf16(kLatin, false, true);
  int onlyStats = IS_TEXT_UNICODE_STATISTICS;
  // The statistics test alone still accepts marked Latin text, and the result keeps no bit outside
  // the one asked for.
  EXPECT_TRUE(IsTextUnicode(marked.data(), static_cast<int>(marked.size()), &onlyStats));
  EXPECT_EQ(onlyStats & ~IS_TEXT_UNICODE_STATISTICS, 0);
  // Without the mark test, a marked big-endian text is judged by its units.
  const std::string be = Utf16(kLatin, true, true);
  // Only the two ASCII tests run, so the big-endian mark is not looked at; the text's units read
  // reversed, giving only the reverse flag and a false verdict.
  int noSignature = IS_TEXT_UNICODE_ASCII16 | IS_TEXT_UNICODE_REVERSE_ASCII16;
  EXPECT_FALSE(IsTextUnicode(be.data(), static_cast<int>(be.size()), &noSignature));
  EXPECT_EQ(noSignature, IS_TEXT_UNICODE_REVERSE_ASCII16);
}

TEST(TextApiTest, IllegalUnitsMakeBytesNotUtf16) {
  // Latin text but for a lone low surrogate, and a text holding U+FFFF.
  std::string lone = Utf16(L"abc", false, false) + std::string("\x00\xDC", 2) + Utf16(L"def", false, false);
  int result = 0;
  // The low surrogate has no high one before it, which sets the illegal flag and rejects the text.
  EXPECT_FALSE(IsTextUnicode(lone.data(), static_cast<int>(lone.size()), &result));
  EXPECT_TRUE(result & IS_TEXT_UNICODE_ILLEGAL_CHARS);
  // WideToUtf16 writes U+1F600 as a high and low surrogate pair, which is legal.
  const std::string pair = Utf16(L"Smile \U0001F600 please", false, false);
  EXPECT_TRUE(IsTextUnicode(pair.data(), static_cast<int>(pair.size()), nullptr)) << "a surrogate pair is legal";
}

TEST(TextApiTest, WordListOrder) {
  // Sorting with lstrcmpW puts each pair in this order.
  const wchar_t* const sorted[] = {L"",       L"_x",     L"1",        L"a",        L"A",         L"ab",
                                   L"Ab",     L"AB",     L"b",        L"CMyClass", L"DoMain",    L"EnableTrace",
                                   L"m_argc", L"m_argv", L"m_bTrace", L"m_lf",     L"OnDestroy", L"zz"};
  const size_t n = std::size(sorted);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) {
      // Every ordered pair is checked, a string against itself too, so the order must be
      // consistent both ways.
      const int want = i < j ? -1 : (i > j ? 1 : 0);
      const int got = lstrcmpW(sorted[i], sorted[j]);
      // lstrcmpW only promises a sign, so the result is reduced to -1, 0 or 1 before comparing.
      EXPECT_EQ((got > 0) - (got < 0), want) << CString(sorted[i]).ToUtf8() << " vs " << CString(sorted[j]).ToUtf8();
    }
}

TEST(TextApiTest, CaseBlindCompare) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    int sign;
  };
  const Case cases[] = {{L"abc", L"ABC", 0},    {L"Ab", L"aC", -1},      {L"m_ARGC", L"m_argc", 0}, {L"ab", L"abc", -1},
                        {L"Zeta", L"alpha", 1}, {L"ÄRGER", L"ärger", 0}, {nullptr, L"", 0},         {L"x", nullptr, 1}};
  for (const Case& c : cases) {
    const int got = lstrcmpiW(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << CString(c.a).ToUtf8() << " vs " << CString(c.b).ToUtf8();
  }
}

}  // namespace

/*
 * Checks code-page conversion: the system calls with Windows-1252, UTF-8 and code page 0, the tsr
 * helpers, an incremental UTF-8 check, and UTF-8 and UTF-16 conversion that puts U+FFFD in place
 * of bad input. One helper decodes ANSI bytes and reports the page it chose, and another encodes
 * and counts the characters it lost. Most tests are tables that pair bytes with the exact wide
 * text they must become, then write that text back in the reported page and expect the same bytes.
 */
#include <gtest/gtest.h>

#include "platform/base/Base.h"

namespace {

// Returns every byte value from 0 to 255 once, in order.
std::string AllBytes() {
  std::string bytes(256, '\0');
  for (int i = 0; i < 256; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(i);
  return bytes;
}

TEST(CodePageTest, All256BytesSurviveWindows1252DecodeAndEncode) {
  const std::string bytes = AllBytes();
  wchar_t wide[256];
  // Both lengths are 256 and no terminator is passed, so every byte must be converted and nothing
  // more.
  ASSERT_EQ(MultiByteToWideChar(CP_WINDOWS_1252, 0, bytes.data(), 256, wide, 256), 256);
  EXPECT_EQ(wide[0x80], 0x20AC);  // euro sign
  EXPECT_EQ(wide[0x9F], 0x0178);
  EXPECT_EQ(wide[0x81], 0x0081);  // undefined in the code page: kept as itself
  EXPECT_EQ(wide[0xE9], 0x00E9);
  char back[256];
  BOOL usedDefault = TRUE;
  // usedDefault starts as TRUE so the test sees it cleared; no character needs the fallback, so
  // every byte comes back.
  ASSERT_EQ(WideCharToMultiByte(CP_WINDOWS_1252, 0, wide, 256, back, 256, nullptr, &usedDefault), 256);
  EXPECT_FALSE(usedDefault);
  EXPECT_EQ(std::string(back, 256), bytes);
}

// Code page 0 reads bytes as UTF-8 when all of them are, and as Windows-1252
// when any is not; written again in the page it found, every byte comes back.
TEST(CodePageTest, TheAnsiCodePageIsUtf8ForUtf8BytesAndWindows1252ForOthers) {
  struct Case {
    const char* name;
    std::string bytes;
    UINT page;
    std::wstring text;
  };
  const Case cases[] = {
      {"empty", "", CP_UTF8, L""},
      {"ASCII", "Write-Host 1\r\n", CP_UTF8, L"Write-Host 1\r\n"},
      {"accents", "h\xC3\xA9llo w\xC3\xB6rld \xE2\x82\xAC", CP_UTF8, L"h\u00E9llo w\u00F6rld \u20AC"},
      {"CJK and emoji", "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80", CP_UTF8, L"\u65E5\u672C \U0001F600"},
      {"Windows-1252 letters", "caf\xE9 \x80", CP_WINDOWS_1252, L"caf\u00E9 \u20AC"},
      {"every byte", AllBytes(), CP_WINDOWS_1252, tsr::Cp1252ToWide(AllBytes())},
      {"UTF-8 and one Windows-1252 byte", "\xC3\xA9 \xE9", CP_WINDOWS_1252, L"\u00C3\u00A9 \u00E9"},
      {"a sequence cut off at the end", "ab\xE2\x82", CP_WINDOWS_1252, L"ab\u00E2\u201A"},
      {"overlong", "\xC0\xAF", CP_WINDOWS_1252, L"\u00C0\u00AF"},
      {"an encoded surrogate", "\xED\xA0\x80", CP_WINDOWS_1252, L"\u00ED\u00A0\u20AC"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", CP_WINDOWS_1252, L"\u00F4\u0090\u20AC\u20AC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // AnsiToWide writes the page it decided on into page, and that same page is used to write the
    // text back.
    UINT page = 0;
    EXPECT_EQ(tsr::AnsiToWide(c.bytes, &page), c.text);
    EXPECT_EQ(page, c.page);
    int lost = -1;
    EXPECT_EQ(tsr::WideToAnsi(c.text, page, &lost), c.bytes);
    // A lost count of 0 means every character could be written in that page.
    EXPECT_EQ(lost, 0);
    if (c.bytes.empty()) continue;
    // The system calls with code page 0 read the same way.
    std::wstring wide(c.bytes.size(), L'\0');
    const int n = MultiByteToWideChar(CP_ACP, 0, c.bytes.data(), static_cast<int>(c.bytes.size()), wide.data(),
                                      static_cast<int>(wide.size()));
    EXPECT_EQ(wide.substr(0, static_cast<size_t>(std::max(n, 0))), c.text);
  }
}

TEST(CodePageTest, CodePageZeroWritesUtf8AndOnlyWindows1252LosesCharacters) {
  // This platform's ANSI code page is UTF-8.
  EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
  const wchar_t text[] = L"a\u0101\U0001F600b";
  char out[16];
  BOOL usedDefault = TRUE;
  // Four wide characters go in, and with code page 0 the emoji, a single wide element, becomes
  // four UTF-8 bytes.
  int n = WideCharToMultiByte(CP_ACP, 0, text, 4, out, 16, nullptr, &usedDefault);
  EXPECT_EQ(std::string(out, static_cast<size_t>(std::max(n, 0))),
            "a\xC4\x81\xF0\x9F\x98\x80"
            "b");
  EXPECT_FALSE(usedDefault);

  n = WideCharToMultiByte(CP_WINDOWS_1252, 0, text, 4, out, 16, nullptr, &usedDefault);
  // Windows-1252 holds neither ā nor the emoji, so each becomes one question mark and usedDefault
  // is set.
  EXPECT_EQ(std::string(out, static_cast<size_t>(std::max(n, 0))), "a??b");
  EXPECT_TRUE(usedDefault);
  int lost = 0;
  EXPECT_EQ(tsr::WideToAnsi(L"\u20ac\u0101", CP_WINDOWS_1252, &lost), "\x80?");
  // The euro maps to one byte but ā does not, so one character is counted as lost.
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(tsr::WideToAnsi(L"\u20ac\u0101", CP_ACP, &lost), "\xE2\x82\xAC\xC4\x81");
  EXPECT_EQ(lost, 0);
}

TEST(CodePageTest, Utf8CheckTakesSequencesCutBetweenPieces) {
  const std::string text = "a\xF0\x9F\x98\x80 \xE2\x82\xAC \xC3\xA9";
  // The text is split at every position, including inside its four-, three- and two-byte
  // sequences, so the check must carry a partial sequence from the first piece into the second.
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    tsr::Utf8Check check;
    check.Feed(std::string_view(text).substr(0, cut));
    check.Feed(std::string_view(text).substr(cut));
    EXPECT_TRUE(check.Valid()) << cut;
  }
  tsr::Utf8Check unfinished;
  unfinished.Feed("ab\xE2\x82");
  EXPECT_FALSE(unfinished.Valid());
  EXPECT_FALSE(unfinished.Broken()) << "the next piece may finish it";
  unfinished.Feed("x");
  // An ASCII byte where a continuation byte is due breaks the sequence for good.
  EXPECT_TRUE(unfinished.Broken());
  // A long ASCII run with one bad byte deep inside it.
  std::string run(1000, 'a');
  // 0xE9 followed by an ASCII letter cannot begin a valid sequence.
  run[777] = '\xE9';
  EXPECT_FALSE(tsr::IsUtf8(run));
  run[777] = 'a';
  EXPECT_TRUE(tsr::IsUtf8(run));
}

TEST(CodePageTest, SizeQueriesAndNullTerminatedInput) {
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);  // terminator counted
  wchar_t small[2];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, small, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // A null output with size 0 asks for the size: the euro needs three UTF-8 bytes.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u20ac", 1, nullptr, 0, nullptr, nullptr), 3);
}

TEST(CodePageTest, Utf8AndUtf16) {
  struct Case {
    std::string utf8;
    std::wstring wide;
  };
  const Case cases[] = {
      {"a\xc3\xa9\xe2\x82\xac", L"a\u00e9\u20ac"},
      {"\xf0\x9f\x98\x80", L"\U0001F600"},  // four bytes: one character
      {"a\xff"
       "b",
       L"a\uFFFDb"},                            // invalid byte: one U+FFFD, nothing after lost
      {"\xe2\x82", L"\uFFFD\uFFFD"},            // truncated: one U+FFFD per byte
      {"\xc0\xaf", L"\uFFFD\uFFFD"},            // overlong
      {"\xed\xa0\x80", L"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(tsr::Utf8ToWide(c.utf8), c.wide) << c.utf8;
  EXPECT_EQ(tsr::WideToUtf8(L"\U0001F600"), "\xf0\x9f\x98\x80");
  const std::u16string pair = tsr::WideToUtf16(L"x\U0001F600");
  EXPECT_EQ(pair, (std::u16string{u'x', 0xD83D, 0xDE00}));
  EXPECT_EQ(tsr::Utf16ToWide(pair), L"x\U0001F600");
  // A high surrogate with no low one after it becomes U+FFFD, and the next unit is kept.
  EXPECT_EQ(tsr::Utf16ToWide(std::u16string{0xD83D, u'a'}), L"\uFFFDa");
}

}  // namespace

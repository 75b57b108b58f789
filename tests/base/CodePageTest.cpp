#include <gtest/gtest.h>

#include "platform/base/Base.h"

namespace {

TEST(CodePageTest, All256BytesSurviveDecodeAndEncode) {
  char bytes[256];
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
  wchar_t wide[256];
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, bytes, 256, wide, 256), 256);
  EXPECT_EQ(wide[0x80], 0x20AC);  // euro sign
  EXPECT_EQ(wide[0x9F], 0x0178);
  EXPECT_EQ(wide[0x81], 0x0081);  // undefined in the code page: kept as itself
  EXPECT_EQ(wide[0xE9], 0x00E9);
  char back[256];
  BOOL usedDefault = TRUE;
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 256, back, 256, nullptr, &usedDefault), 256);
  EXPECT_FALSE(usedDefault);
  EXPECT_EQ(std::string(bytes, 256), std::string(back, 256));
}

TEST(CodePageTest, CharacterTheCodePageCannotHoldIsReported) {
  const wchar_t text[] = L"a\u0101\U0001F600b";
  char out[8];
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, 0, text, 4, out, 8, nullptr, &usedDefault);
  ASSERT_EQ(n, 4);
  EXPECT_TRUE(usedDefault);
  EXPECT_EQ(std::string(out, 4), "a??b");
  int lost = 0;
  EXPECT_EQ(tsr::WideToAnsi(L"\u20ac\u0101", &lost), "\x80?");
  EXPECT_EQ(lost, 1);
}

TEST(CodePageTest, SizeQueriesAndNullTerminatedInput) {
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);  // terminator counted
  wchar_t small[2];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, small, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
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
  EXPECT_EQ(tsr::Utf16ToWide(std::u16string{0xD83D, u'a'}), L"\uFFFDa");
}

}  // namespace

// File names are bytes: a name's text gives back the very bytes it was made
// from, whatever of them is not UTF-8, and shows each such byte as U+FFFD.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/FileName.h"

namespace {

// Each case goes from bytes to a name and back and must give the same bytes; the display form
// shows each byte that is not part of valid UTF-8 as one U+FFFD.
TEST(FileNameTest, BytesComeBackAsTheyWereAndShowWhatIsNotUtf8AsReplacementGlyphs) {
  struct Case {
    const char* what;
    std::string bytes;
    std::wstring shown;
  };
  const Case cases[] = {
      {"ASCII", "/tmp/a b.ps1", L"/tmp/a b.ps1"},
      {"UTF-8 of two, three and four bytes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       L"caf\u00E9 \u20AC \U0001F600"},
      {"a byte of another character set", "caf\xE9.ps1", L"caf\uFFFD.ps1"},
      {"a sequence cut short at the end", "a\xE2\x82", L"a\uFFFD\uFFFD"},
      {"a sequence cut short by ASCII", "\xE2\x82x", L"\uFFFD\uFFFDx"},
      {"a lone continuation byte", "\x80", L"\uFFFD"},
      {"an overlong form", "\xC0\xAF", L"\uFFFD\uFFFD"},
      {"an encoded surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"bytes that look like a kept byte's UTF-8", "\xED\xB3\xA9", L"\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CString name = tsr::FileNameFromBytes(c.bytes);
    EXPECT_EQ(tsr::FileNameToBytes(name), c.bytes);
    EXPECT_EQ(tsr::FileNameForDisplay(name).str(), c.shown);
    // The name's UTF-8 already matches its display form, so a kept byte never leaks into UTF-8
    // output.
    EXPECT_EQ(tsr::FileNameForDisplay(name).ToUtf8(), name.ToUtf8()) << "text for the eye is the same";
  }
}

TEST(FileNameTest, TextThatIsNoFileNameIsWrittenAsUtf8) {
  // Text not made from file bytes is written as UTF-8, and a real U+FFFD becomes its three UTF-8
  // bytes rather than any kept byte.
  EXPECT_EQ(tsr::FileNameToBytes(CString(L"caf\u00E9")), "caf\xC3\xA9");
  EXPECT_EQ(tsr::FileNameToBytes(CString(L"\uFFFD")), "\xEF\xBF\xBD");
}

}  // namespace

/*
 * Checks that every built-in definition is embedded as raw data under its file name. Each must be
 * stored as UTF-16 little-endian with a byte-order mark first and hold a COLOR_DATA and a
 * HYPERLINKS section; every one except web.xml also holds SETTINGS.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/Base.h"

namespace {

const char* const kDefinitions[] = {"cpp.xml",    "cs.xml",  "JScript.xml",  "markup.xml", "PowerShell.xml",
                                    "Python.xml", "sql.xml", "VBScript.xml", "web.xml"};

// Copies each byte to a wide character, which suits the ASCII names listed.
std::wstring Widen(const char* s) { return std::wstring(s, s + std::char_traits<char>::length(s)); }

// The view reads the definitions this way: raw data, UTF-16 LE, byte-order mark first.
TEST(LanguageResourceTest, EveryDefinitionIsEmbeddedAsUtf16RawData) {
  for (const char* name : kDefinitions) {
    SCOPED_TRACE(name);
    const std::wstring wname = Widen(name);
    HRSRC res = FindResource(AfxGetResourceHandle(), wname.c_str(), RT_RCDATA);
    ASSERT_NE(res, nullptr);
    const DWORD size = SizeofResource(AfxGetResourceHandle(), res);
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(AfxGetResourceHandle(), res)));
    ASSERT_NE(bytes, nullptr);
    ASSERT_GE(size, 2u);
    EXPECT_EQ(size % 2, 0u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);

    std::u16string units(size / 2, u'\0');
    // Each unit is built low byte first, so the bytes FF FE give the mark 0xFEFF.
    for (DWORD i = 0; i < size / 2; ++i) units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    const std::wstring text = tsr::Utf16ToWide(units);
    EXPECT_NE(text.find(L"<COLOR_DATA>"), std::wstring::npos);
    EXPECT_NE(text.find(L"</HYPERLINKS>"), std::wstring::npos);
    EXPECT_EQ(text.find(L"<SETTINGS>") != std::wstring::npos, std::string(name) != "web.xml");
  }
}

}  // namespace

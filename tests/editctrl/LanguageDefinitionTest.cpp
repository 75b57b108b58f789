// The nine built-in definitions read into a control: the rules of reading
// them, and behaviour that a sample script's dump does not show plainly.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editctrl/TsrEditCtrl.h"
#include "outline/TsrOutlineParser.h"
#include "tests/editctrl/ColorTestSupport.h"

namespace {

using tsr::test::AreaSpan;
using tsr::test::ColorCtrl;

constexpr COLORREF kBlue = 0xFF0000;

const char* const kDefinitions[] = {"cpp.xml",    "cs.xml",  "JScript.xml",  "markup.xml", "PowerShell.xml",
                                    "Python.xml", "sql.xml", "VBScript.xml", "web.xml"};

std::vector<std::wstring> Strings(const CStringList& list) {
  std::vector<std::wstring> v;
  for (POSITION pos = list.GetHeadPosition(); pos;) v.push_back(list.GetNext(pos).str());
  return v;
}

// What each definition holds is shown by its sample script's dump; these are
// the rules of reading one into a control with a parser.
class BuiltInDefinitionTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BuiltInDefinitionTest, ReadsIntoTheControlAndItsParser) {
  ColorCtrl ctrl;
  ctrl.AttachParser();
  CTsrOutlineParser& parser = *ctrl.GetOutlineParser();
  parser.SetDefaultBlockTypes();
  const INT_PTR defaultTypes = parser.m_arrBlockTypes.GetSize();
  const std::vector<std::wstring> defaultEscapes = Strings(parser.m_lstEscapeSequences);
  const CString defaultDelims = ctrl.WordDelimiters();
  const CString defaultSpecial = ctrl.SpecialDelimiters();
  const CString defaultIntelli = ctrl.IntelliSenseChars();

  const CString text = tsr::test::DefinitionText(GetParam());
  ASSERT_FALSE(text.IsEmpty());
  EXPECT_TRUE(ctrl.LoadXMLSettingsFromBuffer(text));

  if (text.Find(L"<OPTIONS>") < 0) {
    // Without options the control keeps its own.
    EXPECT_EQ(ctrl.WordDelimiters(), defaultDelims);
    EXPECT_EQ(ctrl.SpecialDelimiters(), defaultSpecial);
    EXPECT_EQ(ctrl.IntelliSenseChars(), defaultIntelli);
  }
  if (text.Find(L"<OUTLINE_DATA>") >= 0) {
    // The parser splits words where the control does, and keeps the escape
    // sequences it had besides those the definition adds.
    EXPECT_EQ(parser.m_strDelimiters, ctrl.WordDelimiters());
    const std::vector<std::wstring> escapes = Strings(parser.m_lstEscapeSequences);
    for (const std::wstring& escape : defaultEscapes)
      EXPECT_NE(std::find(escapes.begin(), escapes.end(), escape), escapes.end()) << CString(escape.c_str()).ToUtf8();
  } else {
    EXPECT_EQ(parser.m_arrBlockTypes.GetSize(), defaultTypes);
  }

  // A secure address is as much a link as a plain one.
  const std::vector<std::wstring> prefixes = ctrl.UrlPrefixes();
  const auto has = [&](const wchar_t* prefix) {
    return std::find(prefixes.begin(), prefixes.end(), prefix) != prefixes.end();
  };
  EXPECT_EQ(has(L"http://"), has(L"https://"));
}

INSTANTIATE_TEST_SUITE_P(Nine, BuiltInDefinitionTest, ::testing::ValuesIn(kDefinitions),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

// "web.xml" adds "<" and ">" as words, but both are delimiters, so neither ever matches.
TEST(LanguageDefinitionTest, WebWordsAreStoredButNeverMatch) {
  ColorCtrl ctrl;
  ctrl.SetDefaultColors(0, 0xFFFFFF);
  ctrl.LoadXMLSettingsFromBuffer(tsr::test::DefinitionText("web.xml"));
  COLORREF text = 0, back = 0;
  EXPECT_TRUE(ctrl.LookupWordColor(L"<", text, back, 0));
  EXPECT_EQ(text, kBlue);
  ctrl.SetText(L"<b>");
  CTsrEditColorWalk walk(ctrl, 0, 2);
  walk.GetColor(0, L'<', text, back);
  EXPECT_EQ(text, 0u);
}

TEST(LanguageDefinitionTest, VBScriptRemarks) {
  ColorCtrl ctrl;
  ctrl.LoadXMLSettingsFromBuffer(tsr::test::DefinitionText("VBScript.xml"));
  ctrl.SetText(L"REMARK = 1\nrem x\nx = 'c\n");
  EXPECT_EQ(tsr::test::Areas(ctrl, 0, ctrl.GetTextLength() - 1), (std::vector<AreaSpan>{{0, 10}, {21, 23}}));
}

TEST(LanguageDefinitionTest, PowerShellCmdletIsOneWord) {
  ColorCtrl ctrl;
  ctrl.SetDefaultColors(0, 0xFFFFFF);
  ctrl.LoadXMLSettingsFromBuffer(tsr::test::DefinitionText("PowerShell.xml"));
  ctrl.SetText(L"get-childitem -Path x");
  CTsrEditColorWalk walk(ctrl, 0, ctrl.GetTextLength() - 1);
  for (int i = 0; i < ctrl.GetTextLength(); ++i) {
    COLORREF text = 0, back = 0;
    walk.GetColor(i, ctrl.GetText()[i], text, back);
    EXPECT_EQ(text, i < 13 ? 0xAA0000u : 0u) << i;
  }
}

}  // namespace

// The nine built-in definitions, each read into a control and compared with
// what the editor promises for that language.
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

constexpr COLORREF kNone = static_cast<COLORREF>(-1);
constexpr COLORREF kDarkGreen = 0x008000;
constexpr COLORREF kDarkRed = 0x000080;
constexpr COLORREF kBlue = 0xFF0000;

const wchar_t kDelims[] = L" \t\n,./?<>;:\\\"'{[}]~`%^&*()-+=!";
const wchar_t kPsDelims[] = L" \t\n,./<>;:\\\"'{[}]~^&*()+=!";
const wchar_t kVbsDelims[] = L" \t\n,./?<>;:\\\"{[}]~`%^&*()-+=!";
const wchar_t kSpecial[] = L";.{}\n";
const wchar_t kE1[] = L"\\\"";
const wchar_t kE2[] = L"\\'";
const wchar_t kE3[] = L"\\\\";

struct Block {
  const wchar_t* open;
  const wchar_t* close;
  COLORREF text;
  COLORREF back;
  BOOL whole;
};

struct OutlineType {
  const wchar_t* open;
  const wchar_t* close;
  const wchar_t* replace;
  BOOL nested;
  BOOL ignore;
  const wchar_t* keywords;  // blank-separated
};

struct Group {
  int size;
  COLORREF color;
  bool anyCase;
  const wchar_t* examples;  // blank-separated
};

struct Definition {
  const char* name;
  const wchar_t* wordDelims;  // nullptr: no OPTIONS, the control keeps its own
  const wchar_t* intelli;
  std::vector<const wchar_t*> escapes;
  std::vector<Block> blocks;  // in search order
  bool hasOutline;
  BOOL outlineCase;
  BOOL outlineWholeWords;
  std::vector<const wchar_t*> outlineEscapes;
  std::vector<OutlineType> outline;
  std::vector<Group> groups;
  std::vector<std::pair<const wchar_t*, COLORREF>> sharedKeys;
};

std::vector<std::wstring> Split(const wchar_t* s) {
  std::vector<std::wstring> words;
  std::wstring cur;
  for (; *s; ++s) {
    if (*s == L' ') {
      if (!cur.empty()) words.push_back(cur);
      cur.clear();
    } else {
      cur += *s;
    }
  }
  if (!cur.empty()) words.push_back(cur);
  return words;
}

std::wstring SwapCase(std::wstring s) {
  for (auto& ch : s) {
    if (ch >= L'a' && ch <= L'z') ch = static_cast<wchar_t>(ch - 32);
    else if (ch >= L'A' && ch <= L'Z') ch = static_cast<wchar_t>(ch + 32);
  }
  return s;
}

const std::vector<Definition>& Definitions() {
  static const std::vector<Definition> defs = {
      {"cpp.xml",
       kDelims,
       L".>:",
       {kE1, kE3},
       {{L"//", L"", kDarkGreen, kNone, FALSE},
        {L"/*", L"*/", kDarkGreen, kNone, TRUE},
        {L"\"", L"\"", kDarkRed, kNone, FALSE}},
       true,
       TRUE,
       FALSE,
       {kE1, kE3},
       {{L"\"", L"\"", L"", FALSE, TRUE, L""},
        {L"{", L"}", L"...", TRUE, FALSE,
         L"else struct enum switch catch try for operator class if union do while namespace"},
        {L"//", L"\n", L"/**/", FALSE, TRUE, L""},
        {L"/*", L"*/", L"/**/", FALSE, FALSE, L""}},
       {{94, kBlue, false,
         L"class template reinterpret_cast __declspec __int64 __stdcall wmain #define #include #pragma"}},
       {}},
      {"cs.xml",
       kDelims,
       L".>:",
       {},
       {{L"//", L"", kDarkGreen, kNone, FALSE},
        {L"/*", L"*/", kDarkGreen, kNone, TRUE},
        {L"'", L"'", kDarkRed, kNone, FALSE},
        {L"\"", L"\"", kDarkRed, kNone, FALSE}},
       true,
       FALSE,
       TRUE,
       {kE1, kE2, kE3},
       {{L"\"", L"\"", L"", FALSE, TRUE, L""},
        {L"{", L"}", L"...", TRUE, FALSE,
         L"if else struct enum switch catch try for foreach operator class union do while namespace"},
        {L"#region", L"#endregion", L"#region", TRUE, FALSE, L""}},
       {{107, kBlue, true, L"abstract foreach stackalloc #region #endregion partial yield orderby"}},
       {}},
      {"JScript.xml",
       kDelims,
       L".>:",
       {kE1, kE2, kE3, L"/*@", L"@*/"},
       {{L"//", L"", kDarkGreen, kNone, FALSE},
        {L"/*", L"*/", kDarkGreen, kNone, TRUE},
        {L"'", L"'", kDarkRed, kNone, FALSE},
        {L"\"", L"\"", kDarkRed, kNone, FALSE}},
       true,
       TRUE,
       FALSE,
       {kE1, kE2, kE3},
       {{L"\"", L"\"", L"...", FALSE, TRUE, L""},
        {L"'", L"'", L"...", FALSE, TRUE, L""},
        {L"{", L"}", L"...", TRUE, FALSE, L"function class do while for enum package if else enum switch catch try"},
        {L"@if", L"@end", L"@if...@end", TRUE, FALSE, L""},
        {L"/*@", L"@*/", L"/*@...@*/", TRUE, FALSE, L""},
        {L"//", L"\n", L"/**/", FALSE, TRUE, L""},
        {L"/*", L"*/", L"/**/", FALSE, FALSE, L""}},
       {{19, kBlue, false,
         L"ScriptEngine ScriptEngineBuildVersion ScriptEngineMajorVersion ScriptEngineMinorVersion Infinity NaN "
         L"undefined decodeURI decodeURIComponent encodeURI encodeURIComponent escape eval isFinite isNaN "
         L"parseFloat parseInt unescape GetObject"},
        {16, 0x808080, false,
         L"ActiveXObject arguments Array Boolean Date Dictionary Enumerator Error FileSystemObject Function Math "
         L"Object RegExp VBArray"},
        {86, kBlue, false, L"function instanceof debugger @cc_on @if @end boolean sbyte ushort"}},
       {{L"Number", kBlue}, {L"String", kBlue}}},
      {"markup.xml",
       kDelims,
       L".>:",
       {},
       {{L"<!--", L"-->", kDarkRed, kNone, TRUE},
        {L"'", L"'", kDarkRed, kNone, FALSE},
        {L"\"", L"\"", kDarkRed, kNone, FALSE},
        {L"'", L"", kDarkRed, kNone, FALSE}},
       true,
       FALSE,
       TRUE,
       {kE1, kE2, kE3},
       {{L"\"", L"\"", L"", FALSE, TRUE, L""},
        {L"'", L"'", L"", FALSE, TRUE, L""},
        {L"<!--", L"-->", L"Comment", FALSE, TRUE, L""}},
       {},
       {}},
      {"PowerShell.xml",
       kPsDelims,
       L".",
       {},
       {{L"#", L"", kDarkGreen, kNone, FALSE},
        {L"'", L"'", kDarkRed, kNone, FALSE},
        {L"\"", L"\"", kDarkRed, kNone, FALSE}},
       true,
       FALSE,
       TRUE,
       {kE1, kE2, kE3},
       {{L"<#", L"#>", L"...", FALSE, TRUE, L""},
        {L"#", L"\n", L"...", FALSE, TRUE, L""},
        {L"\"", L"\"", L"...", FALSE, TRUE, L""},
        {L"{", L"}", L"...", TRUE, FALSE,
         L"function if else switch catch try for foreach do while workflow inlinescript"}},
       {{33, kBlue, true,
         L"begin break catch continue data do dynamicparam else elseif end exit filter finally for from function if "
         L"in inlinescript param parallel process return sequence switch throw trap try until while workflow "
         L"default"},
        {306, 0xAA0000, true, L"Get-ChildItem Invoke-WebRequest Where-Object mkdir prompt"},
        {137, 0x808040, true, L"% ? gci ls foreach cd"}},
       {{L"foreach", 0x808040}, {L"cd", 0x808040}}},
      {"Python.xml",
       kDelims,
       L".>:",
       {kE1, kE3},
       {{L"#", L"", kDarkGreen, kNone, FALSE},
        {L"\"", L"\"", kDarkRed, kNone, FALSE},
        {L"\"", L"\"", kDarkRed, kNone, TRUE}},
       false,
       TRUE,
       FALSE,
       {},
       {},
       {{31, kBlue, true,
         L"and as assert break class continue def del elif else except exec finally for from global if import in "
         L"is lambda not or pass print raise return try while with yield"},
        {47, 0x0000FF, true, L"Exception KeyError UnicodeDecodeError WindowsError"},
        {92, kBlue, true, L"None abs xrange __import__"},
        {37, 0x808080, true,
         L"BooleanType BufferType BuiltinFunctionType BuiltinMethodType ClassType CodeType ComplexType "
         L"DictProxyType DictType DictionaryType EllipsisType FileType FloatType FrameType FunctionType "
         L"GeneratorType InstanceType IntType LambdaType ListType LongType MethodType ModuleType NoneType "
         L"NotImplementedType ObjectType SliceType StringType StringTypes TracebackType TupleType TypeType "
         L"UnboundMethodType UnicodeType XRangeType __builtins__ __file__"}},
       {}},
      {"sql.xml",
       kDelims,
       L".>:",
       {kE1, kE2, kE3},
       {{L"/*", L"*/", kDarkGreen, kNone, TRUE},
        {L"--", L"", kDarkGreen, kNone, FALSE},
        {L"//", L"", kDarkGreen, kNone, FALSE},
        {L"'", L"'", kDarkRed, kNone, FALSE},
        {L"\"", L"\"", kDarkRed, kNone, FALSE}},
       false,
       TRUE,
       FALSE,
       {},
       {},
       {{133, kBlue, true, L"SELECT INNER ROLLUP OPENROWSET AVG STDEVP Substring AddMonths TruncateTime"}},
       {}},
      {"VBScript.xml",
       kVbsDelims,
       L".",
       {},
       {{L"REM", L"", kDarkGreen, kNone, FALSE},
        {L"'", L"", kDarkGreen, kNone, FALSE},
        {L"\"", L"\"", kDarkRed, kNone, FALSE}},
       true,
       FALSE,
       FALSE,
       {kE1, kE3},
       {{L"\"", L"\"", L"...", FALSE, TRUE, L""},
        {L"For", L"Next", L"...", TRUE, FALSE, L""},
        {L"while", L"wend", L"...", TRUE, FALSE, L""},
        {L"do", L"loop", L"...", TRUE, FALSE, L""},
        {L"if", L"end if", L"...", TRUE, FALSE, L""},
        {L"Select", L"end select", L"...", TRUE, FALSE, L""},
        {L"Property", L"end property", L"...", TRUE, FALSE, L""},
        {L"sub", L"end sub", L"...", TRUE, FALSE, L""},
        {L"function", L"end function", L"...", TRUE, FALSE, L""},
        {L"class", L"end class", L"...", TRUE, FALSE, L""},
        {L"'", L"\n", L"...", FALSE, TRUE, L""}},
       {{107, kBlue, true, L"CreateObject FormatDateTime MsgBox InStrRev"},
        {10, 0x808080, true, L"Dictionary Err FileSystemObject TextStream Match Matches RegExp WScript PowerShell WSH"},
        {23, 0x0000FF, true,
         L"As Boolean Byte Currency Double EndIf Enum Event Implements Integer Like Long LSet Optional ParamArray "
         L"RaiseEvent RSet Shared Single Static Type TypeOf Variant"},
        {8, kBlue, true, L"And Eqv Imp Is Mod Not Or Xor"},
        {85, 0x808040, true, L"vbTab vbYesNo vbTextCompare"},
        {55, kBlue, true, L"ByRef Dim ReDim Wend"}},
       {}},
      {"web.xml",
       nullptr,
       nullptr,
       {},
       {{L"<!--", L"-->", kDarkGreen, kNone, FALSE},
        {L"<%", L"%>", kNone, 0x00FFFF, TRUE},
        {L"\"", L"\"", kBlue, kNone, FALSE}},
       false,
       TRUE,
       FALSE,
       {},
       {},
       {{45, 0x800080, true,
         L"tr head style html center table title font a href applet codebase code area bgsound src body "
         L"background embed fig form action frame iframe img dynsrc usemap input insert data item classid link "
         L"map name meta url object overlay param value script for td th"}},
       {}},
  };
  return defs;
}

// Sizes of the keyword groups as written, duplicates included.
std::vector<int> GroupSizes(const char* name) {
  CString text = tsr::test::DefinitionText(name);
  CString colors;
  std::vector<int> sizes;
  if (!ExtractTag(text, L"COLOR_DATA", colors)) return sizes;
  CString group;
  while (ExtractTag(colors, L"KEYWORDS", group)) {
    int n = 0;
    CString keyword;
    while (ExtractTag(group, L"Keyword", keyword)) ++n;
    sizes.push_back(n);
  }
  return sizes;
}

class BuiltInDefinitionTest : public ::testing::TestWithParam<size_t> {};

TEST_P(BuiltInDefinitionTest, ReadsAsPromised) {
  const Definition& def = Definitions()[GetParam()];
  SCOPED_TRACE(def.name);
  ColorCtrl ctrl;
  ctrl.AttachParser();
  CTsrOutlineParser& parser = *ctrl.GetOutlineParser();
  parser.SetDefaultBlockTypes();
  const INT_PTR defaultTypes = parser.m_arrBlockTypes.GetSize();
  const INT_PTR defaultParserEscapes = parser.m_lstEscapeSequences.GetCount();
  const CString defaultDelims = ctrl.WordDelimiters();
  const CString defaultSpecial = ctrl.SpecialDelimiters();
  const CString defaultIntelli = ctrl.IntelliSenseChars();

  const CString text = tsr::test::DefinitionText(def.name);
  ASSERT_FALSE(text.IsEmpty());
  EXPECT_TRUE(ctrl.LoadXMLSettingsFromBuffer(text));

  // Options.
  EXPECT_EQ(ctrl.WordDelimiters(), CString(def.wordDelims ? def.wordDelims : defaultDelims.GetString()));
  EXPECT_EQ(ctrl.SpecialDelimiters(), CString(def.wordDelims ? kSpecial : defaultSpecial.GetString()));
  EXPECT_EQ(ctrl.IntelliSenseChars(), CString(def.intelli ? def.intelli : defaultIntelli.GetString()));
  std::vector<std::wstring> escapes;
  for (POSITION pos = ctrl.EscapeSequences().GetHeadPosition(); pos;)
    escapes.push_back(ctrl.EscapeSequences().GetNext(pos).str());
  EXPECT_EQ(escapes, std::vector<std::wstring>(def.escapes.begin(), def.escapes.end()));

  // Colour blocks in search order; every one case sensitive and not whole word.
  ASSERT_EQ(ctrl.Blocks().GetCount(), static_cast<INT_PTR>(def.blocks.size()));
  POSITION pos = ctrl.Blocks().GetHeadPosition();
  for (const Block& want : def.blocks) {
    const TSR_EDIT_COLOR_BLOCK& got = ctrl.Blocks().GetNext(pos);
    SCOPED_TRACE(testing::Message() << "block " << CString(want.open).ToUtf8());
    EXPECT_EQ(got.m_strOpen, CString(want.open));
    EXPECT_EQ(got.m_strClose, CString(want.close));
    EXPECT_EQ(got.m_clrText, want.text);
    EXPECT_EQ(got.m_clrBack, want.back);
    EXPECT_EQ(got.m_bWholeText, want.whole);
    EXPECT_TRUE(got.m_bCaseSensitive);
    EXPECT_FALSE(got.m_bWholeWord);
  }

  // Outline block types and switches.
  if (def.hasOutline) {
    ASSERT_EQ(parser.m_arrBlockTypes.GetSize(), static_cast<INT_PTR>(def.outline.size()));
    for (size_t i = 0; i < def.outline.size(); ++i) {
      const OutlineType& want = def.outline[i];
      const BlockType& got = *parser.m_arrBlockTypes[static_cast<INT_PTR>(i)];
      SCOPED_TRACE(testing::Message() << "outline type " << i);
      EXPECT_EQ(got.m_strOpen, CString(want.open));
      EXPECT_EQ(got.m_strClose, CString(want.close));
      EXPECT_EQ(got.m_strReplace, CString(want.replace));
      EXPECT_EQ(got.m_bNested, want.nested);
      EXPECT_EQ(got.m_bIgnore, want.ignore);
      std::vector<std::wstring> keywords;
      for (POSITION k = got.m_lstKeywords.GetHeadPosition(); k;) keywords.push_back(got.m_lstKeywords.GetNext(k).str());
      EXPECT_EQ(keywords, Split(want.keywords));
    }
    EXPECT_EQ(parser.m_bCaseSensitive, def.outlineCase);
    EXPECT_EQ(parser.m_bWholeWords, def.outlineWholeWords);
    EXPECT_EQ(parser.m_strDelimiters, ctrl.WordDelimiters());
    // Added to those the parser had, which stay.
    std::vector<std::wstring> parserEscapes;
    for (POSITION e = parser.m_lstEscapeSequences.GetHeadPosition(); e;)
      parserEscapes.push_back(parser.m_lstEscapeSequences.GetNext(e).str());
    EXPECT_GE(static_cast<INT_PTR>(parserEscapes.size()), defaultParserEscapes);
    for (const wchar_t* want : def.outlineEscapes)
      EXPECT_NE(std::find(parserEscapes.begin(), parserEscapes.end(), want), parserEscapes.end())
          << CString(want).ToUtf8();
  } else {
    EXPECT_EQ(parser.m_arrBlockTypes.GetSize(), defaultTypes);
  }

  // Hyperlinks: the same in all nine.
  EXPECT_TRUE(ctrl.HyperlinksOn());
  EXPECT_TRUE(ctrl.HyperlinkHighlight());
  EXPECT_EQ(ctrl.HyperlinkColors().first, kNone);
  EXPECT_EQ(ctrl.UrlPrefixes(),
            (std::vector<std::wstring>{L"http://", L"ftp://", L"mailto:", L"news://", L"file://", L"telnet://",
                                       L"gopher://", L"prospero://", L"wais://", L"nntp://"}));

  // Keyword groups: sizes as written, the named words, the case rule.
  std::vector<int> sizes;
  for (const Group& g : def.groups) sizes.push_back(g.size);
  EXPECT_EQ(GroupSizes(def.name), sizes);
  for (const Group& g : def.groups) {
    for (const std::wstring& word : Split(g.examples)) {
      COLORREF textColor = 0, back = 0;
      ASSERT_TRUE(ctrl.LookupWordColor(word.c_str(), textColor, back, 0)) << CString(word.c_str()).ToUtf8();
      EXPECT_EQ(textColor, g.color) << CString(word.c_str()).ToUtf8();
      const std::wstring other = SwapCase(word);
      if (other != word) {
        EXPECT_EQ(ctrl.LookupWordColor(other.c_str(), textColor, back, 0) != FALSE, g.anyCase)
            << CString(other.c_str()).ToUtf8();
      }
    }
  }
  for (const auto& [word, color] : def.sharedKeys) {
    COLORREF textColor = 0, back = 0;
    ASSERT_TRUE(ctrl.LookupWordColor(word, textColor, back, 0));
    EXPECT_EQ(textColor, color) << CString(word).ToUtf8();
  }
}

INSTANTIATE_TEST_SUITE_P(Nine, BuiltInDefinitionTest, ::testing::Range<size_t>(0, 9),
                         [](const testing::TestParamInfo<size_t>& info) {
                           std::string name = Definitions()[info.param].name;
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

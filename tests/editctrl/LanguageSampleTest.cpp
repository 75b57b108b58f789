// Each built-in language applied to a sample script of that language: the
// colour of every run and the outline tree, written out as text and compared
// with the expected dump that stands beside the sample. The samples use what
// each definition names (keyword groups, comments, strings and their escapes,
// the blocks that fold), so a change of a definition or of the colour model
// shows as a change of a dump.
//
// On a mismatch the test writes the new dump beside the expected one, with
// ".new" added, and says how to promote it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CustomEditCtrl.h"
#include "app/LanguageManager.h"
#include "editctrl/TsrEditCtrl.h"
#include "outline/TsrOutlineParser.h"
#include "tests/editctrl/ColorTestSupport.h"
#include "tests/support/EditCtrlFixture.h"

namespace {

const char* const kSamples[] = {"sample.ps1", "sample.vbs", "sample.js", "sample.py", "sample.html",
                                "sample.cpp", "sample.xml", "sample.cs", "sample.sql"};

// Rows whose colours are also dumped as a paint that starts at the first of
// them finds them: scrolled into the middle of a block that spans rows, the
// block's colour must still hold from the top of the window.
struct ScrolledRows {
  const char* sample;
  int first;
  int last;
};
const ScrolledRows kScrolled[] = {
    {"sample.ps1", 5, 11}, {"sample.ps1", 39, 46}, {"sample.ps1", 43, 46},
    {"sample.py", 14, 20}, {"sample.py", 35, 37},  {"sample.cs", 16, 18},
};

std::string SamplePath(const std::string& name) {
  const char* pszRoot = std::getenv("TSR_SOURCE_DIR");
  return std::string(pszRoot != nullptr ? pszRoot : ".") + "/tests/editctrl/samples/" + name;
}

bool ReadFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  content = s.str();
  return true;
}

// The definition the editor applies to a file of this name.
CString DefinitionFor(const std::string& name) {
  CLanguageManager languages;
  languages.LoadLanguages();
  CString strResource;
  languages.m_mapExtensions.Lookup(CString::FromUtf8(name.substr(name.rfind('.') + 1)), strResource);
  return strResource;
}

// Text for a quoted string of the dump: tabs, line feeds, quotes and
// backslashes escaped, characters outside ASCII as code points.
std::string Quoted(const CString& str) {
  std::string s = "\"";
  for (int i = 0; i < str.GetLength(); ++i) {
    const wchar_t ch = str[i];
    if (ch == L'\t') s += "\\t";
    else if (ch == L'\n') s += "\\n";
    else if (ch == L'"' || ch == L'\\') s += std::string("\\") + static_cast<char>(ch);
    else if (ch >= 0x20 && ch < 0x7F) s += static_cast<char>(ch);
    else s += "\\u{" + std::to_string(static_cast<unsigned>(ch)) + "}";
  }
  return s + "\"";
}

std::string Hex(COLORREF clr) {
  char sz[8];
  std::snprintf(sz, sizeof sz, "#%02X%02X%02X", GetRValue(clr), GetGValue(clr), GetBValue(clr));
  return sz;
}

// Every row of the text as it stands (or the rows from nFirstRow to nLastRow,
// counted from 1, coloured by a walk that starts at the first of them), and
// under a row with colours a line with a letter under each character not in
// the default colours; a legend first says which colours each letter stands
// for. Tabs stand in both lines, so that the letters stay under their
// characters.
std::string ColourDump(CTsrEditCtrl& ctrl, int nFirstRow = 1, int nLastRow = INT_MAX) {
  const CString text = ctrl.GetText();
  int nFirst = 0;
  int nLast = text.GetLength() - 1;
  for (int nRow = 1, i = 0; i < text.GetLength(); ++i) {
    if (text[i] != L'\n') continue;
    if (nRow == nLastRow) nLast = i;
    if (++nRow == nFirstRow) nFirst = i + 1;
  }
  std::vector<std::string> colours(static_cast<size_t>(text.GetLength()));  // per character: "" for the defaults
  if (nFirst <= nLast) {
    CTsrEditColorWalk walk(ctrl, nFirst, nLast);
    for (int i = nFirst; i <= nLast; ++i) {
      std::string colour;
      if (text[i] != L'\n') {
        COLORREF clrText = 0;
        COLORREF clrBack = 0;
        walk.GetColor(i, text[i], clrText, clrBack);
        if (clrText != walk.GetDefaultTextColor()) colour = Hex(clrText);
        if (clrBack != walk.GetDefaultBackColor()) colour += (colour.empty() ? "on " : " on ") + Hex(clrBack);
      }
      colours[static_cast<size_t>(i)] = colour;
    }
  }
  std::vector<std::string> legend;
  auto letter = [&](const std::string& colour) {
    auto it = std::find(legend.begin(), legend.end(), colour);
    if (it == legend.end()) it = legend.insert(it, colour);
    return static_cast<char>('a' + (it - legend.begin()));
  };
  std::string rows;
  for (int nRowStart = 0, nRow = 1; nRowStart <= text.GetLength(); ++nRow) {
    int nRowEnd = text.Find(L'\n', nRowStart);
    if (nRowEnd < 0) nRowEnd = text.GetLength();
    // The text ends with its last line feed.
    if (nRowStart == text.GetLength() && nRowStart > 0) break;
    if (nRow < nFirstRow || nRow > nLastRow) {
      nRowStart = nRowEnd + 1;
      continue;
    }
    char sz[16];
    std::snprintf(sz, sizeof sz, "%4d", nRow);
    const std::string row = text.Mid(nRowStart, nRowEnd - nRowStart).ToUtf8();
    std::string marks;
    for (int i = nRowStart; i < nRowEnd; ++i) {
      const std::string& colour = colours[static_cast<size_t>(i)];
      marks += text[i] == L'\t' ? '\t' : colour.empty() ? ' ' : letter(colour);
    }
    marks.erase(marks.find_last_not_of(" \t") + 1);
    rows += std::string(sz) + (row.empty() ? "" : "  " + row) + "\n";
    if (!marks.empty()) rows += "      " + marks + "\n";
    nRowStart = nRowEnd + 1;
  }
  std::string out;
  for (size_t i = 0; i < legend.size(); ++i)
    out += std::string(1, static_cast<char>('a' + i)) + "  " + legend[i] + "\n";
  return out + "\n" + rows;
}

// The outline tree, a node a line, children indented below their parent:
// the node's first and last character as row:column, its block type's
// markers, its kind when it is not complete, and its replace text.
std::string OutlineDump(CTsrEditCtrl& ctrl) {
  const CString text = ctrl.GetText();
  CTsrOutlineParser* pParser = ctrl.GetOutlineParser();
  auto place = [&](int nOffset) {
    if (nOffset < 0 || nOffset > text.GetLength()) return "offset " + std::to_string(nOffset);
    const int nRowStart = ctrl.GetRowStart(nOffset, FALSE);
    return std::to_string(ctrl.OffsetToRow(nOffset, TRUE, FALSE) + 1) + ":" + std::to_string(nOffset - nRowStart + 1);
  };
  std::string out;
  std::vector<std::pair<const CTsrOutlineNode*, int>> stack;
  for (int i = ctrl.GetOutlineRoot().GetChildCount() - 1; i >= 0; --i)
    stack.push_back({ctrl.GetOutlineRoot().GetChild(i), 0});
  while (!stack.empty()) {
    const auto [pNode, nDepth] = stack.back();
    stack.pop_back();
    std::string line(static_cast<size_t>(2 * nDepth), ' ');
    line += place(pNode->m_nStart) + "-" + place(pNode->m_nEnd);
    if (pNode->m_nBlockType >= 0 && pParser != nullptr && pNode->m_nBlockType < pParser->m_arrBlockTypes.GetSize()) {
      const BlockType& type = *pParser->m_arrBlockTypes[pNode->m_nBlockType];
      line += " " + Quoted(type.m_strOpen) + " " + Quoted(type.m_strClose);
    } else {
      line += " type " + std::to_string(pNode->m_nBlockType);
    }
    if (pNode->m_nKind & TSR_OUTLINE_START_FRAGMENT) line += " start fragment";
    if (pNode->m_nKind & TSR_OUTLINE_END_FRAGMENT) line += " end fragment";
    line += " shown as " + Quoted(pNode->m_strReplace);
    out += line + "\n";
    for (int i = pNode->GetChildCount() - 1; i >= 0; --i) stack.push_back({pNode->GetChild(i), nDepth + 1});
  }
  return out;
}

// The first line where two dumps differ, for the failure message.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream e(expected);
  std::istringstream a(actual);
  std::string le;
  std::string la;
  for (int n = 1;; ++n) {
    const bool bE = static_cast<bool>(std::getline(e, le));
    const bool bA = static_cast<bool>(std::getline(a, la));
    if (!bE && !bA) return "";
    if (bE != bA || le != la)
      return "line " + std::to_string(n) + "\n  expected: " + (bE ? le : "(end)") +
             "\n  now:      " + (bA ? la : "(end)");
  }
}

class LanguageSampleTest : public EditCtrlTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LanguageSampleTest, ColoursAndOutlineMatchTheExpectedDump) {
  const std::string name = GetParam();
  const std::string samplePath = SamplePath(name);
  std::string script;
  ASSERT_TRUE(ReadFile(samplePath, script)) << "no sample " << samplePath << " (set TSR_SOURCE_DIR)";
  const CString strDefinition = DefinitionFor(name);
  ASSERT_FALSE(strDefinition.IsEmpty()) << "no language for " << name;

  // Markup is shown by the editor's own control, which colours tags and
  // outlines by them; it is switched as the view switches it for HTML and XML.
  const bool bHtml = name == "sample.html";
  const bool bXml = name == "sample.xml";
  std::unique_ptr<CCustomEditCtrl> pMarkup;
  if (bHtml || bXml) {
    pMarkup = std::make_unique<CCustomEditCtrl>();
    ASSERT_TRUE(pMarkup->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_pParent.get(), 1002));
  }
  CTsrEditCtrl& edit = pMarkup ? static_cast<CTsrEditCtrl&>(*pMarkup) : static_cast<CTsrEditCtrl&>(*m_pEdit);
  ASSERT_TRUE(edit.LoadXMLSettingsFromBuffer(tsr::test::DefinitionText(strDefinition.ToUtf8().c_str())));
  if (pMarkup) {
    pMarkup->m_bMarkupColoring = TRUE;
    pMarkup->m_bScriptElements = bHtml;
    pMarkup->SetXmlOutlineMode(TRUE);
  }
  edit.SetOutlineOnTheFly(!bHtml);
  edit.EnableOutlining(!bHtml);
  edit.SetAutoOutlining(!bHtml);
  const CString strScript = CString::FromUtf8(script);
  edit.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strScript.GetString()));
  ASSERT_EQ(edit.GetText(), strScript);
  edit.UpdateOutliningRange(-1, -1);

  std::string dump = "# " + strDefinition.ToUtf8() + " applied to " + name + "\n\n== colours\n" + ColourDump(edit) +
                     "\n== outline\n" + OutlineDump(edit);
  for (const ScrolledRows& rows : kScrolled) {
    if (name != rows.sample) continue;
    dump += "\n== colours of rows " + std::to_string(rows.first) + " to " + std::to_string(rows.last) +
            ", painted from row " + std::to_string(rows.first) + "\n" + ColourDump(edit, rows.first, rows.last);
  }
  const std::string expectedPath = samplePath + ".expected";
  std::string expected;
  const bool bHaveExpected = ReadFile(expectedPath, expected);
  std::string newPath = expectedPath + ".new";
  if (bHaveExpected && expected == dump) {
    // What an earlier failing run left behind is out of date.
    std::remove(newPath.c_str());
    return;
  }
  // Beside the expected dump, or, where the sources cannot be written, with
  // the other test output.
  if (!(std::ofstream(newPath, std::ios::binary) << dump)) {
    const char* pszOutput = std::getenv("TSR_TEST_OUTPUT");
    newPath = std::string(pszOutput != nullptr ? pszOutput : "/tmp") + "/" + name + ".expected.new";
    std::ofstream(newPath, std::ios::binary) << dump;
  }
  ADD_FAILURE() << (bHaveExpected ? "the dump differs from " + expectedPath + " at " + FirstDifference(expected, dump)
                                  : "no expected dump " + expectedPath)
                << "\nThe new dump is in " << newPath << "; when it is right, promote it:\n  mv " << newPath << " "
                << expectedPath;
}

INSTANTIATE_TEST_SUITE_P(Samples, LanguageSampleTest, ::testing::ValuesIn(kSamples),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string s = info.param;
                           return s.substr(s.find('.') + 1);
                         });

// A language added to the editor needs a sample of its own.
TEST(LanguageSampleListTest, EveryBuiltInLanguageHasASample) {
  CLanguageManager languages;
  languages.LoadLanguages();
  for (POSITION pos = languages.m_mapLanguageIds.GetStartPosition(); pos != nullptr;) {
    CString strResource;
    int nId = 0;
    languages.m_mapLanguageIds.GetNextAssoc(pos, strResource, nId);
    bool bFound = false;
    for (const char* pszSample : kSamples) bFound = bFound || DefinitionFor(pszSample) == strResource;
    EXPECT_TRUE(bFound) << strResource.ToUtf8();
  }
}

}  // namespace

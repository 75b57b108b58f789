// HTML and RTF export of the coloured text: exact output on small texts, and
// random texts read back by an HTML parser, by a small RTF reader and by an
// office suite's converter.
#include <gtest/gtest.h>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "tests/editctrl/ColorTestSupport.h"
#include "tests/support/EditCtrlFixture.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

class CExportCtrl : public CTestEditCtrl {
public:
  using CTsrEditCtrl::m_bRTFOnCopy;
  using CTsrEditCtrl::m_clrBack;
  using CTsrEditCtrl::m_clrText;
  using CTsrEditCtrl::m_nTabSize;
};

class ExportTest : public EditCtrlTest {
protected:
  void SetUp() override {
    EditCtrlTest::SetUp();
    m_pCtrl = std::make_unique<CExportCtrl>();
    ASSERT_TRUE(m_pCtrl->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_pParent.get(), 1010));
  }
  void TearDown() override {
    m_pCtrl.reset();
    EditCtrlTest::TearDown();
  }
  void Load(const char* definition) {
    ASSERT_TRUE(m_pCtrl->LoadXMLSettingsFromBuffer(tsr::test::DefinitionText(definition)));
  }
  void Set(const std::wstring& text) { m_pCtrl->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())); }
  std::wstring Html() {
    CString s;
    m_pCtrl->ExportToHtml(s);
    return s.GetString();
  }
  std::wstring Rtf(int nFrom = 0, int nTo = -1) {
    m_pCtrl->SetSel(nFrom, nTo < 0 ? m_pCtrl->GetTextLength() : nTo);
    CString s;
    m_pCtrl->ExportToRtf(s);
    return s.GetString();
  }
  std::unique_ptr<CExportCtrl> m_pCtrl;
};

const std::wstring kRtfHead = L"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Courier New;}\\fs20}{\n\\colortbl;";

TEST_F(ExportTest, CppLineInBothFormats) {
  Load("cpp.xml");
  Set(L"int x; // c\n");
  EXPECT_EQ(Html(),
            L"<font color=\"#0000ff\">int</font><font color=\"#000000\">&nbsp;x;&nbsp;</font>"
            L"<font color=\"#008000\">//&nbsp;c<BR>\n</font>");
  EXPECT_EQ(Rtf(), kRtfHead +
                       L"\\red0\\green0\\blue255;\\red0\\green0\\blue0;\\red0\\green128\\blue0;}\n"
                       L"\\pard \\cf1 int\\cf2  x; \\cf3 // c\\line\n\n}");
}

TEST_F(ExportTest, EscapingAndTabsInDefaultColours) {
  struct Case {
    std::wstring text;
    std::wstring html;
    std::wstring rtfBody;
  };
  const std::vector<Case> cases = {
      {L"a<b & c>d", L"a&lt;b&nbsp;&amp;&nbsp;c&gt;d", L"a<b & c>d"},
      {L"{x}", L"{x}", L"\\{x\\}"},
      {L"\\", L"\\", L"\\\\"},
      {L"\"q\" '", L"\"q\"&nbsp;'", L"\"q\" '"},
      {L"&lt;", L"&amp;lt;", L"&lt;"},
      {L"a\tb", L"a&nbsp;&nbsp;&nbsp;b", L"a   b"},
      {L"\x00e9 \x0416 \U0001F600", L"&#233;&nbsp;&#1046;&nbsp;&#128512;", L"\\u233? \\u1046? \\u-10179?\\u-8704?"},
      {L"a\nb", L"a<BR>\nb", L"a\\line\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.text.begin(), c.text.end()));
    Set(c.text);
    EXPECT_EQ(Html(), c.html);
    EXPECT_EQ(Rtf(), kRtfHead + L"}\n\\pard " + c.rtfBody + L"\n}");
  }
}

TEST_F(ExportTest, EmptyTextAndEmptySelection) {
  Set(L"");
  EXPECT_EQ(Html(), L"");
  Set(L"some text");
  m_pCtrl->SetSel(-1, -1);
  CString s;
  m_pCtrl->ExportToRtf(s);
  EXPECT_EQ(std::wstring(s.GetString()), kRtfHead + L"}\n\\pard \n}");
  EXPECT_EQ(Rtf(3, 3), kRtfHead + L"}\n\\pard \n}");
}

TEST_F(ExportTest, ASelectionInsideACommentStartsAsComment) {
  Load("cpp.xml");
  Set(L"int a; /* one\ntwo */ int b;");
  const std::wstring rtf = Rtf(15, 24);
  EXPECT_EQ(rtf, kRtfHead +
                     L"\\red0\\green128\\blue0;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\n"
                     L"\\pard \\cf1 wo */\\cf2  \\cf3 int\n}");
}

TEST_F(ExportTest, BackColours) {
  // A default back colour other than the window's: every tag names it first.
  Load("cpp.xml");
  Set(L"int x");
  m_pCtrl->m_clrBack = RGB(255, 255, 224);
  EXPECT_EQ(Rtf(), kRtfHead +
                       L"\\red255\\green255\\blue224;\\red0\\green0\\blue255;\\red0\\green0\\blue0;}\n"
                       L"\\pard \\highlight1\\cf2 int\\highlight1\\cf3  x\n}");
  m_pCtrl->m_clrBack = static_cast<COLORREF>(-1);
  m_pCtrl->RemoveXMLSettings();
  // A block with a back colour of its own and the default text colour.
  m_pCtrl->AddColorBlock(L"[", L"]", FALSE, static_cast<COLORREF>(-1), RGB(200, 200, 255));
  Set(L"x[y]z");
  EXPECT_EQ(Html(), L"x<font color=\"#000000\">[y]</font><font color=\"#000000\">z</font>");
}

TEST_F(ExportTest, RunsLongerThanTheBufferExportAsOnePiece) {
  Load("cpp.xml");
  const std::wstring tabs(600, L'\t');
  Set(L"a" + tabs + L"int");
  std::wstring spaces;
  for (int i = 0; i < 3 + 599 * 4; ++i) spaces += L"&nbsp;";
  EXPECT_EQ(Html(), L"a" + spaces + L"<font color=\"#0000ff\">int</font>");
  const std::wstring rtf = Rtf();
  EXPECT_NE(rtf.find(L"\\pard a" + std::wstring(3 + 599 * 4, L' ') + L"\\cf1 int"), std::wstring::npos);
}

// ---- reading the output back ------------------------------------------------------------------------------

// The text an HTML parser finds in the fragment: character data, a line
// feed for each br element.
std::wstring HtmlText(const std::string& html, int* pErrors) {
  struct Errors {
    static void Count(void* ctx, const char*, ...) { ++*static_cast<int*>(ctx); }
  };
  *pErrors = 0;
  htmlParserCtxtPtr ctxt = htmlNewParserCtxt();
  xmlSetGenericErrorFunc(pErrors, Errors::Count);
  htmlDocPtr doc =
      htmlCtxtReadMemory(ctxt, html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", HTML_PARSE_NONET);
  *pErrors += ctxt->errNo != 0 ? 1 : 0;
  std::string utf8;
  std::function<void(xmlNodePtr)> walk = [&](xmlNodePtr n) {
    for (; n != nullptr; n = n->next) {
      if (n->type == XML_TEXT_NODE && n->content) utf8 += reinterpret_cast<const char*>(n->content);
      if (n->type == XML_ELEMENT_NODE && xmlStrcasecmp(n->name, BAD_CAST "br") == 0) utf8 += '\n';
      walk(n->children);
    }
  };
  if (doc) walk(xmlDocGetRootElement(doc));
  xmlFreeDoc(doc);
  htmlFreeParserCtxt(ctxt);
  xmlSetGenericErrorFunc(nullptr, nullptr);
  return tsr::Utf8ToWide(utf8);
}

// A small RTF reader: the characters of the body with the colour-table
// index each was written in.
struct RtfChar {
  wchar_t ch;
  int color;
};
bool ReadRtf(const std::wstring& rtf, std::vector<COLORREF>& table, std::vector<RtfChar>& out) {
  size_t i = rtf.find(L"\\colortbl;");
  if (i == std::wstring::npos) return false;
  i += 10;
  while (rtf[i] == L'\\') {
    int r = 0, g = 0, b = 0;
    if (swscanf(rtf.c_str() + i, L"\\red%d\\green%d\\blue%d;", &r, &g, &b) != 3) return false;
    table.push_back(RGB(r, g, b));
    i = rtf.find(L';', i) + 1;
  }
  i = rtf.find(L"\\pard ", i);
  if (i == std::wstring::npos) return false;
  i += 6;
  int color = 0;
  std::u16string pending;
  const size_t end = rtf.size() - 2;  // the closing line feed and brace
  while (i < end) {
    const wchar_t c = rtf[i];
    if (c == L'\n') {
      ++i;
    } else if (c != L'\\') {
      out.push_back({c, color});
      ++i;
    } else if (rtf[i + 1] == L'\\' || rtf[i + 1] == L'{' || rtf[i + 1] == L'}') {
      out.push_back({rtf[i + 1], color});
      i += 2;
    } else {
      size_t j = i + 1;
      while (j < end && iswalpha(rtf[j])) ++j;
      const std::wstring word = rtf.substr(i + 1, j - i - 1);
      size_t k = j;
      if (k < end && (rtf[k] == L'-' || iswdigit(rtf[k]))) ++k;
      while (k < end && iswdigit(rtf[k])) ++k;
      const int value = k > j ? std::stoi(rtf.substr(j, k - j)) : 0;
      if (k < end && rtf[k] == L' ') ++k;
      if (word == L"cf") {
        color = value;
      } else if (word == L"line") {
        out.push_back({L'\n', color});
      } else if (word == L"u") {
        if (rtf[k] != L'?') return false;
        ++k;
        pending.push_back(static_cast<char16_t>(static_cast<unsigned short>(value)));
        if (pending.size() == 1 && pending[0] >= 0xD800 && pending[0] < 0xDC00) {
          i = k;
          continue;
        }
        for (wchar_t w : tsr::Utf16ToWide(pending)) out.push_back({w, color});
        pending.clear();
      } else if (word != L"highlight") {
        return false;
      }
      i = k;
    }
  }
  return pending.empty();
}

// Random texts of the pieces that matter to both formats: blanks, tabs,
// markup and RTF specials, comment and string delimiters, characters of
// every plane.
std::vector<std::wstring> RandomTexts(unsigned seed, int count) {
  std::mt19937 rng(seed);
  const std::wstring pieces[] = {L" ",      L"\t",         L"<",      L">",          L"&",      L"\"",
                                 L"'",      L"int",        L"//c",    L"/*",         L"*/",     L"\"s\"",
                                 L"{",      L"}",          L"\\",     L"\n",         L"x",      L"\x00e9",
                                 L"\x0416", L"\U0001F600", L"\x4E2D", L"\U00020000", L"#define"};
  std::vector<std::wstring> texts;
  for (int round = 0; round < count; ++round) {
    std::wstring text;
    const int n = static_cast<int>(rng() % 60) + 1;
    for (int k = 0; k < n; ++k) text += pieces[rng() % std::size(pieces)];
    texts.push_back(std::move(text));
  }
  return texts;
}

// What a reader of either format must give back: tabs expanded to the next
// multiple of four columns.
std::wstring ExpandTabs(const std::wstring& text) {
  std::wstring expanded;
  int column = 0;
  for (wchar_t c : text) {
    if (c == L'\t') {
      const int spaces = 4 - column % 4;
      expanded.append(static_cast<size_t>(spaces), L' ');
      column += spaces;
    } else {
      expanded += c;
      column = c == L'\n' ? 0 : column + 1;
    }
  }
  return expanded;
}

// What an HTML parser reads back from the export of text: from HTML the
// blanks come back as no-break spaces, and each line feed is followed by the
// one written after <BR>.
std::wstring HtmlTextOf(const std::wstring& text) {
  std::wstring expect;
  for (wchar_t c : ExpandTabs(text)) {
    expect += c == L' ' ? L'\x00a0' : c;
    if (c == L'\n') expect += L'\n';
  }
  return expect;
}

// The characters of an RTF document, without their colours.
std::wstring RtfText(const std::wstring& rtf) {
  std::vector<COLORREF> table;
  std::vector<RtfChar> chars;
  if (!ReadRtf(rtf, table, chars)) return L"(not read: " + rtf + L")";
  std::wstring text;
  for (const RtfChar& rc : chars) text += rc.ch;
  return text;
}

TEST_F(ExportTest, RandomTextsReadBackFromBothFormats) {
  Load("cpp.xml");
  const std::vector<std::wstring> texts = RandomTexts(3939, 40);
  for (size_t round = 0; round < texts.size(); ++round) {
    const std::wstring& text = texts[round];
    SCOPED_TRACE(testing::Message() << "round " << round);
    Set(text);
    const std::wstring expanded = ExpandTabs(text);
    int errors = 0;
    const std::wstring html = Html();
    EXPECT_EQ(HtmlText(tsr::WideToUtf8(html), &errors), HtmlTextOf(text));
    EXPECT_EQ(errors, 0);

    std::vector<COLORREF> table;
    std::vector<RtfChar> chars;
    ASSERT_TRUE(ReadRtf(Rtf(), table, chars));
    std::wstring fromRtf;
    for (const RtfChar& rc : chars) fromRtf += rc.ch;
    EXPECT_EQ(fromRtf, expanded);
    // Each character in the colour the painter gives it.
    CTsrEditColorWalk walk(*m_pCtrl, 0, static_cast<int>(text.size()) - 1);
    size_t out = 0;
    int column2 = 0;
    for (size_t i = 0; i < text.size() && out < chars.size(); ++i) {
      COLORREF t = 0, b = 0;
      walk.GetColor(static_cast<int>(i), text[i], t, b);
      const int width = text[i] == L'\t' ? 4 - column2 % 4 : 1;
      column2 = text[i] == L'\n' ? 0 : column2 + width;
      for (int w = 0; w < width; ++w, ++out) {
        // Before the first tag the text is in the default colour.
        const int index = chars[out].color;
        ASSERT_EQ(index == 0 ? walk.GetDefaultTextColor() : table[static_cast<size_t>(index - 1)], t) << "at " << i;
      }
    }
  }
}

// ---- after edits -----------------------------------------------------------------------------------

// The characters of the clipboard's block in a format up to its zero: wide
// ones for text, one byte each for rich text.
std::wstring ClipboardChars(UINT nFormat, bool bWide) {
  std::wstring out;
  if (!::OpenClipboard(nullptr)) return L"(the clipboard would not open)";
  if (HGLOBAL h = ::GetClipboardData(nFormat)) {
    const SIZE_T nBytes = ::GlobalSize(h);
    if (const void* p = ::GlobalLock(h)) {
      if (bWide) {
        const auto* w = static_cast<const wchar_t*>(p);
        out.assign(w, wcsnlen(w, nBytes / sizeof(wchar_t)));
      } else {
        for (const auto* b = static_cast<const unsigned char*>(p);
             b < static_cast<const unsigned char*>(p) + nBytes && *b; ++b)
          out += static_cast<wchar_t>(*b);
      }
      ::GlobalUnlock(h);
    }
  }
  ::CloseClipboard();
  return out;
}

std::wstring WithCrLf(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

// Equal texts, or where they part: a garbled copy of a long text would
// otherwise fill the log.
testing::AssertionResult SameText(const std::wstring& got, const std::wstring& want) {
  if (got == want) return testing::AssertionSuccess();
  const size_t at =
      std::mismatch(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(std::min(got.size(), want.size())),
                    want.begin())
          .first -
      got.begin();
  auto around = [at](const std::wstring& s) {
    std::string shown;
    for (wchar_t c : s.substr(at > 20 ? at - 20 : 0, 40))
      shown += c == L'\n' ? std::string("\\n") : tsr::WideToUtf8(std::wstring(1, c));
    return shown;
  };
  return testing::AssertionFailure() << "length " << got.size() << " instead of " << want.size() << ", parting at "
                                     << at << ": \"" << around(got) << "\" instead of \"" << around(want) << "\"";
}

// Copy, cut and both exports after edits at many places of a coloured text:
// what comes out is the text as it stands, wherever the edits left the
// control's gap and wherever colouring the text moves it.
TEST_F(ExportTest, CopyCutAndExportAfterEditsGiveTheText) {
  Load("cpp.xml");
  m_pCtrl->m_bRTFOnCopy = TRUE;
  const UINT nRtfFormat = ::RegisterClipboardFormat(L"Rich Text Format");
  std::wstring model;
  for (int i = 1; i <= 300; ++i)
    model += L"int line" + std::to_wstring(i) + L" = \"of the\"; /* copy */ test(); // " + std::to_wstring(i) + L"\n";
  Set(model);

  const unsigned seed = 6001;
  std::mt19937 rng(seed);
  auto rand = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(std::max(n, 1))); };
  const std::wstring pieces[] = {L"X",  L" ",     L"\t",  L"\n",   L"// c",         L"/* b",
                                 L"*/", L"\"s\"", L"<&>", L"{\\}", L"\x00e9\x4E2D", L"\U0001F600"};
  for (int step = 0; step < 150; ++step) {
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << step);
    const int n = static_cast<int>(model.size());
    m_pCtrl->SetSelection(-1, -1, FALSE, FALSE);
    switch (rand(4)) {
      case 0: {  // a letter typed
        const int p = rand(n + 1);
        m_pCtrl->SetCaret(p, TRUE, FALSE);
        ASSERT_TRUE(m_pCtrl->InsertChar(L'X', FALSE));
        model.insert(static_cast<size_t>(p), 1, L'X');
        break;
      }
      case 1: {
        const int p = rand(n + 1);
        const std::wstring& piece = pieces[rand(static_cast<int>(std::size(pieces)))];
        ASSERT_TRUE(m_pCtrl->InsertText(piece.c_str(), p, FALSE));
        model.insert(static_cast<size_t>(p), piece);
        break;
      }
      default: {
        if (n == 0) break;
        const int p = rand(n);
        const int nCount = 1 + rand(std::min(n - p, rand(2) == 0 ? 2 : 200));
        ASSERT_TRUE(m_pCtrl->DeleteText(p, p + nCount, FALSE));
        model.erase(static_cast<size_t>(p), static_cast<size_t>(nCount));
        break;
      }
    }
    ASSERT_TRUE(SameText(m_pCtrl->GetText().GetString(), model));

    const int nLength = static_cast<int>(model.size());
    switch (rand(4)) {
      case 0: {
        int errors = 0;
        ASSERT_TRUE(SameText(HtmlText(tsr::WideToUtf8(Html()), &errors), HtmlTextOf(model))) << "HTML export";
        break;
      }
      default: {
        if (nLength == 0) break;
        // The whole text, as Ctrl+A selects it, or a part of it.
        const bool bWhole = rand(3) == 0;
        const int a = bWhole ? 0 : rand(nLength);
        const int b = bWhole ? nLength : a + 1 + rand(std::min(nLength - a, 3000));
        const bool bCut = rand(3) == 0;
        m_pCtrl->SetSel(a, b);
        ASSERT_TRUE(bCut ? m_pCtrl->Cut() : m_pCtrl->Copy());
        const std::wstring part = model.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
        const char* what = bCut ? "cut" : "copy";
        ASSERT_TRUE(SameText(ClipboardChars(CF_UNICODETEXT, true), WithCrLf(part))) << what << " " << a << "-" << b;
        // Rich text on the clipboard has its line ends as CR LF too; readers skip both.
        std::wstring rtf = ClipboardChars(nRtfFormat, false);
        std::erase(rtf, L'\r');
        ASSERT_TRUE(SameText(RtfText(rtf), ExpandTabs(part))) << what << " as rich text " << a << "-" << b;
        if (bCut) model.erase(static_cast<size_t>(a), part.size());
        break;
      }
    }
  }
}

}  // namespace

// Runs a program with its arguments (no shell) and waits for it; its exit
// code, or -1 when it could not start or did not end normally.
int RunAndWait(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another program's RTF reader: an office suite's converter, started once
// for all the texts, turns each exported file into UTF-8 text, which must be
// the text exactly (tabs expanded; each line feed written as a line break).
TEST_F(ExportTest, RandomTextsReadBackByAnOfficeConverter) {
  Load("cpp.xml");
  const std::vector<std::wstring> texts = RandomTexts(7171, 40);
  tsr::test::TempFolder folder("tsr-rtf");
  std::vector<std::string> argv = {
      "soffice",      "-env:UserInstallation=file://" + (folder.Path() / "profile").string(),
      "--headless",   "--norestore",
      "--convert-to", "txt:Text (encoded):UTF8,LF",
      "--outdir",     (folder.Path() / "out").string()};
  for (size_t i = 0; i < texts.size(); ++i) {
    Set(texts[i]);
    const std::wstring rtf = Rtf();
    // Everything above ASCII is written as \u escapes, so the file is ASCII.
    ASSERT_TRUE(std::all_of(rtf.begin(), rtf.end(), [](wchar_t c) { return c < 0x80; }));
    const std::filesystem::path file = folder.Path() / ("text" + std::to_string(i) + ".rtf");
    std::ofstream(file, std::ios::binary) << std::string(rtf.begin(), rtf.end());
    argv.push_back(file.string());
  }
  ASSERT_EQ(RunAndWait(argv), 0) << "soffice could not convert the files";
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "text " << i);
    std::string utf8 = tsr::test::ReadWholeFile(folder.Path() / "out" / ("text" + std::to_string(i) + ".txt"));
    // The converter starts with a byte-order mark and ends the paragraph with
    // a line end of its own.
    ASSERT_EQ(utf8.rfind("\xEF\xBB\xBF", 0), 0u);
    ASSERT_FALSE(utf8.empty());
    ASSERT_EQ(utf8.back(), '\n');
    utf8 = utf8.substr(3, utf8.size() - 4);
    EXPECT_EQ(tsr::Utf8ToWide(utf8), ExpandTabs(texts[i]));
  }
}

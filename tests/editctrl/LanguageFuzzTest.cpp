// Random damage to the built-in definitions: the reader applies what it can and
// the colour model it leaves behind still works.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "editctrl/TsrEditCtrl.h"
#include "outline/TsrOutlineParser.h"
#include "tests/editctrl/ColorTestSupport.h"

namespace {

using tsr::test::ColorCtrl;

// Each of the nine built-in definitions is damaged afresh in every round of the test below.
const char* const kNames[] = {"cpp.xml",    "cs.xml",  "JScript.xml",  "markup.xml", "PowerShell.xml",
                              "Python.xml", "sql.xml", "VBScript.xml", "web.xml"};

// Mutate inserts these: tag and entity names that shift the XML's structure, a lone high
// surrogate, a newline and a NUL.
const wchar_t* const kFragments[] = {L"<",       L">",        L"</",         L"\"",
                                     L"\\",      L"LT",       L"GT",         L"AMP",
                                     L"<BLOCK>", L"</BLOCK>", L"<KEYWORDS>", L"</KEYWORDS>",
                                     L"<Start>", L"</End>",   L"<Color>\"",  L"<WholeText>True</WholeText>",
                                     L"\n",      L"\xD800",   L"\0"};

// Applies one to eight random edits to a copy of the text. Each position is drawn from 0 to
// text.size(), so an edit may land at the very end.
std::wstring Mutate(std::wstring text, std::mt19937& rng) {
  // pick(n) is uniform over 0..n-1 and returns 0 for n of 0, so an empty text never builds a
  // distribution whose upper bound is below its lower.
  auto pick = [&rng](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
  const int edits = 1 + static_cast<int>(pick(8));
  for (int k = 0; k < edits; ++k) {
    const size_t at = pick(text.size() + 1);
    switch (pick(5)) {
      case 0:  // cut a stretch
        text.erase(at, pick(200));
        break;
      case 1: {  // repeat a stretch somewhere else
        // substr clamps the length to what remains, so a start drawn at the end gives an empty
        // piece.
        const std::wstring piece = text.substr(pick(text.size() + 1), pick(400));
        text.insert(pick(text.size() + 1), piece);
        break;
      }
      case 2: {
        const wchar_t* fragment = kFragments[pick(std::size(kFragments))];
        // The NUL fragment has a wcslen of 0, so it is inserted as one character instead.
        text.insert(at, fragment, fragment[0] ? std::wcslen(fragment) : 1);
        break;
      }
      case 3:  // flip a character
        // The new character is any code from 0 to 0x7F, control characters included.
        if (at < text.size()) text[at] = static_cast<wchar_t>(pick(0x80));
        break;
      default:  // truncate
        text.resize(at);
        break;
    }
  }
  return text;
}

TEST(LanguageFuzzTest, MutatedDefinitionsNeverUpsetTheReader) {
  // With a fixed seed, the same library damages the definitions the same way on every run.
  std::mt19937 rng(20240611);
  const CString sample(L"int x = \"a//b\"; /* c\n d */ REM 'e' <!-- f --> # g\n<% h %> -- i\n\"\"\" j\n");
  const int rounds = 250;
  for (const char* name : kNames) {
    const std::wstring original = tsr::test::DefinitionText(name).str();
    ASSERT_FALSE(original.empty()) << name;
    for (int round = 0; round < rounds; ++round) {
      const std::wstring text = Mutate(original, rng);
      ColorCtrl ctrl;
      ctrl.AttachParser();
      ctrl.LoadXMLSettingsFromBuffer(CString(text));
      ctrl.SetText(sample);
      // The colours are walked from offset 3 to the last character, across comment, string and
      // markup openers; only a clean return is expected.
      CTsrEditColorWalk walk(ctrl, 3, sample.GetLength() - 1);
      for (int i = 3; i < sample.GetLength(); ++i) {
        COLORREF fore = 0, back = 0;
        walk.GetColor(i, sample[i], fore, back);
      }
      // The outline block types the definition left must be usable by the parser.
      TSR_EDIT_OUTLINE_CHANGES changes(0, sample.GetLength());
      ctrl.GetOutlineParser()->UpdateOutlining(ctrl.GetText(), 0, ctrl.GetTextLength(), &ctrl.GetOutlineRoot(),
                                               &changes);
      while (!changes.m_lstRemoved.IsEmpty()) delete changes.m_lstRemoved.RemoveHead();
      TSR_EDIT_COLOR_BLOCK block;
      ctrl.FindOpenWholeTextBlock(sample.GetLength(), block);
      ctrl.RemoveXMLSettings();
      // Once the settings are removed, no colour block may remain, whatever the damaged definition
      // added.
      ASSERT_EQ(ctrl.Blocks().GetCount(), 0) << name << " round " << round;
    }
  }
}

}  // namespace

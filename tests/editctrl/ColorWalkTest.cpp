/*
 * Checks how CTsrEditColorWalk picks a colour for each offset of a range, and which hooks of the
 * control it calls on the way. HookCtrl keeps a log of every word lookup, offset query and
 * character query, and can be told to claim one offset through the offset hook. TextColors creates
 * a single walk and calls GetColor on each offset in ascending order, so the logs show the order
 * of the calls and how many there were. The expectations rank the sources: colour areas and the
 * offset hook decide a character, and the character hook sees only the characters that neither of
 * them decided.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editctrl/TsrEditCtrl.h"
#include "tests/editctrl/ColorTestSupport.h"

namespace {

using tsr::test::ColorCtrl;

constexpr COLORREF kNone = static_cast<COLORREF>(-1);
constexpr COLORREF kInk = 0x000000;
constexpr COLORREF kPaper = 0xFFFFFF;
constexpr COLORREF kKeyword = 0xFF0000;
constexpr COLORREF kComment = 0x008000;
constexpr COLORREF kString = 0x000080;

// Records what the walk asks of the control's hooks, and answers as told.
class HookCtrl : public ColorCtrl {
public:
  // Ink on paper by default, the C++ blocks, and "int" as a keyword with a text colour but no back
  // colour of its own.
  HookCtrl() {
    SetDefaultColors(kInk, kPaper);
    AddCppBlocks();
    SetWordColor(L"int", kKeyword, kNone, TRUE);
  }

  // Logs each word the walk looks up, then answers as the base control does, so the colours stay
  // as they would be without the log.
  BOOL LookupWordColor(const CString& strWord, COLORREF& clrText, COLORREF& clrBack, int nOffset) override {
    lookups.push_back(strWord.str());
    return CTsrEditCtrl::LookupWordColor(strWord, clrText, clrBack, nOffset);
  }
  // Logs every offset asked about, with the word end the walk passes and whether something already
  // decided it. Only the offset equal to decideAt gets the fixed pair and TRUE; the default of -1
  // matches no offset.
  BOOL OnGetOffsetColor(int nOffset, int nWordEnd, COLORREF& clrText, COLORREF& clrBack, BOOL bDecided) override {
    offsetCalls.push_back({nOffset, nWordEnd, bDecided != FALSE});
    if (nOffset != decideAt) return FALSE;
    clrText = 0x123456;
    clrBack = 0x654321;
    return TRUE;
  }
  // Logs every character that reaches this hook and gives 'x' its own text colour, which is the X
  // of the first test.
  void OnGetCharColor(wchar_t ch, int /*nOffset*/, COLORREF& clrText, COLORREF& /*clrBack*/) override {
    charCalls.push_back(ch);
    if (ch == L'x') clrText = 0x0000FF;
  }

  struct OffsetCall {
    int offset, wordEnd;
    bool decided;
    bool operator==(const OffsetCall&) const = default;
  };
  std::vector<std::wstring> lookups;
  std::vector<OffsetCall> offsetCalls;
  std::wstring charCalls;
  int decideAt = -1;
};

// Walks [nStart, nEnd] inclusive through one walk object. It returns the text colours and, when
// pBacks is given, appends the back colours to it.
std::vector<COLORREF> TextColors(CTsrEditCtrl& ctrl, int nStart, int nEnd, std::vector<COLORREF>* pBacks = nullptr) {
  CTsrEditColorWalk walk(ctrl, nStart, nEnd);
  std::vector<COLORREF> colors;
  for (int i = nStart; i <= nEnd; ++i) {
    COLORREF text = 0, back = 0;
    walk.GetColor(i, ctrl.GetText()[i], text, back);
    colors.push_back(text);
    if (pBacks) pBacks->push_back(back);
  }
  return colors;
}

TEST(ColorWalkTest, StrongestSourceFirst) {
  HookCtrl ctrl;
  ctrl.SetText(L"int x; // int\n\"x\"");
  // The 17 characters in order: "int" is a keyword; the first x reaches the character hook; from
  // "//" up to and including the line feed is a comment; the quoted "x" is a string, so that x is
  // not given the hook's colour.
  const COLORREF K = kKeyword, C = kComment, S = kString, I = kInk, X = 0x0000FF;
  EXPECT_EQ(TextColors(ctrl, 0, ctrl.GetTextLength() - 1),
            (std::vector<COLORREF>{K, K, K, I, X, I, I, C, C, C, C, C, C, C, S, S, S}));
  // Each word once, inside areas too, delimiters as empty words; line feeds never.
  EXPECT_EQ(ctrl.lookups,
            (std::vector<std::wstring>{L"int", L"", L"x", L"", L"", L"", L"", L"", L"int", L"", L"x", L""}));
  // The character hook sees only what nothing decided.
  EXPECT_EQ(ctrl.charCalls, L"int x; ");
}

TEST(ColorWalkTest, OffsetHookGetsTheWordEndAndItsAnswerDecides) {
  HookCtrl ctrl;
  ctrl.SetText(L"int int");
  // Offsets 4 to 6 hold the second "int", so only its middle letter is claimed by the offset hook.
  // The log expects a word end of -1 at the first offset of each word and at the blank, and the
  // word's end (3 or 7) after that.
  ctrl.decideAt = 5;
  EXPECT_EQ(TextColors(ctrl, 0, 6),
            (std::vector<COLORREF>{kKeyword, kKeyword, kKeyword, kInk, kKeyword, 0x123456, kKeyword}));
  using C = HookCtrl::OffsetCall;
  EXPECT_EQ(
      ctrl.offsetCalls,
      (std::vector<C>{
          {0, -1, false}, {1, 3, false}, {2, 3, false}, {3, -1, false}, {4, -1, false}, {5, 7, false}, {6, 7, false}}));
  // The keyword letters still reach the character hook: a word colour does not count as decided,
  // but the answer of the offset hook does.
  EXPECT_EQ(ctrl.charCalls, L"int it");  // decided characters skip the character hook
}

// The range ends at offset 1, so the walk sees only "in". That is not a keyword, and both
// characters stay ink.
TEST(ColorWalkTest, WordIsCutAtTheRangeEnd) {
  HookCtrl ctrl;
  ctrl.SetText(L"int");
  EXPECT_EQ(TextColors(ctrl, 0, 1), (std::vector<COLORREF>{kInk, kInk}));
  EXPECT_EQ(ctrl.lookups, (std::vector<std::wstring>{L"in"}));
}

TEST(ColorWalkTest, EnclosingBlockFromRowsAboveThenAreas) {
  HookCtrl ctrl;
  ctrl.SetText(L"/* a\nb */ int \"s\"");
  const int nStart = 5;  // the row after the one that opens the comment
  CTsrEditColorWalk walk(ctrl, nStart, ctrl.GetTextLength() - 1);
  EXPECT_EQ(walk.GetEnclosingBlockEnd(), 9);
  EXPECT_EQ(TextColors(ctrl, nStart, ctrl.GetTextLength() - 1),
            (std::vector<COLORREF>{kComment, kComment, kComment, kComment, kInk, kKeyword, kKeyword, kKeyword, kInk,
                                   kString, kString, kString}));
}

// On a dark background the comment colour turns into its lighter twin. The "<%" block sets only a
// back colour, so its text keeps the default.
TEST(ColorWalkTest, DarkBackgroundUsesLighterTwinsUnlessABackColourIsSet) {
  HookCtrl ctrl;
  ctrl.SetDefaultColors(0xEEEEEE, 0x101010);
  ctrl.SetDarkBackground(TRUE);
  ctrl.AddColorBlock(L"<%", L"%>", FALSE, kNone, 0x00FFFF, TRUE, FALSE);
  ctrl.SetText(L"// c\n<%a%>");
  std::vector<COLORREF> backs;
  const std::vector<COLORREF> texts = TextColors(ctrl, 0, ctrl.GetTextLength() - 1, &backs);
  EXPECT_EQ(texts[0], 0x00C000u);  // lighter dark green
  EXPECT_EQ(backs[0], 0x101010u);
  EXPECT_EQ(texts[6], 0xEEEEEEu);  // no text colour of its own: the default, not a twin
  EXPECT_EQ(backs[6], 0x00FFFFu);
}

}  // namespace

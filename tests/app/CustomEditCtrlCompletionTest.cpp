// The completion and tooltip hooks of the editor's control with their sample
// tables: what they answer with completion on, and that they stay out of the
// way with it off.
#include <string>

#include "outline/TsrIntelliSenseData.h"
#include "tests/app/CustomEditCtrlSupport.h"

namespace {

// Collects the item names of a completion list in list order, so a whole list compares in one
// expectation. Every element is cast to CTsrIntelliSenseData, so the list must hold only those.
std::vector<std::wstring> Names(const CObList& lstItems) {
  std::vector<std::wstring> names;
  for (POSITION pos = lstItems.GetHeadPosition(); pos != nullptr;)
    names.emplace_back(static_cast<CTsrIntelliSenseData*>(lstItems.GetNext(pos))->m_strItemName.view());
  return names;
}

}  // namespace

// SkipCharsInSet returns the stop offset and also leaves it in nPos. The cases show that forward
// tests from nPos itself while backward starts at the character before it. Forward in "a  b" from
// 1 stops at 3 on 'b', and in "a  " at 3, the length. Backward from 3 in "a  b" skips both blanks
// and stops at 0, and in "  b" from 2 it runs off the start to -1. A non-blank start going forward
// ("ab" at 1) stays put.
TEST(SkipCharsInSetTest, WalksOverTheSetInEitherDirection) {
  struct Case {
    const wchar_t* text;
    int start;
    BOOL forward;
    int end;
  };
  const Case cases[] = {
      {L"a  b", 1, TRUE, 3},  {L"a  ", 1, TRUE, 3},  {L"a  b", 3, FALSE, 0},
      {L"  b", 2, FALSE, -1}, {L"a b", 1, FALSE, 0}, {L"ab", 1, TRUE, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << (c.forward ? " forward" : " backward"));
    int nPos = c.start;
    EXPECT_EQ(SkipCharsInSet(c.text, L" \t\n", nPos, c.forward), c.end);
    EXPECT_EQ(nPos, c.end);
  }
}

// Exact counts, so an entry added to or lost from either table built by the constructor fails
// here.
TEST_F(CustomEditCtrlTest, TheSampleTablesAreFilledAtConstruction) {
  EXPECT_EQ(m_pEdit->m_mapPrefixes.GetCount(), 10);
  EXPECT_EQ(m_pEdit->m_mapToolTips.GetCount(), 15);
  CString strTip;
  ASSERT_TRUE(m_pEdit->m_mapToolTips.Lookup(L"DO_TRACE", strTip));
  EXPECT_EQ(strTip, CString(L"#define DO_TRACE(bTrace, lpszText)  { if (bTrace) { printf(\"%s\\n\",lpszText); } }"));
}

TEST_F(CustomEditCtrlTest, AccessOperatorsMayHaveBlanksBetweenTheirCharacters) {
  m_pEdit->SetIntelliSenseEnabled(TRUE);
  struct Case {
    const wchar_t* text;
    BOOL found;
    const wchar_t* op;
    int posAfter;
  };
  // Each asked at its last character.
  const Case cases[] = {
      {L"a.", TRUE, L".", 0},    {L"a->", TRUE, L"->", 0}, {L"a- >", TRUE, L"->", 0}, {L"a::", TRUE, L"::", 0},
      {L"a: :", TRUE, L"::", 0}, {L"a>", FALSE, L"", 1},   {L"a:", FALSE, L"", 1},    {L"a+", FALSE, L"", 1},
  };
  // The operator's two characters may be split by a blank; it comes back without the blank and
  // nPos moves to the character before it. For "a- >" asked at 3 the answer is "->" with nPos 0 on
  // 'a'. A lone '>', ':' or '+' is no operator: FALSE, an empty operator and nPos left at its
  // start, 1.
  for (const Case& c : cases) {
    const CString text(c.text);
    SCOPED_TRACE(testing::Message() << text.GetLength());
    int nPos = text.GetLength() - 1;
    CString strOperator;
    EXPECT_EQ(m_pEdit->GetAccessOperator(text, nPos, strOperator), c.found);
    EXPECT_EQ(strOperator, CString(c.op));
    EXPECT_EQ(nPos, c.posAfter);
  }
}

TEST_F(CustomEditCtrlTest, ExpressionsAreReadBackwardsFromTheirLastOperator) {
  m_pEdit->SetIntelliSenseEnabled(TRUE);
  struct Case {
    const wchar_t* text;
    const wchar_t* chain;
  };
  const Case cases[] = {
      {L"pMyClass -> m_lf .", L"pMyClass->m_lf."},
      {L"x = this->m_lf.", L"this->m_lf."},
      {L"CMyClass :: m_lf.", L"CMyClass::m_lf."},
      {L"(->", L"->"},
  };
  // The chain is read back from the last character with the blanks around operators dropped. It
  // stops at a character that cannot belong to it, such as the blank after '=' or the '(' before
  // "->", which leaves "this->m_lf." and "->".
  for (const Case& c : cases) {
    const CString text(c.text);
    CString strChain;
    ASSERT_TRUE(m_pEdit->BuildExpressionChain(text, text.GetLength() - 1, strChain));
    EXPECT_EQ(strChain, CString(c.chain));
  }
}

TEST_F(CustomEditCtrlTest, CompletionListsTheMembersOfAKnownPrefix) {
  m_pEdit->SetIntelliSenseEnabled(TRUE);
  CObList lstItems;
  // The prefix picks a member table. The names come back ordered without regard to case, which
  // puts "m_lf" before "OnDestroy".
  ASSERT_TRUE(m_pEdit->FillIntelliSenseList(lstItems, L"pMyClass->"));
  const std::vector<std::wstring> members = {L"CMyClass", L"DoMain",   L"EnableTrace", L"GetAppName", L"m_argc",
                                             L"m_argv",   L"m_bTrace", L"m_lf",        L"OnDestroy"};
  EXPECT_EQ(Names(lstItems), members);
  EXPECT_EQ(static_cast<CTsrIntelliSenseData*>(lstItems.GetHead())->m_nImageListIndex, 3);
  EXPECT_EQ(static_cast<CTsrIntelliSenseData*>(lstItems.GetTail())->m_nImageListIndex, 6);
  // Frees the items and empties the list; the fills below expect to start from an empty list.
  m_pEdit->DeleteIntelliSenseItems(lstItems);
  EXPECT_TRUE(lstItems.IsEmpty());

  // A known prefix with no table leaves the list alone.
  EXPECT_FALSE(m_pEdit->FillIntelliSenseList(lstItems, L"this->m_argv->"));
  // An unknown prefix answers FALSE as well.
  EXPECT_FALSE(m_pEdit->FillIntelliSenseList(lstItems, L"other->"));
  EXPECT_TRUE(lstItems.IsEmpty());

  // Without a word: the expression before the caret.
  SetText(L"int n = pMyClass->m_lf.");
  // With a null word the control takes the expression before the caret, so the caret goes to the
  // end of the text. "pMyClass->m_lf." gives the fourteen LOGFONT fields in table order rather
  // than sorted, from lfHeight to lfFaceName.
  m_pEdit->SetCaret(m_pEdit->GetTextLength());
  ASSERT_TRUE(m_pEdit->FillIntelliSenseList(lstItems, nullptr));
  const std::vector<std::wstring> names = Names(lstItems);
  ASSERT_EQ(names.size(), 14u);
  EXPECT_EQ(names.front(), L"lfHeight");
  EXPECT_EQ(names.back(), L"lfFaceName");
  m_pEdit->DeleteIntelliSenseItems(lstItems);
}

TEST_F(CustomEditCtrlTest, ADotTypedAfterAPointerBecomesAnArrow) {
  m_pEdit->SetIntelliSenseEnabled(TRUE);
  CString strReplacement;
  // The hook gets the text, the offset the character goes to, and the character. A '.' after a
  // known pointer name is answered with "->" in strReplacement.
  EXPECT_TRUE(m_pEdit->OnReplaceTypedChar(TextView(L"pMyClass."), 9, L'.', strReplacement));
  EXPECT_EQ(strReplacement, CString(L"->"));
  strReplacement.Empty();
  EXPECT_FALSE(m_pEdit->OnReplaceTypedChar(TextView(L"other."), 6, L'.', strReplacement));
  // "this->m_lf." already forms a known prefix, so its dot stays.
  EXPECT_FALSE(m_pEdit->OnReplaceTypedChar(TextView(L"this->m_lf."), 11, L'.', strReplacement))
      << "already a known prefix";
  // A refusal leaves strReplacement untouched.
  EXPECT_TRUE(strReplacement.IsEmpty());

  // Typed through the control.
  SetText(L"pMyClass");
  m_pEdit->SetCaret(8);
  // InsertChar goes through the same hook, so the dot typed after "pMyClass" lands as the arrow.
  m_pEdit->InsertChar(L'.', FALSE);
  EXPECT_EQ(Text(), CString(L"pMyClass->"));
}

TEST_F(CustomEditCtrlTest, WithCompletionOffEveryHookAnswersFalse) {
  // Completion is off in a freshly created control.
  ASSERT_FALSE(m_pEdit->IsIntelliSenseEnabled());
  CObList lstItems;
  EXPECT_FALSE(m_pEdit->FillIntelliSenseList(lstItems, L"pMyClass->"));
  EXPECT_FALSE(m_pEdit->IsKnownPrefix(L"pMyClass->"));
  // 15 is the length of "pMyClass->m_lf.", the offset just past its dot.
  int nOffset = 15;
  CString strExpression;
  EXPECT_FALSE(m_pEdit->FindIntelliSenseWord(L"pMyClass->m_lf.", nOffset, strExpression));
  CString strReplacement;
  EXPECT_FALSE(m_pEdit->OnReplaceTypedChar(TextView(L"pMyClass."), 9, L'.', strReplacement));
  SetText(L"pMyClass");
  m_pEdit->SetCaret(8);
  // With completion off the dot is inserted as typed.
  m_pEdit->InsertChar(L'.', FALSE);
  EXPECT_EQ(Text(), CString(L"pMyClass."));
}

TEST_F(CustomEditCtrlTest, TheTooltipOfAKnownWordIsItsDeclaration) {
  CString strTip = L"DoMain";
  // The tooltip table answers even with completion off, and the word is replaced in place by its
  // declaration.
  EXPECT_TRUE(m_pEdit->OnGetTipText(strTip));
  EXPECT_EQ(strTip, CString(L"int CMyClass::DoMain ()"));
  strTip = L"unknown";
  // An unknown word answers FALSE and leaves the string as it was.
  EXPECT_FALSE(m_pEdit->OnGetTipText(strTip));
  EXPECT_EQ(strTip, CString(L"unknown"));
}

TEST(ReplaceAllNoCaseTest, ReplacesEveryOccurrenceWhateverItsCaseLeftToRight) {
  struct Case {
    const wchar_t* text;
    const wchar_t* find;
    const wchar_t* replace;
    int count;
    const wchar_t* result;
  };
  const Case cases[] = {
      {L"Ab aB ab", L"AB", L"x", 3, L"x x x"}, {L"aaa", L"aa", L"b", 1, L"ba"},         {L"abc", L"", L"x", 0, L"abc"},
      {L"abc", L"z", L"x", 0, L"abc"},         {L"a.A.", L"a", L"a.a", 2, L"a.a.a.a."},
  };
  for (const Case& c : cases) {
    CString text(c.text);
    // Works on the string in place and returns the count. The scan resumes after each match and
    // never rereads a replacement, so "aaa" with "aa" gives one replacement, and "a.A." becomes
    // "a.a.a.a." with count 2. An empty find text replaces nothing.
    EXPECT_EQ(CCustomEditCtrl::ReplaceAllNoCase(text, c.find, c.replace), c.count);
    EXPECT_EQ(text, CString(c.result));
  }
}

// Find and replace: where a search starts and in which order it meets the
// occurrences, whole words and case, replacing the selection and replacing
// all, each checked against a search over lowered and reversed copies.
#include <gtest/gtest.h>

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <clocale>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/EditCtrlFixture.h"

namespace {

// The control with what these tests look at: the read-only switch, the
// redraw switch and the wait cursor as the text changes.
class CFindEditCtrl : public CTestEditCtrl {
public:
  using CTsrEditCtrl::m_bReadOnly;

  // Records the on/off state of each WM_SETREDRAW before passing the message on, so a test can
  // read the order in which redrawing was switched off and back on.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SETREDRAW) m_redraws.push_back(wParam != 0);
    return CTestEditCtrl::WindowProc(message, wParam, lParam);
  }
  // Keeps the highest wait cursor count seen during any insertion. Sampling it here shows that an
  // insertion happened under the wait cursor, which the count after the call, back at zero, cannot
  // show.
  BOOL CanInsertText(LPCTSTR lpszText, int nOffset) override {
    m_nWaitCursorsSeen = std::max(m_nWaitCursorsSeen, tsr::WaitCursorCount());
    return CTestEditCtrl::CanInsertText(lpszText, nOffset);
  }

  // Holds one entry per WM_SETREDRAW, true for on, in arrival order. Tests clear it just before
  // the call they check.
  std::vector<bool> m_redraws;
  int m_nWaitCursorsSeen = 0;
};

// Where a search starts from: the caret, and a selection when anchor is set.
struct Start {
  // A negative nAnchor means no selection is placed, since Place calls SetSelection only for
  // nAnchor >= 0. ModelSearch also treats an empty selection, or one with either end negative, as
  // none and starts at the caret.
  int nCaret = 0;
  int nAnchor = -1;
  int nEnd = -1;
};

// The switches come in the order of the last three arguments of SearchText, FindText and the
// replace calls. Loops build all eight combinations from bits 1, 2 and 4 of a counter.
struct Flags {
  BOOL bDown = TRUE;
  BOOL bMatchCase = FALSE;
  BOOL bWholeWord = FALSE;
};

// These two differ only in direction: both ignore case and whole words.
constexpr Flags kDown{TRUE, FALSE, FALSE};
constexpr Flags kUp{FALSE, FALSE, FALSE};

class FindTest : public EditCtrlTest {
protected:
  // Swaps the fixture's control for a CFindEditCtrl. m_pFind is taken before the move, because
  // pEdit is empty afterwards; m_pEdit then owns the control and E() reaches its overrides without
  // a cast.
  void SetUp() override {
    EditCtrlTest::SetUp();
    // The C locale knows letter case in ASCII only; a search ignoring case
    // must not lean on it, since the program may be started in it.
    m_strLocale = std::setlocale(LC_CTYPE, nullptr);
    // The previous locale name was copied into a std::string above, because the string setlocale
    // returns may be overwritten by this call.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    m_pEdit.reset();
    auto pEdit = std::make_unique<CFindEditCtrl>();
    ASSERT_TRUE(pEdit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_pParent.get(), 1003));
    m_pFind = pEdit.get();
    m_pEdit = std::move(pEdit);
  }
  // Restores the saved LC_CTYPE before the base fixture tears down, so later tests run in the
  // locale the program started in.
  void TearDown() override {
    std::setlocale(LC_CTYPE, m_strLocale.c_str());
    EditCtrlTest::TearDown();
  }

  // The default Start puts the caret at 0 with nothing selected.
  void Load(const std::wstring& text, const Start& start = Start()) {
    SetText(text.c_str());
    Place(start);
  }
  // The caret is set before the selection, and the tests rely on the caret then staying at nCaret.
  // For example, {0, 3, 5} leaves the caret at 0 with 3..5 selected.
  void Place(const Start& start) {
    E().SetCurOffset(start.nCaret);
    if (start.nAnchor >= 0) E().SetSelection(start.nAnchor, start.nEnd, TRUE, FALSE);
  }
  // The text unchanged, its storage in two pieces around nOffset, without
  // history.
  void SplitAt(int nOffset) {
    // Inserting and deleting one character at nOffset moves the storage gap there and leaves the
    // text as it was. EmptyUndoList drops both steps, so UndoSteps and CanUndo count only what a
    // test does afterwards.
    E().InsertText(L"x", nOffset);
    E().DeleteText(nOffset, nOffset + 1);
    E().EmptyUndoList();
  }

  // The offset SearchText finds, or -1.
  int Search(const wchar_t* pszFind, const Flags& f) {
    // Starts with values no search reports, so a success that never wrote nLength fails the length
    // check below.
    int nOffset = -7;
    int nLength = -7;
    if (!E().SearchText(nOffset, nLength, pszFind, f.bDown, f.bMatchCase, f.bWholeWord)) return -1;
    // Every hit must be as many wchar_t long as the find text, including when case was ignored.
    EXPECT_EQ(nLength, static_cast<int>(std::wstring(pszFind).size()));
    return nOffset;
  }

  // Returns the selection as (anchor, end). The replace cases expect (-1, -1) when nothing is
  // selected.
  std::pair<int, int> Sel() const {
    int nAnchor = 0;
    int nEnd = 0;
    m_pEdit->GetSel(nAnchor, nEnd);
    return {nAnchor, nEnd};
  }
  std::wstring T() const { return std::wstring(m_pEdit->GetText().GetString()); }
  // Counts the entries GetUndoActionTypes fills in; the tests use this number as the count of undo
  // steps.
  int UndoSteps() const {
    CDWordArray arr;
    m_pEdit->GetUndoActionTypes(arr);
    return static_cast<int>(arr.GetSize());
  }

  CFindEditCtrl& E() { return *m_pFind; }

  CFindEditCtrl* m_pFind = nullptr;
  std::string m_strLocale;
};

// The search as first described: a copy of the text, lowered without match
// case, reversed for an upward search and searched forwards from the start,
// then once more from the text start up to the wrap limit.
int ModelSearch(std::wstring text, std::wstring find, const Start& start, const Flags& f,
                const std::wstring& delimiters) {
  // An empty find text finds nothing, as SearchText is expected to do.
  if (find.empty()) return -1;
  const int nLength = static_cast<int>(text.size());
  const int nFind = static_cast<int>(find.size());
  // A selection counts only when both ends are non-negative and differ. A downward search then
  // starts at its larger end and an upward one at its smaller end, so the selected occurrence
  // itself is passed over. For example, {0, 3, 5} starts at 5 going down and at 3 going up.
  const int s = std::min(start.nAnchor, start.nEnd);
  const int e = std::max(start.nAnchor, start.nEnd);
  int nStart = start.nAnchor < 0 || start.nEnd < 0 || e <= s ? start.nCaret : (f.bDown ? e : s);
  nStart = std::max(nStart, 0);
  if (!f.bMatchCase) {
    // The C library's letter case of a UTF-8 locale, whatever the current one is.
    static const locale_t letters = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    for (wchar_t& ch : text) ch = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(ch), letters));
    for (wchar_t& ch : find) ch = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(ch), letters));
  }
  // Reversing both strings turns an upward search into a forward one, and start offset nStart
  // becomes nLength - nStart. For example, "ab ab ab" searched up from 4 becomes "ba ba ba"
  // searched from 4, which finds "ba" at 6; that maps back to 8 - (6 + 2) = 0.
  if (!f.bDown) {
    std::reverse(text.begin(), text.end());
    std::reverse(find.begin(), find.end());
    nStart = nLength - nStart;
  }
  const auto isDelimiter = [&](wchar_t ch) { return delimiters.find(ch) != std::wstring::npos; };
  // A whole word needs a delimiter or a text end on both sides. That test reads the same on
  // reversed text, so one check serves both directions.
  const auto accepted = [&](size_t r) {
    if (!f.bWholeWord) return true;
    const size_t nAfter = r + find.size();
    return (r == 0 || isDelimiter(text[r - 1])) && (nAfter >= text.size() || isDelimiter(text[nAfter]));
  };
  // After a rejected occurrence the next find starts at that occurrence's end, not one past its
  // start, so an occurrence overlapping a rejected one is never tried. In "xa.a.a", "a.a" at 1 is
  // rejected, the search goes on from 4, and nothing is found. The pass also stops once nPos
  // reaches nEndAt.
  const auto pass = [&](const std::wstring& in, size_t nPos, size_t nEndAt) -> size_t {
    for (;;) {
      const size_t r = in.find(find, nPos);
      if (r == std::wstring::npos) return r;
      if (accepted(r)) return r;
      nPos = r + find.size();
      if (nPos >= nEndAt) return std::wstring::npos;
    }
  };
  // The first pass runs from the start to the text end. The wrap pass searches only the prefix
  // ending at nStart + nFind - 1, so an occurrence that begins before the start and reaches over
  // it is still found, but none starting at nStart or later is met twice. For example, "xab"
  // searched down from 2 finds nothing in the first pass, then finds "ab" at 1 in the prefix of
  // length min(3, 3).
  size_t r = pass(text, static_cast<size_t>(nStart), text.size());
  if (r == std::wstring::npos) {
    const int nLimit = std::min(nStart + nFind - 1, nLength);
    if (nLimit > 0) r = pass(text.substr(0, static_cast<size_t>(nLimit)), 0, static_cast<size_t>(nLimit));
  }
  if (r == std::wstring::npos) return -1;
  // A hit at r in the reversed text covers r..r+nFind, which is nLength - (r + nFind) in the
  // original.
  return f.bDown ? static_cast<int>(r) : nLength - (static_cast<int>(r) + nFind);
}

// Up to nPieces letters, delimiters and copies of the find text, so that
// occurrences often touch or overlap.
std::wstring RandomText(std::mt19937& rng, unsigned nPieces, const std::wstring& find) {
  // The pieces include delimiters, a line break and both cases of É, so case folding and
  // whole-word checks are exercised on every run.
  static const wchar_t* const pieces[] = {L"a", L"b", L"A", L" ", L".", L"\n", L"\u00C9", L"\u00E9"};
  std::wstring text;
  // Each text has between 0 and nPieces pieces.
  for (unsigned n = rng() % (nPieces + 1); n > 0; --n) {
    // Two of the rng's ten outcomes pick the find text itself, so copies of it land side by side
    // and overlap often.
    const size_t k = rng() % (std::size(pieces) + 2);
    text += k < std::size(pieces) ? std::wstring(pieces[k]) : find;
  }
  return text;
}

// ---- searching ---------------------------------------------------------------------------

TEST_F(FindTest, SearchFindsTheOccurrenceOfItsOrderAndFindTextSelectsItOrLeavesTheSelection) {
  // nFound is the offset both SearchText and FindText must report, or -1 when nothing is found.
  struct Case {
    const char* name;
    const wchar_t* text;
    Start start;
    const wchar_t* find;
    Flags flags;
    int nFound;
  };
  const Case cases[] = {
      {"a match only before the caret, through the wrap", L"abc xyz", {5}, L"abc", kDown, 0},
      {"no match at all", L"abc xyz", {5, 4, 6}, L"qq", kDown, -1},
      {"a selected occurrence, down: the next one", L"ab ab ab", {0, 3, 5}, L"ab", kDown, 6},
      {"a selected occurrence, up: the previous one", L"ab ab ab", {0, 5, 3}, L"ab", kUp, 0},
      {"an empty selection starts at the caret, not at its ends", L"ab ab ab", {7, 2, 2}, L"ab", kDown, 0},
      {"caret at the end, down: the first from the text start", L"xab ab", {6}, L"ab", kDown, 1},
      {"caret at the end, up: the last, ending at the text end", L"xab ab", {6}, L"ab", kUp, 4},
      {"up from the start wraps to the text end", L"ab ab", {0}, L"ab", kUp, 3},
      {"down, an occurrence holding the start comes in the wrap", L"xab", {2}, L"ab", kDown, 1},
      {"up, an occurrence holding the start comes in the wrap", L"abx", {1}, L"ab", kUp, 0},
      {"down from inside the text, the nearest after the start first", L"ab ab ab", {4}, L"ab", kDown, 6},
      {"up from inside the text, the nearest before the start first", L"ab ab ab", {4}, L"ab", kUp, 0},
      {"without match case ABC finds abc", L"xx abc", {0}, L"ABC", kDown, 3},
      {"with match case ABC does not find abc", L"xx abc", {0}, L"ABC", {TRUE, TRUE, FALSE}, -1},
      {"an accented capital folds to its small letter", L"un CAFÉ", {0}, L"café", kDown, 3},
      {"with match case it does not", L"un CAFÉ", {0}, L"café", {TRUE, TRUE, FALSE}, -1},
      {"an astral letter is one character and folds", L"x\U00010400y", {0}, L"\U00010428y", kDown, 1},
      {"Cyrillic capitals fold", L"\u0436\u0443\u043A \u0416\u0423\u041A", {1}, L"\u0416\u0443\u043A", kDown, 4},
      {"Greek capitals fold", L"\u03A3\u039F\u03A6\u0399\u0391", {0}, L"\u03C3\u03BF\u03C6", kDown, 0},
      {"letters without case and emoji are found as they are",
       L"\u4E2D\u6587 \U0001F600!",
       {0},
       L"\U0001F600!",
       kDown,
       3},
      {"whole word: a word followed by one more letter is not one", L"dog cats", {0}, L"cat", {TRUE, FALSE, TRUE}, -1},
      {"whole word: punctuation and line ends delimit", L"(cat)\ncat", {2}, L"cat", {TRUE, FALSE, TRUE}, 6},
      {"whole word, down: an occurrence overlapping a rejected one is not tried",
       L"xa.a.a",
       {0},
       L"a.a",
       {TRUE, FALSE, TRUE},
       -1},
      {"whole word, up: the same the other way", L"a.a.ax", {6}, L"a.a", {FALSE, FALSE, TRUE}, -1},
      {"an empty text", L"", {0}, L"a", kDown, -1},
      {"an empty text, up", L"", {0}, L"a", kUp, -1},
      {"an empty find text", L"abc", {0}, L"", kDown, -1},
      {"a find text longer than the text", L"ab", {0}, L"abc", kUp, -1},
  };
  // SearchText must leave the selection and the caret alone. FindText then selects the hit and
  // puts the caret at its end, or changes nothing when there is no hit. Neither call changes the
  // text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text, c.start);
    const std::pair<int, int> selBefore = Sel();
    EXPECT_EQ(Search(c.find, c.flags), c.nFound);
    EXPECT_EQ(Sel(), selBefore);
    EXPECT_EQ(E().GetCurOffset(), c.start.nCaret);

    EXPECT_EQ(E().FindText(c.find, c.flags.bDown, c.flags.bMatchCase, c.flags.bWholeWord), c.nFound >= 0);
    const int nFind = static_cast<int>(std::wstring(c.find).size());
    if (c.nFound >= 0) {
      EXPECT_EQ(Sel(), std::make_pair(c.nFound, c.nFound + nFind));
      EXPECT_EQ(E().GetCurOffset(), c.nFound + nFind);
    } else {
      EXPECT_EQ(Sel(), selBefore);
      EXPECT_EQ(E().GetCurOffset(), c.start.nCaret);
    }
    EXPECT_EQ(T(), c.text);
    EXPECT_EDIT_INVARIANTS(E());
  }
}

TEST_F(FindTest, WhatAFindSelectsInsideCollapsedBlocksIsOpenedAndShown) {
  // Blocks A (with B inside it) and C, folded as each case says.
  const std::wstring text =
      L"top\n"
      L"function a {\n"
      L"  $x.LastWriteTime\n"
      L"  if ($b) {\n"
      L"    $y.LastWriteTime\n"
      L"  }\n"
      L"}\n"
      L"function c {\n"
      L"  $z\n"
      L"}\n"
      L"done";
  // Gives the offset of psz at or after nFrom. Every literal searched for below does occur in
  // text.
  auto at = [&](const wchar_t* psz, size_t nFrom = 0) { return static_cast<int>(text.find(psz, nFrom)); };
  // A's closing brace is found as the one followed by "function c". This skips B's closing brace,
  // which comes first.
  const int nA = at(L"{"), nAEnd = at(L"}\nfunction c");
  const int nB = at(L"{", nA + 1), nBEnd = at(L"}", nB);
  const int nC = at(L"{", nAEnd), nCEnd = at(L"}", nC);
  // nFirst lies inside A only, and nSecond lies inside B and therefore also inside A.
  const int nFirst = at(L"LastWriteTime"), nSecond = at(L"LastWriteTime", nFirst + 1);
  enum Op { kFind, kReplace, kReplaceAll };
  struct Case {
    const char* name;
    bool bFoldB;  // B folded inside A
    bool bFoldA;
    Start start;
    Op op;
    const wchar_t* find;
    Flags flags;
    std::pair<int, int> sel;
    bool bOpenA, bOpenB;  // C stays folded in every case
  };
  // This is the length of "LastWriteTime".
  const int nFind = 13;
  const Case cases[] = {
      {"down into a folded block",
       false,
       true,
       {0},
       kFind,
       L"LastWriteTime",
       kDown,
       {nFirst, nFirst + nFind},
       true,
       true},
      {"into a block folded inside a folded one",
       true,
       true,
       {nFirst + 1},
       kFind,
       L"LastWriteTime",
       kDown,
       {nSecond, nSecond + nFind},
       true,
       true},
      {"up from below", true, true, {nC}, kFind, L"LastWriteTime", kUp, {nSecond, nSecond + nFind}, true, true},
      {"the outer block only, the inner one stays folded",
       true,
       true,
       {0},
       kFind,
       L"$x",
       kDown,
       {nFirst - 3, nFirst - 1},
       true,
       false},
      {"a match that ends on a block's first character",
       false,
       true,
       {0},
       kFind,
       L"a {",
       kDown,
       {nA - 2, nA + 1},
       true,
       true},
      {"a match just before a block opens nothing",
       false,
       true,
       {0},
       kFind,
       L"function a ",
       kDown,
       {4, nA},
       false,
       true},
      {"replace finds the next one inside a block",
       false,
       true,
       {0, 0, 3},
       kReplace,
       L"LastWriteTime",
       kDown,
       {nFirst, nFirst + nFind},
       true,
       true},
      {"replace all leaves its last replacement shown",
       true,
       true,
       {0},
       kReplaceAll,
       L"LastWriteTime",
       kDown,
       {nSecond, nSecond + nFind},
       true,
       true},
  };
  // Outlining is stopped and enabled again, so each case starts with no blocks. C is always added
  // folded.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    E().StopOutlining();
    E().EnableOutlining(TRUE);
    Load(text);
    CTsrOutlineNode* pB = E().AddOutlineBlock(nB, nBEnd, 0, c.bFoldB, nullptr);
    CTsrOutlineNode* pA = E().AddOutlineBlock(nA, nAEnd, 0, c.bFoldA, nullptr);
    CTsrOutlineNode* pC = E().AddOutlineBlock(nC, nCEnd, 0, TRUE, nullptr);
    ASSERT_TRUE(pA != nullptr && pB != nullptr && pC != nullptr);
    Place(c.start);
    switch (c.op) {
      case kFind: EXPECT_TRUE(E().FindText(c.find, c.flags.bDown, c.flags.bMatchCase, c.flags.bWholeWord)); break;
      case kReplace: EXPECT_TRUE(E().ReplaceText(c.find, L"T", c.flags.bDown, FALSE, FALSE)); break;
      // Replacing the find text with itself leaves the text as it was, while the count of 2 shows
      // that both occurrences, the one in B included, were reached.
      case kReplaceAll: EXPECT_EQ(E().ReplaceAll(c.find, c.find, c.flags.bDown, FALSE, FALSE), 2); break;
    }
    EXPECT_EQ(Sel(), c.sel);
    EXPECT_EQ(pA->m_bCollapsed == FALSE, c.bOpenA);
    EXPECT_EQ(pB->m_bCollapsed == FALSE, c.bOpenB);
    EXPECT_TRUE(pC->m_bCollapsed);
    // Both ends of the selection have a place on the screen.
    for (int nOffset : {c.sel.first, c.sel.second}) {
      CPoint pt;
      EXPECT_TRUE(E().OffsetToPoint(nOffset, pt));
      EXPECT_TRUE(TextRect().PtInRect(pt)) << nOffset;
      EXPECT_TRUE(c.bOpenA ? E().FindCollapsedBlockAt(nOffset) == nullptr : true) << nOffset;
    }
    EXPECT_EDIT_INVARIANTS(E());
  }

  // Typing over what was found edits the text in view: the caret stays on
  // the match's row, behind the typed letter.
  E().StopOutlining();
  // Only A is folded here, and FindText must open it to select the first LastWriteTime.
  E().EnableOutlining(TRUE);
  Load(text);
  ASSERT_NE(E().AddOutlineBlock(nA, nAEnd, 0, TRUE, nullptr), nullptr);
  ASSERT_TRUE(E().FindText(L"LastWriteTime", TRUE, FALSE, FALSE));
  const int nRow = E().GetCurRow();
  // The typed Z replaces the whole 13-character selection, so the caret ends one past nFirst.
  E().SendMessage(WM_CHAR, L'Z', 0);
  EXPECT_NE(T().find(L"  $x.Z\n  if"), std::wstring::npos);
  EXPECT_EQ(E().GetCurOffset(), nFirst + 1);
  EXPECT_EQ(E().GetCurRow(), nRow);
  EXPECT_EQ(E().FindCollapsedBlockAt(nFirst), nullptr);
  EXPECT_EDIT_INVARIANTS(E());
}

TEST_F(FindTest, RepeatedWholeWordFindsSkipAWordThatOnlyStartsWithTheFindText) {
  // The caret starts at 0. The first find selects 0..3, the next starts at 3 and passes over
  // "catalog" to reach 12, and the third wraps back to 0.
  Load(L"cat catalog cat");
  for (int nExpected : {0, 12, 0}) {
    ASSERT_TRUE(E().FindText(L"cat", TRUE, FALSE, TRUE));
    EXPECT_EQ(Sel(), std::make_pair(nExpected, nExpected + 3));
  }
}

TEST_F(FindTest, NullFindTextFindsNothing) {
  Load(L"abc");
  int nOffset = 5;
  int nLength = 5;
  // A failed search leaves nOffset as it was; the test checks this with the value 5.
  EXPECT_FALSE(E().SearchText(nOffset, nLength, nullptr, TRUE, FALSE, FALSE));
  EXPECT_FALSE(E().FindText(nullptr, FALSE, TRUE, TRUE));
  EXPECT_EQ(nOffset, 5);
}

TEST_F(FindTest, SearchesReadAnOccurrenceThatTheStorageHoldsInTwoPieces) {
  // An edit inside "two" leaves the storage's gap there; searches read
  // across it and leave it where it is.
  Load(L"one three two one");
  // Offset 11 is inside "two", which spans 10..12, so both searched phrases straddle the gap.
  SplitAt(11);
  ASSERT_EQ(T(), L"one three two one");
  ASSERT_EQ(E().m_strText.GapStart(), 11);
  for (int nFlags = 0; nFlags < 8; ++nFlags) {
    const Flags f{(nFlags & 1) != 0, (nFlags & 2) != 0, (nFlags & 4) != 0};
    SCOPED_TRACE(nFlags);
    // With the caret at 0, a downward search hits directly and an upward one wraps. Both phrases
    // are delimited by spaces, so whole-word mode finds them too. Mixed case is used only when
    // case is ignored.
    EXPECT_EQ(Search(f.bMatchCase ? L"two" : L"TwO", f), 10);
    EXPECT_EQ(Search(f.bMatchCase ? L"three two" : L"THREE two", f), 4);
  }
  // Searches read across the gap without moving it.
  EXPECT_EQ(E().m_strText.GapStart(), 11);
}

TEST_F(FindTest, SearchMatchesTheSearchOverLoweredAndReversedCopies) {
  const std::vector<std::wstring> finds = {L"a",  L"A",       L"ab",  L"b a", L"aa", L"\u00E9",
                                           L"a.", L"\u00C9b", L"aba", L"a.a", L"a a"};
  // The model uses the control's own delimiters, so both agree on what a whole word is.
  const std::wstring delimiters(E().m_strWordDelimiters.GetString());
  // A fixed seed makes any failing step repeat with the same text and start.
  std::mt19937 rng(2929);
  for (int nStep = 0; nStep < 600; ++nStep) {
    const std::wstring& find = finds[rng() % finds.size()];
    const std::wstring text = RandomText(rng, 8, find);
    const int nLength = static_cast<int>(text.size());
    Start start{static_cast<int>(rng() % (nLength + 1))};
    // Case 0 leaves no selection, case 1 places an empty selection at a random offset, and the
    // default case places a random selection that may run backwards or be empty.
    switch (rng() % 3) {
      case 0: break;
      case 1: start.nAnchor = start.nEnd = static_cast<int>(rng() % (nLength + 1)); break;
      default:
        start.nAnchor = static_cast<int>(rng() % (nLength + 1));
        start.nEnd = static_cast<int>(rng() % (nLength + 1));
    }
    SetText(text.c_str());
    SplitAt(static_cast<int>(rng() % (nLength + 1)));
    Place(start);
    for (int nFlags = 0; nFlags < 8; ++nFlags) {
      const Flags f{(nFlags & 1) != 0, (nFlags & 2) != 0, (nFlags & 4) != 0};
      const int nModel = ModelSearch(text, find, start, f, delimiters);
      // Stops at the first difference and prints the step, flags and start needed to retrace it.
      ASSERT_EQ(Search(find.c_str(), f), nModel) << "step " << nStep << " flags " << nFlags << " caret " << start.nCaret
                                                 << " selection " << start.nAnchor << "," << start.nEnd;
    }
  }
}

// ---- replacing the selection -------------------------------------------------------------

TEST_F(FindTest, ReplaceTextReplacesASelectedOccurrenceThenSelectsTheNextOne) {
  // bResult is what ReplaceText returns. sel is the selection afterwards, (-1, -1) when nothing is
  // selected.
  struct Case {
    const char* name;
    const wchar_t* text;
    Start start;
    const wchar_t* find;
    const wchar_t* replace;
    Flags flags;
    BOOL bResult;
    const wchar_t* after;
    std::pair<int, int> sel;
  };
  const Case cases[] = {
      {"an occurrence, then the next", L"ab cd ab", {0, 0, 2}, L"ab", L"xyz", kDown, TRUE, L"xyz cd ab", {7, 9}},
      {"up: the search starts at the replacement's start",
       L"ab ab",
       {0, 3, 5},
       L"ab",
       L"xyz",
       kUp,
       TRUE,
       L"ab xyz",
       {0, 2}},
      {"a selection that is no occurrence only finds",
       L"ab cd ab",
       {0, 3, 5},
       L"ab",
       L"X",
       kDown,
       TRUE,
       L"ab cd ab",
       {6, 8}},
      {"a part of an occurrence is no occurrence",
       L"abc abc",
       {0, 0, 2},
       L"abc",
       L"X",
       kDown,
       TRUE,
       L"abc abc",
       {4, 7}},
      {"case folds without match case", L"AB ab", {0, 0, 2}, L"ab", L"X", kDown, TRUE, L"X ab", {2, 4}},
      {"not with match case", L"AB ab", {0, 0, 2}, L"ab", L"X", {TRUE, TRUE, FALSE}, TRUE, L"AB ab", {3, 5}},
      {"an accented selection folds too",
       L"\u00C9T\u00C9",
       {0, 0, 3},
       L"\u00E9t\u00E9",
       L"X",
       kDown,
       TRUE,
       L"X",
       {0, 1}},
      {"whole word: a selection inside a word is none",
       L"ab abc",
       {0, 3, 5},
       L"ab",
       L"X",
       {TRUE, FALSE, TRUE},
       TRUE,
       L"ab abc",
       {0, 2}},
      {"whole word: a delimited one is replaced",
       L"ab abc",
       {0, 0, 2},
       L"ab",
       L"X",
       {TRUE, FALSE, TRUE},
       TRUE,
       L"X abc",
       {0, 1}},
      {"the last occurrence: the replacement stays selected", L"ab", {0, 0, 2}, L"ab", L"x", kDown, TRUE, L"x", {0, 1}},
      {"an empty replacement: the search starts where it was",
       L"ab ab",
       {0, 0, 2},
       L"ab",
       L"",
       kDown,
       TRUE,
       L" ab",
       {1, 3}},
      {"a replacement ending the text with the find text: the next search wraps past that tail",
       L"ab ab",
       {0, 3, 5},
       L"ab",
       L"xab",
       kDown,
       TRUE,
       L"ab xab",
       {0, 2}},
      {"nothing selected and nothing found", L"cd", {1}, L"ab", L"X", kDown, FALSE, L"cd", {-1, -1}},
      {"no replacement given", L"ab ab", {0, 0, 2}, L"ab", nullptr, kDown, FALSE, L"ab ab", {0, 2}},
      {"no find text", L"ab ab", {0, 0, 2}, L"", L"X", kDown, FALSE, L"ab ab", {0, 2}},
  };
  // Each case places its selection, replaces once, and checks the text and what is selected next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text, c.start);
    EXPECT_EQ(E().ReplaceText(c.find, c.replace, c.flags.bDown, c.flags.bMatchCase, c.flags.bWholeWord), c.bResult);
    EXPECT_EQ(T(), c.after);
    EXPECT_EQ(Sel(), c.sel);
    EXPECT_EDIT_INVARIANTS(E());
  }
}

TEST_F(FindTest, AReplacementIsOneReplaceStepThatOneUndoTakesBack) {
  // The selection 4..9 covers "Hello", which counts as an occurrence because case is ignored.
  Load(L"say Hello, hello", {0, 4, 9});
  E().SetModified(FALSE);
  ASSERT_TRUE(E().ReplaceText(L"hello", L"good\nbye", TRUE, FALSE, FALSE));
  EXPECT_EQ(T(), L"say good\nbye, hello");
  EXPECT_TRUE(E().IsModified());
  // The replacement brings one line break, and GetRowCount goes from 0 to 1.
  EXPECT_EQ(E().GetRowCount(), 1);
  CDWordArray arrTypes;
  E().GetUndoActionTypes(arrTypes);
  ASSERT_EQ(arrTypes.GetSize(), 1);
  // The low byte of the action type is masked off before the comparison with the replace reason.
  EXPECT_EQ(arrTypes[0] & 0xFFFFFF00u, static_cast<DWORD>(TSR_UNDO_REASON_REPLACE));

  ASSERT_TRUE(E().Undo());
  EXPECT_EQ(T(), L"say Hello, hello");
  EXPECT_EQ(E().GetRowCount(), 0);
  // Nothing is left to undo after one Undo, which shows that the deletion and the insertion were
  // recorded as a single step.
  EXPECT_FALSE(E().CanUndo());
  ASSERT_TRUE(E().Redo());
  EXPECT_EQ(T(), L"say good\nbye, hello");
  EXPECT_EDIT_INVARIANTS(E());
}

TEST_F(FindTest, ReadOnlyControlReplacesNothing) {
  Load(L"ab ab", {0, 0, 2});
  // With the control read-only, neither call may change the text or the selection.
  E().m_bReadOnly = TRUE;
  EXPECT_FALSE(E().ReplaceText(L"ab", L"X", TRUE, FALSE, FALSE));
  EXPECT_EQ(E().ReplaceAll(L"ab", L"X", TRUE, FALSE, FALSE), 0);
  EXPECT_EQ(T(), L"ab ab");
  EXPECT_EQ(Sel(), std::make_pair(0, 2));
}

TEST_F(FindTest, ARefusedDeletionInsertsNothingAndTheSearchGoesOn) {
  Load(L"ab ab", {0, 0, 2});
  E().m_bAllowDelete = FALSE;
  // The call still reports success and selects the next occurrence, but records no undo step.
  EXPECT_TRUE(E().ReplaceText(L"ab", L"X", TRUE, FALSE, FALSE));
  EXPECT_EQ(T(), L"ab ab");
  EXPECT_EQ(Sel(), std::make_pair(3, 5));
  EXPECT_FALSE(E().CanUndo());
}

TEST_F(FindTest, ARefusedInsertionLeavesTheDeletionAStepOfItsOwn) {
  Load(L"ab cd ab", {0, 0, 2});
  E().m_bAllowInsert = FALSE;
  EXPECT_TRUE(E().ReplaceText(L"ab", L"X", TRUE, FALSE, FALSE));
  // The deleted "ab" stays deleted, and the next occurrence is searched from there, at 4..6 in "
  // cd ab".
  EXPECT_EQ(T(), L" cd ab");
  EXPECT_EQ(Sel(), std::make_pair(4, 6));

  // The next change is an undo step of its own, not joined to the deletion.
  E().m_bAllowInsert = TRUE;
  // An insertion right after the deletion must not be joined to it: two steps, undone one at a
  // time.
  ASSERT_TRUE(E().InsertText(L"Z", 3));
  ASSERT_EQ(T(), L" cdZ ab");
  EXPECT_EQ(UndoSteps(), 2);
  ASSERT_TRUE(E().Undo());
  EXPECT_EQ(T(), L" cd ab");
  ASSERT_TRUE(E().Undo());
  EXPECT_EQ(T(), L"ab cd ab");
}

// ---- replacing all -----------------------------------------------------------------------

TEST_F(FindTest, ReplaceAllReplacesFromTheStartRoundToItOnceEachAStep) {
  // nCount is both the count ReplaceAll returns and the number of undo steps left, one per
  // replacement.
  struct Case {
    const char* name;
    const wchar_t* text;
    Start start;
    const wchar_t* find;
    const wchar_t* replace;
    Flags flags;
    int nCount;
    const wchar_t* after;
  };
  const Case cases[] = {
      {"from the middle a, down", L"a a a", {2}, L"a", L"b", kDown, 3, L"b b b"},
      {"from the middle a, up", L"a a a", {2}, L"a", L"b", kUp, 3, L"b b b"},
      {"a longer replacement holding the find text ends", L"aaa", {0}, L"a", L"aa", kDown, 3, L"aaaaaa"},
      {"the same from the middle", L"a a a", {2}, L"a", L"aa", kDown, 3, L"aa aa aa"},
      {"the same upward", L"a a a", {3}, L"a", L"aa", kUp, 3, L"aa aa aa"},
      {"an empty replacement of adjacent occurrences from the start", L"aaa", {0}, L"a", L"", kDown, 3, L""},
      {"the same from the end, down", L"aaa", {3}, L"a", L"", kDown, 3, L""},
      {"the same from the start, up", L"aaa", {0}, L"a", L"", kUp, 3, L""},
      {"an empty replacement of longer adjacent occurrences", L"ababab", {2}, L"ab", L"", kDown, 3, L""},
      {"an occurrence made across the first replacement's place is left", L"aabb", {0}, L"ab", L"", kDown, 1, L"ab"},
      {"a replacement ending in the find text", L"ab ab", {0}, L"ab", L"xab", kDown, 2, L"xab xab"},
      {"whole words only", L"cat catalog cat", {0}, L"cat", L"dog", {TRUE, FALSE, TRUE}, 2, L"dog catalog dog"},
      {"case folds", L"A a \u00C9", {0}, L"a", L"b", kDown, 2, L"b b \u00C9"},
      {"with match case", L"A a", {0}, L"a", L"b", {TRUE, TRUE, FALSE}, 1, L"A b"},
      {"no occurrence", L"abc", {0}, L"x", L"y", kDown, 0, L"abc"},
      {"an empty text", L"", {0}, L"x", L"y", kDown, 0, L""},
      {"an empty find text", L"abc", {0}, L"", L"y", kDown, 0, L"abc"},
      {"no replacement given", L"abc", {0}, L"a", nullptr, kDown, 0, L"abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text, c.start);
    EXPECT_EQ(E().ReplaceAll(c.find, c.replace, c.flags.bDown, c.flags.bMatchCase, c.flags.bWholeWord), c.nCount);
    EXPECT_EQ(T(), c.after);
    // One undo step per replacement, never one step for the whole run.
    EXPECT_EQ(UndoSteps(), c.nCount);
    EXPECT_EDIT_INVARIANTS(E());
  }
}

TEST_F(FindTest, ReplaceAllWorksUnderTheWaitCursorWithRedrawingOff) {
  // "a a a" has three occurrences, so three insertions happen while the wait cursor count is
  // sampled.
  Load(L"a a a");
  E().m_redraws.clear();
  ASSERT_EQ(E().ReplaceAll(L"a", L"b", TRUE, FALSE, FALSE), 3);
  // Redrawing is switched off once before the replacements and on once after them.
  EXPECT_EQ(E().m_redraws, (std::vector<bool>{false, true}));
  // The wait cursor was up, exactly once, during the insertions, and is down again after the call.
  EXPECT_EQ(E().m_nWaitCursorsSeen, 1);
  EXPECT_EQ(tsr::WaitCursorCount(), 0);
}

TEST_F(FindTest, ReplaceAllEndsWhenEveryReplacementIsRefused) {
  Load(L"a a a", {2});
  E().m_bAllowDelete = FALSE;
  // Every deletion is refused, so nothing is counted and the loop still ends.
  EXPECT_EQ(E().ReplaceAll(L"a", L"b", TRUE, FALSE, FALSE), 0);
  EXPECT_EQ(T(), L"a a a");
  E().m_bAllowDelete = TRUE;
  E().m_bAllowInsert = FALSE;
  // Each occurrence goes, and nothing comes in its place.
  EXPECT_EQ(E().ReplaceAll(L"a", L"b", TRUE, FALSE, FALSE), 0);
  // Each deletion is an undo step of its own, even though its insertion was refused and none is
  // counted.
  EXPECT_EQ(T(), L"  ");
  EXPECT_EQ(UndoSteps(), 3);
}

TEST_F(FindTest, ReplaceAllCountsItsUndoStepsAndUndoingThemRestoresTheText) {
  const std::vector<std::wstring> finds = {L"a", L"A", L"ab", L"a a", L"aa", L"\u00C9", L"."};
  const std::vector<std::wstring> replacements = {L"", L"a", L"aa", L"b", L"xa", L"A\n", L"\u00E9a"};
  std::mt19937 rng(929);
  // Replacements such as "aa" for "a" contain the find text, which a run must not replace again.
  for (int nStep = 0; nStep < 300; ++nStep) {
    const std::wstring& find = finds[rng() % finds.size()];
    const std::wstring text = RandomText(rng, 10, find);
    const int nLength = static_cast<int>(text.size());
    Start start{static_cast<int>(rng() % (nLength + 1))};
    if (rng() % 2 == 0) {
      start.nAnchor = static_cast<int>(rng() % (nLength + 1));
      start.nEnd = static_cast<int>(rng() % (nLength + 1));
    }
    const unsigned nFlags = rng() % 8;
    const Flags f{(nFlags & 1) != 0, (nFlags & 2) != 0, (nFlags & 4) != 0};
    const std::wstring& replace = replacements[rng() % replacements.size()];
    SetText(text.c_str());
    SplitAt(static_cast<int>(rng() % (nLength + 1)));
    Place(start);
    SCOPED_TRACE(testing::Message() << "step " << nStep << " flags " << nFlags);

    // The bound of 150 would catch a run that keeps replacing its own replacements.
    const int nCount = E().ReplaceAll(find.c_str(), replace.c_str(), f.bDown, f.bMatchCase, f.bWholeWord);
    ASSERT_LT(nCount, 150);
    ASSERT_EQ(UndoSteps(), nCount);
    ASSERT_EDIT_INVARIANTS(E());
    // Undoing exactly nCount steps must restore the text and leave nothing to undo, since SplitAt
    // emptied the list beforehand.
    for (int i = 0; i < nCount; ++i) ASSERT_TRUE(E().Undo());
    ASSERT_EQ(T(), text);
    ASSERT_FALSE(E().CanUndo());
  }
}

}  // namespace

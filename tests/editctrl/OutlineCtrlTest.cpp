/*
 * Checks the edit control's outline tree when blocks are added by hand rather than by a parser.
 * Each test calls Reset for a fresh text and an empty tree, and only then places blocks, because
 * Block searches the current text for its ends. It then moves the caret, edits, toggles or
 * scrolls, and checks block offsets, collapsed flags, hidden row counts and the top row. Most
 * tests end with EXPECT_OUTLINE_SOUND, which asks OutlineStateProblem to find nothing wrong at any
 * offset from 0 through the text length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editctrl/OutlineCtrlTestSupport.h"

namespace {

using outline_ctrl_test::OutlineStateProblem;
using outline_ctrl_test::RecountHiddenRows;

class OutlineCtrlTest : public EditCtrlTest {
protected:
  void SetUp() override {
    EditCtrlTest::SetUp();
    m_pEdit->EnableOutlining(TRUE);
  }

  // A fresh text with an empty tree, outlining on and automatic outlining off.
  void Reset(const wchar_t* pszText) {
    // StopOutlining empties the tree and also turns automatic outlining off
    // (StopOutliningLeavesAnEmptyTree checks both), so blocks from an earlier case cannot leak
    // into the next.
    m_pEdit->StopOutlining();
    // Switched on again because a test or a case may have left outlining off, and the lookups
    // answer nothing while it is off.
    m_pEdit->EnableOutlining(TRUE);
    SetText(pszText);
    m_pEdit->RemoveSelection(FALSE, TRUE, FALSE);
  }

  // A user block from the first character of strFrom to the last of strTo.
  CTsrOutlineNode* Block(const wchar_t* pszFrom, const wchar_t* pszTo, BOOL bCollapsed, int nFromPos = 0) {
    // nFromPos picks a later match: in "a{b\nc}d\ne{f\ng}h", Block(L"e{", L"}", TRUE, 5) finds
    // "e{" at 8, so the block starts at the 'e' and not at the brace.
    const int nStart = Text().Find(pszFrom, nFromPos);
    // The end is searched from nStart on, so the closing text lies after the opening, and the
    // length minus one lands on its last character: in "r0\n{a\nb\nc\n}\nr2\nr3" the block runs
    // from 3 to 10, both inclusive.
    const int nEnd = Text().Find(pszTo, nStart) + static_cast<int>(wcslen(pszTo)) - 1;
    // EXPECT rather than ASSERT because this helper returns a value. A text that is not found
    // gives -1, which AddOutlineBlock refuses with nullptr, and callers assert on that.
    EXPECT_GE(nStart, 0);
    EXPECT_GE(nEnd, nStart);
    return m_pEdit->AddOutlineBlock(nStart, nEnd, 0, bCollapsed, nullptr);
  }

  // Every offset of the text.
  std::vector<int> AllOffsets() const {
    // The offset equal to the length is included, so the end of the text is checked too.
    std::vector<int> v;
    for (int i = 0; i <= Text().GetLength(); ++i) v.push_back(i);
    return v;
  }

  int Find(const wchar_t* psz, int nFrom = 0) const { return Text().Find(psz, nFrom); }
};

// Only usable inside a fixture test, since it reads m_pEdit and AllOffsets; an empty string means
// no problem was found.
#define EXPECT_OUTLINE_SOUND() EXPECT_EQ(OutlineStateProblem(*m_pEdit, AllOffsets()), "")

// ---- queries -------------------------------------------------------------------------

TEST_F(OutlineCtrlTest, NextVisibleLineCountsTheLinesOfACollapsedBlock) {
  // The block from '{' to '}' holds three line feeds.
  Reset(L"r0\n{a\nb\nc\n}\nr2\nr3");
  ASSERT_NE(Block(L"{", L"}", TRUE), nullptr);
  ASSERT_EQ(m_pEdit->GetHiddenRowCount(), 3);
  struct Case {
    int nLine, nRow, nOffset;
    int nNextLine, nNextRow, nNextOffset;
  };
  const int nLength = Text().GetLength();
  const Case cases[] = {
      {0, 0, 0, 1, 1, 3},
      {1, 1, 3, 5, 2, Find(L"r2")},
      {5, 2, Find(L"r2"), 6, 3, Find(L"r3")},
      {6, 3, Find(L"r3"), 7, 4, -1},  // no line feed left
      {7, 4, nLength, 7, 4, -1},      // at the end nothing is counted
      {7, 4, -1, 7, 4, -1},
  };
  for (const Case& c : cases) {
    int nLine = c.nLine, nRow = c.nRow, nOffset = c.nOffset;
    // All three values are passed by reference and moved on together to the next visible row.
    m_pEdit->NextVisibleLine(nLine, nRow, nOffset);
    EXPECT_EQ(nLine, c.nNextLine) << "from offset " << c.nOffset;
    EXPECT_EQ(nRow, c.nNextRow) << "from offset " << c.nOffset;
    EXPECT_EQ(nOffset, c.nNextOffset) << "from offset " << c.nOffset;
  }
}

TEST_F(OutlineCtrlTest, LookupsAnswerNothingBeyondTheTextOrWithOutliningOff) {
  Reset(L"ab{cd\nef}gh");
  CTsrOutlineNode* pBlock = Block(L"{", L"}", TRUE);
  ASSERT_NE(pBlock, nullptr);
  // In "ab{cd\nef}gh" the block is 2 to 8. Offset 2 is its first character, and the text's length
  // (11) is one past the end.
  EXPECT_EQ(m_pEdit->FindCollapsedBlockAt(2), pBlock);
  EXPECT_EQ(m_pEdit->FindCollapsedBlockAt(-1), nullptr);
  EXPECT_EQ(m_pEdit->FindCollapsedBlockAt(Text().GetLength()), nullptr);
  // The range starts at 9, just behind the block's '}', and runs past the end of the text.
  EXPECT_EQ(m_pEdit->FindCollapsedBlockInRange(9, 100, FALSE), nullptr);
  m_pEdit->EnableOutlining(FALSE);
  // The block is still in the tree, but with outlining off every lookup reports none.
  EXPECT_EQ(m_pEdit->FindCollapsedBlockAt(2), nullptr);
  EXPECT_EQ(m_pEdit->FindCollapsedBlockInRange(0, 10, TRUE), nullptr);
  EXPECT_EQ(m_pEdit->HitTestCollapsedBlock(CPoint(0, 0), 0), nullptr);
}

TEST_F(OutlineCtrlTest, HitTestCollapsedBlockLooksAtTheUnscrolledBox) {
  Reset(L"abcdefgh{x\ny}z\nmore");
  // Sets the width of the box drawn for a collapsed block, so that the probes 3 pixels right of
  // its start land inside the box.
  m_pEdit->m_nBoxWidth = 30;
  CTsrOutlineNode* pBlock = Block(L"{", L"}", TRUE);
  ASSERT_NE(pBlock, nullptr);
  CPoint point;
  m_pEdit->OffsetToPoint(pBlock->m_nStart, point);
  CPoint probe(point.x + 3, point.y + 2);
  // The box is placed only once the row has been laid out, which this HitTest call forces.
  m_pEdit->HitTest(probe);  // lays the box out on the row
  EXPECT_EQ(m_pEdit->HitTestCollapsedBlock(CPoint(point.x + 3, point.y + 2), 0), pBlock);
  // Three pixels left of the block's start lies outside the box.
  EXPECT_EQ(m_pEdit->HitTestCollapsedBlock(CPoint(point.x - 3, point.y + 2), 0), nullptr);
  EXPECT_EQ(m_pEdit->HitTestCollapsedBlock(CPoint(point.x + 3, point.y + 2), Find(L"more")), nullptr);

  // Scrolled sideways by two columns, the box is drawn further left.
  ASSERT_TRUE(m_pEdit->ScrollText(SB_HORZ, SB_THUMBPOSITION, 2));
  // The point was taken before scrolling, so the box is now expected two maximal character widths
  // to the left.
  const int nShift = 2 * m_pEdit->GetMaxCharWidth();
  EXPECT_EQ(m_pEdit->HitTestCollapsedBlock(CPoint(point.x + 3 - nShift, point.y + 2), 0), pBlock);
}

// ---- following edits ------------------------------------------------------------------

TEST_F(OutlineCtrlTest, EditsKeepTheHiddenRowCountEqualToARecount) {
  struct Case {
    const char* pszName;
    const wchar_t* pszInsert;  // null: delete
    const wchar_t* pszAt;      // where, found in the text (plus nAtShift)
    int nAtShift;
    int nDeleteCount;
    int nHiddenAfter;
    int nBlocksAfter;
  };
  // "{a\nb\nc\nd}" is collapsed and hides three line feeds.
  const Case cases[] = {
      {"line feeds typed inside the block are hidden", L"x\ny\n", L"b", 0, 0, 5, 1},
      {"line feeds typed just before the block are not", L"x\n", L"{", 0, 0, 3, 1},
      {"typing just behind the block leaves it alone", L"x\n", L"}", 1, 0, 3, 1},
      {"cutting the block's head with its line feeds", nullptr, L"r0", 1, 6, 2, 1},
      {"cutting the block's tail", nullptr, L"c", 0, 6, 2, 1},
      {"a cut inside the block", nullptr, L"a", 0, 3, 2, 1},
      {"a cut over the whole block and more", nullptr, L"r0", 0, 16, 0, 0},
      {"a cut ending just before the block's last character takes the block", nullptr, L"{", 0, 8, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    Reset(L"r0\n{a\nb\nc\nd}\nr2\n");
    ASSERT_NE(Block(L"{", L"}", TRUE), nullptr);
    ASSERT_EQ(m_pEdit->GetHiddenRowCount(), 3);
    // Text offsets: '{' 3, 'a' 4, 'b' 6, 'c' 8, '}' 11, hidden line feeds at 5, 7 and 9. The last
    // case deletes 3 up to 11, exclusive, leaving only the '}', and the block goes with it.
    // "cutting the block's tail" deletes 8 to 13, removing the line feed at 9 and keeping 2
    // hidden.
    const int nAt = Find(c.pszAt) + c.nAtShift;
    if (c.pszInsert != nullptr) ASSERT_TRUE(m_pEdit->InsertText(c.pszInsert, nAt, FALSE));
    else ASSERT_TRUE(m_pEdit->DeleteText(nAt, nAt + c.nDeleteCount));
    EXPECT_EQ(m_pEdit->GetHiddenRowCount(), c.nHiddenAfter);
    EXPECT_EQ(m_pEdit->GetOutlineRoot().GetChildCount(), c.nBlocksAfter);
    EXPECT_OUTLINE_SOUND();
    EXPECT_EDIT_INVARIANTS(*m_pEdit);
  }
}

TEST_F(OutlineCtrlTest, OverwritingInsideACollapsedBlockKeepsTheCount) {
  Reset(L"r0\n{ab\ncd}\nr2");
  ASSERT_NE(Block(L"{", L"}", TRUE), nullptr);
  m_pEdit->SetOverwriteMode(TRUE);
  m_pEdit->SetCaret(Find(L"b"), FALSE, FALSE);
  // Overwrite mode replaces the 'b' (offset 5) with a line feed, so the block 3 to 9 now holds two
  // line feeds and the length stays the same.
  ASSERT_TRUE(m_pEdit->InsertChar(L'\n', FALSE));
  EXPECT_EQ(m_pEdit->GetHiddenRowCount(), 2);
  EXPECT_OUTLINE_SOUND();
}

TEST_F(OutlineCtrlTest, DeletingAHiddenLineFeedAboveTheViewKeepsTheViewRows) {
  // The first row's "x\n" is a collapsed block of two characters; the view
  // shows the text from row 10 on.
  CString strText(L"x\n");
  for (int i = 1; i < 40; ++i) strText += L"row\n";
  Reset(strText);
  SetTextRows(8);
  // Block 0 to 1 is the 'x' and its line feed: one hidden line feed.
  ASSERT_NE(m_pEdit->AddOutlineBlock(0, 1, 0, TRUE, nullptr), nullptr);
  ASSERT_EQ(m_pEdit->GetHiddenRowCount(), 1);
  ASSERT_TRUE(m_pEdit->ScrollText(SB_VERT, SB_THUMBPOSITION, 10));
  const int nTop = m_pEdit->GetTopRowOffset();
  m_pEdit->SetCaret(0, FALSE, FALSE);

  // Deleting the 'x' takes the block, and so shows its line feed again.
  ASSERT_TRUE(m_pEdit->DeleteChar(FALSE));
  EXPECT_EQ(m_pEdit->GetHiddenRowCount(), 0);
  // One character was removed before the top row, so its start moves back by one; the first
  // visible row must be recomputed from that offset now that nothing is hidden.
  EXPECT_EQ(m_pEdit->GetTopRowOffset(), nTop - 1);
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), m_pEdit->OffsetToRow(nTop - 1, FALSE, TRUE));
  EXPECT_OUTLINE_SOUND();
}

TEST_F(OutlineCtrlTest, WithOutliningOffEditsDoNotMoveBlocks) {
  Reset(L"ab\n{cd\nef}\ngh");
  CTsrOutlineNode* pBlock = Block(L"{", L"}", TRUE);
  ASSERT_NE(pBlock, nullptr);
  const int nStart = pBlock->m_nStart;
  const int nEnd = pBlock->m_nEnd;
  m_pEdit->EnableOutlining(FALSE);
  // With outlining off the block keeps 3 to 9, although its text now starts 3 characters later.
  // Row 4 for the end of the text shows all four line feeds are counted as visible.
  ASSERT_TRUE(m_pEdit->InsertText(L"12\n", 0, FALSE));
  EXPECT_EQ(pBlock->m_nStart, nStart);
  EXPECT_EQ(pBlock->m_nEnd, nEnd);
  EXPECT_EQ(m_pEdit->OffsetToRow(Text().GetLength(), FALSE, TRUE), 4);

  // Switched on again, the old offsets are used, cut to the text, and the
  // hidden rows are those the block now covers.
  ASSERT_TRUE(m_pEdit->DeleteText(5, Text().GetLength()));
  m_pEdit->EnableOutlining(TRUE);
  EXPECT_EQ(m_pEdit->GetHiddenRowCount(), RecountHiddenRows(*m_pEdit));
  EXPECT_OUTLINE_SOUND();
  EXPECT_EQ(m_pEdit->FindCollapsedBlockAt(Text().GetLength()), nullptr);
}

TEST_F(OutlineCtrlTest, CommandsWithOutliningOffAreCountedWhenItComesBack) {
  Reset(L"a{b\nc}d\ne{f\ng}h");
  ASSERT_NE(Block(L"{", L"}", FALSE), nullptr);
  ASSERT_NE(Block(L"e{", L"}", TRUE, 5), nullptr);
  m_pEdit->EnableOutlining(FALSE);
  m_pEdit->ToggleAllOutlining();  // expands both while nothing is hidden
  m_pEdit->ToggleAllOutlining();  // collapses both
  m_pEdit->EnableOutlining(TRUE);
  // Both blocks ended up collapsed, and the line feeds at 3 and 11 are hidden once outlining is
  // back on.
  EXPECT_EQ(m_pEdit->GetHiddenRowCount(), 2);
  EXPECT_OUTLINE_SOUND();
}

TEST_F(OutlineCtrlTest, ALanguageDefinitionThatEmptiesTheTreeShowsEveryRow) {
  Reset(L"a\n{b\nc\nd}\ne");
  ASSERT_NE(Block(L"{", L"}", TRUE), nullptr);
  // 'e' is on visible row 2 while the block hides three line feeds; with the tree emptied it sits
  // on row 4.
  ASSERT_EQ(m_pEdit->OffsetToRow(Find(L"e"), FALSE, TRUE), 2);
  m_pEdit->LoadXMLSettingsFromBuffer(L"<OUTLINE_DATA></OUTLINE_DATA>");
  EXPECT_EQ(m_pEdit->GetHiddenRowCount(), 0);
  EXPECT_EQ(m_pEdit->OffsetToRow(Find(L"e"), FALSE, TRUE), 4);
  EXPECT_OUTLINE_SOUND();
}

// The top row keeps its text when the rows above it are shown again, and the
// scroll bar's thumb goes with it.
TEST_F(OutlineCtrlTest, ALanguageDefinitionThatEmptiesTheTreeMovesTheThumb) {
  SetTextRows(3);
  Reset(L"a\n{b\nc\nd}\ne\nf\ng\nh\ni\nj\nk");
  ASSERT_NE(Block(L"{", L"}", TRUE), nullptr);
  ASSERT_TRUE(m_pEdit->ScrollText(SB_VERT, SB_THUMBPOSITION, 2));
  ASSERT_EQ(m_pEdit->GetTopRowOffset(), Find(L"e"));
  // Visible rows: "a" is 0, the collapsed block 1, "e" 2, so scroll position 2 puts "e" on top.
  ASSERT_EQ(m_pEdit->GetScrollPos(SB_VERT), 2);
  m_pEdit->LoadXMLSettingsFromBuffer(L"<OUTLINE_DATA></OUTLINE_DATA>");
  EXPECT_EQ(m_pEdit->GetTopRowOffset(), Find(L"e"));
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), 4);
  // With nothing hidden, "e" is row 4, and the thumb follows the top row's text rather than
  // keeping its old position.
  EXPECT_EQ(m_pEdit->GetScrollPos(SB_VERT), 4);
  EXPECT_OUTLINE_SOUND();
}

// ---- collapsing and expanding ---------------------------------------------------------------

TEST_F(OutlineCtrlTest, HidingASelectionLeavesAnEndingLineFeedOutsideUnlessItIsOneOfTwo) {
  struct Case {
    int nSelStart, nSelEnd;  // anchor and end
    int nBlockStart, nBlockEnd;
    int nHidden;
  };
  // "ab\ncd\nef"
  const Case cases[] = {
      {0, 3, 0, 1, 0},  // "ab\n": the line feed stays a visible row end
      {1, 3, 1, 2, 1},  // "b\n": two characters keep it
      {6, 3, 3, 4, 0},  // backwards over "cd\n"
      {0, 6, 0, 4, 1},  // "ab\ncd\n" hides only the first line feed
      {2, 8, 2, 7, 2},  // to the end of the text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "selection " << c.nSelStart << "-" << c.nSelEnd);
    Reset(L"ab\ncd\nef");
    m_pEdit->SetSel(c.nSelStart, c.nSelEnd);
    m_pEdit->HideSelection();
    ASSERT_EQ(m_pEdit->GetOutlineRoot().GetChildCount(), 1);
    const CTsrOutlineNode* pNode = m_pEdit->GetOutlineRoot().GetChild(0);
    EXPECT_EQ(pNode->m_nStart, c.nBlockStart);
    EXPECT_EQ(pNode->m_nEnd, c.nBlockEnd);
    EXPECT_TRUE(pNode->IsCollapsed());
    EXPECT_EQ(pNode->m_nBlockType, TSR_OUTLINE_USER_BLOCK);
    EXPECT_EQ(m_pEdit->GetHiddenRowCount(), c.nHidden);
    // The caret ends at the later of anchor and end, whichever way the selection was made.
    EXPECT_EQ(m_pEdit->GetCurOffset(), std::max(c.nSelStart, c.nSelEnd));
    EXPECT_OUTLINE_SOUND();
  }
  // Without a selection nothing is added.
  Reset(L"ab\ncd");
  m_pEdit->HideSelection();
  EXPECT_EQ(m_pEdit->GetOutlineRoot().GetChildCount(), 0);
}

TEST_F(OutlineCtrlTest, AddOutlineBlockRefusesAnEndOutsideTheText) {
  Reset(L"abc\ndef");
  // Refused: an end past the length 7, a start after the end, and a negative start.
  EXPECT_EQ(m_pEdit->AddOutlineBlock(1, 100, 0, TRUE, nullptr), nullptr);
  EXPECT_EQ(m_pEdit->AddOutlineBlock(3, 2, 0, TRUE, nullptr), nullptr);
  EXPECT_EQ(m_pEdit->AddOutlineBlock(-1, 2, 0, TRUE, nullptr), nullptr);
  EXPECT_EQ(m_pEdit->GetOutlineRoot().GetChildCount(), 0);
  // The third argument comes back as m_nNameOffset, the fifth as m_strReplace, and FALSE leaves
  // the block expanded.
  CTsrOutlineNode* pNode = m_pEdit->AddOutlineBlock(1, 5, 1, FALSE, L"[x]");
  ASSERT_NE(pNode, nullptr);
  EXPECT_EQ(pNode->m_strReplace, CString(L"[x]"));
  EXPECT_EQ(pNode->m_nNameOffset, 1);
  EXPECT_FALSE(pNode->IsCollapsed());
}

TEST_F(OutlineCtrlTest, ABlockOverlappingACollapsedOneShowsWhatTheOtherHid) {
  // The new block overlaps the old one, which leaves the tree: its line feeds
  // before the new block's start become visible again.
  Reset(L"a{1\n2\n3\n4}b\nc\nd\ne");
  ASSERT_NE(Block(L"{", L"}", TRUE), nullptr);
  ASSERT_EQ(m_pEdit->GetHiddenRowCount(), 3);
  // The old block 1 to 9 hides 3, 5 and 7. The new block runs from '3' (6) to 'd' (14). With the
  // old block gone, 3 and 5 show again, and the new one hides 7, 11 and 13: still three.
  ASSERT_NE(m_pEdit->AddOutlineBlock(Find(L"3"), Find(L"d"), 0, TRUE, nullptr), nullptr);
  EXPECT_EQ(m_pEdit->GetHiddenRowCount(), 3);
  EXPECT_OUTLINE_SOUND();
}

TEST_F(OutlineCtrlTest, AMarginClickTogglesTheOutermostBlockStartingOnTheRow) {
  // Two blocks start on row 0; a third starts on row 1 inside the first.
  const wchar_t* pszText = L"f {{ a\n [b\n] c\n}\n}\nz";
  struct Case {
    const char* pszName;
    const wchar_t* pszRow;  // a character of the clicked row
    BOOL bResult;
    const wchar_t* pszToggled;  // the block that collapses, or null
  };
  // Offsets: outer 2 to 17, inner 3 to 15 (both start on row 0), third '[' 8 to ']' 11 on row 1.
  // Only the outermost block starting on the clicked row changes.
  const Case cases[] = {
      {"two blocks start on the row", L"f", TRUE, L"{{"},
      {"an inner block starts on the row", L"[", TRUE, L"["},
      {"no block starts on the row", L"z", FALSE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    Reset(pszText);
    CTsrOutlineNode* pOuter = m_pEdit->AddOutlineBlock(Find(L"{{"), Find(L"}\nz"), 0, FALSE, nullptr);
    CTsrOutlineNode* pInner = m_pEdit->AddOutlineBlock(Find(L"{ a"), Find(L"}\n}"), 0, FALSE, nullptr);
    CTsrOutlineNode* pThird = m_pEdit->AddOutlineBlock(Find(L"["), Find(L"]"), 0, FALSE, nullptr);
    ASSERT_TRUE(pOuter && pInner && pThird);
    EXPECT_EQ(m_pEdit->ToggleOutlineAtOffset(Find(c.pszRow)), c.bResult);
    const wchar_t* pszToggled = c.pszToggled ? c.pszToggled : L"";
    EXPECT_EQ(pOuter->IsCollapsed(), CString(pszToggled) == L"{{");
    EXPECT_FALSE(pInner->IsCollapsed());
    EXPECT_EQ(pThird->IsCollapsed(), CString(pszToggled) == L"[");
    EXPECT_OUTLINE_SOUND();
  }
  // A negative offset toggles nothing and reports FALSE.
  EXPECT_FALSE(m_pEdit->ToggleOutlineAtOffset(-1));
}

TEST_F(OutlineCtrlTest, ToggleOutlineNodeMovesTheCaretToTheRowStartAndDropsTheSelection) {
  Reset(L"r0\nab{c\nd\ne}f\nr2");
  CTsrOutlineNode* pBlock = Block(L"{", L"}", FALSE);
  ASSERT_NE(pBlock, nullptr);
  m_pEdit->SetSel(Find(L"d"), Find(L"e"));
  EXPECT_TRUE(m_pEdit->ToggleOutlineNode(pBlock));
  EXPECT_TRUE(pBlock->IsCollapsed());
  // The block 5 to 11 starts on the row "ab{c", so the caret goes to that row's start at 3, not to
  // the block.
  EXPECT_EQ(m_pEdit->GetCurOffset(), Find(L"ab"));
  int nAnchor = 0, nEnd = 0;
  m_pEdit->GetSel(nAnchor, nEnd);
  // Both ends are -1 once the selection has been dropped.
  EXPECT_EQ(nAnchor, -1);
  EXPECT_EQ(nEnd, -1);
  EXPECT_EQ(m_pEdit->GetHiddenRowCount(), 2);
  EXPECT_TRUE(m_pEdit->ToggleOutlineNode(pBlock));
  EXPECT_EQ(m_pEdit->GetHiddenRowCount(), 0);
  // A null node is refused with FALSE.
  EXPECT_FALSE(m_pEdit->ToggleOutlineNode(nullptr));
  EXPECT_OUTLINE_SOUND();
}

TEST_F(OutlineCtrlTest, ToggleOutliningExpansionAtTheCaretAndOverASelection) {
  const wchar_t* pszText = L"r0\n{a\nb}\n(c\nd)\nr3";
  struct Case {
    const char* pszName;
    BOOL bFirstCollapsed, bSecondCollapsed;
    int nSelAnchor, nSelEnd;  // -1: no selection
    int nCaret;
    BOOL bFirstAfter, bSecondAfter;
    int nCaretAfter;
  };
  Reset(pszText);
  const int nFirst = Find(L"{"), nFirstEnd = Find(L"}");
  const int nSecond = Find(L"("), nSecondEnd = Find(L")");
  // Offsets: '{' 3 to '}' 7, '(' 9 to ')' 13. nFirstEnd + 1 is 8, the line feed just behind the
  // first block, and nSecond + 2 is the 'c' inside the second.
  const Case cases[] = {
      {"caret just behind a collapsed block expands it and stays", TRUE, FALSE, -1, -1, nFirstEnd + 1, FALSE, FALSE,
       nFirstEnd + 1},
      {"caret inside an expanded block collapses it and goes to its start", FALSE, FALSE, -1, -1, nSecond + 2, FALSE,
       TRUE, nSecond},
      {"a selection over a collapsed and an expanded block expands both", TRUE, FALSE, 0, nSecondEnd + 1,
       nSecondEnd + 1, FALSE, FALSE, nSecondEnd + 1},
      {"a selection over two expanded blocks collapses both", FALSE, FALSE, 0, nSecondEnd + 1, nSecondEnd + 1, TRUE,
       TRUE, nSecondEnd + 1},
      {"no block at the caret does nothing", FALSE, TRUE, -1, -1, 1, FALSE, TRUE, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    Reset(pszText);
    CTsrOutlineNode* p1 = m_pEdit->AddOutlineBlock(nFirst, nFirstEnd, 0, c.bFirstCollapsed, nullptr);
    CTsrOutlineNode* p2 = m_pEdit->AddOutlineBlock(nSecond, nSecondEnd, 0, c.bSecondCollapsed, nullptr);
    ASSERT_TRUE(p1 && p2);
    m_pEdit->SetCaret(c.nCaret, FALSE, FALSE);
    if (c.nSelAnchor >= 0) m_pEdit->SetSel(c.nSelAnchor, c.nSelEnd);
    m_pEdit->ToggleOutliningExpansion();
    EXPECT_EQ(p1->IsCollapsed(), c.bFirstAfter);
    EXPECT_EQ(p2->IsCollapsed(), c.bSecondAfter);
    EXPECT_EQ(m_pEdit->GetCurOffset(), c.nCaretAfter);
    EXPECT_OUTLINE_SOUND();
  }
  // Over a selection a second call undoes the first.
  Reset(pszText);
  CTsrOutlineNode* p1 = m_pEdit->AddOutlineBlock(nFirst, nFirstEnd, 0, TRUE, nullptr);
  CTsrOutlineNode* p2 = m_pEdit->AddOutlineBlock(nSecond, nSecondEnd, 0, FALSE, nullptr);
  m_pEdit->SetSel(0, nSecondEnd + 1);
  m_pEdit->ToggleOutliningExpansion();
  // The first call expands both blocks because one was collapsed; the second finds none collapsed
  // and collapses both, hiding the line feeds at 5 and 11.
  m_pEdit->ToggleOutliningExpansion();
  EXPECT_TRUE(p1->IsCollapsed());
  EXPECT_TRUE(p2->IsCollapsed());
  EXPECT_EQ(m_pEdit->GetHiddenRowCount(), 2);
}

TEST_F(OutlineCtrlTest, ToggleAllOutliningKeepsTheTopRowAndSparesFragments) {
  CString strText;
  for (int i = 0; i < 30; ++i) strText += L"{a\nb}\n";
  Reset(strText);
  SetTextRows(6);
  std::vector<CTsrOutlineNode*> blocks;
  // Block i covers 6i to 6i+4 and hides its line feed at 6i+2; the line feed at 6i+5 stays
  // visible, so every collapsed block is one row.
  for (int i = 0; i < 30; ++i) blocks.push_back(m_pEdit->AddOutlineBlock(6 * i, 6 * i + 4, 0, FALSE, nullptr));
  // A start fragment inside the last block cannot be collapsed.
  auto* pFragment = new CTsrOutlineNode;
  pFragment->m_nStart = 6 * 29 + 1;
  pFragment->m_nEnd = 6 * 29 + 3;
  pFragment->m_nKind = TSR_OUTLINE_START_FRAGMENT;
  // The changes range ends one past the fragment's last character; the fragment 175 to 177 lies
  // inside block 29, which runs 174 to 178.
  TSR_EDIT_OUTLINE_CHANGES changes(pFragment->m_nStart, pFragment->m_nEnd + 1);
  m_pEdit->GetOutlineRoot().AddNode(pFragment, &changes);

  // The view starts at block 10 (document row 20).
  ASSERT_TRUE(m_pEdit->ScrollText(SB_VERT, SB_THUMBPOSITION, 20));
  m_pEdit->SetCaret(6 * 11, FALSE, FALSE);
  const int nTop = m_pEdit->GetTopRowOffset();
  // Two rows per expanded block: document row 20 is block 10 at offset 60.
  ASSERT_EQ(nTop, 60);

  m_pEdit->ToggleAllOutlining();  // none collapsed: all collapse
  for (CTsrOutlineNode* p : blocks) EXPECT_TRUE(p->IsCollapsed());
  EXPECT_FALSE(pFragment->IsCollapsed());
  EXPECT_EQ(m_pEdit->GetHiddenRowCount(), 30);
  EXPECT_EQ(m_pEdit->GetTopRowOffset(), nTop);
  // The ten blocks above the top are now one row each, so the same offset 60 becomes visible row
  // 10, with ten rows hidden above.
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), 10);
  EXPECT_EQ(m_pEdit->GetHiddenRowsAbove(), 10);
  EXPECT_EQ(m_pEdit->GetScrollPos(SB_VERT), 10);
  EXPECT_EQ(m_pEdit->GetCurOffset(), 6 * 11);
  EXPECT_OUTLINE_SOUND();

  m_pEdit->ToggleOutlineNode(blocks[3]);
  m_pEdit->SetCaret(6 * 12 + 2, FALSE, FALSE);  // inside block 12
  m_pEdit->ToggleAllOutlining();                // some collapsed: all expand
  for (CTsrOutlineNode* p : blocks) EXPECT_FALSE(p->IsCollapsed());
  EXPECT_EQ(m_pEdit->GetHiddenRowCount(), 0);
  EXPECT_EQ(m_pEdit->GetTopRowOffset(), nTop);
  // Expanded again, offset 60 is back on visible row 20.
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), 20);

  // Collapsing with the caret inside a block moves the caret to its start.
  m_pEdit->ToggleAllOutlining();
  // Offset 74 lay inside block 12, which starts at 72.
  EXPECT_EQ(m_pEdit->GetCurOffset(), 6 * 12);
  EXPECT_OUTLINE_SOUND();
}

TEST_F(OutlineCtrlTest, StopHidingCurrentRemovesTheBlockAtTheCaretOrInTheSelection) {
  // An outer block holds two inner ones; all are user blocks.
  const wchar_t* pszText = L"<o {a\nb} (c\nd) e\n>z";
  struct Case {
    const char* pszName;
    BOOL bAuto;
    const wchar_t* pszCaret;  // caret at the first character of this
    int nCaretShift;
    const wchar_t* pszSelFrom;  // null: no selection
    const wchar_t* pszSelTo;
    std::vector<outline_test::Range> after;  // every node, pre-order
  };
  Reset(pszText);
  const int o = Find(L"<"), oe = Find(L">"), a = Find(L"{"), ae = Find(L"}"), c = Find(L"("), ce = Find(L")");
  // Offsets: outer '<' 0 to '>' 17, first inner 3 to 7, second inner 9 to 13 (collapsed). The
  // caret at "z" plus 1 is the end of the text. Only the innermost block around the caret goes,
  // and a removed outer block leaves its children in the tree.
  const Case cases[] = {
      {"automatic outlining on: nothing", TRUE, L"a", 0, nullptr, nullptr, {{o, oe}, {a, ae}, {c, ce}}},
      {"caret inside an inner block", FALSE, L"a", 0, nullptr, nullptr, {{o, oe}, {c, ce}}},
      {"caret just behind an inner block", FALSE, L"}", 1, nullptr, nullptr, {{o, oe}, {c, ce}}},
      {"caret in the outer block only: its children stay", FALSE, L"e", 0, nullptr, nullptr, {{a, ae}, {c, ce}}},
      {"caret outside every block", FALSE, L"z", 1, nullptr, nullptr, {{o, oe}, {a, ae}, {c, ce}}},
      {"a selection takes the blocks inside it", FALSE, L"z", 0, L"{", L" e", {{o, oe}}},
      {"a selection over no block falls back to the caret", FALSE, L"a", 0, L"z", L"z", {{o, oe}, {c, ce}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pszName);
    Reset(pszText);
    ASSERT_NE(m_pEdit->AddOutlineBlock(o, oe, 0, FALSE, nullptr), nullptr);
    ASSERT_NE(m_pEdit->AddOutlineBlock(a, ae, 0, FALSE, nullptr), nullptr);
    ASSERT_NE(m_pEdit->AddOutlineBlock(c, ce, 0, TRUE, nullptr), nullptr);
    m_pEdit->SetAutoOutlining(k.bAuto);
    m_pEdit->SetCaret(Find(k.pszCaret) + k.nCaretShift, FALSE, FALSE);
    // Find(" e") + 1 is the 'e' at 15, so the selection 3 to 15 holds both inner blocks but not
    // the outer one's ends.
    if (k.pszSelFrom != nullptr) m_pEdit->SetSel(Find(k.pszSelFrom), Find(k.pszSelTo) + 1, TRUE);
    m_pEdit->StopHidingCurrent();
    CObList lstNodes;
    m_pEdit->GetOutlineRoot().GetAllNodes(lstNodes, TRUE);
    EXPECT_EQ(outline_test::RangesOf(lstNodes), k.after);
    EXPECT_OUTLINE_SOUND();
  }
}

TEST_F(OutlineCtrlTest, ExpandingALineOpensTheBlocksTouchingIt) {
  // Lines: 1 "r0", 2-5 the outer block with a nested collapsed block on 4-5.
  Reset(L"r0\n{a\nb\n(c\nd)}\nr5");
  CTsrOutlineNode* pOuter = Block(L"{", L"}", FALSE);
  CTsrOutlineNode* pInner = Block(L"(", L")", TRUE);
  ASSERT_TRUE(pOuter && pInner);
  m_pEdit->ToggleOutlineNode(pOuter);
  ASSERT_TRUE(pOuter->IsCollapsed());
  // Lines are 1-based: 2 to 5 make up the outer block 3 to 13, and it hides the line feeds at 5, 7
  // and 10.
  ASSERT_EQ(m_pEdit->GetHiddenRowCount(), 3);

  // Line 3 ("b") lies in the outer block only: the inner one stays folded.
  EXPECT_TRUE(m_pEdit->GoToLine(3, TRUE, FALSE));
  EXPECT_FALSE(pOuter->IsCollapsed());
  EXPECT_TRUE(pInner->IsCollapsed());
  EXPECT_EQ(m_pEdit->GetCurOffset(), Find(L"b"));
  // Only the inner block's line feed at 10 stays hidden.
  EXPECT_EQ(m_pEdit->GetHiddenRowCount(), 1);
  EXPECT_OUTLINE_SOUND();

  m_pEdit->ExpandBlocksOnLine(5);
  EXPECT_FALSE(pInner->IsCollapsed());
  EXPECT_EQ(m_pEdit->GetHiddenRowCount(), 0);

  // A line that does not exist, and outlining off, change nothing.
  pInner->SetCollapsed(TRUE);
  m_pEdit->ExpandBlocksOnLine(99);
  m_pEdit->ExpandBlocksOnLine(0);
  EXPECT_TRUE(pInner->IsCollapsed());
  m_pEdit->EnableOutlining(FALSE);
  m_pEdit->ExpandBlocksOnLine(5);
  EXPECT_TRUE(pInner->IsCollapsed());
}

TEST_F(OutlineCtrlTest, StopOutliningLeavesAnEmptyTree) {
  Reset(L"a{b\nc}d\ne{f\ng}h");
  ASSERT_NE(Block(L"a{", L"}", TRUE), nullptr);
  ASSERT_NE(Block(L"e{", L"}", TRUE, 5), nullptr);
  m_pEdit->SetAutoOutlining(TRUE);
  m_pEdit->StopOutlining();
  EXPECT_EQ(m_pEdit->GetOutlineRoot().GetChildCount(), 0);
  EXPECT_EQ(m_pEdit->GetHiddenRowCount(), 0);
  EXPECT_FALSE(m_pEdit->IsAutoOutlining());
  EXPECT_EQ(m_pEdit->FindCollapsedBlockAt(2), nullptr);
  EXPECT_OUTLINE_SOUND();
}

TEST_F(OutlineCtrlTest, ScrollingPassesALargeCollapsedBlockInOneRow) {
  CString strText(L"r0\n{");
  for (int i = 0; i < 500; ++i) strText += L"x\n";
  strText += L"}\nr2\nr3\nr4";
  Reset(strText);
  SetTextRows(2);
  ASSERT_NE(Block(L"{", L"}", TRUE), nullptr);
  ASSERT_TRUE(m_pEdit->ScrollText(SB_VERT, SB_LINEDOWN, 0));
  ASSERT_TRUE(m_pEdit->ScrollText(SB_VERT, SB_LINEDOWN, 0));
  EXPECT_EQ(m_pEdit->GetTopRowOffset(), Find(L"r2"));
  // The block holds 500 line feeds; two line-downs pass "r0" and the block's single row, putting
  // "r2" on top.
  EXPECT_EQ(m_pEdit->GetHiddenRowsAbove(), 500);
  ASSERT_TRUE(m_pEdit->ScrollText(SB_VERT, SB_LINEUP, 0));
  EXPECT_EQ(m_pEdit->GetTopRowOffset(), Find(L"{"));
  // With TRUE, row 2 counts the block as one row and lands on "r2".
  EXPECT_EQ(m_pEdit->RowToOffset(2, TRUE), Find(L"r2"));
  EXPECT_OUTLINE_SOUND();
}

}  // namespace

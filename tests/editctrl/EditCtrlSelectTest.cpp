// The selection, what the mouse and the focus do to caret and selection, the
// drag-selection with its timer, and the block indentation with its undo.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/ui/WindowSystem.h"
#include "tests/support/EditCtrlFixture.h"

namespace {

namespace hl = tsr::headless;

// A text with its blanks made visible, for messages.
std::string Show(const CString& str) {
  // Tabs and line feeds become two-character escapes and every other character is narrowed to
  // char, so L"a\tb\n" prints as a\tb\n with literal backslashes, which keeps the blanks of an
  // expected or actual text readable in a failure message.
  std::string s;
  for (int i = 0; i < str.GetLength(); ++i) {
    const wchar_t ch = str[i];
    s += ch == L'\t' ? std::string("\\t") : ch == L'\n' ? std::string("\\n") : std::string(1, static_cast<char>(ch));
  }
  return s;
}

// The tests start each text with Reset, then drive the control either by calling its methods
// directly or by sending mouse and key messages through the headless backend, and read back the
// selection with Sel and the caret with Caret.
class EditCtrlSelectTest : public EditCtrlKeyboardTest {
protected:
  // A fresh text as for the keys, with the caret's column the one Up and Down keep.
  void Reset(const wchar_t* pszText, int nCaret = 0) {
    EditCtrlKeyboardTest::Reset(pszText, nCaret);
    // Copies the caret's column into the remembered one, so the first Up or Down after a reset
    // starts from the column the caret really stands in.
    m_pEdit->m_nRememberedColumn = m_pEdit->m_nCaretColumn;
  }
  // The pair keeps GetSel's order, anchor first and moving end second, so a backwards selection
  // reads as (4, 1). The expectations below read (-1, -1) as nothing selected.
  std::pair<int, int> Sel() const {
    int nAnchor = 0;
    int nEnd = 0;
    m_pEdit->GetSel(nAnchor, nEnd);
    return {nAnchor, nEnd};
  }
  // A point inside the left half of the character at nOffset.
  CPoint PointOf(int nOffset) {
    CPoint pt;
    m_pEdit->OffsetToPoint(nOffset, pt);
    // One pixel right of the character's left edge and half a row down. With a point of (40, 32)
    // and a line height of 16, this gives (41, 40), so a hit test lands on nOffset and not on the
    // boundary before it or on the row above.
    return CPoint(pt.x + 1, pt.y + LineHeight() / 2);
  }
  // flags is the MK_ button state the handler sees with the message; a release is sent with none
  // held.
  void Mouse(UINT message, CPoint pt, WPARAM flags = 0) { hl::Mouse(m_pEdit->GetSafeHwnd(), message, pt, flags); }
  void Click(CPoint pt) {
    Mouse(WM_LBUTTONDOWN, pt, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, pt);
  }
  // The order the system uses for a double click: a full first click, then WM_LBUTTONDBLCLK in
  // place of the second press, then its release.
  void DoubleClick(CPoint pt) {
    Click(pt);
    Mouse(WM_LBUTTONDBLCLK, pt, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, pt);
  }
  // True while the control holds the mouse capture, which the tests use to tell whether a press
  // began a drag-selection.
  BOOL HasCapture() const { return CWnd::GetCapture() == m_pEdit.get(); }
  // "abc{x\ny}z\nmore" with its braces' block folded into a box laid out on
  // its row; *pptBox is the box's middle.
  CTsrOutlineNode* CollapsedBox(CPoint* pptBox) {
    Reset(L"abc{x\ny}z\nmore", 0);
    // A fixed box width puts the box's middle 15 pixels right of its left edge.
    m_pEdit->m_nBoxWidth = 30;
    m_pEdit->StopOutlining();
    m_pEdit->EnableOutlining(TRUE);
    // In "abc{x\ny}z\nmore" the block runs from 3, the brace, to 7, the closing brace, and is
    // added collapsed. A refused block gives nullptr, which the callers assert against.
    CTsrOutlineNode* pBlock = m_pEdit->AddOutlineBlock(Find(L"{"), Find(L"}"), 0, TRUE, nullptr);
    if (pBlock == nullptr) return nullptr;
    m_pEdit->OffsetToPoint(pBlock->m_nStart, *pptBox);
    // Half the box width across and half a row down from the block start's point: the middle of
    // the box.
    pptBox->Offset(m_pEdit->m_nBoxWidth / 2, LineHeight() / 2);
    CPoint ptLayout = *pptBox;
    m_pEdit->HitTest(ptLayout);  // lays the box out on the row
    return pBlock;
  }
};

// ---- selection operations -----------------------------------------------------------------

TEST_F(EditCtrlSelectTest, SelectionMovesAtTheEdgesOfTheText) {
  struct Case {
    const char* pszName;
    const wchar_t* pszText;
    int nCaret;
    int nMove;
    BOOL bResult;
    std::pair<int, int> sel;
    int nCaretAfter;
    // The codes m_failures must hold after the move; an empty list means the move recorded none.
    std::vector<DWORD> failures;
  };
  // A failed move leaves no selection and the caret where it was. For Shift+Down on "abc\ndef"
  // from 1, column 1 of the next row is offset 5, giving (1, 5). Select all puts the anchor at the
  // end (7) and the caret at 0. Shift+End at the end succeeds with the empty selection (3, 3).
  const Case cases[] = {
      {"Shift+Right at the end", L"abc", 3, TSR_SEL_RIGHT, FALSE, {-1, -1}, 3, {0x200000}},
      {"Shift+Ctrl+Right at the end", L"abc", 3, TSR_SEL_NEXT_WORD, FALSE, {-1, -1}, 3, {0x200000}},
      {"Shift+Down at the end", L"a\nbc", 4, TSR_SEL_DOWN, FALSE, {-1, -1}, 4, {0x200000}},
      {"Shift+PageDown at the end", L"a\nbc", 4, TSR_SEL_PAGE_DOWN, FALSE, {-1, -1}, 4, {0x200000}},
      {"Shift+End at the end", L"abc", 3, TSR_SEL_END, TRUE, {3, 3}, 3, {}},
      {"Shift+Left at 0", L"abc", 0, TSR_SEL_LEFT, FALSE, {-1, -1}, 0, {0x10, 0x200000}},
      {"Shift+Left", L"abc", 2, TSR_SEL_LEFT, TRUE, {2, 1}, 1, {}},
      {"Shift+Right", L"abc", 1, TSR_SEL_RIGHT, TRUE, {1, 2}, 2, {}},
      {"Shift+Down", L"abc\ndef", 1, TSR_SEL_DOWN, TRUE, {1, 5}, 5, {}},
      {"Shift+Home", L"abc\ndef", 6, TSR_SEL_HOME, TRUE, {6, 4}, 4, {}},
      {"Shift+Ctrl+End", L"abc\ndef", 1, TSR_SEL_TEXT_END, TRUE, {1, 7}, 7, {}},
      {"Shift+Ctrl+Home", L"abc\ndef", 5, TSR_SEL_TEXT_START, TRUE, {5, 0}, 0, {}},
      {"select all", L"abc\ndef", 5, TSR_SEL_ALL, TRUE, {7, 0}, 0, {}},
      {"select all of nothing", L"", 0, TSR_SEL_ALL, TRUE, {0, 0}, 0, {}},
  };
  for (const Case& c : cases) {
    // Cases with an empty failure list follow cases with failures, so the check assumes m_failures
    // holds only this case's codes after Reset.
    Reset(c.pszText, c.nCaret);
    EXPECT_EQ(m_pEdit->MakeSelection(c.nMove), c.bResult) << c.pszName;
    EXPECT_EQ(Sel(), c.sel) << c.pszName;
    EXPECT_EQ(Caret(), c.nCaretAfter) << c.pszName;
    EXPECT_EQ(m_pEdit->m_failures, c.failures) << c.pszName;
    EXPECT_EDIT_INVARIANTS(*m_pEdit) << c.pszName;
  }
}

TEST_F(EditCtrlSelectTest, FurtherMovesKeepTheAnchorAndAFailedOneKeepsTheSelection) {
  Reset(L"abcdef", 2);
  ASSERT_TRUE(m_pEdit->MakeSelection(TSR_SEL_RIGHT));
  ASSERT_TRUE(m_pEdit->MakeSelection(TSR_SEL_RIGHT));
  EXPECT_EQ(Sel(), std::make_pair(2, 4));
  // The anchor stays at 2 while the end jumps to the text start.
  ASSERT_TRUE(m_pEdit->MakeSelection(TSR_SEL_TEXT_START));
  EXPECT_EQ(Sel(), std::make_pair(2, 0));
  // Left at offset 0 fails, and the selection (2, 0) and the caret stay as they were.
  EXPECT_FALSE(m_pEdit->MakeSelection(TSR_SEL_LEFT));
  EXPECT_EQ(Sel(), std::make_pair(2, 0));
  EXPECT_EQ(Caret(), 0);
}

TEST_F(EditCtrlSelectTest, ShiftLeftAtTheStartLeavesNothingForTypingToDelete) {
  Reset(L"abc", 0);
  hl::PressKey(VK_LEFT, true, false);
  EXPECT_EQ(Sel(), std::make_pair(-1, -1));
  // With nothing selected, typing deletes nothing and inserts at the caret, 0.
  hl::Type(L"x");
  EXPECT_EQ(Text(), L"xabc");
  EXPECT_EQ(Caret(), 1);
}

TEST_F(EditCtrlSelectTest, SetSelectionClampsItsEndsAndMovesTheCaretUnlessTold) {
  struct Case {
    const char* pszName;
    int nStart, nEnd;
    BOOL bNoCaretMove;
    std::pair<int, int> sel;
    int nCaret;
  };
  // Here the text is "abcdef", length 6. An end of -1 or 60 becomes 6, a start of -7 becomes 0 and
  // 60 becomes 6, but a start of exactly -1 drops the selection and leaves the caret at 5.
  const Case cases[] = {
      {"inside", 1, 4, FALSE, {1, 4}, 4},
      {"backwards", 4, 1, FALSE, {4, 1}, 1},
      {"end -1 is the text end", 2, -1, FALSE, {2, 6}, 6},
      {"end beyond the text", 2, 60, FALSE, {2, 6}, 6},
      {"negative start", -7, 3, FALSE, {0, 3}, 3},
      {"start beyond the text", 60, 3, FALSE, {6, 3}, 3},
      {"start -1 clears", -1, 3, FALSE, {-1, -1}, 5},
      {"caret left where it was", 1, 2, TRUE, {1, 2}, 5},
  };
  for (const Case& c : cases) {
    Reset(L"abcdef", 5);
    // Made without moving the caret, so the caret is still at 5 from Reset, and the "clears" case
    // has a selection to drop.
    m_pEdit->SetSelection(3, 4, TRUE, FALSE);
    m_pEdit->SetSelection(c.nStart, c.nEnd, c.bNoCaretMove, TRUE);
    EXPECT_EQ(Sel(), c.sel) << c.pszName;
    EXPECT_EQ(Caret(), c.nCaret) << c.pszName;
    EXPECT_EDIT_INVARIANTS(*m_pEdit) << c.pszName;
  }
  Reset(L"", 0);
  // On an empty text even (0, 0) leaves no selection at all.
  m_pEdit->SetSelection(0, 0, FALSE, TRUE);
  EXPECT_EQ(Sel(), std::make_pair(-1, -1));
}

TEST_F(EditCtrlSelectTest, RemovingASelectionPutsTheCaretAtTheEndAskedFor) {
  struct Case {
    const char* pszName;
    int nAnchor, nEnd;
    BOOL bToStart, bKeep;
    int nCaret;
  };
  // bToStart puts the caret at the lower end and otherwise at the higher one. With bKeep the caret
  // stays where the selection left it, the end 4 of the backwards selection (10, 4).
  const Case cases[] = {
      {"backwards, to start: already there", 10, 4, TRUE, FALSE, 4},
      {"backwards, to end", 10, 4, FALSE, FALSE, 10},
      {"forwards, to start", 4, 10, TRUE, FALSE, 4},
      {"forwards, to end: already there", 4, 10, FALSE, FALSE, 10},
      {"empty counts as forwards", 6, 6, TRUE, FALSE, 6},
      {"kept", 10, 4, FALSE, TRUE, 4},
  };
  for (const Case& c : cases) {
    Reset(L"0123456789abcdef", 0);
    m_pEdit->SetSelection(c.nAnchor, c.nEnd, FALSE, FALSE);
    EXPECT_TRUE(m_pEdit->RemoveSelection(c.bToStart, c.bKeep, TRUE)) << c.pszName;
    EXPECT_EQ(Sel(), std::make_pair(-1, -1)) << c.pszName;
    EXPECT_EQ(Caret(), c.nCaret) << c.pszName;
  }
  // Nothing is left selected, so a second removal reports FALSE.
  EXPECT_FALSE(m_pEdit->RemoveSelection(TRUE, FALSE, TRUE));
}

// ---- mouse -----------------------------------------------------------------------------------

TEST_F(EditCtrlSelectTest, PressesInTheMarginsPlaceTheCaretOrToggleABlock) {
  // Rows 0 to 4 are "first", "{block", "inside", "}" and "last"; the block starts on row 1 and is
  // added expanded.
  Reset(L"first\n{block\ninside\n}\nlast", 0);
  m_pEdit->SetLineNumbersMargin(TRUE);
  m_pEdit->SetOutlineMargin(TRUE);
  m_pEdit->EnableOutlining(TRUE);
  CTsrOutlineNode* pBlock = m_pEdit->AddOutlineBlock(Find(L"{"), Find(L"}"), 0, FALSE, nullptr);
  ASSERT_NE(pBlock, nullptr);
  // Lays the control out again so TextRect accounts for both new margins before the points below
  // are taken from it.
  m_pEdit->RecalcLayout();
  // Two pixels right of the marker margin's width, in the line numbers; three pixels left of the
  // text, in the outline margin; and the middle of row 1, the block's row.
  const int nNumbersX = m_pEdit->m_nMarkerMarginWidth + 2;
  const int nOutlineX = TextRect().left - 3;
  const int nRow1Y = TextRect().top + LineHeight() + LineHeight() / 2;

  // Line numbers: the start of the clicked row.
  Click(CPoint(nNumbersX, TextRect().top + 4 * LineHeight() + 2));
  EXPECT_EQ(Caret(), Find(L"last"));
  EXPECT_EQ(Sel(), std::make_pair(-1, -1));
  // Outline margin of the block's row: the block collapses and the press
  // does nothing more; the caret goes where collapsing puts it, the row start,
  // and no drag-selection begins.
  m_pEdit->SetSelection(1, 3, FALSE, FALSE);
  Mouse(WM_LBUTTONDOWN, CPoint(nOutlineX, nRow1Y), MK_LBUTTON);
  EXPECT_TRUE(pBlock->m_bCollapsed);
  EXPECT_EQ(Caret(), Find(L"{"));
  EXPECT_FALSE(HasCapture());
  Mouse(WM_LBUTTONUP, CPoint(nOutlineX, nRow1Y));
  // The outline margin of a row without a block is a margin like the others.
  Click(CPoint(nOutlineX, TextRect().top + LineHeight() / 2));
  EXPECT_TRUE(pBlock->m_bCollapsed);
  EXPECT_EQ(Caret(), 0);
  EXPECT_EQ(Sel(), std::make_pair(-1, -1));
  EXPECT_FALSE(HasCapture());
}

TEST_F(EditCtrlSelectTest, PressMovesAndReleaseMakeOrDropTheSelection) {
  Reset(L"alpha beta\ngamma delta", 0);
  // A plain click: the caret under the mouse, nothing selected.
  Click(PointOf(3));
  EXPECT_EQ(Caret(), 3);
  EXPECT_EQ(Sel(), std::make_pair(-1, -1));
  EXPECT_FALSE(HasCapture());

  // Press and one move on the spot: an empty selection, which the release drops.
  Mouse(WM_LBUTTONDOWN, PointOf(2), MK_LBUTTON);
  EXPECT_TRUE(HasCapture());
  Mouse(WM_MOUSEMOVE, PointOf(2), MK_LBUTTON);
  EXPECT_EQ(Sel(), std::make_pair(2, 2));
  Mouse(WM_LBUTTONUP, PointOf(2));
  EXPECT_EQ(Sel(), std::make_pair(-1, -1));
  EXPECT_FALSE(HasCapture());

  // A drag: the anchor at the press, the end where the mouse goes.
  Mouse(WM_LBUTTONDOWN, PointOf(8), MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, PointOf(8), MK_LBUTTON);
  // "mma" starts at 13 and "lta" at 19 in "alpha beta\ngamma delta", so the drag ends on row 1.
  Mouse(WM_MOUSEMOVE, PointOf(Find(L"mma")), MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, PointOf(Find(L"lta")), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, PointOf(Find(L"lta")));
  EXPECT_EQ(Sel(), std::make_pair(8, Find(L"lta")));
  EXPECT_EQ(Caret(), Find(L"lta"));
  // The remembered column is the caret's: Up keeps it.
  hl::PressKey(VK_UP);
  // 19 minus 11, the length of "alpha beta\n", is 8: the caret keeps column 8 on row 0.
  EXPECT_EQ(Caret(), Find(L"lta") - 11);

  // Moves without the button, or without the capture, select nothing.
  Reset(L"alpha beta", 0);
  // The first move claims the button is held but no press took the capture; the second has no
  // button.
  Mouse(WM_MOUSEMOVE, PointOf(4), MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, PointOf(6), 0);
  EXPECT_EQ(Sel(), std::make_pair(-1, -1));
  EXPECT_EDIT_INVARIANTS(*m_pEdit);
}

TEST_F(EditCtrlSelectTest, PressOnTheSelectionReleasedInPlaceIsAClickInsideIt) {
  Reset(L"alpha beta gamma", 0);
  m_pEdit->SetSelection(2, 12, FALSE, FALSE);
  // A click on 7, inside (2, 12), drops the selection and puts the caret under the mouse.
  Click(PointOf(7));
  EXPECT_EQ(Sel(), std::make_pair(-1, -1));
  EXPECT_EQ(Caret(), 7);
  EXPECT_FALSE(HasCapture());
  // A press beside the selection clears it and starts afresh.
  m_pEdit->SetSelection(2, 5, FALSE, FALSE);
  // The press at 9, outside (2, 5), clears the selection at once, before any release.
  Mouse(WM_LBUTTONDOWN, PointOf(9), MK_LBUTTON);
  EXPECT_EQ(Sel(), std::make_pair(-1, -1));
  EXPECT_EQ(Caret(), 9);
  Mouse(WM_LBUTTONUP, PointOf(9));
}

TEST_F(EditCtrlSelectTest, DraggingBelowTheTextScrollsEveryIntervalUntilBackOrReleased) {
  std::wstring text;
  for (int i = 0; i < 60; ++i) text += L"row " + std::to_wstring(i) + L"\n";
  SetTextRows(6);
  Reset(text.c_str(), 0);
  // Five pixels below the text area, so a move there asks for scrolling down.
  const CPoint ptBelow(TextRect().left + 20, TextRect().bottom + 5);

  Mouse(WM_LBUTTONDOWN, PointOf(1), MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, PointOf(1), MK_LBUTTON);
  // The move below the view already scrolls once, without waiting for the timer.
  Mouse(WM_MOUSEMOVE, ptBelow, MK_LBUTTON);
  const int nTop0 = m_pEdit->GetFirstVisibleRow();
  EXPECT_GT(nTop0, 0);
  // Nothing at 99 ms, one step at 100: the step interval is 100 ms.
  hl::AdvanceClock(99);
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), nTop0);
  hl::AdvanceClock(1);
  // Each step puts the caret on the row below the view, which the caret
  // placement brings in with its margin.
  const int nStep = m_pEdit->GetFirstVisibleRow() - nTop0;
  EXPECT_GT(nStep, 0);
  // Three more intervals, so four steps of nStep rows each since nTop0.
  hl::AdvanceClock(300);
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), nTop0 + 4 * nStep);
  // The anchor stays at the press's offset 1 and the moving end follows the caret.
  EXPECT_EQ(Sel().first, 1);
  EXPECT_EQ(Sel().second, Caret());
  EXPECT_GT(m_pEdit->GetCurRow(), nTop0 + 4 * nStep);

  // Back inside: the scrolling stops at once.
  Mouse(WM_MOUSEMOVE, PointOf(m_pEdit->GetTopRowOffset()), MK_LBUTTON);
  const int nTop1 = m_pEdit->GetFirstVisibleRow();
  hl::AdvanceClock(500);
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), nTop1);

  // Out again and released: it stops too, the selection stays.
  Mouse(WM_MOUSEMOVE, ptBelow, MK_LBUTTON);
  hl::AdvanceClock(200);
  // Released while still below the view: the view and the selection must both stay as they are at
  // that moment.
  Mouse(WM_LBUTTONUP, ptBelow);
  const int nTop2 = m_pEdit->GetFirstVisibleRow();
  const std::pair<int, int> sel = Sel();
  hl::AdvanceClock(500);
  EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), nTop2);
  EXPECT_EQ(Sel(), sel);
  EXPECT_EQ(sel.first, 1);
  EXPECT_FALSE(HasCapture());
  EXPECT_EDIT_INVARIANTS(*m_pEdit);
}

TEST_F(EditCtrlSelectTest, TheAutoScrollTimerStopsWhenTheCaptureGoesAnyOtherWay) {
  std::wstring text;
  for (int i = 0; i < 60; ++i) text += L"row " + std::to_wstring(i) + L"\n";
  SetTextRows(6);
  struct Case {
    const char* pszName;
    std::function<void()> loseCapture;
  };
  const Case cases[] = {
      {"another window takes the mouse", [this] { m_pParent->SetCapture(); }},
      {"the capture is released", [] { ::ReleaseCapture(); }},
  };
  for (const Case& c : cases) {
    Reset(text.c_str(), 0);
    const CPoint ptBelow(TextRect().left + 20, TextRect().bottom + 5);
    Mouse(WM_LBUTTONDOWN, PointOf(1), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, PointOf(1), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, ptBelow, MK_LBUTTON);
    ASSERT_TRUE(HasCapture()) << c.pszName;
    c.loseCapture();
    ASSERT_FALSE(HasCapture()) << c.pszName;
    const int nTop = m_pEdit->GetFirstVisibleRow();
    hl::AdvanceClock(500);
    EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), nTop) << c.pszName;
    // Asked last, as it stops a timer that still runs.
    EXPECT_FALSE(::KillTimer(m_pEdit->GetSafeHwnd(), 1)) << c.pszName << ": the timer still ran";
    // Frees the capture if the parent still holds it, then sends the release so the next case
    // starts with no button down.
    if (CWnd::GetCapture() != nullptr) ::ReleaseCapture();
    Mouse(WM_LBUTTONUP, ptBelow);
  }
}

TEST_F(EditCtrlSelectTest, DoubleClickSelectsAWordABlankRunOrASingleDelimiter) {
  struct Case {
    const char* pszName;
    const wchar_t* pszText;
    int nAt;
    std::pair<int, int> sel;
    int nCaret;
  };
  // The dot in "obj.name" gives (4, 3), a backwards selection of the one delimiter with the caret
  // before it. A lone space or a line feed selects nothing and leaves the caret at the click.
  const Case cases[] = {
      {"a word", L"one two three", 5, {4, 7}, 7},          {"a single space", L"one two", 3, {-1, -1}, 3},
      {"inside three spaces", L"one   two", 4, {3, 6}, 6}, {"a tab beside a space", L"one\t two", 3, {3, 5}, 5},
      {"a line feed", L"one\ntwo", 3, {-1, -1}, 3},        {"a dot between words", L"obj.name", 3, {4, 3}, 3},
  };
  for (const Case& c : cases) {
    Reset(c.pszText, 0);
    DoubleClick(PointOf(c.nAt));
    EXPECT_EQ(Sel(), c.sel) << c.pszName;
    EXPECT_EQ(Caret(), c.nCaret) << c.pszName;
    EXPECT_EDIT_INVARIANTS(*m_pEdit) << c.pszName;
  }
}

TEST_F(EditCtrlSelectTest, ClickOnACollapsedBoxSelectsTheBlockAndADoubleClickExpandsIt) {
  CPoint ptBox;
  CTsrOutlineNode* pBlock = CollapsedBox(&ptBox);
  ASSERT_NE(pBlock, nullptr);

  Click(ptBox);
  // The block 3..7 is selected with its closing brace, as (3, 8), and it stays collapsed.
  EXPECT_EQ(Sel(), std::make_pair(pBlock->m_nStart, pBlock->m_nEnd + 1));
  EXPECT_EQ(Caret(), pBlock->m_nEnd + 1);
  EXPECT_TRUE(pBlock->m_bCollapsed);

  // Click already sent the first press and release, so only the second half of the double click
  // follows.
  Mouse(WM_LBUTTONDBLCLK, ptBox, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, ptBox);
  EXPECT_FALSE(pBlock->m_bCollapsed);
  EXPECT_EDIT_INVARIANTS(*m_pEdit);
}

TEST_F(EditCtrlSelectTest, ADoubleClickOnASelectedCollapsedBoxOpensItAndAMoveFromTheBoxDragsIt) {
  // A drag's loop takes whatever mouse input comes while it runs: the rest
  // of a double click is not seen when a press starts a drag.
  struct Case {
    const char* pszName;
    bool bMove;  // the press moves on instead of being a click
    bool bExpanded;
    bool bDragged;
  };
  const Case cases[] = {
      {"a double click", false, true, false},
      {"a press that moves on", true, false, true},
  };
  for (const Case& c : cases) {
    CPoint ptBox;
    CTsrOutlineNode* pBlock = CollapsedBox(&ptBox);
    ASSERT_NE(pBlock, nullptr) << c.pszName;
    Click(ptBox);
    ASSERT_EQ(Sel(), std::make_pair(pBlock->m_nStart, pBlock->m_nEnd + 1)) << c.pszName;

    CString strDragged;
    // Takes the dragged text from the CF_UNICODETEXT format and cancels the drag, so nothing is
    // dropped.
    hl::OnNextDrag([&](hl::Drag& drag) {
      for (const tsr::TransferFormat& format : drag.Data())
        if (format.id == CF_UNICODETEXT) strDragged = reinterpret_cast<const wchar_t*>(format.data.data());
      drag.Cancel();
    });
    Mouse(WM_LBUTTONDOWN, ptBox, MK_LBUTTON);
    if (c.bMove) Mouse(WM_MOUSEMOVE, ptBox + CPoint(0, 2 * LineHeight()), MK_LBUTTON);
    // If the handler ran, the drag's loop already took the press's input, so no release is sent.
    if (strDragged.IsEmpty()) {
      Mouse(WM_LBUTTONUP, ptBox);
      // A click on the selected box keeps the selection; the double click that follows opens the
      // block.
      if (!c.bMove) {
        EXPECT_EQ(Sel(), std::make_pair(pBlock->m_nStart, pBlock->m_nEnd + 1)) << c.pszName << ": a click keeps it";
        Mouse(WM_LBUTTONDBLCLK, ptBox, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, ptBox);
      }
    }
    EXPECT_EQ(pBlock->m_bCollapsed == FALSE, c.bExpanded) << c.pszName;
    // The block's text, whatever line ends the transfer gives it.
    EXPECT_EQ(strDragged.Left(2) == L"{x" && strDragged.Right(2) == L"y}", c.bDragged) << c.pszName;
    EXPECT_FALSE(HasCapture()) << c.pszName;
    // No drag began, so the handler is still waiting; clearing it keeps it from catching a drag in
    // a later case.
    if (!c.bDragged) hl::OnNextDrag(nullptr);
    EXPECT_EDIT_INVARIANTS(*m_pEdit) << c.pszName;
  }
}

TEST_F(EditCtrlSelectTest, RightPressKeepsTheSelectionUnderItAndDropsItElsewhere) {
  Reset(L"alpha beta gamma", 0);
  m_pEdit->SetSelection(6, 10, FALSE, FALSE);
  // A right press inside (6, 10) keeps both the selection and the caret at 10; a press at 2 drops
  // them and moves the caret there.
  Mouse(WM_RBUTTONDOWN, PointOf(8), MK_RBUTTON);
  Mouse(WM_RBUTTONUP, PointOf(8));
  EXPECT_EQ(Sel(), std::make_pair(6, 10));
  EXPECT_EQ(Caret(), 10);
  Mouse(WM_RBUTTONDOWN, PointOf(2), MK_RBUTTON);
  Mouse(WM_RBUTTONUP, PointOf(2));
  EXPECT_EQ(Sel(), std::make_pair(-1, -1));
  EXPECT_EQ(Caret(), 2);
}

// ---- focus -----------------------------------------------------------------------------------

TEST_F(EditCtrlSelectTest, GainingTheFocusNeverScrolls) {
  std::wstring text;
  for (int i = 0; i < 40; ++i) text += L"row " + std::to_wstring(i) + L"\n";
  SetTextRows(6);
  Reset(text.c_str(), 0);
  // With six visible rows and the view at row 0, row 5 is the bottom one.
  const int nBottomRow = 5;
  struct Case {
    const char* pszName;
    int nCaretRow;
  };
  const Case cases[] = {{"caret scrolled out of view", 30}, {"caret on the bottom row", nBottomRow}};
  for (const Case& c : cases) {
    m_pEdit->SetCaret(m_pEdit->RowToOffset(c.nCaretRow, TRUE), FALSE, FALSE);
    // Focus goes to the parent and comes back, and neither the view nor the caret's row may
    // change.
    m_pParent->SetFocus();
    const int nTop = m_pEdit->GetFirstVisibleRow();
    m_pEdit->SetFocus();
    EXPECT_EQ(m_pEdit->GetFirstVisibleRow(), nTop) << c.pszName;
    EXPECT_EQ(m_pEdit->GetCurRow(), c.nCaretRow) << c.pszName;
  }
}

// ---- indentation -----------------------------------------------------------------------------

TEST_F(EditCtrlSelectTest, CanIndentSelection) {
  struct Case {
    const char* pszName;
    const wchar_t* pszText;
    int nAnchor, nEnd;
    BOOL bIndent, bUnindent;
  };
  // In "abc\n def\n", 0..4 covers row 0 and only the start of row 1, so the indented row 1 is left
  // out and unindenting is impossible. An empty selection, no selection, or one at the text end
  // allows neither.
  const Case cases[] = {
      {"inside one row", L"abc\n def", 0, 2, FALSE, FALSE},
      {"one row up to the text end", L"abc\n def", 5, 8, TRUE, TRUE},
      {"one unindented row up to the text end", L"abc\ndef", 5, 7, TRUE, FALSE},
      {"two rows", L"abc\n def", 1, 6, TRUE, TRUE},
      {"two rows, none indented", L"abc\ndef\n", 1, 6, TRUE, FALSE},
      {"a row touched at its start only", L"abc\n def\n", 0, 4, TRUE, FALSE},
      {"empty", L"abc\n def", 2, 2, FALSE, FALSE},
      {"none", L"abc\n def", -1, -1, FALSE, FALSE},
      {"at the text end", L"abc\n", 4, 4, FALSE, FALSE},
  };
  for (const Case& c : cases) {
    Reset(c.pszText, 0);
    m_pEdit->SetSelection(c.nAnchor, c.nEnd, FALSE, FALSE);
    EXPECT_EQ(m_pEdit->CanIndentSelection(TRUE), c.bIndent) << c.pszName;
    EXPECT_EQ(m_pEdit->CanIndentSelection(FALSE), c.bUnindent) << c.pszName;
  }
}

struct IndentCase {
  const char* pszName;
  const wchar_t* pszText;
  int nAnchor, nEnd;  // -1 for the text end
  BOOL bIndent;
  BOOL bKeepTabs;
  const wchar_t* pszResult;
  // One string per changed row, the blanks each row gained or lost, in row order.
  std::vector<CString> rows;  // the record's strings
};

class EditCtrlIndentTest : public EditCtrlSelectTest, public ::testing::WithParamInterface<IndentCase> {
protected:
  void SetKeepTabs(BOOL bKeepTabs) { m_pEdit->m_bKeepTabs = bKeepTabs; }
};

TEST_P(EditCtrlIndentTest, ChangesTheRowsRecordsThemAndUndoRedoReplays) {
  const IndentCase& c = GetParam();
  Reset(c.pszText, 0);
  SetKeepTabs(c.bKeepTabs);
  const int nLength = Text().GetLength();
  // -1 is replaced by the text's length, so a case can end at the text end.
  m_pEdit->SetSelection(c.nAnchor < 0 ? nLength : c.nAnchor, c.nEnd < 0 ? nLength : c.nEnd, FALSE, FALSE);
  ASSERT_TRUE(m_pEdit->IndentSelection(c.bIndent));
  EXPECT_EQ(Text(), c.pszResult);
  ASSERT_FALSE(m_pEdit->m_lstUndo.IsEmpty());
  TSR_EDIT_UNDO_ACTION* pAction = m_pEdit->m_lstUndo.GetTail();
  EXPECT_EQ(pAction->m_dwType, (c.bIndent ? 0x8000u : 0x10000u) | 4u);
  // A null pointer here means the tail of the undo list holds some other kind of data.
  auto* pData = dynamic_cast<TSR_EDIT_UNDO_INDENT_DATA*>(pAction->m_pData);
  ASSERT_NE(pData, nullptr);
  std::vector<CString> rows;
  // Copied into a vector so the whole list compares at once and prints on failure.
  for (INT_PTR i = 0; i < pData->m_arrTexts.GetSize(); ++i) rows.push_back(pData->m_arrTexts[i]);
  EXPECT_EQ(rows, c.rows);
  EXPECT_EDIT_INVARIANTS(*m_pEdit);

  // Undo, redo and undo again must each land exactly on the text before or after the change.
  ASSERT_TRUE(m_pEdit->Undo());
  EXPECT_EQ(Text(), c.pszText) << Show(Text());
  ASSERT_TRUE(m_pEdit->Redo());
  EXPECT_EQ(Text(), c.pszResult);
  ASSERT_TRUE(m_pEdit->Undo());
  EXPECT_EQ(Text(), c.pszText);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EditCtrlIndentTest,
    ::testing::Values(
        IndentCase{"three rows", L"a\n\n  b", 0, -1, TRUE, TRUE, L"\ta\n\t\n  \tb", {L"\t", L"\t", L"\t"}},
        IndentCase{"backwards", L"x\na\nb\ny", 5, 2, TRUE, TRUE, L"x\n\ta\n\tb\ny", {L"\t", L"\t"}},
        IndentCase{"the row after the end is left out", L"a\nb\nc", 0, 4, TRUE, TRUE, L"\ta\n\tb\nc", {L"\t", L"\t"}},
        IndentCase{
            "backwards, ending at a row start", L"x\na\nb\ny", 6, 2, TRUE, TRUE, L"x\n\ta\n\tb\ny", {L"\t", L"\t"}},
        IndentCase{"spaces without keep-tabs", L"a\nb", 0, -1, TRUE, FALSE, L"    a\n    b", {L"    ", L"    "}},
        IndentCase{
            "undone to what it was, not by columns", L"  X\nY", 0, -1, TRUE, TRUE, L"  \tX\n\tY", {L"\t", L"\t"}},
        IndentCase{"unindent budget",
                   L"  \tp\n \tq\n r\n\t s\n",
                   0,
                   -1,
                   FALSE,
                   TRUE,
                   L"p\nq\nr\n\ts\n",
                   {L"  \t", L" \t", L" ", L" "}},
        IndentCase{"unindent without keep-tabs",
                   L"\t\t\t\t\tp\n  q\nr",
                   0,
                   -1,
                   FALSE,
                   FALSE,
                   L"\tp\nq\nr",
                   {L"\t\t\t\t", L"  ", L""}},
        IndentCase{"unindent backwards", L"x\n\ta\n\tb\ny", 6, 2, FALSE, TRUE, L"x\na\nb\ny", {L"\t", L"\t"}}),
    [](const ::testing::TestParamInfo<IndentCase>& info) {
      // Test names may hold only letters, digits and underscores, so every other character of the
      // case name becomes '_'.
      std::string name;
      for (const char* p = info.param.pszName; *p != 0; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST_F(EditCtrlSelectTest, IndentSelectsWholeRowsInTheOldDirection) {
  struct Case {
    const char* pszName;
    const wchar_t* pszText;
    int nAnchor, nEnd;
    std::pair<int, int> sel;
  };
  // Indenting "ab\ncd\nef" over 1..4 changes rows 0 and 1, and the selection grows to (0, 8), the
  // start of row 2 in the longer text. Over 1..3 only row 0 changes, giving (0, 4). A backwards
  // selection stays backwards, as (8, 0).
  const Case cases[] = {
      // The last row has no line feed: the selection ends at the text end.
      {"through the last row", L"ab\ncd", 1, 5, {0, 7}},
      {"forwards", L"ab\ncd\nef", 1, 4, {0, 8}},
      {"backwards", L"ab\ncd\nef", 4, 1, {8, 0}},
      {"ending at a row start", L"ab\ncd\nef", 1, 3, {0, 4}},
  };
  for (const Case& c : cases) {
    Reset(c.pszText, 0);
    m_pEdit->SetSelection(c.nAnchor, c.nEnd, FALSE, FALSE);
    ASSERT_TRUE(m_pEdit->IndentSelection(TRUE)) << c.pszName;
    EXPECT_EQ(Sel(), c.sel) << c.pszName;
    EXPECT_EQ(Caret(), c.sel.second) << c.pszName;
  }
}

TEST_F(EditCtrlSelectTest, ImpossibleIndentationReportsAndRecordsNothing) {
  Reset(L"abc\ndef", 0);
  m_pEdit->SetSelection(0, 2, FALSE, FALSE);
  // A selection inside one row can't be indented either way; each call records a failure code and
  // nothing goes on the undo list.
  EXPECT_FALSE(m_pEdit->IndentSelection(TRUE));
  EXPECT_FALSE(m_pEdit->IndentSelection(FALSE));
  EXPECT_EQ(m_pEdit->m_failures, (std::vector<DWORD>{0x400000, 0x400000}));
  EXPECT_EQ(Text(), L"abc\ndef");
  EXPECT_TRUE(m_pEdit->m_lstUndo.IsEmpty());
}

TEST_F(EditCtrlSelectTest, ReplayUsesOnlyTheStoredStringsItHas) {
  Reset(L"a\nb\nc", 0);
  CStringArray rows;
  rows.Add(L"  ");
  // Only row 0 has a stored string, so rows 1 and 2 stay as they were even though the range
  // reaches them.
  EXPECT_TRUE(m_pEdit->IndentText(0, 4, TRUE, FALSE, FALSE, rows, TRUE));
  EXPECT_EQ(Text(), L"  a\nb\nc");
  EXPECT_TRUE(m_pEdit->IndentText(0, 6, FALSE, FALSE, FALSE, rows, TRUE));
  EXPECT_EQ(Text(), L"a\nb\nc");
  // The array is not extended for the rows it had no string for.
  EXPECT_EQ(rows.GetSize(), 1);
  // Blanks that do not end with the stored string stay.
  Reset(L"\tx", 0);
  rows.RemoveAll();
  rows.Add(L" ");
  EXPECT_TRUE(m_pEdit->IndentText(0, 1, FALSE, FALSE, FALSE, rows, TRUE));
  EXPECT_EQ(Text(), L"\tx");
  // Nothing was removed from "\tx", so the stored string for that row is left empty.
  EXPECT_EQ(rows[0], L"");
  EXPECT_FALSE(m_pEdit->IndentText(0, 1, TRUE, TRUE, FALSE, rows, FALSE));
}

TEST_F(EditCtrlSelectTest, TabAndShiftTabIndentASelectionOfRows) {
  Reset(L"ab\ncd", 0);
  m_pEdit->SetSelection(0, 5, FALSE, FALSE);
  // With a selection, Tab indents every row it covers, and Shift+Tab takes the indent out again
  // and gives back the selection (0, 5).
  hl::PressKey(VK_TAB);
  EXPECT_EQ(Text(), L"\tab\n\tcd");
  hl::PressKey(VK_TAB, true, false);
  EXPECT_EQ(Text(), L"ab\ncd");
  EXPECT_EQ(Sel(), std::make_pair(0, 5));
}

}  // namespace

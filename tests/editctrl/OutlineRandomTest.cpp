// Random edits, collapses and expansions: after every step the hidden row
// count equals a recount and positions agree with a count made the slow way.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "outline/TsrOutlineParser.h"
#include "tests/editctrl/OutlineCtrlTestSupport.h"

namespace {

using outline_ctrl_test::OutlineStateProblem;

// Fixture that drives a seeded random sequence of operations on m_pEdit. Run sets up the control,
// then after each Step probes a set of offsets and asserts the outline state and the edit
// invariants, printing the seed, the step and the operation text so that a failure can be
// replayed.
class OutlineRandomTest : public EditCtrlTest {
protected:
  // Text made of short rows of letters, braces, strings and comments. No
  // tabs: one can be a single pixel wide, too narrow for a click beside its edge.
  CString RandomText(int nPieces) {
    // Pieces are appended whole, so braces, strings and comment markers stay intact and give the
    // outline parser blocks to find; "if (a) {\n" opens a block that a later "}" may close.
    static const wchar_t* const pieces[] = {L"ab",    L" ",     L"\n",     L"{",          L"}",  L"x\n",
                                            L"\"s\"", L"/*c*/", L"// l\n", L"if (a) {\n", L"}\n"};
    CString str;
    for (int i = 0; i < nPieces; ++i) str += pieces[Pick(0, static_cast<int>(std::size(pieces)) - 1)];
    return str;
  }

  // Both bounds are inclusive, as uniform_int_distribution draws from the closed range; taking
  // every draw from m_rng makes a seed repeat its run.
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
  // GetTextLength itself can be drawn, so the end of the text, just past the last character, is a
  // possible offset.
  int AnyOffset() { return Pick(0, m_pEdit->GetTextLength()); }

  // Runs nSteps random operations; every step is checked.
  void Run(unsigned nSeed, int nSteps, BOOL bAutoOutlining) {
    // Reseeding here makes each seed give the same sequence even though the tests call Run several
    // times on one fixture.
    m_rng.seed(nSeed);
    SetTextRows(12);
    m_pEdit->SetOutlineOnTheFly(TRUE);
    m_pEdit->GetOutlineParser()->SetDefaultBlockTypes();
    m_pEdit->EnableOutlining(TRUE);
    SetText(RandomText(80));
    // Without this call, the only blocks are those made by hide steps (kind 5).
    if (bAutoOutlining) m_pEdit->StartAutoOutlining();

    for (int nStep = 0; nStep < nSteps; ++nStep) {
      const std::string strOp = Step(bAutoOutlining);
      // Outlining is only ever off for a step or two.
      if (!m_pEdit->IsOutliningEnabled() && Pick(0, 2) == 0) m_pEdit->EnableOutlining(TRUE);

      // Fixed probes cover both text ends, the caret and the top row; twelve random offsets are
      // added to them.
      std::vector<int> probes{0, m_pEdit->GetTextLength(), m_pEdit->GetCurOffset(), m_pEdit->GetTopRowOffset()};
      for (int i = 0; i < 12; ++i) probes.push_back(AnyOffset());
      const std::string strProblem = OutlineStateProblem(*m_pEdit, probes);
      // ASSERT stops at the first problem, and DescribeOutline dumps the state so the failing
      // operation can be read against it.
      ASSERT_EQ(strProblem, "") << "seed " << nSeed << ", step " << nStep << ": " << strOp << "\n"
                                << outline_ctrl_test::DescribeOutline(*m_pEdit);
      ASSERT_EDIT_INVARIANTS(*m_pEdit) << "seed " << nSeed << ", step " << nStep << ": " << strOp;
    }
  }

  std::string Step(BOOL bAutoOutlining) {
    std::ostringstream op;
    CTestEditCtrl& e = *m_pEdit;
    // Long texts shrink, short ones grow.
    const int nLength = e.GetTextLength();
    int nKind = Pick(0, 14);
    // Kinds 0 and 1 are the insertions. Above 700 characters they become kind 2, so at length 800
    // deletions come up for 3 of the 15 draws and insertions for none (typing in kind 3 still adds
    // text).
    if (nLength > 700 && nKind <= 1) nKind = 2;
    switch (nKind) {
      case 0:
      case 1: {
        const int nAt = AnyOffset();
        const CString str = RandomText(Pick(1, 3));
        op << "insert " << str.GetLength() << " characters at " << nAt;
        e.InsertText(str, nAt, FALSE);
        break;
      }
      case 2: {
        const int nAt = AnyOffset();
        // The end is clamped to the length, so at length 50 with nAt 50 the range is 50-50 and
        // nothing is deleted.
        const int nTo = std::min(nAt + Pick(1, 12), nLength);
        op << "delete " << nAt << "-" << nTo;
        e.DeleteText(nAt, nTo);
        break;
      }
      case 3: {
        static const wchar_t chars[] = L"a {}\"\n/*";
        // The array holds 9 elements including the terminating null; size - 2 limits the index to
        // 0..7 so the null is never typed.
        const wchar_t ch = chars[Pick(0, static_cast<int>(std::size(chars)) - 2)];
        const BOOL bOverwrite = Pick(0, 3) == 0;
        const int nAt = AnyOffset();
        op << (bOverwrite ? "overtype " : "type ") << static_cast<int>(ch) << " at " << nAt;
        // Any selection left by an earlier step is cleared before the caret is placed.
        e.RemoveSelection(FALSE, TRUE, FALSE);
        e.SetCaret(nAt, FALSE, FALSE);
        e.SetOverwriteMode(bOverwrite);
        e.InsertChar(ch, FALSE);
        // Overwrite mode is turned back off so that only this step types in it.
        e.SetOverwriteMode(FALSE);
        break;
      }
      case 4: {
        const int nAt = AnyOffset();
        op << "delete the character at " << nAt;
        e.RemoveSelection(FALSE, TRUE, FALSE);
        e.SetCaret(nAt, FALSE, FALSE);
        e.DeleteChar(FALSE);
        break;
      }
      case 5: {
        const int nFrom = AnyOffset();
        const int nTo = std::min(nFrom + Pick(1, 40), nLength);
        op << "hide " << nFrom << "-" << nTo;
        e.SetSel(nFrom, nTo);
        e.HideSelection();
        e.RemoveSelection(FALSE, TRUE, FALSE);
        break;
      }
      case 6: {
        const int nAt = AnyOffset();
        op << "margin click at " << nAt;
        e.ToggleOutlineAtOffset(nAt);
        break;
      }
      case 7: {
        const int nAt = AnyOffset();
        e.RemoveSelection(FALSE, TRUE, FALSE);
        e.SetCaret(nAt, FALSE, FALSE);
        op << "toggle expansion at " << nAt;
        if (Pick(0, 1) == 0) {
          const int nTo = std::min(nAt + Pick(1, 60), nLength);
          op << " over " << nAt << "-" << nTo;
          e.SetSel(nAt, nTo);
        }
        e.ToggleOutliningExpansion();
        e.RemoveSelection(FALSE, TRUE, FALSE);
        break;
      }
      case 8:
        op << "toggle all";
        e.ToggleAllOutlining();
        break;
      case 9: {
        // Lines count from 1, and the top value is one past the row count.
        const int nLine = Pick(1, e.GetRowCount() + 1);
        op << "go to line " << nLine << " and expand";
        e.GoToLine(nLine, TRUE, FALSE);
        break;
      }
      case 10: {
        const int nAt = AnyOffset();
        op << "stop hiding at " << nAt;
        e.RemoveSelection(FALSE, TRUE, FALSE);
        e.SetCaret(nAt, FALSE, FALSE);
        e.StopHidingCurrent();
        break;
      }
      case 11: {
        // Any code, to any row: past the last one too, where the view stops.
        static const UINT codes[] = {SB_LINEUP,        SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN,
                                     SB_THUMBPOSITION, SB_TOP,      SB_BOTTOM};
        const UINT nCode = codes[Pick(0, static_cast<int>(std::size(codes)) - 1)];
        // Rows up to 20 past the last one are drawn, to reach the point where the view stops.
        const int nRow = Pick(0, e.GetRowCount() + 20);
        op << "scroll with code " << nCode << " to " << nRow;
        e.ScrollText(SB_VERT, nCode, nRow);
        break;
      }
      case 12:
        // The message is written before the toggle, so "off" means outlining was on and is being
        // turned off.
        op << "outlining " << (e.IsOutliningEnabled() ? "off" : "on");
        e.EnableOutlining(!e.IsOutliningEnabled());
        break;
      case 13: {
        // The caret a row up or down from where it is, the view following it.
        const int nRow = e.OffsetToRow(e.GetCurOffset(), FALSE, TRUE) + (Pick(0, 1) == 0 ? -1 : 1);
        const int nAt = e.RowToOffset(std::max(nRow, 0), TRUE);
        op << "caret to row " << nRow << " at " << nAt;
        e.RemoveSelection(FALSE, TRUE, FALSE);
        if (nAt >= 0) e.SetCaret(nAt, TRUE, FALSE);
        break;
      }
      default:
        // Only kind 14 reaches this branch; UpdateOutliningRange is given -1, -1 to parse the
        // whole text.
        if (bAutoOutlining) {
          op << "parse all";
          e.UpdateOutliningRange(-1, -1);
        } else {
          const int nAt = AnyOffset();
          op << "caret to " << nAt;
          e.SetCaret(nAt, TRUE, FALSE);
        }
        break;
    }
    return op.str();
  }

  std::mt19937 m_rng;
};

TEST_F(OutlineRandomTest, UserBlocksUnderEditsCollapsesAndExpansions) {
  for (unsigned nSeed : {1u, 2u, 3u}) {
    Run(nSeed, 150, FALSE);
    // An ASSERT inside Run leaves only Run, so the test checks for a failure here and stops before
    // the next seed.
    if (HasFatalFailure()) return;
    // Outlining is stopped so that the next seed's Run enables it again on the same control.
    m_pEdit->StopOutlining();
  }
}

TEST_F(OutlineRandomTest, ParsedBlocksUnderEditsCollapsesAndExpansions) {
  for (unsigned nSeed : {11u, 12u, 13u}) {
    Run(nSeed, 150, TRUE);
    if (HasFatalFailure()) return;
    m_pEdit->StopOutlining();
  }
}

}  // namespace

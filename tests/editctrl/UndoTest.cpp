// Undo and redo: records and their merging, steps over linked records, the
// step lists, the limit, the save point and replays that no longer fit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/editctrl/UndoTestProbe.h"

namespace {

using Texts = std::vector<std::wstring>;

// The fixture adds nothing of its own; each test below loads text into the base's control with
// Load, drives it through E() and reads the text back with T().
class UndoTest : public UndoTestBase {};

DWORD ReasonOf(DWORD dwType) { return dwType & 0xFFFFFF00; }

// ---- recording and merging ---------------------------------------------------------------

TEST_F(UndoTest, TypingHelloWorldMakesThreeRecordsThatUndoNewestFirst) {
  Load(L"");
  // Typing gives one record per run of one character class, so "hello world" ends up as the word,
  // the space and the word.
  E().TypeText(L"hello world");
  EXPECT_EQ(E().RecordTexts(), (Texts{L"hello", L" ", L"world"}));
  // Each Undo takes back only the newest remaining record: "world" first, then the space, then
  // "hello", leaving the empty text.
  for (const wchar_t* pszAfter : {L"hello ", L"hello", L""}) {
    ASSERT_TRUE(E().Undo());
    EXPECT_EQ(T(), pszAfter);
    EXPECT_EDIT_INVARIANTS(E());
  }
  // With nothing left to undo, Undo returns FALSE and appends its refusal code to m_failures, the
  // same code the limit and refusal tests below expect.
  EXPECT_FALSE(E().Undo());
  EXPECT_EQ(E().m_failures.back(), 0x00000001u);
}

TEST_F(UndoTest, TypingRunsMergeOnlyWhileKeyAndCharacterClassContinue) {
  struct Case {
    const char* name;
    std::function<void(CUndoEditCtrl&)> keys;
    Texts records;
  };
  // Each expected list holds the record texts oldest first; "a  b" gives three records because the
  // two spaces form a run of their own between the letters.
  const Case cases[] = {
      {"two spaces share a record", [](CUndoEditCtrl& e) { e.TypeText(L"a  b"); }, {L"a", L"  ", L"b"}},
      {"a capital after Shift starts a record", [](CUndoEditCtrl& e) { e.TypeText(L"aBc"); }, {L"a", L"Bc"}},
      {"digits continue a word", [](CUndoEditCtrl& e) { e.TypeText(L"ab12"); }, {L"ab12"}},
      {"a navigation key ends a run",
       [](CUndoEditCtrl& e) {
         e.Type(L'a');
         e.PressKey(0x27);
         e.Type(L'b');
       },
       {L"a", L"b"}},
      {"a character typed elsewhere starts a record",
       [](CUndoEditCtrl& e) {
         e.TypeText(L"ab");
         // Moving the caret to 0 means the next character does not go where the "ab" record ends,
         // so it cannot continue that record.
         e.SetCurOffset(0);
         e.Type(L'c');
       },
       {L"ab", L"c"}},
      {"a character after an undo starts a record",
       [](CUndoEditCtrl& e) {
         e.TypeText(L"ab cd");
         // The undo takes "cd" back; typing 'x' then drops the undone record and starts a new one,
         // leaving "ab", " " and "x".
         e.Undo();
         e.Type(L'x');
       },
       {L"ab", L" ", L"x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case loads a fresh empty text before running its keys, so the records compared are only
    // the ones that case made.
    Load(L"");
    c.keys(E());
    EXPECT_EQ(E().RecordTexts(), c.records);
  }
}

TEST_F(UndoTest, TheFirstCharacterAfterASaveStartsARecordWhoseUndoReachesTheSave) {
  Load(L"");
  E().TypeText(L"ab");
  E().MarkSavePoint();
  // 'c' continues the word but not the record: keeping it apart lets one undo stop exactly at the
  // saved text "ab".
  E().Type(L'c');
  EXPECT_EQ(E().RecordTexts(), (Texts{L"ab", L"c"}));
  EXPECT_TRUE(E().IsModified());
  ASSERT_TRUE(E().Undo());
  EXPECT_EQ(T(), L"ab");
  EXPECT_FALSE(E().IsModified());
}

TEST_F(UndoTest, TypingAfterUndoUndoRedoDropsWhatWasStillUndone) {
  Load(L"");
  E().TypeText(L"one two");
  ASSERT_EQ(E().RecordTexts(), (Texts{L"one", L" ", L"two"}));
  // Two undos and one redo leave "one " with the "two" record still waiting for redo.
  E().Undo();
  E().Undo();
  E().Redo();
  ASSERT_EQ(T(), L"one ");
  // Typing here drops the waiting "two" record, which m_nRemoved counts as one, so Redo then
  // refuses with its own code.
  E().Type(L'x');
  EXPECT_EQ(E().RecordTexts(), (Texts{L"one", L" ", L"x"}));
  EXPECT_EQ(E().m_nRemoved, 1);
  EXPECT_FALSE(E().Redo());
  EXPECT_EQ(E().m_failures.back(), 0x00000002u);
  for (const wchar_t* pszAfter : {L"one ", L"one", L""}) {
    ASSERT_TRUE(E().Undo());
    EXPECT_EQ(T(), pszAfter);
  }
}

TEST_F(UndoTest, TypingOverASelectionIsOneTypingStep) {
  Load(L"abcdef");
  // The selection 1..4 covers "bcd", so typing 'X' both removes it and inserts, giving "aXef".
  E().SetSelection(1, 4);
  E().Type(L'X');
  ASSERT_EQ(T(), L"aXef");
  // Two records, the removal and the insertion, appear as a single step in the undo list, named by
  // the typing reason.
  ASSERT_EQ(E().RecordCount(), 2);
  CDWordArray arrTypes;
  E().GetUndoActionTypes(arrTypes);
  ASSERT_EQ(arrTypes.GetSize(), 1);
  EXPECT_EQ(ReasonOf(arrTypes[0]), TSR_UNDO_REASON_TYPING);

  // One undo runs both linked records, so "abcdef" comes back whole and nothing is left to undo.
  ASSERT_TRUE(E().Undo());
  EXPECT_EQ(T(), L"abcdef");
  EXPECT_FALSE(E().CanUndo());
  ASSERT_TRUE(E().Redo());
  EXPECT_EQ(T(), L"aXef");
  EXPECT_FALSE(E().CanRedo());
}

TEST_F(UndoTest, TextThatMakesARowLongIsOneStepWithNothingAdded) {
  // The row holds 2 + 2043 = 2045 characters; pasting ten more at its end makes it 2055 long in
  // one record, with no row break added.
  const std::wstring strRow = L"  " + std::wstring(2043, L'a');
  Load(strRow.c_str());
  E().SetCurOffset(static_cast<int>(strRow.size()));
  ASSERT_TRUE(E().PasteText(L"0123456789"));
  const std::wstring strJoined = strRow + L"0123456789";
  ASSERT_EQ(T(), strJoined);
  ASSERT_EQ(E().RecordCount(), 1);

  // Undo must restore exactly the 2045-character row and keep the control's invariants after such
  // a long row.
  ASSERT_TRUE(E().Undo());
  EXPECT_EQ(T(), strRow);
  EXPECT_FALSE(E().CanUndo());
  EXPECT_EDIT_INVARIANTS(E());
  ASSERT_TRUE(E().Redo());
  EXPECT_EQ(T(), strJoined);
  EXPECT_FALSE(E().CanRedo());
  EXPECT_EDIT_INVARIANTS(E());
}

TEST_F(UndoTest, OverwriteTypingUndoesOneCharacterAtATimeBackToTheTypedPlace) {
  Load(L"abcdef");
  E().SetOverwriteMode(TRUE);
  E().TypeText(L"XYZ");
  ASSERT_EQ(T(), L"XYZdef");
  // In overwrite mode each typed character gets a record of its own holding the character it
  // replaced: 'a', 'b' and 'c'.
  ASSERT_EQ(E().RecordTexts(), (Texts{L"a", L"b", L"c"}));
  EXPECT_TRUE(E().LastRecord()->m_dwFlags & TSR_UNDO_FLAG_OVERWRITE);

  const struct {
    const wchar_t* text;
    int caret;
  } afterUndo[] = {{L"XYcdef", 2}, {L"Xbcdef", 1}, {L"abcdef", 0}};
  for (const auto& step : afterUndo) {
    ASSERT_TRUE(E().Undo());
    EXPECT_EQ(T(), step.text);
    EXPECT_EQ(E().GetCurOffset(), step.caret);
  }
  // Redo runs oldest first again: the 'X' record comes back first, with the caret after it at 1.
  ASSERT_TRUE(E().Redo());
  EXPECT_EQ(T(), L"Xbcdef");
  EXPECT_EQ(E().GetCurOffset(), 1);
  ASSERT_TRUE(E().Redo());
  EXPECT_EQ(T(), L"XYcdef");
}

TEST_F(UndoTest, AReplacedTypedCharacterUndoesToTheTypedCharacterFirst) {
  Load(L"ab");
  E().SetCurOffset(2);
  E().m_chReplaced = L'(';
  E().m_strReplacement = L"()";
  E().Type(L'(');
  ASSERT_EQ(T(), L"ab()");
  // Three records make two steps: the first undo goes back to the '(' as typed, the second removes
  // it.
  EXPECT_EQ(E().RecordTexts(), (Texts{L"(", L"(", L"()"}));
  ASSERT_TRUE(E().Undo());
  EXPECT_EQ(T(), L"ab(");
  ASSERT_TRUE(E().Undo());
  EXPECT_EQ(T(), L"ab");
}

TEST_F(UndoTest, ThreeHundredRecordsAreKeptAndTheOldestGoes) {
  Load(L"");
  // Without a key history no character merges: one record each.
  for (int i = 0; i < 301; ++i) E().InsertChar(L'a', FALSE);
  EXPECT_EQ(E().RecordCount(), 300);
  EXPECT_EQ(E().m_nRemoved, 1);
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(E().Undo()) << i;
  // The dropped record's 'a' stays in the text, since no record remains that could take it back.
  EXPECT_EQ(T(), L"a");
  EXPECT_FALSE(E().Undo());
  EXPECT_EQ(E().m_failures.back(), 0x00000001u);
}

// ---- step lists ------------------------------------------------------------------------

TEST_F(UndoTest, StepListsNameEachStepByItsNewestRecordInTheOrderTheyWouldRun) {
  Load(L"abc");
  E().SetCurOffset(3);
  E().TypeText(L"de");  // Typing
  E().Enter();          // Enter
  E().SetSelection(0, 2);
  // The removal of the selection carries the Enter reason but is linked to the paste, so together
  // they form one step named Paste.
  E().PasteText(L"XY");  // the removal (reason Enter) linked to the Paste
  E().Tab();             // Tab

  CDWordArray arrUndo;
  E().GetUndoActionTypes(arrUndo);
  // The undo list runs newest step first, each named by its newest record.
  const std::vector<DWORD> expectUndo = {TSR_UNDO_REASON_TAB, TSR_UNDO_REASON_PASTE, TSR_UNDO_REASON_ENTER,
                                         TSR_UNDO_REASON_TYPING};
  ASSERT_EQ(arrUndo.GetSize(), static_cast<INT_PTR>(expectUndo.size()));
  for (size_t i = 0; i < expectUndo.size(); ++i) EXPECT_EQ(ReasonOf(arrUndo[static_cast<INT_PTR>(i)]), expectUndo[i]);

  E().Undo();
  E().Undo();
  E().Undo();
  CDWordArray arrRedo;
  // After three undos the redo list holds those steps in the order Redo would run them, oldest
  // first, while only the typing step stays undoable.
  E().GetRedoActionTypes(arrRedo);
  ASSERT_EQ(arrRedo.GetSize(), 3);
  EXPECT_EQ(ReasonOf(arrRedo[0]), TSR_UNDO_REASON_ENTER);
  EXPECT_EQ(ReasonOf(arrRedo[1]), TSR_UNDO_REASON_PASTE);
  EXPECT_EQ(ReasonOf(arrRedo[2]), TSR_UNDO_REASON_TAB);
  E().GetUndoActionTypes(arrUndo);
  ASSERT_EQ(arrUndo.GetSize(), 1);
  EXPECT_EQ(ReasonOf(arrUndo[0]), TSR_UNDO_REASON_TYPING);
  // Only the Enter step is undone past the typing, so the text is "abc" with "de" appended.
  EXPECT_EQ(T(), L"abcde");
}

TEST_F(UndoTest, EmptyingTheListForgetsTheStepsButNotTheModifiedState) {
  Load(L"");
  E().TypeText(L"ab cd");
  E().Undo();
  // The three records, two applied and the undone "cd", are all removed, and the text "ab " still
  // differs from the loaded empty text.
  E().EmptyUndoList();
  EXPECT_FALSE(E().CanUndo());
  EXPECT_FALSE(E().CanRedo());
  EXPECT_TRUE(E().IsModified());
  EXPECT_FALSE(E().Redo());
  EXPECT_EQ(E().m_failures.back(), 0x00000002u);
  EXPECT_EQ(E().m_nRemoved, 3);
}

// ---- the save point ----------------------------------------------------------------------

enum class Op { Type, Undo, Redo, Save };
// One row of a save-point case: the operation, the text typed for Op::Type only, and the text and
// modified flag expected after it.
struct Step {
  Op op;
  const wchar_t* typed;  // for Op::Type
  const wchar_t* text;   // the text after the step
  bool modified;
};

TEST_F(UndoTest, TheModifiedFlagFollowsTheSavePoint) {
  struct Case {
    const char* name;
    const wchar_t* loaded;
    std::vector<Step> steps;
  };
  // A save made with no records at all has no record to carry it, so undoing back to "x" in the
  // sixth case still shows a modified text.
  const Case cases[] = {
      {"a loaded text never saved: undoing everything is unmodified",
       L"x",
       {{Op::Type, L"ab", L"xab", true}, {Op::Undo, nullptr, L"x", false}, {Op::Redo, nullptr, L"xab", true}}},
      {"a save with every record applied",
       L"",
       {{Op::Type, L"ab", L"ab", true},
        {Op::Save, nullptr, L"ab", false},
        {Op::Type, L" cd", L"ab cd", true},
        {Op::Undo, nullptr, L"ab ", true},
        {Op::Undo, nullptr, L"ab", false},
        {Op::Redo, nullptr, L"ab ", true},
        {Op::Undo, nullptr, L"ab", false},
        {Op::Undo, nullptr, L"", true}}},
      {"a save with records waiting for redo",
       L"",
       {{Op::Type, L"one two", L"one two", true},
        {Op::Undo, nullptr, L"one ", true},
        {Op::Save, nullptr, L"one ", false},
        {Op::Undo, nullptr, L"one", true},
        {Op::Redo, nullptr, L"one ", false},
        {Op::Redo, nullptr, L"one two", true}}},
      {"a save after a redo with records still undone",
       L"",
       {{Op::Type, L"one two", L"one two", true},
        {Op::Undo, nullptr, L"one ", true},
        {Op::Undo, nullptr, L"one", true},
        {Op::Redo, nullptr, L"one ", true},
        {Op::Save, nullptr, L"one ", false},
        {Op::Redo, nullptr, L"one two", true},
        {Op::Undo, nullptr, L"one ", false},
        {Op::Undo, nullptr, L"one", true}}},
      {"a save with every record undone",
       L"",
       {{Op::Type, L"ab", L"ab", true},
        {Op::Undo, nullptr, L"", true},
        {Op::Save, nullptr, L"", false},
        {Op::Redo, nullptr, L"ab", true},
        {Op::Undo, nullptr, L"", false}}},
      {"a save with an empty list is never reached again",
       L"x",
       {{Op::Save, nullptr, L"x", false}, {Op::Type, L"ab", L"xab", true}, {Op::Undo, nullptr, L"x", true}}},
      {"a save whose record was dropped for new typing",
       L"",
       {{Op::Type, L"ab cd", L"ab cd", true},
        {Op::Save, nullptr, L"ab cd", false},
        {Op::Undo, nullptr, L"ab ", true},
        {Op::Type, L"x", L"ab x", true},
        {Op::Undo, nullptr, L"ab ", true},
        {Op::Redo, nullptr, L"ab x", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.loaded);
    // Typing starts at the end of the loaded text, so "x" plus "ab" gives "xab".
    E().SetCurOffset(E().GetTextLength());
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      SCOPED_TRACE(i);
      switch (s.op) {
        case Op::Type: E().TypeText(s.typed); break;
        case Op::Undo: ASSERT_TRUE(E().Undo()); break;
        case Op::Redo: ASSERT_TRUE(E().Redo()); break;
        case Op::Save: E().MarkSavePoint(); break;
      }
      EXPECT_EQ(T(), s.text);
      // The flag must follow the save exactly, clear only at the step where the save was made.
      EXPECT_EQ(E().IsModified() != FALSE, s.modified);
    }
  }
}

// When the limit drops records, the modified flag may clear only where the
// text really is the saved one.
TEST_F(UndoTest, TheLimitMovesOrLosesTheSavePoint) {
  // The save was made right after the record that the limit drops: undoing
  // every remaining record reaches exactly the saved text.
  Load(L"");
  // The 's' record is the one the 300 'a' records push out; the save sits right after it.
  E().InsertChar(L's', FALSE);
  E().MarkSavePoint();
  for (int i = 0; i < 300; ++i) E().InsertChar(L'a', FALSE);
  ASSERT_EQ(E().RecordCount(), 300);
  while (E().CanUndo()) E().Undo();
  // Undoing all 300 remaining records lands exactly on the saved text "s", so the flag clears; one
  // redo sets it again.
  EXPECT_EQ(T(), L"s");
  EXPECT_FALSE(E().IsModified());
  E().Redo();
  EXPECT_TRUE(E().IsModified());

  // The save was made with every record undone: once the limit drops a
  // record, undoing everything no longer gives the saved text back.
  Load(L"");
  E().InsertChar(L'u', FALSE);
  E().Undo();
  // The save is made with no record applied; the first 'a' typed afterwards drops the undone 'u'
  // record.
  E().MarkSavePoint();
  for (int i = 0; i < 301; ++i) E().InsertChar(L'a', FALSE);
  while (E().CanUndo()) E().Undo();
  // The limit dropped the oldest 'a', so undoing everything leaves "a" rather than the saved empty
  // text, and the flag stays set.
  EXPECT_EQ(T(), L"a");
  EXPECT_TRUE(E().IsModified());
  // A new save made here, with 300 records waiting for redo, is reached again by a redo followed
  // by an undo.
  E().MarkSavePoint();
  E().Redo();
  E().Undo();
  EXPECT_FALSE(E().IsModified());
}

TEST_F(UndoTest, AChangeLeftOutOfTheHistoryKeepsTheTextModified) {
  // A refused record: the change stands, so the text is modified and redoing
  // back to the saved record is not the saved text any more.
  Load(L"xy");
  E().Type(L'a');
  E().MarkSavePoint();
  // With recording off, the removal of 'y' changes the text without any record, so no step of the
  // history lines up with the saved text any more.
  E().m_bRecord = FALSE;
  E().SetSelection(2, 3);
  E().ClearSelection();
  E().m_bRecord = TRUE;
  ASSERT_EQ(T(), L"ax");
  EXPECT_TRUE(E().IsModified());
  E().Undo();
  E().Redo();
  // Undo and redo come back to the record the save was made at, but the text "ax" is not the saved
  // "axy", so it stays modified.
  EXPECT_EQ(T(), L"ax");
  EXPECT_TRUE(E().IsModified());
}

TEST_F(UndoTest, AColumnBlockKeepsTheTextModifiedAfterUndo) {
  // The block is not recorded and empties the history: undoing what came
  // after it does not make the loaded text unmodified.
  Load(L"ab\ncd");
  // The block puts 'X' and 'Y' in the same column of two rows, giving "aXb\ncYd"; it leaves no
  // record to undo.
  E().InsertTextBlock(L"X\nY", 1);
  ASSERT_EQ(T(), L"aXb\ncYd");
  E().SetCurOffset(0);
  E().Type(L'z');
  E().Undo();
  // Undoing 'z' stops at the block's text; the loaded text cannot be reached, so the flag stays
  // set.
  EXPECT_EQ(T(), L"aXb\ncYd");
  EXPECT_TRUE(E().IsModified());
}

// ---- merging that would make a record lie about the text --------------------------------

TEST_F(UndoTest, TypingMergesOnlyIntoARecordThatEndsWhereTheCharacterGoes) {
  struct Case {
    const char* name;
    std::function<void(CUndoEditCtrl&)> edit;
    int records;
  };
  const Case cases[] = {
      {"text inserted away from the caret",
       [](CUndoEditCtrl& e) {
         // The record's caret was at 3, its text went in at 8: typing at
         // 3 + 2 continues neither.
         e.SetCurOffset(3);
         e.PressKey('Q');
         e.InsertText(L"ab", 8, FALSE, FALSE, TRUE, FALSE);
         e.SetCurOffset(5);
         e.Type(L'x');
       },
       2},
      {"an overwrite record, insert mode switched without a key",
       [](CUndoEditCtrl& e) {
         e.SetOverwriteMode(TRUE);
         e.Type(L'x');
         e.SetOverwriteMode(FALSE);
         e.Type(L'y');
       },
       2},
      {"a text marked unmodified without a save",
       [](CUndoEditCtrl& e) {
         e.TypeText(L"ab");
         e.SetModified(FALSE);
         e.Type(L'c');
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(L"0123456789");
    c.edit(E());
    // Two records mean 'x' or 'c' was kept apart rather than merged into a record it does not
    // continue.
    EXPECT_EQ(E().RecordCount(), c.records);
    EXPECT_TRUE(E().IsModified());
    while (E().CanUndo()) ASSERT_TRUE(E().Undo());
    EXPECT_EQ(T(), L"0123456789");
    while (E().CanRedo()) ASSERT_TRUE(E().Redo());
    EXPECT_EDIT_INVARIANTS(E());
  }
}

// ---- replays -----------------------------------------------------------------------------

TEST_F(UndoTest, DeletionsMadeInOverwriteModeReplayAsDeletions) {
  struct Case {
    const char* name;
    std::function<void(CUndoEditCtrl&)> edit;
    const wchar_t* after;
  };
  const Case cases[] = {
      {"Delete",
       [](CUndoEditCtrl& e) {
         e.SetCurOffset(1);
         e.Delete();
       },
       L"acdef"},
      {"Backspace",
       [](CUndoEditCtrl& e) {
         e.SetCurOffset(1);
         e.Backspace();
       },
       L"bcdef"},
      {"a cleared selection",
       [](CUndoEditCtrl& e) {
         e.SetSelection(1, 4);
         e.ClearSelection();
       },
       L"aef"},
      {"a deletion record that carries the overwrite bit all the same",
       [](CUndoEditCtrl& e) {
         e.SetCurOffset(1);
         e.Delete();
         // The overwrite bit is forced onto the deletion record; undo and redo must still treat it
         // as a deletion.
         e.m_lstUndo.GetTail()->m_dwFlags = TSR_UNDO_FLAG_OVERWRITE;
       },
       L"acdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(L"abcdef");
    E().SetOverwriteMode(TRUE);
    c.edit(E());
    ASSERT_EQ(T(), c.after);
    ASSERT_TRUE(E().Undo());
    EXPECT_EQ(T(), L"abcdef");
    ASSERT_TRUE(E().Redo());
    EXPECT_EQ(T(), c.after);
    E().SetOverwriteMode(FALSE);
  }

  // Recorded in overwrite mode, a deletion is still no overwrite record.
  Load(L"abcdef");
  E().SetOverwriteMode(TRUE);
  E().SetCurOffset(1);
  E().Delete();
  // The flags are exactly the insert-mode bit, with no overwrite bit, although the mode was
  // overwrite.
  EXPECT_EQ(E().LastRecord()->m_dwFlags, DWORD{TSR_UNDO_FLAG_INSERT_MODE});
}

TEST_F(UndoTest, RecordsThatNoLongerFitTheTextChangeNothing) {
  struct Case {
    const char* name;
    DWORD kind;
    DWORD flags;
    int offset;
    const wchar_t* text;
  };
  const Case cases[] = {
      {"an insertion past the end", TSR_UNDO_TYPE_INSERT, TSR_UNDO_FLAG_INSERT_MODE, 100, L"abc"},
      {"an insertion before the start", TSR_UNDO_TYPE_INSERT, TSR_UNDO_FLAG_INSERT_MODE, -5, L"abc"},
      {"an insertion running past the end", TSR_UNDO_TYPE_INSERT, TSR_UNDO_FLAG_INSERT_MODE, 3, L"defgh"},
      {"an insertion of other text", TSR_UNDO_TYPE_INSERT, TSR_UNDO_FLAG_INSERT_MODE, 1, L"zz\n"},
      {"a deletion past the end", TSR_UNDO_TYPE_DELETE, TSR_UNDO_FLAG_INSERT_MODE, 6, L"x\ny"},
      {"an overwrite at the end", TSR_UNDO_TYPE_INSERT, TSR_UNDO_FLAG_OVERWRITE, 5, L"q"},
      {"an overwrite far away", TSR_UNDO_TYPE_INSERT, TSR_UNDO_FLAG_OVERWRITE, 1000, L"q"},
      {"an empty overwrite", TSR_UNDO_TYPE_INSERT, TSR_UNDO_FLAG_OVERWRITE, 0, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(L"ab\nde");
    // Each record is built by hand against "ab\nde", five characters long, e.g. an insertion of
    // "abc" at offset 100.
    auto* pAction = new TSR_EDIT_UNDO_ACTION;
    pAction->m_dwType = c.kind;
    pAction->m_dwFlags = c.flags;
    pAction->m_nActionOffset = c.offset;
    pAction->m_strText = c.text;
    E().AddUndoAction(pAction);
    // Undo would take out text that is not there, or put text where there is
    // no text; redo is free to put it back where it fits.
    ASSERT_TRUE(E().Undo());
    EXPECT_EQ(T(), L"ab\nde");
    EXPECT_EDIT_INVARIANTS(E());
    // Redo may change the text, so after redo and the undo that follows only the invariants are
    // checked.
    ASSERT_TRUE(E().Redo());
    EXPECT_EDIT_INVARIANTS(E());
    ASSERT_TRUE(E().Undo());
    EXPECT_EDIT_INVARIANTS(E());
  }
}

TEST_F(UndoTest, ARedoOfANewestRecordLinkedToNothingSucceeds) {
  // Enter in overwrite mode removes the selection linked to an insertion that
  // never comes.
  Load(L"abc");
  E().SetOverwriteMode(TRUE);
  E().SetSelection(0, 1);
  E().Enter();
  ASSERT_EQ(T(), L"bc");
  // The removal is linked to a following record that never comes, yet it still counts as a single
  // step.
  ASSERT_TRUE(E().LastRecord()->m_bLinked);
  EXPECT_EQ(E().UndoSteps(), 1);
  ASSERT_TRUE(E().Undo());
  EXPECT_EQ(T(), L"abc");
  EXPECT_EQ(E().RedoSteps(), 1);
  E().m_failures.clear();
  // Redo of that lone linked record succeeds and records no failure code.
  EXPECT_TRUE(E().Redo());
  EXPECT_EQ(T(), L"bc");
  EXPECT_TRUE(E().m_failures.empty());
}

TEST_F(UndoTest, AnIndentationRecordReplaysThroughTheRowWorkerAndPlacesTheCaret) {
  Load(L"a\nb\nc");
  auto* pData = new TSR_EDIT_UNDO_INDENT_DATA;
  pData->m_nStart = 0;
  // The text is five characters, so an end of 40 lies beyond it.
  pData->m_nEnd = 40;  // past the text: the rows are clamped to it
  pData->m_bIndent = TRUE;
  pData->m_arrTexts.Add(CString(L"\t"));
  E().SetSelection(0, 3);
  E().SetLastUndoReason(TSR_UNDO_REASON_INDENT);
  E().AddUndoActionWithData(pData, TSR_UNDO_TYPE_DATA, TRUE);
  // The record stores the caret at the selection's end, 3.
  ASSERT_EQ(E().LastRecord()->m_nCursorOffset, 3);
  EXPECT_EQ(E().LastRecord()->m_dwType, DWORD{TSR_UNDO_TYPE_DATA} | TSR_UNDO_REASON_INDENT);

  E().SetCurOffset(0);
  ASSERT_TRUE(E().Undo());
  // Undo moves the caret from 0 back to the stored 3 and leaves no selection, both ends reading
  // -1.
  EXPECT_EQ(E().GetCurOffset(), 3);
  int nAnchor = 0;
  int nEnd = 0;
  E().GetSel(nAnchor, nEnd);
  EXPECT_EQ(nAnchor, -1);
  EXPECT_EQ(nEnd, -1);
  EXPECT_EDIT_INVARIANTS(E());
  ASSERT_TRUE(E().Redo());
  EXPECT_EDIT_INVARIANTS(E());
}

TEST_F(UndoTest, UndoAndRedoRefuseWithTheirCodesAndChangeNothing) {
  Load(L"abc");
  E().m_failures.clear();
  EXPECT_FALSE(E().CanUndo());
  EXPECT_FALSE(E().CanRedo());
  EXPECT_FALSE(E().Undo());
  EXPECT_FALSE(E().Redo());
  // A freshly loaded text has no history: each call refuses, and the two codes appear in call
  // order.
  EXPECT_EQ(E().m_failures, (std::vector<DWORD>{0x00000001, 0x00000002}));
  EXPECT_EQ(T(), L"abc");
  // Refused calls leave both the text and the modified flag untouched.
  EXPECT_FALSE(E().IsModified());
}

}  // namespace

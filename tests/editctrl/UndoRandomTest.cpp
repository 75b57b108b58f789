// Thousands of random edits of every kind, with undo, redo and saves mixed
// in: each undo step must lead back to the text from before that step, each
// redo step forward again, and the modified flag must be clear exactly when
// the text is the saved one.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/editctrl/UndoTestProbe.h"

namespace {

class UndoRandomTest : public UndoTestBase {
protected:
  int Rand(int nLo, int nHi) { return std::uniform_int_distribution<int>(nLo, nHi)(m_rng); }
  bool Chance(int nPercent) { return Rand(0, 99) < nPercent; }
  int RandOffset() { return Rand(0, E().GetTextLength()); }

  std::wstring RandomWords(int nMax) {
    static const wchar_t kChars[] = L"abcdefghijklmnopqrstuvwxyzQXZ0123456789   .,;-=\t";
    std::wstring s;
    const int n = Rand(1, nMax);
    for (int i = 0; i < n; ++i) s += kChars[Rand(0, static_cast<int>(std::size(kChars)) - 2)];
    return s;
  }

  std::wstring RandomText() {
    std::wstring s;
    const int nRows = Rand(1, 30);
    for (int r = 0; r < nRows; ++r) {
      if (r > 0) s += L'\n';
      for (int i = Rand(0, 3); i > 0; --i) s += Chance(70) ? L' ' : L'\t';
      // Now and then a long row, that typing and inserting make longer.
      s += Chance(5) ? std::wstring(static_cast<size_t>(Rand(2030, 5000)), L'w') : RandomWords(60);
    }
    return s;
  }

  // Text as the clipboard could hold it: line ends of both kinds, and now and
  // then a long line.
  std::wstring RandomPaste() {
    std::wstring s = RandomWords(20);
    if (Chance(30)) s += Chance(50) ? L"\r\n" : L"\n";
    if (Chance(30)) s += RandomWords(20);
    if (Chance(3)) s += std::wstring(static_cast<size_t>(Rand(2040, 2200)), L'p');
    return s;
  }

  void RandomSelection() { E().SetSelection(RandOffset(), RandOffset(), FALSE, FALSE); }

  // One random edit the way a person makes it.
  void RandomEdit() {
    CUndoEditCtrl& e = E();
    switch (Rand(0, 13)) {
      case 0:
      case 1:
      case 2: {
        static const wchar_t kTyped[] = L"abcdefghijklmnopqrstuvwxyzXYZ0123456789    .,;-";
        const int nRun = Rand(1, 8);
        for (int i = 0; i < nRun; ++i) {
          e.Type(kTyped[Rand(0, static_cast<int>(std::size(kTyped)) - 2)]);
          Recorded();
          if (HasFatalFailure()) return;
        }
        return;
      }
      case 3: e.Enter(); break;
      case 4: e.Tab(); break;
      case 5: e.Delete(); break;
      case 6: e.Backspace(); break;
      case 7:
        RandomSelection();
        e.ClearSelection();
        break;
      case 8: {
        e.SetLastUndoReason(TSR_UNDO_REASON_DELETE);
        e.DeleteText(RandOffset(), RandOffset(), Chance(50));
        break;
      }
      case 9:
        if (Chance(50)) RandomSelection();
        e.PasteText(RandomPaste().c_str(), Chance(80) ? TSR_UNDO_REASON_PASTE : TSR_UNDO_REASON_REPLACE);
        break;
      case 10: {
        const int nLength = e.GetTextLength();
        if (nLength < 2) return;
        const int nStart = Rand(0, nLength - 1);
        const int nEnd = Rand(nStart + 1, std::min(nLength, nStart + 40));
        const int nDrop = Chance(50) ? Rand(0, nStart) : Rand(nEnd, nLength);
        if (nDrop >= nStart && nDrop <= nEnd) return;
        e.DragMove(nStart, nEnd, nDrop);
        break;
      }
      case 11:
        // The Insert key.
        e.PressKey(0x2D);
        e.SetOverwriteMode(!e.GetOverwriteMode());
        return;
      case 12:
        // A click somewhere, or a caret key.
        if (Chance(50)) e.PressKey(Rand(0x21, 0x28));
        if (Chance(20)) RandomSelection();
        else e.SetCurOffset(RandOffset());
        return;
      default: e.Enter(); break;
    }
    Recorded();
  }

  // Brings the expected history up to date after an edit.
  void Recorded() {
    ASSERT_EDIT_INVARIANTS(E());
    if (!m_bTrackSteps) return;
    const std::wstring strNow = T();
    const int nSteps = E().UndoSteps();
    const int nAdded = E().RecordCount() - m_nRecords + (E().m_nRemoved - m_nRemoved);
    const bool bMerged = nAdded == 0 && strNow != m_texts[static_cast<size_t>(m_nCur)].value();
    m_nRecords = E().RecordCount();
    m_nRemoved = E().m_nRemoved;
    if (nAdded == 0 && !bMerged) {
      ASSERT_EQ(nSteps, m_nCur);
    } else {
      ++m_nEdits;
      m_texts.resize(static_cast<size_t>(m_nCur) + 1);
      if (nSteps > m_nCur) {
        // A character typed into a full row breaks the row as a step of its
        // own first; the text between the two steps is learnt on the way back.
        ASSERT_LE(nSteps, m_nCur + 2);
        if (nSteps == m_nCur + 2) m_texts.emplace_back();
        m_texts.emplace_back(strNow);
        if (m_nSaved > m_nCur) m_nSaved = -1;
        m_nCur = nSteps;
      } else {
        // Typing that went on, or a record linked to the last one.
        ASSERT_EQ(nSteps, m_nCur) << "records added: " << nAdded;
        m_texts.back() = strNow;
        if (m_nSaved >= m_nCur) m_nSaved = -1;
      }
      ASSERT_FALSE(E().CanRedo());
    }
    ExpectModifiedFlag();
  }

  void ExpectStepText(const char* pszHow) {
    std::optional<std::wstring>& strExpected = m_texts[static_cast<size_t>(m_nCur)];
    if (!strExpected) strExpected = T();
    ASSERT_EQ(T(), *strExpected) << "after " << pszHow << " to step " << m_nCur;
  }

  void ExpectModifiedFlag() {
    EXPECT_EQ(E().IsModified() != FALSE, m_nSaved != m_nCur) << "saved " << m_nSaved << ", at " << m_nCur;
  }

  void UndoStep() {
    ASSERT_EQ(E().Undo() != FALSE, m_nCur > 0);
    if (m_nCur > 0) --m_nCur;
    ExpectStepText("undo");
    ASSERT_EDIT_INVARIANTS(E());
    ExpectModifiedFlag();
  }

  void RedoStep() {
    const int nLast = static_cast<int>(m_texts.size()) - 1;
    ASSERT_EQ(E().Redo() != FALSE, m_nCur < nLast);
    if (m_nCur < nLast) ++m_nCur;
    ExpectStepText("redo");
    ASSERT_EDIT_INVARIANTS(E());
    ExpectModifiedFlag();
  }

  void ExpectUnmodifiedOnlyAt(const std::wstring& strSaved) {
    if (!E().IsModified()) {
      ASSERT_EQ(T(), strSaved) << "unmodified";
    }
  }

  void Save() {
    E().MarkSavePoint();
    // A save with nothing recorded leaves no record to carry it.
    m_nSaved = E().RecordCount() == 0 ? -1 : m_nCur;
    ExpectModifiedFlag();
  }

  void StartEpisode(bool bPainted) {
    NewControl(bPainted);
    E().m_nUndoLimit = 1 << 20;
    Load(RandomText().c_str());
    E().SetCurOffset(RandOffset());
    m_texts.assign(1, T());
    m_nCur = 0;
    m_nSaved = 0;
    m_nRecords = 0;
    m_nRemoved = E().m_nRemoved;
  }

  std::mt19937 m_rng;
  std::vector<std::optional<std::wstring>> m_texts;  // the text with k steps applied
  int m_nCur = 0;
  int m_nSaved = 0;  // steps applied at the save, -1 when it cannot be reached
  int m_nRecords = 0;
  int m_nRemoved = 0;
  int m_nEdits = 0;  // edits that changed the history
  bool m_bTrackSteps = true;
};

TEST_F(UndoRandomTest, EveryStepUndoesAndRedoesToTheTextsItJoined) {
  for (unsigned nSeed = 1; nSeed <= 8; ++nSeed) {
    SCOPED_TRACE(testing::Message() << "seed " << nSeed);
    m_rng.seed(nSeed);
    // Painting costs most of the time; one episode keeps it, to replay into
    // a control that draws itself after every change.
    StartEpisode(nSeed == 1);
    const std::wstring strOriginal = T();
    for (int nOp = 0; nOp < 700; ++nOp) {
      const int nKind = Rand(0, 99);
      if (nKind < 10) {
        for (int i = Rand(1, 4); i > 0; --i) UndoStep();
      } else if (nKind < 16) {
        for (int i = Rand(1, 3); i > 0; --i) RedoStep();
      } else if (nKind < 18) {
        Save();
      } else {
        RandomEdit();
      }
      if (HasFatalFailure()) return;
    }
    // The final text has every recorded step applied.
    while (m_nCur < static_cast<int>(m_texts.size()) - 1) RedoStep();
    const std::wstring strFinal = T();
    while (m_nCur > 0) {
      UndoStep();
      if (HasFatalFailure()) return;
    }
    EXPECT_EQ(T(), strOriginal);
    EXPECT_FALSE(E().CanUndo());
    while (m_nCur < static_cast<int>(m_texts.size()) - 1) {
      RedoStep();
      if (HasFatalFailure()) return;
    }
    EXPECT_EQ(T(), strFinal);
    EXPECT_FALSE(E().CanRedo());
  }
  EXPECT_GT(m_nEdits, 4000);
}

// With the real limit the oldest changes go for good: the text must still
// never pass for the saved one when it is not, wherever the save was made.
TEST_F(UndoRandomTest, UnderTheLimitTheTextIsUnmodifiedOnlyWhenItIsTheSavedOne) {
  m_bTrackSteps = false;
  int nMostRecords = 0;
  // Saves and column blocks per thousand operations. Without a save the
  // loaded text stays the saved one; rare saves let the limit drop the record
  // that carries the save; a block cuts the history off.
  const struct {
    int saves;
    int blocks;
  } kEpisodes[] = {{0, 0}, {1, 0}, {20, 3}};
  for (unsigned nSeed = 0; nSeed < std::size(kEpisodes); ++nSeed) {
    SCOPED_TRACE(testing::Message() << "seed " << nSeed);
    m_rng.seed(nSeed + 101);
    NewControl(false);
    Load(RandomText().c_str());
    std::wstring strSaved = T();
    for (int nOp = 0; nOp < 2000; ++nOp) {
      const int nKind = Rand(0, 999);
      if (nKind < 50) {
        const BOOL bCan = E().CanUndo();
        ASSERT_EQ(E().Undo(), bCan);
      } else if (nKind < 80) {
        const BOOL bCan = E().CanRedo();
        ASSERT_EQ(E().Redo(), bCan);
      } else if (nKind < 80 + kEpisodes[nSeed].saves) {
        E().MarkSavePoint();
        strSaved = T();
      } else if (nKind >= 100 && nKind < 100 + kEpisodes[nSeed].blocks) {
        // A column block, which the history cannot take back.
        E().InsertTextBlock((RandomWords(5) + L"\n" + RandomWords(5)).c_str(), RandOffset(), TRUE);
      } else {
        RandomEdit();
      }
      if (HasFatalFailure()) return;
      ASSERT_EDIT_INVARIANTS(E());
      ASSERT_LE(E().RecordCount(), 300);
      nMostRecords = std::max(nMostRecords, E().RecordCount());
      ASSERT_NO_FATAL_FAILURE(ExpectUnmodifiedOnlyAt(strSaved)) << "after operation " << nOp;
    }
    // What is left of the history still goes back and forth.
    while (E().CanRedo()) {
      ASSERT_TRUE(E().Redo());
      ASSERT_NO_FATAL_FAILURE(ExpectUnmodifiedOnlyAt(strSaved));
    }
    const std::wstring strNewest = T();
    while (E().CanUndo()) {
      ASSERT_TRUE(E().Undo());
      ASSERT_NO_FATAL_FAILURE(ExpectUnmodifiedOnlyAt(strSaved));
    }
    while (E().CanRedo()) ASSERT_TRUE(E().Redo());
    EXPECT_EQ(T(), strNewest);
  }
  EXPECT_EQ(nMostRecords, 300);
}

}  // namespace

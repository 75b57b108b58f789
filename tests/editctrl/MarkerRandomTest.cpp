// Random edits with line feeds, undo and redo over random bookmarks and
// line-colour markers: after every step each marker covers the rows that a
// model maps its rows to through the text changes, every marker lies in the
// text, and the list keeps its priority and row order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "tests/editctrl/MarkerTestSupport.h"

namespace {

// The model's view of one marker: its first and last row.
struct ModelRows {
  // First and last row, both inclusive: equal for a bookmark, and m_nLine plus m_nLineCount for a
  // line-colour marker.
  int nFirst;
  int nLast;
};

// Follows the text changes the control reports, from a copy of the text
// before each of them.
class CModelCtrl : public marker_test::CMarkerCtrl {
public:
  // The base runs first, then the model is moved using m_before, the text as it was before this
  // change. Only after that is m_before refreshed. Swapping the last two steps would make rowOf
  // count feeds in the already changed text.
  void NotifyTextChanged(int nOffset, const CString& strText, BOOL bInserted) override {
    CMarkerCtrl::NotifyTextChanged(nOffset, strText, bInserted);
    if (m_pModel != nullptr) ApplyToModel(nOffset, strText.str(), bInserted != FALSE);
    m_before = GetText().str();
  }

  // Only line feeds change row numbers, so a change without one leaves the model alone. rowOf
  // counts the feeds in the old text before an offset.
  void ApplyToModel(int nOffset, const std::wstring& text, bool bInserted) {
    const int nFeeds = static_cast<int>(std::count(text.begin(), text.end(), L'\n'));
    if (nFeeds == 0) return;
    auto rowOf = [&](int nPos) {
      return static_cast<int>(std::count(m_before.begin(), m_before.begin() + nPos, L'\n'));
    };
    auto atRowStart = [&](int nPos) { return nPos == 0 || m_before[static_cast<size_t>(nPos) - 1] == L'\n'; };
    auto atRowEnd = [&](int nPos) {
      return nPos == static_cast<int>(m_before.size()) || m_before[static_cast<size_t>(nPos)] == L'\n';
    };
    if (bInserted) {
      // The rows from the first that starts at or after the insertion move down.
      const int nFrom = atRowStart(nOffset) ? rowOf(nOffset) : rowOf(nOffset) + 1;
      for (auto& [p, rows] : *m_pModel) {
        if (rows.nFirst >= nFrom) rows.nFirst += nFeeds;
        if (rows.nLast >= nFrom) rows.nLast += nFeeds;
      }
      return;
    }
    // nRow1 is the row where the deletion begins. nCutFirst to nCutLast are the rows deleted
    // whole: the first row counts only if the cut starts at its start, the last only if it ends at
    // a row end. Example: in "a\nb\nc", deleting "b\n" at 2 cuts only row 1.
    const int nEnd = nOffset + static_cast<int>(text.size());
    const int nRow1 = rowOf(nOffset);
    // Rows removed whole; the rows after the first row join it.
    const int nCutFirst = atRowStart(nOffset) ? nRow1 : nRow1 + 1;
    const int nCutLast = atRowEnd(nEnd) ? rowOf(nEnd) : rowOf(nEnd) - 1;
    // Rows up to nRow1 keep their numbers. Later rows move up by the number of deleted feeds, but
    // never above nRow1, because the partly deleted rows join it.
    auto map = [&](int nRow) { return nRow <= nRow1 ? nRow : std::max(nRow - nFeeds, nRow1); };
    auto cut = [&](int nRow) { return nCutFirst <= nRow && nRow <= nCutLast; };
    for (auto it = m_pModel->begin(); it != m_pModel->end();) {
      ModelRows& rows = it->second;
      if (cut(rows.nFirst) && cut(rows.nLast)) {
        it = m_pModel->erase(it);
        continue;
      }
      // An end lying in the cut moves to the nearest row that survives before mapping: a first row
      // to just after the cut, a last row to just before it.
      const int nFirst = cut(rows.nFirst) ? nCutLast + 1 : rows.nFirst;
      const int nLast = cut(rows.nLast) ? nCutFirst - 1 : rows.nLast;
      rows.nFirst = map(nFirst);
      rows.nLast = map(nLast);
      ++it;
    }
  }

  // Null while WM_SETTEXT loads the starting text, so that load does not move the model.
  std::map<const CTsrEditMarker*, ModelRows>* m_pModel = nullptr;
  std::wstring m_before;
};

class MarkerRandomTest : public EditCtrlTest {};

TEST_F(MarkerRandomTest, MarkersFollowAModelOfTheRowsThroughEditsUndoAndRedo) {
  // Each seed gets a new control, text and model, so a failure is reproduced by its seed alone.
  for (unsigned nSeed = 1; nSeed <= 24; ++nSeed) {
    SCOPED_TRACE(testing::Message() << "seed " << nSeed);
    auto pCtrl = std::make_unique<CModelCtrl>();
    ASSERT_TRUE(pCtrl->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_pParent.get(), 1003));
    std::mt19937 rng(nSeed);
    auto pick = [&](int nLo, int nHi) { return std::uniform_int_distribution<int>(nLo, nHi)(rng); };

    std::wstring start;
    // 5 to 30 rows of up to six letters, each ending in a line feed, so the text ends with an
    // empty row.
    for (int i = 0, n = pick(5, 30); i < n; ++i) start += std::wstring(static_cast<size_t>(pick(0, 6)), L'a') + L"\n";
    pCtrl->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(start.c_str()));
    std::map<const CTsrEditMarker*, ModelRows> model;
    // m_before must hold the loaded text before the model is attached, or the first change would
    // be traced against an empty text.
    pCtrl->m_before = pCtrl->GetText().str();
    pCtrl->m_pModel = &model;

    auto randomText = [&] {
      std::wstring s;
      for (int i = 0, n = pick(1, 8); i < n; ++i) s += pick(0, 2) == 0 ? L'\n' : L'x';
      return s;
    };
    for (int nStep = 0; nStep < 150; ++nStep) {
      const int nLength = pCtrl->GetTextLength();
      const int nRows = pCtrl->GetRowCount();
      std::string what;
      // Values 0 to 8: insertions and deletions each take two of them, and 8 falls to redo.
      switch (pick(0, 8)) {
        case 0: {
          what = "bookmark";
          auto* p = new CTsrEditMarker;
          // Lines run from 0 to GetRowCount inclusive, the same bound checked after each step.
          p->m_nLine = pick(0, nRows);
          // One marker in four gets a different type, so the list mixes types.
          p->m_dwMarkerType = pick(0, 3) == 0 ? DWORD{0x10000} : DWORD{TSR_MARKER_BOOKMARK};
          p->m_unPriority = static_cast<UINT>(pick(0, 1));
          ASSERT_NE(pCtrl->AddMarker(p, FALSE), nullptr);
          model[p] = {p->m_nLine, p->m_nLine};
          break;
        }
        case 1: {
          what = "line colour";
          const int nLine = pick(0, nRows);
          // The count keeps the marker's last row, nLine plus nCount, within nRows.
          const int nCount = pick(0, std::min(4, nRows - nLine));
          const POSITION pos = pCtrl->SetLineColorMarker(nLine, 0, 0, pick(0, 1), nCount, TSR_MARKER_LINE_COLOR,
                                                         static_cast<UINT>(pick(0, 1)));
          ASSERT_NE(pos, nullptr);
          model[static_cast<CTsrEditMarker*>(pCtrl->m_lstMarkers.GetAt(pos))] = {nLine, nLine + nCount};
          break;
        }
        case 2:
        case 3:
          what = "insert";
          pCtrl->InsertText(randomText().c_str(), pick(0, nLength), FALSE);
          break;
        case 4:
        case 5: {
          what = "delete";
          const int a = pick(0, nLength);
          // b is clamped to the length; a equal to b deletes nothing.
          const int b = std::min(nLength, a + pick(0, 12));
          pCtrl->DeleteText(a, b, FALSE);
          break;
        }
        case 6:
          what = pick(0, 1) == 0 ? "enter" : "delete key";
          pCtrl->SetCaret(pick(0, nLength), FALSE, FALSE);
          if (what == "enter") pCtrl->InsertNewLine(FALSE);
          else pCtrl->DeleteChar(FALSE);
          break;
        case 7:
          what = "undo";
          // The model sees undo and redo only through NotifyTextChanged, so the checks below hold
          // only if they report their text changes there.
          pCtrl->Undo(TRUE, FALSE);
          break;
        default:
          what = "redo";
          pCtrl->Redo(TRUE, FALSE);
          break;
      }
      SCOPED_TRACE(testing::Message() << "step " << nStep << " " << what);

      // The same markers, on the model's rows, inside the text, in order.
      ASSERT_EQ(static_cast<size_t>(pCtrl->m_lstMarkers.GetCount()), model.size());
      const CTsrEditMarker* pPrev = nullptr;
      for (POSITION pos = pCtrl->m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
        const auto* p = static_cast<const CTsrEditMarker*>(pCtrl->m_lstMarkers.GetNext(pos));
        const auto it = model.find(p);
        ASSERT_NE(it, model.end());
        const auto* pColor = DYNAMIC_DOWNCAST(CTsrLineColorMarker, const_cast<CTsrEditMarker*>(p));
        // A bookmark's last row is its first; a line-colour marker adds its count.
        const int nLast = p->m_nLine + (pColor != nullptr ? pColor->m_nLineCount : 0);
        ASSERT_EQ(p->m_nLine, it->second.nFirst);
        ASSERT_EQ(nLast, it->second.nLast);
        ASSERT_GE(p->m_nLine, 0);
        ASSERT_LE(nLast, pCtrl->GetRowCount());
        if (pPrev != nullptr) {
          // The list runs from the highest priority down, and by ascending line within one
          // priority.
          ASSERT_GE(pPrev->m_unPriority, p->m_unPriority);
          if (pPrev->m_unPriority == p->m_unPriority) {
            ASSERT_LE(pPrev->m_nLine, p->m_nLine);
          }
        }
        pPrev = p;
      }
      ASSERT_EDIT_INVARIANTS(*pCtrl);
    }
    // The map is destroyed before the control, so the pointer is cleared before the control's
    // destruction could report anything through it.
    pCtrl->m_pModel = nullptr;
  }
}

}  // namespace

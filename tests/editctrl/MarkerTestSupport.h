// A control whose marker hooks a test can answer, in a fixture with helpers
// for texts of numbered rows and for reading the marker list back.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "tests/support/EditCtrlFixture.h"

namespace marker_test {

class CMarkerCtrl : public CTestEditCtrl {
public:
  using CTsrEditCtrl::m_bGradientMarkers;
  using CTsrEditCtrl::m_clrBack;
  using CTsrEditCtrl::m_clrText;
  using CTsrEditCtrl::m_nFirstVisibleRow;

  BOOL CanMoveMarker(CTsrEditMarker* /*pMarker*/) override { return m_bCanMove; }
  BOOL CanRemoveMarker(CTsrEditMarker* /*pMarker*/) override { return m_bCanRemove; }
  BOOL OnRemoveMarker(CTsrEditMarker* pMarker, POSITION pos) override {
    // The position handed over is the marker's own.
    if (m_lstMarkers.GetAt(pos) != pMarker) m_bBadPosition = TRUE;
    m_toldRemoved.push_back(pMarker->m_nLine);
    return m_bAllowRemove;
  }

  // Another kind of glyph under or over the bookmarks: a red cell.
  void OnDrawMarker(CDC* pDC, CRect rect, const CTsrEditMarker* pMarker) override {
    if ((pMarker->m_dwMarkerType & kRedGlyph) != 0) {
      pDC->FillSolidRect(&rect, RGB(255, 0, 0));
      return;
    }
    CTestEditCtrl::OnDrawMarker(pDC, rect, pMarker);
  }
  static constexpr DWORD kRedGlyph = 0x10000;

  BOOL m_bCanMove = TRUE;
  BOOL m_bCanRemove = TRUE;
  BOOL m_bAllowRemove = TRUE;
  BOOL m_bBadPosition = FALSE;
  std::vector<int> m_toldRemoved;
};

class MarkerTest : public EditCtrlTest {
protected:
  void SetUp() override {
    EditCtrlTest::SetUp();
    m_pCtrl = std::make_unique<CMarkerCtrl>();
    ASSERT_TRUE(m_pCtrl->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_pParent.get(), 1002));
  }
  void TearDown() override {
    if (m_pCtrl) {
      EXPECT_FALSE(m_pCtrl->m_bBadPosition);
    }
    m_pCtrl.reset();
    EditCtrlTest::TearDown();
  }

  // Rows "r00" to "rNN": nLineFeeds line feeds, each row three characters.
  void SetRows(int nLineFeeds) {
    CString str;
    for (int i = 0; i <= nLineFeeds; ++i) {
      CString row;
      row.Format(L"r%02d", i % 100);
      str += row;
      if (i < nLineFeeds) str += L"\n";
    }
    m_pCtrl->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(str.GetString()));
  }

  static CTsrEditMarker* NewMarker(int nLine, DWORD dwType, DWORD_PTR dwData = 0, UINT unPriority = 0) {
    auto* p = new CTsrEditMarker;
    p->m_nLine = nLine;
    p->m_dwMarkerType = dwType;
    p->m_dwData = dwData;
    p->m_unPriority = unPriority;
    return p;
  }
  void AddBookmark(int nLine, unsigned long long data = 0, DWORD dwType = TSR_MARKER_BOOKMARK, UINT unPriority = 0) {
    ASSERT_NE(m_pCtrl->AddMarker(NewMarker(nLine, dwType, static_cast<DWORD_PTR>(data), unPriority), FALSE), nullptr);
  }

  std::vector<CTsrEditMarker*> List() const {
    std::vector<CTsrEditMarker*> v;
    for (POSITION pos = m_pCtrl->m_lstMarkers.GetHeadPosition(); pos != nullptr;)
      v.push_back(static_cast<CTsrEditMarker*>(m_pCtrl->m_lstMarkers.GetNext(pos)));
    return v;
  }
  // Lines of the markers with any of the bits, in list order.
  std::vector<int> Lines(DWORD dwTypes) const {
    std::vector<int> v;
    for (const CTsrEditMarker* p : List())
      if ((p->m_dwMarkerType & dwTypes) != 0) v.push_back(p->m_nLine);
    return v;
  }
  // (line, line count) of the line-colour markers, in list order.
  std::vector<std::pair<int, int>> ColorRanges() const {
    std::vector<std::pair<int, int>> v;
    for (CTsrEditMarker* p : List())
      if (const auto* pColor = DYNAMIC_DOWNCAST(CTsrLineColorMarker, p))
        v.emplace_back(pColor->m_nLine, pColor->m_nLineCount);
    return v;
  }
  int Offset(int nRow, int nCol) { return m_pCtrl->RowToOffset(nRow, FALSE) + nCol; }

  template <typename EditT>
  void Apply(const EditT& edit) {
    if (edit.bInsert) {
      ASSERT_TRUE(m_pCtrl->InsertText(edit.pszText, Offset(edit.nRow, edit.nCol), FALSE));
    } else {
      ASSERT_TRUE(m_pCtrl->DeleteText(Offset(edit.nRow, edit.nCol), Offset(edit.nEndRow, edit.nEndCol), FALSE));
    }
  }

  std::unique_ptr<CMarkerCtrl> m_pCtrl;
};

}  // namespace marker_test

// Markers: the two classes on their own, the control's ordered list, going
// to bookmarks, and how markers follow rows through edits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/editctrl/MarkerTestSupport.h"

namespace {

using marker_test::CMarkerCtrl;
using marker_test::MarkerTest;

// ---- the classes ------------------------------------------------------------------------

TEST(MarkerClassTest, IsInLinesOfBothClasses) {
  CTsrEditMarker bookmark;
  bookmark.m_nLine = 5;
  CTsrLineColorMarker color;
  color.m_nLine = 5;
  color.m_nLineCount = 3;  // rows 5 to 8
  // IsInLines answers 0 when the marker misses the range, 1 when all its rows lie in it, and 2
  // when only some do. Example: rows 5 to 8 against 6..7 give 2, against 0..20 give 1.
  struct Case {
    int nFirst, nLast, nBookmark, nColor;
  };
  const Case cases[] = {
      {0, 4, 0, 0}, {9, 12, 0, 0},  // both miss
      {5, 5, 1, 2}, {0, 5, 1, 2},   // the first row only
      {8, 8, 0, 2}, {8, 20, 0, 2},  // the last row only
      {5, 8, 1, 1}, {0, 20, 1, 1},  // all rows inside
      {6, 7, 0, 2},                 // a cut inside
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bookmark.IsInLines(c.nFirst, c.nLast), c.nBookmark) << c.nFirst << ".." << c.nLast;
    EXPECT_EQ(color.IsInLines(c.nFirst, c.nLast), c.nColor) << c.nFirst << ".." << c.nLast;
  }
}

TEST(MarkerClassTest, OnDeleteLinesTrimsToTheRowsThatStay) {
  // Rows 4 to 8; the numbers stay those before the deletion.
  struct Case {
    const char* what;
    int nFirst, nLast;
    int nLine, nCount;
  };
  const Case cases[] = {
      {"rows above", 0, 3, 4, 4},
      {"rows below", 9, 12, 4, 4},
      {"all rows inside", 2, 10, 4, 4},
      {"tail cut", 7, 10, 4, 2},
      {"head cut: the first row that stays", 1, 5, 6, 2},
      {"head cut of the first row only", 4, 4, 5, 3},
      {"cut inside keeps the ends until the rows close up", 5, 6, 4, 4},
  };
  for (const Case& c : cases) {
    CTsrLineColorMarker marker;
    marker.m_nLine = 4;
    marker.m_nLineCount = 4;
    marker.OnDeleteLines(c.nFirst, c.nLast);
    EXPECT_EQ(marker.m_nLine, c.nLine) << c.what;
    EXPECT_EQ(marker.m_nLineCount, c.nCount) << c.what;
  }
  // The base class keeps its line even when the deleted rows cover it.
  CTsrEditMarker bookmark;
  bookmark.m_nLine = 4;
  bookmark.OnDeleteLines(0, 10);
  EXPECT_EQ(bookmark.m_nLine, 4);
}

TEST(MarkerClassTest, CopiesKeepTheirOwnDataAndOnlyCopyFromTakesTheColours) {
  CTsrLineColorMarker src;
  src.m_nLine = 3;
  src.m_dwMarkerType = 0x20004;
  src.m_unPriority = 2;
  src.m_dwData = 77;
  src.m_clrText = RGB(1, 2, 3);
  src.m_clrBack = RGB(4, 5, 6);
  src.m_nLineCount = 9;
  src.m_bWholeRow = TRUE;

  CTsrLineColorMarker assigned;
  assigned.m_dwData = 5;
  // Assignment takes line, type and priority only. The target keeps its own m_dwData, 5 rather
  // than 77, and its default colours and count.
  assigned = src;
  EXPECT_EQ(assigned.m_nLine, 3);
  EXPECT_EQ(assigned.m_dwMarkerType, 0x20004u);
  EXPECT_EQ(assigned.m_unPriority, 2u);
  EXPECT_EQ(assigned.m_dwData, 5u);
  EXPECT_EQ(assigned.m_clrText, static_cast<COLORREF>(-1));
  EXPECT_EQ(assigned.m_nLineCount, 0);

  CTsrLineColorMarker copied;
  // CopyFrom also takes the colours, count and whole-row flag, but the data stays at the fresh
  // object's 0.
  copied.CopyFrom(src);
  EXPECT_EQ(copied.m_nLine, 3);
  EXPECT_EQ(copied.m_dwData, 0u);
  EXPECT_EQ(copied.m_clrText, RGB(1, 2, 3));
  EXPECT_EQ(copied.m_clrBack, RGB(4, 5, 6));
  EXPECT_EQ(copied.m_nLineCount, 9);
  EXPECT_TRUE(copied.m_bWholeRow);

  // Through the base's reference, a bookmark's copy.
  CTsrEditMarker bookmark;
  // Assigning through the base reference copies only the base fields and, as above, not the data.
  static_cast<CTsrEditMarker&>(bookmark) = src;
  EXPECT_EQ(bookmark.m_nLine, 3);
  EXPECT_EQ(bookmark.m_dwData, 0u);
}

TEST(MarkerClassTest, DataComparesByItsLow32Bits) {
  CTsrEditMarker marker;
  // On a 32-bit build the cast keeps only the low half anyway, so the checks hold on both.
  marker.m_dwData = static_cast<DWORD_PTR>(0x1234567800000005ULL);
  EXPECT_TRUE(marker.HasData(5));
  EXPECT_FALSE(marker.HasData(0x12345678));
}

// The archive is closed inside the inner scope, so everything it wrote has reached the file before
// the bytes are taken.
std::vector<BYTE> StoreMarker(CTsrEditMarker& marker) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    marker.Serialize(ar);
    ar.Close();
  }
  return file.Detach();
}

void LoadMarker(const std::vector<BYTE>& bytes, CTsrEditMarker& marker) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  marker.Serialize(ar);
}

TEST(MarkerClassTest, ArchiveHoldsLineTypePriorityAndLowDataAsFourLittleEndianValues) {
  CTsrEditMarker marker;
  marker.m_nLine = -2;
  marker.m_dwMarkerType = 0x10001;
  marker.m_unPriority = 3;
  marker.m_dwData = static_cast<DWORD_PTR>(0xAABBCCDD11223344ULL);
  const std::vector<BYTE> bytes = StoreMarker(marker);
  // Four 32-bit little-endian values: -2 stored as FE FF FF FF, the type 0x10001, the priority 3,
  // and only the low 32 bits of the data.
  const std::vector<BYTE> expected = {0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x01, 0x00,
                                      0x03, 0x00, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11};
  EXPECT_EQ(bytes, expected);

  CTsrEditMarker loaded;
  // All bits are set beforehand, so the 0x11223344 result shows the load overwrites the whole
  // field and clears the high half.
  loaded.m_dwData = static_cast<DWORD_PTR>(0xFFFFFFFFFFFFFFFFULL);
  LoadMarker(bytes, loaded);
  EXPECT_EQ(loaded.m_nLine, -2);
  EXPECT_EQ(loaded.m_dwMarkerType, 0x10001u);
  EXPECT_EQ(loaded.m_unPriority, 3u);
  EXPECT_EQ(loaded.m_dwData, 0x11223344u);
}

TEST(MarkerClassTest, ALineColourMarkerArchivesOnlyTheBaseFields) {
  CTsrLineColorMarker marker;
  marker.m_nLine = 4;
  marker.m_clrText = RGB(9, 9, 9);
  marker.m_clrBack = RGB(8, 8, 8);
  marker.m_nLineCount = 6;
  marker.m_bWholeRow = TRUE;
  const std::vector<BYTE> bytes = StoreMarker(marker);
  // Sixteen bytes, the same as a base marker: the colours, count and whole-row flag are not
  // written, and the loaded copy keeps its defaults for them.
  EXPECT_EQ(bytes.size(), 16u);

  CTsrLineColorMarker loaded;
  LoadMarker(bytes, loaded);
  EXPECT_EQ(loaded.m_nLine, 4);
  EXPECT_EQ(loaded.m_dwMarkerType, TSR_MARKER_LINE_COLOR);
  EXPECT_EQ(loaded.m_clrText, static_cast<COLORREF>(-1));
  EXPECT_EQ(loaded.m_clrBack, static_cast<COLORREF>(-1));
  EXPECT_EQ(loaded.m_nLineCount, 0);
  EXPECT_FALSE(loaded.m_bWholeRow);
}

TEST(MarkerClassTest, ATruncatedArchiveFailsWithAnArchiveError) {
  CTsrEditMarker marker;
  std::vector<BYTE> bytes = StoreMarker(marker);
  // Twelve bytes leave out the data value, so the load runs past the end. The thrown
  // CArchiveException is a pointer the catcher must Delete.
  bytes.resize(12);
  CTsrEditMarker loaded;
  bool bThrown = false;
  try {
    LoadMarker(bytes, loaded);
  } catch (CArchiveException* e) {
    bThrown = true;
    e->Delete();
  }
  EXPECT_TRUE(bThrown);
}

TEST(MarkerClassTest, RunTimeClassesAreNamedButNotCreatableByName) {
  CTsrLineColorMarker marker;
  EXPECT_STREQ(marker.GetRuntimeClass()->m_lpszClassName, "CTsrLineColorMarker");
  EXPECT_TRUE(marker.IsKindOf(RUNTIME_CLASS(CTsrEditMarker)));
  // Both classes are registered by name, but neither can be created from its name.
  EXPECT_EQ(CRuntimeClass::CreateObject("CTsrEditMarker"), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("CTsrLineColorMarker"), nullptr);
}

// ---- the list ---------------------------------------------------------------------------

TEST_F(MarkerTest, AddMarkerKeepsPriorityLineTypeOrderAndGoesBeforeItsEquals) {
  SetRows(20);
  struct Spec {
    UINT unPriority;
    int nLine;
    DWORD dwType;
  };
  const Spec specs[] = {
      {0, 5, 1}, {0, 2, 1}, {1, 9, 1}, {0, 5, 4}, {0, 5, 1}, {1, 0, 0x10000}, {0, 5, 0x10000},
  };
  std::vector<CTsrEditMarker*> made;
  for (const Spec& s : specs) {
    auto* p = new CTsrEditMarker;
    p->m_unPriority = s.unPriority;
    p->m_nLine = s.nLine;
    p->m_dwMarkerType = s.dwType;
    ASSERT_NE(m_pCtrl->AddMarker(p, FALSE), nullptr);
    made.push_back(p);
  }
  // Priority 1 first whatever the rows; the second (0, 5, 1) in front of the first.
  const std::vector<CTsrEditMarker*> expected = {made[5], made[2], made[1], made[4], made[0], made[3], made[6]};
  EXPECT_EQ(List(), expected);
}

TEST_F(MarkerTest, AddMarkerRefusesTypesWithBitsFiveToFifteen) {
  SetRows(5);
  struct Case {
    DWORD dwType;
    bool bTaken;
  };
  // Refused exactly when a bit in 0xFFE0 is set: 0x10 (bit 4) and 0x10000 (bit 16) pass, but
  // 0x10020 fails on bit 5.
  const Case cases[] = {{0x20, false}, {0x8000, false}, {0xFFE0, false}, {0x10020, false},  {0x1, true},
                        {0x10, true},  {0x10000, true}, {0x20004, true}, {0x80000000, true}};
  for (const Case& c : cases) {
    // The unique_ptr frees a refused marker, since AddMarker does not keep it.
    auto marker = std::make_unique<CTsrEditMarker>();
    marker->m_nLine = 1;
    marker->m_dwMarkerType = c.dwType;
    const size_t nBefore = List().size();
    const POSITION pos = m_pCtrl->AddMarker(marker.get(), TRUE);
    EXPECT_EQ(pos != nullptr, c.bTaken) << std::hex << c.dwType;
    EXPECT_EQ(List().size(), nBefore + (c.bTaken ? 1 : 0)) << std::hex << c.dwType;
    if (pos != nullptr) marker.release();  // the list owns it now
  }
}

TEST_F(MarkerTest, ToggleMarkerAddsThenRemovesAndLeavesOtherKinds) {
  SetRows(10);
  ASSERT_NE(m_pCtrl->SetLineColorMarker(4, RGB(1, 1, 1), RGB(2, 2, 2), FALSE, 0, TSR_MARKER_LINE_COLOR, 0), nullptr);

  // The line-colour marker already on row 4 does not count as a bookmark, so the toggle adds one.
  EXPECT_TRUE(m_pCtrl->ToggleMarker(4, TSR_MARKER_BOOKMARK, 0, TRUE, 0));
  EXPECT_EQ(Lines(TSR_MARKER_BOOKMARK), std::vector<int>{4});
  EXPECT_EQ(Lines(TSR_MARKER_LINE_COLOR), std::vector<int>{4});
  EXPECT_FALSE(m_pCtrl->ToggleMarker(4, TSR_MARKER_BOOKMARK, 0, TRUE, 0));
  EXPECT_TRUE(Lines(TSR_MARKER_BOOKMARK).empty());
  EXPECT_EQ(Lines(TSR_MARKER_LINE_COLOR), std::vector<int>{4});

  // The new marker carries what was asked for.
  EXPECT_TRUE(m_pCtrl->ToggleMarker(7, 0x10000, 42, FALSE, 3));
  CTsrEditMarker* pFound = nullptr;
  ASSERT_NE(m_pCtrl->FindMarker(7, pFound, 0x10000), nullptr);
  EXPECT_EQ(pFound->m_unPriority, 3u);
  EXPECT_EQ(pFound->m_dwData, 42u);
  EXPECT_EQ(pFound->GetRuntimeClass(), RUNTIME_CLASS(CTsrEditMarker));

  // Every marker of the row with one of the bits goes.
  EXPECT_TRUE(m_pCtrl->ToggleMarker(7, TSR_MARKER_BOOKMARK, 0, FALSE, 0));
  // 0x10001 shares a bit with both the bookmark just added and the 0x10000 marker on row 7, so
  // both are removed and the call answers FALSE.
  EXPECT_FALSE(m_pCtrl->ToggleMarker(7, 0x10001, 0, FALSE, 0));
  EXPECT_EQ(Lines(TSR_MARKER_ALL), std::vector<int>{4});

  // A refused type adds nothing and answers FALSE; the marker it made is freed.
  EXPECT_FALSE(m_pCtrl->ToggleMarker(2, 0x20, 0, TRUE, 0));
  EXPECT_EQ(Lines(TSR_MARKER_ALL), std::vector<int>{4});
}

TEST_F(MarkerTest, InsertMarkerAndSetLineColorMarkerTakeTheCaretsRowForMinusOne) {
  SetRows(10);
  // The caret sits two characters into row 6; any column resolves to the row.
  m_pCtrl->SetCaret(m_pCtrl->RowToOffset(6, FALSE) + 2, FALSE, FALSE);
  auto* pBookmark = new CTsrEditMarker;
  pBookmark->m_dwMarkerType = TSR_MARKER_BOOKMARK;
  ASSERT_NE(m_pCtrl->InsertMarker(pBookmark, -1, TRUE), nullptr);
  EXPECT_EQ(pBookmark->m_nLine, 6);
  const POSITION pos = m_pCtrl->SetLineColorMarker(-1, RGB(1, 1, 1), RGB(2, 2, 2), TRUE, 2, 0x20000, 1);
  ASSERT_NE(pos, nullptr);
  const auto* pColor = DYNAMIC_DOWNCAST(CTsrLineColorMarker, m_pCtrl->m_lstMarkers.GetAt(pos));
  ASSERT_NE(pColor, nullptr);
  EXPECT_EQ(pColor->m_nLine, 6);
  EXPECT_EQ(pColor->m_nLineCount, 2);
  // The type asked for, 0x20000, comes back as 0x20004.
  EXPECT_EQ(pColor->m_dwMarkerType, 0x20004u);
  EXPECT_EQ(pColor->m_unPriority, 1u);
  EXPECT_TRUE(pColor->m_bWholeRow);
}

TEST_F(MarkerTest, SetLineColorMarkerStoresTheDefaultColoursOfThatMoment) {
  SetRows(5);
  m_pCtrl->m_clrText = RGB(10, 20, 30);
  m_pCtrl->m_clrBack = RGB(200, 210, 220);
  // Colours of -1 take the control's current colours, copied at the call, which is why the later
  // changes below leave the marker alone.
  const POSITION pos = m_pCtrl->SetLineColorMarker(1, static_cast<COLORREF>(-1), static_cast<COLORREF>(-1), FALSE, 0,
                                                   TSR_MARKER_LINE_COLOR, 0);
  ASSERT_NE(pos, nullptr);
  const auto* pColor = static_cast<const CTsrLineColorMarker*>(m_pCtrl->m_lstMarkers.GetAt(pos));
  m_pCtrl->m_clrText = RGB(1, 1, 1);
  m_pCtrl->m_clrBack = RGB(2, 2, 2);
  EXPECT_EQ(pColor->m_clrText, RGB(10, 20, 30));
  EXPECT_EQ(pColor->m_clrBack, RGB(200, 210, 220));

  // A refused type: nothing added, and the marker it made is freed.
  EXPECT_EQ(m_pCtrl->SetLineColorMarker(2, 0, 0, FALSE, 0, 0x40, 0), nullptr);
  EXPECT_EQ(List().size(), 1u);
}

TEST_F(MarkerTest, LookupsFollowTypesRowsAndData) {
  SetRows(20);
  ASSERT_NE(m_pCtrl->SetLineColorMarker(4, 0, 0, FALSE, 3, TSR_MARKER_LINE_COLOR, 0), nullptr);  // rows 4-7
  // The data's high bits are set; only its low 32 bits, 9, take part in the data lookups below.
  AddBookmark(6, 0x1'0000'0009ULL);
  AddBookmark(12, 9);
  AddBookmark(15, 3, 0x10000);

  struct FindCase {
    int nLine;
    DWORD dwTypes;
    int nFoundLine;  // -1: none
  };
  const FindCase finds[] = {{3, TSR_MARKER_ALL, -1},      {4, TSR_MARKER_ALL, 4},      {7, TSR_MARKER_ALL, 4},
                            {8, TSR_MARKER_ALL, -1},      {6, TSR_MARKER_BOOKMARK, 6}, {6, TSR_MARKER_LINE_COLOR, 4},
                            {15, TSR_MARKER_BOOKMARK, -1}};
  for (const FindCase& c : finds) {
    // pFound starts non-null, so a miss must write nullptr into it.
    CTsrEditMarker* pFound = reinterpret_cast<CTsrEditMarker*>(1);
    const POSITION pos = m_pCtrl->FindMarker(c.nLine, pFound, c.dwTypes);
    EXPECT_EQ(pos != nullptr, c.nFoundLine >= 0) << c.nLine;
    if (c.nFoundLine < 0) {
      EXPECT_EQ(pFound, nullptr);
      continue;
    }
    ASSERT_NE(pFound, nullptr);
    EXPECT_EQ(pFound->m_nLine, c.nFoundLine) << c.nLine;
    EXPECT_EQ(m_pCtrl->m_lstMarkers.GetAt(pos), pFound);
  }

  auto lines = [](const CObList& lst) {
    std::vector<int> v;
    for (POSITION pos = lst.GetHeadPosition(); pos != nullptr;)
      v.push_back(static_cast<const CTsrEditMarker*>(lst.GetNext(pos))->m_nLine);
    return v;
  };
  CObList lst;
  m_pCtrl->GetMarkersInLines(7, lst, TSR_MARKER_ALL);
  EXPECT_EQ(lines(lst), std::vector<int>{4});
  lst.RemoveAll();
  // Rows 5 to 12 include the line-colour marker that starts above them, but not the marker on row
  // 15.
  m_pCtrl->GetMarkersInLines(5, lst, TSR_MARKER_ALL, 12);
  EXPECT_EQ(lines(lst), (std::vector<int>{4, 6, 12}));
  lst.RemoveAll();
  m_pCtrl->GetMarkersInLines(0, lst, TSR_MARKER_BOOKMARK, 19);
  EXPECT_EQ(lines(lst), (std::vector<int>{6, 12}));
  lst.RemoveAll();
  m_pCtrl->GetMarkersInOrder(lst, TSR_MARKER_BOOKMARK | TSR_MARKER_LINE_COLOR);
  EXPECT_EQ(lines(lst), (std::vector<int>{4, 6, 12}));
  lst.RemoveAll();

  EXPECT_TRUE(m_pCtrl->HasMarkers(0x10000));
  EXPECT_FALSE(m_pCtrl->HasMarkers(0x20000));

  // Rows 6 and 12 both carry data 9; the first in list order, row 6, answers.
  const CTsrEditMarker* pByData = m_pCtrl->FindMarkerByData(9);
  ASSERT_NE(pByData, nullptr);
  EXPECT_EQ(pByData->m_nLine, 6);
  EXPECT_EQ(m_pCtrl->FindMarkerByData(8), nullptr);
  // GetMarkersByData appends to lst, which was emptied just above.
  m_pCtrl->GetMarkersByData(lst, 9);
  EXPECT_EQ(lines(lst), (std::vector<int>{6, 12}));
}

TEST_F(MarkerTest, EmptyListAnswersNothing) {
  SetRows(3);
  CTsrEditMarker* pFound = nullptr;
  EXPECT_EQ(m_pCtrl->FindMarker(0, pFound, TSR_MARKER_ALL), nullptr);
  EXPECT_FALSE(m_pCtrl->HasMarkers(TSR_MARKER_ALL));
  EXPECT_EQ(m_pCtrl->FindMarkerByData(0), nullptr);
  EXPECT_FALSE(m_pCtrl->DeleteMarkers(0, TSR_MARKER_ALL, TRUE));
  EXPECT_FALSE(m_pCtrl->GoToNextMarker(TSR_MARKER_ALL, TRUE));
  m_pCtrl->DeleteAllMarkers(TSR_MARKER_BOOKMARK, TRUE);
  EXPECT_TRUE(List().empty());
}

TEST_F(MarkerTest, DeleteMarkersTakesTheMarkersStartingOnTheRowAndAsksTheHook) {
  SetRows(10);
  ASSERT_NE(m_pCtrl->SetLineColorMarker(2, 0, 0, FALSE, 4, TSR_MARKER_LINE_COLOR, 0), nullptr);  // rows 2-6
  AddBookmark(4);
  AddBookmark(4, 0, 0x10000);
  AddBookmark(5);

  // The line-colour marker covers row 4 but starts above it.
  EXPECT_TRUE(m_pCtrl->DeleteMarkers(4, TSR_MARKER_ALL, TRUE));
  EXPECT_EQ(Lines(TSR_MARKER_ALL), (std::vector<int>{2, 5}));
  // The hook is told once for each marker removed, with its line.
  EXPECT_EQ(m_pCtrl->m_toldRemoved, (std::vector<int>{4, 4}));
  // The only line-colour marker starts on row 2, not 5, so nothing goes.
  EXPECT_FALSE(m_pCtrl->DeleteMarkers(5, TSR_MARKER_LINE_COLOR, TRUE));

  m_pCtrl->m_bAllowRemove = FALSE;
  // With the hook refusing, the bookmark on row 5 stays and the call answers FALSE.
  EXPECT_FALSE(m_pCtrl->DeleteMarkers(5, TSR_MARKER_ALL, TRUE));
  EXPECT_EQ(Lines(TSR_MARKER_ALL), (std::vector<int>{2, 5}));
  // Toggling a kept bookmark cannot remove it either.
  EXPECT_FALSE(m_pCtrl->ToggleMarker(5, TSR_MARKER_BOOKMARK, 0, FALSE, 0));
  EXPECT_EQ(Lines(TSR_MARKER_ALL), (std::vector<int>{2, 5}));
}

TEST_F(MarkerTest, DeleteAllMarkersTellsTheHookOfEachAndKeepsOtherTypes) {
  SetRows(10);
  for (int nLine : {1, 2, 3, 4}) AddBookmark(nLine);
  AddBookmark(2, 0, 0x10000);
  AddBookmark(3, 0, 0x20000);

  // Neighbours removed one after another: the walk must not use a dead position.
  m_pCtrl->DeleteAllMarkers(TSR_MARKER_BOOKMARK, TRUE);
  EXPECT_EQ(m_pCtrl->m_toldRemoved, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Lines(TSR_MARKER_ALL), (std::vector<int>{2, 3}));

  // The hook is told, but these removals do not wait for its consent.
  m_pCtrl->m_bAllowRemove = FALSE;
  m_pCtrl->m_toldRemoved.clear();
  // 0x30000 has a bit in common with both 0x10000 and 0x20000.
  m_pCtrl->DeleteAllMarkers(0x30000, TRUE);
  EXPECT_EQ(m_pCtrl->m_toldRemoved, (std::vector<int>{2, 3}));
  EXPECT_TRUE(List().empty());

  for (int nLine : {5, 6}) AddBookmark(nLine);
  m_pCtrl->m_toldRemoved.clear();
  // With FALSE as well, the hook is still told of each marker.
  m_pCtrl->DeleteAllMarkers(TSR_MARKER_ALL, FALSE);
  EXPECT_EQ(m_pCtrl->m_toldRemoved, (std::vector<int>{5, 6}));
  EXPECT_TRUE(List().empty());
}

TEST_F(MarkerTest, DeleteMarkerRemovesTheOneAtThePosition) {
  SetRows(5);
  AddBookmark(1);
  // The position returned by AddMarker is what DeleteMarker takes.
  const POSITION pos = m_pCtrl->AddMarker(NewMarker(2, TSR_MARKER_BOOKMARK), FALSE);
  AddBookmark(3);
  m_pCtrl->DeleteMarker(pos);
  EXPECT_EQ(Lines(TSR_MARKER_ALL), (std::vector<int>{1, 3}));
  EXPECT_EQ(m_pCtrl->m_toldRemoved, std::vector<int>{2});
}

// ---- going to markers -------------------------------------------------------------------

TEST_F(MarkerTest, NextAndPreviousWrapOverTheBookmarkedRows) {
  SetRows(25);
  for (int nLine : {3, 8, 15}) AddBookmark(nLine);
  AddBookmark(11, 0, 0x10000);  // another kind is passed over
  struct Case {
    int nFrom;
    BOOL bNext;
    int nTo;
  };
  // The caret's own row is skipped: from 8, next lands on 15 and previous on 3. Past either end
  // the search wraps: next from 15 or 20 gives 3, previous from 3 or 0 gives 15. The caret always
  // lands at the row's start.
  const Case cases[] = {{8, TRUE, 15}, {8, FALSE, 3},   {15, TRUE, 3}, {3, FALSE, 15},
                        {20, TRUE, 3}, {20, FALSE, 15}, {0, TRUE, 3},  {0, FALSE, 15}};
  for (const Case& c : cases) {
    m_pCtrl->SetCaret(m_pCtrl->RowToOffset(c.nFrom, FALSE) + 1, FALSE, FALSE);
    EXPECT_TRUE(m_pCtrl->GoToNextMarker(TSR_MARKER_BOOKMARK, c.bNext)) << c.nFrom << (c.bNext ? " next" : " prev");
    EXPECT_EQ(m_pCtrl->GetCurOffset(), m_pCtrl->RowToOffset(c.nTo, FALSE)) << c.nFrom << (c.bNext ? " next" : " prev");
  }
}

TEST_F(MarkerTest, ASingleBookmarkOnTheCaretsRowIsReachedByTheWrap) {
  SetRows(10);
  AddBookmark(6);
  for (BOOL bNext : {TRUE, FALSE}) {
    m_pCtrl->SetCaret(m_pCtrl->RowToOffset(6, FALSE) + 2, FALSE, FALSE);
    EXPECT_TRUE(m_pCtrl->GoToNextMarker(TSR_MARKER_BOOKMARK, bNext));
    // Starting at column 2, the caret ends at the row's start, so the move is seen.
    EXPECT_EQ(m_pCtrl->GetCurOffset(), m_pCtrl->RowToOffset(6, FALSE));
  }
}

TEST_F(MarkerTest, HigherPrioritiesAreVisitedInListOrder) {
  SetRows(25);
  AddBookmark(3);
  AddBookmark(15);
  AddBookmark(10, 0, TSR_MARKER_BOOKMARK, 1);  // first in the list
  struct Case {
    int nFrom;
    BOOL bNext;
    int nTo;
  };
  // Although the list holds row 10 before rows 3 and 15, each case lands on the nearest bookmarked
  // row in the direction asked, wrapping at the ends.
  const Case cases[] = {{5, TRUE, 10}, {12, TRUE, 15}, {12, FALSE, 3}, {2, FALSE, 15}};
  for (const Case& c : cases) {
    m_pCtrl->SetCaret(m_pCtrl->RowToOffset(c.nFrom, FALSE), FALSE, FALSE);
    EXPECT_TRUE(m_pCtrl->GoToNextMarker(TSR_MARKER_BOOKMARK, c.bNext));
    EXPECT_EQ(m_pCtrl->GetCurOffset(), m_pCtrl->RowToOffset(c.nTo, FALSE)) << c.nFrom;
  }
}

TEST_F(MarkerTest, GoingToAMarkerWithoutARowLeavesTheCaret) {
  SetRows(10);  // rows 0 to 10
  const int nCaret = m_pCtrl->RowToOffset(4, FALSE) + 1;
  m_pCtrl->SetCaret(nCaret, FALSE, FALSE);

  EXPECT_FALSE(m_pCtrl->GoToNextMarker(TSR_MARKER_BOOKMARK, TRUE));  // no marker of the kind
  ASSERT_NE(m_pCtrl->SetLineColorMarker(2, 0, 0, FALSE, 0, TSR_MARKER_LINE_COLOR, 0), nullptr);
  EXPECT_FALSE(m_pCtrl->GoToNextMarker(TSR_MARKER_BOOKMARK, TRUE));

  CTsrEditMarker marker;
  // Row 11 is past the last row, 10, and -1 lies before the first; for each, GoToMarker answers
  // FALSE and the caret stays put.
  for (int nLine : {11, 100, -1}) {
    marker.m_nLine = nLine;
    EXPECT_FALSE(m_pCtrl->GoToMarker(&marker)) << nLine;
    EXPECT_EQ(m_pCtrl->GetCurOffset(), nCaret) << nLine;
  }
  EXPECT_FALSE(m_pCtrl->GoToMarker(nullptr));
  marker.m_nLine = 10;
  EXPECT_TRUE(m_pCtrl->GoToMarker(&marker));
  EXPECT_EQ(m_pCtrl->GetCurOffset(), m_pCtrl->RowToOffset(10, FALSE));
}

TEST_F(MarkerTest, GoingToAMarkerInACollapsedBlockOpensIt) {
  SetRows(12);
  m_pCtrl->EnableOutlining(TRUE);
  const int nStart = m_pCtrl->RowToOffset(2, FALSE);
  // The block runs from the start of row 2 to two characters before row 8, inside row 7, so row 5
  // is hidden while it is collapsed.
  const int nEnd = m_pCtrl->RowToOffset(8, FALSE) - 2;
  ASSERT_NE(m_pCtrl->AddOutlineBlock(nStart, nEnd, 0, TRUE, nullptr), nullptr);
  ASSERT_GT(m_pCtrl->GetHiddenRowCount(), 0);
  AddBookmark(5);
  EXPECT_TRUE(m_pCtrl->GoToNextMarker(TSR_MARKER_BOOKMARK, TRUE));
  EXPECT_EQ(m_pCtrl->GetHiddenRowCount(), 0);
  EXPECT_EQ(m_pCtrl->GetCurOffset(), m_pCtrl->RowToOffset(5, FALSE));
  EXPECT_EQ(m_pCtrl->GetCurRow(), 5);
}

// ---- following the rows -----------------------------------------------------------------

struct Edit {
  bool bInsert;
  // Zero-based row and column.
  int nRow, nCol;          // where an insertion goes, or where a deletion starts
  int nEndRow, nEndCol;    // where a deletion ends
  const wchar_t* pszText;  // what an insertion puts in
};

// An insertion needs no end, so its end fields are 0.
Edit Insert(int nRow, int nCol, const wchar_t* pszText) { return {true, nRow, nCol, 0, 0, pszText}; }
Edit Delete(int nRow, int nCol, int nEndRow, int nEndCol) { return {false, nRow, nCol, nEndRow, nEndCol, nullptr}; }

TEST_F(MarkerTest, MarkersFollowTheirRowsThroughEdits) {
  using Ranges = std::vector<std::pair<int, int>>;  // (line, line count) in list order
  struct Case {
    const char* what;
    std::vector<int> bookmarks;
    Ranges colors;
    Edit edit;
    std::vector<int> bookmarksAfter;
    Ranges colorsAfter;
  };
  // A worked case, the head cut: Delete(1, 1, 6, 1) removes rows 2 to 5 whole and joins row 6 to
  // row 1. The marker's rows 4 and 5 are gone, so it starts at old row 6, which becomes row 1. Its
  // last row, 8, moves up five feeds to row 3, giving (1, 2).
  const Case cases[] = {
      {"a line feed at the start of a bookmarked row moves it down", {5}, {}, Insert(5, 0, L"\n"), {6}, {}},
      {"a line feed in the middle of a bookmarked row leaves it", {5}, {}, Insert(5, 1, L"\n"), {5}, {}},
      {"a line feed at the end of the row above moves it down", {5}, {}, Insert(4, 3, L"\n"), {6}, {}},
      {"two line feeds inside a line-colour marker grow it", {}, {{2, 2}}, Insert(3, 1, L"a\nb\n"), {}, {{2, 4}}},
      {"rows deleted whole take their bookmarks; rows below move up", {2, 3, 7}, {}, Delete(2, 0, 4, 0), {5}, {}},
      {"a bookmark on a partly deleted row stays", {2, 4}, {}, Delete(2, 1, 4, 1), {2, 2}, {}},
      {"joining a row to the one above", {5}, {}, Delete(4, 3, 5, 0), {4}, {}},
      {"deleting the middle row of a three-row marker", {}, {{3, 2}}, Delete(4, 0, 5, 0), {}, {{3, 1}}},
      {"deleting the first row of a three-row marker", {}, {{3, 2}}, Delete(3, 0, 4, 0), {}, {{3, 1}}},
      {"deleting the last row of a three-row marker", {}, {{3, 2}}, Delete(5, 0, 6, 0), {}, {{3, 1}}},
      {"a head cut from mid row 1 to mid row 6 of rows 4-8", {}, {{4, 4}}, Delete(1, 1, 6, 1), {}, {{1, 2}}},
      {"a cut inside from mid row to mid row", {}, {{2, 6}}, Delete(4, 1, 6, 1), {}, {{2, 4}}},
      {"a tail cut", {}, {{2, 4}}, Delete(5, 0, 9, 0), {}, {{2, 2}}},
      {"a marker wholly inside the deleted rows goes", {}, {{3, 1}}, Delete(2, 2, 6, 1), {}, {}},
      {"a cut from a row start to a row end of rows inside", {}, {{1, 6}}, Delete(3, 0, 4, 3), {}, {{1, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from 12 fresh rows and an empty list, so no case sees another's markers.
    SetRows(12);
    m_pCtrl->DeleteAllMarkers(TSR_MARKER_ALL, FALSE);
    for (int nLine : c.bookmarks) AddBookmark(nLine);
    for (const auto& [nLine, nCount] : c.colors)
      ASSERT_NE(m_pCtrl->SetLineColorMarker(nLine, 0, 0, FALSE, nCount, TSR_MARKER_LINE_COLOR, 0), nullptr);
    Apply(c.edit);
    EXPECT_EQ(Lines(TSR_MARKER_BOOKMARK), c.bookmarksAfter);
    EXPECT_EQ(ColorRanges(), c.colorsAfter);
  }
}

TEST_F(MarkerTest, HooksKeepMarkersInPlace) {
  struct Case {
    const char* what;
    BOOL bCanMove, bCanRemove;
    std::vector<int> bookmarks;
    std::pair<int, int> color;  // line -1: none
    Edit edit;
    std::vector<int> bookmarksAfter;
    std::pair<int, int> colorAfter;
  };
  // With removal refused, Delete(1, 1, 6, 1) cannot drop the bookmark on cut row 3, so it is
  // placed on row 1, where the deletion began. Row 7 moves up five feeds, to 2. With moving
  // refused, lines stay as they were through an insertion or a cut.
  const Case cases[] = {
      {"a kept bookmark lands on the row where the deletion began",
       TRUE,
       FALSE,
       {3, 7},
       {-1, 0},
       Delete(1, 1, 6, 1),
       {1, 2},
       {-1, 0}},
      {"a kept bookmark never goes above row 0", TRUE, FALSE, {1}, {-1, 0}, Delete(0, 0, 3, 0), {0}, {-1, 0}},
      {"a kept line-colour marker shrinks onto that row", TRUE, FALSE, {}, {3, 1}, Delete(2, 2, 6, 1), {}, {2, 0}},
      {"an unmoved bookmark keeps its line through an insertion",
       FALSE,
       TRUE,
       {5},
       {-1, 0},
       Insert(0, 0, L"\n\n"),
       {5},
       {-1, 0}},
      {"an unmoved line-colour marker is not trimmed", FALSE, TRUE, {}, {3, 4}, Delete(1, 1, 5, 1), {}, {3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetRows(12);
    m_pCtrl->DeleteAllMarkers(TSR_MARKER_ALL, FALSE);
    m_pCtrl->m_bCanMove = c.bCanMove;
    m_pCtrl->m_bCanRemove = c.bCanRemove;
    for (int nLine : c.bookmarks) AddBookmark(nLine);
    if (c.color.first >= 0) {
      ASSERT_NE(m_pCtrl->SetLineColorMarker(c.color.first, 0, 0, FALSE, c.color.second, TSR_MARKER_LINE_COLOR, 0),
                nullptr);
    }
    Apply(c.edit);
    EXPECT_EQ(Lines(TSR_MARKER_BOOKMARK), c.bookmarksAfter);
    const auto ranges = ColorRanges();
    if (c.colorAfter.first < 0) {
      EXPECT_TRUE(ranges.empty());
    } else {
      ASSERT_EQ(ranges.size(), 1u);
      EXPECT_EQ(ranges[0], c.colorAfter);
    }
  }
}

TEST_F(MarkerTest, TheDestructorFreesEveryMarker) {
  // Run under the leak checker: the list's markers go with the control.
  auto pCtrl = std::make_unique<CMarkerCtrl>();
  ASSERT_TRUE(pCtrl->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), m_pParent.get(), 1003));
  pCtrl->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"a\nb\nc"));
  EXPECT_TRUE(pCtrl->ToggleMarker(1, TSR_MARKER_BOOKMARK, 0, FALSE, 0));
  EXPECT_NE(pCtrl->SetLineColorMarker(2, 0, 0, TRUE, 0, TSR_MARKER_LINE_COLOR, 0), nullptr);
  // The control is destroyed inside the test, so any marker it failed to free shows up in this
  // test.
  pCtrl.reset();
}

}  // namespace

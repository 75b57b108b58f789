/*
 * Checks the list, array and map containers. A walk by POSITION must go on after the element it
 * just returned is removed, inserts at a position or at a null one must land where expected, and
 * array growth, map lookup and removal must keep the counts right. Items reads a list's values
 * head to tail so a whole list can be compared in one expectation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/Base.h"

namespace {

std::vector<int> Items(const CList<int, int>& list) {
  std::vector<int> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNext(pos));
  return out;
}

TEST(CListTest, RemovingTheElementJustWalkedKeepsTheWalkGoing) {
  CList<int, int> list;
  for (int i = 0; i < 10; ++i) list.AddTail(i);
  // GetNext moves pos on before the node at here is removed, so pos never names a freed node; the
  // even values 0 to 8 are removed.
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const POSITION here = pos;
    const int v = list.GetNext(pos);  // the next position is taken first
    if (v % 2 == 0) list.RemoveAt(here);
  }
  EXPECT_EQ(Items(list), (std::vector<int>{1, 3, 5, 7, 9}));
  EXPECT_EQ(list.GetCount(), 5);
}

TEST(CListTest, RemovingEveryElementWhileWalkingBackwards) {
  CList<int, int> list;
  for (int i = 0; i < 5; ++i) list.AddTail(i);
  for (POSITION pos = list.GetTailPosition(); pos;) {
    const POSITION here = pos;
    // GetPrev moves pos back first, so removing here leaves pos on a live node until all five are
    // gone.
    list.GetPrev(pos);
    list.RemoveAt(here);
  }
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  EXPECT_EQ(list.GetTailPosition(), nullptr);
}

TEST(CListTest, InsertBeforeAfterHeadTail) {
  CList<int, int> list;
  const POSITION two = list.AddTail(2);
  list.AddHead(1);
  list.InsertAfter(two, 4);
  // Find(4) gives the node just inserted after 2, so 3 goes between them.
  list.InsertBefore(list.Find(4), 3);
  list.InsertBefore(nullptr, 0);  // null: at the head
  list.InsertAfter(nullptr, 5);   // null: at the tail
  EXPECT_EQ(Items(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(list.RemoveHead(), 0);
  EXPECT_EQ(list.RemoveTail(), 5);
  EXPECT_EQ(list.GetHead(), 1);
  EXPECT_EQ(list.GetTail(), 4);
  EXPECT_EQ(list.Find(7), nullptr);
  EXPECT_EQ(list.Find(3, list.Find(3)), nullptr);  // the search starts after the position
  EXPECT_EQ(list.GetAt(list.FindIndex(2)), 3);
  // After the two removals four elements are left, so index 9 has no position.
  EXPECT_EQ(list.FindIndex(9), nullptr);
}

TEST(CArrayTest, InsertRemoveGrow) {
  CArray<int, int> a;
  EXPECT_EQ(a.Add(1), 0);
  EXPECT_EQ(a.Add(3), 1);
  a.InsertAt(1, 2);
  // Inserts two zeros at the front, so 1, 2, 3 becomes 0, 0, 1, 2, 3.
  a.InsertAt(0, 0, 2);
  ASSERT_EQ(a.GetSize(), 5);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[1], 0);
  EXPECT_EQ(a[2], 1);
  a.RemoveAt(0, 2);
  EXPECT_EQ(a.GetSize(), 3);
  // Setting index 5 grows the size to 6, and the upper bound is the size minus one.
  a.SetAtGrow(5, 9);
  EXPECT_EQ(a.GetSize(), 6);
  EXPECT_EQ(a[5], 9);
  EXPECT_EQ(a.GetUpperBound(), 5);
  // GetAt checks its index and throws for 6, one past the end.
  EXPECT_THROW(a.GetAt(6), std::out_of_range);
}

TEST(CMapTest, LookupSetRemoveAndWalk) {
  CMapStringToString map;
  map.SetAt(L"ps1", L"PowerShell");
  map[L"vbs"] = L"VBScript";
  // SetAt on an existing key replaces the value, so the count stays 2.
  map.SetAt(L"ps1", L"PowerShell 2");
  EXPECT_EQ(map.GetCount(), 2);
  CString v;
  EXPECT_TRUE(map.Lookup(L"ps1", v));
  EXPECT_EQ(v, L"PowerShell 2");
  EXPECT_FALSE(map.Lookup(L"PS1", v));  // keys are exact
  int seen = 0;
  for (POSITION pos = map.GetStartPosition(); pos;) {
    CString key, value;
    map.GetNextAssoc(pos, key, value);
    if (key == L"vbs") map.RemoveKey(key);  // removing the entry just walked
    ++seen;
  }
  // Both entries are visited even though one was removed during the walk.
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(map.GetCount(), 1);
  EXPECT_FALSE(map.RemoveKey(L"vbs"));
  map.RemoveAll();
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CMapTest, WideCharKeys) {
  // The key argument type is a reference, so keys are passed as named variables, not literals.
  CMap<wchar_t, wchar_t&, int, int> widths;
  wchar_t a = L'a', b = L'\u00e9';
  widths[a] = 7;
  widths.SetAt(b, 8);
  int w = 0;
  EXPECT_TRUE(widths.Lookup(b, w));
  EXPECT_EQ(w, 8);
  wchar_t c = L'c';
  EXPECT_FALSE(widths.Lookup(c, w));
}

}  // namespace

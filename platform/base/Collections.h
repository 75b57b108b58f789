// The framework's collections with the POSITION semantics the system relies on:
// a position stays valid until its own element is removed, so a walk may remove
// the element it just passed.
#pragma once

#include <cassert>
#include <functional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Win32.h"

// POSITION is an opaque pointer type: CList hands out the address of a node and CMap the address
// of an entry, cast to it, and nullptr marks the end of a walk.
struct __POSITION {};
using POSITION = __POSITION*;
// The all-ones pointer value; FromPos asserts that it is never turned back into a node.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<INT_PTR>(-1)))

// ---------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
  // Each element lives in its own heap node, so its address, the POSITION, stays put while other
  // elements are added or removed; only Unlink of that node frees it.
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

public:
  // The block size is ignored: LinkBefore and LinkAfter allocate nodes one at a time with new.
  explicit CList(INT_PTR /*nBlockSize*/ = 10) {}
  // The list owns its nodes and the destructor deletes them, so a member-wise copy would delete
  // each node twice.
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;
  // The destructor frees every node, but not whatever a pointer element points to.
  virtual ~CList() { RemoveAll(); }

  INT_PTR GetCount() const noexcept { return m_nCount; }
  INT_PTR GetSize() const noexcept { return m_nCount; }
  BOOL IsEmpty() const noexcept { return m_nCount == 0; }

  // Precondition for the head and tail accessors: the list is not empty. Only a debug build checks
  // it.
  TYPE& GetHead() {
    assert(m_pHead);
    return m_pHead->data;
  }
  const TYPE& GetHead() const {
    assert(m_pHead);
    return m_pHead->data;
  }
  TYPE& GetTail() {
    assert(m_pTail);
    return m_pTail->data;
  }
  const TYPE& GetTail() const {
    assert(m_pTail);
    return m_pTail->data;
  }

  // The element is moved out before Unlink deletes its node, so the returned value outlives the
  // node.
  TYPE RemoveHead() {
    assert(m_pHead);
    CNode* n = m_pHead;
    TYPE v = std::move(n->data);
    Unlink(n);
    return v;
  }
  TYPE RemoveTail() {
    assert(m_pTail);
    CNode* n = m_pTail;
    TYPE v = std::move(n->data);
    Unlink(n);
    return v;
  }

  POSITION AddHead(ARG_TYPE newElement) { return ToPos(LinkBefore(m_pHead, newElement)); }
  POSITION AddTail(ARG_TYPE newElement) { return ToPos(LinkAfter(m_pTail, newElement)); }
  // Walks the source from tail to head, pushing each copy at the front, so the source order is
  // kept: A,B added before X gives A,B,X.
  void AddHead(const CList* pNewList) {
    for (CNode* n = pNewList->m_pTail; n; n = n->pPrev) AddHead(n->data);
  }
  // Appends copies in source order: A,B added after X gives X,A,B.
  void AddTail(const CList* pNewList) {
    for (CNode* n = pNewList->m_pHead; n; n = n->pNext) AddTail(n->data);
  }

  // Each next link is saved before its node is deleted, and the count is reset with the links.
  void RemoveAll() {
    CNode* n = m_pHead;
    while (n) {
      CNode* next = n->pNext;
      delete n;
      n = next;
    }
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
  }

  // Both are nullptr on an empty list, so a walk that loops while the position is non-null does
  // nothing.
  POSITION GetHeadPosition() const noexcept { return ToPos(m_pHead); }
  POSITION GetTailPosition() const noexcept { return ToPos(m_pTail); }

  // Moves rPosition to the following node (nullptr after the tail) before returning the element. A
  // caller that saved the old position may RemoveAt it, because the advanced position still names
  // a live node.
  TYPE& GetNext(POSITION& rPosition) {
    CNode* n = FromPos(rPosition);
    rPosition = ToPos(n->pNext);
    return n->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* n = FromPos(rPosition);
    rPosition = ToPos(n->pNext);
    return n->data;
  }
  // Mirror of GetNext: walks toward the head, giving nullptr after the head.
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* n = FromPos(rPosition);
    rPosition = ToPos(n->pPrev);
    return n->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* n = FromPos(rPosition);
    rPosition = ToPos(n->pPrev);
    return n->data;
  }

  // Each of these needs a live position; RemoveAt invalidates only the position it is given.
  TYPE& GetAt(POSITION position) { return FromPos(position)->data; }
  const TYPE& GetAt(POSITION position) const { return FromPos(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { FromPos(pos)->data = newElement; }
  void RemoveAt(POSITION position) { Unlink(FromPos(position)); }

  // A null position inserts at the head. The new node's position is returned.
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    if (!position) return AddHead(newElement);
    return ToPos(LinkBefore(FromPos(position), newElement));
  }
  // A null position appends at the tail.
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    if (!position) return AddTail(newElement);
    return ToPos(LinkAfter(FromPos(position), newElement));
  }

  // Walks nIndex links from the head, so the cost grows with the index. With 3 elements, index 2
  // gives the tail, and index 3 or -1 gives nullptr.
  POSITION FindIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* n = m_pHead;
    while (nIndex--) n = n->pNext;
    return ToPos(n);
  }

  // Compares elements with operator==, which for pointer lists compares addresses. It starts after
  // startAfter, so passing back the last hit finds the next duplicate.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    CNode* n = startAfter ? FromPos(startAfter)->pNext : m_pHead;
    for (; n; n = n->pNext)
      if (n->data == searchValue) return ToPos(n);
    return nullptr;
  }

  // Only the head, tail and count change hands. Nodes stay where they are, so existing positions
  // stay valid but now belong to the other list.
  void Swap(CList& other) noexcept {
    std::swap(m_pHead, other.m_pHead);
    std::swap(m_pTail, other.m_pTail);
    std::swap(m_nCount, other.m_nCount);
  }

private:
  // The two casts between nodes and positions; FromPos asserts that the position is neither null
  // nor BEFORE_START_POSITION.
  static POSITION ToPos(CNode* n) noexcept { return reinterpret_cast<POSITION>(n); }
  static CNode* FromPos(POSITION p) noexcept {
    assert(p && p != BEFORE_START_POSITION);
    return reinterpret_cast<CNode*>(p);
  }
  // A null next means "before nothing", that is, append: the new node takes the old tail as its
  // predecessor. A missing neighbour on either side moves the head or the tail to the new node.
  // The element is copied in with TYPE(v).
  CNode* LinkBefore(CNode* next, ARG_TYPE v) {
    CNode* n = new CNode{next, next ? next->pPrev : m_pTail, TYPE(v)};
    if (n->pPrev) n->pPrev->pNext = n;
    else m_pHead = n;
    if (next) next->pPrev = n;
    else m_pTail = n;
    ++m_nCount;
    return n;
  }
  // Mirror of LinkBefore: a null prev means prepend.
  CNode* LinkAfter(CNode* prev, ARG_TYPE v) {
    CNode* n = new CNode{prev ? prev->pNext : m_pHead, prev, TYPE(v)};
    if (n->pNext) n->pNext->pPrev = n;
    else m_pTail = n;
    if (prev) prev->pNext = n;
    else m_pHead = n;
    ++m_nCount;
    return n;
  }
  // Joins the two neighbours; when n was at an end, the head or tail moves to its neighbour before
  // the node is deleted.
  void Unlink(CNode* n) {
    if (n->pPrev) n->pPrev->pNext = n->pNext;
    else m_pHead = n->pNext;
    if (n->pNext) n->pNext->pPrev = n->pPrev;
    else m_pTail = n->pPrev;
    --m_nCount;
    delete n;
  }

  // These three fields are all the list's state; m_nCount is kept in step with every link and
  // unlink.
  CNode* m_pHead = nullptr;
  CNode* m_pTail = nullptr;
  INT_PTR m_nCount = 0;
};

// ---------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
public:
  // Backed by std::vector, so unlike CList's nodes, element addresses and GetData move when the
  // array grows.
  CArray() = default;
  CArray(const CArray&) = delete;
  CArray& operator=(const CArray&) = delete;
  virtual ~CArray() = default;

  INT_PTR GetSize() const noexcept { return static_cast<INT_PTR>(m_v.size()); }
  INT_PTR GetCount() const noexcept { return static_cast<INT_PTR>(m_v.size()); }
  BOOL IsEmpty() const noexcept { return m_v.empty(); }
  // Gives -1 on an empty array.
  INT_PTR GetUpperBound() const noexcept { return GetSize() - 1; }
  // A negative size clamps to 0, and the grow-by hint is ignored. New elements are
  // value-initialized.
  void SetSize(INT_PTR nNewSize, INT_PTR /*nGrowBy*/ = -1) {
    m_v.resize(nNewSize < 0 ? 0 : static_cast<size_t>(nNewSize));
  }
  void FreeExtra() { m_v.shrink_to_fit(); }
  void RemoveAll() { m_v.clear(); }

  // Index asserts a non-negative index, and vector::at throws std::out_of_range past the end. A
  // negative index cast to size_t is huge, so release builds throw for it too.
  TYPE& GetAt(INT_PTR i) { return m_v.at(Index(i)); }
  const TYPE& GetAt(INT_PTR i) const { return m_v.at(Index(i)); }
  void SetAt(INT_PTR i, ARG_TYPE v) { m_v.at(Index(i)) = v; }
  TYPE& ElementAt(INT_PTR i) { return m_v.at(Index(i)); }
  const TYPE& ElementAt(INT_PTR i) const { return m_v.at(Index(i)); }
  TYPE& operator[](INT_PTR i) { return m_v.at(Index(i)); }
  const TYPE& operator[](INT_PTR i) const { return m_v.at(Index(i)); }
  TYPE* GetData() noexcept { return m_v.data(); }
  const TYPE* GetData() const noexcept { return m_v.data(); }

  // Grows to i+1 before assigning: with size 2, i=5 gives size 6, with elements 2..4
  // value-initialized.
  void SetAtGrow(INT_PTR i, ARG_TYPE v) {
    if (static_cast<size_t>(i) >= m_v.size()) m_v.resize(static_cast<size_t>(i) + 1);
    m_v[Index(i)] = v;
  }
  // Returns the index of the new element, the old size.
  INT_PTR Add(ARG_TYPE v) {
    m_v.push_back(v);
    return GetSize() - 1;
  }
  // Returns the index where src's first element landed, which is the old size.
  INT_PTR Append(const CArray& src) {
    const INT_PTR old = GetSize();
    m_v.insert(m_v.end(), src.m_v.begin(), src.m_v.end());
    return old;
  }
  // Self-copy is skipped.
  void Copy(const CArray& src) {
    if (&src != this) m_v = src.m_v;
  }
  // An index past the end first pads with value-initialized elements, then nCount copies go in:
  // size 2, i=4, nCount=2 gives size 6 with v at [4] and [5]. A count of zero or less does
  // nothing.
  void InsertAt(INT_PTR i, ARG_TYPE v, INT_PTR nCount = 1) {
    if (nCount <= 0) return;
    if (static_cast<size_t>(i) > m_v.size()) m_v.resize(static_cast<size_t>(i));
    m_v.insert(m_v.begin() + i, static_cast<size_t>(nCount), v);
  }
  void RemoveAt(INT_PTR i, INT_PTR nCount = 1) {
    assert(i >= 0 && nCount >= 0 && i + nCount <= GetSize());
    m_v.erase(m_v.begin() + i, m_v.begin() + i + nCount);
  }

  // Gives std algorithms direct access; changes made through it are changes to the array.
  std::vector<TYPE>& vec() noexcept { return m_v; }
  const std::vector<TYPE>& vec() const noexcept { return m_v; }

private:
  static size_t Index(INT_PTR i) {
    assert(i >= 0);
    return static_cast<size_t>(i);
  }
  std::vector<TYPE> m_v;
};

// ---------------------------------------------------------------------------
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
public:
  // The key is const, so a CPair reached through PLookup can change only its value.
  struct CPair {
    const KEY key;
    VALUE value;
  };

private:
  // Each entry is a heap node linked in insertion order, and m_index maps keys to these nodes. A
  // walk therefore visits keys in insertion order, and a CPair pointer stays valid until its key
  // is removed.
  struct CAssoc : CPair {
    CAssoc(const KEY& k) : CPair{k, VALUE()} {}
    CAssoc* pNext = nullptr;
    CAssoc* pPrev = nullptr;
  };

public:
  // The block size and InitHashTable's sizes are ignored; std::unordered_map sizes itself.
  explicit CMap(INT_PTR /*nBlockSize*/ = 10) {}
  CMap(const CMap&) = delete;
  CMap& operator=(const CMap&) = delete;
  virtual ~CMap() { RemoveAll(); }

  INT_PTR GetCount() const noexcept { return static_cast<INT_PTR>(m_index.size()); }
  INT_PTR GetSize() const noexcept { return GetCount(); }
  BOOL IsEmpty() const noexcept { return m_index.empty(); }
  void InitHashTable(UINT /*hashSize*/, BOOL /*bAllocNow*/ = TRUE) {}

  // KEY(key) converts the argument type, such as LPCTSTR to CString, for the hash lookup. A
  // missing key returns FALSE and leaves rValue untouched; a found value is copied out.
  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    auto it = m_index.find(KEY(key));
    if (it == m_index.end()) return FALSE;
    rValue = it->second->value;
    return TRUE;
  }
  CPair* PLookup(ARG_KEY key) {
    auto it = m_index.find(KEY(key));
    return it == m_index.end() ? nullptr : it->second;
  }
  const CPair* PLookup(ARG_KEY key) const {
    auto it = m_index.find(KEY(key));
    return it == m_index.end() ? nullptr : it->second;
  }
  // A missing key gets a value-initialized entry at the end of the insertion order. Assigning to
  // an existing key keeps its place in that order.
  VALUE& operator[](ARG_KEY key) {
    KEY k(key);
    auto it = m_index.find(k);
    if (it != m_index.end()) return it->second->value;
    CAssoc* a = new CAssoc(k);
    a->pPrev = m_pTail;
    if (m_pTail) m_pTail->pNext = a;
    else m_pHead = a;
    m_pTail = a;
    m_index.emplace(k, a);
    return a->value;
  }
  // Inserts or overwrites through operator[].
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  // Drops the key from the index, then unlinks its node, moving head or tail if needed. Positions
  // of other entries are unaffected.
  BOOL RemoveKey(ARG_KEY key) {
    auto it = m_index.find(KEY(key));
    if (it == m_index.end()) return FALSE;
    CAssoc* a = it->second;
    m_index.erase(it);
    if (a->pPrev) a->pPrev->pNext = a->pNext;
    else m_pHead = a->pNext;
    if (a->pNext) a->pNext->pPrev = a->pPrev;
    else m_pTail = a->pPrev;
    delete a;
    return TRUE;
  }
  // Frees every node along the links, then empties the index.
  void RemoveAll() {
    for (CAssoc* a = m_pHead; a;) {
      CAssoc* next = a->pNext;
      delete a;
      a = next;
    }
    m_pHead = m_pTail = nullptr;
    m_index.clear();
  }

  // nullptr when the map is empty.
  POSITION GetStartPosition() const noexcept { return reinterpret_cast<POSITION>(m_pHead); }
  // Copies key and value out and advances to the next entry in insertion order. Removing the key
  // just returned is allowed, because the next position was already taken.
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    CAssoc* a = reinterpret_cast<CAssoc*>(rNextPosition);
    assert(a);
    rKey = a->key;
    rValue = a->value;
    rNextPosition = reinterpret_cast<POSITION>(a->pNext);
  }

private:
  // Both the index and the links point at the same nodes; only RemoveKey and RemoveAll delete
  // them.
  std::unordered_map<KEY, CAssoc*> m_index;
  CAssoc* m_pHead = nullptr;
  CAssoc* m_pTail = nullptr;
};

// ---------------------------------------------------------------------------
class CObject;
class CArchive;

class CStringList : public CList<CString, const CString&> {
public:
  explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
  void Serialize(CArchive& ar);
};

// Holds raw pointers: RemoveAll frees the list's nodes, not the objects they point to.
class CPtrList : public CList<void*, void*> {
public:
  explicit CPtrList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

// Objects are written with their class name and made again by name on loading
// (see CArchive). The list does not own its objects.
class CObList : public CList<CObject*, CObject*> {
public:
  explicit CObList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
  void Serialize(CArchive& ar);
};

class CStringArray : public CArray<CString, const CString&> {
public:
  void Serialize(CArchive& ar);
};
// Typed arrays of values; the pointer arrays, like the pointer lists, do not own their pointees.
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};

// Keys are stored as CString but looked up by LPCTSTR, converted with KEY(key) on each call.
class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {};
class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {};
class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {};
// Keyed by pointer value, so two distinct pointers to equal data are different keys.
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {};

// Elements kept in one allocation around a movable gap. A change moves only
// the elements between the gap and the place of the change, so a run of edits
// near one place costs the same on a short array as on one of a hundred
// million elements. The text of the control and its line-feed index use it.
#pragma once

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/base/LargePages.h"

template <class T>
class GapArray {
  // Elements are moved with memmove and left uninitialised in the gap.
  static_assert(std::is_trivially_copyable_v<T>);

public:
  GapArray() = default;
  ~GapArray() { Clear(); }
  GapArray(const GapArray&) = delete;
  GapArray& operator=(const GapArray&) = delete;
  GapArray(GapArray&& other) noexcept { Swap(other); }
  GapArray& operator=(GapArray&& other) noexcept {
    GapArray moved(std::move(other));
    Swap(moved);
    return *this;
  }

  int Size() const noexcept { return m_nCapacity - GapLength(); }
  bool IsEmpty() const noexcept { return Size() == 0; }
  int GapStart() const noexcept { return m_nGapStart; }
  int GapLength() const noexcept { return m_nGapEnd - m_nGapStart; }
  int Capacity() const noexcept { return m_nCapacity; }

  // p points into the allocation (gap included).
  bool Holds(const T* p) const noexcept {
    const T* pData = m_pData;
    return pData != nullptr && std::less_equal<const T*>()(pData, p) && std::less<const T*>()(p, pData + m_nCapacity);
  }

  // Unchecked: 0 <= i < Size().
  const T& operator[](int i) const noexcept { return m_pData[Physical(i)]; }
  T& operator[](int i) noexcept { return m_pData[Physical(i)]; }

  // The elements [nFirst, nFirst + nCount) as the part before the gap and the
  // part after it, either possibly empty; nothing moves. The range must lie
  // inside the array.
  std::pair<std::span<const T>, std::span<const T>> Pieces(int nFirst, int nCount) const noexcept {
    const T* p = m_pData;
    const int nEnd = nFirst + nCount;
    if (nEnd <= m_nGapStart) return {std::span<const T>(p + nFirst, static_cast<size_t>(nCount)), {}};
    if (nFirst >= m_nGapStart) return {std::span<const T>(p + Physical(nFirst), static_cast<size_t>(nCount)), {}};
    return {std::span<const T>(p + nFirst, static_cast<size_t>(m_nGapStart - nFirst)),
            std::span<const T>(p + m_nGapEnd, static_cast<size_t>(nEnd - m_nGapStart))};
  }

  // Calls fn(T* p, int n) for the one or two contiguous pieces of the range.
  template <class Fn>
  void ForEachPiece(int nFirst, int nCount, Fn&& fn) {
    if (nCount <= 0) return;
    T* p = m_pData;
    const int nEnd = nFirst + nCount;
    if (nEnd <= m_nGapStart) {
      fn(p + nFirst, nCount);
    } else if (nFirst >= m_nGapStart) {
      fn(p + Physical(nFirst), nCount);
    } else {
      fn(p + nFirst, m_nGapStart - nFirst);
      fn(p + m_nGapEnd, nEnd - m_nGapStart);
    }
  }

  // The range as one contiguous run. When the gap lies inside it, the gap
  // moves out to whichever end of the range is nearer, so only the smaller
  // part of the range is moved and the rest of the array stays in place.
  const T* Contiguous(int nFirst, int nCount) {
    if (nFirst < m_nGapStart && nFirst + nCount > m_nGapStart) {
      if (m_nGapStart - nFirst <= nFirst + nCount - m_nGapStart) MoveGapTo(nFirst);
      else MoveGapTo(nFirst + nCount);
    }
    return m_pData + Physical(nFirst);
  }

  // p must not point into this array.
  void Insert(int nPos, const T* p, int n) {
    if (n <= 0) return;
    if (n > GapLength()) GrowAt(nPos, n);
    else MoveGapTo(nPos);
    CopyElements(m_pData + m_nGapStart, p, n);
    m_nGapStart += n;
  }

  // Calls fill(T* p) to write n elements in place at nPos.
  template <class Fill>
  void InsertFilled(int nPos, int n, Fill&& fill) {
    if (n <= 0) return;
    if (n > GapLength()) GrowAt(nPos, n);
    else MoveGapTo(nPos);
    fill(m_pData + m_nGapStart);
    m_nGapStart += n;
  }

  void Erase(int nPos, int n) {
    if (n <= 0) return;
    // Whichever side the gap is on, the erased range joins it; only the
    // elements between the gap and the range move.
    if (nPos + n <= m_nGapStart) {
      MoveGapTo(nPos + n);
      m_nGapStart = nPos;
    } else {
      MoveGapTo(nPos);
      m_nGapEnd += n;
    }
  }

  // Replaces the contents with n elements written by fill(T* p), leaving the
  // usual room behind them.
  template <class Fill>
  void AssignFilled(int n, Fill&& fill) {
    const long long nWanted = static_cast<long long>(n) + ExtraRoom(n);
    if (nWanted > m_nCapacity || m_nCapacity > 2 * nWanted) Allocate(nWanted);
    fill(m_pData);
    m_nGapStart = n;
    m_nGapEnd = m_nCapacity;
  }

  void Clear() noexcept {
    tsr::FreeGrowable(m_pData, Bytes(m_nCapacity));
    m_pData = nullptr;
    m_nCapacity = m_nGapStart = m_nGapEnd = 0;
  }

  // Room left for insertions after a growth: a share of the size, so that
  // growing the array one element at a time copies each element a bounded
  // number of times, yet the room stays a small part of a large array.
  static int ExtraRoom(int nSize) noexcept { return std::max(kMinRoom, nSize / 16); }

private:
  static constexpr int kMinRoom = 256;

  int Physical(int i) const noexcept { return i < m_nGapStart ? i : i + (m_nGapEnd - m_nGapStart); }

  void MoveGapTo(int nPos) {
    T* p = m_pData;
    if (nPos < m_nGapStart) {
      const int n = m_nGapStart - nPos;
      std::memmove(p + m_nGapEnd - n, p + nPos, static_cast<size_t>(n) * sizeof(T));
      m_nGapStart -= n;
      m_nGapEnd -= n;
    } else if (nPos > m_nGapStart) {
      const int n = nPos - m_nGapStart;
      std::memmove(p + m_nGapStart, p + m_nGapEnd, static_cast<size_t>(n) * sizeof(T));
      m_nGapStart += n;
      m_nGapEnd += n;
    }
  }

  // The allocation grows where it stands: a large one is remapped rather
  // than copied, so growing a long text touches only the new room and the
  // elements that have to move. The gap opens at nPos as it grows: each
  // element behind nPos moves once, straight to the new end, rather than to
  // the old end first.
  void GrowAt(int nPos, int nNeeded) {
    const int nSize = Size();
    // Offsets are ints: what does not fit them cannot be held, whatever the room.
    if (static_cast<long long>(nSize) + nNeeded > INT_MAX) throw std::length_error("text too long");
    const long long nWanted = static_cast<long long>(nSize) + nNeeded + ExtraRoom(nSize + nNeeded);
    const int nCapacity = static_cast<int>(std::min<long long>(nWanted, INT_MAX));
    void* pNew = tsr::ReallocateGrowable(m_pData, Bytes(m_nCapacity), Bytes(nCapacity));
    if (pNew == nullptr) throw std::bad_alloc();
    m_pData = static_cast<T*>(pNew);
    T* p = m_pData;
    // What lies between the gap and nPos closes up in front of the gap.
    if (nPos > m_nGapStart) {
      const int n = nPos - m_nGapStart;
      std::memmove(p + m_nGapStart, p + m_nGapEnd, Bytes(n));
      m_nGapStart += n;
      m_nGapEnd += n;
    }
    // The part behind the gap goes to the new end, then the part from nPos
    // to the gap moves up against it.
    const int nTail = m_nCapacity - m_nGapEnd;
    if (nTail > 0) std::memmove(p + nCapacity - nTail, p + m_nGapEnd, Bytes(nTail));
    const int nBefore = m_nGapStart - nPos;
    if (nBefore > 0) std::memmove(p + nCapacity - nTail - nBefore, p + nPos, Bytes(nBefore));
    m_nCapacity = nCapacity;
    m_nGapStart = nPos;
    m_nGapEnd = nCapacity - nTail - nBefore;
  }

  // A new, uninitialised allocation; the caller sets the gap.
  void Allocate(long long nCapacity) {
    nCapacity = std::min<long long>(nCapacity, INT_MAX);
    void* pNew = tsr::AllocateGrowable(Bytes(nCapacity));
    if (pNew == nullptr) throw std::bad_alloc();
    tsr::FreeGrowable(m_pData, Bytes(m_nCapacity));
    m_pData = static_cast<T*>(pNew);
    m_nCapacity = static_cast<int>(nCapacity);
  }

  static size_t Bytes(long long n) noexcept { return static_cast<size_t>(n) * sizeof(T); }

  static void CopyElements(T* pTo, const T* pFrom, int n) {
    if (n > 0) std::memcpy(pTo, pFrom, static_cast<size_t>(n) * sizeof(T));
  }

  void Swap(GapArray& other) noexcept {
    std::swap(m_pData, other.m_pData);
    std::swap(m_nCapacity, other.m_nCapacity);
    std::swap(m_nGapStart, other.m_nGapStart);
    std::swap(m_nGapEnd, other.m_nGapEnd);
  }

  T* m_pData = nullptr;
  int m_nCapacity = 0;
  int m_nGapStart = 0;
  int m_nGapEnd = 0;
};

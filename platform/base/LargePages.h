// Large buffers (a long text at four bytes a character, its copies on the
// clipboard, an export of it) are written once from start to end right after
// they are allocated. Mapped in small pages, the first touch of each page
// costs more than the writing that fills it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tsr {

// Asks for large pages in the 2 MB-aligned part of [p, p + bytes). Call it
// before the memory is first written. Only advice: where the kernel cannot
// give large pages, nothing changes.
void AdviseLargePages(void* p, size_t bytes);

// A copy of v whose memory was advised before the copy was written.
template <class T>
std::vector<T> CopyOnLargePages(const std::vector<T>& v) {
  std::vector<T> copy;
  copy.reserve(v.size());
  AdviseLargePages(copy.data(), copy.capacity() * sizeof(T));
  copy.assign(v.begin(), v.end());
  return copy;
}

// s holds text afterwards, written into memory advised first when long;
// text must not lie in s.
void AssignOnLargePages(std::wstring& s, std::wstring_view text);

// Memory for an array that grows in place. A large one gets a mapping of its
// own, on large pages where the kernel has them, with room behind it to grow
// into; a growth beyond that room moves the mapping rather than copying it.
// Either way only the new part is touched. Sizes are in bytes; the caller
// keeps them. Both allocating calls answer null when memory runs out, the
// old block then unchanged.
void* AllocateGrowable(size_t bytes);
void* ReallocateGrowable(void* p, size_t oldBytes, size_t newBytes);
void FreeGrowable(void* p, size_t bytes) noexcept;

}  // namespace tsr

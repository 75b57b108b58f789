#include "platform/base/LargePages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include <sys/mman.h>

namespace tsr {

namespace {

// From this size on a block is mapped on its own. Below it the allocator's
// own reuse of freed memory serves better.
constexpr size_t kMapFrom = size_t{4} << 20;
constexpr size_t kHugePage = size_t{2} << 20;

// A mapped block reaches further than its caller asked, so that it can grow
// where it stands. Remapping it elsewhere changes the page tables under all
// of it, and on a virtual machine with shadow page tables every page then
// faults again on its next touch: for a long text that costs many times the
// copying a growth does. The room behind is only address space until written.
size_t RoomFor(size_t bytes) { return (2 * bytes + kHugePage - 1) & ~(kHugePage - 1); }

// What each mapped block really spans, by its address.
std::mutex& MappedLock() {
  static std::mutex mutex;
  return mutex;
}
std::unordered_map<void*, size_t>& MappedSizes() {
  static std::unordered_map<void*, size_t> sizes;
  return sizes;
}

void* MapSpan(size_t span) {
  void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  // The whole mapping, not its aligned middle: advice on a part would split
  // it in three, and a mapping in pieces cannot be remapped as one. The
  // advice moves with it.
  madvise(p, span, MADV_HUGEPAGE);
  return p;
}

void Remember(void* p, size_t span) {
  const std::lock_guard<std::mutex> lock(MappedLock());
  MappedSizes()[p] = span;
}

// The span mapped at p, forgotten when bForget; bytes when p is not known.
size_t SpanOf(void* p, size_t bytes, bool bForget) {
  const std::lock_guard<std::mutex> lock(MappedLock());
  auto it = MappedSizes().find(p);
  if (it == MappedSizes().end()) return bytes;
  const size_t span = it->second;
  if (bForget) MappedSizes().erase(it);
  return span;
}

void* Map(size_t bytes) {
  size_t span = RoomFor(bytes);
  void* p = MapSpan(span);
  // Without address space for the room the block still fits on its own.
  if (p == nullptr) p = MapSpan(span = bytes);
  if (p != nullptr) Remember(p, span);
  return p;
}

}  // namespace

void AdviseLargePages(void* p, size_t bytes) {
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  if (p == nullptr || bytes < 2 * kHuge) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void AssignOnLargePages(std::wstring& s, std::wstring_view text) {
  if (text.size() > s.capacity()) {
    // A fresh string, so that nothing of the old one is copied on the way.
    std::wstring().swap(s);
    s.reserve(text.size());
    AdviseLargePages(s.data(), s.capacity() * sizeof(wchar_t));
  }
  s.assign(text);
}

void* AllocateGrowable(size_t bytes) { return bytes >= kMapFrom ? Map(bytes) : std::malloc(bytes > 0 ? bytes : 1); }

void* ReallocateGrowable(void* p, size_t oldBytes, size_t newBytes) {
  if (p == nullptr) return AllocateGrowable(newBytes);
  const bool bWasMapped = oldBytes >= kMapFrom;
  const bool bMapped = newBytes >= kMapFrom;
  if (!bWasMapped && !bMapped) return std::realloc(p, newBytes > 0 ? newBytes : 1);
  if (bWasMapped && bMapped) {
    const size_t span = SpanOf(p, oldBytes, false);
    if (newBytes <= span) return p;
    const size_t newSpan = RoomFor(newBytes);
    void* q = mremap(p, span, newSpan, MREMAP_MAYMOVE);
    if (q != MAP_FAILED) {
      SpanOf(p, span, true);
      Remember(q, newSpan);
      return q;
    }
  }
  void* q = AllocateGrowable(newBytes);
  if (q == nullptr) return nullptr;
  std::memcpy(q, p, oldBytes < newBytes ? oldBytes : newBytes);
  FreeGrowable(p, oldBytes);
  return q;
}

void FreeGrowable(void* p, size_t bytes) noexcept {
  if (p == nullptr) return;
  if (bytes >= kMapFrom) munmap(p, SpanOf(p, bytes, true));
  else std::free(p);
}

}  // namespace tsr

#include "platform/base/LargePages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace tsr {

namespace {

// From this size on a block is mapped on its own. Below it the allocator's
// own reuse of freed memory serves better.
constexpr size_t kMapFrom = size_t{4} << 20;

void* Map(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  // The whole mapping, not its aligned middle: advice on a part would split
  // it in three, and a mapping in pieces cannot be remapped as one. The
  // advice moves with it.
  madvise(p, bytes, MADV_HUGEPAGE);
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
    void* q = mremap(p, oldBytes, newBytes, MREMAP_MAYMOVE);
    if (q != MAP_FAILED) return q;
  }
  void* q = AllocateGrowable(newBytes);
  if (q == nullptr) return nullptr;
  std::memcpy(q, p, oldBytes < newBytes ? oldBytes : newBytes);
  FreeGrowable(p, oldBytes);
  return q;
}

void FreeGrowable(void* p, size_t bytes) noexcept {
  if (p == nullptr) return;
  if (bytes >= kMapFrom) munmap(p, bytes);
  else std::free(p);
}

}  // namespace tsr

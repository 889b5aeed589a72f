#pragma once
// The large arrays of a loaded log (items, sort keys, read buffers) live in blocks mapped from the kernel
// directly, which it may back with huge pages: a gigabyte log then costs hundreds instead of hundreds of
// thousands of page faults, and a block freed (a sort's scratch, a closed log) leaves the process at once,
// where the C library would keep blocks below its mapping threshold resident for reuse.
// Their elements start uninitialised: each array is written whole before it is read, and zeroing it first
// would touch every page once more, on one thread.

#include <sys/mman.h>

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace fw {

// Blocks of whole huge pages, aligned to them.
inline constexpr size_t kHugePage = size_t{2} << 20;

inline size_t HugePagesFor(size_t bytes) {
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

inline void* MapLargeBlock(size_t bytes) {
  const size_t size = HugePagesFor(bytes);
  // One huge page more than asked, so that an aligned stretch lies within; the rest is given back.
  void* mapped =
      ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto begin = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (begin + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
  if (aligned > begin) ::munmap(mapped, aligned - begin);
  if (const size_t tail = begin + kHugePage - aligned)
    ::munmap(reinterpret_cast<void*>(aligned + size), tail);
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

inline void UnmapLargeBlock(void* block, size_t bytes) {
  ::munmap(block, HugePagesFor(bytes));
}

template <class T>
struct LargeBlockAllocator {
  using value_type = T;

  LargeBlockAllocator() = default;
  template <class U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) {}

  T* allocate(size_t count) {
    const size_t bytes = count * sizeof(T);
    if (bytes < kHugePage) return std::allocator<T>().allocate(count);
    return static_cast<T*>(MapLargeBlock(bytes));
  }
  template <class U>
  void construct(U* element) noexcept {
    ::new (static_cast<void*>(element)) U;
  }
  template <class U, class... Args>
  void construct(U* element, Args&&... args) {
    ::new (static_cast<void*>(element)) U(std::forward<Args>(args)...);
  }
  void deallocate(T* block, size_t count) {
    if (count * sizeof(T) < kHugePage)
      std::allocator<T>().deallocate(block, count);
    else
      UnmapLargeBlock(block, count * sizeof(T));
  }
  template <class U>
  bool operator==(const LargeBlockAllocator<U>&) const {
    return true;
  }
};

template <class T>
using LargeVector = std::vector<T, LargeBlockAllocator<T>>;

}  // namespace fw

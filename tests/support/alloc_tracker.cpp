#include "alloc_tracker.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every operator new in this test program passes through here, so a test can
// see the largest single request an operation made.
namespace {
std::atomic<size_t> largest{0};
}

void* operator new(std::size_t n) {
    size_t seen = largest.load(std::memory_order_relaxed);
    while (n > seen && !largest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {}
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

// The nothrow form too (std::stable_sort's buffer takes it): otherwise it
// would come from the sanitizer's allocator and go back through free above.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace lftest {

void ResetLargestAllocation() { largest.store(0); }
size_t LargestAllocation() { return largest.load(); }

} // namespace lftest

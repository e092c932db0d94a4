/*
 * Replaces the global operator new and delete with versions built on malloc and free, and counts
 * each request process-wide and for the thread that makes it. Frees change neither count, so two
 * readings subtracted give the allocations made between them, not the memory still held.
 */
#include "bench/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
thread_local long threadAllocations = 0;

void count() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocations;
}

void* allocate(std::size_t n) {
    count();
    // Zero bytes become one, because malloc(0) may return null, which would be taken for a failure
    // here and throw.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
} // namespace

long benchsupport::allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

long benchsupport::threadAllocationCount() {
    return threadAllocations;
}

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
// The library's temporary buffers (std::stable_sort's) come through the nothrow forms: they count
// too, and must pair with the delete above.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    count();
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

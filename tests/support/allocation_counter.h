#pragma once

// Replaces the global operator new of the test binary that includes this
// header (include it in one file per binary only), so a test can show that
// a stretch of code allocates nothing.

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation_counter {
inline std::atomic<long> count{0};
inline std::atomic<bool> watching{false};
}  // namespace allocation_counter

[[gnu::noinline]] void* operator new(std::size_t n) {
    if (allocation_counter::watching) ++allocation_counter::count;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// The allocations made while f runs.
template <typename F>
long allocations_in(F&& f) {
    allocation_counter::count = 0;
    allocation_counter::watching = true;
    f();
    allocation_counter::watching = false;
    return allocation_counter::count;
}

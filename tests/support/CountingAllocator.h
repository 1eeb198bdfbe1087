// Counts every heap allocation of the process while counting is on, to prove that a code path
// allocates nothing. Include in exactly one translation unit of a binary.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace counting {
inline std::atomic<long> g_allocations{0};
inline std::atomic<bool> g_on{false};
inline void start() { g_allocations = 0; g_on = true; }
inline long stop() { g_on = false; return g_allocations; }
inline void* allocate(std::size_t n) {
  if (g_on) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace counting

void* operator new(std::size_t n) { return counting::allocate(n); }
void* operator new[](std::size_t n) { return counting::allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (counting::g_on) ++counting::g_allocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  if (counting::g_on) ++counting::g_allocations;
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

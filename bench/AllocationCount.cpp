#include "bench/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every heap allocation of this program is counted, so that a benchmark can tell how many its
// loop made. The replacements stay out of line: inlined, the compiler would pair malloc and
// free with the builtin new and delete.
namespace {
std::atomic<unsigned long long> g_allocations{0};
thread_local unsigned long long t_allocations = 0;
}  // namespace

unsigned long long HeapAllocations() { return g_allocations.load(); }
unsigned long long HeapAllocationsOfThisThread() { return t_allocations; }

[[gnu::noinline]] void* operator new(std::size_t bytes) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++t_allocations;
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t bytes) { return operator new(bytes); }
[[gnu::noinline]] void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++t_allocations;
  return std::malloc(bytes ? bytes : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t bytes, const std::nothrow_t& tag) noexcept { return operator new(bytes, tag); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

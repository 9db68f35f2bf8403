/*
 * Replaces the program's global operator new and delete so every allocation goes through Allocate,
 * which returns null and counts one failure while the shared flag is set. The throwing forms turn
 * that null into std::bad_alloc, the nothrow forms return it, and every delete form frees with
 * std::free. Constructing FailingAllocations resets the count before setting the flag.
 */
#include "FailingAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_failing{false};
std::atomic<int> g_failed{0};

void* Allocate(std::size_t n) noexcept {
  if (g_failing.load()) {
    ++g_failed;
    return nullptr;
  }
  // A zero-byte request asks malloc for 1 byte, so new(0) gives a distinct pointer rather than
  // null.
  return std::malloc(n ? n : 1);
}
}  // namespace

namespace formstest {
FailingAllocations::FailingAllocations() {
  g_failed = 0;
  g_failing = true;
}
FailingAllocations::~FailingAllocations() { g_failing = false; }
int FailingAllocations::Failed() { return g_failed.load(); }
}  // namespace formstest

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

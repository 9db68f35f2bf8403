/*
 * Replaces the global operator new and delete so that every heap block passes through Allocate and
 * Release. These keep the block's size in a header in front of it and update live and peak byte
 * counts, both for the whole process (atomics) and for each thread (thread_local). While a
 * FreedBlockWatch is installed, Release also scans the block's bytes before handing them back to
 * malloc. The heapcount functions only read or reset these counters.
 */
#include "HeapCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> gLive{0};
std::atomic<long long> gPeak{0};
// Thread counts rise on the allocating thread and fall on the freeing thread. A thread that frees
// blocks other threads made can therefore show a negative live figure.
thread_local long long tLive = 0;
thread_local long long tPeak = 0;

// Each block carries its size in front, so delete knows what it returns on any platform.
constexpr std::size_t kHeader = 16;

std::atomic<const std::string_view*> gWatched{nullptr};
std::atomic<int> gWatchHits{0};

void Inspect(const char* block, std::size_t size) {
  const std::string_view* needle = gWatched.load();
  if (needle == nullptr || needle->empty() || size < needle->size()) return;
  // A block counts once, however often the needle occurs in it.
  if (std::search(block, block + size, needle->begin(), needle->end()) != block + size) ++gWatchHits;
}

void Count(long long delta) {
  const long long now = gLive.fetch_add(delta) + delta;
  long long peak = gPeak.load();
  // The peak is raised only while this total exceeds it. A failed exchange reloads peak, so a
  // larger value stored by a racing thread also ends the loop.
  while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
  }
  tLive += delta;
  if (tLive > tPeak) tPeak = tLive;
}

void* Allocate(std::size_t n) {
  void* raw = std::malloc(n + kHeader);
  if (raw == nullptr) return nullptr;
  *static_cast<std::size_t*>(raw) = n;
  Count(static_cast<long long>(n));
  // The offset of 16 keeps whatever alignment malloc gave, up to 16 bytes. n = 0 still gets a
  // distinct block of kHeader bytes.
  return static_cast<char*>(raw) + kHeader;
}

void Release(void* p) {
  if (p == nullptr) return;
  void* raw = static_cast<char*>(p) - kHeader;
  const std::size_t size = *static_cast<std::size_t*>(raw);
  Inspect(static_cast<const char*>(p), size);
  Count(-static_cast<long long>(size));
  std::free(raw);
}

}  // namespace

namespace heapcount {
long long ProcessLive() { return gLive.load(); }
long long ProcessPeak() { return gPeak.load(); }
void ResetProcessPeak() { gPeak.store(gLive.load()); }
long long ThreadLive() { return tLive; }
long long ThreadPeak() { return tPeak; }
void ResetThreadPeak() { tPeak = tLive; }

namespace {
std::string_view gNeedle;
}  // namespace
FreedBlockWatch::FreedBlockWatch(std::string_view needle) {
  gNeedle = needle;
  gWatchHits = 0;
  // The view is stored, not copied, so the caller's string must outlive the watch. Hits are
  // cleared before the pointer is published, so Inspect never adds to a stale count.
  gWatched = &gNeedle;
}
FreedBlockWatch::~FreedBlockWatch() { gWatched = nullptr; }
int FreedBlockWatch::Hits() const { return gWatchHits.load(); }
}  // namespace heapcount

void* operator new(std::size_t n) {
  void* p = Allocate(n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

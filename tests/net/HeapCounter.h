// Live heap bytes of the program, counted by its replacement of operator new and delete:
// for the whole process, and per thread (what a thread allocated minus what it freed), so
// a post running beside others shows its own peak.
#pragma once

#include <cstddef>
#include <string_view>

namespace heapcount {

// Bytes allocated and not yet freed, and their peak since the last reset.
long long ProcessLive();
long long ProcessPeak();
void ResetProcessPeak();

// The same for the calling thread alone.
long long ThreadLive();
long long ThreadPeak();
void ResetThreadPeak();

// While a watch lives, every block handed back to the heap is searched for `needle` first:
// each hit is a buffer freed while it still held that secret. One watch at a time.
class FreedBlockWatch {
 public:
  explicit FreedBlockWatch(std::string_view needle);
  ~FreedBlockWatch();
  FreedBlockWatch(const FreedBlockWatch&) = delete;
  FreedBlockWatch& operator=(const FreedBlockWatch&) = delete;
  int Hits() const;
};

}  // namespace heapcount

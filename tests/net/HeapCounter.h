// Live heap bytes of the program, counted by its replacement of operator new and delete:
// for the whole process, and per thread (what a thread allocated minus what it freed), so
// a post running beside others shows its own peak.
#pragma once

#include <cstddef>

namespace heapcount {

// Bytes allocated and not yet freed, and their peak since the last reset.
long long ProcessLive();
long long ProcessPeak();
void ResetProcessPeak();

// The same for the calling thread alone.
long long ThreadLive();
long long ThreadPeak();
void ResetThreadPeak();

}  // namespace heapcount

// The login library built with its heap counted: operator new and delete are replaced in
// this build (HeapCounter.cpp), so what the library's own code holds can be read from the
// host with the one extra export.
#include "HeapCounter.h"

// Bytes the library allocated and has not freed yet, on every thread together.
extern "C" long long __stdcall LibraryHeapLive() { return heapcount::ProcessLive(); }

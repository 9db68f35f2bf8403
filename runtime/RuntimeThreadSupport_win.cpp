// The thread services the statically linked C++ runtime asks of the POSIX thread layer
// inside this library: the exception unwinder's one-time set-up (pthread_once), the
// per-thread exception state (pthread_key_create, pthread_getspecific,
// pthread_setspecific) and the locks around the unwinder's table of frames and the
// runtime's emergency exception memory (pthread_mutex_*). Served here straight from
// kernel32, so the DLL does not link the thread library's thread, condition-variable,
// read-write-lock and mutex code (about 31 KB) for them. Only the DLL is linked with this
// file: programs that start threads keep the thread library whole.
//
// Linking stays honest: should anything in the DLL need more of the thread library
// (starting a thread, a thread-safe function-local static, a mutex with attributes), the
// linker pulls in its thread code, which defines these names too, and the link fails
// instead of mixing them.
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <pthread.h>

// The MinGW runtime's own per-thread destructor list: it runs `dtor` on a thread's value
// of a TLS index when that thread ends (and on the unloading thread at unload).
extern "C" int __mingwthr_key_dtor(DWORD key, void (*dtor)(void*));
extern "C" int __mingwthr_remove_key_dtor(DWORD key);

namespace {

constexpr long kOnceNotRun = PTHREAD_ONCE_INIT, kOnceRunning = 1, kOnceDone = 2;

// The TLS indexes handed out, so that an unloaded library gives them back.
constexpr int kMaxKeys = 4;
volatile LONG g_key_count = 0;
DWORD g_keys[kMaxKeys];

// The held state of a mutex's lock word: neither a pointer nor one of the thread
// library's initialisers (-1 to -3).
void* const kMutexHeld = reinterpret_cast<void*>(intptr_t{-16});

void FreeKeys() {
  for (LONG i = 0; i < g_key_count; ++i) {
    __mingwthr_remove_key_dtor(g_keys[i]);
    TlsFree(g_keys[i]);
  }
  g_key_count = 0;
}

}  // namespace

extern "C" {

int pthread_once(pthread_once_t* once, void (*init)(void)) {
  auto* state = reinterpret_cast<volatile LONG*>(once);
  if (InterlockedCompareExchange(state, kOnceDone, kOnceDone) == kOnceDone) return 0;
  if (InterlockedCompareExchange(state, kOnceRunning, kOnceNotRun) == kOnceNotRun) {
    init();
    InterlockedExchange(state, kOnceDone);
    return 0;
  }
  // Another thread runs it: wait until it has finished.
  while (InterlockedCompareExchange(state, kOnceDone, kOnceDone) != kOnceDone) Sleep(0);
  return 0;
}

int pthread_key_create(pthread_key_t* key, void (*dtor)(void*)) {
  const LONG slot = InterlockedIncrement(&g_key_count) - 1;
  if (slot >= kMaxKeys) {
    InterlockedDecrement(&g_key_count);
    return EAGAIN;
  }
  const DWORD index = TlsAlloc();
  if (index == TLS_OUT_OF_INDEXES) {
    InterlockedDecrement(&g_key_count);
    return EAGAIN;
  }
  if (dtor && __mingwthr_key_dtor(index, dtor) != 0) {
    TlsFree(index);
    InterlockedDecrement(&g_key_count);
    return ENOMEM;
  }
  g_keys[slot] = index;
  if (slot == 0) std::atexit(FreeKeys);  // a DLL's exit list runs when it is unloaded
  *key = index;
  return 0;
}

void* pthread_getspecific(pthread_key_t key) {
  // TlsGetValue clears the thread's last error on success; a throw must not change it.
  const DWORD error = GetLastError();
  void* value = TlsGetValue(key);
  SetLastError(error);
  return value;
}

int pthread_setspecific(pthread_key_t key, const void* value) {
  return TlsSetValue(key, const_cast<void*>(value)) ? 0 : EINVAL;
}

// A plain (not recursive) mutex as one lock word: the runtime's mutexes are statically
// initialised (PTHREAD_MUTEX_INITIALIZER, the open state here) and held for a few
// instructions around a table look-up, so a waiter yields its time slice until the word is
// free; after many tries it sleeps a tick, so that a holder of lower priority gets to run.
// Any other state (a recursive or error-checking initialiser) is refused, never locked.
int pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t* attr) {
  if (attr && *attr != PTHREAD_MUTEX_DEFAULT) return EINVAL;
  *mutex = PTHREAD_MUTEX_INITIALIZER;
  return 0;
}

int pthread_mutex_destroy(pthread_mutex_t* mutex) {
  return *mutex == PTHREAD_MUTEX_INITIALIZER ? 0 : EBUSY;
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
  auto* word = reinterpret_cast<void* volatile*>(mutex);
  void* const open = reinterpret_cast<void*>(PTHREAD_MUTEX_INITIALIZER);
  for (unsigned tries = 0;; ++tries) {
    void* const was = InterlockedCompareExchangePointer(word, kMutexHeld, open);
    if (was == open) return 0;
    if (was != kMutexHeld) return EINVAL;
    Sleep(tries < 1000 ? 0 : 1);
  }
}

int pthread_mutex_unlock(pthread_mutex_t* mutex) {
  auto* word = reinterpret_cast<void* volatile*>(mutex);
  void* const open = reinterpret_cast<void*>(PTHREAD_MUTEX_INITIALIZER);
  return InterlockedCompareExchangePointer(word, open, kMutexHeld) == kMutexHeld ? 0 : EPERM;
}

}  // extern "C"

// What the library keeps per thread, and what it makes once per process. Any number of host
// threads may run dialogs at once, so state that outlives one call is per thread, made once,
// or guarded; these are kernel32's own (fiber-local storage, one-time initialisation, SRW
// locks), which link no thread library into the DLL. Windows-only.
#pragma once

#include <windows.h>

namespace base {

// One pointer of each thread's own. Its slot (a fiber-local storage index) is taken on first
// use and given back with the object, when the library is unloaded. A thread's value goes
// with the thread: a new thread starts with none, whatever id the system gives it, so a
// thread that ended inside a call leaves nothing another can take for its own. `release`,
// when given, is called with a thread's value as that thread ends (or, for every thread still
// holding one, when the slot is given back).
class ThreadSlot {
 public:
  using Release = void(WINAPI*)(void* value);
  constexpr explicit ThreadSlot(Release release = nullptr) : release_(release) {}
  ~ThreadSlot();
  ThreadSlot(const ThreadSlot&) = delete;
  ThreadSlot& operator=(const ThreadSlot&) = delete;

  // The calling thread's value; null when it set none, or when no slot could be had.
  void* Get() noexcept;
  // False when no slot could be had (the process has run out of them).
  bool Set(void* value) noexcept;

 private:
  DWORD Index() noexcept;

  Release release_;
  INIT_ONCE once_ = INIT_ONCE_STATIC_INIT;
  DWORD index_ = FLS_OUT_OF_INDEXES;
};

namespace detail {
template <class Make>
BOOL CALLBACK RunMake(INIT_ONCE*, void* make, void**) {
  (*static_cast<Make*>(make))();
  return TRUE;
}
}  // namespace detail

// Runs `make` (which must not throw) the first time any thread gets here with `once`; a
// thread arriving meanwhile waits until it is done, and every later one passes straight on.
template <class Make>
void RunOnce(INIT_ONCE& once, Make make) noexcept {
  InitOnceExecuteOnce(&once, detail::RunMake<Make>, &make, nullptr);
}

// An SRW lock held for one scope: shared to read, exclusive to write.
class LockScope {
 public:
  enum Mode : bool { kShared, kExclusive };
  LockScope(SRWLOCK& lock, Mode mode) noexcept : lock_(lock), mode_(mode) {
    if (mode_ == kExclusive) AcquireSRWLockExclusive(&lock_);
    else AcquireSRWLockShared(&lock_);
  }
  ~LockScope() {
    if (mode_ == kExclusive) ReleaseSRWLockExclusive(&lock_);
    else ReleaseSRWLockShared(&lock_);
  }
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;

 private:
  SRWLOCK& lock_;
  Mode mode_;
};

}  // namespace base

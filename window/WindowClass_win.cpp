#include "window/WindowClass_win.h"

#include "base/Failure.h"
#include "base/ThreadState_win.h"
#include <string>

#include "base/NameTable.h"

namespace forms {

namespace {
// Every thread making or destroying a window of the library counts here, so the counts are
// guarded. At namespace scope (made when the library loads) rather than a function-local
// static, whose thread-safe first-use guard would link the thread library's condition
// variables. A window's count is taken before the window is made, and registering and
// unregistering happen under the lock, so no thread unregisters a class another is using.
SRWLOCK g_counts_lock = SRWLOCK_INIT;

// True once the class is gone (or was never there).
bool Unregister(const char* name) noexcept {
  try {
    return UnregisterClassW(WideClassName(name).data(), ThisModule()) || GetLastError() == ERROR_CLASS_DOES_NOT_EXIST;
  } catch (...) {
    return false;  // out of memory: tried again later
  }
}

// The counts, and the classes still registered when the library is unloaded: a thread that
// ended inside a call took its windows with it but never released their counts, and a class
// left registered would keep pointing into the unloaded code.
struct ClassCounts {
  base::NameTable<int> counts;
  ~ClassCounts() {
    for (const auto& entry : counts.Entries()) Unregister(entry.first.c_str());
  }
};
ClassCounts g_classes;

}  // namespace

void AcquireWindowClass(const char* name, WNDPROC proc) {
  const base::LockScope lock(g_counts_lock, base::LockScope::kExclusive);
  int& count = g_classes.counts[name];
  if (count == 0) {
    const WideClassName wide(name);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = ThisModule();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = wide.data();
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
      throw base::Failure(std::string("cannot register window class ") + name);
  }
  ++count;
}

void ReleaseWindowClass(const char* name) {
  const base::LockScope lock(g_counts_lock, base::LockScope::kExclusive);
  int* count = g_classes.counts.Find(name);
  if (!count || *count <= 0) return;
  if (--*count == 0) Unregister(name);  // fails while the window lives
}

void UnregisterIdleWindowClasses() {
  const base::LockScope lock(g_counts_lock, base::LockScope::kExclusive);
  auto& entries = g_classes.counts.Entries();
  for (auto it = entries.begin(); it != entries.end();) {
    // A class whose last window another thread is still destroying stays listed, so this
    // is tried again later (the next thread's turn, or the unload).
    if (it->second == 0 && Unregister(it->first.c_str())) {
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace forms

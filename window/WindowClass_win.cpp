#include "window/WindowClass_win.h"

#include "base/Failure.h"
#include <string>

#include "design/NameTable.h"

namespace forms {

namespace {
// One UI thread per process uses the toolkit, so the counts need no lock. At namespace
// scope (made when the library loads) rather than a function-local static, whose
// thread-safe first-use guard would link the thread library's condition variables.
NameTable<int> g_counts;

NameTable<int>& Counts() { return g_counts; }
}  // namespace

void AcquireWindowClass(const char* name, WNDPROC proc) {
  int& count = Counts()[name];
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
  int* count = Counts().Find(name);
  if (!count || *count <= 0) return;
  if (--*count == 0) UnregisterClassW(WideClassName(name).data(), ThisModule());  // fails while the window lives
}

void UnregisterIdleWindowClasses() {
  auto& entries = Counts().Entries();
  for (auto it = entries.begin(); it != entries.end();) {
    if (it->second == 0) {
      UnregisterClassW(WideClassName(it->first.c_str()).data(), ThisModule());
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace forms

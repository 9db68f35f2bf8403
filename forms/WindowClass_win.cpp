/*
 * Counts references to each window class by name in one process-wide map, so that a class is
 * registered with this module's instance on its first acquire and unregistered when its count
 * drops to zero. A count of zero stays in the map until the class is unregistered, either at
 * release or in the later sweep of idle classes, which also removes the entry.
 */
#include "WindowClass_win.h"

#include <map>
#include <stdexcept>
#include <string>

namespace forms {

HMODULE ThisModule() {
  HMODULE module = nullptr;
  // Passing the address of this function finds the module that contains it; UNCHANGED_REFCOUNT
  // means the handle needs no FreeLibrary.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

namespace {
// One UI thread per process uses the toolkit, so the counts need no lock.
std::map<std::string, int>& Counts() {
  static std::map<std::string, int> counts;
  return counts;
}
}  // namespace

void AcquireWindowClass(const char* name, WNDPROC proc) {
  // operator[] inserts a count of 0 for a name seen for the first time.
  int& count = Counts()[name];
  if (count == 0) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = ThisModule();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    // ALREADY_EXISTS is accepted because a class whose unregister failed, for example while its
    // last window was still being destroyed, stays registered and can be reused as it is.
    if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
      throw std::runtime_error(std::string("cannot register window class ") + name);
  }
  // The count rises only after registration succeeded; a throw leaves it at 0.
  ++count;
}

void ReleaseWindowClass(const char* name) {
  auto it = Counts().find(name);
  // A release without a matching acquire does nothing.
  if (it == Counts().end() || it->second <= 0) return;
  if (--it->second == 0) UnregisterClassA(name, ThisModule());  // fails while the window lives
}

void UnregisterIdleWindowClasses() {
  for (auto it = Counts().begin(); it != Counts().end();) {
    if (it->second == 0) {
      UnregisterClassA(it->first.c_str(), ThisModule());
      // The entry is erased whether or not UnregisterClassA succeeded.
      it = Counts().erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace forms

// The module this toolkit is linked into, and its window classes: registered when a
// window needs them, unregistered when the last window of the class has gone.
#pragma once

#include <windows.h>

#include "base/ModuleResource_win.h"
#include "base/WideText.h"

namespace forms {

// The module (DLL or program) containing this code.
using base::ThisModule;

// The classes are registered with the wide calls: their windows are Unicode windows,
// whose texts keep every character on a system of any code page. Class names are ASCII.
// Takes one reference on the class, registering it first when needed. Every window of
// the class holds one reference from just before its creation until WM_NCDESTROY.
void AcquireWindowClass(const char* name, WNDPROC proc);
void ReleaseWindowClass(const char* name);
// One window's reference on its class, held from Acquire (just before the window is made)
// to Release (WM_NCDESTROY, or the making failed); Release without a reference does nothing.
class WindowClassRef {
 public:
  WindowClassRef() = default;
  WindowClassRef(const WindowClassRef&) = delete;
  WindowClassRef& operator=(const WindowClassRef&) = delete;
  ~WindowClassRef() { Release(); }

  void Acquire(const char* name, WNDPROC proc) {
    AcquireWindowClass(name, proc);
    name_ = name;
  }
  void Release() {
    if (!name_) return;
    const char* name = name_;
    name_ = nullptr;
    ReleaseWindowClass(name);
  }

 private:
  const char* name_ = nullptr;
};

// Unregisters the classes no window needs any more. A class cannot be unregistered while
// its last window is still being destroyed (WM_NCDESTROY), so whoever calls DestroyWindow
// calls this once it has returned.
void UnregisterIdleWindowClasses();

// An ASCII class name as the wide calls take it.
class WideClassName {
 public:
  explicit WideClassName(const char* name) {
    base::AppendAscii(units_, name);
    units_.push_back(L'\0');
  }
  const wchar_t* data() const { return units_.data(); }

 private:
  base::WideText units_;
};

constexpr const char* kFormWindowClass = "QZFormsWindow";
constexpr const char* kTimerWindowClass = "QZFormsTimer";

}  // namespace forms

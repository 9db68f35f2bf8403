// The module this toolkit is linked into, and its window classes: registered when a
// window needs them, unregistered when the last window of the class has gone.
#pragma once

#include <windows.h>

namespace forms {

// The module (DLL or program) containing this code.
HMODULE ThisModule();

// Takes one reference on the class, registering it first when needed. Every window of
// the class holds one reference from just before its creation until WM_NCDESTROY.
void AcquireWindowClass(const char* name, WNDPROC proc);
void ReleaseWindowClass(const char* name);
// Unregisters the classes no window needs any more. A class cannot be unregistered while
// its last window is still being destroyed (WM_NCDESTROY), so whoever calls DestroyWindow
// calls this once it has returned.
void UnregisterIdleWindowClasses();

constexpr const char* kFormWindowClass = "QZFormsWindow";
constexpr const char* kTimerWindowClass = "QZFormsTimer";

}  // namespace forms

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

constexpr const char* kFormWindowClass = "QZFormsWindow";
constexpr const char* kTimerWindowClass = "QZFormsTimer";

}  // namespace forms

// The one way this library looks a system call up at run time: calls that newer Windows
// versions added, and libraries loaded only when needed. Windows-only.
#pragma once

#include <windows.h>

namespace base {

// The entry `name` of `module` as the function pointer type `Fn`; null when the module or
// the entry is missing.
template <class Fn>
Fn LookUpEntry(HMODULE module, const char* name) {
  return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// The same into `target`; true when found.
template <class Fn>
bool LookUpEntry(HMODULE module, const char* name, Fn& target) {
  target = LookUpEntry<Fn>(module, name);
  return target != nullptr;
}

}  // namespace base

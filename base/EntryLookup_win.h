// The one way this library looks a system call up at run time: calls that newer Windows
// versions added, and libraries loaded only when needed. Windows-only.
#pragma once

#include <windows.h>

namespace base {

// A system library, from the system folder only, never from wherever the host's search path
// leads.
inline HMODULE LoadSystemLibrary(const wchar_t* name) {
  return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// Any other library, searched for as `flags` say (LoadLibraryEx's search flags; with
// LOAD_WITH_ALTERED_SEARCH_PATH, `file` is a full path).
inline HMODULE LoadLibraryWith(const char* file, DWORD flags) { return LoadLibraryExA(file, nullptr, flags); }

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

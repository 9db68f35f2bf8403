// The account companion usermgr.dll, held for the span of one launch. Windows-only.
#pragma once

#include <windows.h>

#include "base/WinHandles_win.h"

namespace companion {

// Entries take no arguments; whatever they return is not read.
using Entry = void(WINAPI*)();

// Owns one load of the companion and releases it on every path out of its scope.
class CompanionLibrary {
 public:
  // Loads "usermgr.dll" from the host executable's directory, System32 or a directory the
  // host added with AddDllDirectory; never from the current directory or PATH.
  static CompanionLibrary Load();

  CompanionLibrary() = default;

  explicit operator bool() const { return static_cast<bool>(module_); }
  // The named export, or null.
  Entry Find(const char* name) const;
  // The loaded module (null when none), to say where it came from.
  HMODULE Module() const { return module_.get(); }

 private:
  explicit CompanionLibrary(HMODULE module) : module_(module) {}
  base::UniqueModule module_;
};

}  // namespace companion

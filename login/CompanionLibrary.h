// The account companion usermgr.dll, held for the span of one launch. Windows-only.
#pragma once

#include <windows.h>

#include <utility>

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
  ~CompanionLibrary();
  CompanionLibrary(CompanionLibrary&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}
  CompanionLibrary& operator=(CompanionLibrary&& other) noexcept;
  CompanionLibrary(const CompanionLibrary&) = delete;
  CompanionLibrary& operator=(const CompanionLibrary&) = delete;

  explicit operator bool() const { return module_ != nullptr; }
  // The named export, or null.
  Entry Find(const char* name) const;

 private:
  explicit CompanionLibrary(HMODULE module) : module_(module) {}
  HMODULE module_ = nullptr;
};

}  // namespace companion

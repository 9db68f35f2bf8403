#include "login/CompanionLibrary_win.h"

#include <string>

#include "base/EntryLookup_win.h"

namespace companion {

namespace {
constexpr char kFileName[] = "usermgr.dll";

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// For systems whose loader lacks the restricted search flags: the same two places, each by
// full path, so neither the current directory nor PATH is ever consulted.
HMODULE LoadFromKnownDirectories() {
  char exe[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  if (n > 0 && n < MAX_PATH) {
    std::string path = DirectoryOf(std::string(exe, n)) + kFileName;
    if (HMODULE m = base::LoadLibraryWith(path.c_str(), LOAD_WITH_ALTERED_SEARCH_PATH)) return m;
  }
  char system[MAX_PATH] = {};
  UINT s = GetSystemDirectoryA(system, MAX_PATH);
  if (s > 0 && s < MAX_PATH) {
    std::string path = std::string(system, s) + "\\" + kFileName;
    if (HMODULE m = base::LoadLibraryWith(path.c_str(), LOAD_WITH_ALTERED_SEARCH_PATH)) return m;
  }
  return nullptr;
}
}  // namespace

CompanionLibrary CompanionLibrary::Load() {
  HMODULE module = base::LoadLibraryWith(kFileName, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  // Loaders without the flag reject it as an invalid parameter.
  if (!module && GetLastError() == ERROR_INVALID_PARAMETER) module = LoadFromKnownDirectories();
  return CompanionLibrary(module);
}

Entry CompanionLibrary::Find(const char* name) const {
  return base::LookUpEntry<Entry>(module_.get(), name);
}

}  // namespace companion

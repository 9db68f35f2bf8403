/*
 * Finds the module holding this code by asking which module contains the address of ThisModule,
 * then maps one of its RCDATA resources as a pointer and a size.
 */
#include "base/ModuleResource_win.h"

namespace base {

HMODULE ThisModule() {
  HMODULE module = nullptr;
  // The unchanged-refcount flag takes no reference, so nothing here needs freeing.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

ResourceBytes FindModuleResource(const char* name) {
  HMODULE module = ThisModule();
  // Resources of a loaded module need no release: LoadResource/LockResource only map them.
  HRSRC found = module ? FindResourceA(module, name, RT_RCDATA) : nullptr;
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  const DWORD size = found ? SizeofResource(module, found) : 0;
  // Any failed step, or a resource of zero size, gives empty bytes.
  if (!bytes || size == 0) return {};
  return {static_cast<const std::uint8_t*>(bytes), size};
}

}  // namespace base

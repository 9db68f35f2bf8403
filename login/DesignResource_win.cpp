#include "DesignResource_win.h"

#include <windows.h>

#include "DesignInflate.h"
#include "forms/Design.h"

namespace login {

namespace {
// The module holding this code: the library, not the host's executable.
HMODULE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ThisModule), &module);
  return module;
}
}  // namespace

std::string LoadPackedDesign(const char* name) {
  HMODULE module = ThisModule();
  // Resources of a loaded module need no release: LoadResource/LockResource only map them.
  HRSRC found = module ? FindResourceA(module, name, RT_RCDATA) : nullptr;
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  const DWORD size = found ? SizeofResource(module, found) : 0;
  if (!bytes || size == 0) throw forms::EDesignError(std::string("no design resource ") + name);
  return InflateDesign(static_cast<const uint8_t*>(bytes), size);
}

}  // namespace login

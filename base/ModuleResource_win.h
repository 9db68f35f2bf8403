// This module (the library or program the code is linked into) and its RCDATA resources.
// Windows-only.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace base {

// The module containing this code: the library, not the host's executable. No reference
// is taken, so nothing is released.
HMODULE ThisModule();

struct ResourceBytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// The bytes of this module's RCDATA resource `name`, valid while the module is loaded;
// empty when it is missing or empty.
ResourceBytes FindModuleResource(const char* name);

}  // namespace base

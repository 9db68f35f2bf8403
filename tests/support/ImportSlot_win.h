// A module's import of a system function, as a test points it somewhere else: the slot in
// the module's import table (writable after VirtualProtect). Under Wine this is how a test
// makes the system answer what Wine cannot produce, or records what the code asked of it.
// Windows-only.
#pragma once

#include <windows.h>

namespace qztest {

// The import slot of `function` (by name) from `dll` in `module`'s import table; null if
// the module imports no such function.
void** ImportSlot(HMODULE module, const char* dll, const char* function);
// Writes `target` into the slot (lifting the page's protection for the write).
void WriteImportSlot(void** slot, void* target);

}  // namespace qztest

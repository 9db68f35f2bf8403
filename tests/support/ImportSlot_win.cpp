/*
 * Finds and rewrites one entry of a loaded module's import address table. ImportSlot goes from the
 * module base through the DOS header to the NT headers and the import directory. It finds the
 * descriptor whose DLL name matches, then walks that DLL's name thunks and address thunks side by
 * side. WriteImportSlot makes that one pointer writable, writes it, and puts the old protection
 * back.
 */
#include "ImportSlot_win.h"

#include <cstring>

namespace qztest {

void** ImportSlot(HMODULE module, const char* dll, const char* function) {
  if (!module) return nullptr;
  auto* base = reinterpret_cast<BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!imports.VirtualAddress) return nullptr;
  // The descriptor array ends with an entry whose Name is zero.
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
    // Names are read from OriginalFirstThunk, or from FirstThunk when OriginalFirstThunk is zero.
    auto* names =
        reinterpret_cast<IMAGE_THUNK_DATA*>(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    // Both arrays advance together, so the slot always matches the name being compared.
    for (; names->u1.AddressOfData; ++names, ++slots) {
      // Imports by ordinal carry no name and are skipped.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      // The function name is matched case-sensitively, while the DLL name above is matched without
      // regard to case.
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
        return reinterpret_cast<void**>(&slots->u1.Function);
    }
  }
  return nullptr;
}

void WriteImportSlot(void** slot, void* target) {
  DWORD old = 0;
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
  *slot = target;
  VirtualProtect(slot, sizeof *slot, old, &old);
}

}  // namespace qztest

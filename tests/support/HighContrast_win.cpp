#include "HighContrast_win.h"

#include <atomic>
#include <cstring>

namespace qztest {

namespace {

std::atomic<bool> g_contrast_on{false};
using SpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT);
SpiFn g_real_spi = nullptr;

BOOL WINAPI ReportingSpi(UINT action, UINT param, PVOID data, UINT winIni) {
  if (action != SPI_GETHIGHCONTRAST || !data) return g_real_spi(action, param, data, winIni);
  auto* setting = static_cast<HIGHCONTRASTW*>(data);
  if (!g_real_spi(action, param, data, winIni)) {
    setting->dwFlags = HCF_AVAILABLE;
    setting->lpszDefaultScheme = nullptr;
  }
  if (g_contrast_on) {
    setting->dwFlags |= HCF_HIGHCONTRASTON;
  } else {
    setting->dwFlags &= ~static_cast<DWORD>(HCF_HIGHCONTRASTON);
  }
  return TRUE;
}

// The import slot of `function` from `dll` in `module`'s import table; null if none.
void** ImportSlot(HMODULE module, const char* dll, const char* function) {
  if (!module) return nullptr;
  auto* base = reinterpret_cast<BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!imports.VirtualAddress) return nullptr;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
    auto* names =
        reinterpret_cast<IMAGE_THUNK_DATA*>(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
        return reinterpret_cast<void**>(&slots->u1.Function);
    }
  }
  return nullptr;
}

}  // namespace

ContrastImport::ContrastImport(HMODULE library) : slot_(ImportSlot(library, "user32.dll", "SystemParametersInfoW")) {
  if (!slot_) return;
  g_real_spi = reinterpret_cast<SpiFn>(*slot_);
  Write(reinterpret_cast<void*>(&ReportingSpi));
}

ContrastImport::~ContrastImport() {
  if (slot_) Write(reinterpret_cast<void*>(g_real_spi));
  g_contrast_on = false;
}

void ContrastImport::SetOn(bool on) { g_contrast_on = on; }

void ContrastImport::Write(void* target) {
  DWORD old = 0;
  VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &old);
  *slot_ = target;
  VirtualProtect(slot_, sizeof *slot_, old, &old);
}

const std::vector<SchemeColor>& BlackScheme() {
  static const std::vector<SchemeColor> scheme = {
      {COLOR_WINDOW, kHcWindow},         {COLOR_WINDOWTEXT, kHcText},
      {COLOR_HOTLIGHT, kHcLink},         {COLOR_BTNFACE, kHcFace},
      {COLOR_BTNTEXT, kHcButtonText},    {COLOR_GRAYTEXT, kHcGray},
      {COLOR_ACTIVECAPTION, kHcCaption}, {COLOR_CAPTIONTEXT, kHcCaptionText},
      {COLOR_HIGHLIGHT, RGB(26, 235, 255)}, {COLOR_HIGHLIGHTTEXT, kHcWindow},
      {COLOR_BTNHIGHLIGHT, kHcText},     {COLOR_BTNSHADOW, kHcText},
      {COLOR_3DDKSHADOW, kHcWindow},     {COLOR_3DLIGHT, kHcWindow}};
  return scheme;
}

bool SchemeScope::Set(const std::vector<SchemeColor>& scheme) {
  std::vector<int> indexes;
  std::vector<COLORREF> colors;
  const bool keep = saved_indexes_.empty();  // the machine's own colours, once
  for (const SchemeColor& c : scheme) {
    indexes.push_back(c.index);
    colors.push_back(c.color);
    if (keep) {
      saved_indexes_.push_back(c.index);
      saved_colors_.push_back(GetSysColor(c.index));
    }
  }
  return SetSysColors(static_cast<int>(indexes.size()), indexes.data(), colors.data()) != FALSE;
}

void SchemeScope::Restore() {
  if (saved_indexes_.empty()) return;
  SetSysColors(static_cast<int>(saved_indexes_.size()), saved_indexes_.data(), saved_colors_.data());
  saved_indexes_.clear();
  saved_colors_.clear();
}

}  // namespace qztest

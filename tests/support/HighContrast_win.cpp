/*
 * Makes one loaded library see high contrast on or off, and sets a system colour scheme that can
 * be put back. ContrastImport's constructor keeps the function found in the library's
 * SystemParametersInfoW import slot in a file-wide pointer and writes ReportingSpi there. SetOn
 * changes a process-wide flag that ReportingSpi reads on every call, and the destructor writes the
 * kept function back and clears the flag. SchemeScope::Set records the machine's colours for the
 * first scheme it sets, and Restore (also run by the destructor) puts them back.
 */
#include "HighContrast_win.h"

#include <atomic>

#include "ImportSlot_win.h"

namespace qztest {

namespace {

std::atomic<bool> g_contrast_on{false};
using SpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT);
SpiFn g_real_spi = nullptr;

BOOL WINAPI ReportingSpi(UINT action, UINT param, PVOID data, UINT winIni) {
  // Any other action, or a call with no buffer, goes through to the real function untouched.
  if (action != SPI_GETHIGHCONTRAST || !data) return g_real_spi(action, param, data, winIni);
  auto* setting = static_cast<HIGHCONTRASTW*>(data);
  // When the real call fails, the buffer is given defined flags and no scheme name, so the flag
  // change below works on known bits.
  if (!g_real_spi(action, param, data, winIni)) {
    setting->dwFlags = HCF_AVAILABLE;
    setting->lpszDefaultScheme = nullptr;
  }
  // The flag is forced either way, and the call reports success even if the system call failed.
  if (g_contrast_on) {
    setting->dwFlags |= HCF_HIGHCONTRASTON;
  } else {
    setting->dwFlags &= ~static_cast<DWORD>(HCF_HIGHCONTRASTON);
  }
  return TRUE;
}

}  // namespace

// slot_ stays null for a null module or one that does not import the function; the constructor
// then changes nothing.
ContrastImport::ContrastImport(HMODULE library) : slot_(ImportSlot(library, "user32.dll", "SystemParametersInfoW")) {
  if (!slot_) return;
  g_real_spi = reinterpret_cast<SpiFn>(*slot_);
  Write(reinterpret_cast<void*>(&ReportingSpi));
}

ContrastImport::~ContrastImport() {
  // The real function is written back only when a slot was found, but the flag is cleared in every
  // case.
  if (slot_) Write(reinterpret_cast<void*>(g_real_spi));
  g_contrast_on = false;
}

void ContrastImport::SetOn(bool on) { g_contrast_on = on; }

void ContrastImport::Write(void* target) { WriteImportSlot(slot_, target); }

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
  // Colours are saved only on the first Set since the last Restore. Indexes that appear only in a
  // later scheme are not saved.
  const bool keep = saved_indexes_.empty();  // the machine's own colours, once
  for (const SchemeColor& c : scheme) {
    indexes.push_back(c.index);
    colors.push_back(c.color);
    if (keep) {
      saved_indexes_.push_back(c.index);
      saved_colors_.push_back(GetSysColor(c.index));
    }
  }
  // All entries go in one SetSysColors call, and the result is that call's success.
  return SetSysColors(static_cast<int>(indexes.size()), indexes.data(), colors.data()) != FALSE;
}

void SchemeScope::Restore() {
  // With nothing saved this does nothing. Clearing both lists lets the next Set save again.
  if (saved_indexes_.empty()) return;
  SetSysColors(static_cast<int>(saved_indexes_.size()), saved_indexes_.data(), saved_colors_.data());
  saved_indexes_.clear();
  saved_colors_.clear();
}

}  // namespace qztest

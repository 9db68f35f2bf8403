// High contrast as Windows has it, produced under Wine, which cannot turn it on: a library's
// import of SystemParametersInfoW pointed at a function that reports the flag (the import
// table is writable after VirtualProtect), and a scheme set with SetSysColors, restored
// afterwards (the colours are the whole machine's). Windows-only.
#pragma once

#include <windows.h>

#include <vector>

namespace qztest {

// `library`'s SystemParametersInfoW answers SPI_GETHIGHCONTRAST with the flag as set here
// (everything else as the system does) while the object lives.
class ContrastImport {
 public:
  explicit ContrastImport(HMODULE library);
  ~ContrastImport();
  ContrastImport(const ContrastImport&) = delete;
  ContrastImport& operator=(const ContrastImport&) = delete;
  // False when the library imports no SystemParametersInfoW.
  bool Ok() const { return slot_ != nullptr; }
  // What the library reads from now on; off when the object goes.
  static void SetOn(bool on);

 private:
  void Write(void* target);
  void** slot_;
};

struct SchemeColor {
  int index;
  COLORREF color;
};
// A black high-contrast scheme whose parts a test can tell apart by colour.
constexpr COLORREF kHcWindow = RGB(0, 0, 0), kHcText = RGB(255, 255, 255), kHcLink = RGB(255, 255, 0),
                   kHcFace = RGB(16, 16, 48), kHcButtonText = RGB(0, 255, 255), kHcGray = RGB(63, 242, 63),
                   kHcCaption = RGB(128, 0, 128), kHcCaptionText = RGB(255, 200, 255);
const std::vector<SchemeColor>& BlackScheme();

// System colours set for the scope, the earlier ones restored at its end (SetSysColors
// tells every top-level window with WM_SYSCOLORCHANGE).
class SchemeScope {
 public:
  SchemeScope() = default;
  ~SchemeScope() { Restore(); }
  SchemeScope(const SchemeScope&) = delete;
  SchemeScope& operator=(const SchemeScope&) = delete;
  bool Set(const std::vector<SchemeColor>& scheme);
  void Restore();

 private:
  std::vector<int> saved_indexes_;
  std::vector<COLORREF> saved_colors_;
};

}  // namespace qztest

// libFuzzer entry: any bytes as design text. The parser either builds a tree or refuses
// with EDesignError; nothing else may escape.
#include <cstddef>
#include <cstdint>
#include <string>

#include "design/DesignParser.h"

namespace {
// Stands in for the system code page: one '?' per unit, and a run holding a surrogate is
// refused, so both of the converter's answers are reached.
bool Convert(const char16_t* units, size_t count, std::string& out) {
  for (size_t i = 0; i < count; ++i) {
    if (units[i] >= 0xD800 && units[i] <= 0xDFFF) return false;
    out += '?';
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    forms::ParseDesign(std::string(reinterpret_cast<const char*>(data), size), Convert);
  } catch (const forms::EDesignError&) {
  }
  return 0;
}

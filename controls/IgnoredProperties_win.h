// The design properties a control reads and leaves alone, as each control lists them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace forms {

// True when `name` is among the `count` names at `names`.
inline bool IsIgnoredProperty(const std::string& name, const char* const* names, size_t count) {
  return std::find_if(names, names + count, [&](const char* n) { return name == n; }) != names + count;
}

}  // namespace forms

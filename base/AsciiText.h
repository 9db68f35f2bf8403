// Byte-wise text helpers shared by the URL parser and the answer reader: header names,
// schemes and trimmed values are compared and cut as plain 8-bit text.
#pragma once

#include <cctype>
#include <cstddef>
#include <string_view>

namespace asciitext {

inline char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Drops bytes <= 0x20 (blanks and control characters) from both ends.
inline std::string_view TrimControls(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20) s.remove_suffix(1);
  return s;
}

}  // namespace asciitext

// UTF-16 text as the wide system calls take it: a plain buffer with its terminating NUL
// (std::wstring would link a second string implementation, some 35 KB, for a few
// conversions). Portable: wchar_t is 16 bits on Windows and wider elsewhere, which the
// helpers here do not mind.
#pragma once

#include <cstddef>
#include <vector>

namespace base {

using WideText = std::vector<wchar_t>;

// True when `text` holds a character before its terminating NUL.
inline bool HasText(const WideText& text) { return !text.empty() && text[0] != L'\0'; }

// Units of `text` before its terminating NUL.
inline int WideLength(const WideText& text) {
  int n = 0;
  while (static_cast<size_t>(n) < text.size() && text[static_cast<size_t>(n)] != L'\0') ++n;
  return n;
}

// Appends ASCII text (names, numbers, the library's own words) unit for unit, without its NUL:
// the one widening of ASCII, which needs no code page.
inline void AppendAscii(WideText& text, const char* ascii) {
  for (; *ascii; ++ascii) text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*ascii)));
}

}  // namespace base

#include "access/AccessibleText.h"

namespace forms {
namespace {

// U+2E80 (the CJK radicals) and up: the CJK blocks and everything after them, which is
// where the padding between a label's characters is found.
bool IsCjkOrLater(wchar_t c) { return c >= 0x2E80; }

}  // namespace

WideText NameFromLabel(const WideText& label) {
  const size_t n = static_cast<size_t>(WideLength(label));
  WideText name;
  name.reserve(n + 1);
  for (size_t i = 0; i < n; ++i) {
    if (label[i] == L' ') {
      size_t next = i;
      while (next < n && label[next] == L' ') ++next;
      const bool padding = !name.empty() && IsCjkOrLater(name.back()) && next < n && IsCjkOrLater(label[next]);
      if (padding || name.empty()) {
        i = next - 1;
        continue;
      }
    }
    name.push_back(label[i]);
  }
  while (!name.empty() && (name.back() == L' ' || name.back() == L':' || name.back() == 0xFF1A)) name.pop_back();
  name.push_back(L'\0');
  return name;
}

}  // namespace forms

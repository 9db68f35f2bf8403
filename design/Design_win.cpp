// The design text read as GBK, and the readers of values by name.
#include "design/Design_win.h"
#include "window/TextCodes_win.h"

namespace forms {

namespace {

// Character codes above 255 as GBK, the code page of every design text (TextCodes_win.h).
static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units are the system's wide characters");
bool ToDesignCodePage(const char16_t* units, size_t count, std::string& out) {
  const std::string bytes = GbkFromWide(reinterpret_cast<const wchar_t*>(units), static_cast<int>(count));
  if (bytes.empty()) return false;
  out += bytes;
  return true;
}

}  // namespace

DesignNode ParseDesign(const std::string& text) { return ParseDesign(text, ToDesignCodePage); }

// ---- Values read by name --------------------------------------------------------------------

long long ReadNamed(const std::string& ident, const DesignName* names, size_t count, const std::string& what) {
  for (const DesignName* n = names; n != names + count; ++n)
    if (ident == n->name) return n->value;
  throw EDesignError("unknown " + what + " " + ident);
}

long long ReadNamedSet(const DesignValue& value, const DesignName* names, size_t count, const std::string& what) {
  if (value.kind != DesignValue::Kind::Set) throw EDesignError(what + " expects a set");
  long long bits = 0;
  for (const std::string& item : value.items) bits |= ReadNamed(item, names, count, what);
  return bits;
}

}  // namespace forms

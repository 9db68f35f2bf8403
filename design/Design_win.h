// What a component reads its design with: the values (DesignParser.h), the reader that
// resolves handler names, and the readers of values by name. The text format is in
// DesignParser.h; the classes a design may name are the controls' (controls/ControlDesign_win.h).
#pragma once

#include <string>

#include "design/DesignParser.h"
#include "window/Events_win.h"

namespace forms {

// Handed to ReadProperty: resolves handler names against the root form and identifiers
// such as colour names (clGray) or charsets (DEFAULT_CHARSET).
class DesignReader {
 public:
  virtual ~DesignReader() = default;
  virtual TNotifyEvent NotifyHandler(const std::string& name) = 0;
  virtual TMouseEvent MouseHandler(const std::string& name) = 0;
  virtual TMouseMoveEvent MouseMoveHandler(const std::string& name) = 0;
  virtual TKeyEvent KeyHandler(const std::string& name) = 0;
  virtual TKeyPressEvent KeyPressHandler(const std::string& name) = 0;
};

// Parses a design, character codes above 255 taken into GBK: design texts are GBK on a
// system of any code page (TextCodes_win.h).
DesignNode ParseDesign(const std::string& text);

// A name a design may give for a value: an enum's, a set's bit, a colour, a charset.
struct DesignName {
  const char* name;
  long long value;
};
// The one reader of a value by its identifier: the value `ident` names in `names`; throws
// EDesignError ("unknown <what> <ident>") for a name the table lacks.
long long ReadNamed(const std::string& ident, const DesignName* names, size_t count, const std::string& what);
template <size_t N>
long long ReadNamed(const DesignValue& value, const DesignName (&names)[N], const std::string& what) {
  return ReadNamed(value.AsIdent(), names, N, what);
}
// A set ([a, b]): the values its items name, or'd together.
long long ReadNamedSet(const DesignValue& value, const DesignName* names, size_t count, const std::string& what);
template <size_t N>
long long ReadNamedSet(const DesignValue& value, const DesignName (&names)[N], const std::string& what) {
  return ReadNamedSet(value, names, N, what);
}

}  // namespace forms

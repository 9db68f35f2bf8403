// Binding a stored window design to components: the class registry, handler look-up and
// the readers of common property shapes. The text format is in DesignParser.h.
#pragma once

#include <string>

#include "Controls.h"
#include "DesignParser.h"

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

// Classes a design may name: the factory creates the component owned by `owner`
// (owner->CreateOwned<T>()). The toolkit registers its own classes; other folders register
// theirs with an explicit call before a design is read (no static initialisers).
using ComponentFactory = TComponent* (*)(TComponent* owner);
void RegisterComponentClass(const std::string& className, ComponentFactory factory);
// The factory registered for `className`, or null.
ComponentFactory FindComponentClass(const std::string& className);

// Parses a design, character codes above 255 taken into GBK: design texts are GBK on a
// system of any code page (TextCodes_win.h).
DesignNode ParseDesign(const std::string& text);

// Shared readers of common property shapes, used by ReadProperty implementations.
TColor ReadColor(const DesignValue& value);          // integer or clXxx identifier
bool ReadFontProperty(TFont& font, const std::string& subName, const DesignValue& value);  // Name, Height, Color, Style, Charset

}  // namespace forms

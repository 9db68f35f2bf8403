// Components and their design: the classes a design may name, and the readers of the
// property shapes the controls share (colours, fonts). The design's values and reader are
// design/Design_win.h's. Windows-only.
#pragma once

#include <string>

#include "controls/Controls_win.h"
#include "design/Design_win.h"

namespace forms {

// Classes a design may name: the factory creates the component owned by `owner`
// (owner->CreateOwned<T>()). The toolkit registers its own classes; other folders register
// theirs with an explicit call before a design is read (no static initialisers).
using ComponentFactory = TComponent* (*)(TComponent* owner);
void RegisterComponentClass(const std::string& className, ComponentFactory factory);
// The factory registered for `className`, or null.
ComponentFactory FindComponentClass(const std::string& className);

// Shared readers of common property shapes, used by ReadProperty implementations.
TColor ReadColor(const DesignValue& value);          // integer or clXxx identifier
bool ReadFontProperty(TFont& font, const std::string& subName, const DesignValue& value);  // Name, Height, Color, Style, Charset

}  // namespace forms

// Reading the buttons from a stored window design, and their class registration.
#include "controls/ControlDesign_win.h"
#include "widgets/pngextra.h"

namespace widgets {
namespace {

using forms::DesignName;
using forms::DesignValue;
using forms::EDesignError;
using forms::ReadNamed;

// ReadNamed matches these strings literally against the stored value, so their spelling,
// pbsImageBellow included, has to stay as stored designs write it.
const DesignName kLayoutNames[] = {{"pbsImageAbove", pbsImageAbove},   {"pbsImageBellow", pbsImageBellow},
                                   {"pbsImageLeft", pbsImageLeft},     {"pbsImageRight", pbsImageRight},
                                   {"pbsImageMiddle", pbsImageMiddle}};
const DesignName kStyleNames[] = {{"pbsDefault", pbsDefault}, {"pbsFlat", pbsFlat}, {"pbsNoFrame", pbsNoFrame}};

// The image's own PNG bytes, straight into the object: no setter, so no faded copy.
void LoadImageData(pngimage::TPNGObject& image, const DesignValue& value, const std::string& property) {
  // Both a non-binary value and a PNG decode failure come out as EDesignError prefixed with the
  // property name, so a design load sees one error type.
  if (value.kind != DesignValue::Kind::Binary) throw EDesignError(property + ": binary data expected");
  try {
    image.LoadFromBytes(value.data);
  } catch (const pngimage::EPNGError& e) {
    throw EDesignError(property + ": " + e.what());
  }
}

}  // namespace

// Returns true for each property consumed here and otherwise returns the base class's answer.
// ImageNormal.Data leaves image_faded_ untouched; CMEnabledChanged builds it once the button
// becomes disabled.
bool TPNGButton::ReadProperty(const std::string& name, const DesignValue& value, forms::DesignReader& reader) {
  if (name == "ButtonLayout") {
    button_layout_ = static_cast<TPNGButtonLayout>(ReadNamed(value, kLayoutNames, name));
  } else if (name == "ButtonStyle") {
    button_style_ = static_cast<TPNGButtonStyle>(ReadNamed(value, kStyleNames, name));
  } else if (name == "Caption") {
    caption_ = value.AsString();
  } else if (name == "ImageNormal.Data") {
    LoadImageData(image_normal_, value, name);
  } else if (name == "ImageOver.Data") {
    LoadImageData(image_over_, value, name);
  } else if (name == "ImageDown.Data") {
    LoadImageData(image_down_, value, name);
  } else if (name == "OnMouseEnter") {
    // The handler is looked up by its identifier through the reader. OnMouseExit is stored as
    // on_mouse_exit_, which CMMouseLeave calls.
    on_mouse_enter_ = reader.NotifyHandler(value.AsIdent());
  } else if (name == "OnMouseExit") {
    on_mouse_exit_ = reader.NotifyHandler(value.AsIdent());
  } else {
    // Position, size, visibility, enabled state, font, cursor, the mouse events and hints
    // are the platform's.
    return forms::TGraphicControl::ReadProperty(name, value, reader);
  }
  return true;
}

// The fields are written directly rather than through the setters, so loading requests no Repaint.
// Unknown names fall through to TPNGButton and then to the platform.
bool TPngButtonEx::ReadProperty(const std::string& name, const DesignValue& value, forms::DesignReader& reader) {
  if (name == "Margin") {
    margin_ = value.AsInt();
  } else if (name == "Spacing") {
    spacing_ = value.AsInt();
  } else if (name == "AutoSize") {
    auto_size_ = value.AsBool();
  } else if (name == "AutoAdjustment") {
    auto_adjustment_ = value.AsBool();
  } else if (name == "Action") {
    // The value is read as an identifier and then discarded.
    value.AsIdent();  // the toolkit has no actions; a click raises OnClick only
  } else {
    return TPNGButton::ReadProperty(name, value, reader);
  }
  return true;
}

// Each factory creates its button as a child owned by the given owner, under the class name that
// stored designs use.
void RegisterPngButtonClasses() {
  forms::RegisterComponentClass("TPNGButton", [](forms::TComponent* owner) -> forms::TComponent* {
    return owner->CreateOwned<TPNGButton>();
  });
  forms::RegisterComponentClass("TPngButtonEx", [](forms::TComponent* owner) -> forms::TComponent* {
    return owner->CreateOwned<TPngButtonEx>();
  });
}

}  // namespace widgets

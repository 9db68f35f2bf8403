// Reading the buttons from a stored window design, and their class registration.
#include <algorithm>
#include <iterator>

#include "../forms/Design.h"
#include "pngextra.h"

namespace widgets {
namespace {

using forms::DesignValue;
using forms::EDesignError;

template <class Enum, size_t N>
Enum ParseIdent(const DesignValue& value, const char* const (&names)[N], const std::string& property) {
  const std::string& ident = value.AsIdent();
  for (size_t i = 0; i < N; ++i)
    if (ident == names[i]) return static_cast<Enum>(i);
  throw EDesignError(property + ": unknown value " + ident);
}

const char* const kLayoutNames[] = {"pbsImageAbove", "pbsImageBellow", "pbsImageLeft", "pbsImageRight",
                                    "pbsImageMiddle"};
const char* const kStyleNames[] = {"pbsDefault", "pbsFlat", "pbsNoFrame"};

// The image's own PNG bytes, straight into the object: no setter, so no faded copy.
void LoadImageData(pngimage::TPNGObject& image, const DesignValue& value, const std::string& property) {
  if (value.kind != DesignValue::Kind::Binary) throw EDesignError(property + ": binary data expected");
  try {
    image.LoadFromBytes(value.data);
  } catch (const pngimage::EPNGError& e) {
    throw EDesignError(property + ": " + e.what());
  }
}

TAnchors ReadAnchors(const DesignValue& value) {
  if (value.kind != DesignValue::Kind::Set) throw EDesignError("Anchors: set expected");
  static const struct {
    const char* name;
    TAnchors bit;
  } kAnchors[] = {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}};
  TAnchors anchors = 0;
  for (const std::string& item : value.items) {
    auto found = std::find_if(std::begin(kAnchors), std::end(kAnchors),
                              [&](const auto& a) { return item == a.name; });
    if (found == std::end(kAnchors)) throw EDesignError("Anchors: unknown value " + item);
    anchors |= found->bit;
  }
  return anchors;
}

}  // namespace

bool TPNGButton::ReadProperty(const std::string& name, const DesignValue& value, forms::DesignReader& reader) {
  if (name == "ButtonLayout") {
    FButtonLayout = ParseIdent<TPNGButtonLayout>(value, kLayoutNames, name);
  } else if (name == "ButtonStyle") {
    FButtonStyle = ParseIdent<TPNGButtonStyle>(value, kStyleNames, name);
  } else if (name == "Caption") {
    FCaption = value.AsString();
  } else if (name == "ImageNormal.Data") {
    LoadImageData(FImageNormal, value, name);
  } else if (name == "ImageOver.Data") {
    LoadImageData(FImageOver, value, name);
  } else if (name == "ImageDown.Data") {
    LoadImageData(FImageDown, value, name);
  } else if (name == "OnMouseEnter") {
    FOnMouseEnter = reader.NotifyHandler(value.AsIdent());
  } else if (name == "OnMouseExit") {
    FOnMouseExit = reader.NotifyHandler(value.AsIdent());
  } else {
    // Position, size, visibility, enabled state, font, cursor, the mouse events and hints
    // are the platform's.
    return forms::TGraphicControl::ReadProperty(name, value, reader);
  }
  return true;
}

bool TPngButtonEx::ReadProperty(const std::string& name, const DesignValue& value, forms::DesignReader& reader) {
  if (name == "Margin") {
    FMargin = value.AsInt();
  } else if (name == "Spacing") {
    FSpacing = value.AsInt();
  } else if (name == "AutoSize") {
    FAutoSize = value.AsBool();
  } else if (name == "AutoAdjustment") {
    FAutoAdjustment = value.AsBool();
  } else if (name == "Anchors") {
    FAnchors = ReadAnchors(value);
  } else if (name == "Action") {
    value.AsIdent();  // the toolkit has no actions; a click raises OnClick only
  } else {
    return TPNGButton::ReadProperty(name, value, reader);
  }
  return true;
}

void RegisterPngButtonClasses() {
  forms::RegisterComponentClass("TPNGButton", [](forms::TComponent* owner) -> forms::TComponent* {
    return owner->CreateOwned<TPNGButton>();
  });
  forms::RegisterComponentClass("TPngButtonEx", [](forms::TComponent* owner) -> forms::TComponent* {
    return owner->CreateOwned<TPngButtonEx>();
  });
}

}  // namespace widgets

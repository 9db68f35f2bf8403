// Reading a stored window design: the text form of a component tree.
//
//   object LoginFrm: TLoginFrm
//     Caption = 'text'            (8-bit bytes between quotes; '' is one quote)
//     Font.Height = -11           (dotted names address sub-objects)
//     Font.Style = [fsBold]       (sets)
//     FormStyle = fsStayOnTop     (identifiers)
//     TransparentColor = True     (True/False are identifiers)
//     ImageNormal.Data = {89504E47...}   (binary, hex)
//     Lines.Strings = ('one line')       (string lists)
//     OnClick = btnlandClick      (event: the name of a handler of the root form)
//     object img1: TImage ... end (child components, in creation order)
//   end
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Controls.h"
#include "base/Failure.h"

namespace forms {

class EDesignError : public base::Failure {
 public:
  using base::Failure::Failure;
};

class DesignValue {
 public:
  enum class Kind { Integer, String, Identifier, Set, Binary, StringList };
  Kind kind = Kind::Integer;
  int64_t integer = 0;
  std::string text;                // String or Identifier
  std::vector<std::string> items;  // Set members or StringList lines
  std::vector<uint8_t> data;       // Binary

  // Typed access; each throws EDesignError when the value is of another kind.
  int AsInt() const;
  bool AsBool() const;  // identifiers True / False
  const std::string& AsString() const;
  const std::string& AsIdent() const;
};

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

// Shared readers of common property shapes, used by ReadProperty implementations.
TColor ReadColor(const DesignValue& value);          // integer or clXxx identifier
bool ReadFontProperty(TFont& font, const std::string& subName, const DesignValue& value);  // Name, Height, Color, Style, Charset

}  // namespace forms

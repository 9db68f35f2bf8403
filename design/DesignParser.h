// The text form of a stored window design, parsed into a tree of objects with their
// properties in the order written. Portable: no window is needed to read one.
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

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

struct DesignProperty {
  std::string name;  // possibly dotted: Font.Height
  DesignValue value;
  int line = 0;
};

struct DesignNode {
  std::string name;
  std::string className;
  int line = 0;
  std::vector<DesignProperty> properties;
  std::vector<DesignNode> children;
};

// Appends the 8-bit text of a run of UTF-16 units (the #NNN codes above 255); false when
// the text has no such form. A plain function: the parser calls it rarely and the library
// keeps no std::function code for it.
using WideTextConverter = bool (*)(const char16_t* units, size_t count, std::string& out);

// Parses the text of a design (one root object). Throws EDesignError with the line number.
DesignNode ParseDesign(const std::string& text, WideTextConverter convert);

}  // namespace forms

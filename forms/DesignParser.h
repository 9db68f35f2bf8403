// The parsed form of a stored design: a tree of objects with their properties in the
// order written. Internal to the toolkit.
#pragma once

#include <string>
#include <vector>

#include "Design.h"

namespace forms {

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

// Parses the text of a design (one root object). Throws EDesignError with the line number.
DesignNode ParseDesign(const std::string& text);

// The factory registered for `className`, or null.
ComponentFactory FindComponentClass(const std::string& className);

}  // namespace forms

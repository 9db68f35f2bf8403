// What screen readers are told of a design's texts, worked out without Windows: portable,
// tested natively.
#pragma once

#include "base/WideText.h"

namespace forms {

using base::HasText;
using base::WideLength;
using base::WideText;

// The name an edit box takes from its label: padding blanks between Chinese characters
// ("密    码:") and a closing colon dropped.
WideText NameFromLabel(const WideText& label);

}  // namespace forms

// What screen readers are told of a design's texts, worked out without Windows: portable,
// tested natively.
#pragma once

#include "WideText.h"

namespace forms {

// The name an edit box takes from its label: padding blanks between Chinese characters
// ("密    码:") and a closing colon dropped.
WideText NameFromLabel(const WideText& label);

}  // namespace forms

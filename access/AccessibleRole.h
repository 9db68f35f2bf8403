// What a screen reader is told a control is. Portable.
#pragma once

#include <cstdint>

namespace forms {

// arNone keeps a control out of its form's accessible tree (pictures, helpers without
// meaning of their own).
enum TAccessibleRole : uint8_t { arNone, arStaticText, arPushButton, arLink, arEditText };

}  // namespace forms

// The disabled look of an image button: a copy of its normal image at a third of the opacity.
// Portable: works on the image object alone.
#pragma once

#include "image/PngImage.h"

namespace widgets {

// Copies `source` into `target`, gives the copy an alpha channel and divides every alpha
// value by 3 (remainder dropped). A palette image keeps its palette, made fully opaque,
// and is not faded. Throws pngimage::EPNGError when `source` is empty; `target` is then
// empty too.
void MakeFadedCopy(const pngimage::TPNGObject& source, pngimage::TPNGObject& target);

}  // namespace widgets

// Drawing an image at its natural size with its transparency on a device context.
#pragma once

#include <windows.h>

#include "image/PngImage.h"

namespace pngimage {

// Draws `image` with its top-left corner at (x, y), blending per-pixel alpha over what the
// DC already holds. An empty image draws nothing. Honours the DC's clipping and viewport.
void DrawPNG(HDC dc, int x, int y, const TPNGObject& image);

}  // namespace pngimage

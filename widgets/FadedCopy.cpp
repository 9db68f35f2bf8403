/*
 * Makes the disabled copy of a button image by cutting the copied alpha channel to a third, row by
 * row.
 */
#include "widgets/FadedCopy.h"

namespace widgets {

void MakeFadedCopy(const pngimage::TPNGObject& source, pngimage::TPNGObject& target) {
  target.Assign(&source);
  target.AddAlpha();  // the empty-image error comes from here
  if (target.IsPalette()) return;
  const int width = target.Width(), height = target.Height();
  for (int y = 0; y < height; ++y) {
    uint8_t* alpha = target.AlphaScanline(y);
    // An opaque 255 becomes 85, and 1 or 2 become 0.
    for (int x = 0; x < width; ++x) alpha[x] = static_cast<uint8_t>(alpha[x] / 3);
  }
}

}  // namespace widgets

// Which of the stored picture scales the login window draws its pictures from. Portable.
#pragma once

namespace assets {

// The scales, in percent, the library carries the window's pictures at: 100 is the
// design's own (inside the design), the others are resources "<PICTURE>_<percent>".
constexpr int kArtworkScales[] = {100, 125, 150, 175, 200};

// The stored scale to draw from for a layout scaled by num/den (both positive): the exact
// one when there is one, otherwise the next larger one, to be drawn down; past the largest,
// the largest.
int ChooseArtworkScale(int num, int den);

}  // namespace assets

// Redrawing a picture at another size, for screens whose scale has no picture of its own.
// Portable: no platform headers.
#pragma once

#include <cstdint>
#include <vector>

namespace pngimage {

// The straight 8-bit RGBA pixels (rows top-down) of a width x height picture, redrawn at
// newWidth x newHeight. Each axis is scaled on its own: shrinking averages the source
// pixels each target pixel covers, weighted by the area covered; growing interpolates
// linearly between the two nearest source pixels, so no pixel is ever just repeated.
// Colours are weighted by their opacity, so transparent pixels lend no colour to the edges
// beside them. The same size gives an exact copy. Throws EPNGError for a size beyond the
// codec's limits or input shorter than width * height * 4 bytes.
std::vector<uint8_t> ResampleRGBA8(const std::vector<uint8_t>& rgba, int width, int height, int newWidth,
                                   int newHeight);

}  // namespace pngimage

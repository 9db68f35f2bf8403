// Every limit of the PNG codec, in one place. Sizes are checked against these before any
// arithmetic or allocation depends on them.
#pragma once

#include <cstdint>

namespace pngimage::limits {

// PNG's own bound on a chunk's data length.
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;
// Largest accepted width and height. Far above any button image, low enough that row
// sizes fit comfortably in 32 bits.
constexpr uint32_t kMaxDimension = 32768;
// Largest accepted pixel count (64 Mi pixels: a 256 MiB RGBA8 conversion).
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;
// True when a picture of width x height is within the limits above (both at least 1).
constexpr bool SizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && uint64_t(width) <= kMaxDimension && uint64_t(height) <= kMaxDimension &&
         uint64_t(width) * uint64_t(height) <= kMaxPixels;
}
// Deflate cannot expand beyond about 1032 bytes per compressed byte; image data that would
// need more than this from the IDAT bytes present is rejected before anything is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateSlack = 4096;

}  // namespace pngimage::limits

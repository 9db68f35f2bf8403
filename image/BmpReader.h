// The reader of the uncompressed BMP files a window design stores its pictures in: 24 or 32
// bits per pixel, bottom-up or top-down, under the limits of BmpLimits.h. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bmpimage {

struct BmpPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgrx;  // 32-bit rows top-down, the fourth byte 0 (a bitmap has no alpha)
};

// Reads `size` bytes of a BMP file into `picture`. On failure returns what is wrong (a
// constant text) and leaves `picture` as it was; nullptr on success.
const char* ReadBmp(const uint8_t* data, size_t size, BmpPicture& picture);

}  // namespace bmpimage

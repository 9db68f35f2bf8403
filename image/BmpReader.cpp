/*
 * Checks the file header and an info header of at least 40 bytes, the size limits and whether
 * every padded row fits in the buffer. Only then does it copy each row, in top-down order, into a
 * buffer of 4 bytes per pixel. It assigns to picture only after everything has succeeded.
 */
#include "image/BmpReader.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "image/BmpLimits.h"
#include "base/ByteOrder.h"

namespace bmpimage {

namespace {
// A BMP's fields are little-endian.
using base::ReadLittleEndian16;
using base::ReadLittleEndian32;

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kUncompressed = 0;  // BI_RGB
}  // namespace

const char* ReadBmp(const uint8_t* p, size_t size, BmpPicture& picture) {
  // The two headers take at least 14 + 40 = 54 bytes.
  if (size < kFileHeaderSize + kInfoHeaderSize || p[0] != 'B' || p[1] != 'M') return "picture is not a BMP file";
  const uint32_t offBits = ReadLittleEndian32(p + 10);
  const uint8_t* info = p + kFileHeaderSize;
  const uint32_t headerSize = ReadLittleEndian32(info);
  // The header size counts the header itself; larger headers are accepted, and the fields are read
  // at the same offsets.
  if (headerSize < kInfoHeaderSize || kFileHeaderSize + static_cast<size_t>(headerSize) > size)
    return "BMP header truncated";
  const int32_t width = static_cast<int32_t>(ReadLittleEndian32(info + 4));
  const int32_t height = static_cast<int32_t>(ReadLittleEndian32(info + 8));
  const uint16_t bitCount = ReadLittleEndian16(info + 14);
  const uint32_t compression = ReadLittleEndian32(info + 16);
  if (bitCount != 24 && bitCount != 32) return "BMP must have 24 or 32 bits per pixel";
  if (compression != kUncompressed) return "compressed BMP not supported";
  const bool topDown = height < 0;
  // Negating in 64 bits keeps INT32_MIN from overflowing; SizeAllowed rejects it anyway.
  const int64_t h64 = topDown ? -static_cast<int64_t>(height) : height;
  if (!limits::SizeAllowed(width, h64)) return "BMP size out of range";
  const int h = static_cast<int>(h64);
  const size_t bpp = bitCount / 8;
  // Rows are padded to a multiple of 4 bytes: width 5 at 24 bits is 15 bytes, so the stride is 16.
  const size_t stride = (static_cast<size_t>(width) * bpp + 3) & ~static_cast<size_t>(3);
  // Testing offBits first keeps size - offBits from wrapping around; with both sides at most 8192,
  // stride * h is at most 32768 * 8192.
  if (offBits > size || stride * h > size - offBits) return "BMP pixel data truncated";
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * h * 4);
  // Each depth a loop of its own, so the pixel's size is a constant to the compiler; each
  // pixel written as one word, so no byte store can be taken to change what is read next.
  const auto copyRows = [&](auto pixelSize) {
    for (int y = 0; y < h; ++y) {
      // In a bottom-up file the first stored row is the picture's last one: with h = 3, output row
      // 0 reads stored row 2.
      const uint8_t* src = p + offBits + stride * (topDown ? y : h - 1 - y);
      uint8_t* dst = &pixels[static_cast<size_t>(y) * width * 4];
      for (int x = 0; x < width; ++x, src += pixelSize, dst += 4) {
        // Only three bytes are read from a 32-bit pixel, so its fourth byte is dropped.
        const uint32_t bgr = uint32_t(src[0]) | uint32_t(src[1]) << 8 | uint32_t(src[2]) << 16;
        const uint8_t bgrx[4] = {uint8_t(bgr), uint8_t(bgr >> 8), uint8_t(bgr >> 16), 0};
        std::memcpy(dst, bgrx, 4);
      }
    }
  };
  if (bpp == 3) {
    // integral_constant turns the lambda's pixelSize into a compile-time 3 or 4.
    copyRows(std::integral_constant<size_t, 3>());
  } else {
    copyRows(std::integral_constant<size_t, 4>());
  }
  picture.bgrx = std::move(pixels);
  picture.width = width;
  picture.height = h;
  return nullptr;
}

}  // namespace bmpimage

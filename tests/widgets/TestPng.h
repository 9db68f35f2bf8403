// Builds small PNG files in memory for the button tests (8-bit samples, no interlace).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testpng {

// Appends v big-endian, as PNG stores its lengths, dimensions and CRCs; 13 becomes 00 00 00 0D.
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

// Writes length, four type bytes, body, then a CRC over type and body together but not the length,
// which is why type and body are first joined in one buffer.
inline void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
  Put32(out, uint32_t(body.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  Put32(out, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// `pixels` holds rows top-down, `channels` bytes per pixel, without filter bytes.
inline std::vector<uint8_t> Encode(int width, int height, uint8_t colorType, int channels,
                                   const std::vector<uint8_t>& pixels,
                                   const std::vector<uint8_t>& palette = {},
                                   const std::vector<uint8_t>& trns = {}) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, uint32_t(width));
  Put32(ihdr, uint32_t(height));
  // Bit depth 8, then compression, filter and interlace methods all 0.
  ihdr.insert(ihdr.end(), {8, colorType, 0, 0, 0});
  Chunk(out, "IHDR", ihdr);
  if (!palette.empty()) Chunk(out, "PLTE", palette);
  if (!trns.empty()) Chunk(out, "tRNS", trns);
  std::vector<uint8_t> raw;
  // Each row takes width times channels bytes, and the 0 pushed before it is the filter byte for
  // no filtering, so pixels must hold at least height rows of that size.
  const size_t stride = size_t(width) * channels;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), pixels.begin() + y * stride, pixels.begin() + (y + 1) * stride);
  }
  // compressBound sizes the buffer for the worst case; compress writes the real length back into
  // size, which then trims the buffer.
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(size);
  compress(packed.data(), &size, raw.data(), uLong(raw.size()));
  packed.resize(size);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return out;
}

}  // namespace testpng

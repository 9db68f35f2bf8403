// libpng as the reference codec of the native conformance tests and the benchmark.
#pragma once

#include <cstdint>
#include <vector>

namespace pngref {

struct Rgba8 {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // straight RGBA8, rows top-down
};

// Decodes with every expansion on (palette, sub-byte gray, tRNS to alpha, gray to RGB,
// 16 to 8 bits by the high byte, opaque alpha added). False when libpng rejects the file.
bool Decode(const std::vector<uint8_t>& file, Rgba8* out);

struct EncodeParams {
  int width, height, bitDepth, colorType;
  bool interlaced;
  std::vector<uint8_t> rows;  // packed PNG-ordered rows, (width*bits+7)/8 bytes each
  std::vector<uint8_t> plte;  // RGB triples
  std::vector<uint8_t> trns;  // palette alphas, or the 2/6-byte key as in the chunk
  int compressionLevel = -1;
};
// Writes a PNG with libpng (all filters allowed, so its heuristic mixes them).
std::vector<uint8_t> Encode(const EncodeParams& params);

}  // namespace pngref

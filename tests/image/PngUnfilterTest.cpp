// Every filter type at every pixel size, against the tests' own byte-at-a-time filters: an
// image whose rows are filtered must load as the same rows stored unfiltered, to the last bit
// of every sample. Row lengths around the vector paths' steps of 16 pixels, and images taller
// than one of the decoder's inflate batches, whose first rows reach into the batch before.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "image/PngImage.h"
#include "image/PngInternal.h"
#include "TestPng.h"

using namespace pngimage;
using pngtest::Bytes;

namespace {

struct Shape {
  const char* name;
  uint8_t depth;
  uint8_t colorType;
  size_t bitsPerPixel;
};
// One of each pixel size: under a byte, then 1, 2, 3, 4 (two ways), 6 and 8 bytes.
constexpr Shape kShapes[] = {{"gray 1-bit", 1, 0, 1},         {"gray 8-bit", 8, 0, 8},
                             {"gray+alpha 8-bit", 8, 4, 16},  {"RGB 8-bit", 8, 2, 24},
                             {"RGBA 8-bit", 8, 6, 32},        {"gray+alpha 16-bit", 16, 4, 32},
                             {"RGB 16-bit", 16, 2, 48},       {"RGBA 16-bit", 16, 6, 64}};

// Noise mixed with the bytes that make the filters' sums wrap and Paeth's distances tie.
Bytes Rows(size_t size, uint32_t seed) {
  static const uint8_t kEdges[] = {0, 1, 127, 128, 254, 255};
  Bytes rows(size);
  for (uint8_t& b : rows) {
    seed = seed * 1103515245u + 12345u;
    const uint32_t r = seed >> 16;
    b = r % 3 == 0 ? kEdges[(r >> 2) % 6] : uint8_t(r >> 4);
  }
  return rows;
}

std::string Describe(const Bytes& filters) {
  std::string s = "filters";
  for (uint8_t f : filters) s += " " + std::to_string(f);
  return s;
}

void ExpectSameAsUnfiltered(const Shape& shape, uint32_t width, uint32_t height, const Bytes& filters) {
  SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(width) + "x" + std::to_string(height) + ", " +
               Describe(filters));
  const size_t rowBytes = (width * shape.bitsPerPixel + 7) / 8;
  const size_t bpp = std::max<size_t>(1, shape.bitsPerPixel / 8);
  const Bytes rows = Rows(rowBytes * height, width * 31 + height);
  std::vector<pngtest::Chunk> chunks = pngtest::SimpleChunks(width, height, shape.depth, shape.colorType, rows);
  TPNGObject plain;
  plain.LoadFromBytes(pngtest::Assemble(chunks));
  chunks[1].data = pngtest::Zlib(pngtest::FilterRows(rows, rowBytes, bpp, filters));
  TPNGObject filtered;
  try {
    filtered.LoadFromBytes(pngtest::Assemble(chunks));
  } catch (const EPNGError& e) {
    FAIL() << "rejected: " << e.what();
  }
  EXPECT_EQ(filtered.ToRGBA8(), plain.ToRGBA8());
  // RGBA8 keeps only the high byte of a 16-bit sample; the decoded planes keep every bit.
  if (shape.depth == 16) {
    const Bytes filteredFile = pngtest::Assemble(chunks);
    chunks[1].data = pngtest::Zlib(pngtest::FilterNone(rows, rowBytes));
    const Bytes plainFile = pngtest::Assemble(chunks);
    const detail::ImageData fromFiltered = detail::DecodePng(filteredFile.data(), filteredFile.size());
    const detail::ImageData fromPlain = detail::DecodePng(plainFile.data(), plainFile.size());
    EXPECT_TRUE(fromFiltered.color == fromPlain.color);
    EXPECT_TRUE(fromFiltered.alpha == fromPlain.alpha);
  }
}

TEST(PngUnfilter, EachFilterAtEachPixelSizeMatchesTheReference) {
  const Bytes filterRuns[] = {{0}, {1}, {2}, {3}, {4}, {4, 3, 2, 1, 0}};
  const uint32_t widths[] = {1, 3, 17, 18, 35, 64};
  for (const Shape& shape : kShapes) {
    for (const Bytes& filters : filterRuns) {
      for (uint32_t width : widths) ExpectSameAsUnfiltered(shape, width, 5, filters);
    }
  }
}

TEST(PngUnfilter, RowsAboveCarryOverFromTheInflateBatchBefore) {
  constexpr uint32_t kWidth = 301;
  for (const Shape& shape : {kShapes[1], kShapes[3], kShapes[4], kShapes[7]}) {
    // Over 600 KB of rows: a few batches, each one's first row filtered against the last row
    // of the batch before.
    const size_t rowBytes = kWidth * shape.bitsPerPixel / 8;
    const uint32_t height = uint32_t(600000 / rowBytes + 7);
    for (uint8_t filter : {1, 2, 3, 4}) ExpectSameAsUnfiltered(shape, kWidth, height, {filter});
  }
}

}  // namespace

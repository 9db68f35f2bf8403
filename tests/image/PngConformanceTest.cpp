// Pixel-for-pixel agreement with libpng: every PngSuite image, and a generated corpus that
// libpng encodes across every colour type, bit depth and interlace, with and without tRNS.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "LibpngReference.h"
#include "image/PngImage.h"
#include "TestFiles.h"
#include "TestPng.h"

using namespace pngimage;
using pngtest::Bytes;

namespace {

// First differing pixel, for a readable failure.
std::string FirstDifference(const Bytes& ours, const Bytes& reference, int width) {
  if (ours.size() != reference.size()) return "sizes differ";
  for (size_t i = 0; i < ours.size(); i += 4) {
    if (std::equal(ours.begin() + long(i), ours.begin() + long(i + 4), reference.begin() + long(i))) continue;
    std::ostringstream s;
    const size_t pixel = i / 4;
    s << "pixel (" << pixel % size_t(width) << ", " << pixel / size_t(width) << "): ours " << int(ours[i]) << ","
      << int(ours[i + 1]) << "," << int(ours[i + 2]) << "," << int(ours[i + 3]) << " libpng " << int(reference[i])
      << "," << int(reference[i + 1]) << "," << int(reference[i + 2]) << "," << int(reference[i + 3]);
    return s.str();
  }
  return "";
}

void ExpectSameAsLibpng(const Bytes& file) {
  pngref::Rgba8 reference;
  ASSERT_TRUE(pngref::Decode(file, &reference)) << "libpng rejects the file";
  TPNGObject image;
  try {
    image.LoadFromBytes(file);
  } catch (const EPNGError& e) {
    FAIL() << "rejected: " << e.what();
  }
  ASSERT_EQ(image.Width(), reference.width);
  ASSERT_EQ(image.Height(), reference.height);
  EXPECT_EQ(FirstDifference(image.ToRGBA8(), reference.pixels, reference.width), "");
}

TEST(PngConformance, PngSuiteMatchesLibpng) {
  const std::string shared = std::string(QZ_TEST_DATA_DIR);
  const auto files = qztest::ListFiles(shared + "/pngsuite", ".png");
  ASSERT_GT(files.size(), 150u);
  for (const std::string& path : files) {
    const std::string name = qztest::BaseName(path);
    if (name[0] == 'x') continue;  // the invalid ones: rejection is tested elsewhere
    SCOPED_TRACE(name);
    Bytes file;
    ASSERT_TRUE(qztest::ReadFile(path, &file));
    ExpectSameAsLibpng(file);
  }
}

struct Shape {
  int colorType;
  int depth;
};
constexpr Shape kShapes[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                             {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

int Samples(int colorType) { return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1; }

// Random rows with a few smooth stretches (so every filter gets chosen somewhere); for keyed
// images, pixel 0 is the key and pixel 1 differs from it only in the lowest bit.
pngref::EncodeParams MakeImage(Shape shape, int width, int height, bool interlaced, bool transparency,
                               std::mt19937& rng) {
  pngref::EncodeParams p{width, height, shape.depth, shape.colorType, interlaced, {}, {}, {}};
  const size_t rowBytes = (size_t(width) * size_t(shape.depth) * size_t(Samples(shape.colorType)) + 7) / 8;
  p.rows.resize(rowBytes * size_t(height));
  for (size_t i = 0; i < p.rows.size(); ++i) p.rows[i] = (i / 16) % 3 == 0 ? uint8_t(i) : uint8_t(rng());
  if (shape.colorType == 3) {
    const size_t entries = size_t(1) << shape.depth;
    for (size_t i = 0; i < entries * 3; ++i) p.plte.push_back(uint8_t(rng()));
    // Indices must stay inside the palette: only 8-bit rows can hold larger ones.
    if (shape.depth == 8) {
      for (auto& b : p.rows) b = uint8_t(b % entries);
    }
    if (transparency) {
      for (size_t i = 0; i < entries / 2 + 1 && i < 256; ++i) p.trns.push_back(uint8_t(rng()));
    }
  } else if (transparency && (shape.colorType == 0 || shape.colorType == 2)) {
    const size_t sampleBytes = shape.depth == 16 ? 2 : 1;
    if (shape.depth < 8) {
      const unsigned key = p.rows[0] >> (8 - shape.depth);
      p.trns = {0, uint8_t(key)};
    } else {
      const size_t pixelBytes = sampleBytes * size_t(Samples(shape.colorType));
      if (width > 1) {  // pixel 1 = pixel 0 with the lowest bit flipped
        std::copy(p.rows.begin(), p.rows.begin() + long(pixelBytes), p.rows.begin() + long(pixelBytes));
        p.rows[2 * pixelBytes - 1] ^= 1;
      }
      for (size_t s = 0; s < size_t(Samples(shape.colorType)); ++s) {
        const uint8_t hi = sampleBytes == 2 ? p.rows[s * 2] : 0;
        const uint8_t lo = sampleBytes == 2 ? p.rows[s * 2 + 1] : p.rows[s];
        p.trns.push_back(hi);
        p.trns.push_back(lo);
      }
    }
  }
  return p;
}

TEST(PngConformance, GeneratedCorpusMatchesLibpngAndSurvivesOurEncoder) {
  std::mt19937 rng(20261213);
  const std::pair<int, int> sizes[] = {{1, 1}, {2, 3}, {5, 1}, {7, 9}, {13, 17}, {33, 8}};
  for (const Shape& shape : kShapes) {
    for (bool interlaced : {false, true}) {
      for (bool transparency : {false, true}) {
        if (transparency && (shape.colorType == 4 || shape.colorType == 6)) continue;
        for (const auto& size : sizes) {
          std::ostringstream name;
          name << "type " << shape.colorType << " depth " << shape.depth << (interlaced ? " interlaced" : "")
               << (transparency ? " tRNS" : "") << " " << size.first << "x" << size.second;
          SCOPED_TRACE(name.str());
          const pngref::EncodeParams params = MakeImage(shape, size.first, size.second, interlaced, transparency, rng);
          const Bytes file = pngref::Encode(params);
          ExpectSameAsLibpng(file);
          if (HasFailure()) return;

          TPNGObject image;
          image.LoadFromBytes(file);
          EXPECT_EQ(image.IsPalette(), shape.colorType == 3);
          EXPECT_EQ(image.HasAlphaPlane(), shape.colorType == 4 || shape.colorType == 6);
          // The tests' encoder, asked for this kind (with alpha for a colour key), is read by
          // libpng and by the decoder as the same pixels.
          const Bytes rgba = image.ToRGBA8();
          const uint8_t type = pngtest::TypeKeeping(uint8_t(shape.colorType), rgba);
          const Bytes saved = pngtest::EncodeRGBA(uint32_t(image.Width()), uint32_t(image.Height()), rgba, type);
          EXPECT_EQ(pngtest::ReadHeader(saved).colorType, type);
          ExpectSameAsLibpng(saved);
          TPNGObject again;
          again.LoadFromBytes(saved);
          EXPECT_EQ(again.ToRGBA8(), rgba);
          EXPECT_EQ(again.IsPalette(), image.IsPalette());
        }
      }
    }
  }
}

// A larger image at each compression level: several IDAT chunks, long inflate runs.
TEST(PngConformance, LargerImagesAtEveryCompressionLevel) {
  std::mt19937 rng(7);
  for (int level : {0, 1, 6, 9}) {
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE("level " + std::to_string(level) + (interlaced ? " interlaced" : ""));
      pngref::EncodeParams p = MakeImage({6, 8}, 301, 257, interlaced, false, rng);
      p.compressionLevel = level;
      ExpectSameAsLibpng(pngref::Encode(p));
    }
  }
}

}  // namespace

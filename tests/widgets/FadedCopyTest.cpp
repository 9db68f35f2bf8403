// The disabled look's faded copy of the normal image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/FadedCopy.h"
#include "TestPng.h"

namespace widgets {
namespace {

using pngimage::TPNGObject;

// Loads encoded PNG bytes into a fresh image and returns it by value, so each test can build its
// source from the bytes `pngtest::SimplePng` produces.
TPNGObject FromBytes(const std::vector<uint8_t>& bytes) {
  TPNGObject image;
  image.LoadFromBytes(bytes);
  return image;
}

TEST(WidgetsFadedCopy, DividesEveryAlphaByThreeAndKeepsColours) {
  // Four pixels with alpha 255, 128, 2 and 0, in distinct colours.
  const std::vector<uint8_t> rgba = {10, 20, 30, 255, 40, 50, 60, 128, 70, 80, 90, 2, 1, 2, 3, 0};
  // By the PNG standard, bit depth 8 with colour type 6 is 8-bit RGBA, so the buffer above is four
  // bytes per pixel, row by row.
  TPNGObject source = FromBytes(pngtest::SimplePng(2, 2, 8, 6, rgba));
  TPNGObject faded;
  MakeFadedCopy(source, faded);
  ASSERT_FALSE(faded.Empty());
  ASSERT_EQ(faded.Width(), 2);
  ASSERT_EQ(faded.Height(), 2);
  // The faded alpha is the source alpha divided by three and truncated: 255 gives 85, 128 gives 42
  // (not 43), 2 gives 0 and 0 stays 0.
  const uint8_t want[] = {85, 42, 0, 0};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(faded.AlphaScanline(y)[x], want[y * 2 + x]) << x << "," << y;
  const std::vector<uint8_t> out = faded.ToRGBA8();
  // Only the first two pixels are compared, because those are the ones still visible after fading.
  for (int i = 0; i < 3; ++i) {  // colours of the visible pixels untouched
    EXPECT_EQ(out[i], rgba[i]);
    EXPECT_EQ(out[4 + i], rgba[4 + i]);
  }
  // The source keeps its own alpha.
  EXPECT_EQ(source.AlphaScanline(0)[0], 255);
  // The source still holds 255 and 128, so `MakeFadedCopy` writes only into its destination.
  EXPECT_EQ(source.AlphaScanline(0)[1], 128);
}

// Greyscale (type 0) and RGB (type 3 channels, type 2) sources have no alpha, so the copy must
// gain an alpha plane holding a third of opaque, 255/3 = 85.
TEST(WidgetsFadedCopy, ImagesWithoutAlphaGetAThirdOfOpaque) {
  struct Case {
    const char* what;
    uint8_t colorType;
    int channels;
  } cases[] = {{"grey", 0, 1}, {"rgb", 2, 3}};
  for (const Case& c : cases) {
    // One byte per channel for a 3 by 2 image; the value 200 plays no part in the alpha.
    const std::vector<uint8_t> pixels(size_t(3 * 2 * c.channels), 200);
    TPNGObject faded;
    MakeFadedCopy(FromBytes(pngtest::SimplePng(3, 2, 8, c.colorType, pixels)), faded);
    ASSERT_TRUE(faded.HasAlphaPlane()) << c.what;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(faded.AlphaScanline(y)[x], 85) << c.what;
  }
}

TEST(WidgetsFadedCopy, PaletteImageStaysOpaqueAndUnfaded) {
  // Two RGB palette entries: index 0 is red and index 1 is blue.
  const std::vector<uint8_t> palette = {255, 0, 0, 0, 0, 255};
  TPNGObject source = FromBytes(pngtest::SimplePng(2, 2, 8, 3, {0, 1, 1, 0}, palette));
  TPNGObject faded;
  MakeFadedCopy(source, faded);
  // A palette source stays a palette image with every alpha at 255, so it is neither given alpha
  // nor faded.
  ASSERT_TRUE(faded.IsPalette());
  const std::vector<uint8_t> out = faded.ToRGBA8();
  ASSERT_EQ(out.size(), 16u);
  // Pixel 0 uses index 0, so its red byte out[0] is 255; pixel 1 uses index 1, so its blue byte
  // out[4 + 2] is 255.
  EXPECT_EQ(out[0], 255);  // first pixel red
  EXPECT_EQ(out[6], 255);  // second pixel blue
  for (size_t i = 3; i < out.size(); i += 4) EXPECT_EQ(out[i], 255);
}

TEST(WidgetsFadedCopy, EmptySourceRaisesTheMissingHeaderError) {
  TPNGObject empty;
  // The destination starts non-empty, so the check after the throw shows it was emptied even
  // though the call failed.
  TPNGObject faded = FromBytes(pngtest::SimplePng(1, 1, 8, 6, {1, 2, 3, 4}));
  try {
    MakeFadedCopy(empty, faded);
    FAIL() << "no error";
  } catch (const pngimage::EPNGError& e) {
    EXPECT_EQ(std::string(e.what()), pngimage::kNoHeaderMessage);
  }
  EXPECT_TRUE(faded.Empty());
}

}  // namespace
}  // namespace widgets

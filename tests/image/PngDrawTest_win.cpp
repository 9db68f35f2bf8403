// DrawPNG onto a memory DC holding a 32-bit DIB filled with a known colour: blending per
// alpha level, palette transparency, offsets, viewport origin and clipping. No display needed.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "DibSurface_win.h"
#include "image/PngDraw_win.h"
#include "TestPng.h"

using namespace pngimage;
using pngtest::Bytes;

namespace {

constexpr int kW = 32, kH = 16;
constexpr uint8_t kBgR = 120, kBgG = 80, kBgB = 40;

struct Rgb {
  int r, g, b;
};

// A kW x kH surface filled with the background.
class Canvas {
 public:
  Canvas() : surface_(kW, kH) { surface_.Fill((uint32_t(kBgR) << 16) | (uint32_t(kBgG) << 8) | kBgB); }

  HDC dc() const { return surface_.dc(); }
  bool ok() const { return surface_.ok(); }
  Rgb At(int x, int y) const {
    const uint32_t p = surface_.At(x, y);
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
  }

 private:
  qztest::DibSurface surface_;
};

// Straight colour c with alpha a over the background, as the blend should give it.
Rgb Over(int r, int g, int b, int a) {
  auto mix = [a](int c, int bg) { return (c * a + bg * (255 - a) + 127) / 255; };
  return {mix(r, kBgR), mix(g, kBgG), mix(b, kBgB)};
}
const Rgb kBackground = {kBgR, kBgG, kBgB};

void ExpectNear(Rgb actual, Rgb expected, const char* what, int x, int y) {
  EXPECT_LE(std::abs(actual.r - expected.r), 1) << what << " at " << x << "," << y << " red " << actual.r;
  EXPECT_LE(std::abs(actual.g - expected.g), 1) << what << " at " << x << "," << y << " green " << actual.g;
  EXPECT_LE(std::abs(actual.b - expected.b), 1) << what << " at " << x << "," << y << " blue " << actual.b;
}

TPNGObject Rgba(int width, const std::vector<uint8_t>& pixels) {
  TPNGObject image;
  image.AssignRGBA8(width, int(pixels.size() / 4 / size_t(width)), pixels.data());
  return image;
}

TEST(PngDraw, BlendsEachAlphaLevelOverTheCanvas) {
  Canvas canvas;
  ASSERT_TRUE(canvas.ok());
  const TPNGObject image = Rgba(4, {10, 20, 30, 255, 200, 100, 50, 128, 255, 255, 255, 0, 0, 250, 0, 64});
  DrawPNG(canvas.dc(), 5, 6, image);
  ExpectNear(canvas.At(5, 6), Over(10, 20, 30, 255), "opaque", 5, 6);
  ExpectNear(canvas.At(6, 6), Over(200, 100, 50, 128), "half", 6, 6);
  ExpectNear(canvas.At(7, 6), kBackground, "transparent", 7, 6);
  ExpectNear(canvas.At(8, 6), Over(0, 250, 0, 64), "quarter", 8, 6);
  for (auto p : std::vector<std::pair<int, int>>{{4, 6}, {9, 6}, {5, 5}, {5, 7}}) {
    ExpectNear(canvas.At(p.first, p.second), kBackground, "outside", p.first, p.second);
  }
}

TEST(PngDraw, PaletteTransparencyAndTheFadedLook) {
  Canvas canvas;
  ASSERT_TRUE(canvas.ok());
  TPNGObject palette;
  palette.LoadFromBytes(pngtest::SimplePng(3, 1, 8, 3, {0, 1, 2}, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {0, 128}));
  DrawPNG(canvas.dc(), 0, 0, palette);
  ExpectNear(canvas.At(0, 0), kBackground, "palette alpha 0", 0, 0);
  ExpectNear(canvas.At(1, 0), Over(0, 255, 0, 128), "palette alpha 128", 1, 0);
  ExpectNear(canvas.At(2, 0), Over(0, 0, 255, 255), "palette opaque", 2, 0);

  // The disabled look: alpha divided by 3 after the copy.
  TPNGObject faded = Rgba(1, {250, 0, 0, 255});
  faded.AlphaScanline(0)[0] = uint8_t(faded.AlphaScanline(0)[0] / 3);
  DrawPNG(canvas.dc(), 0, 2, faded);
  ExpectNear(canvas.At(0, 2), Over(250, 0, 0, 85), "faded", 0, 2);
}

// Where the pixels land when the DC moves or clips them: each row prepares a fresh canvas,
// draws, and names the pixels it expects.
TEST(PngDraw, HonoursViewportOriginAndClipping) {
  const TPNGObject opaque = Rgba(4, {1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255});
  const TPNGObject twoRows = Rgba(4, {9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255,
                                      5, 5, 5, 255, 5, 5, 5, 255, 5, 5, 5, 255, 5, 5, 5, 255});
  struct Spot {
    int x, y;
    Rgb want;
    const char* what;
  };
  struct Row {
    const char* name;
    std::function<void(HDC)> draw;
    std::vector<Spot> spots;
  };
  const Row rows[] = {
      {"viewport origin moved",
       [&](HDC dc) {
         SetViewportOrgEx(dc, 7, 3, nullptr);
         DrawPNG(dc, 2, 1, opaque);
       },
       {{9, 4, {1, 2, 3}, "viewport"},
        {12, 4, {1, 2, 3}, "viewport"},
        {2, 1, kBackground, "without viewport"},
        {13, 4, kBackground, "right of the image"}}},
      {"clip rectangle",
       [&](HDC dc) {
         IntersectClipRect(dc, 0, 0, 6, kH);
         DrawPNG(dc, 4, 0, opaque);
       },
       {{4, 0, {1, 2, 3}, "inside the clip"},
        {5, 0, {1, 2, 3}, "inside the clip"},
        {6, 0, kBackground, "clipped"},
        {7, 0, kBackground, "clipped"}}},
      // Partly off the canvas to the top-left: only the part on it lands.
      {"negative offset",
       [&](HDC dc) { DrawPNG(dc, -2, -1, twoRows); },
       {{0, 0, {5, 5, 5}, "negative offset"},
        {1, 0, {5, 5, 5}, "negative offset"},
        {2, 0, kBackground, "negative offset"},
        {0, 1, kBackground, "negative offset"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Canvas canvas;
    ASSERT_TRUE(canvas.ok());
    row.draw(canvas.dc());
    for (const Spot& spot : row.spots) ExpectNear(canvas.At(spot.x, spot.y), spot.want, spot.what, spot.x, spot.y);
  }
}

TEST(PngDraw, EmptyImageOrNoDcDrawsNothing) {
  Canvas canvas;
  ASSERT_TRUE(canvas.ok());
  DrawPNG(canvas.dc(), 0, 0, TPNGObject());
  ExpectNear(canvas.At(0, 0), kBackground, "empty image", 0, 0);
  DrawPNG(nullptr, 0, 0, Rgba(1, {1, 2, 3, 255}));
}

}  // namespace

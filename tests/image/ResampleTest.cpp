// Redrawing pictures at another size: flat areas stay exact, shrinking averages by covered
// area, growing interpolates (never repeats pixels), transparent pixels lend no colour.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "image/PngImage.h"
#include "image/Resample.h"

using pngimage::EPNGError;
using pngimage::ResampleRGBA8;

namespace {

using Pixels = std::vector<uint8_t>;

void Append(Pixels& p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  p.push_back(r);
  p.push_back(g);
  p.push_back(b);
  p.push_back(a);
}

Pixels Flat(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Pixels p;
  for (int i = 0; i < w * h; ++i) Append(p, r, g, b, a);
  return p;
}

// One row of opaque greys.
Pixels GreyRow(std::initializer_list<uint8_t> values) {
  Pixels p;
  for (uint8_t v : values) Append(p, v, v, v, 255);
  return p;
}

std::vector<int> Reds(const Pixels& p) {
  std::vector<int> out;
  for (size_t i = 0; i < p.size(); i += 4) out.push_back(p[i]);
  return out;
}

TEST(Resample, SameSizeIsAnExactCopy) {
  Pixels p;
  for (int i = 0; i < 3 * 2 * 4; ++i) p.push_back(static_cast<uint8_t>(i * 37));
  EXPECT_EQ(ResampleRGBA8(p, 3, 2, 3, 2), p);
}

// The background's frame and bands are flat colours: redrawn at any size they must come
// out exactly, or the window shows seams.
TEST(Resample, FlatAreasStayExactAtEverySize) {
  const struct {
    int w, h, nw, nh;
  } sizes[] = {{560, 315, 492, 277}, {400, 225, 394, 222}, {19, 19, 17, 17},
               {640, 360, 704, 396}, {7, 3, 2, 1},       {3, 5, 11, 13}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " -> " + std::to_string(s.nw) + "x" +
                 std::to_string(s.nh));
    EXPECT_EQ(ResampleRGBA8(Flat(s.w, s.h, 74, 47, 40, 255), s.w, s.h, s.nw, s.nh), Flat(s.nw, s.nh, 74, 47, 40, 255));
    EXPECT_EQ(ResampleRGBA8(Flat(s.w, s.h, 204, 204, 204, 128), s.w, s.h, s.nw, s.nh),
              Flat(s.nw, s.nh, 204, 204, 204, 128));
  }
}

TEST(Resample, ShrinkingAveragesByTheAreaEachPixelCovers) {
  const struct {
    const char* what;
    Pixels row;
    int from, to;
    std::vector<int> want;
  } cases[] = {
      {"halving pairs", GreyRow({0, 0, 255, 255, 10, 30}), 6, 3, {0, 255, 20}},
      // 3 -> 2: each target pixel covers one and a half source pixels.
      {"three to two", GreyRow({0, 90, 180}), 3, 2, {30, 150}},
      {"all to one", GreyRow({10, 20, 30, 40}), 4, 1, {25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Reds(ResampleRGBA8(c.row, c.from, 1, c.to, 1)), c.want);
    // The same along the other axis.
    EXPECT_EQ(Reds(ResampleRGBA8(c.row, 1, c.from, 1, c.to)), c.want);
  }
}

TEST(Resample, GrowingInterpolatesInsteadOfRepeatingPixels) {
  // Nearest-neighbour would give 0 0 200 200.
  EXPECT_EQ(Reds(ResampleRGBA8(GreyRow({0, 200}), 2, 1, 4, 1)), (std::vector<int>{0, 50, 150, 200}));
  EXPECT_EQ(Reds(ResampleRGBA8(GreyRow({0, 200}), 1, 2, 1, 4)), (std::vector<int>{0, 50, 150, 200}));
}

TEST(Resample, TransparentPixelsLendNoColour) {
  // An opaque red pixel beside a transparent green one: half covered, still pure red.
  const Pixels p = {255, 0, 0, 255, 0, 255, 0, 0};
  EXPECT_EQ(ResampleRGBA8(p, 2, 1, 1, 1), (Pixels{255, 0, 0, 128}));
  // Growing: the in-between pixels fade out in red, and the transparent end keeps none.
  const Pixels grown = ResampleRGBA8(p, 2, 1, 4, 1);
  for (int x = 0; x < 3; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(grown[x * 4 + 0], 255);
    EXPECT_EQ(grown[x * 4 + 1], 0);
  }
  EXPECT_EQ(Pixels(grown.begin() + 12, grown.end()), (Pixels{0, 0, 0, 0}));
}

// Only the axis that changes is filtered: a vertical gradient scaled across keeps its rows.
TEST(Resample, EachAxisOnItsOwn) {
  Pixels p;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) Append(p, static_cast<uint8_t>(y * 60), 7, 9, 255);
  const Pixels out = ResampleRGBA8(p, 5, 4, 3, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(out[(y * 3 + x) * 4], y * 60) << x << "," << y;
}

TEST(Resample, RefusesSizesBeyondTheLimitsAndShortInput) {
  const Pixels one = Flat(1, 1, 1, 2, 3, 4);
  for (auto [w, h, nw, nh] : {std::array<int, 4>{0, 1, 1, 1}, {1, 1, 0, 5}, {1, 1, -3, 1}, {1, 1, 40000, 1},
                              {1, 1, 30000, 30000}})
    EXPECT_THROW(ResampleRGBA8(Flat(w > 0 ? w : 1, h, 0, 0, 0, 0), w, h, nw, nh), EPNGError)
        << w << "x" << h << " -> " << nw << "x" << nh;
  EXPECT_THROW(ResampleRGBA8(one, 2, 1, 1, 1), EPNGError);
}

}  // namespace

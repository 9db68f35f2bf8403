// Area-weighted shrinking and linear growing, one axis at a time, on opacity-weighted
// (premultiplied) colours. The intermediate plane (target width x source height) holds
// floats: their error stays far below the half step that rounding to bytes forgives, so
// flat areas come out exactly as they went in.
#include "image/Resample.h"

#include <algorithm>
#include <cmath>

#include "image/PngImage.h"
#include "image/PngLimits.h"

namespace pngimage {
namespace {

struct Tap {
  int index;
  float weight;
};

// For every target position along one axis, the source positions it draws from and their
// weights (summing to 1).
std::vector<std::vector<Tap>> AxisTaps(int from, int to) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
  const double scale = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    std::vector<Tap>& out = taps[static_cast<size_t>(i)];
    if (from == to) {
      out.push_back({i, 1.0f});
    } else if (to < from) {
      // Target pixel i covers the source span [start, end); each source pixel counts by
      // the part of it inside that span.
      const double start = i * scale, end = (i + 1) * scale;
      const int last = std::min(from, static_cast<int>(std::ceil(end)));
      for (int j = static_cast<int>(std::floor(start)); j < last; ++j) {
        const double covered = std::min(end, j + 1.0) - std::max(start, static_cast<double>(j));
        if (covered > 0) out.push_back({j, static_cast<float>(covered / scale)});
      }
    } else {
      // Pixel centres line up: target centre (i + 0.5) sits at source (i + 0.5) * scale.
      const double at = (i + 0.5) * scale - 0.5;
      const int below = static_cast<int>(std::floor(at));
      const double t = at - below;
      const int a = std::clamp(below, 0, from - 1), b = std::clamp(below + 1, 0, from - 1);
      if (a == b) {
        out.push_back({a, 1.0f});
      } else {
        out.push_back({a, static_cast<float>(1.0 - t)});
        out.push_back({b, static_cast<float>(t)});
      }
    }
  }
  return taps;
}

void CheckSize(int width, int height) {
  if (!limits::SizeAllowed(width, height)) throw EPNGError("picture size out of range for redrawing");
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

}  // namespace

std::vector<uint8_t> ResampleRGBA8(const std::vector<uint8_t>& rgba, int width, int height, int newWidth,
                                   int newHeight) {
  CheckSize(width, height);
  CheckSize(newWidth, newHeight);
  const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  const size_t nw = static_cast<size_t>(newWidth), nh = static_cast<size_t>(newHeight);
  if (rgba.size() < w * h * 4) throw EPNGError("picture data shorter than its size");
  if (width == newWidth && height == newHeight) return std::vector<uint8_t>(rgba.begin(), rgba.begin() + w * h * 4);

  // Across: each source row, opacity-weighted, into the intermediate plane.
  const auto across = AxisTaps(width, newWidth);
  std::vector<float> row(w * 4), rows(nw * h * 4);
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* src = &rgba[y * w * 4];
    for (size_t x = 0; x < w; ++x) {
      const float a = src[x * 4 + 3], k = a / 255.0f;
      for (size_t c = 0; c < 3; ++c) row[x * 4 + c] = src[x * 4 + c] * k;
      row[x * 4 + 3] = a;
    }
    for (size_t x = 0; x < nw; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (const Tap& t : across[x]) {
        const float* s = &row[static_cast<size_t>(t.index) * 4];
        for (size_t c = 0; c < 4; ++c) sum[c] += s[c] * t.weight;
      }
      std::copy(sum, sum + 4, &rows[(y * nw + x) * 4]);
    }
  }

  // Down: the columns of the intermediate plane, back to straight colours.
  const auto down = AxisTaps(height, newHeight);
  std::vector<uint8_t> out(nw * nh * 4);
  for (size_t y = 0; y < nh; ++y)
    for (size_t x = 0; x < nw; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (const Tap& t : down[y]) {
        const float* s = &rows[(static_cast<size_t>(t.index) * nw + x) * 4];
        for (size_t c = 0; c < 4; ++c) sum[c] += s[c] * t.weight;
      }
      uint8_t* d = &out[(y * nw + x) * 4];
      d[3] = ToByte(sum[3]);
      // A pixel that ends up fully transparent keeps no colour.
      for (size_t c = 0; c < 3; ++c) d[c] = d[3] == 0 ? 0 : ToByte(sum[c] * 255.0f / sum[3]);
    }
  return out;
}

}  // namespace pngimage

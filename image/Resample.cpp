// Area-weighted shrinking and linear growing, one axis at a time, on opacity-weighted
// (premultiplied) colours held as doubles so that flat areas come out exactly as they went in.
#include "Resample.h"

#include <algorithm>
#include <cmath>

#include "PngImage.h"
#include "PngLimits.h"

namespace pngimage {
namespace {

struct Tap {
  int index;
  double weight;
};

// For every target position along one axis, the source positions it draws from and their
// weights (summing to 1).
std::vector<std::vector<Tap>> AxisTaps(int from, int to) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
  const double scale = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    std::vector<Tap>& out = taps[static_cast<size_t>(i)];
    if (from == to) {
      out.push_back({i, 1.0});
    } else if (to < from) {
      // Target pixel i covers the source span [start, end); each source pixel counts by
      // the part of it inside that span.
      const double start = i * scale, end = (i + 1) * scale;
      const int last = std::min(from, static_cast<int>(std::ceil(end)));
      for (int j = static_cast<int>(std::floor(start)); j < last; ++j) {
        const double covered = std::min(end, j + 1.0) - std::max(start, static_cast<double>(j));
        if (covered > 0) out.push_back({j, covered / scale});
      }
    } else {
      // Pixel centres line up: target centre (i + 0.5) sits at source (i + 0.5) * scale.
      const double at = (i + 0.5) * scale - 0.5;
      const int below = static_cast<int>(std::floor(at));
      const double t = at - below;
      const int a = std::clamp(below, 0, from - 1), b = std::clamp(below + 1, 0, from - 1);
      if (a == b) {
        out.push_back({a, 1.0});
      } else {
        out.push_back({a, 1.0 - t});
        out.push_back({b, t});
      }
    }
  }
  return taps;
}

void CheckSize(int width, int height) {
  if (width <= 0 || height <= 0 || static_cast<uint32_t>(width) > limits::kMaxDimension ||
      static_cast<uint32_t>(height) > limits::kMaxDimension ||
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > limits::kMaxPixels)
    throw EPNGError("picture size out of range for redrawing");
}

uint8_t ToByte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

std::vector<uint8_t> ResampleRGBA8(const std::vector<uint8_t>& rgba, int width, int height, int newWidth,
                                   int newHeight) {
  CheckSize(width, height);
  CheckSize(newWidth, newHeight);
  const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  const size_t nw = static_cast<size_t>(newWidth), nh = static_cast<size_t>(newHeight);
  if (rgba.size() < w * h * 4) throw EPNGError("picture data shorter than its size");
  if (width == newWidth && height == newHeight) return std::vector<uint8_t>(rgba.begin(), rgba.begin() + w * h * 4);

  // Opacity-weighted colour and opacity, 0..255 each.
  std::vector<double> source(w * h * 4);
  for (size_t i = 0; i < w * h; ++i) {
    const double a = rgba[i * 4 + 3];
    for (size_t c = 0; c < 3; ++c) source[i * 4 + c] = rgba[i * 4 + c] * a / 255.0;
    source[i * 4 + 3] = a;
  }

  const auto across = AxisTaps(width, newWidth);
  std::vector<double> rows(nw * h * 4, 0.0);
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < nw; ++x)
      for (const Tap& t : across[x]) {
        const double* s = &source[(y * w + static_cast<size_t>(t.index)) * 4];
        double* d = &rows[(y * nw + x) * 4];
        for (size_t c = 0; c < 4; ++c) d[c] += s[c] * t.weight;
      }

  const auto down = AxisTaps(height, newHeight);
  std::vector<uint8_t> out(nw * nh * 4);
  for (size_t y = 0; y < nh; ++y)
    for (size_t x = 0; x < nw; ++x) {
      double sum[4] = {0, 0, 0, 0};
      for (const Tap& t : down[y]) {
        const double* s = &rows[(static_cast<size_t>(t.index) * nw + x) * 4];
        for (size_t c = 0; c < 4; ++c) sum[c] += s[c] * t.weight;
      }
      uint8_t* d = &out[(y * nw + x) * 4];
      d[3] = ToByte(sum[3]);
      // A pixel that ends up fully transparent keeps no colour.
      for (size_t c = 0; c < 3; ++c) d[c] = d[3] == 0 ? 0 : ToByte(sum[c] * 255.0 / sum[3]);
    }
  return out;
}

}  // namespace pngimage

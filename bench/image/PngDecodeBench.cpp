// Decodes one large RGBA image (generated here, encoded by libpng at its default compression)
// with our decoder and with libpng, and prints both times and their ratio. Each timed load
// includes releasing the previous result and allocating the new one on both sides: fresh
// memory for a 64 MB picture costs tens of milliseconds in page faults alone.
// The two decoders take turns, one load each per round, and the figure is the median of the
// rounds' ratios: on a shared machine a burst of other work then lands on both sides of a
// round or spoils only that round, instead of moving the result.
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "image/PngImage.h"

namespace {

constexpr int kSize = 4096;
constexpr int kRounds = 9;

struct Memory {
  const std::vector<uint8_t>* bytes;
  size_t pos;
};

void Write(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void Flush(png_structp) {}
void Read(png_structp png, png_bytep out, png_size_t n) {
  auto* m = static_cast<Memory*>(png_get_io_ptr(png));
  if (n > m->bytes->size() - m->pos) png_error(png, "short");
  std::memcpy(out, m->bytes->data() + m->pos, n);
  m->pos += n;
}

// Gradients with noise and some flat areas: photographic enough that libpng mixes filters.
std::vector<uint8_t> MakePixels() {
  std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
  uint32_t noise = 12345;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      noise = noise * 1103515245u + 12345u;
      uint8_t* p = &rgba[(size_t(y) * kSize + size_t(x)) * 4];
      const int n = int((noise >> 16) & 7);
      p[0] = uint8_t((x + n) >> 4);
      p[1] = uint8_t((y + n) >> 4);
      p[2] = uint8_t((x ^ y) >> 5);
      p[3] = ((x / 256 + y / 256) % 3 == 0) ? 255 : uint8_t((x + y) >> 5);
    }
  }
  return rgba;
}

bool EncodeWithLibpng(const std::vector<uint8_t>& rgba, std::vector<uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(kSize);
  for (int y = 0; y < kSize; ++y) rows[size_t(y)] = const_cast<png_bytep>(&rgba[size_t(y) * kSize * 4]);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, Write, Flush);
  png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool DecodeWithLibpng(const std::vector<uint8_t>& file, std::vector<png_bytep>* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Memory m{&file, 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &m, Read);
  png_read_info(png, info);
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

template <typename F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main() {
  const std::vector<uint8_t> pixels = MakePixels();
  std::vector<uint8_t> file;
  if (!EncodeWithLibpng(pixels, &file)) {
    std::fprintf(stderr, "libpng could not encode the benchmark image\n");
    return 1;
  }
  // Both sides do what loading an image takes: release the previous picture, allocate memory
  // for the new one (for libpng the cheapest way, uninitialised) and decode into it.
  std::unique_ptr<uint8_t[]> reference;
  std::vector<png_bytep> rows(kSize);
  bool ok = true;
  auto loadWithLibpng = [&] {
    reference.reset();
    reference.reset(new uint8_t[pixels.size()]);
    for (int y = 0; y < kSize; ++y) rows[size_t(y)] = &reference[size_t(y) * kSize * 4];
    ok = DecodeWithLibpng(file, &rows) && ok;
  };
  pngimage::TPNGObject image;
  auto loadWithOurs = [&] { image.LoadFromBytes(file); };
  // One untimed load each first: the first touch of the libraries' code and of the heap.
  loadWithOurs();
  loadWithLibpng();
  std::vector<double> ours, libpng, ratios;
  for (int round = 0; round < kRounds; ++round) {
    ours.push_back(Seconds(loadWithOurs));
    libpng.push_back(Seconds(loadWithLibpng));
    ratios.push_back(ours.back() / libpng.back());
  }
  if (!ok || image.ToRGBA8() != pixels || !std::equal(pixels.begin(), pixels.end(), reference.get())) {
    std::fprintf(stderr, "decoded pixels differ from the source\n");
    return 1;
  }
  std::printf("png decode %dx%d RGBA8, %zu bytes (libpng default compression), %d alternating rounds\n", kSize,
              kSize, file.size(), kRounds);
  std::printf("png_decode_ours_median_ms %.1f\n", Median(ours) * 1000);
  std::printf("png_decode_libpng_median_ms %.1f\n", Median(libpng) * 1000);
  std::printf("png_decode_ratio_to_libpng_median %.3f (rounds from %.3f to %.3f; goal: at most 0.80)\n",
              Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()));
  return 0;
}

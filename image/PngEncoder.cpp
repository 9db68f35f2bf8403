// PNG encoding of the current content: 8-bit samples (16-bit where the image holds them),
// palette images stay palette images with their transparency table, one filter per row
// chosen by the usual minimum-sum-of-differences heuristic, zlib's default compression.
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "image/PngInternal.h"
#include "image/PngLimits.h"
#include "base/ZlibStream.h"

namespace pngimage::detail {
namespace {

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  PutBE32(out, uint32_t(size));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  const uLong crc = crc32(crc32(0, nullptr, 0), out.data() + start, uInt(size + 4));
  PutBE32(out, uint32_t(crc));
}

// Compresses `size` bytes into `out`; `last` ends the stream.
void Deflate(z_stream& zs, const uint8_t* data, size_t size, bool last, std::vector<uint8_t>& out) {
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = uInt(size);
  uint8_t buffer[16384];
  for (;;) {
    zs.next_out = buffer;
    zs.avail_out = sizeof buffer;
    const int rc = deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
    if (rc == Z_STREAM_ERROR) throw EPNGError("PNG compression failed.");
    out.insert(out.end(), buffer, buffer + (sizeof buffer - zs.avail_out));
    if (last ? rc == Z_STREAM_END : (zs.avail_in == 0 && zs.avail_out != 0)) return;
  }
}

// Interleaves row y of the stored planes into PNG sample order.
void BuildRow(const ImageData& img, int y, uint8_t* row) {
  const size_t sb = size_t(img.sampleBytes);
  const size_t colorBytes = size_t(img.ColorChannels()) * sb;
  const size_t w = size_t(img.width);
  const uint8_t* color = img.color.data() + size_t(y) * w * colorBytes;
  if (!img.HasAlphaPlane()) {
    std::memcpy(row, color, w * colorBytes);
    return;
  }
  const uint8_t* alpha = img.alpha.data() + size_t(y) * w;
  for (size_t x = 0; x < w; ++x) {
    std::memcpy(row, color + x * colorBytes, colorBytes);
    row += colorBytes;
    for (size_t k = 0; k < sb; ++k) *row++ = alpha[x];  // 16-bit alpha: a * 257
  }
}

// Applies filter f to raw (prev = previous raw row) into out, returns the heuristic cost.
size_t FilterRow(int f, const uint8_t* raw, const uint8_t* prev, size_t n, size_t bpp, uint8_t* out) {
  size_t cost = 0;
  for (size_t i = 0; i < n; ++i) {
    const int a = i >= bpp ? raw[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
    int predictor = 0;
    switch (f) {
      case 1: predictor = a; break;
      case 2: predictor = b; break;
      case 3: predictor = (a + b) >> 1; break;
      case 4: {
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        break;
      }
      default: break;
    }
    const uint8_t v = uint8_t(raw[i] - predictor);
    out[i] = v;
    cost += v < 128 ? v : 256 - v;
  }
  return cost;
}

}  // namespace

std::vector<uint8_t> EncodePng(const ImageData& img) {
  const bool palette = img.colorType == ColorType::Palette;
  const int depth = palette ? 8 : img.sampleBytes * 8;
  const size_t channels = size_t(img.ColorChannels()) + (img.HasAlphaPlane() ? 1 : 0);
  const size_t bpp = channels * size_t(img.sampleBytes);
  const size_t rowBytes = size_t(img.width) * bpp;

  std::vector<uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
  uint8_t ihdr[13] = {};
  for (int i = 0; i < 4; ++i) {
    ihdr[i] = uint8_t(uint32_t(img.width) >> (24 - 8 * i));
    ihdr[4 + i] = uint8_t(uint32_t(img.height) >> (24 - 8 * i));
  }
  ihdr[8] = uint8_t(depth);
  ihdr[9] = uint8_t(img.colorType);
  PutChunk(out, "IHDR", ihdr, sizeof ihdr);

  if (palette) {
    std::vector<uint8_t> plte;
    for (const PaletteEntry& e : img.palette) plte.insert(plte.end(), {e.r, e.g, e.b});
    PutChunk(out, "PLTE", plte.data(), plte.size());
    // A table longer than the palette is not valid PNG; entries past it are never used.
    const size_t n = std::min(img.transparency.size(), img.palette.size());
    if (n) PutChunk(out, "tRNS", img.transparency.data(), n);
  } else if (img.hasColorKey) {
    uint8_t key[6];
    const int keys = img.colorType == ColorType::Gray ? 1 : 3;
    for (int i = 0; i < keys; ++i) {
      key[2 * i] = uint8_t(img.colorKey[i] >> 8);
      key[2 * i + 1] = uint8_t(img.colorKey[i]);
    }
    PutChunk(out, "tRNS", key, size_t(2 * keys));
  }

  // Palette indices are not numbers that predict each other: filter 0 suits them best.
  std::vector<uint8_t> raw(rowBytes), prev(rowBytes, 0), trial(rowBytes), best(rowBytes + 1);
  std::vector<uint8_t> compressed;
  base::DeflateStream deflater(Z_DEFAULT_COMPRESSION);
  if (!deflater.Started()) throw EPNGError("Cannot start PNG compression.");
  for (int y = 0; y < img.height; ++y) {
    BuildRow(img, y, raw.data());
    best[0] = 0;
    std::memcpy(best.data() + 1, raw.data(), rowBytes);
    if (!palette) {
      size_t bestCost = FilterRow(0, raw.data(), prev.data(), rowBytes, bpp, best.data() + 1);
      for (int f = 1; f <= 4; ++f) {
        const size_t cost = FilterRow(f, raw.data(), prev.data(), rowBytes, bpp, trial.data());
        if (cost < bestCost) {
          bestCost = cost;
          best[0] = uint8_t(f);
          std::memcpy(best.data() + 1, trial.data(), rowBytes);
        }
      }
    }
    Deflate(deflater.get(), best.data(), best.size(), y + 1 == img.height, compressed);
    std::swap(raw, prev);
  }

  for (size_t pos = 0; pos < compressed.size(); pos += limits::kEncoderIdatChunk) {
    const size_t n = std::min<size_t>(limits::kEncoderIdatChunk, compressed.size() - pos);
    PutChunk(out, "IDAT", compressed.data() + pos, n);
  }
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace pngimage::detail

namespace pngimage {

// Here rather than with the rest of the object, so that a program that never saves links
// no compressor.
std::vector<uint8_t> TPNGObject::SaveToBytes() const {
  if (!data_) throw EPNGError(kNoHeaderMessage);
  return detail::EncodePng(*data_);
}

}  // namespace pngimage

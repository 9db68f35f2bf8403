// PNG decoding: chunk structure first (checksums, order, header), then one streaming
// inflate over the concatenated IDAT data into a buffer of many rows, unfiltered in place
// (PngUnfilter.h) and stored row by row. Every size is checked against PngLimits.h before it
// is used.
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "image/PngInternal.h"
#include "image/PngLimits.h"
#include "image/PngUnfilter.h"
#include "base/ByteOrder.h"
#include "base/Checksums.h"
#include "base/ZlibStream.h"

namespace pngimage::detail {
namespace {

[[noreturn]] void Fail(const std::string& why) { throw EPNGError("Invalid PNG image: " + why + "."); }

using base::ReadBigEndian16;
using base::ReadBigEndian32;

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

constexpr uint32_t Tag(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
         (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}
constexpr uint32_t kIHDR = Tag("IHDR"), kPLTE = Tag("PLTE"), kIDAT = Tag("IDAT"),
                   kIEND = Tag("IEND"), kTRNS = Tag("tRNS");

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Bit 5 of the first letter clear (upper case): the decoder must understand the chunk.
bool IsCritical(uint32_t type) { return ((type >> 24) & 0x20) == 0; }
std::string TypeName(uint32_t type) {
  return {char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
}

// Adam7: origin and step of each pass; a plain image is one pass of step 1.
struct Pass {
  uint32_t x0, y0, dx, dy;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
constexpr Pass kWhole = {0, 0, 1, 1};

uint32_t PassExtent(uint32_t size, uint32_t origin, uint32_t step) {
  return size > origin ? (size - origin + step - 1) / step : 0;
}

// Splits RGBA pixels into the colour and alpha planes, 16 at a time; returns how many it
// split, the rest is left to the caller. Each group's colour is stored as four 16-byte writes
// of which the last 4 bytes belong to the next pixels, so it stops 2 pixels short of the end.
inline uint32_t SplitRgba(const uint8_t* src, uint32_t n, uint8_t* color, uint8_t* alpha) {
  uint32_t i = 0;
#if defined(__SSE2__)
  const __m128i firstRgb = _mm_set1_epi64x(0xFFFFFF);
  const __m128i secondRgb = _mm_set1_epi64x(0xFFFFFF000000);
  const __m128i lowSix = _mm_set_epi32(0, 0, 0xFFFF, -1);
  for (; i + 18 <= n; i += 16, src += 64, color += 48) {
    __m128i v[4];
    for (int k = 0; k < 4; ++k) {
      v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16 * k));
      // Two pixels per 64-bit half, their colour closed up to 6 bytes; then the halves joined.
      const __m128i q = _mm_or_si128(_mm_and_si128(v[k], firstRgb), _mm_and_si128(_mm_srli_epi64(v[k], 8), secondRgb));
      const __m128i rgb = _mm_or_si128(_mm_and_si128(q, lowSix), _mm_srli_si128(_mm_andnot_si128(lowSix, q), 2));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(color + 12 * k), rgb);
    }
    const __m128i a01 = _mm_packs_epi32(_mm_srli_epi32(v[0], 24), _mm_srli_epi32(v[1], 24));
    const __m128i a23 = _mm_packs_epi32(_mm_srli_epi32(v[2], 24), _mm_srli_epi32(v[3], 24));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(alpha + i), _mm_packus_epi16(a01, a23));
  }
#else
  (void)src, (void)n, (void)color, (void)alpha;
#endif
  return i;
}

#if defined(__SSE2__)
// zlib sums the inflated data a byte at a time, a fifth of the inflate time: with SSE2 the
// decoder turns that off and keeps the sum itself.
struct DataChecksum {
  static constexpr bool kOurs = true;
  uint32_t value = 1;
  static void Start(z_stream& zs) { inflateValidate(&zs, 0); }
  void Add(const uint8_t* p, size_t n) { value = base::Adler32(value, p, n); }
};
#else
struct DataChecksum {  // zlib keeps and checks the sum
  static constexpr bool kOurs = false;
  uint32_t value = 1;
  static void Start(z_stream&) {}
  void Add(const uint8_t*, size_t) {}
};
#endif

// Inflate output per call: big enough that zlib's per-call costs vanish, small enough to stay
// in the cache while the rows are unfiltered and stored.
constexpr uint64_t kBatchBytes = 256 * 1024;

struct Span {
  const uint8_t* data;
  uint32_t size;
};

class Decoder {
 public:
  Decoder(const uint8_t* data, size_t size) : data_(data), size_(size) {
    if (!inflater_.Started()) Fail("cannot start decompression");
    DataChecksum::Start(inflater_.get());
  }

  ImageData Run() {
    ReadChunks();
    CheckDataCanFillImage();
    Allocate();
    DecodePixels();
    return std::move(img_);
  }

 private:
  // ---- chunk structure ----
  void ReadChunks() {
    if (data_ == nullptr || size_ < sizeof kSignature || std::memcmp(data_, kSignature, sizeof kSignature) != 0) {
      Fail("not a PNG file (bad signature)");
    }
    size_t pos = sizeof kSignature;
    bool afterIdat = false;  // a chunk other than IDAT followed the IDAT run
    for (;;) {
      if (size_ - pos < 12) Fail(seen_ihdr_ ? "file truncated before IEND" : "file truncated before IHDR");
      const uint32_t length = ReadBigEndian32(data_ + pos);
      if (length > limits::kMaxChunkLength) Fail("chunk length out of range");
      if (length > size_ - pos - 12) Fail("file truncated inside a chunk");
      const uint8_t* typeBytes = data_ + pos + 4;
      for (int i = 0; i < 4; ++i) {
        if (!IsLetter(typeBytes[i])) Fail("invalid chunk type");
      }
      const uint32_t type = ReadBigEndian32(typeBytes);
      const uint8_t* body = typeBytes + 4;
      const uint32_t stored = ReadBigEndian32(body + length);
      pos += size_t(length) + 12;

      if (uint32_t(crc32(crc32(0, nullptr, 0), typeBytes, length + 4)) != stored) {
        if (IsCritical(type)) Fail("CRC error in " + TypeName(type) + " chunk");
        continue;  // a damaged ancillary chunk carries nothing we need
      }
      if (!seen_ihdr_ && type != kIHDR) Fail("missing IHDR chunk");

      if (type == kIDAT) {
        if (afterIdat) Fail("IDAT chunks are not consecutive");
        if (img_.colorType == ColorType::Palette && img_.palette.empty()) Fail("missing PLTE chunk for a palette image");
        idat_.push_back({body, length});
        idat_bytes_ += length;
        continue;
      }
      if (!idat_.empty()) afterIdat = true;

      if (type == kIHDR) {
        if (seen_ihdr_) Fail("duplicate IHDR chunk");
        ReadHeader(body, length);
      } else if (type == kPLTE) {
        if (!idat_.empty()) Fail("PLTE chunk after image data");
        if (seen_plte_) Fail("duplicate PLTE chunk");
        ReadPalette(body, length);
      } else if (type == kTRNS) {
        if (idat_.empty()) ReadTransparency(body, length);  // after the data it is meaningless
      } else if (type == kIEND) {
        if (idat_.empty()) Fail("missing IDAT chunk");
        if (length != 0) Fail("IEND chunk is not empty");
        return;  // anything after IEND is not part of the image
      } else if (IsCritical(type)) {
        Fail("unknown critical chunk " + TypeName(type));
      }
    }
  }

  void ReadHeader(const uint8_t* p, uint32_t length) {
    if (length != 13) Fail("IHDR chunk has the wrong length");
    const uint32_t width = ReadBigEndian32(p), height = ReadBigEndian32(p + 4);
    const int depth = p[8], type = p[9];
    if (width == 0 || height == 0) Fail("zero width or height");
    if (width > limits::kMaxDimension || height > limits::kMaxDimension ||
        uint64_t(width) * height > limits::kMaxPixels) {
      Fail("image dimensions " + std::to_string(width) + "x" + std::to_string(height) + " exceed the supported limit");
    }
    bool depthOk = false;
    switch (type) {
      case 0: depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
      case 3: depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
      case 2: case 4: case 6: depthOk = depth == 8 || depth == 16; break;
      default: Fail("invalid colour type " + std::to_string(type));
    }
    if (!depthOk) Fail("invalid bit depth " + std::to_string(depth) + " for colour type " + std::to_string(type));
    if (p[10] != 0) Fail("unknown compression method");
    if (p[11] != 0) Fail("unknown filter method");
    if (p[12] > 1) Fail("unknown interlace method");

    seen_ihdr_ = true;
    interlaced_ = p[12] == 1;
    img_.width = int(width);
    img_.height = int(height);
    img_.colorType = ColorType(type);
    img_.bitDepth = depth;
    img_.sampleBytes = depth == 16 ? 2 : 1;
    const int samples = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
    bits_per_pixel_ = size_t(samples) * size_t(depth);
  }

  void ReadPalette(const uint8_t* p, uint32_t length) {
    seen_plte_ = true;
    if (img_.colorType != ColorType::Palette) return;  // only a suggestion for other types
    if (length == 0 || length % 3 != 0 || length > 3 * 256) Fail("PLTE chunk has an invalid length");
    size_t entries = length / 3;
    // More entries than the bit depth can index are unreachable; keep the reachable ones.
    entries = std::min(entries, size_t(1) << img_.bitDepth);
    img_.palette.resize(entries);
    for (size_t i = 0; i < entries; ++i) img_.palette[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
  }

  // Transparency chunks that do not fit the image are ignored rather than fatal: they are
  // ancillary, and the image is still well defined without them.
  void ReadTransparency(const uint8_t* p, uint32_t length) {
    if (seen_trns_) return;
    seen_trns_ = true;
    const int depth = img_.bitDepth;
    const uint32_t maxSample = (1u << depth) - 1;
    // Sub-byte gray is stored scaled to 8 bits, so the key is scaled the same way.
    const uint32_t scale = depth < 8 ? 255 / maxSample : 1;
    switch (img_.colorType) {
      case ColorType::Palette:
        if (img_.palette.empty() || length == 0 || length > img_.palette.size()) return;
        img_.transparency.assign(p, p + length);
        return;
      case ColorType::Gray: {
        if (length != 2) return;
        const uint32_t g = ReadBigEndian16(p);
        if (g > maxSample) return;
        img_.hasColorKey = true;
        img_.colorKey[0] = uint16_t(g * scale);
        return;
      }
      case ColorType::RGB:
        if (length != 6) return;
        for (int i = 0; i < 3; ++i) {
          if (ReadBigEndian16(p + 2 * i) > maxSample) return;
        }
        img_.hasColorKey = true;
        for (int i = 0; i < 3; ++i) img_.colorKey[i] = ReadBigEndian16(p + 2 * i);
        return;
      default:
        return;  // images with an alpha channel have no use for it
    }
  }

  // ---- sizes ----
  size_t RowBytes(uint32_t passWidth) const { return (size_t(passWidth) * bits_per_pixel_ + 7) / 8; }

  void CheckDataCanFillImage() {
    // Dimensions are at most kMaxDimension, so none of this can overflow 64 bits.
    uint64_t needed = 0;
    const size_t passes = interlaced_ ? 7 : 1;
    for (size_t i = 0; i < passes; ++i) {
      const Pass& ps = interlaced_ ? kAdam7[i] : kWhole;
      const uint32_t w = PassExtent(uint32_t(img_.width), ps.x0, ps.dx);
      const uint32_t h = PassExtent(uint32_t(img_.height), ps.y0, ps.dy);
      if (w && h) needed += uint64_t(h) * (1 + RowBytes(w));
    }
    if (needed > idat_bytes_ * limits::kMaxInflateRatio + limits::kInflateSlack) Fail("too little image data");
    raw_bytes_ = needed;
  }

  void Allocate() {
    const size_t pixels = img_.PixelCount();
    // Left uninitialised: every pixel is stored before a decode succeeds.
    img_.color.resize(pixels * size_t(img_.ColorChannels()) * size_t(img_.sampleBytes));
    if (img_.HasAlphaPlane()) img_.alpha.resize(pixels);
  }

  // ---- pixel data ----
  // Inflates into out[0..n), moving on to the next IDAT as each runs dry, and returns how many
  // bytes it produced. A fault in the data sets fill_error_: the caller stores the complete
  // rows before it first, so that the earliest fault in the data is the one reported.
  size_t Fill(uint8_t* out, size_t n) {
    z_stream& zs = inflater_.get();
    zs.next_out = out;
    zs.avail_out = uInt(n);
    while (zs.avail_out != 0) {
      if (zs.avail_in == 0) {
        if (next_idat_ == idat_.size()) return Stop("too little image data", n);
        zs.next_in = const_cast<Bytef*>(idat_[next_idat_].data);
        zs.avail_in = idat_[next_idat_].size;
        ++next_idat_;
        continue;
      }
      const uint8_t* from = zs.next_out;
      const int rc = inflate(&zs, Z_NO_FLUSH);
      checksum_.Add(from, size_t(zs.next_out - from));
      if (rc == Z_STREAM_END) {
        stream_ended_ = true;
        if (ChecksumWrong()) return Stop("corrupt compressed image data", n);
        return zs.avail_out != 0 ? Stop("too little image data", n) : n;
      }
      if (rc != Z_OK && !(rc == Z_BUF_ERROR && zs.avail_in == 0)) return Stop("corrupt compressed image data", n);
    }
    return n;
  }
  size_t Stop(const char* why, size_t n) {
    fill_error_ = why;
    return n - inflater_.get().avail_out;
  }

  // At the stream's end, when the decoder keeps the sum: whether the trailer disagrees with it.
  bool ChecksumWrong() { return DataChecksum::kOurs && StoredChecksum() != checksum_.value; }
  // The trailer: the last 4 bytes inflate read, which may be spread over several IDAT chunks.
  uint32_t StoredChecksum() {
    size_t chunk = next_idat_ - 1;
    size_t left = size_t(inflater_.get().next_in - idat_[chunk].data);
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      while (left == 0) left = idat_[--chunk].size;
      value |= uint32_t(idat_[chunk].data[--left]) << shift;
    }
    return value;
  }

  // After the last row the stream may only end: more output means more data than the image
  // holds. A stream that simply stops early (no end marker) is tolerated.
  void CheckNoExtraData() {
    if (stream_ended_) return;
    z_stream& zs = inflater_.get();
    uint8_t probe;
    for (;;) {
      if (zs.avail_in == 0) {
        if (next_idat_ == idat_.size()) return;
        zs.next_in = const_cast<Bytef*>(idat_[next_idat_].data);
        zs.avail_in = idat_[next_idat_].size;
        ++next_idat_;
        continue;
      }
      zs.next_out = &probe;
      zs.avail_out = 1;
      const int rc = inflate(&zs, Z_NO_FLUSH);
      if (zs.avail_out == 0) Fail("too much image data");
      if (rc == Z_STREAM_END && ChecksumWrong()) Fail("corrupt compressed image data");
      if (rc == Z_STREAM_END) return;
      if (rc != Z_OK && !(rc == Z_BUF_ERROR && zs.avail_in == 0)) Fail("corrupt compressed image data");
    }
  }

  // Rows are inflated a batch at a time, filter bytes and all, then unfiltered in place and
  // stored. Every inflate call copies the end of its output into zlib's window and ends on
  // zlib's slow path: a call per row would add about one more pass over the image.
  void DecodePixels() {
    const size_t passes = interlaced_ ? 7 : 1;
    const size_t widest = RowBytes(uint32_t(img_.width)) + 1;
    const size_t batchBytes = std::max(widest, size_t(std::min<uint64_t>(kBatchBytes, raw_bytes_)));
    // The first row slot holds the row above the batch: zeros, or the last row of the batch before.
    std::vector<uint8_t> batch(widest + batchBytes);
    uint8_t* above0 = batch.data();
    uint8_t* rows = batch.data() + widest;
    const size_t bpp = std::max<size_t>(1, bits_per_pixel_ / 8);
    for (size_t i = 0; i < passes; ++i) {
      const Pass& ps = interlaced_ ? kAdam7[i] : kWhole;
      const uint32_t w = PassExtent(uint32_t(img_.width), ps.x0, ps.dx);
      const uint32_t h = PassExtent(uint32_t(img_.height), ps.y0, ps.dy);
      if (w == 0 || h == 0) continue;  // empty passes have no rows, not even filter bytes
      const size_t stride = RowBytes(w) + 1;
      const size_t perBatch = batchBytes / stride;
      std::fill(above0, above0 + stride, uint8_t(0));
      for (uint32_t r = 0; r < h;) {
        const size_t want = std::min<size_t>(perBatch, h - r);
        const size_t got = Fill(rows, want * stride) / stride;
        const uint8_t* above = above0;
        for (size_t k = 0; k < got; ++k, ++r) {
          uint8_t* row = rows + k * stride;
          if (!UnfilterRow(bpp, row[0], row + 1, above + 1, stride - 1)) {
            Fail("bad filter type " + std::to_string(row[0]));
          }
          StoreRow(row + 1, w, ps.y0 + r * ps.dy, ps.x0, ps.dx);
          above = row;
        }
        if (fill_error_ != nullptr) Fail(fill_error_);
        std::memcpy(above0, above, stride);
      }
    }
    CheckNoExtraData();
  }

  // Moves one unfiltered row of n pixels to image row y, columns x0, x0+dx, ...
  void StoreRow(const uint8_t* src, uint32_t n, uint32_t y, uint32_t x0, uint32_t dx) {
    const size_t first = size_t(y) * size_t(img_.width) + x0;
    uint8_t* color = img_.color.data();
    const int depth = img_.bitDepth;
    if (depth < 8) {
      const unsigned mask = (1u << depth) - 1;
      const unsigned scale = img_.colorType == ColorType::Palette ? 1 : 255 / mask;
      for (uint32_t i = 0; i < n; ++i) {
        const size_t bit = size_t(i) * size_t(depth);
        const unsigned v = (src[bit >> 3] >> (8 - depth - (bit & 7))) & mask;
        color[first + size_t(i) * dx] = uint8_t(v * scale);
      }
      return;
    }
    const size_t sb = size_t(img_.sampleBytes);
    const size_t colorBytes = size_t(img_.ColorChannels()) * sb;
    uint8_t* out = color + first * colorBytes;
    if (!img_.HasAlphaPlane()) {
      if (dx == 1) {
        std::memcpy(out, src, size_t(n) * colorBytes);
      } else {
        for (uint32_t i = 0; i < n; ++i) std::memcpy(out + size_t(i) * dx * colorBytes, src + i * colorBytes, colorBytes);
      }
      return;
    }
    uint8_t* alpha = img_.alpha.data() + first;
    if (colorBytes == 3 && dx == 1) {  // RGBA8, the common case
      const uint32_t done = SplitRgba(src, n, out, alpha);
      src += size_t(done) * 4;
      out += size_t(done) * 3;
      for (uint32_t i = done; i < n; ++i, src += 4, out += 3) {
        out[0] = src[0];
        out[1] = src[1];
        out[2] = src[2];
        alpha[i] = src[3];
      }
      return;
    }
    for (uint32_t i = 0; i < n; ++i, src += colorBytes + sb) {
      std::memcpy(out + size_t(i) * dx * colorBytes, src, colorBytes);
      alpha[size_t(i) * dx] = src[colorBytes];  // high byte of a 16-bit alpha
    }
  }

  const uint8_t* data_;
  size_t size_;
  ImageData img_;
  bool seen_ihdr_ = false, seen_plte_ = false, seen_trns_ = false, interlaced_ = false;
  size_t bits_per_pixel_ = 0;
  std::vector<Span> idat_;
  uint64_t idat_bytes_ = 0;
  size_t next_idat_ = 0;
  uint64_t raw_bytes_ = 0;  // filtered rows of every pass, filter bytes included
  const char* fill_error_ = nullptr;
  bool stream_ended_ = false;
  base::InflateStream inflater_{MAX_WBITS};
  DataChecksum checksum_;
};

}  // namespace

ImageData DecodePng(const uint8_t* data, size_t size) {
  return Decoder(data, size).Run();
}

}  // namespace pngimage::detail

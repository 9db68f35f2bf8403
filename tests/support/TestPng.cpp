/*
 * Builds PNG files byte by byte for tests. Ihdr and Zlib make chunk bodies, FilterNone or
 * FilterRows turn packed rows into the scanlines that Zlib compresses, and Assemble adds the
 * signature plus each chunk's length and CRC. SimplePng and EncodeRGBA chain these into whole
 * images. ChunkOffsets and FixChunkCrc walk an existing file to restore checksums after a test
 * edits it, and ReadHeader reads the IHDR fields back.
 */
#include "TestPng.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace pngtest {
namespace {
// Writes the most significant byte first, as PNG stores integers: 13 becomes 00 00 00 0D.
void PutBE32(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}
uint32_t ReadBE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
}  // namespace

Bytes Ihdr(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, uint8_t interlace) {
  Bytes d;
  PutBE32(d, width);
  PutBE32(d, height);
  // The two zeros are the compression and filter methods, which complete the 13-byte IHDR body.
  d.insert(d.end(), {depth, colorType, 0, 0, interlace});
  return d;
}

Bytes Zlib(const Bytes& raw) {
  // compressBound gives the largest output compress2 can produce, so one call always fits; the
  // buffer is then shrunk to the size actually written.
  uLongf size = compressBound(uLong(raw.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), 6) != Z_OK) throw std::runtime_error("compress2");
  out.resize(size);
  return out;
}

Bytes Assemble(const std::vector<Chunk>& chunks) {
  Bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
  for (const Chunk& c : chunks) {
    PutBE32(out, uint32_t(c.data.size()));
    const size_t start = out.size();
    out.insert(out.end(), c.type.begin(), c.type.end());
    out.insert(out.end(), c.data.begin(), c.data.end());
    // The CRC covers the type and data but not the length field, which is why it starts at
    // `start`.
    PutBE32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
  }
  return out;
}

Bytes FilterNone(const Bytes& packedRows, size_t rowBytes) {
  Bytes raw;
  for (size_t pos = 0; pos < packedRows.size(); pos += rowBytes) {
    raw.push_back(0);
    raw.insert(raw.end(), packedRows.begin() + long(pos), packedRows.begin() + long(pos + rowBytes));
  }
  return raw;
}

Bytes FilterRows(const Bytes& packedRows, size_t rowBytes, size_t bpp, const Bytes& filters) {
  auto paeth = [](int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
  };
  Bytes raw;
  for (size_t y = 0; y * rowBytes < packedRows.size(); ++y) {
    const uint8_t filter = filters[y % filters.size()];
    raw.push_back(filter);
    const uint8_t* row = packedRows.data() + y * rowBytes;
    for (size_t i = 0; i < rowBytes; ++i) {
      // a, b and c are the bytes bpp to the left, directly above and above-left; each is 0 past
      // the left edge or on the first row.
      const int a = i >= bpp ? row[i - bpp] : 0;
      const int b = y > 0 ? row[i - rowBytes] : 0;
      const int c = i >= bpp && y > 0 ? row[i - rowBytes - bpp] : 0;
      // Average rounds down, and Paeth breaks ties toward a, then b. Any other filter value
      // predicts 0, the same as None.
      const int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? paeth(a, b, c) : 0;
      // The subtraction wraps mod 256: under Sub, a row byte of 10 after a left byte of 250 gives
      // 16.
      raw.push_back(uint8_t(row[i] - predicted));
    }
  }
  return raw;
}

std::vector<Chunk> SimpleChunks(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType,
                                const Bytes& packedRows, const Bytes& plte, const Bytes& trns) {
  std::vector<Chunk> chunks = {{"IHDR", Ihdr(width, height, depth, colorType)}};
  if (!plte.empty()) chunks.push_back({"PLTE", plte});
  if (!trns.empty()) chunks.push_back({"tRNS", trns});
  // The row width comes from the data itself: 8 bytes with a height of 2 gives 4-byte rows.
  const size_t rowBytes = packedRows.size() / height;
  chunks.push_back({"IDAT", Zlib(FilterNone(packedRows, rowBytes))});
  chunks.push_back({"IEND", {}});
  return chunks;
}

Bytes SimplePng(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, const Bytes& packedRows,
                const Bytes& plte, const Bytes& trns) {
  return Assemble(SimpleChunks(width, height, depth, colorType, packedRows, plte, trns));
}

std::vector<size_t> ChunkOffsets(const Bytes& file) {
  std::vector<size_t> offsets;
  size_t pos = 8;
  // Each chunk body is wrapped in 12 bytes of length, type and CRC; the first chunk starts after
  // the 8-byte signature.
  while (pos + 12 <= file.size()) {
    offsets.push_back(pos);
    const uint32_t length = ReadBE32(file.data() + pos);
    // The check is written as a subtraction so a huge length cannot overflow. A chunk whose body
    // runs past the end is still listed, but it ends the walk.
    if (length > file.size() - pos - 12) break;
    pos += size_t(length) + 12;
  }
  return offsets;
}

void FixChunkCrc(Bytes& file, size_t offset) {
  const uint32_t length = ReadBE32(file.data() + offset);
  // A chunk that runs past the end of the file is left untouched.
  if (offset + 12 + size_t(length) > file.size()) return;
  const uint32_t crc = uint32_t(crc32(0, file.data() + offset + 4, uInt(length + 4)));
  for (int i = 0; i < 4; ++i) file[offset + 8 + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
}

Bytes WithFixedCrcs(Bytes file) {
  for (size_t offset : ChunkOffsets(file)) FixChunkCrc(file, offset);
  return file;
}

Bytes EncodeRGBA(uint32_t width, uint32_t height, const Bytes& rgba, uint8_t colorType) {
  const size_t pixels = size_t(width) * height;
  if (rgba.size() != pixels * 4) throw std::invalid_argument("EncodeRGBA: pixel count");
  // Samples per pixel, indexed by colour type; the zeros mark types 1 and 5, which are rejected.
  static const size_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  if (colorType > 6 || kChannels[colorType] == 0) throw std::invalid_argument("EncodeRGBA: colour type");
  const size_t bpp = kChannels[colorType];
  Bytes rows;
  rows.reserve(pixels * bpp);
  Bytes plte, trns;
  std::vector<uint32_t> colours;  // RGBA, the palette's order
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = rgba.data() + 4 * i;
    switch (colorType) {
      case 0: rows.push_back(p[0]); break;
      case 2: rows.insert(rows.end(), p, p + 3); break;
      case 4: rows.insert(rows.end(), {p[0], p[3]}); break;
      case 6: rows.insert(rows.end(), p, p + 4); break;
      case 3: {
        uint32_t key;
        // The four RGBA bytes are compared as one integer. The search is linear, so each colour's
        // index is the order of its first appearance.
        std::memcpy(&key, p, 4);
        auto at = std::find(colours.begin(), colours.end(), key);
        if (at == colours.end()) {
          if (colours.size() == 256) throw std::invalid_argument("EncodeRGBA: more than 256 colours");
          colours.push_back(key);
          plte.insert(plte.end(), p, p + 3);
          trns.push_back(p[3]);
          at = colours.end() - 1;
        }
        rows.push_back(uint8_t(at - colours.begin()));
        break;
      }
    }
  }
  // A table needs to reach only as far as its last entry that is not opaque.
  while (!trns.empty() && trns.back() == 255) trns.pop_back();
  std::vector<Chunk> chunks = {{"IHDR", Ihdr(width, height, 8, colorType)}};
  if (colorType == 3) chunks.push_back({"PLTE", plte});
  if (!trns.empty()) chunks.push_back({"tRNS", trns});
  // The row width is width times bytes per pixel (1 for palette indices). Filters cycle 0 to 4, so
  // the sixth row uses None again.
  chunks.push_back({"IDAT", Zlib(FilterRows(rows, size_t(width) * bpp, bpp, {0, 1, 2, 3, 4}))});
  chunks.push_back({"IEND", {}});
  return Assemble(chunks);
}

uint8_t TypeKeeping(uint8_t colorType, const Bytes& rgba) {
  if (colorType != 0 && colorType != 2) return colorType;
  // The loop starts at 3, the first alpha byte, and steps one pixel at a time. Only gray (0) and
  // RGB (2) can gain alpha, becoming 4 and 6.
  for (size_t i = 3; i < rgba.size(); i += 4)
    if (rgba[i] != 255) return uint8_t(colorType + 4);
  return colorType;
}

Header ReadHeader(const Bytes& file) {
  static const uint8_t kStart[16] = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // 29 bytes covers the signature, the IHDR length and type, and its 13-byte body; the 16-byte
  // prefix also requires that length to be 13.
  if (file.size() < 29 || std::memcmp(file.data(), kStart, sizeof kStart) != 0)
    throw std::runtime_error("ReadHeader: no IHDR at the start");
  const uint8_t* d = file.data() + 16;
  return Header{ReadBE32(d), ReadBE32(d + 4), d[8], d[9], d[12]};
}

}  // namespace pngtest

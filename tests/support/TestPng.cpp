#include "TestPng.h"

#include <zlib.h>

#include <cstdlib>
#include <stdexcept>

namespace pngtest {
namespace {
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
  d.insert(d.end(), {depth, colorType, 0, 0, interlace});
  return d;
}

Bytes Zlib(const Bytes& raw) {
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
      const int a = i >= bpp ? row[i - bpp] : 0;
      const int b = y > 0 ? row[i - rowBytes] : 0;
      const int c = i >= bpp && y > 0 ? row[i - rowBytes - bpp] : 0;
      const int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? paeth(a, b, c) : 0;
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
  while (pos + 12 <= file.size()) {
    offsets.push_back(pos);
    const uint32_t length = ReadBE32(file.data() + pos);
    if (length > file.size() - pos - 12) break;
    pos += size_t(length) + 12;
  }
  return offsets;
}

void FixChunkCrc(Bytes& file, size_t offset) {
  const uint32_t length = ReadBE32(file.data() + offset);
  if (offset + 12 + size_t(length) > file.size()) return;
  const uint32_t crc = uint32_t(crc32(0, file.data() + offset + 4, uInt(length + 4)));
  for (int i = 0; i < 4; ++i) file[offset + 8 + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
}

}  // namespace pngtest

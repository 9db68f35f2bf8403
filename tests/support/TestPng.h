// The tests' one PNG builder, independent of the codec under test: chunks with correct (or
// deliberately broken) checksums, zlib data, and simple filter-0 images. Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pngtest {

using Bytes = std::vector<uint8_t>;

struct Chunk {
  std::string type;
  Bytes data;
};

Bytes Ihdr(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, uint8_t interlace = 0);
Bytes Zlib(const Bytes& raw);
// Signature plus each chunk with its length and CRC.
Bytes Assemble(const std::vector<Chunk>& chunks);
// Raw scanlines with a 0 filter byte in front of each packed row.
Bytes FilterNone(const Bytes& packedRows, size_t rowBytes);
// Raw scanlines with row y filtered by filters[y % filters.size()] (0 None, 1 Sub, 2 Up,
// 3 Average, 4 Paeth), a byte at a time as the format defines them; bpp is the bytes of one
// pixel, at least 1. The reference the decoder's fast paths are held to.
Bytes FilterRows(const Bytes& packedRows, size_t rowBytes, size_t bpp, const Bytes& filters);
// The usual chunk list of a simple non-interlaced image; packedRows are PNG-ordered rows.
std::vector<Chunk> SimpleChunks(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType,
                                const Bytes& packedRows, const Bytes& plte = {}, const Bytes& trns = {});
Bytes SimplePng(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, const Bytes& packedRows,
                const Bytes& plte = {}, const Bytes& trns = {});

// Offsets of each chunk (its length field) within a PNG file; used to fix CRCs after edits.
std::vector<size_t> ChunkOffsets(const Bytes& file);
void FixChunkCrc(Bytes& file, size_t chunkOffset);

}  // namespace pngtest

// The tests' one PNG builder, independent of the codec under test: chunks with correct (or
// deliberately broken) checksums, zlib data, simple filter-0 images, whole images encoded
// from RGBA pixels, and a reader of a file's header. Portable.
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
// The file with every chunk's CRC made right: what a mutated file is, once past the checks
// of the chunk checksums.
Bytes WithFixedCrcs(Bytes file);

// Straight 8-bit RGBA pixels (rows top-down, width * height * 4 bytes) as an 8-bit PNG file
// of the colour type asked for: 0 gray (from the red sample) and 2 RGB (the alpha dropped),
// 3 palette (the distinct RGBA colours in their first order, a tRNS for those not opaque;
// more than 256 throw std::invalid_argument), 4 gray+alpha, 6 RGBA. The rows go through the
// five filter types in turn.
Bytes EncodeRGBA(uint32_t width, uint32_t height, const Bytes& rgba, uint8_t colorType = 6);
// The colour type, from a file's own `colorType`, that EncodeRGBA keeps `rgba` exactly in:
// gray and RGB take alpha when a pixel is not opaque.
uint8_t TypeKeeping(uint8_t colorType, const Bytes& rgba);

// The IHDR fields of a PNG file; throws std::runtime_error when it does not start with them.
struct Header {
  uint32_t width, height;
  uint8_t depth, colorType, interlace;
};
Header ReadHeader(const Bytes& file);

}  // namespace pngtest

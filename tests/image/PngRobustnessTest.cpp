// Corrupt and unusual input: each malformed file is rejected with a reason and leaves the
// image empty; harmless oddities load; every truncation and bit flip of a valid file is
// survived; PngSuite's invalid files are rejected and its valid ones decode and re-encode;
// the shared crash files have their pinned outcomes; the fuzzer's regression inputs are
// survived.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "image/PngImage.h"
#include "image/PngLimits.h"
#include "TestFiles.h"
#include "TestPng.h"

using namespace pngimage;
using pngtest::Bytes;
using pngtest::Chunk;

namespace {

// 4x3 RGB, 8 bits: the base every malformed case starts from.
constexpr uint32_t kW = 4, kH = 3;
// Byte i is i * 7, and for the 36 bytes of the 4x3 RGB rows that gives 36 distinct values up to
// 245.
Bytes BaseRows() {
  Bytes rows(kW * kH * 3);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = uint8_t(i * 7);
  return rows;
}
// The result holds IHDR, IDAT and IEND at indices 0, 1 and 2, and the edits below index them that
// way.
std::vector<Chunk> BaseChunks() { return pngtest::SimpleChunks(kW, kH, 8, 2, BaseRows()); }

// Puts filter byte 0 before each row of rowBytes bytes. The result is the uncompressed stream,
// which a case can cut, lengthen or corrupt before it is compressed.
Bytes Raw(const Bytes& rows, size_t rowBytes) { return pngtest::FilterNone(rows, rowBytes); }

// Accepts the input or rejects it with EPNGError; on success the image must be usable, and
// its pixels, written out plainly again, load the same.
void LoadWithoutHarm(const Bytes& file) {
  // A rejection only has to leave the image empty. An accepted image then goes through conversion,
  // an 8-bit round trip through the tests' encoder, AddAlpha and the premultiplied output, so a
  // wrong size or a crash in any of these shows here.
  TPNGObject image;
  try {
    image.LoadFromBytes(file);
  } catch (const EPNGError&) {
    EXPECT_TRUE(image.Empty());
    return;
  }
  ASSERT_FALSE(image.Empty());
  EXPECT_EQ(image.ToRGBA8().size(), size_t(image.Width()) * size_t(image.Height()) * 4);
  TPNGObject again;
  again.LoadFromBytes(pngtest::EncodeRGBA(uint32_t(image.Width()), uint32_t(image.Height()), image.ToRGBA8()));
  EXPECT_EQ(again.ToRGBA8(), image.ToRGBA8());
  image.AddAlpha();
  image.PremultipliedBGRA();
}

// One input that must be rejected. make builds its bytes when called, and reason must appear as a
// substring of the EPNGError text.
struct Malformed {
  const char* name;
  std::function<Bytes()> make;
  const char* reason;  // part of the error text
};

std::vector<Malformed> MalformedCases() {
  using C = std::vector<Chunk>;
  // with applies an edit to a fresh copy of the base chunks and assembles the result. Each case
  // gets its own copy, so edits never pile up.
  auto with = [](std::function<void(C&)> edit) {
    return [edit] {
      C chunks = BaseChunks();
      edit(chunks);
      return pngtest::Assemble(chunks);
    };
  };
  // ihdr replaces the whole IHDR payload with the given width, height, depth and colour type,
  // while the IDAT still holds 4x3 RGB data.
  auto ihdr = [](uint32_t w, uint32_t h, uint8_t depth, uint8_t type) {
    return [=] {
      C chunks = BaseChunks();
      chunks[0].data = pngtest::Ihdr(w, h, depth, type);
      return pngtest::Assemble(chunks);
    };
  };
  // ihdrByte sets one byte of the 13-byte IHDR payload. Per the PNG layout, byte 10 is the
  // compression method, 11 the filter method and 12 the interlace method.
  auto ihdrByte = [](size_t index, uint8_t value) {
    return [=] {
      C chunks = BaseChunks();
      chunks[0].data[index] = value;
      return pngtest::Assemble(chunks);
    };
  };
  // idatOf compresses the given stream into the IDAT, so the zlib layer is valid and only the
  // decoded contents are wrong.
  auto idatOf = [](const Bytes& raw) {
    return [=] {
      C chunks = BaseChunks();
      chunks[1].data = pngtest::Zlib(raw);
      return pngtest::Assemble(chunks);
    };
  };
  // Reads the chunk's big-endian length at its offset and flips the low bit of the first CRC byte.
  // That byte comes after 4 length bytes, 4 type bytes and the data, so for IEND, with length 0,
  // it sits at offset + 8.
  auto flipCrc = [](size_t chunk) {
    return [=] {
      Bytes file = pngtest::Assemble(BaseChunks());
      const size_t at = pngtest::ChunkOffsets(file)[chunk];
      const uint32_t length = uint32_t(file[at] << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3]);
      file[at + 8 + length] ^= 0x01;
      return file;
    };
  };
  // Each row is 1 filter byte plus 12 pixel bytes, 39 bytes in all. shortRaw drops the last byte
  // and longRaw adds one.
  Bytes raw = Raw(BaseRows(), kW * 3);
  Bytes shortRaw(raw.begin(), raw.end() - 1);
  Bytes longRaw = raw;
  longRaw.push_back(0);
  Bytes badFilter = raw;
  // Index kW * 3 + 1 = 13 starts the second 13-byte row, and 5 is above 4, the highest PNG filter
  // type.
  badFilter[kW * 3 + 1] = 5;  // second row's filter byte
  const Bytes badFilterCut(badFilter.begin(), badFilter.end() - 1);
  const uint32_t tooWide = limits::kMaxDimension + 1;
  // manyPixels is floor(kMaxPixels / kMaxDimension) + 1. With the maximum width, the pixel count
  // therefore always exceeds kMaxPixels.
  const uint32_t manyPixels = uint32_t(limits::kMaxPixels / limits::kMaxDimension) + 1;

  // Raw offsets count past the 8-byte signature. IHDR takes 4 + 4 + 13 + 4 = 25 bytes, so 8 + 25
  // is the first byte of the IDAT length: setting it to 0x80 makes the length at least 2^31, and
  // setting the third length byte to 0x7F makes it at least 0x7F00, longer than the file. Zero
  // height shares the message "zero width or height".
  return {
      {"empty file", [] { return Bytes{}; }, "signature"},
      {"bad signature", [] { Bytes f = pngtest::Assemble(BaseChunks()); f[1] = 'p'; return f; }, "signature"},
      {"signature only", [] { return Bytes{137, 80, 78, 71, 13, 10, 26, 10}; }, "truncated"},
      {"IHDR CRC", flipCrc(0), "CRC error in IHDR"},
      {"IDAT CRC", flipCrc(1), "CRC error in IDAT"},
      {"IEND CRC", flipCrc(2), "CRC error in IEND"},
      {"chunk length above 2^31-1",
       [] { Bytes f = pngtest::Assemble(BaseChunks()); f[8 + 25] = 0x80; return f; }, "chunk length"},
      {"chunk longer than the file",
       [] { Bytes f = pngtest::Assemble(BaseChunks()); f[8 + 25 + 2] = 0x7F; return f; }, "truncated"},
      {"no IEND", with([](C& c) { c.pop_back(); }), "truncated before IEND"},
      {"cut inside IEND", [] { Bytes f = pngtest::Assemble(BaseChunks()); f.resize(f.size() - 2); return f; },
       "truncated"},
      {"first chunk not IHDR", with([](C& c) { std::swap(c[0], c[1]); }), "missing IHDR"},
      {"no IHDR", with([](C& c) { c.erase(c.begin()); }), "missing IHDR"},
      {"duplicate IHDR", with([](C& c) { c.insert(c.begin() + 1, c[0]); }), "duplicate IHDR"},
      {"no IDAT", with([](C& c) { c.erase(c.begin() + 1); }), "missing IDAT"},
      {"IDAT split by another chunk",
       with([](C& c) {
         // The zlib stream is cut after 5 bytes, and the rest is moved into a second IDAT behind a
         // tEXt chunk. The data is complete, but its chunks are separated.
         Bytes z = c[1].data;
         c[1].data.assign(z.begin(), z.begin() + 5);
         c.insert(c.begin() + 2, {{"tEXt", {'a', 0, 'b'}}, {"IDAT", Bytes(z.begin() + 5, z.end())}});
       }),
       "not consecutive"},
      {"invalid chunk type", with([](C& c) { c.insert(c.begin() + 1, {"ab1d", {}}); }), "invalid chunk type"},
      {"unknown critical chunk", with([](C& c) { c.insert(c.begin() + 1, {"ABCD", {}}); }), "unknown critical chunk ABCD"},
      {"IEND with data", with([](C& c) { c.back().data = {1}; }), "IEND"},
      {"palette without PLTE", ihdr(kW, kH, 8, 3), "missing PLTE"},
      {"PLTE after IDAT",
       [] {
         // Here the chunks are IHDR, PLTE, IDAT and IEND. The swap puts IDAT first, so no palette
         // has been seen when the data arrives.
         C c = pngtest::SimpleChunks(2, 1, 8, 3, {0, 0}, {1, 2, 3});
         std::swap(c[1], c[2]);
         return pngtest::Assemble(c);
       },
       "missing PLTE"},
      {"PLTE of bad length", [] { return pngtest::SimplePng(2, 1, 8, 3, {0, 0}, {1, 2, 3, 4}); }, "PLTE"},
      {"duplicate PLTE",
       [] {
         C c = pngtest::SimpleChunks(2, 1, 8, 3, {0, 0}, {1, 2, 3});
         // c[1] is the PLTE, so inserting a copy at index 1 gives two PLTE chunks in a row.
         c.insert(c.begin() + 1, c[1]);
         return pngtest::Assemble(c);
       },
       "duplicate PLTE"},
      {"IHDR too short", with([](C& c) { c[0].data.pop_back(); }), "IHDR"},
      {"zero width", ihdr(0, kH, 8, 2), "zero width"},
      {"zero height", ihdr(kW, 0, 8, 2), "zero width"},
      {"width above 2^31", ihdr(0x80000000u, 1, 8, 2), "limit"},
      {"width above the limit", ihdr(tooWide, 1, 8, 2), "limit"},
      {"too many pixels", ihdr(limits::kMaxDimension, manyPixels, 8, 2), "limit"},
      {"colour type 1", ihdr(kW, kH, 8, 1), "colour type"},
      {"colour type 7", ihdr(kW, kH, 8, 7), "colour type"},
      {"RGB of 4 bits", ihdr(kW, kH, 4, 2), "bit depth"},
      {"palette of 16 bits", ihdr(kW, kH, 16, 3), "bit depth"},
      {"gray of 3 bits", ihdr(kW, kH, 3, 0), "bit depth"},
      {"gray alpha of 1 bit", ihdr(kW, kH, 1, 4), "bit depth"},
      {"compression method", ihdrByte(10, 1), "compression"},
      {"filter method", ihdrByte(11, 1), "filter method"},
      {"interlace method", ihdrByte(12, 2), "interlace"},
      {"too little image data", idatOf(shortRaw), "too little"},
      {"no image data at all", idatOf({}), "too little"},
      {"too much image data", idatOf(longRaw), "too much"},
      {"bad filter type", idatOf(badFilter), "filter type"},
      // The earliest fault in the data is the one reported.
      {"bad filter type, then too little image data", idatOf(badFilterCut), "filter type"},
      {"bad filter type, then a bad Adler-32",
       with([badFilter](C& c) {
         // Both faults are present: a bad filter byte, and a flipped last stream byte, which
         // belongs to the Adler-32. The filter fault must still be the one named.
         c[1].data = pngtest::Zlib(badFilter);
         c[1].data.back() ^= 0xFF;
       }),
       "filter type"},
      {"not zlib", with([](C& c) { c[1].data = {1, 2, 3, 4, 5, 6, 7, 8}; }), "compressed"},
      {"bad Adler-32", with([](C& c) { c[1].data.back() ^= 0xFF; }), "compressed"},
      {"bad Adler-32 spread over IDAT chunks of one byte and none",
       with([](C& c) {
         // The last checksum byte is flipped, then every stream byte is put in its own IDAT, each
         // followed by an empty one. The checksum must be gathered across all of these before the
         // comparison fails.
         Bytes z = c[1].data;
         z.back() ^= 0x01;
         c.erase(c.begin() + 1);
         for (size_t i = 0; i < z.size(); ++i) {
           c.insert(c.end() - 1, {"IDAT", {z[i]}});
           c.insert(c.end() - 1, {"IDAT", {}});
         }
       }),
       "compressed"},
      {"huge image from a tiny IDAT", ihdr(8000, 8000, 8, 6), "too little"},
  };
}

// Each case runs on an image that already holds the valid base file. Empty afterwards therefore
// shows that a failed load clears earlier content, and not merely that a new object stays empty.
TEST(PngMalformed, EachIsRejectedWithItsReasonAndLeavesTheImageEmpty) {
  const Bytes valid = pngtest::Assemble(BaseChunks());
  for (const Malformed& m : MalformedCases()) {
    SCOPED_TRACE(m.name);
    TPNGObject image;
    image.LoadFromBytes(valid);
    ASSERT_FALSE(image.Empty());
    const Bytes file = m.make();
    try {
      image.LoadFromBytes(file);
      ADD_FAILURE() << "accepted";
    } catch (const EPNGError& e) {
      EXPECT_NE(std::string(e.what()).find(m.reason), std::string::npos) << "message: " << e.what();
    }
    EXPECT_TRUE(image.Empty());
  }
}

// The data's Adler-32 over images large enough for long runs of the sum, for content that
// is its worst case (the largest byte everywhere), its least and noise: each loads with its
// own checksum and is rejected with one bit of the checksum wrong.
TEST(PngChecksum, LargeImagesLoadWithTheirChecksumAndNotWithAWrongOne) {
  // 512 by 600 RGBA is 1,228,800 pixel bytes plus a filter byte per row. That is enough for the
  // Adler-32 sums to be reduced modulo 65521 many times.
  constexpr uint32_t kWidth = 512, kHeight = 600;
  // Each generator maps a byte index to its value; noise multiplies the index by an odd constant
  // and takes bits from 13 upward.
  const std::pair<const char*, std::function<uint8_t(size_t)>> contents[] = {
      {"every byte 255", [](size_t) { return uint8_t(255); }},
      {"every byte 0", [](size_t) { return uint8_t(0); }},
      {"noise", [](size_t i) { return uint8_t((i * 2654435761u) >> 13); }},
  };
  for (const auto& content : contents) {
    SCOPED_TRACE(content.first);
    Bytes rows(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = content.second(i);
    std::vector<Chunk> chunks = pngtest::SimpleChunks(kWidth, kHeight, 8, 6, rows);
    TPNGObject image;
    try {
      image.LoadFromBytes(pngtest::Assemble(chunks));
      EXPECT_EQ(image.ToRGBA8(), rows);
    } catch (const EPNGError& e) {
      ADD_FAILURE() << "rejected: " << e.what();
    }
    // The Adler-32 ends the zlib stream, so the last byte of chunks[1] is its lowest byte, and
    // flipping one bit there must fail the load.
    chunks[1].data.back() ^= 0x01;
    try {
      image.LoadFromBytes(pngtest::Assemble(chunks));
      ADD_FAILURE() << "accepted with a wrong checksum";
    } catch (const EPNGError& e) {
      EXPECT_NE(std::string(e.what()).find("corrupt compressed"), std::string::npos) << e.what();
    }
  }
}

struct Oddity {
  const char* name;
  std::function<Bytes()> make;
  Bytes rgba;  // expected straight RGBA8 pixels
};

// Every case here is one row. Index 200 with a two-entry palette reads as opaque black, and tRNS
// {128} sets only entry 0. Three entries at 1 bit still load, with 0x40 giving indices 0 and 1.
// Two alpha values for a one-entry palette are ignored, leaving it opaque.
TEST(PngOddities, HarmlessDeviationsStillLoad) {
  using C = std::vector<Chunk>;
  // Most cases start from 8-bit gray pixels 10 and 20, expected as opaque gray RGBA.
  const Bytes gray = {10, 20};
  const Bytes grayRgba = {10, 10, 10, 255, 20, 20, 20, 255};
  auto grayWith = [&](std::function<void(C&)> edit) {
    return [=] {
      C c = pngtest::SimpleChunks(2, 1, 8, 0, gray);
      edit(c);
      return pngtest::Assemble(c);
    };
  };
  // A stream without its 4-byte Adler-32 still loads. These are ignored: a PLTE in a gray image, a
  // 3-byte gray tRNS, a tRNS placed after IDAT, and a 1-bit key of 2, above the largest 1-bit
  // value.
  const std::vector<Oddity> cases = {
      {"unknown ancillary chunk", grayWith([](C& c) { c.insert(c.begin() + 1, {"quUx", {1, 2, 3}}); }), grayRgba},
      {"ancillary chunk with a bad CRC is skipped",
       [&] {
         C c = pngtest::SimpleChunks(2, 1, 8, 0, gray, {}, {0, 10});
         Bytes f = pngtest::Assemble(c);
         // tRNS {0, 10} would key out the pixel of value 10. Its 2-byte payload puts the CRC at
         // offset + 8 + 2, and with that CRC broken both pixels stay opaque.
         f[pngtest::ChunkOffsets(f)[1] + 8 + 2] ^= 1;  // tRNS CRC: the key is dropped
         return f;
       },
       grayRgba},
      {"bytes after IEND", [&] { Bytes f = pngtest::Assemble(pngtest::SimpleChunks(2, 1, 8, 0, gray)); f.push_back(7); return f; },
       grayRgba},
      {"IDAT split in one-byte chunks",
       grayWith([](C& c) {
         const Bytes z = c[1].data;
         c.erase(c.begin() + 1);
         // Each stream byte gets its own IDAT before IEND, in order, so the data must be joined
         // across many chunks.
         for (size_t i = 0; i < z.size(); ++i) c.insert(c.end() - 1, {"IDAT", {z[i]}});
       }),
       grayRgba},
      {"IDAT in chunks of one byte and none, by turns",
       grayWith([](C& c) {
         const Bytes z = c[1].data;
         c.erase(c.begin() + 1);
         for (size_t i = 0; i < z.size(); ++i) {
           c.insert(c.end() - 1, {"IDAT", {z[i]}});
           c.insert(c.end() - 1, {"IDAT", {}});
         }
       }),
       grayRgba},
      {"empty IDAT chunks around the data",
       grayWith([](C& c) {
         // Empty IDATs at both ends of the run must add nothing.
         c.insert(c.begin() + 1, {"IDAT", {}});
         c.insert(c.end() - 1, {"IDAT", {}});
       }),
       grayRgba},
      {"zlib stream without its checksum", grayWith([](C& c) { c[1].data.resize(c[1].data.size() - 4); }), grayRgba},
      {"PLTE in a gray image is ignored", grayWith([](C& c) { c.insert(c.begin() + 1, {"PLTE", {1, 2, 3}}); }),
       grayRgba},
      {"tRNS of the wrong size is ignored", grayWith([](C& c) { c.insert(c.begin() + 1, {"tRNS", {0, 10, 0}}); }),
       grayRgba},
      {"tRNS after the data is ignored", grayWith([](C& c) { c.insert(c.end() - 1, {"tRNS", {0, 10}}); }), grayRgba},
      {"gray key out of range is ignored",
       [] { return pngtest::SimplePng(2, 1, 1, 0, {0x40}, {}, {0, 2}); }, {0, 0, 0, 255, 255, 255, 255, 255}},
      {"gray key", [&] { return pngtest::SimplePng(2, 1, 8, 0, gray, {}, {0, 20}); },
       {10, 10, 10, 255, 20, 20, 20, 0}},
      // Our choice for indices past the palette: opaque black, as libpng draws them.
      {"palette index past the palette",
       [] { return pngtest::SimplePng(3, 1, 8, 3, {0, 1, 200}, {9, 8, 7, 6, 5, 4}, {128}); },
       {9, 8, 7, 128, 6, 5, 4, 255, 0, 0, 0, 255}},
      {"palette larger than the bit depth allows",
       [] { return pngtest::SimplePng(2, 1, 1, 3, {0x40}, {1, 1, 1, 2, 2, 2, 3, 3, 3}); },
       {1, 1, 1, 255, 2, 2, 2, 255}},
      {"tRNS longer than the palette is ignored",
       [] { return pngtest::SimplePng(1, 1, 8, 3, {0}, {1, 2, 3}, {0, 0}); }, {1, 2, 3, 255}},
  };
  for (const Oddity& o : cases) {
    SCOPED_TRACE(o.name);
    TPNGObject image;
    try {
      image.LoadFromBytes(o.make());
    } catch (const EPNGError& e) {
      ADD_FAILURE() << "rejected: " << e.what();
      continue;
    }
    EXPECT_EQ(image.ToRGBA8(), o.rgba);
  }
}

// A valid file of each shape the loop should cover: the tests' encoder's output (filtered rows),
// and, where PngSuite is present, an interlaced palette and an interlaced 16-bit RGBA file.
std::vector<std::pair<std::string, Bytes>> FilesToMutate() {
  Bytes rgba(9 * 7 * 4);
  // Bytes follow i * 37 + (i >> 3), so values change from pixel to pixel and from row to row.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 37 + (i >> 3));
  std::vector<std::pair<std::string, Bytes>> files = {{"encoded RGBA", pngtest::EncodeRGBA(9, 7, rgba)}};
  for (const char* name : {"basi3p02.png", "basi6a16.png"}) {
    Bytes f;
    EXPECT_TRUE(qztest::ReadFile(std::string(QZ_TEST_DATA_DIR) + "/pngsuite/" + name, &f)) << name;
    files.push_back({name, f});
  }
  return files;
}

TEST(PngMutation, EveryTruncationIsRejected) {
  for (const auto& named : FilesToMutate()) {
    SCOPED_TRACE(named.first);
    const Bytes& file = named.second;
    for (size_t n = 0; n < file.size(); ++n) {
      TPNGObject image;
      // Prefixes of 0 to size - 1 bytes go through the pointer-and-length overload. Each must
      // throw and leave the image empty.
      EXPECT_THROW(image.LoadFromBytes(file.data(), n), EPNGError) << "prefix of " << n << " bytes";
      EXPECT_TRUE(image.Empty());
    }
  }
}

TEST(PngMutation, EveryBitFlipIsSurvived) {
  for (const auto& named : FilesToMutate()) {
    SCOPED_TRACE(named.first);
    const Bytes& file = named.second;
    // Offsets of each chunk's length field, used below to find the chunk a flipped byte lies in.
    const std::vector<size_t> chunks = pngtest::ChunkOffsets(file);
    for (size_t byte = 0; byte < file.size(); ++byte) {
      for (int bit = 0; bit < 8; ++bit) {
        Bytes flipped = file;
        flipped[byte] ^= uint8_t(1 << bit);
        // Loaded first exactly as flipped, so the CRC checks themselves are exercised.
        LoadWithoutHarm(flipped);
        // Again with the chunk's CRC repaired, so the flip reaches the decoder proper.
        for (size_t c = 0; c < chunks.size(); ++c) {
          // A byte from 4 past a chunk's start up to the next chunk's start is part of its type,
          // data or CRC, and the last chunk runs to the end of the file. Flips in a length field
          // or in the 8 signature bytes get no repair.
          if (byte >= chunks[c] + 4 && (c + 1 == chunks.size() || byte < chunks[c + 1])) {
            pngtest::FixChunkCrc(flipped, chunks[c]);
          }
        }
        LoadWithoutHarm(flipped);
        // Stops at the first failing flip and names its byte and bit, so one fault does not
        // produce thousands of reports.
        if (HasFatalFailure() || HasNonfatalFailure()) {
          ADD_FAILURE() << "at byte " << byte << " bit " << bit;
          return;
        }
      }
    }
  }
}

class ProjectData : public testing::Test {
 protected:
  // Root of the shared test data, taken from the QZ_TEST_DATA_DIR macro.
  const std::string data_ = std::string(QZ_TEST_DATA_DIR);
};

TEST_F(ProjectData, PngSuiteInvalidFilesAreRejectedAndValidOnesDecodeAndReencode) {
  const auto files = qztest::ListFiles(data_ + "/pngsuite", ".png");
  // More than 150 files must be listed, so a missing or empty pngsuite folder fails instead of
  // passing with nothing checked.
  ASSERT_GT(files.size(), 150u);
  for (const std::string& path : files) {
    const std::string name = qztest::BaseName(path);
    SCOPED_TRACE(name);
    Bytes file;
    ASSERT_TRUE(qztest::ReadFile(path, &file));
    TPNGObject image;
    // Names beginning with 'x' are the suite's invalid files. Each must be rejected and leave the
    // image empty.
    if (name[0] == 'x') {
      EXPECT_THROW(image.LoadFromBytes(file), EPNGError);
      EXPECT_TRUE(image.Empty());
      continue;
    }
    try {
      image.LoadFromBytes(file);
    } catch (const EPNGError& e) {
      ADD_FAILURE() << "rejected: " << e.what();
      continue;
    }
    // Written again as the file's own kind (8-bit): the same kind of image, the same pixels.
    const Bytes rgba = image.ToRGBA8();
    // The type to write is chosen from the colour type in the file's own header and from the
    // decoded pixels.
    const uint8_t type = pngtest::TypeKeeping(pngtest::ReadHeader(file).colorType, rgba);
    TPNGObject again;
    again.LoadFromBytes(pngtest::EncodeRGBA(uint32_t(image.Width()), uint32_t(image.Height()), rgba, type));
    EXPECT_EQ(again.IsPalette(), image.IsPalette());
    EXPECT_EQ(again.Width(), image.Width());
    EXPECT_EQ(again.Height(), image.Height());
    EXPECT_EQ(again.ToRGBA8(), image.ToRGBA8());
  }
}

// Each crash file's outcome, as it is and with its chunk CRCs made right: rejected with the error text
// named, or loaded as a 1x1 image. A decoder that starts to accept a corrupt file, or
// rejects it for another reason, is seen here; a file added to the folder needs its row.
TEST_F(ProjectData, CrashFilesHaveTheirPinnedOutcomes) {
  // nullptr marks an expected successful load; any other value is text the EPNGError message must
  // contain.
  constexpr const char* kLoaded = nullptr;
  constexpr const char* kTruncated = "file truncated inside a chunk";
  struct Expected {
    const char* file;
    const char* checked;    // the error text with the CRC checked, or kLoaded
    const char* unchecked;  // the same once every chunk's CRC is right
  };
  static const Expected kOutcomes[] = {
      {"bad_iCCP.png", "CRC error in IHDR chunk", "file truncated before IEND"},
      {"badadler.png", "corrupt compressed image data", "corrupt compressed image data"},
      {"badcrc.png", "CRC error in IDAT chunk", kLoaded},
      {"empty_ancillary_chunks.png", kLoaded, kLoaded},
      {"huge_IDAT.png", kTruncated, kTruncated},
      {"huge_bKGD_chunk.png", kTruncated, kTruncated},
      {"huge_cHRM_chunk.png", kTruncated, kTruncated},
      {"huge_eXIf_chunk.png", kTruncated, kTruncated},
      {"huge_gAMA_chunk.png", kTruncated, kTruncated},
      {"huge_hIST_chunk.png", kTruncated, kTruncated},
      {"huge_iCCP_chunk.png", kTruncated, kTruncated},
      {"huge_iTXt_chunk.png", kTruncated, kTruncated},
      {"huge_juNK_unsafe_to_copy.png", kTruncated, kTruncated},
      {"huge_juNk_safe_to_copy.png", kTruncated, kTruncated},
      {"huge_pCAL_chunk.png", kTruncated, kTruncated},
      {"huge_pHYs_chunk.png", kTruncated, kTruncated},
      {"huge_sCAL_chunk.png", kTruncated, kTruncated},
      {"huge_sPLT_chunk.png", kTruncated, kTruncated},
      {"huge_sRGB_chunk.png", kTruncated, kTruncated},
      {"huge_sTER_chunk.png", kTruncated, kTruncated},
      {"huge_tEXt_chunk.png", kTruncated, kTruncated},
      {"huge_tIME_chunk.png", kTruncated, kTruncated},
      {"huge_zTXt_chunk.png", kTruncated, kTruncated},
      {"invalid_gray_alpha_sbit.png", kTruncated, kTruncated},
      {"missing_plte.png", "missing PLTE chunk for a palette image", "missing PLTE chunk for a palette image"},
      {"zero_gama.png", "file truncated before IEND", "file truncated before IEND"},
      {"zero_width.png", "zero width or height", "zero width or height"},
  };
  const auto files = qztest::ListFiles(data_ + "/png-crashers", ".png");
  // Together with the lookup below, this catches both a file without a row and a row without a
  // file.
  ASSERT_EQ(files.size(), std::size(kOutcomes)) << "every crash file has its row, and every row its file";
  for (const std::string& path : files) {
    const std::string name = qztest::BaseName(path);
    SCOPED_TRACE(name);
    const Expected* expected = nullptr;
    // A linear search by file name; with no match, expected stays null and the next assertion
    // stops the test.
    for (const Expected& e : kOutcomes)
      if (name == e.file) expected = &e;
    ASSERT_NE(expected, nullptr) << "no pinned outcome";
    Bytes file;
    ASSERT_TRUE(qztest::ReadFile(path, &file));
    // Each file runs twice: as stored, where a CRC check can end the load early, and after
    // WithFixedCrcs, where later checks decide. For example, badcrc.png fails its IDAT CRC as
    // stored but loads once repaired.
    for (const bool asItIs : {true, false}) {
      SCOPED_TRACE(asItIs ? "as it is" : "CRCs made right");
      const char* error = asItIs ? expected->checked : expected->unchecked;
      const Bytes input = asItIs ? file : pngtest::WithFixedCrcs(file);
      TPNGObject image;
      try {
        image.LoadFromBytes(input);
      } catch (const EPNGError& e) {
        // A rejection is wrong when a load was pinned. Otherwise the pinned text must appear in
        // the message. Either way, the image must be empty.
        EXPECT_NE(error, kLoaded) << "rejected: " << e.what();
        if (error != kLoaded) {
          EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << e.what();
        }
        EXPECT_TRUE(image.Empty());
        continue;
      }
      // Every crash file that loads is pinned as 1x1, then put through the same checks as any
      // accepted input.
      EXPECT_EQ(error, kLoaded) << "loaded, expected to be rejected with: " << error;
      EXPECT_EQ(image.Width(), 1);
      EXPECT_EQ(image.Height(), 1);
      LoadWithoutHarm(input);
    }
  }
}

// Inputs the fuzzer once tripped over, and its seeds, replayed on every run.
TEST(PngFuzzRegressions, ReplayWithoutHarm) {
  // Each corpus file is replayed as stored and again with its CRCs fixed; the second is the form
  // the fuzzer hands to the decoder.
  for (const std::string& path : qztest::FuzzCorpusFiles(QZ_TEST_FUZZ_DIR)) {
    SCOPED_TRACE(path);
    Bytes file;
    ASSERT_TRUE(qztest::ReadFile(path, &file));
    LoadWithoutHarm(file);
    LoadWithoutHarm(pngtest::WithFixedCrcs(file));
  }
}

}  // namespace

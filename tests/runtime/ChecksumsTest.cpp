// base/Checksums.h against zlib's own crc32 and adler32: the DLL takes them in place
// of zlib's, so every value zlib's inflater or the PNG reader could ask for must match.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Checksums.h"

namespace {

struct Case {
  std::string name;
  std::vector<unsigned char> bytes;
};

// Bytes of every value, runs long enough to pass Adler-32's reduction interval (5552) more
// than once, and the all-0xFF run that makes its sums largest.
std::vector<Case> Cases() {
  std::vector<Case> cases = {{"empty", {}}, {"one byte", {0x61}}, {"check string", {}}};
  for (char c : std::string("123456789")) cases[2].bytes.push_back(static_cast<unsigned char>(c));
  Case all{"every byte value", {}};
  for (int i = 0; i < 256; ++i) all.bytes.push_back(static_cast<unsigned char>(i));
  cases.push_back(all);
  Case ones{"20000 bytes of 0xFF", std::vector<unsigned char>(20000, 0xFF)};
  cases.push_back(ones);
  Case mixed{"70000 mixed bytes", {}};
  std::uint32_t x = 12345;
  for (int i = 0; i < 70000; ++i) {
    x = x * 1103515245u + 12345u;
    mixed.bytes.push_back(static_cast<unsigned char>(x >> 16));
  }
  cases.push_back(mixed);
  // Around the lengths where the sums change their ways: the folded whole blocks of 16 (64
  // a step, then 16) and the table's rest of up to 15 bytes; the sliced table from 4096; the
  // vector ways from 16 KiB.
  for (std::size_t size : {64, 79, 80, 127, 1087, 4095, 4096, 4111, 16383, 16384, 16385, 16399, 16400})
    cases.push_back({std::to_string(size) + " mixed bytes",
                     {mixed.bytes.begin(), mixed.bytes.begin() + static_cast<std::ptrdiff_t>(size)}});
  return cases;
}

TEST(ZlibChecksums, EqualZlibsFromTheStart) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const unsigned char* data = c.bytes.empty() ? reinterpret_cast<const unsigned char*>("") : c.bytes.data();
    const uInt size = static_cast<uInt>(c.bytes.size());
    EXPECT_EQ(base::Crc32(0, data, size), crc32(0, data, size));
    EXPECT_EQ(base::Adler32(1, data, size), adler32(1, data, size));
  }
}

// A long run takes one of two ways, whichever the processor allows: each way is held to
// zlib's value here, the plain one on every machine, the vector one where the processor has it.
TEST(ZlibChecksums, EachWayOfAdlerEqualsZlibs) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const uLong expected = adler32(1, c.bytes.data(), static_cast<uInt>(c.bytes.size()));
    std::uint32_t a = 1, b = 0;
    base::detail::Adler32Bytes(a, b, c.bytes.data(), c.bytes.size());
    EXPECT_EQ((b << 16) | a, expected) << "bytes";
#if defined(QZ_CHECKSUMS_X86)
    if (!base::detail::HasSse2()) continue;
    a = 1, b = 0;
    const unsigned char* rest = c.bytes.data();
    std::size_t size = c.bytes.size();
    base::detail::Adler32Blocks(a, b, rest, size);
    EXPECT_LT(size, 16u);
    base::detail::Adler32Bytes(a, b, rest, size);
    EXPECT_EQ((b << 16) | a, expected) << "blocks";
#endif
  }
}

TEST(ZlibChecksums, EachWayOfCrcEqualsZlibs) {
  for (const Case& c : Cases()) {
    if (c.bytes.size() < 64) continue;
    SCOPED_TRACE(c.name);
    const uLong expected = crc32(0, c.bytes.data(), static_cast<uInt>(c.bytes.size()));
    EXPECT_EQ(~base::detail::Crc32Sliced(~0u, c.bytes.data(), c.bytes.size()), expected) << "table";
#if defined(QZ_CHECKSUMS_X86)
    if (!base::detail::CanFoldCrc()) continue;
    const std::size_t folded = c.bytes.size() & ~std::size_t{15};
    const std::uint32_t inside = base::detail::Crc32Folded(~0u, c.bytes.data(), folded);
    EXPECT_EQ(~base::detail::Crc32Sliced(inside, c.bytes.data() + folded, c.bytes.size() - folded), expected)
        << "folded";
#endif
  }
}

// How the inflater and the PNG reader call them: piece by piece, each going on from the
// value so far, in pieces of uneven length.
TEST(ZlibChecksums, EqualZlibsGoingOnPieceByPiece) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::uint32_t ours_crc = 0, ours_adler = 1;
    uLong zlib_crc = 0, zlib_adler = 1;
    std::size_t at = 0, piece = 1;
    while (at < c.bytes.size()) {
      const std::size_t size = std::min(piece, c.bytes.size() - at);
      ours_crc = base::Crc32(ours_crc, c.bytes.data() + at, size);
      ours_adler = base::Adler32(ours_adler, c.bytes.data() + at, size);
      zlib_crc = crc32(zlib_crc, c.bytes.data() + at, static_cast<uInt>(size));
      zlib_adler = adler32(zlib_adler, c.bytes.data() + at, static_cast<uInt>(size));
      ASSERT_EQ(ours_crc, zlib_crc) << "after " << at + size << " bytes";
      ASSERT_EQ(ours_adler, zlib_adler) << "after " << at + size << " bytes";
      at += size;
      piece = piece * 3 + 1;
    }
  }
}

// zlib's start values: no bytes give the value a sum begins with.
TEST(ZlibChecksums, NoBytesGiveTheStartValue) {
  EXPECT_EQ(base::Crc32(0x12345678u, nullptr, 10), crc32(0x12345678u, Z_NULL, 10));
  EXPECT_EQ(base::Adler32(0x12345678u, nullptr, 10), adler32(0x12345678u, Z_NULL, 10));
  // The published check value of CRC-32 and Adler-32 for "123456789".
  const auto* check = reinterpret_cast<const unsigned char*>("123456789");
  EXPECT_EQ(base::Crc32(0, check, 9), 0xCBF43926u);
  EXPECT_EQ(base::Adler32(1, check, 9), 0x091E01DEu);
}

}  // namespace

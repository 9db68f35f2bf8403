// The two checksums of the stored data: CRC-32 (the gzip trailer of the packed design, PNG's
// chunks) and Adler-32 (the trailer of PNG's zlib streams). Same values as zlib's, from a
// table of 256 words instead of zlib's sliced tables of several KB; the DLL serves them to
// zlib's inflater under zlib's names (runtime/ZlibChecksums.cpp), and the PNG decoder keeps
// its data's Adler-32 with them. Header-only, so the tests compare them with zlib's own.
// Portable.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace base {

namespace detail {
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
inline constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();
}  // namespace detail

// The CRC-32 of gzip and PNG (reflected, polynomial 0xEDB88320) of `size` bytes, going on
// from `crc` (0 to begin); no bytes (nullptr) give 0, as zlib's crc32 does.
inline std::uint32_t Crc32(std::uint32_t crc, const unsigned char* bytes, std::size_t size) {
  if (!bytes) return 0;
  crc = ~crc;
  const auto& t0 = detail::kCrcTable;
  // A long run (the packed design's 350 KB) four bytes a step: the three further tables
  // this takes are derived on the stack in a microsecond rather than stored in the DLL.
  // Words are read little-endian, as every Windows machine and the tests' hosts are.
  constexpr std::size_t kSlicedFrom = 4096;
  if (size >= kSlicedFrom) {
    std::uint32_t t1[256], t2[256], t3[256];
    for (int n = 0; n < 256; ++n) {
      t1[n] = (t0[n] >> 8) ^ t0[t0[n] & 0xFF];
      t2[n] = (t1[n] >> 8) ^ t0[t1[n] & 0xFF];
      t3[n] = (t2[n] >> 8) ^ t0[t2[n] & 0xFF];
    }
    for (; size >= 4; bytes += 4, size -= 4) {
      std::uint32_t word;
      std::memcpy(&word, bytes, 4);
      crc ^= word;
      crc = t3[crc & 0xFF] ^ t2[(crc >> 8) & 0xFF] ^ t1[(crc >> 16) & 0xFF] ^ t0[crc >> 24];
    }
  }
  for (std::size_t i = 0; i < size; ++i) crc = t0[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Adler-32 of `size` bytes, going on from `adler` (1 to begin); no bytes (nullptr) give 1,
// as zlib's adler32 does.
inline std::uint32_t Adler32(std::uint32_t adler, const unsigned char* bytes, std::size_t size) {
  if (!bytes) return 1;
  constexpr std::uint32_t kBase = 65521;
  // The most bytes whose sums fit 32 bits before they are reduced (zlib's NMAX).
  constexpr std::size_t kRun = 5552;
  std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
#if defined(__SSE2__)
  // 16 bytes a step: per run of blocks, the plain sums in psadbw's lanes, the sums weighted
  // by place within a block, and the running total of the plain sums (which carries each
  // block's weight for the blocks after it). Runs are short enough that no lane overflows.
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsLow = _mm_set_epi16(9, 10, 11, 12, 13, 14, 15, 16);
  const __m128i weightsHigh = _mm_set_epi16(1, 2, 3, 4, 5, 6, 7, 8);
  auto total = [](__m128i v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
    return std::uint64_t(std::uint32_t(_mm_cvtsi128_si32(_mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1)))));
  };
  while (size >= 16) {
    const std::size_t blocks = std::min(size / 16, kRun / 16);
    size -= blocks * 16;
    __m128i sums = zero, before = zero, weighted = zero;
    for (std::size_t k = 0; k < blocks; ++k, bytes += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
      before = _mm_add_epi32(before, sums);
      sums = _mm_add_epi32(sums, _mm_sad_epu8(v, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsLow));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsHigh));
    }
    b = std::uint32_t((b + std::uint64_t(a) * blocks * 16 + 16 * total(before) + total(weighted)) % kBase);
    a = std::uint32_t((a + total(sums)) % kBase);
  }
#endif
  while (size > 0) {
    const std::size_t run = size < kRun ? size : kRun;
    for (std::size_t i = 0; i < run; ++i) {
      a += bytes[i];
      b += a;
    }
    a %= kBase;
    b %= kBase;
    bytes += run;
    size -= run;
  }
  return (b << 16) | a;
}

}  // namespace base

// The two checksums of the stored data: CRC-32 (the gzip trailer of the packed design, PNG's
// chunks) and Adler-32 (the trailer of PNG's zlib streams). Same values as zlib's, from a
// table of 256 words instead of zlib's sliced tables of several KB; the DLL serves them to
// zlib's inflater under zlib's names (runtime/ZlibChecksums.cpp), and the PNG decoder keeps
// its data's Adler-32 with them. Header-only, so the tests compare them with zlib's own.
// Long runs take the processor's vector instructions where it has them (carry-less multiply
// for CRC-32, SSE2 for Adler-32), asked of the processor at each such run: the 32-bit build
// may not assume them, and nothing is kept between calls. The question (cpuid) is trapped by
// a hypervisor at microseconds each, so only runs of 16 KiB and more ask it: the packed
// design's 350 KB and large pictures, not every small PNG chunk.
// Portable.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if (defined(__i386__) || defined(__x86_64__)) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <emmintrin.h>
#include <wmmintrin.h>
#define QZ_CHECKSUMS_X86 1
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

namespace detail {

// CRC-32 from the table, on the register as kept inside (inverted). A long run four bytes a
// step: the three further tables this takes are derived on the stack in a microsecond rather
// than stored in the DLL. Words are read little-endian, as every Windows machine and the
// tests' hosts are.
inline std::uint32_t Crc32Sliced(std::uint32_t crc, const unsigned char* bytes, std::size_t size) {
  const auto& t0 = kCrcTable;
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
  return crc;
}

#if defined(QZ_CHECKSUMS_X86)
// Whether the processor multiplies without carry (PCLMULQDQ) and has SSE2.
inline bool CanFoldCrc() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  return (c & bit_PCLMUL) && (d & bit_SSE2);
}

#define QZ_FOLDING __attribute__((target("sse2,pclmul")))

// 16 bytes folded over the next 16: their product with the two halves of `k`, added to `next`.
QZ_FOLDING inline __m128i FoldOver(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

QZ_FOLDING inline __m128i Load16(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// CRC-32 of a multiple of 16 bytes, at least 64, on the inverted register: the data folded
// 64 bytes a step by carry-less multiplication with x^(8*(64+4)) and x^(8*64) mod P, down to
// 16 bytes, then to 64 and 32 bits, and reduced by Barrett's method (the constants of
// Intel's "Fast CRC Computation Using PCLMULQDQ", bit-reflected for this polynomial).
QZ_FOLDING inline std::uint32_t Crc32Folded(std::uint32_t crc, const unsigned char* bytes, std::size_t size) {
  const __m128i k1k2 = _mm_setr_epi32(0x54442bd4, 0x1, static_cast<int>(0xc6e41596u), 0x1);
  const __m128i k3k4 = _mm_setr_epi32(0x751997d0, 0x1, static_cast<int>(0xccaa009eu), 0x0);
  const __m128i k5 = _mm_setr_epi32(0x63cd6124, 0x1, 0, 0);
  const __m128i poly = _mm_setr_epi32(static_cast<int>(0xdb710641u), 0x1, static_cast<int>(0xf7011641u), 0x1);
  const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
  __m128i x1 = _mm_xor_si128(Load16(bytes), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = Load16(bytes + 16), x3 = Load16(bytes + 32), x4 = Load16(bytes + 48);
  bytes += 64;
  size -= 64;
  for (; size >= 64; bytes += 64, size -= 64) {
    x1 = FoldOver(x1, k1k2, Load16(bytes));
    x2 = FoldOver(x2, k1k2, Load16(bytes + 16));
    x3 = FoldOver(x3, k1k2, Load16(bytes + 32));
    x4 = FoldOver(x4, k1k2, Load16(bytes + 48));
  }
  x1 = FoldOver(FoldOver(FoldOver(x1, k3k4, x2), k3k4, x3), k3k4, x4);
  for (; size >= 16; bytes += 16, size -= 16) x1 = FoldOver(x1, k3k4, Load16(bytes));
  // 128 bits to 64, then to 32.
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00));
  // Barrett's reduction to the 32-bit remainder.
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
  x1 = _mm_xor_si128(x1, t);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}
#undef QZ_FOLDING
#endif

}  // namespace detail

// The CRC-32 of gzip and PNG (reflected, polynomial 0xEDB88320) of `size` bytes, going on
// from `crc` (0 to begin); no bytes (nullptr) give 0, as zlib's crc32 does.
inline std::uint32_t Crc32(std::uint32_t crc, const unsigned char* bytes, std::size_t size) {
  if (!bytes) return 0;
  crc = ~crc;
#if defined(QZ_CHECKSUMS_X86)
  // A long run (the packed design's 350 KB) folded: the whole 16-byte blocks, the rest below.
  constexpr std::size_t kFoldedFrom = 16 * 1024;
  if (size >= kFoldedFrom && detail::CanFoldCrc()) {
    const std::size_t folded = size & ~static_cast<std::size_t>(15);
    crc = detail::Crc32Folded(crc, bytes, folded);
    bytes += folded;
    size -= folded;
  }
#endif
  return ~detail::Crc32Sliced(crc, bytes, size);
}

namespace detail {

constexpr std::uint32_t kAdlerBase = 65521;
// The most bytes whose sums fit 32 bits before they are reduced (zlib's NMAX).
constexpr std::size_t kAdlerRun = 5552;

inline void Adler32Bytes(std::uint32_t& aSum, std::uint32_t& bSum, const unsigned char* bytes, std::size_t size) {
  // The sums in locals (through the references, each byte read might alias them and they
  // would go to memory at every byte), and the inner loop down to a pointer and its stop,
  // so the 32-bit build keeps all it needs in registers.
  std::uint32_t a = aSum, b = bSum;
  const unsigned char* const last = bytes + size;
  while (bytes != last) {
    const unsigned char* const stop = bytes + std::min<std::size_t>(static_cast<std::size_t>(last - bytes), kAdlerRun);
    for (; bytes != stop; ++bytes) {
      a += *bytes;
      b += a;
    }
    a %= kAdlerBase;
    b %= kAdlerBase;
  }
  aSum = a;
  bSum = b;
}

#if defined(QZ_CHECKSUMS_X86)
#define QZ_SSE2 __attribute__((target("sse2")))

inline bool HasSse2() {
#if defined(__SSE2__)
  return true;
#else
  unsigned a = 0, b = 0, c = 0, d = 0;
  return __get_cpuid(1, &a, &b, &c, &d) && (d & bit_SSE2);
#endif
}

QZ_SSE2 inline std::uint64_t SumOfLanes(__m128i v) {
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
  return std::uint64_t(std::uint32_t(_mm_cvtsi128_si32(_mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1)))));
}

// The whole blocks of 16 bytes, 16 a step: per run of blocks, the plain sums in psadbw's
// lanes, the sums weighted by place within a block, and the running total of the plain sums
// (which carries each block's weight for the blocks after it). Runs are short enough that no
// lane overflows. Leaves `bytes` and `size` at the rest.
QZ_SSE2 inline void Adler32Blocks(std::uint32_t& a, std::uint32_t& b, const unsigned char*& bytes,
                                  std::size_t& size) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsLow = _mm_set_epi16(9, 10, 11, 12, 13, 14, 15, 16);
  const __m128i weightsHigh = _mm_set_epi16(1, 2, 3, 4, 5, 6, 7, 8);
  while (size >= 16) {
    const std::size_t blocks = std::min(size / 16, kAdlerRun / 16);
    size -= blocks * 16;
    __m128i sums = zero, before = zero, weighted = zero;
    for (std::size_t k = 0; k < blocks; ++k, bytes += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
      before = _mm_add_epi32(before, sums);
      sums = _mm_add_epi32(sums, _mm_sad_epu8(v, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsLow));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsHigh));
    }
    b = std::uint32_t((b + std::uint64_t(a) * blocks * 16 + 16 * SumOfLanes(before) + SumOfLanes(weighted)) %
                      kAdlerBase);
    a = std::uint32_t((a + SumOfLanes(sums)) % kAdlerBase);
  }
}
#undef QZ_SSE2
#endif

}  // namespace detail

// Adler-32 of `size` bytes, going on from `adler` (1 to begin); no bytes (nullptr) give 1,
// as zlib's adler32 does.
inline std::uint32_t Adler32(std::uint32_t adler, const unsigned char* bytes, std::size_t size) {
  if (!bytes) return 1;
  std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
#if defined(QZ_CHECKSUMS_X86)
#if defined(__SSE2__)
  constexpr std::size_t kBlocksFrom = 16;  // nothing to ask: the build assumes SSE2
#else
  constexpr std::size_t kBlocksFrom = 16 * 1024;
#endif
  if (size >= kBlocksFrom && detail::HasSse2()) detail::Adler32Blocks(a, b, bytes, size);
#endif
  detail::Adler32Bytes(a, b, bytes, size);
  return (b << 16) | a;
}

}  // namespace base

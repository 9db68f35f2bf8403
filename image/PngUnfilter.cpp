// Reversing PNG's row filters (None, Sub, Up, Average, Paeth) in place, a row at a time,
// with SSE2 for 3- and 4-byte pixels where the machine has it.
#include "image/PngUnfilter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>

namespace pngimage::detail {
namespace {

inline uint8_t Paeth(int a, int b, int c) {
  const int p = b - c, q = a - c;
  const int pa = p < 0 ? -p : p, pb = q < 0 ? -q : q, pc = (p + q) < 0 ? -(p + q) : p + q;
  return uint8_t((pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c));
}

#if defined(__SSE2__)
// Sub, Average and Paeth carry a dependency from each pixel to the next, so these work one
// pixel per step with all of its samples side by side in one register. Only for 3 and 4
// bytes per pixel (8-bit RGB and RGBA), where n is a whole number of pixels.
template <size_t BPP>
__m128i LoadPixel(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, BPP);
  return _mm_cvtsi32_si128(int(v));
}
template <size_t BPP>
void StorePixel(uint8_t* p, __m128i v) {
  const uint32_t x = uint32_t(_mm_cvtsi128_si32(v));
  std::memcpy(p, &x, BPP);  // x86 is little-endian: the low bytes are the pixel
}
inline __m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }
inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

template <size_t BPP>
bool UnfilterPixels(uint8_t filter, uint8_t* cur, const uint8_t* prev, size_t n) {
  const __m128i zero = _mm_setzero_si128();
  switch (filter) {
    case 1: {
      __m128i a = zero;
      for (size_t i = 0; i < n; i += BPP) {
        a = _mm_add_epi8(a, LoadPixel<BPP>(cur + i));
        StorePixel<BPP>(cur + i, a);
      }
      return true;
    }
    case 3: {
      const __m128i one = _mm_set1_epi8(1);
      __m128i a = zero;
      for (size_t i = 0; i < n; i += BPP) {
        const __m128i b = LoadPixel<BPP>(prev + i);
        // avg_epu8 rounds up; the filter rounds down.
        const __m128i avg = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
        a = _mm_add_epi8(avg, LoadPixel<BPP>(cur + i));
        StorePixel<BPP>(cur + i, a);
      }
      return true;
    }
    case 4: {
      // 16-bit lanes: left (a), above (b), upper left (c).
      __m128i a = zero, c = zero;
      for (size_t i = 0; i < n; i += BPP) {
        const __m128i b = _mm_unpacklo_epi8(LoadPixel<BPP>(prev + i), zero);
        const __m128i p = _mm_sub_epi16(b, c), q = _mm_sub_epi16(a, c);
        const __m128i pa = Abs16(p), pb = Abs16(q), pc = Abs16(_mm_add_epi16(p, q));
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        // Ties go to a, then b, as in the scalar predictor.
        __m128i nearest = Select(_mm_cmpeq_epi16(pb, smallest), b, c);
        nearest = Select(_mm_cmpeq_epi16(pa, smallest), a, nearest);
        const __m128i out = _mm_add_epi8(LoadPixel<BPP>(cur + i), _mm_packus_epi16(nearest, nearest));
        StorePixel<BPP>(cur + i, out);
        a = _mm_unpacklo_epi8(out, zero);
        c = b;
      }
      return true;
    }
    default:
      return false;
  }
}
#endif

// Reverses one row's filter in place; false for a filter type it does not know. prev is the
// unfiltered previous row of the same pass (all zeros for the first). BPP is a compile-time
// constant so each loop is tight.
template <size_t BPP>
bool Unfilter(uint8_t filter, uint8_t* cur, const uint8_t* prev, size_t n) {
#if defined(__SSE2__)
  if constexpr (BPP == 3 || BPP == 4) {
    if (UnfilterPixels<BPP>(filter, cur, prev, n)) return true;
  }
#endif
  switch (filter) {
    case 0:
      return true;
    case 1:
      for (size_t i = BPP; i < n; ++i) cur[i] = uint8_t(cur[i] + cur[i - BPP]);
      return true;
    case 2:
      for (size_t i = 0; i < n; ++i) cur[i] = uint8_t(cur[i] + prev[i]);
      return true;
    case 3:
      for (size_t i = 0; i < BPP && i < n; ++i) cur[i] = uint8_t(cur[i] + (prev[i] >> 1));
      for (size_t i = BPP; i < n; ++i) cur[i] = uint8_t(cur[i] + ((cur[i - BPP] + prev[i]) >> 1));
      return true;
    case 4:
      for (size_t i = 0; i < BPP && i < n; ++i) cur[i] = uint8_t(cur[i] + prev[i]);
      // Pixel by pixel: the lanes of one pixel are independent, which lets the compiler
      // keep them side by side.
      for (size_t i = BPP; i + BPP <= n; i += BPP) {
        for (size_t k = 0; k < BPP; ++k) {
          cur[i + k] = uint8_t(cur[i + k] + Paeth(cur[i + k - BPP], prev[i + k], prev[i + k - BPP]));
        }
      }
      return true;
    default:
      return false;
  }
}

}  // namespace

// Out of line: inlined into the decoder's batch loop it made the size-optimised build 3 KB
// bigger.
[[gnu::noinline]] bool UnfilterRow(size_t bpp, uint8_t filter, uint8_t* cur, const uint8_t* prev, size_t n) {
  switch (bpp) {
    case 1: return Unfilter<1>(filter, cur, prev, n);
    case 2: return Unfilter<2>(filter, cur, prev, n);
    case 3: return Unfilter<3>(filter, cur, prev, n);
    case 4: return Unfilter<4>(filter, cur, prev, n);
    case 6: return Unfilter<6>(filter, cur, prev, n);
    default: return Unfilter<8>(filter, cur, prev, n);
  }
}

}  // namespace pngimage::detail

// Every limit of the BMP reader, in one place: sizes are checked against these before any
// allocation depends on them.
#pragma once

namespace bmpimage::limits {

// Largest accepted width and height of a stored picture (and of any picture the toolkit's
// image control holds). Larger ones are refused rather than allocated.
constexpr int kMaxSide = 8192;

constexpr bool SizeAllowed(long long width, long long height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

}  // namespace bmpimage::limits

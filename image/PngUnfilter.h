// Reversing PNG's row filters: the decoder's step between inflating a batch of rows and
// storing them. Internal to image/.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pngimage::detail {

// Reverses the filter of one row of n bytes in place; bpp is the bytes of one pixel (1, 2,
// 3, 4, 6 or 8, at least 1 for packed rows) and prev the unfiltered previous row of the same
// pass (all zeros for the first). False, with the row unchanged, for a filter type other
// than 0 to 4.
bool UnfilterRow(size_t bpp, uint8_t filter, uint8_t* cur, const uint8_t* prev, size_t n);

}  // namespace pngimage::detail

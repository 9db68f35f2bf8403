// The login window's design is stored gzip-compressed in the library (its pictures are
// hex text in the design, which packs to about 1 % of its size). Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Failure.h"

namespace assets {

// More than any design of this window could need; a corrupt stream stops here.
constexpr size_t kMaxDesignBytes = 8u << 20;

class EDesignInflateError : public base::Failure {
 public:
  using base::Failure::Failure;
};

// The bytes of one gzip (or zlib) stream, inflated. Throws EDesignInflateError on a
// corrupt or truncated stream, trailing bytes, or output beyond `limit`.
std::string InflateDesign(const uint8_t* data, size_t size, size_t limit = kMaxDesignBytes);

}  // namespace assets

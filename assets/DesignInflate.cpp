#include "DesignInflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace assets {

namespace {
// Ends the inflate stream on every path.
struct InflateStream {
  z_stream z{};
  bool open = false;
  ~InflateStream() {
    if (open) inflateEnd(&z);
  }
};
size_t OnePast(size_t limit) { return limit == SIZE_MAX ? limit : limit + 1; }

// Where the inflated text starts out: the gzip trailer's length when it is plausible,
// else a guess; never more than one byte past the limit.
size_t InitialSize(const uint8_t* data, size_t size, size_t limit) {
  size_t guess = 64 * 1024;
  if (size >= 18 && data[0] == 0x1f && data[1] == 0x8b) {
    const uint8_t* t = data + size - 4;
    guess = static_cast<size_t>(t[0] | (t[1] << 8) | (t[2] << 16) | (static_cast<uint32_t>(t[3]) << 24));
  }
  return std::max<size_t>(1, std::min(guess, OnePast(limit)));
}

}  // namespace

std::string InflateDesign(const uint8_t* data, size_t size, size_t limit) {
  if (size == 0) throw EDesignInflateError("empty design stream");
  if (size > UINT_MAX) throw EDesignInflateError("design stream too large");
  InflateStream s;
  // 32 + MAX_WBITS: accept a gzip or a zlib header.
  if (inflateInit2(&s.z, 32 + MAX_WBITS) != Z_OK) throw EDesignInflateError("inflate init failed");
  s.open = true;
  s.z.next_in = const_cast<Bytef*>(data);
  s.z.avail_in = static_cast<uInt>(size);

  // Inflated straight into the result, sized up front from the gzip trailer (the length
  // modulo 2^32; only a hint, the limit is checked on what is really produced).
  std::string out(InitialSize(data, size, limit), '\0');
  size_t used = 0;
  for (;;) {
    if (used == out.size()) out.resize(std::min(out.size() * 2, OnePast(limit)));
    const size_t room = std::min<size_t>(out.size() - used, UINT_MAX);
    s.z.next_out = reinterpret_cast<Bytef*>(&out[used]);
    s.z.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&s.z, Z_NO_FLUSH);
    const size_t produced = room - s.z.avail_out;
    used += produced;
    if (used > limit) throw EDesignInflateError("design larger than allowed");
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK || (produced == 0 && s.z.avail_in == 0))
      throw EDesignInflateError("corrupt or truncated design stream");
  }
  out.resize(used);
  if (s.z.avail_in != 0) throw EDesignInflateError("bytes after the design stream");
  return out;
}

}  // namespace assets

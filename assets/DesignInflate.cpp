#include "assets/DesignInflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "base/ByteOrder.h"
#include "base/ZlibStream.h"

namespace assets {

namespace {
size_t OnePast(size_t limit) { return limit == SIZE_MAX ? limit : limit + 1; }

// Where the inflated text starts out: the gzip trailer's length when it is plausible,
// else a guess; never more than one byte past the limit.
size_t InitialSize(const uint8_t* data, size_t size, size_t limit) {
  size_t guess = 64 * 1024;
  if (size >= 18 && data[0] == 0x1f && data[1] == 0x8b) {
    guess = static_cast<size_t>(base::ReadLittleEndian32(data + size - 4));
  }
  return std::max<size_t>(1, std::min(guess, OnePast(limit)));
}

}  // namespace

std::string InflateDesign(const uint8_t* data, size_t size, size_t limit) {
  if (size == 0) throw EDesignInflateError("empty design stream");
  if (size > UINT_MAX) throw EDesignInflateError("design stream too large");
  base::InflateStream stream(32 + MAX_WBITS);  // a gzip or a zlib header
  if (!stream.Started()) throw EDesignInflateError("inflate init failed");
  z_stream& z = stream.get();
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);

  // Inflated straight into the result, sized up front from the gzip trailer (the length
  // modulo 2^32; only a hint, the limit is checked on what is really produced).
  std::string out(InitialSize(data, size, limit), '\0');
  size_t used = 0;
  for (;;) {
    if (used == out.size()) out.resize(std::min(out.size() * 2, OnePast(limit)));
    const size_t room = std::min<size_t>(out.size() - used, UINT_MAX);
    z.next_out = reinterpret_cast<Bytef*>(&out[used]);
    z.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&z, Z_NO_FLUSH);
    const size_t produced = room - z.avail_out;
    used += produced;
    if (used > limit) throw EDesignInflateError("design larger than allowed");
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK || (produced == 0 && z.avail_in == 0))
      throw EDesignInflateError("corrupt or truncated design stream");
  }
  out.resize(used);
  if (z.avail_in != 0) throw EDesignInflateError("bytes after the design stream");
  return out;
}

}  // namespace assets

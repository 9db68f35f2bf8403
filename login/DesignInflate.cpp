/*
 * Inflates an in-memory zlib or gzip design stream into a string of at most `limit` bytes. Empty
 * input, input beyond uInt's range, corrupt or truncated data and bytes left after the stream's
 * end all throw EDesignInflateError. InflateStream ends the inflater on every exit, thrown ones
 * included.
 */
#include "DesignInflate.h"

#include <zlib.h>

#include <climits>

namespace login {

namespace {
// Ends the inflate stream on every path.
struct InflateStream {
  z_stream z{};
  // Set only once inflateInit2 has succeeded, so inflateEnd never runs on a stream that was never
  // initialised.
  bool open = false;
  ~InflateStream() {
    if (open) inflateEnd(&z);
  }
};
}  // namespace

std::string InflateDesign(const uint8_t* data, size_t size, size_t limit) {
  if (size == 0) throw EDesignInflateError("empty design stream");
  // avail_in is a uInt, so the whole input must fit in one call's count.
  if (size > UINT_MAX) throw EDesignInflateError("design stream too large");
  InflateStream s;
  // 32 + MAX_WBITS: accept a gzip or a zlib header.
  if (inflateInit2(&s.z, 32 + MAX_WBITS) != Z_OK) throw EDesignInflateError("inflate init failed");
  s.open = true;
  s.z.next_in = const_cast<Bytef*>(data);
  s.z.avail_in = static_cast<uInt>(size);

  std::string out;
  char chunk[16384];
  for (;;) {
    s.z.next_out = reinterpret_cast<Bytef*>(chunk);
    s.z.avail_out = sizeof chunk;
    const int rc = inflate(&s.z, Z_NO_FLUSH);
    const size_t produced = sizeof chunk - s.z.avail_out;
    // Checked before appending, so the output never grows past `limit`.
    if (out.size() + produced > limit) throw EDesignInflateError("design larger than allowed");
    out.append(chunk, produced);
    if (rc == Z_STREAM_END) break;
    // Any code other than Z_OK, or no output with the input used up, means the stream is damaged
    // or cut short.
    if (rc != Z_OK || (produced == 0 && s.z.avail_in == 0))
      throw EDesignInflateError("corrupt or truncated design stream");
  }
  if (s.z.avail_in != 0) throw EDesignInflateError("bytes after the design stream");
  return out;
}

}  // namespace login

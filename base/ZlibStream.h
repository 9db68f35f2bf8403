// The one owner of a zlib stream: its constructor starts it, its destructor ends it on every
// way out of the scope. Header only; its users link zlib. Portable.
#pragma once

#include <zlib.h>

namespace base {

// How a stream of a direction starts (with its one parameter) and ends.
struct Inflating {
  // `windowBits` as inflateInit2 takes it: MAX_WBITS for a zlib header, 32 + MAX_WBITS for
  // a gzip or a zlib header.
  static int Start(z_stream& z, int windowBits) { return inflateInit2(&z, windowBits); }
  static void End(z_stream& z) { inflateEnd(&z); }
};

template <class Direction>
class ZlibStream {
 public:
  explicit ZlibStream(int parameter) : started_(Direction::Start(z_, parameter) == Z_OK) {}
  ~ZlibStream() {
    if (started_) Direction::End(z_);
  }
  ZlibStream(const ZlibStream&) = delete;
  ZlibStream& operator=(const ZlibStream&) = delete;

  // False when zlib could not start the stream (out of memory): it must not be used then.
  bool Started() const { return started_; }
  z_stream& get() { return z_; }

 private:
  z_stream z_{};
  bool started_;
};

using InflateStream = ZlibStream<Inflating>;

}  // namespace base

// The seam between the HTTP code and the transport: a TCP socket in the product, an
// in-memory script in tests and the fuzzer.
#pragma once

#include <cstddef>

namespace net {

enum class ReadStatus {
  Data,     // at least one byte was read
  Timeout,  // nothing arrived within the wait
  Closed,   // the peer closed its side; no more bytes will come
  Error,    // the connection broke
  Expired,  // the post's deadline passed (reported by the reader above the transport)
};

struct ReadResult {
  ReadStatus status;
  std::size_t count;  // bytes read, for Data only
};

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Waits at most timeoutMs (0: do not wait) for bytes, then reads what is there, up to capacity.
  virtual ReadResult Read(char* buffer, std::size_t capacity, int timeoutMs) = 0;
  // Sends all bytes as one write, waiting at most timeoutMs for room to send them; false
  // when the connection is gone or the time ran out.
  virtual bool Write(const char* data, std::size_t size, int timeoutMs) = 0;
};

}  // namespace net

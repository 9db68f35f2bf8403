// Where a received HTTP request ends, for the test services: its head runs to the first
// empty line, its body is as long as its Content-Length header says. Portable.
#pragma once

#include <cstddef>
#include <string_view>

namespace testsock {

struct RequestFrame {
  std::size_t headBytes = 0;  // through the empty line; 0 while the head has not ended
  std::size_t bodyBytes = 0;  // as Content-Length declares; 0 without one
  // The head has ended and `received` bytes (counted from the request's start) hold the
  // whole body.
  bool CompleteIn(std::size_t received) const {
    return headBytes != 0 && received >= headBytes && received - headBytes >= bodyBytes;
  }
  // The whole request's length, once complete.
  std::size_t Total() const { return headBytes + bodyBytes; }
};

// Frames the request that `received` starts with. The header's name is matched in any case
// at the start of a header line; the first one counts; its value is the decimal digits after
// the colon and any blanks (none: no body; too many for a size_t: a body that never
// completes). A bare LF does not end a line, as the services answer clients that end
// theirs with CR LF.
// The bytes are read where they are, with no C-runtime string call: Wine's strtoul copies
// its whole input, and a test that looks for leftover passwords frames requests with this.
RequestFrame FrameRequest(std::string_view received);

}  // namespace testsock

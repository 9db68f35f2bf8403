// Where the test services take a received request to end: a service that frames too short
// answers before the body is in, one that frames too long waits out its time-out.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "RequestFrame.h"

namespace {

using testsock::FrameRequest;
using testsock::RequestFrame;

constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

struct Row {
  const char* what;
  std::string head;  // up to and with the empty line; empty when the head has not ended
  std::string rest;  // what came after the head (or all that came, while it has not ended)
  std::size_t body;  // the body length the head declares
  bool complete;
};

TEST(RequestFrame, HeadAndDeclaredBody) {
  const std::string line = "POST /qzus/userlogin.html HTTP/1.0\r\n";
  const Row rows[] = {
      {"nothing yet", "", "", 0, false},
      {"request line only", "", line, 0, false},
      {"head cut before its empty line", "", line + "Content-Length: 5\r\n", 0, false},
      {"head cut inside its empty line", "", line + "Content-Length: 5\r\n\r", 0, false},
      {"bare LF does not end the head", "", line + "Content-Length: 0\n\n", 0, false},
      {"no Content-Length: no body", line + "Host: a\r\n\r\n", "", 0, true},
      {"no header at all", line + "\r\n", "", 0, true},
      {"body not yet in", line + "Content-Length: 5\r\n\r\n", "ab", 5, false},
      {"body whole", line + "Content-Length: 5\r\n\r\n", "a=b&c", 5, true},
      {"zero length", line + "Content-Length: 0\r\n\r\n", "", 0, true},
      {"lower-case name", line + "content-length: 3\r\n\r\n", "abc", 3, true},
      {"mixed-case name, no blank", line + "CONTENT-length:3\r\n\r\n", "abc", 3, true},
      {"blanks before the value", line + "Content-Length: \t 3\r\n\r\n", "abc", 3, true},
      {"among other headers", line + "Host: a\r\nContent-Length: 4\r\nAccept: */*\r\n\r\n", "abcd", 4, true},
      {"the first of two counts", line + "Content-Length: 2\r\nContent-Length: 9\r\n\r\n", "ab", 2, true},
      {"name inside another name", line + "X-Content-Length: 9\r\n\r\n", "", 0, true},
      {"name in the request line", "POST /Content-Length: 9 HTTP/1.0\r\n\r\n", "", 0, true},
      {"name in the body", line + "\r\n", "Content-Length: 9\r\n\r\n", 0, true},
      {"value without digits", line + "Content-Length: many\r\n\r\n", "", 0, true},
      {"too long to ever arrive", line + "Content-Length: 99999999999999999999999999\r\n\r\n", "abc", kUnbounded,
       false},
      {"a second request pipelined", line + "Content-Length: 3\r\n\r\n", "abc" + line + "Content-Length: 1\r\n\r\nz",
       3, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string received = row.head + row.rest;
    const RequestFrame frame = FrameRequest(received);
    EXPECT_EQ(frame.headBytes, row.head.size());
    EXPECT_EQ(frame.bodyBytes, row.body);
    EXPECT_EQ(frame.CompleteIn(received.size()), row.complete);
    if (row.complete) {
      EXPECT_EQ(received.substr(0, frame.Total()), row.head + row.rest.substr(0, row.body));
    }
  }
}

// A body that arrives a piece at a time completes exactly with its last byte.
TEST(RequestFrame, BodySplitCompletesWithItsLastByte) {
  const std::string request = "POST / HTTP/1.0\r\nContent-Length: 7\r\n\r\nuserid=";
  for (std::size_t received = 0; received <= request.size(); ++received) {
    SCOPED_TRACE(received);
    const std::string piece = request.substr(0, received);
    EXPECT_EQ(FrameRequest(piece).CompleteIn(piece.size()), received == request.size());
  }
}

}  // namespace

// Buffered reading of one connection's incoming bytes: lines for the answer head and chunk
// sizes, raw pieces for bodies. Lives as long as the connection, so bytes that arrived early
// stay for the next answer on a kept-alive connection. Every wait is cut to the post's
// deadline, and every line of an answer draws on one byte budget for the whole answer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "net/ByteStream.h"
#include "net/Deadline.h"

namespace net {

enum class LineStatus {
  Line,      // a line ending in LF was read
  TimedOut,  // a wait expired: the line reads as empty; partial bytes stay buffered
  Closed,    // the peer closed before the line ended
  Error,     // the connection broke
  TooLong,   // the line would exceed what is left of the answer's line budget
  Expired,   // the post's deadline passed
};

class AnswerStream {
 public:
  // deadline: shared by every wait; null for none.
  explicit AnswerStream(ByteStream& stream, const Deadline* deadline = nullptr);

  // A new answer begins: its lines get the whole line budget again.
  void StartAnswer();

  // Reads up to the next LF; the LF and a CR just before it are dropped. The line, ending
  // included, is charged to the answer's line budget; each wait lasts at most timeoutMs.
  LineStatus ReadLine(std::string& line, int timeoutMs);

  // Waits at most timeoutMs until at least one byte is buffered.
  ReadStatus WaitForData(int timeoutMs);

  // Hands out buffered bytes (after one wait of at most timeoutMs when none are buffered),
  // at most maxBytes. Data comes with count > 0.
  ReadResult Take(std::size_t maxBytes, int timeoutMs, const char** data);

  // Like Take, but into the caller's memory: buffered bytes first, else one read from the
  // connection straight into dest, so a big body skips the trip through the buffer.
  ReadResult ReadInto(char* dest, std::size_t maxBytes, int timeoutMs);

  // True when the peer has closed and nothing is left buffered; checks without waiting.
  bool PeerClosed();

 private:
  ReadStatus Fill(int timeoutMs);
  // One read from the connection with the wait cut to the deadline; an expiry that the
  // deadline caused reads as Expired.
  ReadResult ReadStream(char* dest, std::size_t capacity, int timeoutMs);

  ByteStream& stream_;
  const Deadline* deadline_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::size_t line_budget_;
  bool closed_ = false;
};

}  // namespace net

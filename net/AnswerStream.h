// Buffered reading of one connection's incoming bytes: lines for the answer head and chunk
// sizes, raw pieces for bodies. Lives as long as the connection, so bytes that arrived early
// stay for the next answer on a kept-alive connection.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ByteStream.h"

enum class LineStatus {
  Line,      // a line ending in LF was read
  TimedOut,  // a wait expired: the line reads as empty; partial bytes stay buffered
  Closed,    // the peer closed before the line ended
  Error,     // the connection broke
  TooLong,   // more than the allowed bytes without LF
};

class AnswerStream {
 public:
  explicit AnswerStream(ByteStream& stream);

  // Reads up to the next LF; the LF and a CR just before it are dropped. maxBytes bounds
  // the line including its ending; each wait for data lasts at most timeoutMs.
  LineStatus ReadLine(std::string& line, int timeoutMs, std::size_t maxBytes, std::size_t* consumed = nullptr);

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

  ByteStream& stream_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool closed_ = false;
};

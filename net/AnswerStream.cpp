/*
 * Reads one connection through a single buffer where begin_..end_ holds the unread bytes. Fill
 * compacts the buffer and tops it up through ReadStream, which cuts each wait to the deadline.
 * ReadLine scans for LF and charges every line to a budget that StartAnswer resets. Take and
 * ReadInto hand out buffered bytes before they touch the connection. closed_ latches once the peer
 * closes, so later fills return Closed without reading again.
 */
#include "net/AnswerStream.h"

#include <cstring>

#include "net/NetLimits.h"

namespace net {

AnswerStream::AnswerStream(ByteStream& stream, const Deadline* deadline)
    : stream_(stream),
      deadline_(deadline),
      buffer_(netlimits::kReadChunkBytes),
      line_budget_(netlimits::kAnswerLinesBudgetBytes) {}

// ReadAnswerHead calls this before each answer, so an earlier answer on a kept-alive connection
// does not use up this one's budget.
void AnswerStream::StartAnswer() { line_budget_ = netlimits::kAnswerLinesBudgetBytes; }

ReadResult AnswerStream::ReadStream(char* dest, std::size_t capacity, int timeoutMs) {
  if (deadline_ != nullptr) {
    if (deadline_->Expired()) return {ReadStatus::Expired, 0};
    timeoutMs = deadline_->Clamp(timeoutMs);
  }
  ReadResult r = stream_.Read(dest, capacity, timeoutMs);
  // A Data result carrying no bytes becomes Timeout, so no caller loops on an empty Data.
  if (r.status == ReadStatus::Data && r.count == 0) r.status = ReadStatus::Timeout;
  // For example, a 5000 ms wait clamped to 200 ms that ends with nothing reads as Expired, not
  // Timeout.
  if (r.status == ReadStatus::Timeout && deadline_ != nullptr && deadline_->Expired()) r.status = ReadStatus::Expired;
  if (r.status == ReadStatus::Closed) closed_ = true;
  return r;
}

ReadStatus AnswerStream::Fill(int timeoutMs) {
  if (closed_) return ReadStatus::Closed;
  // Once everything has been consumed, both indices go back to zero, which frees the whole buffer
  // without a copy.
  if (begin_ == end_) {
    begin_ = end_ = 0;
  } else if (end_ == buffer_.size() && begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // A buffer full of unread bytes reads nothing more; ReadLine then sees have >= buffer size and
  // reports TooLong.
  if (end_ == buffer_.size()) return ReadStatus::Data;  // full: the caller decides
  const ReadResult r = ReadStream(buffer_.data() + end_, buffer_.size() - end_, timeoutMs);
  if (r.status == ReadStatus::Data) end_ += r.count;
  return r.status;
}

LineStatus AnswerStream::ReadLine(std::string& line, int timeoutMs) {
  line.clear();
  // This counts the bytes already scanned, so after each Fill only the newly arrived bytes are
  // searched for LF.
  std::size_t searched = 0;
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const std::size_t have = end_ - begin_;
    const void* lf = have > searched ? std::memchr(start + searched, '\n', have - searched) : nullptr;
    if (lf != nullptr) {
      const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
      // The cost is length + 1, counting the LF: with 10 bytes of budget left, "abcdefghi\n"
      // (length 9) costs 10 and leaves 0.
      if (length + 1 > line_budget_) return LineStatus::TooLong;
      line_budget_ -= length + 1;
      std::size_t keep = length;
      // A CR is dropped only directly before the LF; a CR anywhere else stays in the line.
      if (keep > 0 && start[keep - 1] == '\r') --keep;
      line.assign(start, keep);
      begin_ += length + 1;
      return LineStatus::Line;
    }
    searched = have;
    // There is no LF yet, and the bytes already held fill either the remaining budget or the whole
    // buffer, so the line cannot fit.
    if (have >= line_budget_ || have >= buffer_.size()) return LineStatus::TooLong;
    switch (Fill(timeoutMs)) {
      case ReadStatus::Data: break;
      case ReadStatus::Timeout: return LineStatus::TimedOut;
      case ReadStatus::Closed: return LineStatus::Closed;
      case ReadStatus::Error: return LineStatus::Error;
      case ReadStatus::Expired: return LineStatus::Expired;
    }
  }
}

ReadStatus AnswerStream::WaitForData(int timeoutMs) {
  if (begin_ != end_) return ReadStatus::Data;
  return Fill(timeoutMs);
}

ReadResult AnswerStream::Take(std::size_t maxBytes, int timeoutMs, const char** data) {
  if (begin_ == end_) {
    const ReadStatus s = Fill(timeoutMs);
    if (s != ReadStatus::Data) return {s, 0};
  }
  // n is the smaller of the buffered count and maxBytes; data points into buffer_ and stays valid
  // only until the next Fill.
  const std::size_t n = end_ - begin_ < maxBytes ? end_ - begin_ : maxBytes;
  *data = buffer_.data() + begin_;
  begin_ += n;
  return {ReadStatus::Data, n};
}

ReadResult AnswerStream::ReadInto(char* dest, std::size_t maxBytes, int timeoutMs) {
  if (begin_ != end_) {
    const std::size_t n = end_ - begin_ < maxBytes ? end_ - begin_ : maxBytes;
    std::memcpy(dest, buffer_.data() + begin_, n);
    begin_ += n;
    return {ReadStatus::Data, n};
  }
  // closed_ is honoured only after the buffered bytes have been drained, so bytes that arrived
  // before the close are still handed out.
  if (closed_) return {ReadStatus::Closed, 0};
  return ReadStream(dest, maxBytes, timeoutMs);
}

bool AnswerStream::PeerClosed() {
  if (begin_ != end_) return false;
  if (closed_) return true;
  // A zero wait asks the connection itself, whatever is left of the deadline.
  const ReadResult r = stream_.Read(buffer_.data(), buffer_.size(), 0);
  // The buffer is empty here (begin_ == end_), so bytes read by this check can start at index 0
  // and stay for the next reader.
  if (r.status == ReadStatus::Data) {
    begin_ = 0;
    end_ = r.count;
  }
  if (r.status == ReadStatus::Closed) closed_ = true;
  // A broken connection counts as closed as well.
  return r.status == ReadStatus::Closed || r.status == ReadStatus::Error;
}

}  // namespace net

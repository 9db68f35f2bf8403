#include "AnswerStream.h"

#include <cstring>

#include "NetLimits.h"

AnswerStream::AnswerStream(ByteStream& stream) : stream_(stream), buffer_(netlimits::kReadChunkBytes) {}

ReadStatus AnswerStream::Fill(int timeoutMs) {
  if (closed_) return ReadStatus::Closed;
  if (begin_ == end_) {
    begin_ = end_ = 0;
  } else if (end_ == buffer_.size() && begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) return ReadStatus::Data;  // full: the caller decides
  const ReadResult r = stream_.Read(buffer_.data() + end_, buffer_.size() - end_, timeoutMs);
  if (r.status == ReadStatus::Data) {
    if (r.count == 0) return ReadStatus::Timeout;
    end_ += r.count;
  } else if (r.status == ReadStatus::Closed) {
    closed_ = true;
  }
  return r.status;
}

LineStatus AnswerStream::ReadLine(std::string& line, int timeoutMs, std::size_t maxBytes, std::size_t* consumed) {
  line.clear();
  std::size_t searched = 0;
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const std::size_t have = end_ - begin_;
    const void* lf = have > searched ? std::memchr(start + searched, '\n', have - searched) : nullptr;
    if (lf != nullptr) {
      const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
      if (length + 1 > maxBytes) return LineStatus::TooLong;
      std::size_t keep = length;
      if (keep > 0 && start[keep - 1] == '\r') --keep;
      line.assign(start, keep);
      begin_ += length + 1;
      if (consumed != nullptr) *consumed = length + 1;
      return LineStatus::Line;
    }
    searched = have;
    if (have >= maxBytes || have >= buffer_.size()) return LineStatus::TooLong;
    switch (Fill(timeoutMs)) {
      case ReadStatus::Data: break;
      case ReadStatus::Timeout: return LineStatus::TimedOut;
      case ReadStatus::Closed: return LineStatus::Closed;
      case ReadStatus::Error: return LineStatus::Error;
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
  if (closed_) return {ReadStatus::Closed, 0};
  const ReadResult r = stream_.Read(dest, maxBytes, timeoutMs);
  if (r.status == ReadStatus::Data && r.count == 0) return {ReadStatus::Timeout, 0};
  if (r.status == ReadStatus::Closed) closed_ = true;
  return r;
}

bool AnswerStream::PeerClosed() {
  if (begin_ != end_) return false;
  if (closed_) return true;
  const ReadStatus s = Fill(0);
  return s == ReadStatus::Closed || s == ReadStatus::Error;
}

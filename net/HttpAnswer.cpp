#include "net/HttpAnswer.h"

#include <cstdint>
#include <limits>

#include "base/AsciiText.h"
#include "net/NetLimits.h"

namespace net {

namespace {

using asciitext::EqualsNoCase;
using asciitext::TrimControls;
using netlimits::kBodyFirstBytes;
using netlimits::kBodyGrowthAnnounced;
using netlimits::kBodyGrowthUnknown;
using netlimits::kBodyReadBytes;
using netlimits::kMaxBodyBytes;

bool ContainsNoCase(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return true;
  for (std::size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
    if (EqualsNoCase(haystack.substr(i, needle.size()), needle)) return true;
  }
  return false;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Signed decimal with overflow check against the given bound.
bool ParseDecimal(std::string_view s, std::int64_t maxValue, std::int64_t& out) {
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  std::int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    const int digit = c - '0';
    if (value > (maxValue - digit) / 10) return false;
    value = value * 10 + digit;
  }
  out = negative ? -value : value;
  return true;
}

// Chunk size: hexadecimal text up to the first ";" (a chunk extension), blank or tab.
// Anything else (empty, signs, junk, more than fits in 60 bits) is "not a number" and ends
// the chunks.
bool ParseChunkSize(std::string_view line, std::uint64_t& size) {
  line = line.substr(0, line.find_first_of("; \t"));
  line = TrimControls(line);
  if (line.empty() || line.size() > netlimits::kMaxChunkSizeDigits) return false;
  std::uint64_t value = 0;
  for (char c : line) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    value = (value << 4) | static_cast<std::uint64_t>(digit);
  }
  size = value;
  return true;
}

NetError LineFailure(LineStatus s) {
  switch (s) {
    case LineStatus::TooLong: return NetError::HeaderTooLarge;
    case LineStatus::Closed:
    case LineStatus::Error: return NetError::ConnectionLost;
    case LineStatus::Expired: return NetError::DeadlineExpired;
    case LineStatus::Line:
    case LineStatus::TimedOut: break;
  }
  return NetError::None;
}

// A body read's failure: an expired single wait, a lost connection, or the deadline.
NetError ReadFailure(ReadStatus s) {
  switch (s) {
    case ReadStatus::Timeout: return NetError::ReadTimeout;
    case ReadStatus::Expired: return NetError::DeadlineExpired;
    case ReadStatus::Closed:
    case ReadStatus::Error: return NetError::ConnectionLost;
    case ReadStatus::Data: break;
  }
  return NetError::None;
}

// Collects body bytes, growing the storage only as bytes arrive: at most doubling what is
// held, and never past what the framing still announces. Bytes go from the connection
// straight into the body's free tail; only bytes that came with the head pass the buffer.
class BodySink {
 public:
  explicit BodySink(std::string* body) : body_(body) {}

  static constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

  // One read of at most `want` bytes; `announcedRest` is what the framing still announces
  // before this read (kUnknown when it does not say). Data comes with count > 0.
  ReadResult Receive(AnswerStream& in, std::size_t want, std::uint64_t announcedRest, int timeoutMs,
                     NetError& error) {
    error = NetError::None;
    ReadResult r{ReadStatus::Data, 0};
    if (body_ == nullptr || total_ == kMaxBodyBytes) {
      // Dropped, or over the bound whatever arrives: nothing to store.
      const char* data = nullptr;
      r = in.Take(want, timeoutMs, &data);
    } else {
      std::size_t held = body_->size();
      if (held == body_->capacity()) Grow(announcedRest);
      std::size_t room = body_->capacity() - held;
      if (room > want) room = want;
      // Widening within the capacity never reallocates; it zeroes only this read's piece,
      // which the read then overwrites while it is still in the cache.
      body_->resize(held + room);
      r = in.ReadInto(&(*body_)[held], room, timeoutMs);
      body_->resize(held + (r.status == ReadStatus::Data ? r.count : 0));
    }
    if (r.status == ReadStatus::Data && r.count > kMaxBodyBytes - total_) error = NetError::BodyTooLarge;
    if (r.status == ReadStatus::Data) total_ += r.count;
    return r;
  }

 private:
  // Grows in proportion to what has arrived, never by what is merely declared: doubling
  // for a body of unknown length (chunks included: a chunk's size says nothing of the
  // rest); fivefold while a Content-Length announces more, going straight to the announced
  // end once that is within five times what is held, so a declared body takes few, small
  // copies and its last buffer is the exact size (touching fresh memory is what a big body
  // costs most). Called only when the held capacity is full, so every step stays within five
  // times the bytes that arrived; never past the body bound, since more fails the post
  // anyway, so old and new storage together stay within 1.5 times the bound. A fresh string
  // is sized exactly; reserve() on the old one would round up to twice its capacity.
  void Grow(std::uint64_t announcedRest) {
    const std::size_t size = body_->size();
    const std::size_t held = body_->capacity() < kBodyFirstBytes ? kBodyFirstBytes : body_->capacity();
    std::uint64_t target = static_cast<std::uint64_t>(held) * kBodyGrowthUnknown;
    if (announcedRest != kUnknown) {
      const std::uint64_t step = static_cast<std::uint64_t>(held) * kBodyGrowthAnnounced;
      target = announcedRest <= step ? size + announcedRest : step;
    }
    if (target > kMaxBodyBytes) target = kMaxBodyBytes;
    if (target <= size) target = size + 1;
    std::string grown;
    grown.reserve(static_cast<std::size_t>(target));
    grown.append(*body_);
    body_->swap(grown);
  }

  std::string* body_;
  std::uint64_t total_ = 0;
};

// Exactly `count` bytes: a Content-Length (the whole body: the peer closing early just ends
// it) or a chunk (a part of the body: closing early loses the answer).
enum class Counted { WholeBody, Chunk };
NetError ReadCounted(AnswerStream& in, std::uint64_t count, int readTimeoutMs, Counted kind, BodySink& sink) {
  const bool closeEnds = kind == Counted::WholeBody;
  while (count > 0) {
    const std::size_t want = count < kBodyReadBytes ? static_cast<std::size_t>(count) : kBodyReadBytes;
    NetError e = NetError::None;
    const ReadResult r = sink.Receive(in, want, kind == Counted::WholeBody ? count : BodySink::kUnknown, readTimeoutMs, e);
    switch (r.status) {
      case ReadStatus::Data:
        if (e != NetError::None) return e;
        count -= r.count;
        break;
      case ReadStatus::Closed: return closeEnds ? NetError::None : NetError::ConnectionLost;
      default: return ReadFailure(r.status);
    }
  }
  return NetError::None;
}

NetError ReadUntilClose(AnswerStream& in, int readTimeoutMs, BodySink& sink) {
  for (;;) {
    NetError e = NetError::None;
    const ReadResult r = sink.Receive(in, kBodyReadBytes, BodySink::kUnknown, readTimeoutMs, e);
    switch (r.status) {
      case ReadStatus::Data:
        if (e != NetError::None) return e;
        break;
      case ReadStatus::Closed: return NetError::None;
      default: return ReadFailure(r.status);
    }
  }
}

NetError ReadChunked(AnswerStream& in, int readTimeoutMs, BodySink& sink) {
  std::string line;
  for (;;) {
    // A size line counts as a line: an expired wait reads as empty and ends the body.
    const LineStatus s = in.ReadLine(line, readTimeoutMs);
    if (s != LineStatus::Line && s != LineStatus::TimedOut) return LineFailure(s);
    std::uint64_t size = 0;
    if (s == LineStatus::TimedOut || !ParseChunkSize(line, size) || size == 0) break;
    if (size > kMaxBodyBytes) return NetError::BodyTooLarge;
    const NetError e = ReadCounted(in, size, readTimeoutMs, Counted::Chunk, sink);
    if (e != NetError::None) return e;
    const LineStatus end = in.ReadLine(line, readTimeoutMs);
    if (end != LineStatus::Line && end != LineStatus::TimedOut) return LineFailure(end);
  }
  // The line after the last chunk; a service that closes instead has still sent a whole body.
  const LineStatus last = in.ReadLine(line, readTimeoutMs);
  if (last == LineStatus::TooLong || last == LineStatus::Expired) return LineFailure(last);
  return NetError::None;
}

// One status line plus header block. Its lines draw on the answer's line budget (kept by
// the stream) and on the answer's count of header lines, shared with its interim heads.
NetError ReadOneHead(AnswerStream& in, int readTimeoutMs, int& headerLinesLeft, AnswerHead& head) {
  std::string line;
  LineStatus s = in.ReadLine(line, readTimeoutMs);
  if (s != LineStatus::Line && s != LineStatus::TimedOut) return LineFailure(s);
  head.status = ParseStatusCode(line);  // an expired wait leaves the line empty: -1
  head.headers = HeaderList();

  for (;;) {
    s = in.ReadLine(line, readTimeoutMs);
    if (s == LineStatus::TimedOut) break;
    if (s != LineStatus::Line) return LineFailure(s);
    if (line.empty()) break;
    if (--headerLinesLeft < 0) return NetError::HeaderTooLarge;
    if (line.front() == ' ' || line.front() == '\t') {
      head.headers.AppendToLast(TrimControls(line));
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;  // not a header: nothing to keep
    const std::string_view text(line);
    head.headers.Add(std::string(TrimControls(text.substr(0, colon))), std::string(TrimControls(text.substr(colon + 1))));
  }
  return NetError::None;
}

}  // namespace

void HeaderList::AppendToLast(std::string_view continuation) {
  if (fields_.empty()) return;
  std::string& value = fields_.back().second;
  value += ' ';
  value += continuation;
}

const std::string* HeaderList::Find(std::string_view name) const {
  for (const auto& field : fields_) {
    if (EqualsNoCase(field.first, name)) return &field.second;
  }
  return nullptr;
}

bool HeaderList::Contains(std::string_view name, std::string_view text) const {
  const std::string* value = Find(name);
  return value != nullptr && ContainsNoCase(*value, text);
}

int ParseStatusCode(std::string_view statusLine) {
  const std::size_t blank = statusLine.find(' ');
  if (blank == std::string_view::npos) return -1;
  std::string_view code = TrimBlanks(statusLine.substr(blank + 1));
  code = code.substr(0, code.find(' '));
  std::int64_t value = 0;
  if (!ParseDecimal(code, std::numeric_limits<std::int32_t>::max(), value)) return -1;
  return static_cast<int>(value);
}

NetError ReadAnswerHead(AnswerStream& in, int readTimeoutMs, AnswerHead& head) {
  in.StartAnswer();
  int headerLinesLeft = netlimits::kMaxHeaderLines;
  for (int interim = 0;; ++interim) {
    const NetError e = ReadOneHead(in, readTimeoutMs, headerLinesLeft, head);
    if (e != NetError::None) return e;
    if (head.status != 100) return NetError::None;
    if (interim >= netlimits::kMaxContinueAnswers) return NetError::HeaderTooLarge;
  }
}

NetError ReadAnswerBody(AnswerStream& in, const AnswerHead& head, int readTimeoutMs, int startWaitMs,
                        std::string* body) {
  BodySink sink(body);
  if (head.headers.Contains("Transfer-Encoding", "chunked")) return ReadChunked(in, readTimeoutMs, sink);

  std::int64_t length = -1;
  if (const std::string* text = head.headers.Find("Content-Length")) {
    std::int64_t parsed = 0;
    if (ParseDecimal(*text, std::numeric_limits<std::int64_t>::max(), parsed) && parsed >= 0) length = parsed;
  }
  if (length == 0) return NetError::None;
  if (startWaitMs >= 0) {
    const ReadStatus s = in.WaitForData(startWaitMs);
    if (s == ReadStatus::Timeout || s == ReadStatus::Closed) return NetError::None;  // no body at all
    if (s != ReadStatus::Data) return ReadFailure(s);
  }
  if (length > 0) return ReadCounted(in, static_cast<std::uint64_t>(length), readTimeoutMs, Counted::WholeBody, sink);
  return ReadUntilClose(in, readTimeoutMs, sink);
}

bool AnswerKeepsAlive(const AnswerHead& head) {
  return head.headers.Contains("Connection", "keep-alive") || head.headers.Contains("Proxy-Connection", "keep-alive");
}

}  // namespace net

// Reading one answer of the service: the status line and header block (with interim
// "100 Continue" answers skipped) and the body by its framing.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/AnswerStream.h"
#include "net/NetError.h"

namespace net {

class HeaderList {
 public:
  void Add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
  void AppendToLast(std::string_view continuation);
  bool Empty() const { return fields_.empty(); }
  // The first header of that name, compared without regard to case; null when absent.
  const std::string* Find(std::string_view name) const;
  // True when the named header is present and its value contains the text (any case).
  bool Contains(std::string_view name, std::string_view text) const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

struct AnswerHead {
  int status = -1;  // -1 when the status line holds no integer there
  HeaderList headers;
};

// The code on a status line: the text after the first blank, blanks trimmed, up to the next
// blank, as a 32-bit integer; -1 when that is no integer.
int ParseStatusCode(std::string_view statusLine);

// Reads status line and header block, repeated while the status is 100. A wait that expires
// reads as an empty line, so a silent service yields status -1 with no headers. Starts the
// answer's line budget, which its body's chunk lines draw on too.
NetError ReadAnswerHead(AnswerStream& in, int readTimeoutMs, AnswerHead& head);

// No start wait: the body's first byte is awaited like any other.
constexpr int kNoStartWait = -1;

// Reads the body by its framing (chunked, Content-Length, or until close). For the last two,
// a start wait >= 0 is how long the first byte may take before the body counts as absent.
// The body is appended to *body, or dropped when body is null.
NetError ReadAnswerBody(AnswerStream& in, const AnswerHead& head, int readTimeoutMs, int startWaitMs,
                        std::string* body);

// Keep-alive as the answer states it in "Connection" or "Proxy-Connection".
bool AnswerKeepsAlive(const AnswerHead& head);

}  // namespace net

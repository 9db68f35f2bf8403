/*
 * Finds where an HTTP request ends in the bytes received so far. FrameRequest scans for CR LF CR
 * LF to fix the head length, then walks the head's lines for the first Content-Length header and
 * parses its digits into the body length. Small local helpers do the case folding and digit
 * parsing in place, without C-runtime string calls.
 */
#include "RequestFrame.h"

#include <limits>

namespace testsock {

namespace {

constexpr char kLengthName[] = "content-length:";
// Subtracting one drops the terminating NUL, giving the 15 characters of the name with its colon.
constexpr std::size_t kLengthNameSize = sizeof kLengthName - 1;

// Returns false at the last byte, so a lone CR at the end never reads past the view.
bool IsLineEnd(std::string_view text, std::size_t at) {
  return at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n';
}

// Folds only ASCII A to Z, independent of any locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithLengthName(std::string_view line) {
  if (line.size() < kLengthNameSize) return false;
  for (std::size_t i = 0; i < kLengthNameSize; ++i)
    if (Lower(line[i]) != kLengthName[i]) return false;
  return true;
}

// The decimal value at the start of `value` after any blanks; saturates rather than wraps.
std::size_t DeclaredLength(std::string_view value) {
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  std::size_t at = 0;
  while (at < value.size() && (value[at] == ' ' || value[at] == '\t')) ++at;
  std::size_t length = 0;
  for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at) {
    const std::size_t digit = static_cast<std::size_t>(value[at] - '0');
    // Parsing stops at the first non-digit: "12abc" gives 12 and no digits give 0. A value that
    // would pass kMax stays at kMax.
    length = length > (kMax - digit) / 10 ? kMax : length * 10 + digit;
  }
  return length;
}

}  // namespace

RequestFrame FrameRequest(std::string_view received) {
  RequestFrame frame;
  std::size_t emptyLine = 0;
  // Tests each start where four bytes still fit. For "GET / HTTP/1.0\r\n\r\n" (18 bytes) it stops
  // at 14, giving headBytes 18.
  while (emptyLine + 3 < received.size() && !(IsLineEnd(received, emptyLine) && IsLineEnd(received, emptyLine + 2)))
    ++emptyLine;
  // With no empty line yet, headBytes stays 0, so CompleteIn reports false.
  if (emptyLine + 3 >= received.size()) return frame;
  frame.headBytes = emptyLine + 4;

  // The request line and the header lines, each with its CR LF.
  const std::string_view lines = received.substr(0, emptyLine + 2);
  for (std::size_t lineStart = 0; lineStart < lines.size();) {
    // Every line here ends with CR LF, since `lines` stops right after the first CR LF of the
    // empty-line pair, so this scan always finds an end.
    std::size_t lineEnd = lineStart;
    while (!IsLineEnd(lines, lineEnd)) ++lineEnd;
    const std::string_view line = lines.substr(lineStart, lineEnd - lineStart);
    // The colon is part of the name, so "Content-Lengthy:" does not match. The first matching line
    // decides the length.
    if (StartsWithLengthName(line)) {
      frame.bodyBytes = DeclaredLength(line.substr(kLengthNameSize));
      break;
    }
    lineStart = lineEnd + 2;
  }
  return frame;
}

}  // namespace testsock

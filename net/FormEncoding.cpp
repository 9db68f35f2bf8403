/*
 * Percent-encodes form values and joins name=value lines into a post body. EncodeListValues
 * rewrites each line in place and wipes the old line and its temporary copies. BuildFormBody joins
 * the lines, trims the ends and turns each line break into "&".
 */
#include "net/FormEncoding.h"

#include "base/SecureWipe.h"

namespace net {

using base::ScopedWipe;
using base::SecureWipe;

bool IsPlainValueByte(unsigned char byte) {
  // Control bytes, the blank and bytes above 0x80 are always escaped; 0x80 itself goes out plain.
  if (byte < 0x21 || byte > 0x80) return false;
  switch (byte) {
    case '*': case '#': case '%': case '<': case '>': case '[': case ']': case '&': case '+':
      return false;
    default:
      return true;
  }
}

std::string PercentEncode(std::string_view bytes, bool (*keep)(unsigned char)) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);  // one allocation, so no stray partial copy stays on the heap
  for (char c : bytes) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (keep(b)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      // The high nibble comes first, then the low one: "&" (0x26) becomes "%26".
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0x0F]);
    }
  }
  return out;
}

void EncodeListValues(NameValueList& list) {
  for (std::size_t i = 0; i < list.Count(); ++i) {
    std::string& line = list[i];
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The name and the first "=" are kept raw; everything after that first "=" is the value, so in
    // "a=b=c" the value "b=c" becomes "b%3Dc"? No: "=" is plain, so it stays "b=c".
    std::string encoded = line.substr(0, eq + 1);
    ScopedWipe wipeEncoded(encoded);  // a short one keeps its bytes after the move below
    std::string value = PercentEncodeValue(std::string_view(line).substr(eq + 1));
    ScopedWipe wipeValue(value);
    encoded += value;
    // The old line holds the raw value, so it is wiped before it is replaced.
    SecureWipe(line);
    line = std::move(encoded);
  }
}

std::string BuildFormBody(const NameValueList& list) {
  std::size_t total = 0;
  // The +2 covers each line's CR LF, so the single reserve fits the joined text exactly.
  for (const std::string& line : list.Lines()) total += line.size() + 2;
  std::string joined;
  ScopedWipe wipeJoined(joined);
  joined.reserve(total);
  for (const std::string& line : list.Lines()) joined.append(line).append("\r\n");

  // Trimming removes the last line's CR LF, so the body never ends with "&".
  std::size_t begin = 0;
  std::size_t end = joined.size();
  while (begin < end && static_cast<unsigned char>(joined[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(joined[end - 1]) <= 0x20) --end;

  std::string body;
  body.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i) {
    // For example, lines "u=a" and "p=b" join to "u=a\r\np=b\r\n", trim to "u=a\r\np=b" and give
    // "u=a&p=b".
    if (joined[i] == '\r' && i + 1 < end && joined[i + 1] == '\n') {
      body.push_back('&');
      ++i;
    } else {
      body.push_back(joined[i]);
    }
  }
  return body;
}

}  // namespace net

/*
 * Builds the POST request head: the request line, a fixed set of header lines, and the empty line
 * that ends it.
 */
#include "net/HttpRequest.h"

namespace net {

std::string BuildRequestHead(const Url& url, std::size_t bodyLength) {
  // The login service expects exactly these lines in this order, and HTTP/1.0.
  std::string head;
  head.reserve(256 + url.target.size() + url.host.size());
  head += "POST ";
  head += url.target;
  head += " HTTP/1.0\r\n";
  head += "Connection: keep-alive\r\n";
  head += "Content-Type: application/x-www-form-urlencoded\r\n";
  head += "Content-Length: ";
  // The form's byte count, so a 27-byte form gives "Content-Length: 27".
  head += std::to_string(bodyLength);
  head += "\r\n";
  head += "Host: ";
  head += url.HostHeader();
  head += "\r\n";
  head += "Accept: text/html, */*\r\n";
  head += "Accept-Encoding: identity\r\n";
  head += "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
  head += "\r\n";
  return head;
}

}  // namespace net

/*
 * Turns an http URL into the host, port and request target a post uses, and moves them along a
 * redirect's Location. ParseUrl drops the fragment and user info, splits off a port and defaults
 * the target to "/". ResolveLocation reuses ParseUrl for absolute and scheme-relative locations
 * and otherwise edits the current target. It then percent-encodes the bytes that cannot stand on a
 * request line.
 */
#include "net/Url.h"

#include <cctype>

#include "net/FormEncoding.h"
#include "base/AsciiText.h"

namespace net {

namespace {

using asciitext::EqualsNoCase;
using asciitext::TrimControls;

std::string_view DropFragment(std::string_view s) {
  const std::size_t hash = s.find('#');
  return hash == std::string_view::npos ? s : s.substr(0, hash);
}

// Length of a leading "scheme:" (RFC 3986 letters), or 0 when there is none.
std::size_t SchemeLength(std::string_view s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return 0;
  // A text that ends without a colon, or holds a byte not allowed in a scheme, has none: "/a:b"
  // gives 0, "localhost:8080/x" gives 9.
  for (std::size_t i = 1; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ':') return i;
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

bool ParsePort(std::string_view digits, std::uint16_t& port) {
  // Five digits at most keeps the value from overflowing; 0 and values over 65535, such as 70000,
  // are refused.
  if (digits.empty() || digits.size() > 5) return false;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

// An empty path becomes "/", and a bare query gets one in front: "?a=1" becomes "/?a=1".
std::string TargetFrom(std::string_view pathAndQuery) {
  if (pathAndQuery.empty()) return "/";
  if (pathAndQuery.front() == '?') return "/" + std::string(pathAndQuery);
  return std::string(pathAndQuery);
}

// A redirect's target as it may go on a request line: bytes that cannot stand there (control
// bytes, the blank, DEL) become "%" and two upper-case hex digits; every other byte, "%"
// included, stays, so escapes the service already wrote are kept as they are.
bool StandsOnRequestLine(unsigned char byte) { return byte > 0x20 && byte != 0x7F; }

std::string EscapeTargetBytes(std::string_view target) { return PercentEncode(target, StandsOnRequestLine); }

}  // namespace

std::string Url::HostHeader() const {
  return port == 80 ? host : host + ":" + std::to_string(port);
}

NetError ParseUrl(std::string_view text, Url& out) {
  text = DropFragment(TrimControls(text));
  const std::size_t schemeLen = SchemeLength(text);
  if (schemeLen == 0 || text.substr(schemeLen, 3) != "://") return NetError::BadUrl;
  const std::string_view scheme = text.substr(0, schemeLen);
  if (!EqualsNoCase(scheme, "http")) return NetError::UnsupportedScheme;
  std::string_view rest = text.substr(schemeLen + 3);
  const std::size_t authorityEnd = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, authorityEnd);
  const std::string_view pathAndQuery =
      authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  // The last '@' is used, so an '@' within the user info cannot end up in the host.
  const std::size_t at = authority.rfind('@');  // user info is never sent
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);

  Url url;
  url.scheme = "http";
  url.port = 80;
  // The last colon splits off the port; an empty one, as in "h:", keeps 80.
  const std::size_t colon = authority.rfind(':');
  if (colon != std::string_view::npos) {
    const std::string_view portText = authority.substr(colon + 1);
    if (!portText.empty() && !ParsePort(portText, url.port)) return NetError::BadUrl;
    authority = authority.substr(0, colon);
  }
  if (authority.empty()) return NetError::BadUrl;
  // Blanks and control bytes in the host are refused.
  for (char c : authority) {
    if (static_cast<unsigned char>(c) <= 0x20) return NetError::BadUrl;
  }
  url.host = std::string(authority);
  url.target = TargetFrom(pathAndQuery);
  out = std::move(url);
  return NetError::None;
}

NetError ResolveLocation(const Url& current, std::string_view location, Url& out) {
  location = DropFragment(TrimControls(location));
  if (location.empty()) return NetError::BadUrl;
  Url next;
  if (SchemeLength(location) != 0) {
    const NetError e = ParseUrl(location, next);
    if (e != NetError::None) return e;
  } else if (location.substr(0, 2) == "//") {
    // A scheme-relative location borrows the current scheme and is parsed as a full URL.
    const NetError e = ParseUrl(current.scheme + ":" + std::string(location), next);
    if (e != NetError::None) return e;
  } else {
    next = current;
    if (location.front() == '/') {
      next.target = std::string(location);
    } else {
      // Relative to the directory of the current path (the query does not count).
      std::string_view path = current.target;
      path = path.substr(0, path.find('?'));
      const std::size_t slash = path.rfind('/');
      // Current "/a/b?x=1" with location "c" gives "/a/c"; a path with no slash counts as "/".
      const std::string_view directory = slash == std::string_view::npos ? "/" : path.substr(0, slash + 1);
      next.target = std::string(directory) + std::string(location);
    }
  }
  // Targets from absolute locations are escaped here too.
  next.target = EscapeTargetBytes(next.target);
  out = std::move(next);
  return NetError::None;
}

bool SameOrigin(const Url& a, const Url& b) {
  // Scheme and host are compared without case, the port exactly.
  return EqualsNoCase(a.scheme, b.scheme) && EqualsNoCase(a.host, b.host) && a.port == b.port;
}

}  // namespace net

// The parts of an http URL that a post needs, and how a redirect's "Location" moves them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/NetError.h"

namespace net {

struct Url {
  std::string scheme;      // lower case; only "http" is ever accepted
  std::string host;
  std::uint16_t port = 80;
  std::string target;      // path and query as sent on the request line; starts with "/"

  // The "Host" header's value: the port is left out when it is 80.
  std::string HostHeader() const;
};

// Parses "http://host[:port][/path][?query]"; a fragment is dropped. "https" and every
// other scheme give UnsupportedScheme.
NetError ParseUrl(std::string_view text, Url& out);

// Applies a redirect target to the current URL: with a scheme and host it replaces scheme,
// host and port; "//host/..." keeps the scheme; "/path" replaces the path; any other text is
// taken relative to the current directory. Bytes of the target that cannot stand in a
// request line (controls, blanks, DEL) come out percent-encoded.
NetError ResolveLocation(const Url& current, std::string_view location, Url& out);

// True when both name the same scheme, host (either case) and port: the only places the
// credentials may go.
bool SameOrigin(const Url& a, const Url& b);

}  // namespace net

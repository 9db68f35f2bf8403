// Host-name resolution for the TCP connectors of every platform. On Windows the socket
// library must be started first.
#pragma once

#include <cstdint>
#include <string>

struct sockaddr_in;  // the platform's, from its socket headers

namespace net {

// The IPv4 endpoint of host:port: a dotted address is taken as is, a name is looked up.
// False when neither works.
bool ResolveIpv4(const std::string& host, std::uint16_t port, sockaddr_in& endpoint);

}  // namespace net

// Host-name resolution for the TCP connectors of every platform. On Windows the socket
// library must be started first.
#pragma once

#include <cstdint>
#include <string>

namespace base {

// The IPv4 address of `host` in network byte order: a dotted address is taken as is, a
// name is looked up. False when neither works.
bool ResolveIpv4(const std::string& host, std::uint32_t& address);

}  // namespace base

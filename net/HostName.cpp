/*
 * Fills an IPv4 sockaddr_in for host:port. A dotted address is parsed with inet_pton; otherwise
 * getaddrinfo is asked for IPv4 stream addresses only.
 */
#include "net/HostName.h"

// The same calls on both platforms; only the headers that declare them differ.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace net {

bool ResolveIpv4(const std::string& host, std::uint16_t port, sockaddr_in& endpoint) {
  // The endpoint is zeroed first, so its unused fields are zero; the port is stored in network
  // byte order.
  endpoint = sockaddr_in{};
  endpoint.sin_family = AF_INET;
  endpoint.sin_port = htons(port);
  if (::inet_pton(AF_INET, host.c_str(), &endpoint.sin_addr) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || list == nullptr) return false;
  // Only the first address in the result list is used.
  endpoint.sin_addr = reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr;
  ::freeaddrinfo(list);
  return true;
}

}  // namespace net
